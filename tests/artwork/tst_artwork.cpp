#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRect>
#include <QSvgRenderer>
#include <QtTest>

#include <algorithm>

namespace {

constexpr QRgb blueLight = 0xff0033cc; // RGB (0, 51, 204)
constexpr QRgb blueDark = 0xff003399; // RGB (0, 51, 153)
constexpr QRgb white = 0xffffffff;

// Where the result lines lie over the picture; everything else is covered by controls or is
// bare field.
const QRect resultArea(104, 48, 449, 314);

const QList<QRgb> standardSixteenColours { 0xff000000, 0xff800000, 0xff008000, 0xff808000,
    0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
    0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff };

QString resource(const char *name)
{
    return QStringLiteral(PELMORA_RESOURCES_DIR "/") + QLatin1String(name);
}

QString themeIcon(int size)
{
    return QStringLiteral(PELMORA_THEME_ICONS_DIR "/%1x%1/pelmora.png").arg(size);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct PngHeader {
    int bitDepth = -1;
    int colourType = -1;
};

// The first chunk of a PNG file is IHDR: width, height, bit depth, colour type, ...
PngHeader pngHeader(const QByteArray &bytes)
{
    if (bytes.size() < 26 || !bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.mid(12, 4) != "IHDR")
        return {};
    return { static_cast<uchar>(bytes[24]), static_cast<uchar>(bytes[25]) };
}

int littleEndianWord(const QByteArray &bytes, int offset)
{
    return static_cast<uchar>(bytes[offset]) | static_cast<uchar>(bytes[offset + 1]) << 8;
}

bool isFieldBlue(QRgb colour)
{
    return colour == blueLight || colour == blueDark;
}

QString at(int x, int y)
{
    return QStringLiteral("pixel %1, %2").arg(x).arg(y);
}

// The background picture drawn for a screen of `scale` screen pixels to the window's pixel.
struct DrawnBackground {
    const char *file;
    qreal scale;
};
const DrawnBackground drawnBackgrounds[]
    = { { "background.png", 1.0 }, { "background@1.25x.png", 1.25 }, { "background@1.5x.png", 1.5 },
          { "background@2x.png", 2.0 }, { "background@3x.png", 3.0 } };

int scaled(int pixels, qreal scale)
{
    return qRound(pixels * scale);
}

// The edge lines are one window pixel wide, in whole screen pixels.
int edgeLineWidth(qreal scale)
{
    return qMax(1, qRound(scale));
}

QRect scaledResultArea(qreal scale)
{
    return { scaled(resultArea.x(), scale), scaled(resultArea.y(), scale),
        scaled(resultArea.width(), scale), scaled(resultArea.height(), scale) };
}

// Where a pixel of the picture, white edge lines aside, breaks the field's pattern outside the
// result area: a colour other than the two blues, or the same blue as its left or upper neighbour.
QString firstFaultInField(const QImage &image, qreal scale)
{
    const int line = edgeLineWidth(scale);
    const QRect area = scaledResultArea(scale);
    for (int y = line; y < image.height(); ++y) {
        for (int x = line; x < image.width(); ++x) {
            if (area.contains(x, y))
                continue;
            const QRgb colour = image.pixel(x, y);
            if (!isFieldBlue(colour))
                return at(x, y) + QStringLiteral(" is not a field blue");
            if ((x > line && image.pixel(x - 1, y) == colour)
                || (y > line && image.pixel(x, y - 1) == colour))
                return at(x, y) + QStringLiteral(" repeats its neighbour's blue");
        }
    }
    return {};
}

// Where an icon pixel breaks its rows' rule: transparent above and below the flag, opaque and in
// a standard colour in the flag's rows 4 to 27.
QString firstFaultInIcon(const QImage &icon)
{
    for (int y = 0; y < icon.height(); ++y) {
        const bool flagRow = y >= 4 && y <= 27;
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb pixel = icon.pixel(x, y);
            if (qAlpha(pixel) != (flagRow ? 255 : 0))
                return at(x, y) + QStringLiteral(" has alpha %1").arg(qAlpha(pixel));
            if (flagRow && !standardSixteenColours.contains(pixel))
                return at(x, y) + QStringLiteral(" is #%1").arg(pixel, 8, 16, QLatin1Char('0'));
        }
    }
    return {};
}

// The rows a theme icon of `size` pixels gives the flag: three quarters of the height in the
// middle, as rows 4 to 27 of the 32 x 32 program icon.
int flagMargin(int size)
{
    return qRound(size / 8.0);
}

// Where a theme icon breaks the rule of its rows: fully transparent above and below the flag,
// fully opaque within it.
QString firstFaultInThemeIcon(const QImage &icon)
{
    const int margin = flagMargin(icon.height());
    for (int y = 0; y < icon.height(); ++y) {
        const int wanted = y >= margin && y < icon.height() - margin ? 255 : 0;
        for (int x = 0; x < icon.width(); ++x) {
            if (qAlpha(icon.pixel(x, y)) != wanted)
                return at(x, y) + QStringLiteral(" has alpha %1").arg(qAlpha(icon.pixel(x, y)));
        }
    }
    return {};
}

// The mean difference per colour channel between two images of one size, over the rows of the
// flag.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    const int margin = flagMargin(first.height());
    qint64 sum = 0;
    qint64 samples = 0;
    for (int y = margin; y < first.height() - margin; ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q))
                + qAbs(qBlue(p) - qBlue(q));
            samples += 3;
        }
    }
    return samples == 0 ? 0.0 : static_cast<double>(sum) / static_cast<double>(samples);
}

