#pragma once

#include "PasswordPrompt.h"
#include "PrintFault.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace pelmora {

// What the window and its print processes say to each other over each process's standard input
// and output: a Print's print process (pelmora-print --window) for one Print, and the one follower
// (pelmora-print --follow) for every job handed over.
//
// Every message is one line: a word naming it, then its fields, separated by single spaces. A
// text is percent-encoded UTF-8 (so it holds any text, spaces and line breaks included; an empty
// one is written "-"); a number is written bare, in the C locale. Each side's first line names
// the protocol's version ("pelmora-print-protocol 3"): a window and a process of different
// versions refuse each other, as after an update of the program while a window was open. Every
// field is checked as it is read, and the messages must come in the order below: a line that is
// too long, a message of no known word, a field out of its bounds or a message out of its place
// ends the conversation. The table in PrintProtocol.cpp holds every message's word and fields.
//
// ---- A Print ----
//
// From the print process to the window, in this order:
//   server <server> <port>               the print server as the user's settings name it: a
//                                        host and its port, or a local socket's path; its name
//                                        is looked up next
//   server-looked-up                     the server's name was looked up: the process connects
//                                        to it (until then a deadline that passes finds the
//                                        look-up still under way)
//   printer <name> <media> <width> <height> <left> <top> <right> <bottom> <margins-given>
//                                        the printer found (the user's destination, as lp
//                                        chooses it) and its paper: the media the job asks for,
//                                        the page and its margins in points, and 1 when the printer
//                                        gave the margins, 0 when they are the program's own; once
//   printer-takes-draft <name> <media> <width> <height> <left> <top> <right> <bottom>
//                     <margins-given>    in place of printer: the printer found describes the
//                                        very paper the window's draft-for was laid out for,
//                                        and the draft is the document, printed as it is (with
//                                        the earlier job sent before it): the window sends no
//                                        other
//   job <printer> <uri> <id> <bytes>     a job was made for the document on that printer; until
//                                        an outcome says otherwise the server may hold part or
//                                        all of it
//   password <server> <port> <printer> <user> <attempt> <unencrypted>
//                                        the server wants a password for the user on the
//                                        printer (empty while the printer is not yet known);
//                                        <unencrypted> is 1 when the password would cross a
//                                        network unencrypted, else 0; the process
//                                        waits for the answer, and the deadline stands still
//                                        meanwhile
//   unconfirmed <printer> <uri> <id> <bytes>
//                                        the job (this Print's, or the earlier one the window
//                                        named) may hold the whole document: the next Print
//                                        checks it first and must not send the same document
//                                        again before it has
//   busy                                 any time while the deadline runs, about once a second
//                                        (busyBeat): the process is at work, waiting on the
//                                        server or the window
//   outcome <fault> [<name>=<value>]...  the end of the Print: the fault's kind ("none" when it
//                                        printed, only once the document was handed over; one
//                                        word for each PrintFault::Kind), then its details by
//                                        name, each only when known: printer=, server=, port=,
//                                        said= (the print system's own words for the fault),
//                                        ipp-status=, http-status=, held-kb= (absent: the server
//                                        holds no document), sent-kb=, deadline-ms=;
//                                        e.g. "outcome job-incomplete printer=Office
//                                        server=localhost port=631 held-kb=10 sent-kb=11".
//                                        No words for the user: the window words the fault
//                                        (PrintFaultWords.h). The process then ends, with exit
//                                        status 0; after `outcome none` the window hands the
//                                        job to the follower.
//
// From the window to the print process:
//   begin <deadline-ms>                  the Print begins, with its deadline: right after the
//                                        greeting, once. Until then the process only waits: it
//                                        is started ahead of the Print that will need it, and
//                                        looks up nothing (the server, the default printer) that
//                                        could change before the Print
//   earlier-job <printer> <uri> <id> <bytes> <same>
//                                        a job of an earlier Print to check before the document
//                                        goes; <same> is 1 when it holds this very document, 0
//                                        when not; only before the document
//   document <width> <height> <font-points> <advance> <ascent> <pages>
//   text <page> <x> <baseline> <text>    one piece of text, in points from the page's top-left
//                                        corner, its first character at x on the baseline
//   end                                  the document is whole: the hand-over begins
//   draft                                in place of end, sent before the printer is found:
//                                        the document as laid out on the window's page of now,
//                                        printed only if the window goes before it sends the
//                                        document for the printer's page (which then follows,
//                                        with its own earlier-job)
//   draft-for <width> <height> <left> <top> <right> <bottom> <margins-given>
//                                        in place of draft: the same, laid out for the paper a
//                                        printer described so (as in printer), on which the
//                                        page and font the print's games fit are the window's
//                                        of now; a printer found that describes that very paper
//                                        prints it as the document (printer-takes-draft)
//   password <user> <password>           the answer to a password question: the user name
//                                        (the one asked about, or another the user typed) and
//                                        its password; only while a question waits for it
//   no-password                          the user cancelled it
//
// The window's end of the connection closing means the window is gone: a document not yet whole
// is thrown away, a draft is printed; one whose hand-over began is handed over still, within the
// deadline, and a fault is then told through the desktop's notifications. A process that ends
// without an outcome (killed at the deadline, crashed) leaves the window to say so. A process that
// meets a broken message of the window prints nothing.
//
// ---- Following ----
//
// One follower follows every job the server holds whole, each by the key the window gave it (the
// Print's number), with no deadline. Each period it asks each printer once about its jobs not yet
// completed and once about its state, and asks about a single job only when it has left that list,
// to learn how it ended: twenty jobs at one printer cost what one does.
//
// From the window to the follower, in any order after the greeting:
//   follow <key> <printer> <uri> <id> <server> <port>
//                                        follow the job <id> at the printer (its name and uri),
//                                        on the print server the Print's process named; a key
//                                        followed already is refused
//   password <key> <user> <password>     the answer to the password question about that job;
//                                        only while one waits for it
//   no-password <key>                    the user cancelled it: the job is cancelled
//
// From the follower to the window, each about a job followed:
//   waiting <key> <why> <printer> <said> the job waits and would print once something changes;
//                                        it is never cancelled for it. <why> is one of:
//                                          held-for-release  held until it is released
//                                                            (job-hold-until), by the queue or
//                                                            by someone at the server
//                                          paused            the queue is stopped (disabled)
//                                          out-of-paper      media-empty, media-needed
//                                          paper-jam         media-jam
//                                          door-open         door-open, cover-open,
//                                                            interlock-open
//                                          out-of-toner      toner-empty, marker-supply-empty
//                                          offline           offline, shutdown, the device
//                                                            cannot be reached
//                                          connecting        connecting-to-device, once two
//                                                            looks in a row find it (every
//                                                            job connects for a moment)
//                                          stopped           any other reason the job or its
//                                                            printer is stopped or held
//                                        <said> is the server's own words (the printer's state
//                                        message, else its reasons; for a held job the job's);
//                                        it may be empty. Written when the job starts waiting
//                                        and again only when <why> changes.
//   password <key> <server> <port> <printer> <user> <attempt> <unencrypted>
//                                        the job is held for a password, as the Print's
//                                        question above: the answer is given to the job and the
//                                        job followed on, a wrong one asks again with the next
//                                        attempt; the other jobs are followed meanwhile
//   finished <key> <fault> [<name>=<value>]...
//                                        the job's end, written as `outcome` is: none
//                                        (printed, also when the server has forgotten the job),
//                                        job-cancelled, job-aborted, printer-wants-password; the
//                                        key is followed no more
// A server that cannot be reached is asked again quietly at the next period: the jobs are in its
// spool. Nothing is cancelled but a job the user gave no password for. The window's end of the
// connection closing means the program has ended: the follower ends at once and the jobs stay at
// the server as they are.
namespace protocol {

inline constexpr int version = 3;

// The bounds of what is read: far above what a Print of the program writes.
inline constexpr qsizetype longestLine = 65536; // bytes, without its line feed
inline constexpr double largestPage = 14400; // points: 200 inches
inline constexpr int mostPages = 1000;
inline constexpr qsizetype mostTexts = 100000; // text messages in one document
inline constexpr qsizetype longestName = 1024; // characters of a name, a password, a message
inline constexpr qsizetype longestText = 16384; // characters of one piece of the document

// A job the server may hold the whole document of: the answer to the upload did not say so.
struct UnconfirmedJob {
    QString printer;
    QByteArray printerUri;
    int jobId = 0;
    qint64 bytes = 0;

