/*
 * Stands in for a printer by running each Print's steps at once, on the caller's stack, and
 * answering with outcomes set beforehand. A Print forwards its steps to the device, which keeps
 * all the state, so counts and records add up across Prints. Only the look-up can be held back;
 * its callback then waits in the device until it is released or abandoned.
 */
#include "RecordingPrintDevice.h"

#include <utility>

namespace pelmora {

RecordingPrintDevice::RecordingPrintDevice(const PrinterMetrics &metrics)
    : m_metrics(metrics)
{
}

void RecordingPrintDevice::refuseWith(PrintOutcome::Status status, const QString &reason)
{
    m_outcome = { status, reason };
}

void RecordingPrintDevice::failLookUpWith(PrintOutcome::Status status, const QString &reason)
{
    m_lookUpOutcome = { status, reason };
}

PrintOutcome RecordingPrintDevice::lookUp()
{
    ++m_lookUps;
    // The exchange empties the pending change, so it applies once, and it applies even when the
    // look-up then fails.
    if (m_nextPrinter)
        m_metrics = *std::exchange(m_nextPrinter, std::nullopt);
    return m_lookUpOutcome;
}

namespace {

// A Print on the recording device: each step is the device's.
class RecordingPrint final : public DevicePrint {
public:
    explicit RecordingPrint(RecordingPrintDevice &device)
        : m_device(device)
    {
    }

    void findPrinterThen(PrintStepDone done) override { m_device.findPrinterThen(std::move(done)); }
    void printThen(const PrintedDocument &document, PrintStepDone done) override
    {
        m_device.printThen(document, std::move(done));
    }
    void abandon() override { m_device.abandonPrint(); }

private:
    // The device must outlive its Prints.
    RecordingPrintDevice &m_device;
};

} // namespace

std::shared_ptr<DevicePrint> RecordingPrintDevice::startPrint()
{
    return std::make_shared<RecordingPrint>(*this);
}

void RecordingPrintDevice::findPrinterThen(PrintStepDone done)
{
    if (m_holding)
        m_held = std::move(done);
    else
        done(lookUp());
}

void RecordingPrintDevice::releasePrint()
{
    // Emptied before the call, so the callback may hold a new look-up without it being wiped; the
    // outcome is the one set by now.
    if (PrintStepDone held = std::exchange(m_held, nullptr))
        held(lookUp());
}

void RecordingPrintDevice::abandonPrint()
{
    // The dropped callback is never called, and an abandon with nothing held is not counted.
    if (std::exchange(m_held, nullptr))
        ++m_abandoned;
}

std::optional<PasswordAnswer> RecordingPrintDevice::askForPassword(const PasswordQuestion &question)
{
    return m_prompt ? m_prompt(question) : std::nullopt;
}

double RecordingPrintDevice::textWidth(const QString &text) const
{
    // Five characters at 144 twips measure 720.
    return static_cast<double>(text.size()) * m_metrics.averageCharWidth;
}

void RecordingPrintDevice::printThen(const PrintedDocument &document, PrintStepDone done)
{
    // Recorded before the callback runs, so it already sees this document.
    m_handedOver.append(document);
    if (m_outcome.sent())
        m_printed.append(document);
    done(m_outcome);
}

} // namespace pelmora
