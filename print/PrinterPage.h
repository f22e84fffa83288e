#pragma once

#include "PrintDevice.h"
#include "PrintItem.h"
#include "PrintedDocument.h"

#include <optional>

namespace pelmora {

// The page-description object of the default printer. The first output after start, or after a
// document was ended or discarded, opens a new document on a new first page.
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
    // A document the device could not take stays open, so that it can be sent again.
    PrintOutcome endDoc();
    // Throws the open document away; with none open, does nothing.
    void killDoc();

    bool hasOpenDocument() const;

private:
    // ... implementation state
};

} // namespace pelmora
