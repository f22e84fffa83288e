#pragma once

#include "PrintDevice.h"
#include "PrintItem.h"
#include "PrintedDocument.h"

#include <QString>

#include <variant>
#include <vector>

namespace pelmora {

// The steps a page is written with. They are kept with the open document so that it can be laid
// out again when the printer it goes to measures differently from the one it was started on.
struct SetCurrentX {
    double twips;
};
struct SetCurrentY {
    double twips;
};
struct ItemsLine {
    PrintedEntry items;
};
struct TextLine {
    QString text;
};
struct EmptyLine { };
using PageStep = std::variant<SetCurrentX, SetCurrentY, ItemsLine, TextLine, EmptyLine>;

// Places text on pages, step by step, in twips from the printable area's top-left corner. The
// document opens with the first line written; its metrics are taken from the device then.
class PageLayout {
public:
    explicit PageLayout(const PrinterMeasures &printer);

    void apply(const PageStep &step);

    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    bool isOpen() const { return m_open; }
    const PrinterMetrics &metrics() const { return m_metrics; }
    const PrintedDocument &document() const { return m_document; }

    // The same steps laid out afresh, with the printer's metrics of now.
    static PageLayout replay(const PrinterMeasures &printer, const std::vector<PageStep> &steps);

private:
    void writeItems(const PrintedEntry &items);
    void writeText(const QString &text);
    void moveToColumn(int column);
    void moveToNextLine();
    void openDocument();
    bool textWouldPassBottom() const;
    void startNewPage();

    const PrinterMeasures *m_printer;
    PrinterMetrics m_metrics;
    PrintedDocument m_document;
    double m_x = 0;
    double m_y = 0;
    double m_topMargin = 0;
    int m_page = 0;
    bool m_open = false;
};

} // namespace pelmora
