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
    return waitFor([&device](PrintStepDone done) { device.findPrinterThen(std::move(done)); });
}

} // namespace pelmora
