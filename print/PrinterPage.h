#pragma once

#include "PageFit.h"
#include "PageRenderer.h"
#include "PrintDevice.h"
#include "PrintProtocol.h"
#include "PrintedDocument.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QPageLayout>

#include <optional>

namespace pelmora {

// The page a `printer` message describes: its size and margins in points.
QPageLayout printersPage(const protocol::Printer &printer);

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

    // Checks the paper a printer describes against a print of `entries` (PageFit): a page that
    // holds them becomes the page documents are laid out on, in the font size it takes.
    PageFit fit(const protocol::Printer &printer, const QList<PrintedEntry> &entries);
    // The paper the page of now was fitted to, when a print of `entries` takes this very page and
    // font on it: a printer that describes that paper needs nothing laid out again.
    std::optional<protocol::DraftFor> paperFittedFor(const QList<PrintedEntry> &entries);
    // A printer that describes the paper of now (paperFittedFor) was found.
    void paperFound(const protocol::Printer &printer) { m_paper = printer; }
    // The document as the print process takes it, laid out on `page` in the font of now: whole,
    // or the draft of one; or its page and texts alone, without the line that ends them.
    QByteArray linesOf(
        const PrintedDocument &document, const QPageLayout &page, bool draft = false) const;
    QByteArray pageLinesOf(const PrintedDocument &document, const QPageLayout &page) const;

private:
    const QFont &font() const;
    void measureOn(const QPageLayout &layout);

    PrinterPageFit m_fits;
    mutable SheetLines m_sheetLines;

    mutable std::optional<QFont> m_font;
    QPageLayout m_layout;
    // The paper the page of now was fitted to, as its printer described it (the default page
    // before the first look-up).
    protocol::Printer m_paper;
    mutable std::optional<FontMeasure> m_measure;
    mutable QHash<QString, double> m_widths;
};

} // namespace pelmora
