// The protocol between the window and its print process: every message written and read back,
// every malformed field, over-long line, message out of its place and other version refused with
// the fault that names it.
#include "PrintProtocol.h"
#include "Secret.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace pelmora {

namespace {

using namespace protocol;
using Kind = PrintFault::Kind;

// Cuts a line to its first 200 bytes for a failure message, since some rows below build lines of
// many thousands of bytes.
std::string shown(const QByteArray &bytes)
{
    return bytes.left(200).toStdString();
}

// Reads a written line back and writes the result again, so that callers can compare two lines and
// the messages need no comparison of their own. The message set is deduced from the reader passed
// in. A refusal is reported here with its reason and gives an empty line, which then also differs
// from the caller's.
template<typename Variant>
QByteArray reread(const QByteArray &line, std::variant<Variant, Refusal> (*read)(QByteArrayView))
{
    EXPECT_TRUE(line.endsWith('\n')) << shown(line);
    // The readers take a line without its newline, which is how LineReader hands lines out.
    const QByteArray bare = line.chopped(1);
    // A newline left inside would split one message into two on the other side, so a text that
    // holds one must be written encoded.
    EXPECT_FALSE(bare.contains('\n')) << shown(line);
    std::variant<Variant, Refusal> back = read(bare);
    if (const auto *refused = std::get_if<Refusal>(&back)) {
        ADD_FAILURE() << shown(bare) << ": " << refused->why.toStdString();
        return {};
    }
    return lineOf(std::get<Variant>(back));
}

// Holds what could break a line of fields: spaces that separate fields, a newline that ends the
// line, a "%" followed by no valid pair of hex digits, characters of two, three and four bytes in
// UTF-8, and a "-" standing alone at the end.
const QString awkward = QStringLiteral("a b\nc%d-e \u00e9\u4e2d\U0001F600 -");

// A draft's paper as the window read it from a printer message, against the printer the process
// found: the same when every number is written alike.
TEST(PrintProtocolTest, APrinterDescribesTheDraftsPaperWhenEveryNumberIsWrittenAlike)
{
    // The sizes carry more digits than the line below: 595.2755905511812 is written there as
    // 595.275590551 and 841.8897637795276 as 841.88976378, both to twelve significant digits. The
    // doubles therefore differ, and comparing them directly would take the same paper for another.
    const Printer printer { QStringLiteral("Front"), QStringLiteral("A4"), 595.2755905511812,
        841.8897637795276, 18, 18, 18, 18, true };
    const auto read = std::get<FromWindow>(
        windowMessageOf(QByteArrayLiteral("draft-for 595.275590551 841.88976378 18 18 18 18 1")));
    const DraftFor &asRead = std::get<DraftFor>(read);
    EXPECT_TRUE(describesThePaperOf(printer, asRead));
    // Each variation starts from the draft as read and changes one field, so that a failure points
    // at that field.
    DraftFor otherMargin = asRead;
    otherMargin.bottom = 18.5;
    EXPECT_FALSE(describesThePaperOf(printer, otherMargin));
    // The four margins still agree at 18 here; only the flag differs, and that alone makes it
    // another paper.
    DraftFor programsMargins = asRead;
    programsMargins.marginsGiven = false;
    EXPECT_FALSE(describesThePaperOf(printer, programsMargins));
    DraftFor wider = asRead;
    // Less than 0.005 away from the printer's width, yet written differently, so the match may not
    // be loosened to a tolerance of hundredths.
    wider.width = 595.28;
    EXPECT_FALSE(describesThePaperOf(printer, wider));
}

TEST(PrintProtocolTest, EveryMessageReadsBackAsItWasWritten)
{
    // Fills many details of a fault at once. The held kilobytes are 0 on purpose: a detail that is
    // present with the value 0 must be written, or it would read back as absent.
    PrintFault everything { .kind = Kind::JobIncomplete,
        .printer = awkward,
        .server = QStringLiteral("/run/cups/cups.sock"),
        .port = 631,
        .said = QStringLiteral("out of paper; tray 2"),
        .ippStatus = QStringLiteral("client-error-not-found"),
        .httpStatus = 404,
        .heldKilobytes = 0,
        .sentKilobytes = 11,
        .deadline = std::chrono::milliseconds(30000) };
    const UnconfirmedJob job { awkward, "ipp://localhost:631/printers/Front", 17, 10752 };
    // Field checks further down pick entries by position, index 9 here being the outcome with
    // every detail set above, so new entries belong at the end. The server with no name and port 0
    // shows that an empty name has a written form of its own, since an empty field is refused.
    const QList<FromProcess> fromProcess {
        Hello {},
        Server { QStringLiteral("print.example.org"), 631 },
        Server { QString(), 0 },
        ServerLookedUp {},
        Printer { QStringLiteral("Front"), QStringLiteral("iso_a4_210x297mm"), 595.28, 841.89, 18,
            18, 0, 36.5, false },
        JobMade { job },
        Unconfirmed { job },
        PasswordAsked {
            { QStringLiteral("localhost"), 631, QString(), QStringLiteral("pat"), 2, true } },
        Outcome { {} },
        Outcome { everything },
        PrinterTakesDraft { { awkward, QString(), 1, 14400, 0, 0, 0, 0, true } },
    };
    for (const FromProcess &message : fromProcess) {
        const QByteArray line = lineOf(message);
        // Equal lines prove that reading loses nothing that was written. A field left out by both
        // the writer and the reader would still pass, which is why some fields are compared
        // directly below.
        EXPECT_EQ(reread(line, &processMessageOf), line);
    }
    // Index 4, the awkward text, and index 8, the password, are picked out again below. Edge
    // values are among the entries: a baseline of 14400, a text with no characters and a margin of
    // 0.
    const QList<FromWindow> fromWindow {
        Hello {},
        EarlierJob { job, true },
        EarlierJob { job, false },
        Document { 595.28, 841.89, 10.5, 6.3, 8.25, 3 },
        Text { { 2, 0, 14400, awkward } },
        Text { { 0, 72.125, 100, QString() } },
        End {},
        Draft {},
        PasswordGiven { { QStringLiteral("pat"), QStringLiteral("s3cret with spaces%") } },
        NoPassword {},
        Begin { 30000 },
        DraftFor { 595.28, 841.89, 18, 18, 0, 36.5, false },
    };
    for (const FromWindow &message : fromWindow) {
        const QByteArray line = lineOf(message);
        EXPECT_EQ(reread(line, &windowMessageOf), line);
    }
    // The last entry, index 4, is read again below. Its key 2147483647 is the largest a 32-bit int
    // holds, so a narrower type or a bound set too low on the way would show.
    const QList<FromFollower> fromFollower {
        Hello {},
        Waiting { 7, "out-of-paper", QStringLiteral("Front"), awkward },
        FollowedPasswordAsked {
            { QStringLiteral("localhost"), 631, awkward, QStringLiteral("pat"), 3, true }, 7 },
        Finished { 7, { .kind = Kind::JobAborted, .said = QStringLiteral("filter failed") } },
        Finished { 2147483647, everything },
    };
    for (const FromFollower &message : fromFollower) {
        const QByteArray line = lineOf(message);
        EXPECT_EQ(reread(line, &followerMessageOf), line);
    }
    // The job to follow is reached through a socket path with port 0, so a path must pass as a
    // server and 0 as its port. The password holds spaces and a "%" and must still come back as
    // one field.
    const QList<ToFollower> toFollower {
        Hello {},
        Follow { 7, awkward, "ipp://localhost:631/printers/Front", 17,
            QStringLiteral("/run/cups/cups.sock"), 0 },
        FollowedPasswordGiven {
            { QStringLiteral("pat"), QStringLiteral("s3cret with spaces%") }, 7 },
        FollowedNoPassword { 7 },
    };
    for (const ToFollower &message : toFollower) {
        const QByteArray line = lineOf(message);
        EXPECT_EQ(reread(line, &followRequestOf), line);
    }
    // The key and the fields after it, not only the lines.
    const auto finished
        = std::get<FromFollower>(followerMessageOf(lineOf(fromFollower[4]).chopped(1)));
    EXPECT_EQ(std::get<Finished>(finished).key, 2147483647);
    // Compared with an optional that holds 0, so a detail that got lost and reads back as an empty
    // optional fails.
    EXPECT_EQ(std::get<Finished>(finished).fault.heldKilobytes, std::optional(0));
    // The same word without a key is the window's answer to its print process; the key after it
    // tells which followed job this answer is about.
    EXPECT_EQ(lineOf(ToFollower(FollowedNoPassword { 7 })), "no-password 7\n");

    // The fields themselves, not only the lines.
    const auto text = std::get<FromWindow>(windowMessageOf(lineOf(fromWindow[4]).chopped(1)));
    EXPECT_EQ(std::get<Text>(text).text, awkward);
    EXPECT_EQ(std::get<Text>(text).baseline, 14400);
    const auto outcome = std::get<FromProcess>(processMessageOf(lineOf(fromProcess[9]).chopped(1)));
    const PrintFault &read = std::get<Outcome>(outcome).fault;
    EXPECT_EQ(read.kind, Kind::JobIncomplete);
    EXPECT_EQ(read.printer, awkward);
    EXPECT_EQ(read.heldKilobytes, std::optional(0));
    EXPECT_EQ(read.deadline.count(), 30000);
    EXPECT_EQ(read.httpStatus, 404);
    const auto answer = std::get<FromWindow>(windowMessageOf(lineOf(fromWindow[8]).chopped(1)));
    // Checks the decoded password: its spaces and "%" have to be encoded to stay in one field, and
    // decoded exactly once on reading.
    EXPECT_EQ(std::get<PasswordGiven>(answer).password, QStringLiteral("s3cret with spaces%"));
    // The words the window's tests and scripts write by hand.
    EXPECT_EQ(lineOf(FromWindow(NoPassword {})), "no-password\n");
    // The deadline travels as a bare count, with no unit after it.
    EXPECT_EQ(lineOf(FromWindow(Begin { 30000 })), "begin 30000\n");
    EXPECT_EQ(
        lineOf(FromWindow(PasswordGiven { { QStringLiteral("pat"), QStringLiteral("s3cret") } })),
        "password pat s3cret\n");
    // Ties the version to the number 3. When it is raised, this line, the shared hello line below
    // and the rows that expect "not 3" have to change together.
    EXPECT_EQ(lineOf(FromProcess(Hello {})), "pelmora-print-protocol 3\n");
}

// A fault's texts name things for the user, who reads no more than a few lines of them: an
// over-long one is shortened as it is written, so that its line is never refused.
TEST(PrintProtocolTest, AFaultsOverLongTextIsShortenedAsItIsWritten)
{
    // Twenty characters 2200 times make 44,000, far above the 1024 a name may have, and the spaces
    // among them also have to be encoded, which makes the written form longer still.
    const QString said = QStringLiteral("Closed for service; ").repeated(2200);
    const QByteArray line
        = lineOf(FromProcess(Outcome { { .kind = Kind::Refusing, .said = said } }));
    // The bound on a line counts bytes as written, after encoding, while the bound on the text
    // checked below counts characters.
    EXPECT_LE(line.size(), longestLine);
    const auto read = processMessageOf(line.chopped(1));
    ASSERT_TRUE(std::holds_alternative<FromProcess>(read));
    const PrintFault &fault = std::get<Outcome>(std::get<FromProcess>(read)).fault;
    // What is left is the start of the text: 1024 characters are 51 whole repeats of 20 and the
    // four characters "Clos". The cut is exact and adds no mark of its own.
    EXPECT_EQ(fault.said, said.left(longestName));
}

// One line that a reader must refuse by itself, whatever came before it. Rows about the order of
// messages use InOrder instead.
struct Malformed {
    const char *name;
    // Picks the reader whose answer counts: true for messages the window sends, false for those of
    // its print process.
    bool fromWindow;
    // Given without the newline, as the readers expect it.
    QByteArray line;
    const char *said; // the message's word the fault names, "" for none
    const char *why; // in what the log is told
};

// GoogleTest finds this by argument lookup and shows the row's name in its output; without it a
// failing row would be shown as raw bytes.
void PrintTo(const Malformed &row, std::ostream *out)
{
    *out << row.name;
}

class PrintProtocolMalformedTest : public testing::TestWithParam<Malformed> { };

// Runs the line through both readers and judges the answer of one, so each reader also meets lines
// meant for the other side.
TEST_P(PrintProtocolMalformedTest, IsRefusedNamingWhatIsWrong)
{
    const Malformed &row = GetParam();
    const Refusal *refused = nullptr;
    // Both answers are kept in named variables because the pointer taken below points into one of
    // them.
    const auto fromWindow = windowMessageOf(row.line);
    const auto fromProcess = processMessageOf(row.line);
    refused
        = row.fromWindow ? std::get_if<Refusal>(&fromWindow) : std::get_if<Refusal>(&fromProcess);
    // Has to stop the test here, as the pointer is followed from the next line on.
    ASSERT_TRUE(refused) << "taken: " << shown(row.line);
    // The kind is the same whichever side sent the line; the message's word and the reason tell
    // the rows apart.
    EXPECT_EQ(refused->fault.kind, Kind::PrintProcessNotUnderstood);
    EXPECT_EQ(refused->fault.said, QLatin1String(row.said));
    // Looks for a part of the reason only, so its wording may grow around the words that matter.
    EXPECT_TRUE(refused->why.contains(QLatin1String(row.why))) << refused->why.toStdString();
}

// The end of a printer line after its height: four margins and the flag. It begins with the space
// that separates it, so a row can append it straight to the height it tests.
const QByteArray page = " 18 18 18 18 1";

// Numbers are checked on both sides of their ranges: a width of 14401 is too large, pages run from
// 1 to 1000, port 65536 is one too many. A line with an empty field anywhere names no message,
// even when its first word is known, and neither does a word the reader doesn't know. "end" and
// "server-looked-up" are good messages sent in the wrong direction. Row names become test names,
// so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fields, PrintProtocolMalformedTest,
    testing::Values(Malformed { "NumberWithJunk", false, "printer Front A4 595x 842" + page,
                        "printer", "width \"595x\" is not a finite number" },
        Malformed {
            "NumberWithAComma", false, "printer Front A4 595,28 842" + page, "printer", "width" },
        Malformed { "NaN", false, "printer Front A4 nan 842" + page, "printer", "width \"nan\"" },
        Malformed {
            "Infinity", false, "printer Front A4 595 inf" + page, "printer", "height \"inf\"" },
        Malformed { "ZeroSize", false, "printer Front A4 0 842" + page, "printer",
            "width \"0\" is not above 0" },
        Malformed { "NegativeSize", false, "printer Front A4 595 -842" + page, "printer",
            "height \"-842\"" },
        Malformed { "LargerThanAPageCanBe", true, "document 14401 842 12 7.2 10 1", "document",
            "width \"14401\"" },
        Malformed { "NegativeMargin", false, "printer Front A4 595 842 -1 18 18 18 1", "printer",
            "left \"-1\"" },
        Malformed { "MissingField", false, "printer Front A4 595 842 18 18 18", "printer",
            "bottom is missing" },
        Malformed { "FieldTooMany", false, "server localhost 631 more", "server", "1 fields more" },
        Malformed { "EmptyField", false, "server  631", "", "an empty field" },
        Malformed { "EmptyLine", false, "", "", "an empty field" },
        Malformed { "TooManyPages", true, "document 595 842 12 7.2 10 1001", "document",
            "pages \"1001\" is not from 1 to 1000" },
        Malformed { "PageBeyondAnyDocument", true, "text 2147483647 72 72 x", "text",
            "page \"2147483647\"" },
        Malformed { "NumberTooLarge", true, "text 99999999999999999999 72 72 x", "text", "page" },
        Malformed { "TextTooLong", true, "text 0 72 72 " + QByteArray(longestText + 1, 'x'), "text",
            "text is longer than 16384 characters" },
        Malformed { "NameTooLong", false, "server " + QByteArray(longestName + 1, 'x') + " 631",
            "server", "server is longer than 1024 characters" },
        Malformed { "BrokenPercentEncoding", false, "server local%2 631", "server",
            "is not percent-encoded" },
        Malformed { "PortOutOfRange", false, "server localhost 65536", "server", "port" },
        Malformed { "JobNumberZero", false, "job Front ipp://x 0 10", "job", "id \"0\"" },
        Malformed { "FlagNeitherZeroNorOne", true, "earlier-job Front ipp://x 3 10 2",
            "earlier-job", "same \"2\" is neither 0 nor 1" },
        Malformed { "UnknownFault", false, "outcome exploded", "outcome",
            "no fault is named \"exploded\"" },
        Malformed { "UnknownDetail", false, "outcome none colour=red", "outcome",
            "no detail is named \"colour\"" },
        Malformed { "DetailTwice", false, "outcome refusing port=1 port=2", "outcome",
            "\"port\" comes twice" },
        Malformed {
            "DetailWithoutName", false, "outcome refusing =2", "outcome", "is no name=value" },
        Malformed { "DetailNumberWithJunk", false, "outcome job-incomplete held-kb=10kb", "outcome",
            "held-kb \"10kb\"" },
        Malformed { "UnknownMessage", false, "bogus 1 2", "", "no message is named \"bogus\"" },
        Malformed { "WindowsMessageFromTheProcess", false, "end", "", "no message is named" },
        Malformed {
            "ProcessMessageFromTheWindow", true, "server-looked-up", "", "no message is named" },
        Malformed { "VersionNotANumber", true, "pelmora-print-protocol two",
            "pelmora-print-protocol", "version \"two\"" }),
    [](const testing::TestParamInfo<Malformed> &row) { return std::string(row.param.name); });

