// The PDF the print process writes from a sheet, read back by the tools a printer's filters and
// PDF readers are built on: its page content compressed, sound to qpdf, in a font every reader
// has, and every text read back by pdftotext at the place the sheet gives it.
#include "PdfSheet.h"
#include "NeededTool.h"
#include "PdfWords.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pelmora {
namespace {

// Two pages in the measures the window gives Liberation Mono at 10 pt, placed to a ten-thousandth
// of a point (the precision the PDF keeps), with the characters a PDF string must escape and one
// it cannot show.
protocol::Sheet twoPageSheet()
{
    protocol::Sheet sheet;
    sheet.width = 300;
    sheet.height = 200;
    sheet.fontPoints = 10;
    sheet.advance = 6.001;
    sheet.ascent = 8.335;
    sheet.pages = 2;
    sheet.texts = {
        { 0, 20.4995, 30.25, QStringLiteral("[Game 1 ]") },
        { 0, 80.4995, 30.25, QStringLiteral("07 - 12 - 33") },
        { 0, 20.4995, 41.5005, QStringLiteral("(back\\slash)") },
        { 1, 20, 30, QStringLiteral("caf\u00e9 \u4e2d") },
    };
    return sheet;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(program, process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

class PdfSheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char *tool : { "pdftotext", "qpdf" })
            PELMORA_NEED_TOOL(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                std::string(tool) + " is not installed (Debian packages poppler-utils, qpdf)");
        pdf = pdfOf(twoPageSheet());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(pdf), pdf.size());
    }
    QString path() const { return folder.filePath(QStringLiteral("sheet.pdf")); }

    QTemporaryDir folder;
    QByteArray pdf;
};

TEST_F(PdfSheetTest, EveryStreamIsFlateCompressedAndTheFileIsSound)
{
    const QRegularExpression streamDictionary(QStringLiteral("<<([^<>]*)>>\\s*stream\\r?\\n"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString latin1 = QString::fromLatin1(pdf);
    int streams = 0;
    for (const auto &match : streamDictionary.globalMatch(latin1)) {
        ++streams;
        EXPECT_TRUE(match.captured(1).contains(QStringLiteral("/Filter /FlateDecode")))
            << match.captured(1).toStdString();
    }
    EXPECT_EQ(streams, 2); // a content stream for each page
    // No text operator is left in the clear.
    EXPECT_FALSE(pdf.contains(" Tj")) << pdf.toStdString();

    const QString said = run(QStringLiteral("qpdf"), { QStringLiteral("--check"), path() });
    EXPECT_TRUE(said.contains(QStringLiteral("No syntax or stream encoding errors")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("WARNING"))) << said.toStdString();
}

// Courier is one of the fonts every PDF reader and printer has: none needs the file to carry it.
TEST_F(PdfSheetTest, TheFontIsOneEveryReaderCarries)
{
    PELMORA_NEED_TOOL(!QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty(),
        "pdffonts is not installed (Debian package poppler-utils)");
    const QStringList lines
        = run(QStringLiteral("pdffonts"), { path() }).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3)
        << lines.join(QLatin1Char('\n')).toStdString(); // heading, rule, font
    EXPECT_EQ(lines.at(2).section(QLatin1Char(' '), 0, 0), QStringLiteral("Courier"))
        << lines.at(2).toStdString();
}

TEST_F(PdfSheetTest, EachTextIsReadBackWithItsTopAtTheLinesTop)
{
    const protocol::Sheet sheet = twoPageSheet();
    const PdfText read = readPdfText(path());
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    ASSERT_EQ(read.pages.size(), 2);
    EXPECT_EQ(read.pages.at(0), QSizeF(300, 200));
    QList<PdfWord> expected;
    for (const protocol::PlacedRun &text : sheet.texts) {
        static const QRegularExpression word(QStringLiteral("\\S+"));
        for (const auto &match : word.globalMatch(text.text)) {
            const double x = text.x + match.capturedStart() * sheet.advance;
            const double top = text.baseline - sheet.ascent;
            expected.append({ text.page, x, top, x + match.capturedLength() * sheet.advance,
                top + sheet.fontPoints, match.captured() });
        }
    }
    // What WinAnsiEncoding cannot hold is printed as "?".
    expected.last().text = QStringLiteral("?");
    EXPECT_EQ(wordDifferences(read.words, expected, 0.0002), QStringList());
}

TEST_F(PdfSheetTest, TheLayoutReadsAsTheLinesWerePlaced)
{
    const QString text = run(
        QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path(), QStringLiteral("-") });
    QStringList lines;
    for (const QString &line : text.section(QLatin1Char('\f'), 0, 0).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    ASSERT_EQ(lines.size(), 2) << text.toStdString();
    // Ten characters from the first text's start to the second's, as their x places them.
    EXPECT_EQ(lines.at(0), QStringLiteral("[Game 1 ] 07 - 12 - 33"));
    EXPECT_EQ(lines.at(1), QStringLiteral("(back\\slash)"));
}

} // namespace
} // namespace pelmora
