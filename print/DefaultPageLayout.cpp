/*
 * Builds the page in points throughout, because the size and margin constants are both given in
 * points.
 */
#include "DefaultPageLayout.h"

#include "DefaultPage.h"

#include <QPageSize>

namespace pelmora {

QPageLayout defaultPageLayout()
{
    return QPageLayout(
        QPageSize(defaultPagePoints, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
        QPageLayout::Portrait, defaultPageMarginsPoints, QPageLayout::Point);
}

} // namespace pelmora