// ---- Messages in their place ----------------------------------------------------------------

// A marker among the lines of a row: the window hands its document over there, after the
// earlier job named below.
const QByteArray documentSent = "<document sent>";
const QByteArray draftOffered = "<draft offered>"; // a draft-for a paper, after the earlier job
// The job the markers hand over. An "unconfirmed" line may name it again without a "job" line
// before it: number 3 is taken in the rows below, while number 5 on the same printer is refused.
const UnconfirmedJob earlierJob { QStringLiteral("Back"), "ipp://localhost/printers/Back", 3, 9 };

// A conversation read line by line by one reader that remembers what came before. When a row
// expects a refusal, it must be the last line that causes it.
struct InOrder {
    const char *name;
    // Protocol lines without newlines, mixed with markers in angle brackets for what the reading
    // side did in between.
    QList<QByteArray> lines;
    Kind refusedWith = Kind::None; // of the last line; None: every line is taken
    const char *why = "";
};

void PrintTo(const InOrder &row, std::ostream *out)
{
    *out << row.name;
}

// Plays a row to a new reader and stops at the first refusal, which it returns; nullopt means that
// every line was taken. The count of lines taken tells the caller where it stopped.
std::optional<Refusal> readFromTheProcess(const QList<QByteArray> &lines, qsizetype &taken)
{
    ProcessMessages messages;
    // Set here rather than trusted to the caller, since it is counted up from whatever it holds.
    taken = 0;
    for (const QByteArray &line : lines) {
        if (line == documentSent) {
            // Tells the reader what the window has done, which the process's own lines don't show.
            // Before this call a "job" line or "outcome none" is out of place.
            messages.documentSent(earlierJob);
            continue;
        }
        if (line == draftOffered) {
            messages.draftOffered(earlierJob);
            continue;
        }
        auto read = messages.read(line);
        if (auto *refused = std::get_if<Refusal>(&read))
            return *refused;
        // Counts protocol lines only; the markers skip this through their continue.
        ++taken;
    }
    return std::nullopt;
}

