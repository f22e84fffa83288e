#include "PdfSheet.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pelmora {

namespace {

// A number with at most four decimals, trailing zeros dropped: "12", "-3.5", "0.0001". Written
// digit by digit: the page's content is mostly numbers.
void appendNumber(QByteArray &out, double value)
{
    const std::int64_t tenThousandths = std::llround(value * 10000);
    std::uint64_t magnitude
        = tenThousandths < 0 ? -std::uint64_t(tenThousandths) : std::uint64_t(tenThousandths);
    char written[24];
    char *end = written + sizeof written;
    char *start = end;
    int decimals = 4;
    while (decimals > 0 && magnitude % 10 == 0) {
        magnitude /= 10;
        --decimals;
    }
    for (; decimals > 0; --decimals, magnitude /= 10)
        *--start = char('0' + magnitude % 10);
    if (start != end)
        *--start = '.';
    do {
        *--start = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (tenThousandths < 0)
        *--start = '-';
    out.append(start, end - start);
}

QByteArray number(double value)
{
    QByteArray text;
    appendNumber(text, value);
    return text;
}

// The byte of a character in WinAnsiEncoding, which is Latin-1 for the printable characters;
// others are shown as "?".
char winAnsiByte(QChar c)
{
    const char16_t code = c.unicode();
    const bool printable = (code >= 0x20 && code < 0x7f) || (code >= 0xa0 && code <= 0xff);
    return printable ? char(code) : '?';
}

void appendPdfString(QByteArray &out, const QString &text)
{
    out += '(';
    for (const QChar c : text) {
        const char byte = winAnsiByte(c);
        if (byte == '(' || byte == ')' || byte == '\\')
            out += '\\';
        out += byte;
    }
    out += ')';
}

// Each text placed by its own text matrix, so that no position depends on the one before.
QByteArray pageContent(const protocol::Sheet &sheet, int page)
{
    QByteArray content;
    content.reserve(64 + 40 * sheet.texts.size());
    content += "BT\n/F1 ";
    appendNumber(content, sheet.fontPoints);
    content += " Tf\n";
    for (const protocol::PlacedRun &run : sheet.texts) {
        if (run.page != page)
            continue;
        content += "1 0 0 1 ";
        appendNumber(content, run.x);
        content += ' ';
        appendNumber(content, sheet.height - run.baseline);
        content += " Tm ";
        appendPdfString(content, run.text);
        content += " Tj\n";
    }
    return content + "ET\n";
}

// The page's content as a Flate-compressed stream body. The fastest level: the content is short
// lines of few kinds, which its matching shrinks about as much as the slower levels do.
QByteArray compressedStream(const QByteArray &content)
{
    // qCompress writes the uncompressed length in four bytes, then the zlib stream.
    const QByteArray zlib = qCompress(content, 1);
    const qsizetype streamLength = zlib.size() - 4;
    QByteArray body
        = "<< /Length " + QByteArray::number(streamLength) + " /Filter /FlateDecode >>\nstream\n";
    body.append(zlib.constData() + 4, streamLength);
    return body + "\nendstream";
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
        if (m_offsets.size() < id)
            m_offsets.resize(id);
        m_offsets[id - 1] = m_bytes.size();
        m_bytes += QByteArray::number(id) + " 0 obj\n" + body + "\nendobj\n";
    }
    QByteArray finished(int root, int info)
    {
        const qsizetype table = m_bytes.size();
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

// The printer font, Liberation Mono, not embedded, with the window's measures of it: each code
// used as wide as one character was measured.
QByteArray fontObject(const protocol::Sheet &sheet)
{
    const CodeRange codes = codesUsed(sheet);
    const QByteArray width
        = number(sheet.fontPoints > 0 ? sheet.advance / sheet.fontPoints * 1000 : 600);
    QByteArray widths;
    widths.reserve((codes.last - codes.first + 1) * (width.size() + 1));
    for (int code = codes.first; code <= codes.last; ++code)
        widths += (code == codes.first ? "" : " ") + width;
    return "<< /Type /Font /Subtype /Type1 /BaseFont /LiberationMono /Encoding /WinAnsiEncoding "
           "/FirstChar "
        + QByteArray::number(codes.first) + " /LastChar " + QByteArray::number(codes.last)
        + " /Widths [" + widths + "] /FontDescriptor 5 0 R >>";
}

// The line's measures as the window measured the face: text is read back where it was laid out.
QByteArray fontDescriptor(const protocol::Sheet &sheet)
{
    const double ascent = sheet.fontPoints > 0 ? sheet.ascent / sheet.fontPoints * 1000 : 833;
    return "<< /Type /FontDescriptor /FontName /LiberationMono /Flags 33 /FontBBox [-23 -250 715 "
           "805] "
           "/ItalicAngle 0 /Ascent "
        + number(ascent) + " /Descent -300 /CapHeight 562 /StemV 51 >>";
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
    file.object(descriptor, fontDescriptor(sheet));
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
