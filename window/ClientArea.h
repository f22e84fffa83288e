#pragma once

#include <QPixmap>
#include <QWidget>

namespace pelmora {

// The window's client area: light grey, with the background picture at its own size in device
// pixels in the top-left corner, neither stretched nor tiled. The area itself grows with the
// screen's resolution (it keeps its size in twips); the picture does not.
class ClientArea : public QWidget {
    Q_OBJECT

public:
    explicit ClientArea(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

} // namespace pelmora