// What an image loses when it is brought down to `size` and back up by repeating pixels: nothing
// for an image made from one of that size in the same way.
double detailFinerThan(const QImage &image, int size)
{
    const QImage back = image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                            .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return meanDifference(image, back);
}

QImage svgRendered(const QString &path, int size)
{
    QSvgRenderer renderer(path);
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (!renderer.isValid())
        return {};
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

} // namespace

class TestArtwork : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void backgroundIsAnEightBitPaletteImage_data() { backgrounds(); }
    void backgroundIsAnEightBitPaletteImage();
    void backgroundHasWhiteLinesAlongTopAndLeft_data() { backgrounds(); }
    void backgroundHasWhiteLinesAlongTopAndLeft();
    void fieldIsAChessboardOfTheTwoBlues_data() { backgrounds(); }
    void fieldIsAChessboardOfTheTwoBlues();
    void armsLieInTheMiddleOfTheResultArea_data() { backgrounds(); }
    void armsLieInTheMiddleOfTheResultArea();
    void iconIsTheFlagInSixteenColours_data();
    void iconIsTheFlagInSixteenColours();
    void iconPngKeepsTheSixteenColourTable();
    void icoFileHoldsTheSameIconAtFourBitsPerPixel();
    void themeIconsHoldTheFlagBetweenTransparentRows_data();
    void themeIconsHoldTheFlagBetweenTransparentRows();
    void largeThemeIconsAreDrawnNotUpscaled_data();
    void largeThemeIconsAreDrawnNotUpscaled();
    void scalableIconDrawsTheLargeIcons_data();
    void scalableIconDrawsTheLargeIcons();

private:
    static void backgrounds();

    QImage background1x;
    // The picture of the current row of a background table, and the scale it is drawn for.
    QImage background;
    qreal drawnScale = 1.0;
};

void TestArtwork::backgrounds()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qreal>("scale");
    for (const DrawnBackground &drawn : drawnBackgrounds)
        QTest::newRow(drawn.file) << resource(drawn.file) << drawn.scale;
}

void TestArtwork::initTestCase()
{
    background1x = QImage(resource("background.png"));
    QVERIFY2(!background1x.isNull(), "background.png cannot be read");
}

void TestArtwork::init()
{
    if (!QTest::currentTestFunction() || !QTest::currentDataTag()
        || !QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("background")))
        return;
    QFETCH(QString, file);
    QFETCH(qreal, scale);
    background = QImage(file);
    drawnScale = scale;
    QVERIFY2(!background.isNull(), qPrintable(file + QStringLiteral(" cannot be read")));
}