// The counterpart for the process's side, which reads what the window sends. Its one marker stands
// for a password question the process has asked.
std::optional<Refusal> readFromTheWindow(const QList<QByteArray> &lines, qsizetype &taken)
{
    WindowMessages messages;
    taken = 0;
    for (const QByteArray &line : lines) {
        if (line == "<asked>") {
            // Opens the way for one answer. The rows show a second answer to the same question
            // refused like an answer to none.
            messages.askedForPassword();
            continue;
        }
        auto read = messages.read(line);
        if (auto *refused = std::get_if<Refusal>(&read))
            return *refused;
        ++taken;
    }
    return std::nullopt;
}

// Checks both the refusal and its place. With three protocol lines and one marker, as in the row
// of a job for another printer, exactly 4 - 1 - 1 = 2 lines must have been taken, so a refusal
// that comes too early fails even if its kind is right.
void expectOrder(const InOrder &row, const std::optional<Refusal> &refused, qsizetype taken)
{
    // Relies on all markers, and no protocol line of a row, beginning with "<".
    const qsizetype markers = std::count_if(row.lines.begin(), row.lines.end(),
        [](const QByteArray &line) { return line.startsWith('<'); });
    if (row.refusedWith == Kind::None) {
        // The reason after << is evaluated only when the check fails, and then there is a refusal
        // to read it from.
        EXPECT_FALSE(refused) << refused->why.toStdString();
        EXPECT_EQ(taken, row.lines.size() - markers);
        return;
    }
    // Leaves this function only, not the calling test, so callers do nothing after it that needs
    // the refusal.
    ASSERT_TRUE(refused) << "every line taken";
    EXPECT_EQ(taken, row.lines.size() - markers - 1) << refused->why.toStdString();
    EXPECT_EQ(refused->fault.kind, row.refusedWith);
    EXPECT_TRUE(refused->why.contains(QLatin1String(row.why))) << refused->why.toStdString();
}

