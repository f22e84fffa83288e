#pragma once

#include "PageLayout.h"
#include "PrintDevice.h"
#include "PrintItem.h"
#include "PrintedDocument.h"

#include <memory>
#include <vector>

namespace pelmora {

// The print job of a run, on the printer object of the default printer: its header and entries
// written into the print document, the document ended (sent as one job) or killed (thrown away).
// The first output after start, or after a document was ended or killed, opens a new document on
// a new first page. Positions are in twips from the printable area's left and top edges; text
// that would pass the bottom of the printable area goes on a new page, as far down as the
// document started.
class PrintJob {
public:
    explicit PrintJob(PrintDevice &device);
    // A document on its way is left to the device, which finishes the Print if it can.
    ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    // Title and "Good Luck !!!" 1440 twips in from the left and the top, then an empty line.
    void begin();
    // One game's entry, then an empty line.
    void addEntry(const PrintedEntry &entry);

    void setCurrentX(double twips);
    void setCurrentY(double twips);
    double currentX() const;
    double currentY() const;
    // Writes the items at their tab columns; the last item ends the line. A line-feed +
    // carriage-return item ends the line early and the next item counts on the next line.
    void printLine(const PrintedEntry &items);
    // Writes a text at the current position and ends the line.
    void printLine(const QString &text);
    // Only moves to the next line.
    void printEmptyLine();

    // Sends the open document as one job while the window keeps answering: `done` is called
    // with the outcome, on the window's thread, once the device has handed the document over or
    // failed to; with no document open, at once, with Sent and nothing sent. The printer is
    // looked up once; a document the device could not take stays open, so that it can be sent
    // again. When the printer measures differently than the device did when the document
    // opened (another default printer), the document is laid out again before it goes. While
    // the document is on its way, another endDoc does nothing.
    void endDoc(PrintStepDone done);
    // Throws the open document away, even one on its way; with none open, does nothing.
    void killDoc();
    // The program ends: a document not sent is thrown away; one on its way is left to the
    // device, which finishes the Print if it can.
    void leave();

    bool hasOpenDocument() const;
    bool isBeingSent() const { return bool(m_print); }

private:
    void take(PageStep step);
    void layOutAgainIfThePrinterMeasuresDifferently();
    void sent(const PrintStepDone &done, const PrintOutcome &outcome);
    void forgetDocument();

    PrintDevice &m_device;
    // Everything written since the last document ended, and where it stands on the pages.
    std::vector<PageStep> m_steps;
    PageLayout m_layout;
    // The Print of the document on its way.
    std::shared_ptr<DevicePrint> m_print;
};

} // namespace pelmora
