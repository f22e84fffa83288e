#include "PrintAndWait.h"

#include <QEventLoop>

#include <optional>

namespace pelmora {

namespace {

// The loop is made only when the step has not ended at once: tests of a device that answers at
// once run without an application.
template<typename Step>
PrintOutcome waitFor(const Step &step)
{
    std::optional<PrintOutcome> outcome;
    QEventLoop *waiting = nullptr;
    step([&](const PrintOutcome &ended) {
        outcome = ended;
        if (waiting)
            waiting->quit();
    });
    if (!outcome) {
        QEventLoop loop;
        waiting = &loop;
        loop.exec();
    }
    return *outcome;
}

} // namespace

PrintOutcome endDocAndWait(PrintJob &job)
{
    return waitFor([&job](PrintStepDone done) { job.endDoc(std::move(done)); });
}

PrintOutcome findPrinterAndWait(PrintDevice &device)
{
    const std::shared_ptr<DevicePrint> print = device.startPrint();
    const PrintOutcome found
        = waitFor([&print](PrintStepDone done) { print->findPrinterThen(std::move(done)); });
    print->abandon(); // no document follows
    return found;
}

} // namespace pelmora
