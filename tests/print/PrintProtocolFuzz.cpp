// Every reader of the protocol, the window's of its print process's and its follower's lines and
// theirs of the window's, fed for a few seconds with conversations a seeded generator breaks: lines
// cut, bytes changed, fields swapped for junk, lines repeated, reordered and made over-long, the
// bytes coming in pieces of any size. Each conversation must end in messages only, or in a refusal
// that names the fault; nothing may crash or hang (the sanitizers watch the same run in the asan
// build).
#include "PrintProtocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace pelmora {

namespace {

using namespace protocol;
using Kind = PrintFault::Kind;

const QList<QByteArray> processLines {
    "pelmora-print-protocol 3",
    "server localhost 631",
    "server-looked-up",
    "password localhost 631 - pat 1 0",
    "printer Front iso_a4_210x297mm 595.28 841.89 18 18 18 18 1",
    "job Front ipp%3A%2F%2Flocalhost%2Fprinters%2FFront 4 4096",
    "unconfirmed Front ipp%3A%2F%2Flocalhost%2Fprinters%2FFront 4 4096",
    "outcome none",
    "busy",
};

// The same, as the process has it once the printer took the window's draft as the document.
QList<QByteArray> withTheDraftTaken(QList<QByteArray> lines)
{
    for (QByteArray &line : lines)
        if (line.startsWith("printer "))
            line.replace(0, 7, "printer-takes-draft");
    return lines;
}

const QList<QByteArray> windowLines {
    "pelmora-print-protocol 3",
    "begin 30000",
    "earlier-job Front ipp%3A%2F%2Flocalhost 3 10 1",
    "document 595.28 841.89 12 7.2 10 2",
    "text 0 72 72 Lotto%206%20aus%2049",
    "text 1 72 90.5 -",
    "draft",
    "password pat s3cret",
    "document 595.28 841.89 12 7.2 10 1",
    "text 0 72 72 Lotto%206%20aus%2049",
    "end",
    "no-password",
};

const QList<QByteArray> followerLines {
    "pelmora-print-protocol 3",
    "waiting 1 out-of-paper Front Out%20of%20paper",
    "password 2 localhost 631 Front pat 2 1",
    "waiting 2 held-for-release Front -",
    "finished 1 job-aborted printer=Front server=localhost port=631 held-kb=10 sent-kb=11 "
    "said=filter%20failed",
    "finished 2 none",
};

const QList<QByteArray> followRequestLines {
    "pelmora-print-protocol 3",
    "follow 1 Front ipp%3A%2F%2Flocalhost%2Fprinters%2FFront 4 localhost 631",
    "follow 2 Back ipp%3A%2F%2Flocalhost%2Fprinters%2FBack 9 %2Frun%2Fcups%2Fcups.sock 0",
    "password 2 pat s3cret",
    "no-password 1",
};

// The same, the draft laid out for the paper of a printer.
QList<QByteArray> withADraftForPaper(QList<QByteArray> lines)
{
    for (QByteArray &line : lines)
        if (line == "draft")
            line = "draft-for 595.28 841.89 18 18 18 18 1";
    return lines;
}

// What the other side does meanwhile: the window offers a draft-for a paper once the Print has
// begun, and hands its document over once it has the printer; the process asks two questions.
void meanwhile(ProcessMessages &messages, const FromProcess &heard)
{
    if (std::holds_alternative<Hello>(heard))
        messages.draftOffered(std::nullopt);
    if (std::holds_alternative<Printer>(heard))
        messages.documentSent(std::nullopt);
}

// The window follows two jobs; the follower asks about each.
void meanwhile(FollowerMessages &messages, const FromFollower &heard)
{
    if (std::holds_alternative<Hello>(heard)) {
        messages.followed(1);
        messages.followed(2);
    }
}

void meanwhile(FollowRequests &messages, const ToFollower &heard)
{
    if (const auto *follow = std::get_if<Follow>(&heard))
        messages.askedForPassword(follow->key);
}

void meanwhile(WindowMessages &messages, const FromWindow &heard)
{
    if (std::holds_alternative<Hello>(heard)) {
        messages.askedForPassword();
        messages.askedForPassword();
    }
}

const QList<QByteArray> junk { "nan", "inf", "-inf", "-0", "0", "1e309", "-1", "2147483648",
    "99999999999999999999", "%", "%zz", "%4", "-", "x=y", "=", "none", "0x10", "+5", " ", "1.5.5",
    "\xff\xfe", QByteArray(3000, '9') };

class Generator {
public:
    explicit Generator(std::uint32_t seed)
        : m_random(seed)
    {
    }

