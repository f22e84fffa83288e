#pragma once

#include <QByteArray>
#include <QString>

#include <cups/cups.h>

#include <optional>

namespace pelmora {

// A printer's refusal to take jobs, read where libcups cannot read the answer that tells it:
// libcups refuses a whole answer for one value longer than 32 KB (a printer's state message of
// 42 KB, say), which IPP allows up to 64 KB.
struct Refusal {
    QString printer;
    QString message; // the printer's state message, whole; empty when it gives none
};

// Asks the server for its default printer's name, whether it takes jobs and its state message,
// and reads the answer value by value; nullopt when the answer is not one of a printer that
// refuses jobs.
std::optional<Refusal> readRefusal(http_t *http);

// The same from an answer's bytes.
std::optional<Refusal> refusalIn(const QByteArray &answer);

} // namespace pelmora
