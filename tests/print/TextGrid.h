#pragma once

#include "PrintDevice.h"
#include "PrintedDocument.h"

#include <QStringList>

namespace pelmora {

// One page of a document as lines of fixed-pitch text: a text's column is its x in whole average
// character widths, its line its y in whole line heights below the top. Faults name texts that
// stand between columns or lines, above the top, or over other text.
struct TextGrid {
    QStringList lines;
    QStringList faults;
};

TextGrid textGrid(
    const PrintedDocument &document, int page, const PrinterMetrics &metrics, double topTwips);

} // namespace pelmora