    bool operator==(const UnconfirmedJob &) const = default;
};

// One piece of the document: text placed on a page in the fixed-pitch font.
struct PlacedRun {
    int page = 0;
    double x = 0;
    double baseline = 0;
    QString text;

    friend bool operator==(const PlacedRun &, const PlacedRun &) = default;
};

// The document as the print process writes it: text placed on pages in a fixed-pitch font.
struct Sheet {
    double width = 0; // the page, in points
    double height = 0;
    double fontPoints = 12;
    double advance = 0; // of one character, in points
    double ascent = 0; // of the font: the baseline below the top of a line, in points
    int pages = 1;
    QList<PlacedRun> texts;

    friend bool operator==(const Sheet &, const Sheet &) = default;
};

// ---- The messages -------------------------------------------------------------------------

// The first line of each side.
struct Hello {
    int version = protocol::version;
};

struct Server {
    QString server;
    int port = 0;
};
struct ServerLookedUp { };
// The process is at work while the Print's deadline runs, waiting on the server or the window.
struct Busy { };
struct Printer {
    QString name;
    QString media;
    double width = 0;
    double height = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool marginsGiven = true; // by the printer; else they are the program's own
};
// The printer found, whose paper is the one the window's draft was laid out for: the draft is
// the document.
struct PrinterTakesDraft : Printer { };
struct JobMade : UnconfirmedJob { };
struct Unconfirmed : UnconfirmedJob { };
struct PasswordAsked : PasswordQuestion { };
struct Outcome {
    PrintFault fault;
};

struct Begin {
    int deadlineMs = 0;
};
struct EarlierJob : UnconfirmedJob {
    bool sameDocument = false;
};
struct Document {
    double width = 0;
    double height = 0;
    double fontPoints = 12;
    double advance = 0;
    double ascent = 0;
    int pages = 1;
};
struct Text : PlacedRun { };
struct End { };
struct Draft { };
// The paper a draft was laid out for, as a printer message describes it.
struct DraftFor {
    double width = 0;
    double height = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool marginsGiven = true;
};
struct PasswordGiven : PasswordAnswer { };
struct NoPassword { };

// Following: each message names the job it is about by its key.
struct Follow {
    int key = 0;
    QString printer;
    QByteArray printerUri;
    int jobId = 0;
    QString server; // as the Print's process named it (PrintFault::server and port)
    int port = 0;
};
struct FollowedPasswordGiven : PasswordAnswer {
    int key = 0;
};
struct FollowedNoPassword {
    int key = 0;
};
// Why a followed job waits ("held-for-release", "paused", ..., "stopped"), at which printer, in
// the server's own words.
struct Waiting {
    int key = 0;
    QByteArray why;
    QString printer;
    QString said;
};
struct FollowedPasswordAsked : PasswordQuestion {
    int key = 0;
};
struct Finished {
    int key = 0;
    PrintFault fault;
};

using FromProcess = std::variant<Hello, Server, ServerLookedUp, Busy, Printer, PrinterTakesDraft,
    JobMade, Unconfirmed, PasswordAsked, Outcome>;
using FromWindow = std::variant<Hello, Begin, EarlierJob, Document, Text, End, Draft, DraftFor,
    PasswordGiven, NoPassword>;
using FromFollower = std::variant<Hello, Waiting, FollowedPasswordAsked, Finished>;
using ToFollower = std::variant<Hello, Follow, FollowedPasswordGiven, FollowedNoPassword>;

// For std::visit: one callable of many lambdas, one for each message.
template<typename... Lambdas>
struct Overloaded : Lambdas... {
    using Lambdas::operator()...;
};

// A line that could not be taken: the fault it ends the Print with (PrintProcessNotUnderstood or
// PrintProcessOfAnotherVersion, `said` the message's word when it has a known one), and for the
// log what was wrong with it.
struct Refusal {
    PrintFault fault;
    QString why;
};

// One line, ending with a line feed.
QByteArray lineOf(const FromProcess &message);
QByteArray lineOf(const FromWindow &message);
QByteArray lineOf(const FromFollower &message);
QByteArray lineOf(const ToFollower &message);
// A line without its line feed, its fields checked but not its place among the others.
std::variant<FromProcess, Refusal> processMessageOf(QByteArrayView line);
std::variant<FromWindow, Refusal> windowMessageOf(QByteArrayView line);
std::variant<FromFollower, Refusal> followerMessageOf(QByteArrayView line);
std::variant<ToFollower, Refusal> followRequestOf(QByteArrayView line);

// The document as the window hands it over: its page, its texts, and `end` (or `draft`).
QByteArray linesOf(const Sheet &sheet, bool draft = false);
// Its page and texts alone, and the line that ends them.
QByteArray pageLinesOf(const Sheet &sheet);
QByteArray endOfDocument(bool draft);
// Whether the printer describes the paper the draft was laid out for, as both are written.
bool describesThePaperOf(const Printer &printer, const DraftFor &draft);

// The word of a fault's kind in an outcome ("none", "job-incomplete", ...).
QByteArray faultWord(PrintFault::Kind kind);

// ---- Reading, in order --------------------------------------------------------------------

// The lines read from a connection, one at a time, in a buffer that never grows past a line of
// longestLine bytes: a longer one is refused, not read. What it held is wiped as it is taken and
// when it goes, for a line may hold a password. The buffer's room is reserved, not filled: only
// the part that lines were read into is ever in memory, so that a reader costs what its
// connection says, not its bound (a window follows many jobs, each with a reader of its own).
class LineReader {
public:
    LineReader();
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    // Where to read to next: never empty while no line is too long.
    std::span<char> room();
    void took(qsizetype bytes);
    enum class Next { Line, NoneYet, TooLong };
    // The next whole line, without its line feed, into `line` (which the caller wipes).
    Next next(QByteArray &line);

private:
    std::span<char> m_buffer; // mapped, its pages given memory as they are first written
    qsizetype m_start = 0; // of what is not yet taken
    qsizetype m_end = 0; // of what was read
    qsizetype m_written = 0; // how far the buffer was ever written, and is wiped at the end
};

// The window's reading of its print process's lines: each checked, and in its place. Once one
// is refused, every later one is too.
class ProcessMessages {
public:
    using Heard = FromProcess;
    using Said = FromWindow;
    std::variant<FromProcess, Refusal> read(QByteArrayView line);
    // The window handed its document over, after the earlier job it named, if any.
    void documentSent(const std::optional<UnconfirmedJob> &earlier);
    // The window offered a draft-for a paper, after the earlier job it named, if any: a printer
    // that takes it makes it the document handed over.
    void draftOffered(const std::optional<UnconfirmedJob> &earlier);

private:
    std::optional<Refusal> outOfPlace(const FromProcess &message) const;
    void heard(const FromProcess &message);

