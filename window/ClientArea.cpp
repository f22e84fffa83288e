#include "ClientArea.h"

#include "Pictures.h"
#include "WindowColours.h"
#include "WindowFont.h"

#include <QPainter>

namespace pelmora {

ClientArea::ClientArea(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Every control takes the window's face; the menu bar keeps the platform's menu font.
    setFont(windowFont());
    takeThePictureForTheScreen();
}

// The window may have gone to a screen of another resolution since the picture was read.
void ClientArea::takeThePictureForTheScreen()
{
    if (m_pictureScreenRatio == devicePixelRatioF())
        return;
    m_pictureScreenRatio = devicePixelRatioF();
    m_picture = backgroundPicture(m_pictureScreenRatio);
}

void ClientArea::paintEvent(QPaintEvent *)
{
    takeThePictureForTheScreen();
    QPainter painter(this);
    painter.fillRect(rect(), windowBackColour);
    // A picture drawn for another ratio than the screen's (a screen between the ratios it is drawn
    // for) is brought down to the screen's pixels smoothly; one drawn for it goes one to one.
    painter.setRenderHint(
        QPainter::SmoothPixmapTransform, m_picture.devicePixelRatio() != m_pictureScreenRatio);
    painter.drawPixmap(QPointF(0, 0), m_picture);
}

} // namespace pelmora