// Opens nearly every row; rows that leave it out or change its number test the version check
// itself.
const QByteArray hello = "pelmora-print-protocol 3";
// Names the printer "Front", which a later "job" line has to name as well.
const QByteArray front = "printer Front A4 595 842 18 18 18 18 1";

class ProcessMessagesOrderTest : public testing::TestWithParam<InOrder> { };

TEST_P(ProcessMessagesOrderTest, TakesMessagesInTheirPlaceOnly)
{
    qsizetype taken = 0;
    const std::optional<Refusal> refused = readFromTheProcess(GetParam().lines, taken);
    expectOrder(GetParam(), refused, taken);
}

// A known message in place of the version means a process of another version; a word no message
// has, such as the literal "hello", means one not understood. A fault may end the print before any
// printer is named, but "outcome none" needs the document handed over first. After "outcome none"
// a "busy" line is still taken, while a password question, a second outcome or news of waiting is
// not.
INSTANTIATE_TEST_SUITE_P(Rows, ProcessMessagesOrderTest,
    testing::Values(
        InOrder { "AWholePrint",
            { hello, "server localhost 631", "server-looked-up", "password localhost 631 - pat 1 0",
                front, documentSent, "job Front ipp://localhost/printers/Front 4 4096",
                "unconfirmed Back ipp://localhost/printers/Back 3 9", "outcome none", "busy" } },
        InOrder { "ThePrinterTakesTheDraftOffered",
            { hello, draftOffered, "printer-takes-draft Front A4 595 842 18 18 18 18 1",
                "job Front ipp://localhost/printers/Front 4 4096",
                "unconfirmed Back ipp://localhost/printers/Back 3 9", "outcome none" } },
        InOrder { "APrinterTakesADraftNeverOffered",
            { hello, "printer-takes-draft Front A4 595 842 18 18 18 18 1" },
            Kind::PrintProcessNotUnderstood, "with no draft-for offered" },
        InOrder { "APrinterTakesTheDraftAfterThePrinter",
            { hello, draftOffered, front, "printer-takes-draft Front A4 595 842 18 18 18 18 1" },
            Kind::PrintProcessNotUnderstood, "again" },
        InOrder { "AFaultBeforeThePrinter",
            { hello, "server localhost 631", "outcome server-not-running port=631" } },
        InOrder { "AProcessOfAnEarlierVersion", { "server localhost 631" },
            Kind::PrintProcessOfAnotherVersion, "before the protocol's version" },
        InOrder { "AProcessOfALaterVersion", { "pelmora-print-protocol 4" },
            Kind::PrintProcessOfAnotherVersion, "protocol version 4, not 3" },
        InOrder { "AProcessOfTheVersionBefore", { "pelmora-print-protocol 2" },
            Kind::PrintProcessOfAnotherVersion, "protocol version 2, not 3" },
        InOrder { "AFirstLineOfNoProtocol", { "hello" }, Kind::PrintProcessNotUnderstood,
            "no message is named" },
        InOrder { "PrintedBeforeTheDocumentWasHandedOver", { hello, front, "outcome none" },
            Kind::PrintProcessNotUnderstood, "none before the document was handed over" },
        InOrder { "PrinterTwice", { hello, front, front }, Kind::PrintProcessNotUnderstood,
            "printer again" },
        InOrder { "AJobForAnotherPrinter",
            { hello, front, documentSent, "job Other ipp://localhost/printers/Other 4 10" },
            Kind::PrintProcessNotUnderstood, "for another printer" },
        InOrder { "AJobBeforeThePrinter", { hello, "job Front ipp://x 4 10" },
            Kind::PrintProcessNotUnderstood, "before the document" },
        InOrder { "AnUnconfirmedJobNeitherMadeNorNamed",
            { hello, front, documentSent, "unconfirmed Back ipp://localhost/printers/Back 5 9" },
            Kind::PrintProcessNotUnderstood, "neither made nor named" },
        InOrder { "ServerAfterThePrinter", { hello, front, "server localhost 631" },
            Kind::PrintProcessNotUnderstood, "after the printer" },
        // Following is the follower's.
        InOrder { "WaitingInAPrint",
            { hello, front, documentSent, "outcome none", "waiting 1 paused Front -" },
            Kind::PrintProcessNotUnderstood, "no message is named" },
        InOrder { "AMessageAfterAFault",
            { hello, "outcome refusing", "printer Front A4 1 1 0 0 0 0 1" },
            Kind::PrintProcessNotUnderstood, "after an outcome that ended the Print" },
        InOrder { "APasswordQuestionAfterThePrintedOutcome",
            { hello, front, documentSent, "outcome none", "password localhost 631 Front pat 1 1" },
            Kind::PrintProcessNotUnderstood, "after an outcome that ended the Print" },
        InOrder { "OutcomeTwice", { hello, front, documentSent, "outcome none", "outcome none" },
            Kind::PrintProcessNotUnderstood, "outcome again" },
        InOrder { "VersionTwice", { hello, hello }, Kind::PrintProcessNotUnderstood,
            "pelmora-print-protocol again" }),
    [](const testing::TestParamInfo<InOrder> &row) { return std::string(row.param.name); });