    bool m_greeted = false;
    bool m_serverNamed = false;
    bool m_serverLookedUp = false;
    std::optional<QString> m_printer;
    bool m_jobMade = false;
    bool m_unconfirmed = false;
    bool m_documentSent = false;
    std::optional<UnconfirmedJob> m_earlier;
    std::optional<std::optional<UnconfirmedJob>> m_draftOffered; // with its earlier job
    std::optional<PrintFault::Kind> m_outcome;
    bool m_refused = false;
};

// The print process's reading of the window's lines: each checked, and in its place (`begin`
// first, then the rest).
class WindowMessages {
public:
    std::variant<FromWindow, Refusal> read(QByteArrayView line);
    // The process asked a password question: one answer may come.
    void askedForPassword() { ++m_questions; }

private:
    std::optional<QString> outOfPlace(const FromWindow &message) const;
    void heard(const FromWindow &message);

    bool m_greeted = false;
    bool m_begun = false;
    bool m_earlier = false; // of the document under way
    std::optional<int> m_pages; // of the document under way
    qsizetype m_texts = 0;
    bool m_whole = false; // its end came
    int m_questions = 0; // not yet answered
    bool m_refused = false;
};

// The window's reading of its follower's lines: each about a job the window gave it and whose end
// it has not yet told. Once one is refused, every later one is too.
class FollowerMessages {
public:
    using Heard = FromFollower;
    using Said = ToFollower;
    std::variant<FromFollower, Refusal> read(QByteArrayView line);
    // The window gave the follower the job of that key.
    void followed(int key) { m_keys.insert(key); }

private:
    bool m_greeted = false;
    bool m_refused = false;
    QSet<int> m_keys; // followed, and not yet finished
};

// The follower's reading of the window's lines: each job followed once, and an answer only to a
// question asked. Once one is refused, every later one is too.
class FollowRequests {
public:
    std::variant<ToFollower, Refusal> read(QByteArrayView line);
    // The follower asked a password question about the job of that key: one answer may come.
    void askedForPassword(int key) { m_asked.insert(key); }

private:
    bool m_greeted = false;
    bool m_refused = false;
    QSet<int> m_keys; // followed
    QSet<int> m_asked; // a question not yet answered
};

} // namespace protocol

using protocol::UnconfirmedJob;

} // namespace pelmora
