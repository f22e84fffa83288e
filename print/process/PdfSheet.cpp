/*
 * Builds a whole PDF in memory from a laid-out sheet. The page count is settled first, because the
 * page tree names its pages before they are written. Shared objects then take the numbers 1 to 5
 * and each page a pair from 6 on, its content stream second. The file writer notes where each
 * object starts, and the cross-reference table made from those offsets comes last.
 */
#include "PdfSheet.h"

#include <QList>

#include <algorithm>

namespace pelmora {

namespace {

QByteArray number(double value)
{
    // Fixed notation, as PDF numbers allow no exponent. 12.5000 becomes 12.5, and 100.0000 stops
    // at the point and becomes 100.
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    // A tiny negative such as -0.00001 rounds to -0.0000 and is trimmed to -0.
    return text == "-0" ? QByteArray("0") : text;
}

// A PDF string in WinAnsiEncoding, which is Latin-1 for the printable characters; others are
// shown as "?".
QByteArray pdfString(const QString &text)
{
    QByteArray written = "(";
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        const bool printable = (code >= 0x20 && code < 0x7f) || (code >= 0xa0 && code <= 0xff);
        const char byte = printable ? char(code) : '?';
        // Unescaped, a parenthesis or backslash could end the string early or alter it.
        if (byte == '(' || byte == ')' || byte == '\\')
            written += '\\';
        written += byte;
    }
    return written + ')';
}

QByteArray pageContent(const protocol::Sheet &sheet, int page)
{
    QByteArray content = "BT\n/F1 " + number(sheet.fontPoints) + " Tf\n";
    for (const protocol::PlacedRun &run : sheet.texts) {
        if (run.page != page)
            continue;
        // Tm sets the position outright, so runs do not depend on each other's order. PDF measures
        // upwards from the bottom: on a sheet 800 high, a baseline 100 down is written as 700.
        content += "1 0 0 1 " + number(run.x) + ' ' + number(sheet.height - run.baseline) + " Tm "
            + pdfString(run.text) + " Tj\n";
    }
    return content + "ET\n";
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

} // namespace

QByteArray pdfOf(const protocol::Sheet &sheet)
{
    // An empty sheet still gives one page, and a run on zero-based page 2 makes at least three.
    int pages = std::max(sheet.pages, 1);
    for (const protocol::PlacedRun &run : sheet.texts)
        pages = std::max(pages, run.page + 1);
    // The object bodies below spell some of these numbers out, as in "5 0 R", so both must change
    // together.
    const int catalog = 1, pageTree = 2, font = 3, info = 4, descriptor = 5;
    PdfFile file;
    QByteArray kids;
    for (int page = 0; page < pages; ++page)
        kids += (page ? " " : "") + QByteArray::number(6 + 2 * page) + " 0 R";
    file.object(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
    file.object(pageTree,
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    // Font measures are in thousandths of the size: an advance of 6 at 10 points gives 600. The
    // fixed values avoid dividing by zero.
    const double ascent = sheet.fontPoints > 0 ? sheet.ascent / sheet.fontPoints * 1000 : 833;
    // Every character as wide as the window measured the printer font's.
    const QByteArray width
        = number(sheet.fontPoints > 0 ? sheet.advance / sheet.fontPoints * 1000 : 600);
    QByteArray widths;
    for (int code = 32; code <= 255; ++code)
        widths += (code == 32 ? "" : " ") + width;
    file.object(font,
        "<< /Type /Font /Subtype /Type1 /BaseFont /LiberationMono /Encoding /WinAnsiEncoding "
        "/FirstChar "
        "32 /LastChar 255 /Widths ["
            + widths + "] /FontDescriptor 5 0 R >>");
    // The line's measures as the window measured the face: text is read back where it was laid
    // out.
    file.object(descriptor,
        "<< /Type /FontDescriptor /FontName /LiberationMono /Flags 33 /FontBBox [-23 -250 715 805] "
        "/ItalicAngle 0 /Ascent "
            + number(ascent) + " /Descent -300 /CapHeight 562 /StemV 51 >>");
    file.object(info, "<< /Title (Pelmora) /Creator (Pelmora) /Producer (Pelmora) >>");
    const QByteArray mediaBox = "[0 0 " + number(sheet.width) + ' ' + number(sheet.height) + ']';
    for (int page = 0; page < pages; ++page) {
        const int pageObject = 6 + 2 * page;
        const QByteArray content = pageContent(sheet, page);
        file.object(pageObject,
            "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox
                + " /Resources << /Font << /F1 3 0 R >> >> /Contents "
                + QByteArray::number(pageObject + 1) + " 0 R >>");
        // The length is counted in bytes and includes the content's final newline.
        file.object(pageObject + 1,
            "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
                + "endstream");
    }
    return file.finished(catalog, info);
}

} // namespace pelmora
