#pragma once

#include <QPageLayout>

namespace pelmora {

// The page of a printer that describes none, and the one a document is laid out on before the
// first Print (DefaultPage.h), as the window lays documents out on it.
QPageLayout defaultPageLayout();

} // namespace pelmora
