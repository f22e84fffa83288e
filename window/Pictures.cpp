/*
 * Chooses and loads the background picture that suits a screen's pixel ratio, and loads the
 * program's icon. backgroundPicture takes an entry from a table, reads its PNG and marks the
 * pixmap with the ratio it was drawn for.
 */
#include "Pictures.h"

#include "WindowLog.h"

#include <QImageReader>

#include <array>

namespace pelmora {

namespace {

struct DrawnPicture {
    qreal ratio;
    const char *path;
};

// From the smallest to the largest.
constexpr std::array backgrounds { DrawnPicture { 1.0, ":/pelmora/background.png" },
    DrawnPicture { 1.25, ":/pelmora/background@1.25x.png" },
    DrawnPicture { 1.5, ":/pelmora/background@1.5x.png" },
    DrawnPicture { 2.0, ":/pelmora/background@2x.png" },
    DrawnPicture { 3.0, ":/pelmora/background@3x.png" } };

// A ratio this close to one the picture is drawn for is that ratio.
constexpr qreal ratioTolerance = 0.01;

QPixmap pngResource(const QString &path)
{
    QImageReader reader(path, QByteArrayLiteral("png"));
    // With detection off, only the named format is tried. A failed read gives a null image, and so
    // a null pixmap.
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

const DrawnPicture &backgroundFor(qreal devicePixelRatio)
{
    // The first entry large enough is also the smallest such one, which relies on the table's
    // rising order. A ratio of 1.3 takes 1.5, as 1.25 is below 1.29; 3.5 finds none and takes the
    // last, 3.
    for (const DrawnPicture &picture : backgrounds) {
        if (picture.ratio >= devicePixelRatio - ratioTolerance)
            return picture;
    }
    return backgrounds.back();
}

} // namespace

QPixmap backgroundPicture(qreal devicePixelRatio)
{
    const DrawnPicture &drawn = backgroundFor(devicePixelRatio);
    QPixmap picture = pngResource(QString::fromLatin1(drawn.path));
    // The picture's own ratio, not the screen's, keeps its size in window pixels independent of
    // the entry chosen.
    picture.setDevicePixelRatio(drawn.ratio);
    qCInfo(lcWindow) << "background picture" << picture.size() << "drawn for device pixel ratio"
                     << drawn.ratio << "on a screen of" << devicePixelRatio;
    return picture;
}

QIcon programIcon()
{
    return QIcon(pngResource(QStringLiteral(":/pelmora/pelmora.png")));
}

} // namespace pelmora
