/*
 * Sets up PDF writers the same way for measuring a font as for writing a document, so that texts
 * come out as wide as they were laid out.
 */
#include "PdfPage.h"

#include <QBuffer>
#include <QPdfWriter>

namespace pelmora {

void setUpPdfWriter(QPdfWriter &writer, const QPageLayout &pageLayout)
{
    writer.setResolution(pdfResolution);
    writer.setPageLayout(pageLayout);
    writer.setTitle(QStringLiteral("Pelmora"));
    writer.setCreator(QStringLiteral("Pelmora"));
}

FontMeasure measureOnPdfPage(const QFont &font, const QPageLayout &pageLayout)
{
    // Declared before the writer, which points to it until it is destroyed.
    QBuffer nowhere;
    QPdfWriter writer(&nowhere);
    setUpPdfWriter(writer, pageLayout);
    return FontMeasure(font, writer);
}

} // namespace pelmora