void TestArtwork::backgroundIsAnEightBitPaletteImage()
{
    QFETCH(QString, file);
    const PngHeader header = pngHeader(fileBytes(file));
    QCOMPARE(header.colourType, 3); // palette
    QCOMPARE(header.bitDepth, 8);

    QCOMPARE(background.size(), QSize(scaled(632, drawnScale), scaled(412, drawnScale)));
    QCOMPARE(background.format(), QImage::Format_Indexed8);
    QCOMPARE(background.colorCount(), 256);
    QVERIFY(background.colorTable().contains(blueLight));
    QVERIFY(background.colorTable().contains(blueDark));
}

void TestArtwork::backgroundHasWhiteLinesAlongTopAndLeft()
{
    int notWhite = 0;
    for (int line = 0; line < edgeLineWidth(drawnScale); ++line) {
        for (int x = 0; x < background.width(); ++x)
            notWhite += background.pixel(x, line) != white;
        for (int y = 0; y < background.height(); ++y)
            notWhite += background.pixel(line, y) != white;
    }
    QCOMPARE(notWhite, 0);
    // Nothing else is white along them: the line is as wide as the drawnScale says.
    const int inside = edgeLineWidth(drawnScale);
    QVERIFY(isFieldBlue(background.pixel(background.width() / 2, inside)));
    QVERIFY(isFieldBlue(background.pixel(inside, background.height() / 2)));
}

// Outside the result lines the picture is bare field: the two blues alternating pixel by pixel,
// right up to the white lines. The pictures for scaled screens alternate them screen pixel by
// screen pixel, which no enlargement of the 1x picture does.
void TestArtwork::fieldIsAChessboardOfTheTwoBlues()
{
    const QString fault = firstFaultInField(background, drawnScale);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestArtwork::armsLieInTheMiddleOfTheResultArea()
{
    const QRect area = scaledResultArea(drawnScale);
    const int line = edgeLineWidth(drawnScale);
    QRect arms;
    qint64 armsPixels = 0;
    for (int y = line; y < background.height(); ++y) {
        for (int x = line; x < background.width(); ++x) {
            if (!isFieldBlue(background.pixel(x, y))) {
                arms |= QRect(x, y, 1, 1);
                ++armsPixels;
            }
        }
    }
    QVERIFY2(area.contains(arms),
        qPrintable(QStringLiteral("arms at %1, %2, %3 x %4")
                       .arg(arms.x())
                       .arg(arms.y())
                       .arg(arms.width())
                       .arg(arms.height())));
    // A figure that fills the middle, not a few stray pixels.
    QVERIFY(arms.width() > area.width() / 2);
    QVERIFY(arms.height() > area.height() * 3 / 4);
    QVERIFY(armsPixels > static_cast<qint64>(arms.width()) * arms.height() / 3);
    QVERIFY(qAbs(arms.center().x() - area.center().x()) <= scaled(20, drawnScale));
    QVERIFY(qAbs(arms.center().y() - area.center().y()) <= scaled(20, drawnScale));
}

void TestArtwork::iconIsTheFlagInSixteenColours_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("png") << resource("pelmora.png") << QByteArray("png");
    QTest::newRow("ico") << resource("pelmora.ico") << QByteArray("ico");
}

// Rows 4 to 27 hold the flag, opaque and in standard colours; the four rows above and below are
// transparent.
void TestArtwork::iconIsTheFlagInSixteenColours()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QImageReader reader(file, format);
    const QImage icon = reader.read().convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!icon.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(icon.size(), QSize(32, 32));
    const QString fault = firstFaultInIcon(icon);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestArtwork::iconPngKeepsTheSixteenColourTable()
{
    QCOMPARE(pngHeader(fileBytes(resource("pelmora.png"))).colourType, 3);
    const QImage icon(resource("pelmora.png"));
    QCOMPARE(icon.format(), QImage::Format_Indexed8);
    const QList<QRgb> table = icon.colorTable();
    QCOMPARE(table.mid(0, 16), standardSixteenColours);
    for (const QRgb extra : table.mid(16))
        QCOMPARE(qAlpha(extra), 0);
}

