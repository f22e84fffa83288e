#include "ClientArea.h"

#include "Pictures.h"
#include "WindowColours.h"
#include "WindowFont.h"

#include <QPainter>

namespace pelmora {

ClientArea::ClientArea(QWidget *parent)
    : QWidget(parent)
    , m_picture(backgroundPicture())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Every control takes the window's face; the menu bar keeps the platform's menu font.
    setFont(windowFont());
}

void ClientArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), windowBackColour);
    // One pixel of the picture to one pixel of the screen, whatever the scale of the window.
    if (m_picture.devicePixelRatio() != devicePixelRatioF())
        m_picture.setDevicePixelRatio(devicePixelRatioF());
    painter.drawPixmap(QPointF(0, 0), m_picture);
}

} // namespace pelmora
