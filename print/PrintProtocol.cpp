/*
 * Turns the messages that the window, its print process and the follower exchange into lines of
 * text and back, and refuses a line that is malformed or comes out of its turn. One table holds
 * the word and the fields of the messages, and both writing and reading walk it, so the two
 * directions cannot drift apart. Bytes from the connection go into LineReader, which gives back
 * whole lines; a conversation's reader then decodes a line, checks it against what was said
 * before, and only then notes it in its state. The first line has to be the protocol's version,
 * and after one refusal a conversation takes nothing more. Text may hold a password, so buffers it
 * passes through are wiped on the way.
 */
#include "PrintProtocol.h"

#include "Secret.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <tuple>
#include <utility>

#include <sys/mman.h>

namespace pelmora::protocol {

namespace {

using Kind = PrintFault::Kind;

// The words faults go by on the wire, looked up both ways: faultWord finds the word of a kind,
// FaultField::readRest the kind of a word. A word changed here is a change of the protocol, for
// the other side would refuse it as a fault it does not know.
constexpr std::array faultWords {
    std::pair { Kind::None, "none" },
    std::pair { Kind::NoDefaultPrinter, "no-default-printer" },
    std::pair { Kind::DefaultNotOnServer, "default-not-on-server" },
    std::pair { Kind::DefaultNotDescribed, "default-not-described" },
    std::pair { Kind::Refusing, "refusing" },
    std::pair { Kind::ServerNotRunning, "server-not-running" },
    std::pair { Kind::ServerNotFound, "server-not-found" },
    std::pair { Kind::ServerNameNotLookedUp, "server-name-not-looked-up" },
    std::pair { Kind::ServerUnreachable, "server-unreachable" },
    std::pair { Kind::NoEncryptionOffered, "no-encryption-offered" },
    std::pair { Kind::ConnectionBroken, "connection-broken" },
    std::pair { Kind::ServerWantsPassword, "server-wants-password" },
    std::pair { Kind::EncryptionFailed, "encryption-failed" },
    std::pair { Kind::HttpError, "http-error" },
    std::pair { Kind::AnswerNotUnderstood, "answer-not-understood" },
    std::pair { Kind::ServerError, "server-error" },
    std::pair { Kind::JobNotTaken, "job-not-taken" },
    std::pair { Kind::PrinterGone, "printer-gone" },
    std::pair { Kind::FormatRefused, "format-refused" },
    std::pair { Kind::NoJobNumber, "no-job-number" },
    std::pair { Kind::JobIncomplete, "job-incomplete" },
    std::pair { Kind::JobCancelled, "job-cancelled" },
    std::pair { Kind::JobAborted, "job-aborted" },
    std::pair { Kind::JobSizeUnknown, "job-size-unknown" },
    std::pair { Kind::PrinterWantsPassword, "printer-wants-password" },
    std::pair { Kind::NotAnswering, "not-answering" },
    std::pair { Kind::PrintProcessExited, "print-process-exited" },
    std::pair { Kind::PrintProcessKilled, "print-process-killed" },
    std::pair { Kind::PrintProcessLost, "print-process-lost" },
    std::pair { Kind::PrintProcessNotResponding, "print-process-not-responding" },
    std::pair { Kind::PrintProcessMissing, "print-process-missing" },
    std::pair { Kind::PrintProcessNotUnderstood, "print-process-not-understood" },
    std::pair { Kind::PrintProcessOfAnotherVersion, "print-process-of-another-version" },
    std::pair { Kind::PageNothingPrintable, "page-nothing-printable" },
    std::pair { Kind::PageTooSmall, "page-too-small" },
    std::pair { Kind::AnswerTooLarge, "answer-too-large" },
};

// The first word of a conversation. It has to stay readable from one version to the next, or a
// program of another version would be refused as not understood instead of as another version.
constexpr const char *helloWord = "pelmora-print-protocol";
// Stands for an empty text, because messageOfAny refuses an empty field. It cannot be mistaken for
// a text that is a single hyphen: textToken leaves '-' out of the characters it writes plainly, so
// that text goes out as %2D.
const QByteArray emptyToken = QByteArrayLiteral("-");

// Why a field was not taken, for the log; nothing when it was.
using Why = std::optional<QString>;

// Used for the reasons of refusals, where the token is whatever the other side sent. The cut
// counts bytes, so it may fall inside a character of several bytes, which fromUtf8 then shows as a
// replacement character.
QString quoted(QByteArrayView token)
{
    constexpr qsizetype shown = 40;
    QString text = QString::fromUtf8(token.first(std::min(token.size(), shown)));
    if (token.size() > shown)
        text += QStringLiteral("...");
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A text percent-encoded: every byte of its UTF-8 but letters, digits and "._~" as %XX. Written
// into a buffer of its final size, so that a password leaves no copy behind.
QByteArray textToken(const QString &text)
{
    if (text.isEmpty())
        return emptyToken;
    QByteArray utf8 = text.toUtf8();
    // Three bytes for each byte of UTF-8 is the worst case, when all of them are escaped: "é" is
    // C3 A9 and becomes the six bytes %C3%A9.
    QByteArray token(utf8.size() * 3, Qt::Uninitialized);
    constexpr char hex[] = "0123456789ABCDEF";
    qsizetype at = 0;
    for (const char each : std::as_const(utf8)) {
        // Unsigned, since a plain char may be negative for bytes from 0x80 on, and the shift below
        // would then index outside `hex`.
        const auto byte = static_cast<unsigned char>(each);
        // Space, newline, '=' and '%' are not in this set. The framing rests on that: a text can
        // neither split a field, nor end a line, nor look like the '=' between a detail's name and
        // its value.
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z')
            || (byte >= 'a' && byte <= 'z') || each == '.' || each == '_' || each == '~') {
            token[at++] = each;
        } else {
            token[at++] = '%';
            token[at++] = hex[byte >> 4];
            token[at++] = hex[byte & 15];
        }
    }
    wipe(utf8);
    token.truncate(at);
    return token;
}

// The value of a hexadecimal digit, or -1 for any other character. Small letters are read too,
// though textToken writes capitals.
int hexDigit(char each)
{
    if (each >= '0' && each <= '9')
        return each - '0';
    if (each >= 'A' && each <= 'F')
        return each - 'A' + 10;
    if (each >= 'a' && each <= 'f')
        return each - 'a' + 10;
    return -1;
}

// A text as written, percent-encoded; false when it is not one.
bool decodedText(QByteArrayView token, QByteArray &bytes)
{
    bytes.clear();
    if (token == emptyToken)
        return true;
    // Decoding only shortens, so the token's own size is enough, and the bytes need not move to a
    // larger buffer while they are being written.
    bytes.resize(token.size());
    qsizetype length = 0;
    for (qsizetype at = 0; at < token.size(); ++at) {
        if (token[at] != '%') {
            bytes[length++] = token[at];
            continue;
        }
        // Both digits have to lie inside the token. For "%4" at the start, at + 2 is 2 and so is
        // the size, so `high` is -1 and the text is refused without reading past its end. `low` is
        // looked up only once `high` is known to be a digit, which also means that its index is in
        // range.
        const int high = at + 2 < token.size() ? hexDigit(token[at + 1]) : -1;
        const int low = high >= 0 ? hexDigit(token[at + 2]) : -1;
        if (low < 0) {
            // What was decoded so far may be the first part of a password.
            wipe(bytes);
            return false;
        }
        // "%2F" gives 2 * 16 + 15 = 47, the slash. The loop's own step passes the '%', the line
        // below the two digits.
        bytes[length++] = char(high * 16 + low);
        at += 2;
    }
    bytes.truncate(length);
    return true;
}

// ---- Fields: each reads one token of a message into its member, checked, and writes it ----

// Text, of at most `longest` characters. A clipped one is shortened when written: it names
// something for the user only, who reads no more of it.
template<typename M>
struct TextField {
    // Names the member of the message this field fills, so one field type serves any message with
    // a text in it. `longest` counts the characters of the QString, not the bytes of the token,
    // which may be several times as long.
    QString M::*member;
    const char *name;
    qsizetype longest = longestName;
    bool clipped = false;