void TestArtwork::icoFileHoldsTheSameIconAtFourBitsPerPixel()
{
    const QByteArray ico = fileBytes(resource("pelmora.ico"));
    QVERIFY(ico.size() > 22 + 40);
    QCOMPARE(littleEndianWord(ico, 2), 1); // an icon, not a cursor
    QCOMPARE(littleEndianWord(ico, 4), 1); // one image
    QCOMPARE(int(static_cast<uchar>(ico[6])), 32); // width
    QCOMPARE(int(static_cast<uchar>(ico[7])), 32); // height
    QCOMPARE(int(static_cast<uchar>(ico[8])), 16); // colours
    QCOMPARE(littleEndianWord(ico, 12), 4); // bits per pixel
    QCOMPARE(littleEndianWord(ico, 22 + 14), 4); // bits per pixel of the bitmap itself

    QImageReader reader(resource("pelmora.ico"), "ico");
    const QImage fromIco = reader.read().convertToFormat(QImage::Format_ARGB32);
    const QImage fromPng = QImage(resource("pelmora.png")).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!fromIco.isNull() && !fromPng.isNull());
    QCOMPARE(fromIco, fromPng);
}

void TestArtwork::themeIconsHoldTheFlagBetweenTransparentRows_data()
{
    QTest::addColumn<int>("size");
    for (const int size : { 16, 22, 24, 48, 64, 128, 256 })
        QTest::addRow("%dx%d", size, size) << size;
}

void TestArtwork::themeIconsHoldTheFlagBetweenTransparentRows()
{
    QFETCH(int, size);
    const QImage icon(themeIcon(size));
    QVERIFY2(!icon.isNull(), qPrintable(themeIcon(size) + QStringLiteral(" cannot be read")));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    const QString fault = firstFaultInThemeIcon(icon);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestArtwork::largeThemeIconsAreDrawnNotUpscaled_data()
{
    QTest::addColumn<int>("size");
    for (const int size : { 48, 64, 128, 256 })
        QTest::addRow("%dx%d", size, size) << size;
}

// The large icons are drawn at their own size: they are far from the 32 x 32 icon enlarged, by
// repeating its pixels or by smoothing them, and they hold lines and edges finer than a 32 x 32
// grid, which an enlarged copy (losing nothing when brought back down to 32 and up again by
// repeating pixels) does not.
void TestArtwork::largeThemeIconsAreDrawnNotUpscaled()
{
    QFETCH(int, size);
    const QImage icon(themeIcon(size));
    const QImage programIcon
        = QImage(resource("pelmora.png")).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!icon.isNull() && !programIcon.isNull());

    for (const Qt::TransformationMode mode : { Qt::FastTransformation, Qt::SmoothTransformation }) {
        const QImage enlarged = programIcon.scaled(size, size, Qt::IgnoreAspectRatio, mode);
        const double difference = meanDifference(icon, enlarged);
        QVERIFY2(difference > 20,
            qPrintable(QStringLiteral("mean difference %1 from the enlarged 32 x 32 icon")
                           .arg(difference)));
    }
    const double enlargedDetail = detailFinerThan(
        programIcon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation), 32);
    const double iconDetail = detailFinerThan(icon, 32);
    QVERIFY2(enlargedDetail < 0.5 && iconDetail > 4,
        qPrintable(QStringLiteral("detail finer than 32 px: %1, in the enlarged icon %2")
                       .arg(iconDetail)
                       .arg(enlargedDetail)));
}

void TestArtwork::scalableIconDrawsTheLargeIcons_data()
{
    QTest::addColumn<int>("size");
    for (const int size : { 64, 128, 256 })
        QTest::addRow("%dx%d", size, size) << size;
}

// Rendered at a theme size, the scalable icon is that size's bitmap: the same drawing.
void TestArtwork::scalableIconDrawsTheLargeIcons()
{
    QFETCH(int, size);
    const QImage rendered
        = svgRendered(QStringLiteral(PELMORA_THEME_ICONS_DIR "/scalable/pelmora.svg"), size);
    QVERIFY2(!rendered.isNull(), "pelmora.svg cannot be rendered");
    const QString fault = firstFaultInThemeIcon(rendered);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Two rasterisers of the same shapes differ only along the edges.
    const double difference = meanDifference(rendered, QImage(themeIcon(size)));
    QVERIFY2(difference < 6,
        qPrintable(
            QStringLiteral("mean difference %1 from the %2 x %2 icon").arg(difference).arg(size)));
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
