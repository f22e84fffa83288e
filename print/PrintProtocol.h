#pragma once

#include "PrintFault.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace pelmora {

// What the window and its print process (pelmora-print --window) say to each other over the
// process's standard input and output, for one Print.
//
// Every message is one line: a word naming it, then its fields, separated by single spaces, each
// field percent-encoded (so a field holds any text, spaces and line breaks included, and an empty
// field is "%00"-free: it is written as "-"). Numbers are written in the C locale. A side reads
// the messages it knows and skips any other, so that either side may learn new ones.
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
//                                        the page and its margins in points (1 when the printer
//                                        gave them, 0 when they are the program's own)
//   job <printer> <uri> <id> <bytes>     a job was made for the document; until an outcome says
//                                        otherwise the server may hold part or all of it
//   password <server> <port> <printer> <user> <attempt>
//                                        the server wants a password for the user on the
//                                        printer (empty while the printer is not yet known);
//                                        the process waits for the answer, and the deadline
//                                        stands still meanwhile
//   unconfirmed <printer> <uri> <id> <bytes>
//                                        the job may hold the whole document: the next Print
//                                        checks it first and must not send the same document
//                                        again before it has
//   outcome <fault> [<name>=<value>]...  the end of the Print: the fault's kind ("none" when it
//                                        printed; one word for each PrintFault::Kind, as
//                                        faultWord() writes it), then its details by name, each
//                                        value a field as above, each only when known:
//                                          printer=      the printer, as in `printer`
//                                          server=       the print server, as in `server`
//                                          port=         its port, as in `server`
//                                          said=         the print system's own words for the
//                                                        fault (a queue's state message, job
//                                                        state reasons, an HTTP status's text)
//                                          ipp-status=   the IPP status keyword of the answer
//                                          http-status=  the HTTP status code of the answer
//                                          held-kb=      the kilobytes of the job the server
//                                                        holds (absent: it holds no document)
//                                          sent-kb=      the kilobytes of the document sent
//                                          deadline-ms=  the Print's deadline that passed
//                                        e.g. "outcome job-incomplete printer=Office
//                                        server=localhost port=631 held-kb=10 sent-kb=11".
//                                        No words for the user: the window words the fault
//                                        (PrintFaultWords.h).
// After `outcome none` the process follows the job it handed over (one the server holds whole)
// until its end, and writes:
//   waiting <why> <printer> <said>       the job waits and would print once something changes;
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
//                                        and again only when <why> changes (a job that went on
//                                        and waits again counts as a change), e.g. "waiting
//                                        out-of-paper Front Out%20of%20paper".
//   password <server> <port> <printer> <user> <attempt>
//                                        as above, whenever the job is held for a password
//                                        (job-state-reasons job-held-for-authentication or
//                                        cups-held-for-authentication, or held while the
//                                        printer's auth-info-required asks): the answer is
//                                        given to the job (CUPS-Authenticate-Job) and the job
//                                        followed on, a wrong one asks again with the next
//                                        attempt; no-password cancels the job
//   finished <fault> [<name>=<value>]... the job's end, written as `outcome` is: none
//                                        (printed, also when the server has forgotten the job),
//                                        job-cancelled (cancelled at the server; said= its job
//                                        state message, if any), job-aborted
//                                        (the server could not print it; said= its job state
//                                        message or reasons), printer-wants-password (the user
//                                        gave no password, so the job was cancelled). The
//                                        process then ends, with exit status 0.
// Following has no deadline, and the server is asked about the job and its printer every two
// seconds (two requests); one that cannot be reached meanwhile is asked again quietly, as the job
// is in its spool. A process whose window went before the outcome does not follow the job.
//
// From the window to the print process:
//   earlier-job <printer> <uri> <id> <bytes> <same>
//                                        a job of an earlier Print to check before the document
//                                        goes; <same> is 1 when it holds this very document
//   document <width> <height> <font-points> <advance> <ascent> <pages>
//   text <page> <x> <baseline> <text>    one piece of text, in points from the page's top-left
//                                        corner, its first character at x on the baseline
//   end                                  the document is whole: the hand-over begins
//   draft                                in place of end, sent before the printer is found:
//                                        the document as laid out on the window's page of now,
//                                        printed only if the window goes before it sends the
//                                        document for the printer's page (which then follows)
//   password <user> <password>           the answer to a password question: the user name
//                                        (the one asked about, or another the user typed) and
//                                        its password
//   no-password                          the user cancelled it
//
// The window's end of the connection closing means the window is gone: a document not yet whole
// is thrown away, a draft is printed; one whose hand-over began is handed over still, within the
// deadline, and a fault is then told through the desktop's notifications. While the job is
// followed it means the program has ended: the process ends at once and the job stays at the
// server as it is. A process that ends
// without an outcome (killed at the deadline, crashed) leaves the window to say so.
namespace protocol {

struct Message {
    QByteArray word;
    QList<QByteArray> fields;

    QString text(qsizetype index) const;
    int integer(qsizetype index) const;
    double number(qsizetype index) const;
};

// One line, ending with a line feed.
QByteArray line(const QByteArray &word, const QList<QByteArray> &fields = {});
QByteArray field(const QString &text);
QByteArray field(double number);
QByteArray field(int number);
// A line without its line feed; nullopt for an empty one.
std::optional<Message> parse(const QByteArray &line);

// The outcome message of a fault (Kind::None when the Print printed), and the fault it tells.
QByteArray outcomeLine(const PrintFault &fault);
PrintFault faultOf(const Message &outcome);
QByteArray faultWord(PrintFault::Kind kind);
// The job's end after it was followed, written as an outcome is.
QByteArray finishedLine(const PrintFault &fault);

// Why a followed job waits ("held-for-release", "paused", ..., "stopped"), at which printer, in
// the server's own words.
struct Waiting {
    QByteArray why;
    QString printer;
    QString said;
};
QByteArray waitingLine(const Waiting &waiting);
Waiting waitingOf(const Message &message);

// A job the server may hold the whole document of: the answer to the upload did not say so.
struct UnconfirmedJob {
    QString printer;
    QByteArray printerUri;
    int jobId = 0;
    qsizetype bytes = 0;
};

QList<QByteArray> jobFields(const UnconfirmedJob &job);
UnconfirmedJob jobOf(const Message &message);

// The password question and its answer ("no-password" for none).
QByteArray passwordQuestionLine(const PasswordQuestion &question);
PasswordQuestion passwordQuestionOf(const Message &message);
QByteArray passwordAnswerLine(const std::optional<PasswordAnswer> &answer);
PasswordAnswer passwordAnswerOf(const Message &message);

// The document as the print process writes it: text placed on pages in a fixed-pitch font.
struct PlacedRun {
    int page = 0;
    double x = 0;
    double baseline = 0;
    QString text;
};
struct Sheet {
    double width = 0; // the page, in points
    double height = 0;
    double fontPoints = 12;
    double advance = 0; // of one character, in points
    double ascent = 0; // of the font: the baseline below the top of a line, in points
    int pages = 1;
    QList<PlacedRun> texts;
};

QByteArray linesOf(const Sheet &sheet);

} // namespace protocol

using protocol::UnconfirmedJob;

} // namespace pelmora
