/*
 * Turns steps into texts placed on pages, in twips, by moving one current position through them.
 * The first line step opens the document, reading the printer's metrics and fixing the top margin
 * from the y set so far. Pages break only when a text is about to be placed, so trailing empty
 * lines add no page.
 */
#include "PageLayout.h"

#include <algorithm>

namespace pelmora {

namespace {

template<class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

bool isLineBreak(const PrintItem &item)
{
    return item.text == lineBreakItemText;
}

} // namespace

PageLayout::PageLayout(const PrinterMeasures &printer)
    : m_printer(&printer)
{
}

PageLayout PageLayout::replay(const PrinterMeasures &printer, const std::vector<PageStep> &steps)
{
    PageLayout layout(printer);
    for (const PageStep &step : steps)
        layout.apply(step);
    return layout;
}

void PageLayout::apply(const PageStep &step)
{
    std::visit(Overloaded {
                   [this](const SetCurrentX &set) { m_x = set.twips; },
                   [this](const SetCurrentY &set) { m_y = set.twips; },
                   [this](const ItemsLine &line) {
                       openDocument();
                       writeItems(line.items);
                       moveToNextLine();
                   },
                   [this](const TextLine &line) {
                       openDocument();
                       writeText(line.text);
                       moveToNextLine();
                   },
                   [this](const EmptyLine &) {
                       openDocument();
                       moveToNextLine();
                   },
               },
        step);
}

void PageLayout::writeItems(const PrintedEntry &items)
{
    m_document.entries.append(items);
    for (const PrintItem &item : items) {
        if (isLineBreak(item)) {
            moveToNextLine();
            continue;
        }
        moveToColumn(item.column);
        writeText(QString::fromStdString(item.text));
    }
}

void PageLayout::writeText(const QString &text)
{
    if (text.isEmpty())
        return;
    if (textWouldPassBottom())
        startNewPage();
    m_document.texts.append(PlacedText { m_page, m_x, m_y, text });
    m_x += m_printer->textWidth(text);
}

// Column n starts n - 1 average character widths from the left edge. A position already past the
// column stays where it is, so that nothing is written over text of the same line.
void PageLayout::moveToColumn(int column)
{
    // With an average width of 100, column 5 starts at 400; a position already at 450 stays there.
    const double columnX = (column - 1) * m_metrics.averageCharWidth;
    m_x = std::max(m_x, columnX);
}

void PageLayout::moveToNextLine()
{
    m_x = 0;
    m_y += m_metrics.lineHeight;
}

// A new document starts on its first page; later pages start as far down as the document did.
void PageLayout::openDocument()
{
    if (m_open)
        return;
    m_open = true;
    m_metrics = m_printer->metrics();
    m_page = 0;
    m_document = PrintedDocument {};
    // Leaves room for one line below the top margin where the page is tall enough; the floor of 0
    // keeps the upper bound from dropping below the lower, which std::clamp does not allow.
    const double lowestTop = std::max(0.0, m_metrics.printableHeight - m_metrics.lineHeight);
    m_topMargin = std::clamp(m_y, 0.0, lowestTop);
}

bool PageLayout::textWouldPassBottom() const
{
    // Text at the top margin stays put, since a new page would give it no more room. With a top
    // margin of 100, a height of 1000 and lines of 240, text at 760 still fits and at 761 moves
    // on.
    return m_y > m_topMargin && m_y + m_metrics.lineHeight > m_metrics.printableHeight;
}

void PageLayout::startNewPage()
{
    ++m_page;
    m_document.pageCount = m_page + 1;
    // x is kept, so the text stays in its column.
    m_y = m_topMargin;
}

} // namespace pelmora
