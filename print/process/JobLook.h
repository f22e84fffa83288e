#pragma once

#include "PrintFault.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pelmora {

// What one look at a followed job and its printer found, as the print server told it.
struct JobLook {
    int state = 0;
    QStringList reasons {};
    QString message {};
    QString holdUntil {};
    int printerState = 0; // 0: the printer's state is not known
    QStringList printerReasons {};
    QString printerMessage {};
    QStringList authInfoRequired {};
};

// What a look means: the job goes on, waits (why, in the words of PrintProtocol.h's `waiting`,
// and what the server said), wants a password, or has ended (Kind::None: printed). The
// printer's reasons a job waits for are told by the first that applies; a queue the server
// stopped for a fault it names is "stopped", "paused" only when someone paused it.
struct JobReading {
    enum class Step { Goes, Waits, WantsPassword, Ended } step = Step::Goes;
    QByteArray why {};
    QString said {};
    PrintFault::Kind end = PrintFault::Kind::None;
};

JobReading readingOf(const JobLook &look);

} // namespace pelmora
