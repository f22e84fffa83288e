#pragma once

#include "DefaultPageLayout.h"
#include "PageFit.h"
#include "PageRenderer.h"
#include "PrintDevice.h"

#include <QPageLayout>
#include <QString>

namespace pelmora {

// Writes each document it is handed to a PDF file, as the print process writes it, with the
// printer font and the same page logic as the system printer: the page is checked as the system
// printer checks its printer's page (PageFit), and a page that cannot hold the games is refused.
// Each document replaces the file's content.
class PdfPrintDevice final : public PrintDevice {
public:
    explicit PdfPrintDevice(QString filePath, const QPageLayout &pageLayout = defaultPageLayout());

    // The page is checked when the device is made: the look-up and the print answer at once.
    std::shared_ptr<DevicePrint> startPrint() override
    {
        return std::make_shared<PrintAtOnce>(
            [this](const PrintedDocument &document) { return print(document); }, m_fit.outcome);
    }
    PrinterMetrics metrics() const override;
    double textWidth(const QString &text) const override;
    // Writes the document to the file.
    PrintOutcome print(const PrintedDocument &document);

    const QString &filePath() const { return m_filePath; }
    // The page and the printer font documents are laid out on and printed with.
    const QPageLayout &pageLayout() const { return m_fit.pageLayout; }
    const QFont &font() const { return m_fit.font; }

private:
    QString m_filePath;
    PageFit m_fit;
    FontMeasure m_measure;
};

} // namespace pelmora
