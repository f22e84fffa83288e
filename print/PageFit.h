#pragma once

#include "PrintDevice.h"

#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <optional>
#include <utility>

namespace pelmora {

// The page and printer font a print is made with on the page a printer describes, or why nothing
// may be printed on it.
//
// The positions stay: the header 1440 twips in from the printable area's left and top edges,
// the entries at their tab columns, counted in average character widths of the printer font. So
// the printable area must be as wide as the widest line (the header, or the widest entry) and,
// on the first page, as tall as the header and the tallest entry (Pick 10's two lines) below it;
// later pages start where the first did, so each of them holds a whole entry too.
//
// - A page that is no paper at all (no size, or a side longer than the 200 inches a PDF page may
//   have) tells nothing about the paper: the print goes on the page of a printer that describes
//   none (defaultPageLayout()), as it would to such a printer.
// - Any other page is taken as the printer describes it, margins included. The print is made in
//   the 12 pt printer font when the widest entry of every game fits (two-digit numbers, a game
//   number past 9), else in the largest smaller size, in steps of half a point, down to 6 pt, at
//   which they fit, so that one paper prints every game alike; the tab columns are measured in
//   that size. A page too small for every game even at 6 pt takes the largest size at which the
//   print's own entries fit (a Numbers run needs less than a Pick 10 run).
// - A page that cannot hold the print's entries even at 6 pt (a business card, margins that take
//   most or all of the page) is refused: nothing is printed, and the reason names the printer,
//   its page and what the print's entries need (without entries: any game).
struct PageFit {
    QPageLayout pageLayout; // the page the print is laid out on
    QFont font; // the printer font in the size the print is made in
    PrintOutcome outcome; // not sent: nothing may be printed on this page
    bool holdsEveryGame = false; // in this font, whatever the print's own games

    bool fits() const { return outcome.sent(); }
};

// A page and its margins as the printer describes them, in points: a page layout rounds the page
// to whole points and keeps its margins within it, which a fault must not name as the printer's.
struct DescribedPaper {
    QSizeF page;
    QMarginsF margins;
    bool marginsGiven = true; // false: the printer gives none, and these are the program's own
};

// The smallest printer font a print is made in, in points: still readable on paper.
inline constexpr qreal smallestPrinterFontPoints = 6;

// Checks the page the printer (named for the user) describes against the print of `entries` (its
// games; none: any game) in the printer font, whose size is the one to use where it fits; a
// refusal names the page and margins as `asDescribed` gives them, where it is given, and the room
// these entries need.
PageFit fitPrintToPage(const QString &printer, const QPageLayout &described, const QFont &font,
    const std::optional<DescribedPaper> &asDescribed = std::nullopt,
    const QList<PrintedEntry> &entries = {});

// The printer font (printerFont(), looked up once) fitted to the pages printers describe, as
// fitPrintToPage fits it: a printer describes the same page Print after Print, so the last page
// found to hold every game is remembered with its fit, and not measured again.
class PrinterPageFit {
public:
    PageFit fit(const QString &printer, const QPageLayout &described,
        const std::optional<DescribedPaper> &asDescribed, const QList<PrintedEntry> &entries);

private:
    std::optional<QFont> m_font; // in its own size
    std::optional<std::pair<QPageLayout, PageFit>> m_everyGame; // as described, and its fit
};

} // namespace pelmora
