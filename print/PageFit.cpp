#include "PageFit.h"

#include "DefaultPageLayout.h"
#include "GameRule.h"
#include "PageLayout.h"
#include "PageRenderer.h"
#include "PageUnits.h"
#include "PdfPage.h"
#include "PrintFaultWords.h"
#include "PrintLog.h"
#include "PrintedRun.h"
#include "PrinterFont.h"
#include "ResultText.h"

#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace pelmora {

namespace {

// The largest page side a PDF reader must show: 200 inches.
constexpr double longestSidePoints = 200 * 72;
constexpr qreal fontStepPoints = 0.5;
// Room a measure may be over by from rounding, in twips.
constexpr double slackTwips = 1e-6;

// Measures in a font measured on a page, on one endless page: where the header and entries of a
// run stand, without a printer.
class MeasuringPrinter final : public PrinterMeasures {
public:
    explicit MeasuringPrinter(const FontMeasure &measure)
        : m_measure(measure)
    {
    }

    PrinterMetrics metrics() const override
    {
        PrinterMetrics endless = m_measure.metrics();
        endless.printableHeight = std::numeric_limits<double>::max();
        return endless;
    }
    double textWidth(const QString &text) const override { return m_measure.textWidth(text); }

private:
    const FontMeasure &m_measure;
};

// The entry of a game at its widest: every number of the most digits, a game number of two.
PrintedEntry widestEntry(const GameRule &rule)
{
    const DrawnGame numbers(static_cast<std::size_t>(rule.count), rule.highest);
    return printedEntry(rule.kind, rule.mostGamesPerRun, numbers);
}

// The header, then the entries, as a run writes them.
PrintedDocument laidOut(const FontMeasure &measure, const std::vector<PrintedEntry> &entries)
{
    const MeasuringPrinter printer(measure);
    PageLayout layout(printer);
    for (const PageStep &step : runHeaderSteps())
        layout.apply(step);
    for (const PrintedEntry &entry : entries)
        for (const PageStep &step : entrySteps(entry))
            layout.apply(step);
    return layout.document();
}

// The widest entry of every game.
std::vector<PrintedEntry> widestEntries()
{
    std::vector<PrintedEntry> widest;
    for (const GameRule &rule : gameCatalogue)
        widest.push_back(widestEntry(rule));
    return widest;
}

qsizetype linesOf(const PrintedEntry &entry)
{
    return 1 + std::count_if(entry.cbegin(), entry.cend(), [](const PrintItem &item) {
        return item.text == lineBreakItemText;
    });
}

// The room a print of these entries needs, in twips from the printable area's top-left corner:
// as wide as its widest line, as tall as the header and its tallest entry.
QSizeF roomNeeded(const FontMeasure &measure, const std::vector<PrintedEntry> &entries)
{
    double width = 0;
    for (const PlacedText &text : laidOut(measure, entries).texts)
        width = std::max(width, text.xTwips + measure.textWidth(text.text));
    const PrintedEntry &tallest = *std::max_element(
        entries.cbegin(), entries.cend(), [](const PrintedEntry &left, const PrintedEntry &right) {
            return linesOf(left) < linesOf(right);
        });
    double height = 0;
    for (const PlacedText &text : laidOut(measure, { tallest }).texts)
        height = std::max(height, text.yTwips + measure.metrics().lineHeight);
    return { width, height };
}

// The printable area as the PDF writer makes it, in whole dots, in twips.
QSizeF printableArea(const QPageLayout &page)
{
    const QSize dots = page.paintRectPixels(pdfResolution).size();
    return QSizeF(dots) * (twipsPerInch / pdfResolution);
}

bool holds(const QSizeF &area, const QSizeF &needed)
{
    return needed.width() <= area.width() + slackTwips
        && needed.height() <= area.height() + slackTwips;
}

bool isPaper(const QPageLayout &page)
{
    const QSizeF size = page.fullRect(QPageLayout::Point).size();
    return page.isValid() && std::isfinite(size.width()) && std::isfinite(size.height())
        && size.width() > 0 && size.height() > 0 && size.width() <= longestSidePoints
        && size.height() <= longestSidePoints;
}

// For the log.
QSizeF pointSize(const QPageLayout &page)
{
    return page.fullRect(QPageLayout::Point).size();
}

QFont inSize(const QFont &font, qreal points)
{
    QFont sized = font;
    sized.setPointSizeF(points);
    return sized;
}

// The page the print goes on: the printer's own, unless it is no paper.
QPageLayout pageToUse(const QString &printer, const QPageLayout &described)
{
    if (isPaper(described))
        return described;
    qCWarning(lcPrint).noquote() << "The printer" << printer << "describes a page of"
                                 << pointSize(described)
                                 << "which is no paper; the print goes on the default page,"
                                 << pointSize(defaultPageLayout());
    return defaultPageLayout();
}

void logFit(const QString &printer, const QPageLayout &page, qreal points, const QSizeF &needed,
    const QSizeF &area)
{
    qCInfo(lcPrint).noquote() << "The printer" << printer << "prints on a page of"
                              << pointSize(page)
                              << QStringLiteral("in the printer font at %1 pt: the print needs "
                                                "%2 x %3 twips of the printable %4 x %5")
                                     .arg(points)
                                     .arg(needed.width())
                                     .arg(needed.height())
                                     .arg(area.width())
                                     .arg(area.height());
}

PrintOutcome refusal(
    const QString &printer, const DescribedPaper &paper, const QSizeF &area, const QSizeF &needed)
{
    const bool nothingPrintable = area.width() <= 0 || area.height() <= 0;
    const PrintOutcome refused = faultWords::outcome({
        .kind = nothingPrintable ? PrintFault::Kind::PageNothingPrintable
                                 : PrintFault::Kind::PageTooSmall,
        .printer = printer,
        .page = paper.page,
        .margins = paper.margins,
        .marginsGiven = paper.marginsGiven,
        .printable = area / twipsPerPoint,
        .needed = needed / twipsPerPoint,
        .smallestFontPoints = smallestPrinterFontPoints,
    });
    qCWarning(lcPrint).noquote() << refused.reason;
    return refused;
}

} // namespace

