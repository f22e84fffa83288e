#pragma once

#include "PrintItem.h"

#include <QList>
#include <QString>

namespace pelmora {

// One piece of text on a printed page, its top-left corner in twips from the top-left corner
// of the printable area.
struct PlacedText {
    int page = 0; // counted from 0
    double xTwips = 0;
    double yTwips = 0;
    QString text;

    friend bool operator==(const PlacedText &, const PlacedText &) = default;
};

// A finished print document: positioned text, ready for a print device to render.
struct PrintedDocument {
    QList<PlacedText> texts;
    int pageCount = 1;
    // The games' entries it was laid out from, in order: what a page must hold for it.
    QList<PrintedEntry> entries;

    friend bool operator==(const PrintedDocument &, const PrintedDocument &) = default;
};

} // namespace pelmora