    // A conversation of one side, broken in a few places, as the bytes that come.
    QByteArray conversation(const QList<QByteArray> &lines)
    {
        QList<QByteArray> said = lines;
        const int breaks = number(0, 4);
        for (int each = 0; each < breaks; ++each)
            breakOne(said);
        QByteArray bytes = said.join('\n');
        if (number(0, 3) != 0)
            bytes += '\n';
        return bytes;
    }
    int number(int least, int most) { return std::uniform_int_distribution(least, most)(m_random); }

private:
    void breakOne(QList<QByteArray> &lines)
    {
        if (lines.isEmpty())
            return;
        const qsizetype at = number(0, int(lines.size()) - 1);
        QByteArray &line = lines[at];
        switch (number(0, 7)) {
        case 0: // cut
            line.truncate(number(0, int(line.size())));
            break;
        case 1: // a byte changed, or put in
            if (!line.isEmpty() && number(0, 1) == 0)
                line[number(0, int(line.size()) - 1)] = char(number(0, 255));
            else
                line.insert(number(0, int(line.size())), char(number(0, 255)));
            break;
        case 2: { // a field replaced by junk
            QList<QByteArray> fields = line.split(' ');
            fields[number(0, int(fields.size()) - 1)] = junk[number(0, int(junk.size()) - 1)];
            line = fields.join(' ');
            break;
        }
        case 3: // repeated
            lines.insert(at, line);
            break;
        case 4: // moved elsewhere
            lines.move(at, number(0, int(lines.size()) - 1));
            break;
        case 5: // dropped
            lines.removeAt(at);
            break;
        case 6: // over-long, or near the bound
            line += QByteArray(number(int(longestLine) - 64, int(longestLine) * 2), 'x');
            break;
        default: // a field too many
            line += ' ' + junk[number(0, int(junk.size()) - 1)];
            break;
        }
    }

    std::mt19937 m_random;
};

struct Tally {
    int conversations = 0;
    int messages = 0;
    int refused = 0;
};

// The conversation read as one side reads it, in pieces as they come, until its end or the first
// refusal: each line either a message, which writes and reads back as itself, or a refusal naming
// a fault of the print process's.
template<typename Messages, typename Variant>
void readAsItComes(const QByteArray &bytes, Generator &generator, Tally &tally,
    std::variant<Variant, Refusal> (*readAlone)(QByteArrayView))
{
    LineReader lines;
    Messages messages;
    QByteArray line;
    qsizetype at = 0;
    ++tally.conversations;
    for (;;) {
        const LineReader::Next next = lines.next(line);
        if (next == LineReader::Next::TooLong) {
            ++tally.refused;
            return;
        }
        if (next == LineReader::Next::Line) {
            std::variant<Variant, Refusal> read = messages.read(line);
            if (const auto *refused = std::get_if<Refusal>(&read)) {
                ASSERT_TRUE(refused->fault.kind == Kind::PrintProcessNotUnderstood
                    || refused->fault.kind == Kind::PrintProcessOfAnotherVersion)
                    << line.left(200).toStdString();
                ASSERT_FALSE(refused->why.isEmpty()) << line.left(200).toStdString();
                ++tally.refused;
                return;
            }
            meanwhile(messages, std::get<Variant>(read));
            const QByteArray written = lineOf(std::get<Variant>(read));
            ASSERT_TRUE(std::holds_alternative<Variant>(readAlone(written.chopped(1))))
                << "taken but not read back: " << line.left(200).toStdString();
            ++tally.messages;
            continue;
        }
        if (at == bytes.size())
            return;
        const std::span<char> room = lines.room();
        ASSERT_FALSE(room.empty());
        const qsizetype piece = std::min(
            { qsizetype(generator.number(1, 9000)), qsizetype(room.size()), bytes.size() - at });
        std::memcpy(room.data(), bytes.constData() + at, size_t(piece));
        lines.took(piece);
        at += piece;
    }
}

TEST(PrintProtocolFuzz, BrokenConversationsEndInMessagesOrARefusalThatNamesTheFault)
{
    constexpr std::uint32_t seed = 20270103;
    // A fixed number of conversations of each side, so that a seed replays a failure whatever the
    // machine's load: about a tenth of a second in a release build, a few seconds under the
    // sanitizers.
    constexpr int rounds = 10000;
    Generator generator(seed);
    Tally fromProcess, fromWindow, fromFollower, toFollower;
    const QList<QByteArray> processSays[] { processLines, withTheDraftTaken(processLines) };
    const QList<QByteArray> windowSays[] { windowLines, withADraftForPaper(windowLines) };
    for (int round = 0; round < rounds; ++round) {
        readAsItComes<ProcessMessages, FromProcess>(generator.conversation(processSays[round % 2]),
            generator, fromProcess, &processMessageOf);
        readAsItComes<WindowMessages, FromWindow>(
            generator.conversation(windowSays[round % 2]), generator, fromWindow, &windowMessageOf);
        readAsItComes<FollowerMessages, FromFollower>(
            generator.conversation(followerLines), generator, fromFollower, &followerMessageOf);
        readAsItComes<FollowRequests, ToFollower>(
            generator.conversation(followRequestLines), generator, toFollower, &followRequestOf);
        if (HasFatalFailure())
            return;
    }
    RecordProperty("seed", int(seed));
    RecordProperty("conversations",
        fromProcess.conversations + fromWindow.conversations + fromFollower.conversations
            + toFollower.conversations);
    // The generator reaches both ends: conversations read whole, and refusals.
    for (const Tally &side : { fromProcess, fromWindow, fromFollower, toFollower }) {
        EXPECT_GT(side.messages, side.conversations);
        EXPECT_GT(side.refused, 0);
        EXPECT_LT(side.refused, side.conversations);
    }
}

} // namespace

} // namespace pelmora
