#pragma once

#include "PrintDevice.h"
#include "PrintJob.h"

namespace pelmora {

// A Print's steps run to their end for a test that waits for the outcome: a device that answers
// at once answers here, and the system printer in a local event loop of its own (it ends every
// Print within its deadline).
PrintOutcome endDocAndWait(PrintJob &job);
PrintOutcome findPrinterAndWait(PrintDevice &device);

} // namespace pelmora
