/*
 * Builds one fixed page from constants, asking no printer.
 */
#include "DefaultPageLayout.h"

#include <QPageSize>

namespace pelmora {

QPageLayout defaultPageLayout()
{
    // Ten points is about 3.5 mm.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
        QPageLayout::Point);
}

} // namespace pelmora
