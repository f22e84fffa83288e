#pragma once

#include <QPageLayout>

namespace pelmora {

// The page of a printer that describes none, and the one a document is laid out on before the
// first Print: A4, portrait, 10 pt margins, the page Qt gives such a printer.
QPageLayout defaultPageLayout();

} // namespace pelmora
