// Every step from a printed run to its PDF, repeated for a profiler to count each apart
// (bench/callgrind-pdf.sh): the window checks the printer's page against the print in the printer
// font (fitPrintToPage, the font looked up as on each Print), lays the document out for the page
// (sheetOf) and writes it
// as the lines it hands the print process (protocol::linesOf); the print process reads the lines
// back (WindowLink::receiveDocument, from its standard input as in a Print) and writes the PDF
// (pdfOf). The run is the board of the program's window after a click on Do Quick Picks, printed
// to a device that measures like the PDF device, on the default page.
//
//   pelmora_bench_board_to_pdf [--draft] lotto|pick10 GAMES PASSES [PDF_FILE]
//
// With --draft, each pass first writes the draft as a Print does before the printer is found
// (the document laid out for the window's page, ended by "draft"), which the print process reads
// too before the document. PDF_FILE, when given, receives the PDF of the last pass.

#include "DefaultPageLayout.h"
#include "GameKind.h"
#include "PageFit.h"
#include "PdfPage.h"
#include "PdfSheet.h"
#include "PrinterFont.h"
#include "RecordingPrinter.h"
#include "WindowDriver.h"
#include "WindowLink.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

namespace {

// The window's check of the page the printer describes, here the default page.
[[gnu::noipa]] bool windowChecksThePage()
{
    const QPageLayout page = pelmora::defaultPageLayout();
    return pelmora::fitPrintToPage(QStringLiteral("Test"), page, pelmora::printerFont(),
        pelmora::DescribedPaper {
            page.fullRect(QPageLayout::Point).size(), page.margins(QPageLayout::Point) })
        .fits();
}

// The window's side, as a Print writes the document for the printer's page.
[[gnu::noipa]] QByteArray windowWritesTheDocument(
    const pelmora::PrintedDocument &document, const pelmora::FontMeasure &measure)
{
    return pelmora::protocol::linesOf(
        pelmora::sheetOf(document, pelmora::defaultPageLayout(), measure));
}

// The draft, as the window offers it before the printer's page is known: here the same page.
[[gnu::noipa]] QByteArray windowWritesTheDraft(
    const pelmora::PrintedDocument &document, const pelmora::FontMeasure &measure)
{
    return pelmora::protocol::linesOf(
        pelmora::sheetOf(document, pelmora::defaultPageLayout(), measure), true);
}

// The print process's side: the document read from its standard input, and its PDF.
[[gnu::noipa]] QByteArray processWritesThePdf(pelmora::WindowLink &link)
{
    const std::optional<pelmora::WindowLink::HandOver> handOver = link.receiveDocument();
    return handOver ? pelmora::pdfOf(handOver->sheet) : QByteArray();
}

pelmora::PrintedDocument printedRun(pelmora::GameKind game, int games)
{
    pelmora::bench::RecordingPrinter printer;
    pelmora::bench::WindowDriver driver(printer);
    driver.switchPrintingOn();
    driver.chooseGame(game);
    driver.setGameCount(games);
    driver.settle();
    driver.clickDoQuickPicks();
    driver.clickPrint();
    driver.settle();
    return printer.lastDocument();
}

// Makes the file the print process's standard input, as the window's end of the connection is.
bool readFrom(QTemporaryFile &file)
{
    return file.flush() && file.seek(0) && ::dup2(file.handle(), STDIN_FILENO) == STDIN_FILENO;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments();
    const bool draft = arguments.removeAll(QStringLiteral("--draft")) > 0;
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: %s [--draft] lotto|pick10 GAMES PASSES [PDF_FILE]\n", argv[0]);
        return 2;
    }
    const pelmora::GameKind game = arguments.at(1) == QStringLiteral("pick10")
        ? pelmora::GameKind::Pick10
        : pelmora::GameKind::Lotto;
    const int passes = arguments.at(3).toInt();
    const pelmora::PrintedDocument document = printedRun(game, arguments.at(2).toInt());
    const pelmora::FontMeasure measure
        = pelmora::measureOnPdfPage(pelmora::printerFont(), pelmora::defaultPageLayout());

    // Each pass is one Print's conversation: the window's greeting, then its lines.
    QByteArray pdf;
    for (int pass = 0; pass < passes; ++pass) {
        QTemporaryFile lines;
        if (!lines.open())
            return 1;
        lines.write(pelmora::protocol::lineOf(
            pelmora::protocol::FromWindow { pelmora::protocol::Hello {} }));
        if (draft)
            lines.write(windowWritesTheDraft(document, measure));
        if (!windowChecksThePage())
            return 1;
        lines.write(windowWritesTheDocument(document, measure));
        if (!readFrom(lines))
            return 1;
        pelmora::WindowLink link;
        if (!link.greeted())
            return 1;
        pdf = processWritesThePdf(link);
    }
    if (pdf.isEmpty())
        return 1;
    std::printf("texts=%lld pdf_bytes=%lld\n", static_cast<long long>(document.texts.size()),
        static_cast<long long>(pdf.size()));
    if (arguments.size() > 4) {
        QFile out(arguments.at(4));
        if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size())
            return 1;
    }
    return 0;
}
