// Draws the window's background picture and the program icon and writes them into the source
// tree: window/resources/background.png, pelmora.png and pelmora.ico.
// Usage: draw_artwork <source directory>

#include "FlagIcon.h"
#include "FlagPicture.h"
#include "Palettes.h"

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

QImage backgroundPicture()
{
    using namespace artwork;
    const QImage full = drawFlagPicture();
    const QList<QRgb> table
        = adaptivePalette(full, { fieldBlueLight, fieldBlueDark, white, black }, 256);
    return quantised(full, table);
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
    const QDir resources(
        QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("window/resources")));

    const QImage background = backgroundPicture();
    const QImage icon = artwork::drawFlagIcon();
    const bool written
        = background.save(resources.filePath(QStringLiteral("background.png")), "PNG")
        && icon.save(resources.filePath(QStringLiteral("pelmora.png")), "PNG")
        && writeFile(resources.filePath(QStringLiteral("pelmora.ico")), artwork::icoFile(icon));
    if (!written) {
        err << "could not write the pictures into " << resources.path() << "\n";
        return 1;
    }
    QTextStream(stdout) << "wrote background.png (" << background.width() << "x"
                        << background.height() << ", " << background.colorCount()
                        << " colours), pelmora.png and pelmora.ico (" << icon.width() << "x"
                        << icon.height() << ") into " << resources.path() << "\n";
    return 0;
}
