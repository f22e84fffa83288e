#include "ClientArea.h"

#include "WindowColours.h"

#include <QPainter>

namespace pelmora {

ClientArea::ClientArea(QWidget *parent)
    : QWidget(parent)
    , m_picture(QStringLiteral(":/pelmora/background.png"))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), windowBackColour);
    painter.drawPixmap(0, 0, m_picture);
}

} // namespace pelmora
