// The floor for Pelmora's start-up: a program that shows what Pelmora's window shows at its first
// frame and does nothing more. A 632 x 412 client area under Pelmora's menu bar with the
// background picture, the five option buttons, the four command buttons, the scroll bar, the count
// box and the three labels at their places, every caption in one bold face named outright (the
// face Pelmora chooses on this machine), no fit measured, no printer, no frame asked for.

#include "FirstFrame.h"
#include "ReferenceMenus.h"

#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

class PictureArea final : public QWidget {
public:
    explicit PictureArea(QWidget *parent)
        : QWidget(parent)
    {
        QImageReader reader(QStringLiteral(":/pelmora/background.png"), QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(false);
        m_picture = QPixmap::fromImage(reader.read());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(192, 192, 192));
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
};

// Twips at 96 dpi: 15 a pixel.
QRect place(int left, int top, int width, int height)
{
    return { left / 15, top / 15, width / 15, height / 15 };
}

template<typename Control>
Control *addControl(QWidget &area, const QString &caption, const QRect &where)
{
    auto *control = new Control(caption, &area);
    control->setGeometry(where);
    return control;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmora-floor"));
    QApplication::setOrganizationName(QStringLiteral("Pelmora"));
    pelmora::bench::markStep("application");

    QMainWindow window;
    pelmora::bench::addMenuBarLikePelmoras(window);
    auto *area = new PictureArea(&window);
    area->setFixedSize(632, 412);
    window.setCentralWidget(area);
    QFont face(QStringLiteral("Liberation Sans"));
    face.setPointSizeF(9.75);
    face.setBold(true);
    area->setFont(face);

    const char *games[] = { "&Lotto", "&Take 5", "&Win 4", "&Numbers", "&Pick 10" };
    for (int game = 0; game < 5; ++game)
        addControl<QRadioButton>(
            *area, QString::fromLatin1(games[game]), place(120, 720 + 480 * game, 1335, 375))
            ->setChecked(game == 0);
    const char *commands[] = { "Do &Quick Picks", "&Print", "&Clear", "E&xit" };
    const int commandLeft[] = { 240, 2160, 5640, 7560 };
    for (int command = 0; command < 4; ++command)
        addControl<QPushButton>(*area, QString::fromLatin1(commands[command]),
            place(commandLeft[command], 5520, 1695, 495))
            ->setEnabled(command != 1 && command != 2);
    addControl<QLabel>(*area, QStringLiteral("What Type Quick Pick?"), place(120, 120, 2535, 375));
    addControl<QLabel>(*area, QStringLiteral("How Many Games?"), place(3720, 120, 2055, 375));
    addControl<QLabel>(*area, QString(), place(1560, 720, 3735, 375))->hide();
    addControl<QLabel>(*area, QStringLiteral("1"), place(5880, 120, 495, 360));
    auto *bar = new QScrollBar(Qt::Horizontal, area);
    bar->setGeometry(place(6480, 120, 2775, 375));
    bar->setRange(1, 20);
    window.setFixedSize(window.sizeHint());
    pelmora::bench::markStep("window");
    pelmora::bench::reportFirstFrameAndQuit(window);
    window.show();
    pelmora::bench::markStep("shown");
    return QApplication::exec();
}
