#pragma once

#include "PrintedDocument.h"

#include <QString>

namespace pelmora {

// The measures of the printer font and page that the page layout needs, all in twips.
struct PrinterMetrics {
    double averageCharWidth = 0; // one tab column
    double lineHeight = 0;
    double printableHeight = 0; // text below this starts a new page

    friend bool operator==(const PrinterMetrics &, const PrinterMetrics &) = default;
};

// What became of a document handed to a device.
struct PrintOutcome {
    enum class Status { Sent, NoDefaultPrinter, Failed };
    Status status = Status::Sent;
    QString reason; // for the user, when nothing was printed

    bool sent() const { return status == Status::Sent; }
};

// Where finished documents go: the default printer in the program, a PDF file or a recorder in
// tests. Metrics come from the device so that tab columns are measured in its own font; the page
// asks for them when a document opens and again before it hands the document over, and lays the
// document out anew when they changed.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;

    virtual PrinterMetrics metrics() const = 0;
    // Width of a text in the printer font, in twips.
    virtual double textWidth(const QString &text) const = 0;
    // Renders the document and hands it over as one job.
    virtual PrintOutcome print(const PrintedDocument &document) = 0;
};

} // namespace pelmora