class WindowMessagesOrderTest : public testing::TestWithParam<InOrder> { };

TEST_P(WindowMessagesOrderTest, TakesMessagesInTheirPlaceOnly)
{
    qsizetype taken = 0;
    const std::optional<Refusal> refused = readFromTheWindow(GetParam().lines, taken);
    expectOrder(GetParam(), refused, taken);
}

const QByteArray begun = "begin 5000";
// A document of two pages. Texts count pages from 0, so "text 1" is on its last page and "text 2"
// is refused as page 3.
const QByteArray document = "document 595 842 12 7.2 10 2";
const QByteArray earlier = "earlier-job Front ipp://x 3 10 1";

// A "draft" closes its document and leaves room for another, with an earlier job of its own; an
// "end" closes the whole one, and a document after it is refused. The earlier job comes before the
// document it belongs to, and at most once. Each "<asked>" allows one answer, even after the
// document has ended.
INSTANTIATE_TEST_SUITE_P(Rows, WindowMessagesOrderTest,
    testing::Values(InOrder { "ADraftThenTheDocumentAndAnswers",
                        { hello, begun, earlier, document, "text 0 72 72 a", "draft", "<asked>",
                            "password pat x", earlier, document, "text 1 72 72 b", "end", "<asked>",
                            "no-password" } },
        InOrder { "ADraftForAPaper",
            { hello, begun, earlier, document, "text 0 72 72 a", "draft-for 595 842 10 10 10 10 0",
                "<asked>", "password pat x" } },
        InOrder { "ADraftForAPaperWithoutADocument",
            { hello, begun, "draft-for 595 842 10 10 10 10 0" }, Kind::PrintProcessNotUnderstood,
            "without a document" },
        InOrder { "AWindowOfAnotherVersion", { "pelmora-print-protocol 1" },
            Kind::PrintProcessOfAnotherVersion, "protocol version 1, not 3" },
        InOrder { "AWindowOfNoVersion", { document }, Kind::PrintProcessOfAnotherVersion,
            "before the protocol's version" },
        InOrder { "TextOutsideADocument", { hello, begun, "text 0 72 72 a" },
            Kind::PrintProcessNotUnderstood, "outside a document" },
        InOrder { "TextPastTheLastPage", { hello, begun, document, "text 2 72 72 a" },
            Kind::PrintProcessNotUnderstood, "on page 3 of a document of 2 pages" },
        InOrder { "EarlierJobAfterTheDocumentBegan", { hello, begun, document, earlier },
            Kind::PrintProcessNotUnderstood, "after the document began" },
        InOrder { "EarlierJobTwice", { hello, begun, earlier, earlier },
            Kind::PrintProcessNotUnderstood, "again" },
        InOrder { "ADocumentAfterTheWholeOne", { hello, begun, document, "end", document },
            Kind::PrintProcessNotUnderstood, "document again" },
        InOrder { "EndWithoutADocument", { hello, begun, "end" }, Kind::PrintProcessNotUnderstood,
            "without a document" },
        InOrder { "AnAnswerToNoQuestion", { hello, begun, "password pat s3cret" },
            Kind::PrintProcessNotUnderstood, "with no question asked" },
        InOrder { "TwoAnswersToOneQuestion",
            { hello, begun, "<asked>", "no-password", "no-password" },
            Kind::PrintProcessNotUnderstood, "with no question asked" },
        InOrder { "ADocumentBeforeThePrintBegan", { hello, document },
            Kind::PrintProcessNotUnderstood, "document before the Print began" },
        InOrder { "BeginTwice", { hello, begun, document, begun }, Kind::PrintProcessNotUnderstood,
            "begin again" }),
    [](const testing::TestParamInfo<InOrder> &row) { return std::string(row.param.name); });

