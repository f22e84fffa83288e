#pragma once

#include "PageRenderer.h"
#include "PrintDevice.h"

#include <QFont>
#include <QPageLayout>
#include <QString>

namespace pelmora {

// Writes each document it is handed to a PDF file, with the printer font and the same page logic
// as the system printer. The default page is the one Qt gives a printer that describes none of
// its own: A4, portrait, 10 pt margins. Each document replaces the file's content.
class PdfPrintDevice final : public PrintDevice {
public:
    explicit PdfPrintDevice(QString filePath, const QPageLayout &pageLayout = defaultPageLayout());

    static QPageLayout defaultPageLayout();
    static constexpr int resolution = 1200; // dots per inch

    PrinterMetrics metrics() const override;
    double textWidth(const QString &text) const override;
    PrintOutcome print(const PrintedDocument &document) override;

    const QString &filePath() const { return m_filePath; }
    const QPageLayout &pageLayout() const { return m_pageLayout; }

private:
    QString m_filePath;
    QPageLayout m_pageLayout;
    QFont m_font;
    FontMeasure m_measure;
};

} // namespace pelmora
