#pragma once

#include "PdfWords.h"
#include "SampleRun.h"

#include <QPageLayout>
#include <QStringList>

#include <vector>

namespace pelmora {

// A run read back from the PDF it was printed to.
struct RunOnPaper {
    PageGrid grid; // the font's pitch and line height as the title and "Good Luck !!!" show them
    // Empty when every word of every game stands at its place inside the printable area of a
    // page of the paper's size, and each page ends only where its next line would have passed
    // the bottom.
    QStringList faults;
};

RunOnPaper readRunOnPaper(
    const PdfText &text, const QPageLayout &paper, const std::vector<SampleGame> &games);

// The printable area as the PDF writer places it (its margins in whole dots), in points from the
// page's top-left corner.
QRectF printableArea(const QPageLayout &paper);

} // namespace pelmora
