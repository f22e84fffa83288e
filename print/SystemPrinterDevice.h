#pragma once

#include "CupsPrintServer.h"
#include "PageRenderer.h"
#include "PrintDevice.h"

#include <QFont>
#include <QHash>
#include <QPageLayout>

#include <chrono>

#include <memory>
#include <optional>

namespace pelmora {

// The system's default printer through the print server (CUPS): no dialog, no choice of printer,
// its default page. Each Print looks the default printer up once, with a bounded wait; a run in
// between never asks the server anything and measures on the page of the printer last looked up
// (A4 before the first look-up). The pages are made as a PDF in memory and go to the printer as
// one job, which the server is then asked to confirm it holds whole.
class SystemPrinterDevice final : public PrintDevice {
public:
    explicit SystemPrinterDevice(
        std::chrono::milliseconds printDeadline = std::chrono::seconds(10));
    ~SystemPrinterDevice() override;

    void prepare() override;
    PrintOutcome findPrinter() override;
    PrinterMetrics metrics() const override;
    double textWidth(const QString &text) const override;
    PrintOutcome print(const PrintedDocument &document) override;

    // The page documents are laid out on now.
    const QPageLayout &pageLayout() const { return m_pageLayout; }

private:
    const FontMeasure &measure() const;
    void measureOn(const QPageLayout &pageLayout);

    std::chrono::milliseconds m_printDeadline; // from the look-up to the end of a Print
    QFont m_font;
    QPageLayout m_pageLayout;
    mutable std::optional<FontMeasure> m_measure;
    // Widths measured with it: a run writes the same few texts (numbers, "-", "S") over again.
    mutable QHash<QString, double> m_widths;
    // From the look-up of this Print to its end.
    std::unique_ptr<CupsPrintServer> m_server;
    std::optional<CupsDestination> m_destination;
    // A sent document whose arrival the server has not confirmed yet, with the job it went in.
    std::optional<UnconfirmedJob> m_unconfirmed;
    PrintedDocument m_unconfirmedDocument;
};

} // namespace pelmora
