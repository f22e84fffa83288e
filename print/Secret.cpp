#include "Secret.h"

#include <cstring>

namespace pelmora {

void wipe(char *bytes, qsizetype size)
{
    if (bytes && size > 0)
        ::explicit_bzero(bytes, size_t(size));
}

// The data is written through even when it is shared: a detaching write would wipe a fresh copy
// and leave the secret where it was. Data of no allocation of its own (a literal) holds none.
void wipe(QByteArray &bytes)
{
    if (bytes.data_ptr().isMutable())
        wipe(const_cast<char *>(bytes.constData()), bytes.size());
    bytes.clear();
}

void wipe(QString &text)
{
    if (text.data_ptr().isMutable())
        wipe(reinterpret_cast<char *>(const_cast<QChar *>(text.constData())),
            text.size() * qsizetype(sizeof(QChar)));
    text.clear();
}

} // namespace pelmora