    QByteArray token(const M &message) const
    {
        // The cut comes before the encoding, so that it cannot fall inside a %XX and the reader's
        // own limit is met. A text that is not clipped is written whole even when it is too long,
        // and the other side then refuses it.
        const QString &text = message.*member;
        return textToken(clipped ? text.left(longest) : text);
    }
    Why read(M &message, QByteArrayView token) const
    {
        QByteArray bytes;
        if (!decodedText(token, bytes))
            return QStringLiteral("%1 %2 is not percent-encoded").arg(name, quoted(token));
        QString text = QString::fromUtf8(bytes);
        // The bytes and the text are two copies of what may be a password. This one goes at once;
        // the text is moved into the message below, which leaves one copy, or is wiped when it is
        // too long.
        wipe(bytes);
        if (text.size() > longest) {
            wipe(text);
            return QStringLiteral("%1 is longer than %2 characters").arg(name).arg(longest);
        }
        message.*member = std::move(text);
        return std::nullopt;
    }
    bool unset(const M &message) const { return (message.*member).isEmpty(); }
};

// Bytes, percent-encoded as a text is.
template<typename M>
struct BytesField {
    // Here `longest` counts decoded bytes, where TextField counts characters.
    QByteArray M::*member;
    const char *name;
    qsizetype longest = longestName;

    QByteArray token(const M &message) const
    {
        return textToken(QString::fromUtf8(message.*member));
    }
    Why read(M &message, QByteArrayView token) const
    {
        QByteArray bytes;
        if (!decodedText(token, bytes))
            return QStringLiteral("%1 %2 is not percent-encoded").arg(name, quoted(token));
        if (bytes.size() > longest)
            return QStringLiteral("%1 is longer than %2 bytes").arg(name).arg(longest);
        message.*member = std::move(bytes);
        return std::nullopt;
    }
    bool unset(const M &message) const { return (message.*member).isEmpty(); }
};

// A whole number from `least` to `most`, all of the token: no sign but '-', no junk.
template<typename V>
Why wholeOf(QByteArrayView token, const char *name, V least, V most, V &value)
{
    // from_chars takes no leading space and no '+', and stops at the first character that does not
    // belong to the number. Comparing `stop` with `end` is therefore what refuses "12x". A number
    // too large for V comes back as an error and is refused here too, before the range is looked
    // at.
    const char *const end = token.data() + token.size();
    const auto [stop, error] = std::from_chars(token.data(), end, value);
    if (token.isEmpty() || error != std::errc() || stop != end)
        return QStringLiteral("%1 %2 is not a whole number").arg(name, quoted(token));
    // `value` already holds the number when it is out of range. WholeField lets it be written
    // straight into the message, which is harmless because messageOfAny drops a message whose
    // reading failed.
    if (value < least || value > most)
        return QStringLiteral("%1 %2 is not from %3 to %4")
            .arg(name, quoted(token))
            .arg(qint64(least))
            .arg(qint64(most));
    return std::nullopt;
}

// A whole number kept between two bounds, both of them allowed. V is the member's own type, so
// that a count of bytes can pass what an int holds.
template<typename M, typename V>
struct WholeField {
    V M::*member;
    const char *name;
    V least;
    V most;

    QByteArray token(const M &message) const { return QByteArray::number(message.*member); }
    Why read(M &message, QByteArrayView token) const
    {
        return wholeOf(token, name, least, most, message.*member);
    }
    // Zero counts as not known. Only FaultField asks this, to leave a detail out: a fault with
    // port 0 is written without "port=".
    bool unset(const M &message) const { return message.*member == 0; }
};

// A number of kilobytes that may be unknown (written only when known).
template<typename M>
struct KnownWholeField {
    // Optional, so that a known zero differs from nothing known: "held-kb=0" is written, whereas a
    // sent-kb of 0, a plain WholeField, is left out.
    std::optional<int> M::*member;
    const char *name;

    QByteArray token(const M &message) const
    {
        return QByteArray::number((message.*member).value_or(0));
    }
    Why read(M &message, QByteArrayView token) const
    {
        // Read into a local first, so that the member stays empty unless the number was taken.
        int value = 0;
        Why why = wholeOf(token, name, 0, std::numeric_limits<int>::max(), value);
        if (!why)
            message.*member = value;
        return why;
    }
    bool unset(const M &message) const { return !(message.*member); }
};

// A time span of up to a day, written as a plain count of milliseconds. As in WholeField, zero
// means that there is none to tell.
template<typename M>
struct MillisecondsField {
    std::chrono::milliseconds M::*member;
    const char *name;

    QByteArray token(const M &message) const
    {
        return QByteArray::number(qint64((message.*member).count()));
    }
    Why read(M &message, QByteArrayView token) const
    {
        // 86,400,000 milliseconds, the highest value taken.
        constexpr qint64 aDay = 24 * 3600 * 1000;
        qint64 value = 0;
        Why why = wholeOf(token, name, qint64(0), aDay, value);
        if (!why)
            message.*member = std::chrono::milliseconds(value);
        return why;
    }
    bool unset(const M &message) const { return (message.*member).count() == 0; }
};

// A finite number from `least` (or above it, when `aboveLeast`) to `most`.
template<typename M>
struct RealField {
    double M::*member;
    const char *name;
    double least;
    double most;
    bool aboveLeast = false;

