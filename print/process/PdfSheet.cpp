#include "PdfSheet.h"

#include <QList>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace pelmora {

namespace {

// Numbers are written with at most four decimals, and kept as whole ten-thousandths meanwhile:
// a text placed relative to the one before lands exactly where its own position rounds to.
std::int64_t tenThousandths(double value)
{
    return std::llround(value * 10000);
}

// Writes "12", "-3.5", "0.0001": trailing zeros dropped. Returns the end of what it wrote; at
// most 21 characters.
char *writeNumber(char *out, std::int64_t tenThousandths)
{
    std::uint64_t magnitude
        = tenThousandths < 0 ? -std::uint64_t(tenThousandths) : std::uint64_t(tenThousandths);
    char reversed[24];
    char *digit = reversed;
    int decimals = 4;
    while (decimals > 0 && magnitude % 10 == 0) {
        magnitude /= 10;
        --decimals;
    }
    for (; decimals > 0; --decimals, magnitude /= 10)
        *digit++ = char('0' + magnitude % 10);
    if (digit != reversed)
        *digit++ = '.';
    do {
        *digit++ = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (tenThousandths < 0)
        *digit++ = '-';
    while (digit != reversed)
        *out++ = *--digit;
    return out;
}

QByteArray number(double value)
{
    char written[24];
    return QByteArray(written, writeNumber(written, tenThousandths(value)) - written);
}

// Courier's ascent, in thousandths of the size: readers place its text by it, whatever a file
// says.
constexpr int courierAscent = 629;

// The sheet places each text's baseline the window's ascent below the line's top; in Courier the
// same top is Courier's ascent above the baseline.
double courierBaseline(const protocol::Sheet &sheet, const protocol::PlacedRun &run)
{
    return run.baseline - sheet.ascent + sheet.fontPoints * courierAscent / 1000;
}

// The byte of a character in WinAnsiEncoding, which is Latin-1 for the printable characters;
// others are shown as "?".
char winAnsiByte(QChar c)
{
    const char16_t code = c.unicode();
    const bool printable = (code >= 0x20 && code < 0x7f) || (code >= 0xa0 && code <= 0xff);
    return printable ? char(code) : '?';
}

// A PDF string: at most two bytes a character and its parentheses.
char *writePdfString(char *out, const QString &text)
{
    *out++ = '(';
    for (const QChar c : text) {
        const char byte = winAnsiByte(c);
        if (byte == '(' || byte == ')' || byte == '\\')
            *out++ = '\\';
        *out++ = byte;
    }
    *out++ = ')';
    return out;
}

char *writeText(char *out, std::string_view text)
{
    return std::copy(text.begin(), text.end(), out);
}

// Each text placed by Td from where the one before it stands (the first from the page's
// corner), in whole ten-thousandths of a point, so that no error adds up; most move along a line
// or straight down.
QByteArray pageContent(const protocol::Sheet &sheet, int page)
{
    constexpr qsizetype mostPerText = 2 * 21 + 16; // two numbers, " Td ", " Tj\n"
    qsizetype bound = 64;
    for (const protocol::PlacedRun &run : sheet.texts)
        bound += run.page == page ? mostPerText + 2 * run.text.size() : 0;
    QByteArray content(bound, Qt::Uninitialized);
    char *out = writeText(content.data(), "BT\n/F1 ");
    out = writeNumber(out, tenThousandths(sheet.fontPoints));
    out = writeText(out, " Tf\n");
    std::int64_t lineX = 0, lineY = 0;
    for (const protocol::PlacedRun &run : sheet.texts) {
        if (run.page != page)
            continue;
        const std::int64_t x = tenThousandths(run.x);
        const std::int64_t y = tenThousandths(sheet.height - courierBaseline(sheet, run));
        out = writeNumber(out, x - lineX);
        *out++ = ' ';
        out = writeNumber(out, y - lineY);
        out = writeText(out, " Td ");
        out = writePdfString(out, run.text);
        out = writeText(out, " Tj\n");
        lineX = x;
        lineY = y;
    }
    out = writeText(out, "ET\n");
    content.truncate(out - content.constData());
    return content;
}

QByteArray stream(const QByteArray &data, const char *filter)
{
    return "<< /Length " + QByteArray::number(data.size()) + filter + " >>\nstream\n" + data
        + "\nendstream";
}

// The page's content as a Flate-compressed stream. The fastest level, and a window of 4 KB: the
// content is short lines of few kinds, which repeat within a few lines, and the compressor's
// tables, which it clears for each stream, stay small. Content the compressor cannot take (it
// could not have its memory) goes uncompressed.
QByteArray compressedStream(const QByteArray &content)
{
    z_stream compressor {};
    constexpr int fastest = 1, windowBits = 12, memoryLevel = 5;
    if (deflateInit2(&compressor, fastest, Z_DEFLATED, windowBits, memoryLevel, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return stream(content, "");
    QByteArray compressed(
        qsizetype(deflateBound(&compressor, uLong(content.size()))), Qt::Uninitialized);
    compressor.next_in = reinterpret_cast<const Bytef *>(content.constData());
    compressor.avail_in = uInt(content.size());
    compressor.next_out = reinterpret_cast<Bytef *>(compressed.data());
    compressor.avail_out = uInt(compressed.size());
    const bool whole = deflate(&compressor, Z_FINISH) == Z_STREAM_END;
    compressed.truncate(qsizetype(compressor.total_out));
    deflateEnd(&compressor);
    return whole ? stream(compressed, " /Filter /FlateDecode") : stream(content, "");
}

// The codes the texts use, as WinAnsiEncoding writes them: the font's widths cover these.
struct CodeRange {
    int first = 32;
    int last = 32;
};

CodeRange codesUsed(const protocol::Sheet &sheet)
{
    int first = 255, last = 32;
    for (const protocol::PlacedRun &run : sheet.texts) {
        for (const QChar c : run.text) {
            const int code = static_cast<unsigned char>(winAnsiByte(c));
            first = std::min(first, code);
            last = std::max(last, code);
        }
    }
    return { std::min(first, last), last };
}

class PdfFile {
public:
    void object(int id, const QByteArray &body)
    {
        // Ids start at 1 and may come in any order, but a skipped one would be listed as in use at
        // offset 0.
        if (m_offsets.size() < id)
            m_offsets.resize(id);
        m_offsets[id - 1] = m_bytes.size();
        m_bytes += QByteArray::number(id) + " 0 obj\n" + body + "\nendobj\n";
    }
    QByteArray finished(int root, int info)
    {
        const qsizetype table = m_bytes.size();
        // Entry 0 heads the free list, hence the one added to the size. Each entry must be exactly
        // 20 bytes, so offsets are padded to ten digits.
        m_bytes
            += "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
        for (const qsizetype offset : m_offsets)
            m_bytes += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        m_bytes += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root "
            + QByteArray::number(root) + " 0 R /Info " + QByteArray::number(info)
            + " 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
        return m_bytes;
    }

private:
    QByteArray m_bytes = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> m_offsets;
};

// Courier, one of the fonts every PDF reader and printer carries, so that none has to guess a
// face: its advance is the printer font's (0.6 of the size), and each code used is as wide as
// the window measured one character.
QByteArray fontObject(const protocol::Sheet &sheet)
{
    const CodeRange codes = codesUsed(sheet);
    const QByteArray width
        = number(sheet.fontPoints > 0 ? sheet.advance / sheet.fontPoints * 1000 : 600);
    const QByteArray widths = width + (' ' + width).repeated(codes.last - codes.first);
    return "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding "
           "/FirstChar "
        + QByteArray::number(codes.first) + " /LastChar " + QByteArray::number(codes.last)
        + " /Widths [" + widths + "] /FontDescriptor 5 0 R >>";
}

QByteArray fontDescriptor()
{
    return "<< /Type /FontDescriptor /FontName /Courier /Flags 33 "
           "/FontBBox [-23 -250 715 805] /ItalicAngle 0 /Ascent 629 /Descent -157 /CapHeight 562 "
           "/StemV 51 >>";
}

} // namespace

QByteArray pdfOf(const protocol::Sheet &sheet)
{
    int pages = std::max(sheet.pages, 1);
    for (const protocol::PlacedRun &run : sheet.texts)
        pages = std::max(pages, run.page + 1);
    const int catalog = 1, pageTree = 2, font = 3, info = 4, descriptor = 5;
    PdfFile file;
    QByteArray kids;
    for (int page = 0; page < pages; ++page)
        kids += (page ? " " : "") + QByteArray::number(6 + 2 * page) + " 0 R";
    file.object(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
    file.object(pageTree,
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    file.object(font, fontObject(sheet));
    file.object(descriptor, fontDescriptor());
    file.object(info, "<< /Title (Pelmora) /Creator (Pelmora) /Producer (Pelmora) >>");
    const QByteArray mediaBox = "[0 0 " + number(sheet.width) + ' ' + number(sheet.height) + ']';
    for (int page = 0; page < pages; ++page) {
        const int pageObject = 6 + 2 * page;
        file.object(pageObject,
            "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox
                + " /Resources << /Font << /F1 3 0 R >> >> /Contents "
                + QByteArray::number(pageObject + 1) + " 0 R >>");
        file.object(pageObject + 1, compressedStream(pageContent(sheet, page)));
    }
    return file.finished(catalog, info);
}

} // namespace pelmora