// Following: a line "<follow N>" or "<asked N>" is what the window or the follower did meanwhile
// on the other side.
template<typename Messages>
std::optional<Refusal> readFollowing(const QList<QByteArray> &lines, qsizetype &taken)
{
    // One of two readers, chosen by the caller: the window's for news from the follower, or the
    // follower's for requests from the window.
    Messages messages;
    taken = 0;
    for (const QByteArray &line : lines) {
        if (line.startsWith('<')) {
            // Takes the number between the space and the closing bracket: "<asked 2>" has its
            // space at 6, so mid(7) gives "2>" and chopping one character leaves "2". A marker
            // without a number would give key 0, which no job may have.
            const int key = line.mid(line.indexOf(' ') + 1).chopped(1).toInt();
            // Decided at compile time, so neither reader needs the other's method. The marker's
            // word is not looked at: in a row for the follower's reader even "<follow 1>" would
            // count as a question asked.
            if constexpr (std::is_same_v<Messages, FollowerMessages>)
                messages.followed(key);
            else
                messages.askedForPassword(key);
            continue;
        }
        auto read = messages.read(line);
        if (auto *refused = std::get_if<Refusal>(&read))
            return *refused;
        ++taken;
    }
    return std::nullopt;
}

// Adds the direction to a row. As the base is part of the aggregate, its fields stand in inner
// braces of their own in the rows, followed by the flag.
struct FollowingInOrder : InOrder {
    // True for lines the follower sends, false for requests sent to it.
    bool fromFollower;
};

class FollowingOrderTest : public testing::TestWithParam<FollowingInOrder> { };

TEST_P(FollowingOrderTest, TakesMessagesAboutJobsInTheirPlaceOnly)
{
    qsizetype taken = 0;
    // The two directions have readers of different types, so the choice is made between two
    // instances of the template.
    const std::optional<Refusal> refused = GetParam().fromFollower
        ? readFollowing<FollowerMessages>(GetParam().lines, taken)
        : readFollowing<FollowRequests>(GetParam().lines, taken);
    expectOrder(GetParam(), refused, taken);
}

