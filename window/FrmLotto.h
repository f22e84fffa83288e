#pragma once

#include <QMainWindow>

namespace pelmora {

class PrintDevice;
class RandomSource;

// The program's single window.
class FrmLotto : public QMainWindow {
    Q_OBJECT

public:
    FrmLotto(RandomSource &random, PrintDevice &printDevice, QWidget *parent = nullptr);
};

} // namespace pelmora
