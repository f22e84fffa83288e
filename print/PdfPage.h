#pragma once

#include "PageRenderer.h"

#include <QPageLayout>

class QFont;
class QPdfWriter;

namespace pelmora {

// The PDF pages the print devices make, at the resolution Qt gives a CUPS printer's
// high-resolution page, in dots per inch.
inline constexpr int pdfResolution = 1200;

// Readies a PDF writer for a document on the page: the resolution, the page, the document's title.
void setUpPdfWriter(QPdfWriter &writer, const QPageLayout &pageLayout);

// The font measured on such a page, as documents on it are laid out and rendered.
FontMeasure measureOnPdfPage(const QFont &font, const QPageLayout &pageLayout);

} // namespace pelmora
