#include "Pictures.h"

#include <QImageReader>

namespace pelmora {

namespace {

QPixmap pngResource(const QString &path)
{
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace

QPixmap backgroundPicture()
{
    return pngResource(QStringLiteral(":/pelmora/background.png"));
}

QIcon programIcon()
{
    return QIcon(pngResource(QStringLiteral(":/pelmora/pelmora.png")));
}

} // namespace pelmora
