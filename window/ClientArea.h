#pragma once

#include <QPixmap>
#include <QWidget>

namespace pelmora {

// The window's client area: light grey, with the background picture in the top-left corner,
// neither stretched nor tiled, covering 632 x 412 of the window's own pixels. Where Qt scales the
// window for the screen, the picture is the one drawn for the screen's pixels, one to one. Where
// the window's own pixels are more than 96 to the inch, the area grows (it keeps its size in
// twips) and the grey shows right of the picture and below it.
class ClientArea : public QWidget {
    Q_OBJECT

public:
    explicit ClientArea(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void takeThePictureForTheScreen();

    QPixmap m_picture;
    qreal m_pictureScreenRatio = 0.0;
};

} // namespace pelmora
