/*
 * Asks the print server for its default printer and walks the bytes of the IPP answer itself,
 * without libcups's reader. readRefusal sends the request and gathers the answer, refusalIn steps
 * through its attributes, and textOf decodes the texts found. A refusal comes out only when the
 * answer names the printer and says it takes no jobs; a failed request or a length running past
 * the answer's end gives nullopt.
 */
#include "RefusalReader.h"

#include <iterator>

namespace pelmora {

namespace {

// More than any answer to three attributes holds.
constexpr qsizetype longestAnswer = 1024 * 1024;
// Version (2 bytes), status (2) and request number (4) come before the first group; the status is
// not looked at.
constexpr qsizetype headerBytes = 8;

int twoBytes(const QByteArray &bytes, qsizetype at)
{
    // High byte first, and unsigned, or a byte above 127 could turn the result negative: 0x01 0x2C
    // gives 300.
    return (static_cast<uchar>(bytes.at(at)) << 8) | static_cast<uchar>(bytes.at(at + 1));
}

// A text value, with the language first where it has one.
QString textOf(ipp_tag_t tag, const QByteArray &value)
{
    if (tag != IPP_TAG_TEXTLANG)
        return QString::fromUtf8(value);
    if (value.size() < 2)
        return QString();
    // Language length, language, text length, text: with "en" the text starts at byte 6.
    const qsizetype language = twoBytes(value, 0);
    if (value.size() < 4 + language)
        return QString();
    return QString::fromUtf8(value.mid(4 + language, twoBytes(value, 2 + language)));
}

} // namespace

std::optional<Refusal> refusalIn(const QByteArray &answer)
{
    std::optional<bool> accepting;
    Refusal refusal;
    QByteArray name;
    qsizetype at = headerBytes;
    while (at < answer.size()) {
        const auto tag = static_cast<ipp_tag_t>(static_cast<uchar>(answer.at(at++)));
        if (tag == IPP_TAG_END)
            break;
        if (tag < IPP_TAG_UNSUPPORTED_VALUE)
            continue; // a group begins
        if (at + 2 > answer.size())
            return std::nullopt;
        const qsizetype nameLength = twoBytes(answer, at);
        at += 2;
        if (at + nameLength + 2 > answer.size())
            return std::nullopt;
        if (nameLength > 0)
            name = answer.mid(at, nameLength);
        at += nameLength;
        const qsizetype valueLength = twoBytes(answer, at);
        at += 2;
        if (at + valueLength > answer.size())
            return std::nullopt;
        const QByteArray value = answer.mid(at, valueLength);
        at += valueLength;
        if (nameLength == 0)
            continue; // a further value of the same attribute, or a collection's member
        if (name == "printer-is-accepting-jobs" && tag == IPP_TAG_BOOLEAN && valueLength == 1)
            accepting = value.at(0) != 0;
        else if (name == "printer-state-message"
            && (tag == IPP_TAG_TEXT || tag == IPP_TAG_TEXTLANG))
            refusal.message = textOf(tag, value);
        else if (name == "printer-name" && (tag == IPP_TAG_NAME || tag == IPP_TAG_NAMELANG))
            refusal.printer = textOf(tag == IPP_TAG_NAMELANG ? IPP_TAG_TEXTLANG : tag, value);
    }
    // An answer that never says whether jobs are accepted counts as no refusal, just as one that
    // says they are.
    if (!accepting || *accepting || refusal.printer.isEmpty())
        return std::nullopt;
    return refusal;
}

std::optional<Refusal> readRefusal(http_t *http)
{
    static const char *const wanted[]
        = { "printer-name", "printer-is-accepting-jobs", "printer-state-message" };
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
        int(std::size(wanted)), nullptr, wanted);
    // Sent in chunks (no length of data to follow), which an empty write ends.
    http_status_t status = cupsSendRequest(http, request, "/", CUPS_LENGTH_VARIABLE);
    ippDelete(request);
    if (status == HTTP_STATUS_CONTINUE && httpWrite2(http, "", 0) < 0)
        status = HTTP_STATUS_ERROR;
    while (status == HTTP_STATUS_CONTINUE)
        status = httpUpdate(http);
    if (status != HTTP_STATUS_OK) {
        // The rest of the body is read away, so that the connection can carry another request.
        httpFlush(http);
        return std::nullopt;
    }
    QByteArray answer;
    char chunk[8192];
    // The limit is tested before each read, so the answer can pass it by up to 8191 bytes. A read
    // error ends the loop as the body's end does.
    for (ssize_t read = 0;
         answer.size() < longestAnswer && (read = httpRead2(http, chunk, sizeof chunk)) > 0;)
        answer.append(chunk, read);
    httpFlush(http);
    return refusalIn(answer);
}

} // namespace pelmora