// Key 1, then the printer, the job's address and number, and the server with its port. The key,
// not the job's number 4, is what later messages refer to.
const QByteArray followFront = "follow 1 Front ipp://x 4 localhost 631";

// Jobs are told apart by key and may interleave: job 2 finishes while job 1 still asks for a
// password. "finished" ends a job even when it reports a fault, and news of that key is refused
// from then on. A question is open for its own key only, so with 1 asked an answer for 2 is
// refused. Keys start at 1.
INSTANTIATE_TEST_SUITE_P(Rows, FollowingOrderTest,
    testing::Values(
        FollowingInOrder { { "TwoJobsFollowedToTheirEnds",
                               { hello, "<follow 1>", "<follow 2>", "waiting 2 paused Front -",
                                   "password 1 localhost 631 Front pat 1 0", "finished 2 none",
                                   "finished 1 printer-wants-password" } },
            true },
        FollowingInOrder {
            { "NewsOfAJobNotFollowed", { hello, "<follow 1>", "waiting 2 paused - -" },
                Kind::PrintProcessNotUnderstood, "which is not followed" },
            true },
        FollowingInOrder { { "NewsAfterTheJobsEnd",
                               { hello, "<follow 1>", "finished 1 none", "waiting 1 paused - -" },
                               Kind::PrintProcessNotUnderstood, "which is not followed" },
            true },
        FollowingInOrder { { "AFollowerOfTheVersionBefore", { "pelmora-print-protocol 2" },
                               Kind::PrintProcessOfAnotherVersion, "protocol version 2, not 3" },
            true },
        FollowingInOrder {
            { "JobsAndAnswers",
                { hello, followFront, "follow 2 Front ipp://x 5 localhost 631", "<asked 2>",
                    "password 2 pat s3cret", "<asked 1>", "no-password 1" } },
            false },
        FollowingInOrder { { "AJobFollowedTwice", { hello, followFront, followFront },
                               Kind::PrintProcessNotUnderstood, "of job 1 again" },
            false },
        FollowingInOrder {
            { "AnAnswerAboutAnotherJob", { hello, followFront, "<asked 1>", "no-password 2" },
                Kind::PrintProcessNotUnderstood, "with no question asked" },
            false },
        FollowingInOrder {
            { "TwoAnswersToOneQuestion",
                { hello, followFront, "<asked 1>", "no-password 1", "no-password 1" },
                Kind::PrintProcessNotUnderstood, "with no question asked" },
            false },
        FollowingInOrder { { "AKeyOfNoJob", { hello, "follow 0 Front ipp://x 4 localhost 631" },
                               Kind::PrintProcessNotUnderstood, "key \"0\" is not from 1" },
            false }),
    [](const testing::TestParamInfo<FollowingInOrder> &row) {
        // Names the test after its row instead of its index, so adding a row doesn't rename the
        // others.
        return std::string(row.param.name);
    });

// Fills a document up to its bound of 100000 texts and checks both sides of it: the last one
// allowed is taken and the next is refused.
TEST(WindowMessagesTest, RefusesTheTextOneMoreThanADocumentMayHold)
{
    WindowMessages messages;
    // These three lines must be taken first, or the texts would be refused for being outside a
    // document and the bound would not be reached.
    ASSERT_TRUE(std::holds_alternative<FromWindow>(messages.read(hello)));
    ASSERT_TRUE(std::holds_alternative<FromWindow>(messages.read(begun)));
    ASSERT_TRUE(std::holds_alternative<FromWindow>(messages.read(document)));
    // Each text is as short as a line allows, so that their number is what is tested. The
    // assertion ends the test at the first refusal and shows how many were taken.
    for (qsizetype text = 0; text < mostTexts; ++text)
        ASSERT_TRUE(std::holds_alternative<FromWindow>(messages.read("text 0 1 1 -"))) << text;
    const auto refused = messages.read("text 0 1 1 -");
    ASSERT_TRUE(std::holds_alternative<Refusal>(refused));
    EXPECT_TRUE(std::get<Refusal>(refused).why.contains(QStringLiteral("more than 100000")));
}

// ---- Lines ----------------------------------------------------------------------------------

void feed(LineReader &reader, QByteArrayView bytes)
{
    // Stands in for a read from a pipe: asks for the room, fills part of it, then says how many
    // bytes came.
    const std::span<char> room = reader.room();
    // Guards the copy below, which would write past the room. It leaves this helper only, and the
    // calling test goes on without the bytes.
    ASSERT_GE(qsizetype(room.size()), bytes.size());
    std::memcpy(room.data(), bytes.data(), size_t(bytes.size()));
    // Until this call the reader doesn't know about the bytes copied in.
    reader.took(bytes.size());
}

TEST(LineReaderTest, GivesWholeLinesAsTheyComeInPieces)
{
    LineReader reader;
    QByteArray line;
    feed(reader, "server local");
    // A piece without a newline gives no line, but it has to be kept: the next piece completes it
    // to "server localhost 631".
    EXPECT_EQ(reader.next(line), LineReader::Next::NoneYet);
    // One piece that ends a line, holds a whole one and begins a third. The two whole lines come
    // out one call at a time, in order and without their newlines, and "prin" stays for the piece
    // after.
    feed(reader, "host 631\nserver-looked-up\nprin");
    ASSERT_EQ(reader.next(line), LineReader::Next::Line);
    EXPECT_EQ(line, "server localhost 631");
    ASSERT_EQ(reader.next(line), LineReader::Next::Line);
    EXPECT_EQ(line, "server-looked-up");
    EXPECT_EQ(reader.next(line), LineReader::Next::NoneYet);
    feed(reader, "ter\n");
    ASSERT_EQ(reader.next(line), LineReader::Next::Line);
    EXPECT_EQ(line, "printer");
}

