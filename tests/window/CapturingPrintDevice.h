#pragma once

#include "PrintDevice.h"

#include <QList>

namespace pelmora::test {

// Takes every document handed to it, or refuses them all while `available` is false.
class CapturingPrintDevice final : public PrintDevice {
public:
    PrinterMetrics metrics() const override { return { 144.0, 240.0, 14400.0 }; }
    double textWidth(const QString &text) const override { return 144.0 * double(text.size()); }
    PrintOutcome print(const PrintedDocument &document) override
    {
        if (!available)
            return { PrintOutcome::Status::NoDefaultPrinter, QStringLiteral("No printer here.") };
        jobs.append(document);
        return {};
    }

    bool available = true;
    QList<PrintedDocument> jobs;
};

} // namespace pelmora::test
