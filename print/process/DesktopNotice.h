#pragma once

#include <QString>

namespace pelmora {

// Tells the user of a Print that failed after the window had gone: through the desktop's
// notification service (org.freedesktop.Notifications on the session bus), else on standard
// error.
void tellTheDesktop(const QString &summary, const QString &body);

} // namespace pelmora
