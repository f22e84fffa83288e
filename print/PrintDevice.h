#pragma once

#include "JobNews.h"
#include "PasswordPrompt.h"
#include "PrintedDocument.h"

#include <QString>

#include <functional>
#include <memory>

namespace pelmora {

// The measures of the printer font and page that the page layout needs, all in twips.
struct PrinterMetrics {
    double averageCharWidth = 0; // one tab column
    double lineHeight = 0;
    double printableHeight = 0; // text below this starts a new page

    friend bool operator==(const PrinterMetrics &, const PrinterMetrics &) = default;
};

// What became of a document handed to a device, or of the look-up of the printer it goes to.
struct PrintOutcome {
    enum class Status {
        Sent,
        NoDefaultPrinter,
        ServerNotReachable, // no connection to the print server
        NotAnswering, // the print server gave no answer before the Print's deadline
        Refused, // the queue refuses jobs
        Incomplete, // the print server did not receive the whole document
        LocalFailure, // the document could not be made on this computer
        // The print server holds a job whose size it does not tell: it may be whole, so it is
        // left as it is and the document must not be sent again; the reason says so.
        Uncertain,
        Failed,
        // The printer's paper cannot hold the games, whatever the printer's state: every Print of
        // them to it is refused the same way.
        PaperTooSmall,
    };
    Status status = Status::Sent;
    // For the user, when nothing was printed: the fault as the print system reports it. It does
    // not say that nothing was printed; the one who tells the user says that once.
    QString reason;

    bool sent() const { return status == Status::Sent; }
};

// Called with the outcome of a step of a Print, on the window's thread.
using PrintStepDone = std::function<void(const PrintOutcome &)>;

// One Print on a device: the look-up of the printer the document goes to, then the document
// handed over as one job, for a window that keeps answering while a printer keeps it waiting.
// Each step calls `done` once, on the window's thread, when it has ended, which a device that
// need not wait does at once. A device that waits on a printer ends every Print within a deadline.
class DevicePrint {
public:
    // The device keeps a Print that must outlive its caller until it has ended.
    virtual ~DevicePrint() = default;

    // Looks up the printer the document goes to now: once, right before printThen(). Until the
    // next look-up, the device's metrics() and textWidth() measure on that printer and
    // printThen() sends to it. A device with only one printer has it at once (this default).
    virtual void findPrinterThen(PrintStepDone done) { done({}); }
    // Renders the document and hands it over as one job.
    virtual void printThen(const PrintedDocument &document, PrintStepDone done) = 0;
    // The document as it stands before the printer was found, for a device that can finish a
    // Print after its caller has gone, as letFinish() lets it.
    virtual void offerDraft(const PrintedDocument &document) { (void)document; }
    // Gives the Print up: no `done` is called any more, and no part of the document is left at the
    // printer as a job. Never waits on the printer.
    virtual void abandon() { }
    // The caller goes (the program ends): no `done` is called any more; a device that can finish
    // the Print on its own does so, else gives it up. Never waits.
    virtual void letFinish() { abandon(); }
};

// How a printer measures what is laid out for it: its font and page.
class PrinterMeasures {
public:
    virtual ~PrinterMeasures() = default;

    // The metrics of the printer last looked up (or a default page before any look-up); never
    // waits on a printer.
    virtual PrinterMetrics metrics() const = 0;
    // Width of a text in the printer font, in twips.
    virtual double textWidth(const QString &text) const = 0;
};

// Where finished documents go: the default printer in the program, a PDF file or a recorder in
// tests. Metrics come from the device so that tab columns are measured in its own font; the job
// asks for them when a document opens and again, after the look-up of the printer, before it
// hands the document over, and lays the document out anew when they changed.
class PrintDevice : public PrinterMeasures {
public:
    // Readies the device for printing (loads the print system, finds and measures the font)
    // without asking a printer anything; called when the user turns printing on.
    virtual void prepare() { }

    // A Print of a document, under way from now on; the device keeps whatever of it must outlive
    // its caller (a job it follows).
    virtual std::shared_ptr<DevicePrint> startPrint() = 0;

    // How the user is asked for a password the printer wants: called on the window's thread,
    // during a Print and while its job is followed.
    virtual void askForPasswordsWith(PasswordPrompt prompt) { (void)prompt; }

    // A device that follows each job it handed over until it has printed tells what becomes of
    // it through `news`, on the window's thread, at any time; several jobs may be followed at
    // once. A device that does not follow tells nothing.
    virtual void tellJobNewsWith(JobNewsArrived news) { (void)news; }
    // Whether the device keeps the document of that job for printing it again: the document of
    // the last job handed over is kept until that job has printed.
    virtual bool keepsDocumentOf(int job) const
    {
        (void)job;
        return false;
    }
    // Sends the kept document of that job once more, as a new job of its own, whatever has been
    // laid out since; the device keeps it no longer (a hand-over that fails keeps it again).
    // `done` is called once with the hand-over's outcome. False, and `done` is never called,
    // when the device keeps no document of that job.
    virtual bool printAgain(int job, PrintStepDone done)
    {
        (void)job;
        (void)done;
        return false;
    }
};

// A Print on a device that has its printer at once and hands a document over by a call that
// answers at once.
class PrintAtOnce final : public DevicePrint {
public:
    using Hand = std::function<PrintOutcome(const PrintedDocument &document)>;

    explicit PrintAtOnce(Hand hand, PrintOutcome found = {})
        : m_hand(std::move(hand))
        , m_found(std::move(found))
    {
    }

    void findPrinterThen(PrintStepDone done) override { done(m_found); }
    void printThen(const PrintedDocument &document, PrintStepDone done) override
    {
        done(m_hand(document));
    }

private:
    Hand m_hand;
    PrintOutcome m_found;
};

} // namespace pelmora
