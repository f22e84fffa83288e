#pragma once

#include "PageFit.h"
#include "PageRenderer.h"
#include "PrintDevice.h"
#include "PrintedDocument.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QPageLayout>

#include <optional>

namespace pelmora {

// The page the system printer's documents are laid out on: the page of the printer last looked
// up (A4 before the first look-up) and the printer font in the size that page takes, measured
// once for each of them. A run writes the same few texts (numbers, "-", "S") over and over: each
// width is measured once on a page.
class PrinterPage {
public:
    PrinterPage();

    const QPageLayout &layout() const { return m_layout; }
    const FontMeasure &measure() const;
    PrinterMetrics metrics() const { return measure().metrics(); }
    double textWidth(const QString &text) const;

    // Checks the page a printer describes against a print of `entries` (PageFit): a page that
    // holds them becomes the page documents are laid out on, in the font size it takes.
    PageFit fit(const QString &printer, const QPageLayout &page, const DescribedPaper &described,
        const QList<PrintedEntry> &entries);
    // The document as the print process takes it, laid out on `page` in the font of now: whole,
    // or the draft of one.
    QByteArray linesOf(
        const PrintedDocument &document, const QPageLayout &page, bool draft = false) const;

private:
    const QFont &font() const;
    void measureOn(const QPageLayout &layout);

    PrinterPageFit m_fits;
    mutable SheetLines m_sheetLines;

    mutable std::optional<QFont> m_font;
    QPageLayout m_layout;
    mutable std::optional<FontMeasure> m_measure;
    mutable QHash<QString, double> m_widths;
};

} // namespace pelmora
