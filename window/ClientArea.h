#pragma once

#include <QPixmap>
#include <QWidget>

namespace pelmora {

// The window's client area: light grey, with the background picture at its own pixel size in
// the top-left corner, neither stretched nor tiled.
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