PageFit fitPrintToPage(const QString &printer, const QPageLayout &described, const QFont &font,
    const std::optional<DescribedPaper> &asDescribed, const QList<PrintedEntry> &entries)
{
    const QPageLayout page = pageToUse(printer, described);
    const DescribedPaper paper = asDescribed && page == described
        ? *asDescribed
        : DescribedPaper { page.fullRect(QPageLayout::Point).size(),
              page.margins(QPageLayout::Point) };
    const QSizeF area = printableArea(page);
    // One font size for every game on a page that holds them all; on a smaller one, the games of
    // this print may still fit, and a refusal names what they need.
    std::vector<std::vector<PrintedEntry>> tried { widestEntries() };
    if (!entries.isEmpty())
        tried.emplace_back(entries.cbegin(), entries.cend());
    QSizeF needed;
    for (const std::vector<PrintedEntry> &held : tried) {
        for (qreal points = std::max(font.pointSizeF(), smallestPrinterFontPoints);
             points >= smallestPrinterFontPoints; points -= fontStepPoints) {
            const QFont sized = inSize(font, points);
            needed = roomNeeded(measureOnPdfPage(sized, page), held);
            if (holds(area, needed)) {
                logFit(printer, page, points, needed, area);
                return { page, sized, {}, &held == &tried.front() };
            }
        }
    }
    return { page, font, refusal(printer, paper, area, needed) };
}

PageFit PrinterPageFit::fit(const QString &printer, const QPageLayout &described,
    const std::optional<DescribedPaper> &asDescribed, const QList<PrintedEntry> &entries)
{
    if (m_everyGame && m_everyGame->first == described) {
        qCInfo(lcPrint).noquote() << "The printer" << printer << "prints on a page of"
                                  << pointSize(described) << "that holds every game, as before";
        return m_everyGame->second;
    }
    if (!m_font)
        m_font = printerFont();
    PageFit fitted = fitPrintToPage(printer, described, *m_font, asDescribed, entries);
    if (fitted.holdsEveryGame)
        m_everyGame.emplace(described, fitted);
    return fitted;
}

} // namespace pelmora
