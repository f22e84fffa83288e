#pragma once

#include <QByteArray>
#include <QString>

namespace pelmora {

// A buffer that held a secret (a password, or a line that carried one) is overwritten with zeros
// before it is freed or reused, in place: every copy that shares its data is wiped with it, so
// that no freed memory, and no core file, holds the secret.
void wipe(char *bytes, qsizetype size);
void wipe(QByteArray &bytes);
void wipe(QString &text);

} // namespace pelmora