    QByteArray token(const M &message) const
    {
        // Twelve significant digits, with a point whatever the user's locale. describesThePaperOf
        // writes its numbers the same way to compare them, so the two have to change together.
        return QByteArray::number(message.*member, 'g', 12);
    }
    Why read(M &message, QByteArrayView token) const
    {
        double value = 0;
        const char *const end = token.data() + token.size();
        const auto [stop, error] = std::from_chars(token.data(), end, value);
        // from_chars also reads "inf" and "nan", which isfinite then turns away. Without it a nan
        // would pass the range check below, since every comparison with it is false.
        if (token.isEmpty() || error != std::errc() || stop != end || !std::isfinite(value))
            return QStringLiteral("%1 %2 is not a finite number").arg(name, quoted(token));
        // With `aboveLeast` the lower bound itself is refused: a width of 0 is no page, whereas a
        // left margin of 0 is taken.
        if (value < least || (aboveLeast && value == least) || value > most)
            return QStringLiteral("%1 %2 is not %3 %4 and at most %5")
                .arg(name, quoted(token),
                    aboveLeast ? QStringLiteral("above") : QStringLiteral("at least"))
                .arg(least)
                .arg(most);
        message.*member = value;
        return std::nullopt;
    }
};

// A yes or no, written as exactly one digit. It has no `unset`, as RealField has none, so neither
// can stand among faultDetails without being given one.
template<typename M>
struct FlagField {
    bool M::*member;
    const char *name;

    QByteArray token(const M &message) const { return message.*member ? "1" : "0"; }
    Why read(M &message, QByteArrayView token) const
    {
        if (token != "0" && token != "1")
            return QStringLiteral("%1 %2 is neither 0 nor 1").arg(name, quoted(token));
        message.*member = token == "1";
        return std::nullopt;
    }
};

// The details of a fault, each by name (name=value) and each only when known.
const auto faultDetails = std::tuple {
    TextField<PrintFault> { &PrintFault::printer, "printer", longestName, true },
    TextField<PrintFault> { &PrintFault::server, "server", longestName, true },
    WholeField<PrintFault, int> { &PrintFault::port, "port", 0, 65535 },
    TextField<PrintFault> { &PrintFault::said, "said", longestName, true },
    TextField<PrintFault> { &PrintFault::ippStatus, "ipp-status", 128, true },
    WholeField<PrintFault, int> { &PrintFault::httpStatus, "http-status", 0, 999 },
    KnownWholeField<PrintFault> { &PrintFault::heldKilobytes, "held-kb" },
    WholeField<PrintFault, int> {
        &PrintFault::sentKilobytes, "sent-kb", 0, std::numeric_limits<int>::max() },
    MillisecondsField<PrintFault> { &PrintFault::deadline, "deadline-ms" },
};

// A fault: its kind's word, then its details; it takes the rest of the message.
template<typename M>
struct FaultField {
    // Has no name and no `read` of its own: `write` and `readRest` work on the whole list of
    // tokens instead, because the number of details varies from fault to fault.
    PrintFault M::*member;

