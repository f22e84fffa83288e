#include "FrmLotto.h"

namespace pelmora {

FrmLotto::FrmLotto(RandomSource &, PrintDevice &, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmLotto"));
}

} // namespace pelmora
