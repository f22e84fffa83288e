#pragma once

#include "PageLayout.h"
#include "PrintDevice.h"
#include "PrintItem.h"
#include "PrintedDocument.h"

#include <vector>

namespace pelmora {

// The page-description object of the default printer. The first output after start, or after a
// document was ended or discarded, opens a new document on a new first page. Positions are in
// twips from the printable area's left and top edges; text that would pass the bottom of the
// printable area goes on a new page, as far down as the document started.
class PrinterPage {
public:
    explicit PrinterPage(PrintDevice &device);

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

    // Sends the open document as one job; with none open, does nothing and reports Sent.
    // The printer is looked up once; a document the device could not take stays open, so that
    // it can be sent again. When the printer measures differently than the device did when the
    // document opened (another default printer), the document is laid out again before it goes.
    PrintOutcome endDoc();
    // Throws the open document away; with none open, does nothing.
    void killDoc();

    bool hasOpenDocument() const;
    // Readies the device for printing without asking a printer anything.
    void prepareDevice();

private:
    void take(PageStep step);
    void forgetDocument();

    PrintDevice &m_device;
    // Everything written since the last document ended, and where it stands on the pages.
    std::vector<PageStep> m_steps;
    PageLayout m_layout;
};

} // namespace pelmora