// A line of the longest length is taken; one byte more is refused before the buffer grows past
// it, however it comes.
TEST(LineReaderTest, RefusesALineLongerThanTheBoundWithoutGrowing)
{
    // The sizes make the bound fall inside a piece or at its end, and the last one brings the
    // whole line, newline included, in a single piece.
    for (const qsizetype piece : { qsizetype(1000), qsizetype(4096), longestLine + 1 }) {
        LineReader reader;
        QByteArray line;
        const QByteArray longest = QByteArray(longestLine, 'x') + '\n';
        // Feeds everything before asking for a line, so the room must hold the longest line and
        // its newline together.
        for (qsizetype at = 0; at < longest.size(); at += piece)
            feed(reader, QByteArrayView(longest).sliced(at, std::min(piece, longest.size() - at)));
        ASSERT_EQ(reader.next(line), LineReader::Next::Line);
        EXPECT_EQ(line.size(), longestLine);

        LineReader tooLong;
        // One byte over, and without a newline: the refusal has to come from the length alone, as
        // waiting for the end of the line could mean reading without limit.
        const QByteArray over(longestLine + 1, 'y');
        LineReader::Next next = LineReader::Next::NoneYet;
        // Asks after each piece, as a real reader would, and stops at the first answer other than
        // NoneYet; feeding on after a refusal would test something else.
        for (qsizetype at = 0; at < over.size() && next == LineReader::Next::NoneYet; at += piece) {
            feed(tooLong, QByteArrayView(over).sliced(at, std::min(piece, over.size() - at)));
            next = tooLong.next(line);
        }
        EXPECT_EQ(next, LineReader::Next::TooLong) << piece;
        // The room still fits the longest line and its newline at most, so the refused line did
        // not make it grow.
        EXPECT_LE(qsizetype(tooLong.room().size()), longestLine + 1);
    }
}

// A reader's room holds the longest line, but only the pages its lines were read into are in
// memory, while it reads and after: a window follows many jobs, each with a reader of its own.
TEST(LineReaderTest, HoldsInMemoryOnlyThePagesItsLinesFilled)
{
    // Asked at run time because the size of a page differs between machines.
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    LineReader reader;
    // Taken once, before any line is read, and used for every count below. mincore fails on an
    // address that is not at the start of a page, so the room has to begin at one.
    const std::span<char> room = reader.room();
    ASSERT_GE(qsizetype(room.size()), longestLine + 1);
    const auto residentPages = [&] {
        // mincore fills one byte for each page, a last partial page included, hence the rounding
        // up: 10000 bytes in pages of 4096 need 3.
        std::vector<unsigned char> pages(
            std::size_t((qsizetype(room.size()) + pageSize - 1) / pageSize));
        EXPECT_EQ(::mincore(room.data(), room.size(), pages.data()), 0) << std::strerror(errno);
        // Only the lowest bit says whether a page is in memory; the others have no defined meaning
        // and must be masked out.
        return std::count_if(
            pages.begin(), pages.end(), [](unsigned char state) { return state & 1; });
    };
    // No page is in memory before the first read, so making a reader must not fill its room, not
    // even with zeros.
    EXPECT_EQ(residentPages(), 0);
    QByteArray line;
    // Each line is 38 bytes with its newline, 3800 for all of them, which fits in one page of
    // 4096. Every line is taken out before the next is fed.
    for (int each = 0; each < 100; ++each) {
        feed(reader, "printer Test 595 842 10 10 10 10 1 A4\n");
        ASSERT_EQ(reader.next(line), LineReader::Next::Line);
    }
    EXPECT_EQ(line, "printer Test 595 842 10 10 10 10 1 A4");
    EXPECT_EQ(residentPages(), 1);
}

// A copy shares the secret's buffer until one of them is written: wiping one wipes the buffer
// they share, where a write that detaches would wipe a fresh copy and leave the secret.
TEST(SecretTest, WipingACopyWipesTheBufferItShares)
{
    // Repeating the text gives a buffer of 12 bytes on the heap that may be written, unlike the
    // literal at the end of this test.
    QByteArray bytes = QByteArray("s3cret").repeated(2);
    QByteArray copy = bytes;
    wipe(copy);
    EXPECT_TRUE(copy.isEmpty());
    // The original keeps its length and now holds 12 zero bytes, while the copy passed in is
    // emptied. Another holder of the buffer sees its content change, so wiping fits only where no
    // one needs the secret any longer.
    EXPECT_EQ(bytes, QByteArray(12, '\0'));

    // QStringLiteral alone would refer to constant data; repeating it makes the heap buffer this
    // check needs.
    QString text = QStringLiteral("s3cret").repeated(2);
    QString textCopy = text;
    wipe(textCopy);
    // Twelve null characters, which is not the same as an empty string.
    EXPECT_EQ(text, QString(12, QChar(0)));

    QByteArray literal = QByteArrayLiteral("not a secret"); // read-only data: left as it is
    // Writing to constant data could end the process, so getting past this call is part of what is
    // checked. The variable is emptied all the same.
    wipe(literal);
    EXPECT_TRUE(literal.isEmpty());
}

} // namespace

} // namespace pelmora
