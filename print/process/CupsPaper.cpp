#include "CupsPaper.h"

#include "CupsAnswer.h"
#include "CupsConnection.h"
#include "DefaultPage.h"
#include "PrintLog.h"

#include <QSizeF>

#include <cups/pwg.h>

#include <cmath>
#include <cstring>

namespace pelmora {

namespace {

constexpr double pointsPerMillimetre = 72 / 25.4;

// A paper side in hundredths of a millimetre, in whole points: the window matches the size to
// the paper it names.
double sidePoints(int hundredths)
{
    return std::round(hundredths / 100.0 * pointsPerMillimetre);
}

// A margin in hundredths of a millimetre, in points to a tenth: the print server rounds the
// printer's own measure (often whole points) to its unit.
double marginPoints(int hundredths)
{
    return std::round(hundredths / 100.0 * pointsPerMillimetre * 10) / 10;
}

// The paper named as lpoptions users name it, whether or not the printer lists it: by
// its PWG name ("na_letter_8.5x11in", "iso_a4_210x297mm", any self-describing one), its legacy
// IPP name ("na-letter", "iso-a4") or its common name ("Letter", "A4", "Legal"), written in any
// case ("letter", "LETTER").
const pwg_media_t *paperNamed(const QByteArray &media)
{
    const QByteArray lower = media.toLower();
    const QByteArray capitalised = lower.left(1).toUpper() + lower.mid(1);
    for (const QByteArray &name : { media, lower, capitalised, media.toUpper() }) {
        if (const pwg_media_t *found = pwgMediaForPWG(name.constData()))
            return found;
        if (const pwg_media_t *found = pwgMediaForLegacy(name.constData()))
            return found;
        if (const pwg_media_t *found = pwgMediaForPPD(name.constData()))
            return found;
    }
    return nullptr;
}

std::optional<QSizeF> paperSizeNamed(const QByteArray &media)
{
    const pwg_media_t *paper = media.isEmpty() ? nullptr : paperNamed(media);
    if (!paper || paper->width <= 0 || paper->length <= 0)
        return std::nullopt;
    return QSizeF(sidePoints(paper->width), sidePoints(paper->length));
}

// The default paper of the network printer a queue without a driver sends to (its device-uri,
// ipp:// or ipps://), asked of the printer itself; false when it does not say.
bool askPrinterForItsPaper(
    CupsConnection &connection, const cups_dest_t &dest, QByteArray &media, cups_size_t &size)
{
    const char *device = cupsGetOption("device-uri", dest.num_options, dest.options);
    char scheme[32] = {}, user[256] = {}, host[256] = {}, resource[1024] = {};
    int port = 0;
    if (!device
        || httpSeparateURI(HTTP_URI_CODING_ALL, device, scheme, sizeof scheme, user, sizeof user,
               host, sizeof host, &port, resource, sizeof resource)
            < HTTP_URI_STATUS_OK
        || (std::strcmp(scheme, "ipp") != 0 && std::strcmp(scheme, "ipps") != 0))
        return false;
    connection.close();
    const bool opened = connection.openTo(
        host, port, std::strcmp(scheme, "ipps") == 0 ? HTTP_ENCRYPTION_ALWAYS : cupsEncryption());
    ipp_t *answer = nullptr;
    if (opened) {
        static const char *const wanted[] = { "media-default", "media-col-default" };
        ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, device);
        ippAddString(
            request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
            int(std::size(wanted)), nullptr, wanted);
        answer
            = connection.run([&] { return cupsDoRequest(connection.http(), request, resource); });
    }
    // Back to the print server for the job.
    connection.close();
    const Answer described(answer);
    if (!answer || ippGetStatusCode(answer) > IPP_STATUS_OK_CONFLICTING)
        return false;
    if (ipp_attribute_t *named = ippFindAttribute(answer, "media-default", IPP_TAG_KEYWORD))
        media = ippGetString(named, 0, nullptr);
    ipp_attribute_t *column
        = ippFindAttribute(answer, "media-col-default", IPP_TAG_BEGIN_COLLECTION);
    ipp_t *collection = column ? ippGetCollection(column, 0) : nullptr;
    ipp_attribute_t *sizeColumn = collection
        ? ippFindAttribute(collection, "media-size", IPP_TAG_BEGIN_COLLECTION)
        : nullptr;
    ipp_t *dimensions = sizeColumn ? ippGetCollection(sizeColumn, 0) : nullptr;
    const auto integer = [&](ipp_t *in, const char *name) {
        ipp_attribute_t *found = in ? ippFindAttribute(in, name, IPP_TAG_INTEGER) : nullptr;
        return found ? ippGetInteger(found, 0) : -1;
    };
    // A margin the printer does not give stays below 0.
    size = { {}, integer(dimensions, "x-dimension"), integer(dimensions, "y-dimension"),
        integer(collection, "media-bottom-margin"), integer(collection, "media-left-margin"),
        integer(collection, "media-right-margin"), integer(collection, "media-top-margin") };
    return size.width > 0 && size.length > 0;
}

} // namespace

// The paper as lp chooses it: the destination's media option (the user's lpoptions for it, or
// the printer's default the server reported), else the printer's own default, and its size and
// margins as the printer describes them; a paper the printer does not list has its size by its
// name, whichever of its names the option gives.
void choosePaper(CupsConnection &connection, CupsDestination &destination)
{
    cups_dest_t *dest = destination.dest.get();
    cups_dinfo_t *info = destination.info.get();
    QByteArray media = cupsGetOption("media", dest->num_options, dest->options);
    if (media.isEmpty()) {
        ipp_attribute_t *preset = cupsFindDestDefault(connection.http(), dest, info, "media");
        media = preset ? ippGetString(preset, 0, nullptr) : nullptr;
    }
    // An option may list several media ("na_letter_8.5x11in,tray-1"): the first is the paper.
    media = media.split(',').value(0);
    destination.media = media;

    // The printer's own description of the paper, with its margins, asked for by the paper's PWG
    // name where it has one: the name the user wrote goes with the job, as lp sends it.
    const pwg_media_t *known = media.isEmpty() ? nullptr : paperNamed(media);
    const QByteArray listedAs = known ? QByteArray(known->pwg) : media;
    cups_size_t size {};
    bool described = !media.isEmpty() && connection.run([&] {
        return cupsGetDestMediaByName(
            connection.http(), dest, info, listedAs.constData(), CUPS_MEDIA_FLAGS_DEFAULT, &size);
    });
    if (media.isEmpty()) {
        // A queue without a driver describes no paper: the printer it sends to may.
        described = askPrinterForItsPaper(connection, *dest, media, size);
        destination.media = media;
    }
    // The page as the printer describes it, not rounded: a fault names it as the printer gave it.
    const bool sized = described && size.width > 0 && size.length > 0;
    destination.paperSize = sized ? QSizeF(size.width, size.length) / 100 * pointsPerMillimetre
                                  : paperSizeNamed(media).value_or(defaultPagePoints);
    // The layout keeps margins where the printer gives none: the program's own.
    destination.marginsGiven
        = sized && size.left >= 0 && size.top >= 0 && size.right >= 0 && size.bottom >= 0;
    destination.margins = destination.marginsGiven
        ? QMarginsF(marginPoints(size.left), marginPoints(size.top), marginPoints(size.right),
            marginPoints(size.bottom))
        : defaultPageMarginsPoints;
    qCInfo(lcPrint) << "printer" << destination.name << "paper" << media << destination.paperSize
                    << destination.margins << (destination.marginsGiven ? "given" : "not given");
}

} // namespace pelmora
