// Draws the window's background picture, the program icon and the icon theme's icons and writes
// them into the source tree: window/resources/background.png (and background@<scale>x.png for
// scaled screens), pelmora.png and pelmora.ico, and
// packaging/icons/NxN/pelmora.png for each theme size and packaging/icons/scalable/pelmora.svg.
// Usage: draw_artwork <source directory>

#include "FlagIcon.h"
#include "FlagPicture.h"
#include "Palettes.h"
#include "ThemeIcons.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Writes the theme's bitmaps and the scalable icon below `icons`, one folder a size.
bool writeThemeIcons(const QDir &icons)
{
    for (const int size : artwork::themeIconSizes) {
        const QString folder = QStringLiteral("%1x%1").arg(size);
        if (!icons.mkpath(folder)
            || !artwork::drawThemeIcon(size).save(
                icons.filePath(folder + QStringLiteral("/pelmora.png")), "PNG"))
            return false;
    }
    return icons.mkpath(QStringLiteral("scalable"))
        && writeFile(
            icons.filePath(QStringLiteral("scalable/pelmora.svg")), artwork::themeIconSvg());
}

QImage backgroundPicture(qreal scale)
{
    using namespace artwork;
    const QImage full = drawFlagPicture(scale);
    const QList<QRgb> table
        = adaptivePalette(full, { fieldBlueLight, fieldBlueDark, white, black }, 256);
    return quantised(full, table);
}

// background.png, and background@<scale>x.png for each further scale.
QString backgroundFile(qreal scale)
{
    return scale == 1.0 ? QStringLiteral("background.png")
                        : QStringLiteral("background@%1x.png").arg(scale);
}

bool writeBackgrounds(const QDir &resources)
{
    if (!backgroundPicture(1.0).save(resources.filePath(backgroundFile(1.0)), "PNG"))
        return false;
    for (const qreal scale : artwork::pictureScales) {
        if (!backgroundPicture(scale).save(resources.filePath(backgroundFile(scale)), "PNG"))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Only images are drawn: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: draw_artwork <source directory>\n";
        return 2;
    }
    if (const QString missing = artwork::missingPictureFont(); !missing.isEmpty()) {
        err << "the font " << missing << " is not installed\n";
        return 1;
    }
    const QDir source(QString::fromLocal8Bit(argv[1]));
    const QDir resources(source.filePath(QStringLiteral("window/resources")));
    const QDir icons(source.filePath(QStringLiteral("packaging/icons")));

    const QImage icon = artwork::drawFlagIcon();
    const bool written = writeBackgrounds(resources)
        && icon.save(resources.filePath(QStringLiteral("pelmora.png")), "PNG")
        && writeFile(resources.filePath(QStringLiteral("pelmora.ico")), artwork::icoFile(icon));
    if (!written) {
        err << "could not write the pictures into " << resources.path() << "\n";
        return 1;
    }
    if (!writeThemeIcons(icons)) {
        err << "could not write the theme's icons into " << icons.path() << "\n";
        return 1;
    }
    QTextStream(stdout) << "wrote background.png (632x412, 256 colours) and "
                        << artwork::pictureScales.size()
                        << " larger ones for scaled screens, pelmora.png and pelmora.ico ("
                        << icon.width() << "x" << icon.height() << ") into " << resources.path()
                        << ", " << artwork::themeIconSizes.size()
                        << " theme icons and pelmora.svg into " << icons.path() << "\n";
    return 0;
}