    void write(const M &message, QList<QByteArray> &tokens) const
    {
        const PrintFault &fault = message.*member;
        tokens.append(faultWord(fault.kind));
        // Walks faultDetails in order and leaves out what is unset. An http-error with server
        // "office", port 631 and HTTP status 503 gives "http-error server=office port=631
        // http-status=503".
        std::apply(
            [&](const auto &...detail) {
                ((detail.unset(fault)
                         ? void()
                         : tokens.append(QByteArray(detail.name) + '=' + detail.token(fault))),
                    ...);
            },
            faultDetails);
    }
    Why readRest(M &message, std::span<const QByteArrayView> tokens) const
    {
        // The kind is required even for success, which is written as "none".
        if (tokens.empty())
            return QStringLiteral("no fault");
        PrintFault &fault = message.*member;
        const auto kind = std::find_if(faultWords.begin(), faultWords.end(),
            [&](const auto &each) { return tokens.front() == each.second; });
        if (kind == faultWords.end())
            return QStringLiteral("no fault is named %1").arg(quoted(tokens.front()));
        fault.kind = kind->first;
        QList<QByteArrayView> named;
        for (const QByteArrayView token : tokens.subspan(1)) {
            // The first '=' is the separator, for textToken writes one inside a value as %3D.
            // "port=631" splits at 4 into "port" and "631".
            const qsizetype equals = token.indexOf('=');
            // indexOf gives -1 when there is no '=', which would be no valid length for first().
            // The check below refuses that token, and also one like "=5" that has an empty name.
            const QByteArrayView name = token.first(std::max(equals, qsizetype(0)));
            if (equals <= 0)
                return QStringLiteral("%1 is no name=value").arg(quoted(token));
            // A second value would quietly replace the first, so a repeated name is refused.
            if (named.contains(name))
                return QStringLiteral("%1 comes twice").arg(quoted(name));
            named.append(name);
            // Starts out as the refusal of an unknown name. The detail whose name fits replaces it
            // with its own result, which is empty when the value was taken; if none fits, the
            // refusal stands.
            Why why = QStringLiteral("no detail is named %1").arg(quoted(name));
            std::apply(
                [&](const auto &...detail) {
                    ((name == detail.name ? void(why = detail.read(fault, token.sliced(equals + 1)))
                                          : void()),
                        ...);
                },
                faultDetails);
            if (why)
                return why;
        }
        return std::nullopt;
    }
};

// Tells a field that swallows all the remaining tokens from one that reads a single token. Such a
// field has to be the last of its message, because readInto leaves nothing for those after it.
template<typename F>
concept TakesTheRest = requires
{
    &F::readRest;
};

// ---- The table: every message, its word and its fields, in the order they are written -------

template<typename M, typename... Fields>
struct Format {
    using Message = M;
    // The word that opens the line. It may be the same in different conversations, since reading
    // looks only among the messages of one of them.
    const char *word;
    std::tuple<Fields...> fields;
};

// Builds a row from fields given one by one. messageOf below does the same from a tuple, for
// messages that share a list of fields.
template<typename M, typename... Fields>
constexpr Format<M, Fields...> message(const char *word, Fields... fields)
{
    return { word, { fields... } };
}

// What names a job, shared by the messages "job", "unconfirmed" and "earlier-job". M needs members
// of these names, and the order here is the order on the wire, so a change reaches all three. The
// job's number starts at 1, and its size may go up to 2^40 bytes.
template<typename M>
auto jobFields()
{
    return std::tuple {
        TextField<M> { &M::printer, "printer" },
        BytesField<M> { &M::printerUri, "uri" },
        WholeField<M, int> { &M::jobId, "id", 1, std::numeric_limits<int>::max() },
        WholeField<M, qint64> { &M::bytes, "bytes", 0, qint64(1) << 40 },
    };
}

// A paper as a printer describes it: its page and margins in points, and whether the printer
// gave the margins.
template<typename M>
auto paperFields()
{
    // Width and height have to be above 0, while the margins may be 0. The bounds are checked one
    // field at a time: nothing here compares the margins with the page they lie on.
    return std::tuple {
        RealField<M> { &M::width, "width", 0, largestPage, true },
        RealField<M> { &M::height, "height", 0, largestPage, true },
        RealField<M> { &M::left, "left", 0, largestPage },
        RealField<M> { &M::top, "top", 0, largestPage },
        RealField<M> { &M::right, "right", 0, largestPage },
        RealField<M> { &M::bottom, "bottom", 0, largestPage },
        FlagField<M> { &M::marginsGiven, "margins-given" },
    };
}

// The printer's name and its media come before the paper, for "printer" and "printer-takes-draft"
// alike. "draft-for" carries the paper alone.
template<typename M>
auto printerFields()
{
    return std::tuple_cat(
        std::tuple { TextField<M> { &M::name, "name" }, TextField<M> { &M::media, "media" } },
        paperFields<M>());
}

template<typename M, typename... Fields>
auto messageOf(const char *word, std::tuple<Fields...> fields)
{
    return Format<M, Fields...> { word, std::move(fields) };
}

// Port 0 is allowed by the fields that use this, unlike a key or a job's number, which start at 1.
constexpr int portMost = 65535;

// The job a following message is about, by the key the window gave it.
template<typename M>
WholeField<M, int> keyField()
{
    // The first field of the follower's messages, save the greeting. FollowerMessages and
    // FollowRequests tell by it which job a message belongs to.
    return { &M::key, "key", 1, std::numeric_limits<int>::max() };
}

// Writing finds a row by the message's type, reading by its word among the types of one
// conversation. "password" and "no-password" may therefore stand in several rows, but not twice
// within one conversation, where the first row would win. The fields stand in the order they
// travel, without names except in a fault, so swapping, adding or removing one changes the
// protocol for both sides.
const auto table = std::tuple {
    message<Hello>(helloWord, WholeField<Hello, int> { &Hello::version, "version", 1, 1 << 20 }),

    // From the print process.
    message<Server>("server", TextField<Server> { &Server::server, "server" },
        WholeField<Server, int> { &Server::port, "port", 0, portMost }),
    message<ServerLookedUp>("server-looked-up"),
    message<Busy>("busy"),
    messageOf<Printer>("printer", printerFields<Printer>()),
    messageOf<PrinterTakesDraft>("printer-takes-draft", printerFields<PrinterTakesDraft>()),
    messageOf<JobMade>("job", jobFields<JobMade>()),
    messageOf<Unconfirmed>("unconfirmed", jobFields<Unconfirmed>()),
    message<PasswordAsked>("password",
        TextField<PasswordAsked> { &PasswordAsked::server, "server" },
        WholeField<PasswordAsked, int> { &PasswordAsked::port, "port", 0, portMost },
        TextField<PasswordAsked> { &PasswordAsked::printer, "printer" },
        TextField<PasswordAsked> { &PasswordAsked::user, "user" },
        WholeField<PasswordAsked, int> { &PasswordAsked::attempt, "attempt", 1, 1000 },
        FlagField<PasswordAsked> { &PasswordAsked::unencrypted, "unencrypted" }),
    message<Outcome>("outcome", FaultField<Outcome> { &Outcome::fault }),

    // From the window.
    message<Begin>(
        "begin", WholeField<Begin, int> { &Begin::deadlineMs, "deadline-ms", 1, 24 * 3600 * 1000 }),
    messageOf<EarlierJob>("earlier-job",
        std::tuple_cat(jobFields<EarlierJob>(),
            std::tuple { FlagField<EarlierJob> { &EarlierJob::sameDocument, "same" } })),
    message<Document>("document",
        RealField<Document> { &Document::width, "width", 0, largestPage, true },
        RealField<Document> { &Document::height, "height", 0, largestPage, true },
        RealField<Document> { &Document::fontPoints, "font-points", 0, largestPage, true },
        RealField<Document> { &Document::advance, "advance", 0, largestPage },
        RealField<Document> { &Document::ascent, "ascent", 0, largestPage },
        WholeField<Document, int> { &Document::pages, "pages", 1, mostPages }),
    message<Text>("text", WholeField<Text, int> { &Text::page, "page", 0, mostPages - 1 },
        RealField<Text> { &Text::x, "x", 0, largestPage },
        RealField<Text> { &Text::baseline, "baseline", 0, largestPage },
        TextField<Text> { &Text::text, "text", longestText }),
    message<End>("end"),
    message<Draft>("draft"),
    messageOf<DraftFor>("draft-for", paperFields<DraftFor>()),
    message<PasswordGiven>("password", TextField<PasswordGiven> { &PasswordGiven::user, "user" },
        TextField<PasswordGiven> { &PasswordGiven::password, "password" }),
    message<NoPassword>("no-password"),

    // From the window to the follower.
    message<Follow>("follow", keyField<Follow>(), TextField<Follow> { &Follow::printer, "printer" },
        BytesField<Follow> { &Follow::printerUri, "uri" },
        WholeField<Follow, int> { &Follow::jobId, "id", 1, std::numeric_limits<int>::max() },
        TextField<Follow> { &Follow::server, "server" },
        WholeField<Follow, int> { &Follow::port, "port", 0, portMost }),
    message<FollowedPasswordGiven>("password", keyField<FollowedPasswordGiven>(),
        TextField<FollowedPasswordGiven> { &FollowedPasswordGiven::user, "user" },
        TextField<FollowedPasswordGiven> { &FollowedPasswordGiven::password, "password" }),
    message<FollowedNoPassword>("no-password", keyField<FollowedNoPassword>()),

    // From the follower.
    message<Waiting>("waiting", keyField<Waiting>(),
        BytesField<Waiting> { &Waiting::why, "why", 64 },
        TextField<Waiting> { &Waiting::printer, "printer" },
        TextField<Waiting> { &Waiting::said, "said", longestName, true }),
    message<FollowedPasswordAsked>("password", keyField<FollowedPasswordAsked>(),
        TextField<FollowedPasswordAsked> { &FollowedPasswordAsked::server, "server" },
        WholeField<FollowedPasswordAsked, int> {
            &FollowedPasswordAsked::port, "port", 0, portMost },
        TextField<FollowedPasswordAsked> { &FollowedPasswordAsked::printer, "printer" },
        TextField<FollowedPasswordAsked> { &FollowedPasswordAsked::user, "user" },
        WholeField<FollowedPasswordAsked, int> {
            &FollowedPasswordAsked::attempt, "attempt", 1, 1000 },
        FlagField<FollowedPasswordAsked> { &FollowedPasswordAsked::unencrypted, "unencrypted" }),
    message<Finished>("finished", keyField<Finished>(), FaultField<Finished> { &Finished::fault }),
};

// Whether T is one of the types of a std::variant. The general template is left undefined, so
// asking about anything but a variant does not compile.
template<typename T, typename Variant>
struct IsAlternative;
template<typename T, typename... Types>
struct IsAlternative<T, std::variant<Types...>>
    : std::bool_constant<(std::is_same_v<T, Types> || ...)> {
};

// Writes one message with its row: the word, a space before each token, and the newline at the
// end. The tokens are gathered first, because the line's size has to be known before it is built.
template<typename M, typename... Fields>
QByteArray written(const Format<M, Fields...> &format, const M &message)
{
    QList<QByteArray> tokens;
    std::apply(
        [&](const auto &...field) {
            // A message without fields, such as End, expands the fold below to nothing and leaves
            // this unused.
            [[maybe_unused]] const auto add = [&](const auto &each) {
                if constexpr (TakesTheRest<std::decay_t<decltype(each)>>)
                    each.write(message, tokens);
                else
                    tokens.append(each.token(message));
            };
            (add(field), ...);
        },
        format.fields);
    // The word and the newline, then a space and the token for each field. For "text 0 72 96.5 Hi"
    // that is 5 + 2 + 3 + 5 + 3 = 18 bytes.
    qsizetype size = qsizetype(std::strlen(format.word)) + 1;
    for (const QByteArray &token : std::as_const(tokens))
        size += 1 + token.size();
    QByteArray line;
    // With its full size reserved the line does not move while it grows; a move would leave an
    // unwiped copy of a password in the memory given back.
    line.reserve(size);
    line += format.word;
    for (QByteArray &token : tokens) {
        line += ' ';
        line += token;
        // The token has been copied into the line, and may have been a password.
        wipe(token);
    }
    return line += '\n';
}

// Hands the tokens after the word to the fields in their order. Fields and tokens have to come out
// even: "end 5" is refused for one field too many, "page" or any other field without a token as
// missing.
template<typename M, typename... Fields>
Why readInto(const Format<M, Fields...> &format, M &message, std::span<const QByteArrayView> tokens)
{
    Why why;
    qsizetype at = 0;
    std::apply(
        [&](const auto &...field) {
            // Once a field has failed, the ones after it do nothing, so the reason given is that
            // of the first failure.
            [[maybe_unused]] const auto take = [&](const auto &each) {
                if (why)
                    return;
                if constexpr (TakesTheRest<std::decay_t<decltype(each)>>) {
                    why = each.readRest(message, tokens.subspan(at));
                    // All tokens count as used, so that the check for surplus fields below does
                    // not refuse the details of a fault.
                    at = qsizetype(tokens.size());
                } else if (at >= qsizetype(tokens.size())) {
                    why = QStringLiteral("%1 is missing").arg(each.name);
                } else {
                    why = each.read(message, tokens[at++]);
                }
            };
            (take(field), ...);
        },
        format.fields);
    if (!why && at < qsizetype(tokens.size()))
        why = QStringLiteral("%1 fields more than it has").arg(qsizetype(tokens.size()) - at);
    return why;
}

// Finds the row by comparing types at compile time, so just one row writes. A type that a variant
// gains needs a row in the table too: without one this would return an empty line.
template<typename Variant>
QByteArray lineOfAny(const Variant &message)
{
    return std::visit(
        [](const auto &each) {
            using M = std::decay_t<decltype(each)>;
            QByteArray line;
            std::apply(
                [&](const auto &...format) {
                    const auto tryOne = [&](const auto &one) {
                        if constexpr (std::is_same_v<typename std::decay_t<decltype(one)>::Message,
                                          M>)
                            line = written(one, each);
                    };
                    (tryOne(format), ...);
                },
                table);
            return line;
        },
        message);
}

// Makes a refusal whose fault can be told to the user, with `said` holding the message's word, or
// nothing when the word was not recognised. `why` is the detailed reason beside it.
Refusal refusal(Kind kind, const QByteArray &word, const QString &why)
{
    return { { .kind = kind, .said = QString::fromUtf8(word) }, why };
}

// Decodes a line given without its newline. Variant says which conversation it belongs to: a word
// that exists only in another one is refused as unknown.
template<typename Variant>
std::variant<Variant, Refusal> messageOfAny(QByteArrayView line)
{
    const QList<QByteArrayView> tokens = [&] {
        QList<QByteArrayView> split;
        // Splits at every single space, so two spaces in a row, or one at either end, give an
        // empty token, which is refused below. An empty line gives one empty token rather than
        // none, so there is at least one and front() can be used.
        for (qsizetype start = 0;;) {
            const qsizetype space = line.indexOf(' ', start);
            split.append(line.sliced(start, (space < 0 ? line.size() : space) - start));
            if (space < 0)
                return split;
            start = space + 1;
        }
    }();
    if (std::any_of(
            tokens.begin(), tokens.end(), [](QByteArrayView each) { return each.isEmpty(); }))
        return refusal(Kind::PrintProcessNotUnderstood, {},
            QStringLiteral("an empty field in %1").arg(quoted(line)));
    // The tokens without the word. They are views into `line`, as is the word; the fields copy
    // what they keep, so the message does not depend on the line afterwards.
    const std::span<const QByteArrayView> fields(tokens.constData() + 1, size_t(tokens.size() - 1));
    std::optional<std::variant<Variant, Refusal>> read;
    std::apply(
        [&](const auto &...format) {
            const auto tryOne = [&](const auto &one) {
                using M = typename std::decay_t<decltype(one)>::Message;
                // Rows of other conversations are left out at compile time. They have to be, since
                // `read` could not hold their types.
                if constexpr (IsAlternative<M, Variant>::value) {
                    if (read || tokens.front() != one.word)
                        return;
                    // Value-initialised, so that a fault's details that the line leaves out keep
                    // the values of a fresh PrintFault.
                    M message {};
                    if (const Why why = readInto(one, message, fields))
                        read = refusal(Kind::PrintProcessNotUnderstood, one.word,
                            QStringLiteral("%1: %2").arg(QLatin1String(one.word), *why));
                    else
                        read = std::move(message);
                }
            };
            (tryOne(format), ...);
        },
        table);
    if (read)
        return std::move(*read);
    return refusal(Kind::PrintProcessNotUnderstood, {},
        QStringLiteral("no message is named %1").arg(quoted(tokens.front())));
}

} // namespace

// The line ends with its newline and can be written to the connection as it is. The other
// overloads do the same for their conversations.
QByteArray lineOf(const FromProcess &message)
{
    return lineOfAny(message);
}

QByteArray lineOf(const FromWindow &message)
{
    return lineOfAny(message);
}

// Takes the line without its newline, as LineReader::next gives it, and checks its form only.
// Whether the message may come at this point is for ProcessMessages::read to say; the three other
// decoders are divided from their readers in the same way.
std::variant<FromProcess, Refusal> processMessageOf(QByteArrayView line)
{
    return messageOfAny<FromProcess>(line);
}

std::variant<FromWindow, Refusal> windowMessageOf(QByteArrayView line)
{
    return messageOfAny<FromWindow>(line);
}

QByteArray lineOf(const FromFollower &message)
{
    return lineOfAny(message);
}

QByteArray lineOf(const ToFollower &message)
{
    return lineOfAny(message);
}

std::variant<FromFollower, Refusal> followerMessageOf(QByteArrayView line)
{
    return messageOfAny<FromFollower>(line);
}

std::variant<ToFollower, Refusal> followRequestOf(QByteArrayView line)
{
    return messageOfAny<ToFollower>(line);
}

// The document in the order WindowMessages asks for: its measures, its texts, then its end.
QByteArray linesOf(const Sheet &sheet, bool draft)
{
    return pageLinesOf(sheet) + endOfDocument(draft);
}

// Leaves the document open, so that the same pages can be followed by whichever ending is wanted:
// "end", "draft" or "draft-for".
QByteArray pageLinesOf(const Sheet &sheet)
{
    // First, because the other side refuses a text outside a document, and checks each text's page
    // against the number of pages given here.
    QByteArray lines = lineOf(FromWindow(Document {
        sheet.width, sheet.height, sheet.fontPoints, sheet.advance, sheet.ascent, sheet.pages }));
    for (const PlacedRun &run : sheet.texts)
        lines += lineOf(FromWindow(Text { run }));
    return lines;
}

// "end" makes the document the final one, after which no other is taken. "draft" closes it too,
// but lets another follow.
QByteArray endOfDocument(bool draft)
{
    return lineOf(draft ? FromWindow(Draft {}) : FromWindow(End {}));
}

// Whether a draft was laid out for the very paper the printer turned out to have, including
// whether its margins were given. The printer's name and media play no part.
bool describesThePaperOf(const Printer &printer, const DraftFor &draft)
{
    // Numbers are compared as they are written on the wire, because one that has crossed it has
    // lost its last digits. 595.2755905511811 arrives as 595.275590551: the two doubles differ,
    // but both are written as 595.275590551.
    const auto written = [](double value) { return QByteArray::number(value, 'g', 12); };
    const std::array described { printer.width, printer.height, printer.left, printer.top,
        printer.right, printer.bottom };
    const std::array laidOutFor { draft.width, draft.height, draft.left, draft.top, draft.right,
        draft.bottom };
    return printer.marginsGiven == draft.marginsGiven
        && std::equal(described.begin(), described.end(), laidOutFor.begin(),
            [&](double one, double other) { return written(one) == written(other); });
}

QByteArray faultWord(Kind kind)
{
    for (const auto &[each, word] : faultWords)
        if (each == kind)
            return word;
    // Not a word of the table, so the other side would refuse the line. A new kind needs its entry
    // in faultWords before it can be sent.
    return "unknown";
}

// ---- Lines ----------------------------------------------------------------------------------

namespace {

// Memory of `size` bytes whose pages the kernel gives only as they are first written.
std::span<char> reservedRoom(std::size_t size)
{
    // Private memory that starts as zeros. A very long line can be provided for in this way
    // without using that much memory for the short ones. It does not come from the heap, so the
    // LineReader has to give it back with munmap.
    void *const mapped
        = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure by MAP_FAILED, not by a null pointer. Throwing makes it look like any
    // allocation that failed.
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    return { static_cast<char *>(mapped), size };
}

} // namespace

// One byte more than the longest line, for its newline: a line of exactly `longestLine` bytes
// still fits.
LineReader::LineReader()
    : m_buffer(reservedRoom(std::size_t(longestLine) + 1))
{
}

LineReader::~LineReader()
{
    // Only as far as bytes were ever written. Going over the rest would make the kernel supply all
    // the pages that were never used.
    wipe(m_buffer.data(), m_written);
    ::munmap(m_buffer.data(), m_buffer.size());
}

// Where the next bytes are to be read into, to be followed by took() with their number. Call
// next() until it gives no more lines before asking again: with the buffer full of unread bytes
// the span is empty. Spans handed out earlier no longer point at the right place once the bytes
// have moved.
std::span<char> LineReader::room()
{
    if (m_start > 0) {
        // Moves the unread bytes to the front, then wipes where they were. With m_start 10 and
        // m_end 25, 15 bytes move to 0, m_end becomes 15, and the 10 bytes from 15 to 25 are
        // wiped. The two ranges may overlap, hence memmove.
        std::memmove(m_buffer.data(), m_buffer.data() + m_start, size_t(m_end - m_start));
        m_end -= m_start;
        wipe(m_buffer.data() + m_end, m_start);
        m_start = 0;
    }
    return std::span<char>(m_buffer).subspan(size_t(m_end));
}

// `bytes` must be no more than the span room() gave.
void LineReader::took(qsizetype bytes)
{
    m_end += bytes;
    // The furthest point ever filled, which the destructor wipes up to. m_end cannot serve for
    // that, since room() sets it back.
    m_written = std::max(m_written, m_end);
}

// Takes one line out of the buffer, without its newline. Several may have come in one read, so it
// is to be called until it stops giving Line; until then `line` holds the last one and is
// overwritten by the next.
LineReader::Next LineReader::next(QByteArray &line)
{
    const char *const begin = m_buffer.data() + m_start;
    const auto *const end
        = static_cast<const char *>(std::memchr(begin, '\n', size_t(m_end - m_start)));
    // Exactly `longestLine` bytes without a newline are not yet too long, as the newline may be
    // the next byte. One more fills the buffer, and then no newline can come in time. In both
    // cases `line` is left as it was.
    if (!end)
        return m_end - m_start > longestLine ? Next::TooLong : Next::NoneYet;
    // The caller's earlier line may have held a password, as may the bytes in the buffer, which
    // are wiped below as soon as they are copied.
    wipe(line);
    line = QByteArray(begin, end - begin);
    const qsizetype taken = end + 1 - begin;
    wipe(m_buffer.data() + m_start, taken);
    m_start += taken;
    return Next::Line;
}

// ---- The window's reading -------------------------------------------------------------------

namespace {

// The word of a message type, from its row in the table. The overload below takes a message whose
// type is known only at run time.
template<typename M>
QByteArray wordOf()
{
    QByteArray word;
    std::apply(
        [&](const auto &...format) {
            const auto tryOne = [&](const auto &one) {
                if constexpr (std::is_same_v<typename std::decay_t<decltype(one)>::Message, M>)
                    word = one.word;
            };
            (tryOne(format), ...);
        },
        table);
    return word;
}

template<typename Variant>
QByteArray wordOf(const Variant &message)
{
    return std::visit(
        [](const auto &each) { return wordOf<std::decay_t<decltype(each)>>(); }, message);
}

// The first line of the other side: its version, refused when it is not this one's. A first
// line that is a message of this protocol but no version comes from a program of an earlier one.
template<typename Variant>
std::optional<Refusal> greeting(const std::variant<Variant, Refusal> &read, QByteArrayView line)
{
    if (const auto *message = std::get_if<Variant>(&read)) {
        // Decoding succeeded, so this is a message of the conversation, though maybe not the
        // greeting.
        const auto *hello = std::get_if<Hello>(message);
        if (!hello)
            return refusal(Kind::PrintProcessOfAnotherVersion, {},
                QStringLiteral("%1 before the protocol's version").arg(quoted(line)));
        // The version is compared here and not by the range of its field in the table, so that
        // another version gets a refusal of its own kind.
        if (hello->version != version)
            return refusal(Kind::PrintProcessOfAnotherVersion, {},
                QStringLiteral("protocol version %1, not %2").arg(hello->version).arg(version));
        return std::nullopt;
    }
    // A first line that cannot be decoded keeps its own refusal: it is not understood, which says
    // nothing of its version.
    return std::get<Refusal>(read);
}

Refusal outOfPlace(const QByteArray &word, const QString &why)
{
    return refusal(Kind::PrintProcessNotUnderstood, word,
        QStringLiteral("%1 %2").arg(QString::fromUtf8(word), why));
}

// One line of the other side read in its place: its version first, then each message where the
// order allows it, which is then heard; once a line is refused, every later one is too.
template<typename Variant, typename Check, typename Hear>
std::variant<Variant, Refusal> readInItsPlace(QByteArrayView line,
    std::variant<Variant, Refusal> (*decode)(QByteArrayView), bool &greeted, bool &refused,
    const Check &outOfPlace, const Hear &hear)
{
    // A refusal is final: a line after it could be judged only by a state that is no longer known
    // to match the other side's.
    if (refused)
        return refusal(Kind::PrintProcessNotUnderstood, {}, QStringLiteral("after a refusal"));
    std::variant<Variant, Refusal> read = decode(line);
    // The greeting is neither checked by `outOfPlace` nor heard. Any Hello that does reach
    // `outOfPlace` is therefore a second one, which is why the checks refuse it without looking
    // further.
    if (!greeted) {
        std::optional<Refusal> notGreeted = greeting(read, line);
        greeted = !notGreeted;
        refused = bool(notGreeted);
        if (notGreeted)
            return std::move(*notGreeted);
        return read;
    }
    if (const auto *message = std::get_if<Variant>(&read)) {
        // The check comes before `hear`, so it sees the state as it was before this message, and a
        // refused message leaves no trace in it.
        if (std::optional<Refusal> misplaced = outOfPlace(*message)) {
            refused = true;
            return std::move(*misplaced);
        }
        hear(*message);
        return read;
    }
    // The line could not be decoded, and `read` already holds the reason.
    refused = true;
    return read;
}

} // namespace

std::variant<FromProcess, Refusal> ProcessMessages::read(QByteArrayView line)
{
    return readInItsPlace<FromProcess>(
        line, &processMessageOf, m_greeted, m_refused,
        [this](const FromProcess &message) { return outOfPlace(message); },
        [this](const FromProcess &message) { heard(message); });
}

// To be told before the process's answer is read: until then a job, an unconfirmed job or an
// outcome without a fault is refused. `earlier` is the job from before that the process may still
// report as unconfirmed.
void ProcessMessages::documentSent(const std::optional<UnconfirmedJob> &earlier)
{
    m_documentSent = true;
    m_earlier = earlier;
}

void ProcessMessages::draftOffered(const std::optional<UnconfirmedJob> &earlier)
{
    // Kept until the printer takes the draft, when heard() passes it on to documentSent.
    m_draftOffered = earlier;
}

std::optional<Refusal> ProcessMessages::outOfPlace(const FromProcess &message) const
{
    const QByteArray word = wordOf(message);
    const auto refused = [&](const QString &why) { return protocol::outOfPlace(word, why); };
    // It may cross the outcome on its way.
    if (std::holds_alternative<Busy>(message))
        return std::nullopt;
    if (m_outcome && std::holds_alternative<Outcome>(message))
        return refused(QStringLiteral("again"));
    // Any outcome closes the conversation, whether it tells of a fault or not. Busy was let
    // through above; whatever else comes now is refused.
    if (m_outcome)
        return refused(QStringLiteral("after an outcome that ended the Print"));
    // False as long as no printer was named, so a job made before the "printer" message is refused
    // as well.
    const auto isThePrinters
        = [&](const UnconfirmedJob &job) { return m_printer && job.printer == *m_printer; };
    // A message without a branch here, such as the question for a password, may come at any time
    // before the outcome, and more than once.
    return std::visit(
        [&](const auto &each) -> std::optional<Refusal> {
            using M = std::decay_t<decltype(each)>;
            if constexpr (std::is_same_v<M, Hello>)
                return refused(QStringLiteral("again"));
            else if constexpr (std::is_same_v<M, Server>) {
                if (m_serverNamed || m_printer)
                    return refused(QStringLiteral("again, or after the printer"));
            } else if constexpr (std::is_same_v<M, ServerLookedUp>) {
                if (!m_serverNamed || m_serverLookedUp || m_printer)
                    return refused(
                        QStringLiteral("before the server, again, or after the printer"));
            } else if constexpr (std::is_same_v<M, Printer>) {
                if (m_printer)
                    return refused(QStringLiteral("again"));
            } else if constexpr (std::is_same_v<M, PrinterTakesDraft>) {
                if (m_printer)
                    return refused(QStringLiteral("again"));
                // Taking a draft makes it the document, so there has to be one on offer and none
                // handed over already.
                if (!m_draftOffered || m_documentSent)
                    return refused(QStringLiteral("with no draft-for offered"));
            } else if constexpr (std::is_same_v<M, JobMade>) {
                if (m_jobMade || !m_documentSent)
                    return refused(QStringLiteral("again, or before the document"));
                if (!isThePrinters(each))
                    return refused(QStringLiteral("for another printer than the one found"));
            } else if constexpr (std::is_same_v<M, Unconfirmed>) {
                if (m_unconfirmed || !m_documentSent)
                    return refused(QStringLiteral("again, or before the document"));
                // An unconfirmed job is either one on the printer just found, or the very job the
                // window named as the earlier one, which may have gone to another printer.
                if (!isThePrinters(each) && !(m_earlier && *m_earlier == each))
                    return refused(QStringLiteral("for a job neither made nor named"));
            } else if constexpr (std::is_same_v<M, Outcome>) {
                // A fault may end the Print at any time, but success without a document to print
                // cannot be true.
                if (each.fault.none() && !m_documentSent)
                    return refused(QStringLiteral("none before the document was handed over"));
            }
            return std::nullopt;
        },
        message);
}

// Notes what outOfPlace asks about later. Called only for a message that passed it.
void ProcessMessages::heard(const FromProcess &message)
{
    std::visit(
        [&](const auto &each) {
            using M = std::decay_t<decltype(each)>;
            if constexpr (std::is_same_v<M, Server>)
                m_serverNamed = true;
            else if constexpr (std::is_same_v<M, ServerLookedUp>)
                m_serverLookedUp = true;
            else if constexpr (std::is_same_v<M, Printer>)
                m_printer = each.name;
            else if constexpr (std::is_same_v<M, PrinterTakesDraft>) {
                m_printer = each.name;
                // From here on the draft counts as the document handed over, so a job may follow.
                // outOfPlace has made sure that there was an offer to look into.
                documentSent(*m_draftOffered);
            } else if constexpr (std::is_same_v<M, JobMade>)
                m_jobMade = true;
            else if constexpr (std::is_same_v<M, Unconfirmed>)
                m_unconfirmed = true;
            else if constexpr (std::is_same_v<M, Outcome>)
                m_outcome = each.fault.kind;
        },
        message);
}

// ---- The print process's reading -----------------------------------------------------------

std::variant<FromWindow, Refusal> WindowMessages::read(QByteArrayView line)
{
    return readInItsPlace<FromWindow>(
        line, &windowMessageOf, m_greeted, m_refused,
        [this](const FromWindow &message) -> std::optional<Refusal> {
            // outOfPlace gives only the reason; the message's word is put before it here.
            if (const std::optional<QString> why = outOfPlace(message))
                return protocol::outOfPlace(wordOf(message), *why);
            return std::nullopt;
        },
        [this](const FromWindow &message) { heard(message); });
}

std::optional<QString> WindowMessages::outOfPlace(const FromWindow &message) const
{
    return std::visit(
        [&](const auto &each) -> std::optional<QString> {
            using M = std::decay_t<decltype(each)>;
            // m_pages is set from "document" until its end or draft, and so also tells whether a
            // document is open.
            const bool underWay = m_pages.has_value();
            if constexpr (!std::is_same_v<M, Hello> && !std::is_same_v<M, Begin>) {
                if (!m_begun)
                    return QStringLiteral("before the Print began");
            }
            if constexpr (std::is_same_v<M, Hello> || std::is_same_v<M, Begin>) {
                // The greeting was taken before this is asked, so a Hello is a repetition in any
                // case, a Begin only once the Print has begun.
                if (std::is_same_v<M, Hello> || m_begun)
                    return QStringLiteral("again");
            } else if constexpr (std::is_same_v<M, EarlierJob>) {
                // The earlier job belongs before its document, and once for each: a draft clears
                // m_earlier, so it can be named again for the next document.
                if (m_whole || underWay || m_earlier)
                    return QStringLiteral("after the document began, or again");
            } else if constexpr (std::is_same_v<M, Document>) {
                if (m_whole || underWay)
                    return QStringLiteral("again");
            } else if constexpr (std::is_same_v<M, Text>) {
                if (!underWay)
                    return QStringLiteral("outside a document");
                // Pages count from 0, but the reason counts from 1. In a document of 3 pages, 0 to
                // 2 are taken, and a text with page 3 is reported as on page 4 of 3.
                if (each.page >= *m_pages)
                    return QStringLiteral("on page %1 of a document of %2 pages")
                        .arg(each.page + 1)
                        .arg(*m_pages);
                if (m_texts >= mostTexts)
                    return QStringLiteral("more than %1 in a document").arg(mostTexts);
            } else if constexpr (
                std::is_same_v<M, End> || std::is_same_v<M, Draft> || std::is_same_v<M, DraftFor>) {
                if (!underWay)
                    return QStringLiteral("without a document");
            } else if constexpr (std::is_same_v<M,
                                     PasswordGiven> || std::is_same_v<M, NoPassword>) {
                // m_questions counts the questions still open. An answer nobody asked for would
                // take it below zero in heard().
                if (m_questions == 0)
                    return QStringLiteral("with no question asked");
            }
            return std::nullopt;
        },
        message);
}

// Moves the order on. A usual course is begin, document, texts and draft, which closes the
// document and leaves m_whole false; then another document with its texts and "end", which sets
// m_whole, after which no document and no earlier job is taken.
void WindowMessages::heard(const FromWindow &message)
{
    std::visit(
        [&](const auto &each) {
            using M = std::decay_t<decltype(each)>;
            if constexpr (std::is_same_v<M, Begin>) {
                m_begun = true;
            } else if constexpr (std::is_same_v<M, EarlierJob>) {
                m_earlier = true;
            } else if constexpr (std::is_same_v<M, Document>) {
                m_pages = each.pages;
                // The limit on texts holds for each document by itself, so a draft does not use up
                // that of the one after it.
                m_texts = 0;
            } else if constexpr (std::is_same_v<M, Text>) {
                ++m_texts;
            } else if constexpr (std::is_same_v<M, End>) {
                m_pages.reset();
                m_whole = true;
            } else if constexpr (std::is_same_v<M, Draft> || std::is_same_v<M, DraftFor>) {
                m_pages.reset();
                m_earlier = false; // the document for the printer's page follows, afresh
            } else if constexpr (std::is_same_v<M,
                                     PasswordGiven> || std::is_same_v<M, NoPassword>) {
                --m_questions;
            }
        },
        message);
}

// ---- Following ----------------------------------------------------------------------------

std::variant<FromFollower, Refusal> FollowerMessages::read(QByteArrayView line)
{
    const auto misplaced = [this](const FromFollower &message) -> std::optional<Refusal> {
        return std::visit(
            [&](const auto &each) -> std::optional<Refusal> {
                using M = std::decay_t<decltype(each)>;
                // Hello has no key, so it has to be parted from the others at compile time for
                // `each.key` below to compile.
                if constexpr (std::is_same_v<M, Hello>)
                    return outOfPlace(wordOf(message), QStringLiteral("again"));
                else if (!m_keys.contains(each.key))
                    return outOfPlace(wordOf(message),
                        QStringLiteral("about job %1, which is not followed").arg(each.key));
                return std::nullopt;
            },
            message);
    };
    return readInItsPlace<FromFollower>(line, &followerMessageOf, m_greeted, m_refused, misplaced,
        [this](const FromFollower &message) {
            // The last word on a job: any later message with its key is refused as being about a
            // job that is not followed.
            if (const auto *finished = std::get_if<Finished>(&message))
                m_keys.remove(finished->key);
        });
}

std::variant<ToFollower, Refusal> FollowRequests::read(QByteArrayView line)
{
    // "follow" needs a key that is not yet in use. What remains, a password or the refusal of one,
    // needs a question open for its key; a count as in WindowMessages would not do, as several
    // jobs may be asking at once.
    const auto misplaced = [this](const ToFollower &message) -> std::optional<Refusal> {
        const QByteArray word = wordOf(message);
        return std::visit(
            [&](const auto &each) -> std::optional<Refusal> {
                using M = std::decay_t<decltype(each)>;
                if constexpr (std::is_same_v<M, Hello>)
                    return outOfPlace(word, QStringLiteral("again"));
                else if constexpr (std::is_same_v<M, Follow>) {
                    if (m_keys.contains(each.key))
                        return outOfPlace(word, QStringLiteral("of job %1 again").arg(each.key));
                } else if (!m_asked.contains(each.key))
                    return outOfPlace(
                        word, QStringLiteral("for job %1, with no question asked").arg(each.key));
                return std::nullopt;
            },
            message);
    };
    return readInItsPlace<ToFollower>(
        line, &followRequestOf, m_greeted, m_refused, misplaced, [this](const ToFollower &message) {
            // The key of a new job is kept, and an answer closes its question, so that a second
            // answer to the same question is refused.
            std::visit(
                [&](const auto &each) {
                    using M = std::decay_t<decltype(each)>;
                    if constexpr (std::is_same_v<M, Follow>)
                        m_keys.insert(each.key);
                    else if constexpr (!std::is_same_v<M, Hello>)
                        m_asked.remove(each.key);
                },
                message);
        });
}

} // namespace pelmora::protocol
