// The background picture the window takes for a screen: the one drawn for the screen's ratio of
// screen pixels to window pixels, the next larger one between those ratios, the largest above
// them; always covering 632 x 412 of the window's pixels.

#include "Pictures.h"

#include <QTest>

using namespace pelmora;

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void pictureForTheScreen_data();
    void pictureForTheScreen();
};

void PicturesTest::pictureForTheScreen_data()
{
    QTest::addColumn<qreal>("screenRatio");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<qreal>("drawnFor");
    QTest::newRow("96 dpi") << 1.0 << QSize(632, 412) << 1.0;
    QTest::newRow("108 dpi: the 1.25 one, brought down") << 1.125 << QSize(790, 515) << 1.25;
    QTest::newRow("120 dpi") << 1.25 << QSize(790, 515) << 1.25;
    QTest::newRow("144 dpi") << 1.5 << QSize(948, 618) << 1.5;
    QTest::newRow("a ratio rounded on its way") << 1.499 << QSize(948, 618) << 1.5;
    QTest::newRow("168 dpi") << 1.75 << QSize(1264, 824) << 2.0;
    QTest::newRow("scale factor 2") << 2.0 << QSize(1264, 824) << 2.0;
    QTest::newRow("scale factor 3") << 3.0 << QSize(1896, 1236) << 3.0;
    QTest::newRow("above every one drawn") << 4.0 << QSize(1896, 1236) << 3.0;
}

void PicturesTest::pictureForTheScreen()
{
    QFETCH(qreal, screenRatio);
    QFETCH(QSize, pixels);
    QFETCH(qreal, drawnFor);
    const QPixmap picture = backgroundPicture(screenRatio);
    QCOMPARE(picture.size(), pixels);
    QCOMPARE(picture.devicePixelRatio(), drawnFor);
    QCOMPARE(picture.deviceIndependentSize(), QSizeF(632, 412));
}

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
