#pragma once

#include "PrintDevice.h"

#include <QList>

#include <optional>

namespace pelmora {

// A print device for tests: fixed metrics, every character one column wide, and a record of each
// document handed over. It can be told to refuse documents.
class RecordingPrintDevice final : public PrintDevice {
public:
    // One column 144 twips (a tenth of an inch), six lines an inch, an 11-inch printable area.
    static constexpr PrinterMetrics standardMetrics { 144, 240, 15840 };

    explicit RecordingPrintDevice(const PrinterMetrics &metrics = standardMetrics);

    void setMetrics(const PrinterMetrics &metrics) { m_metrics = metrics; }
    // Another default printer, which measures so: the device takes its metrics at the next
    // look-up, as the system printer does.
    void changePrinterTo(const PrinterMetrics &metrics) { m_nextPrinter = metrics; }
    // Until succeed(), every document is refused with this outcome.
    void refuseWith(PrintOutcome::Status status, const QString &reason);
    // Until succeed(), every look-up of the printer fails with this outcome.
    void failLookUpWith(PrintOutcome::Status status, const QString &reason);
    void succeed() { m_outcome = m_lookUpOutcome = {}; }
    // From now on each Print waits in its look-up, as on a printer that keeps it waiting, until
    // releasePrint() lets it go on.
    void holdPrints() { m_holding = true; }
    bool holdsAPrint() const { return bool(m_held); }
    void releasePrint();
    // Asks the way the window told the device to ask.
    std::optional<PasswordAnswer> askForPassword(const PasswordQuestion &question);

    std::shared_ptr<DevicePrint> startPrint() override;
    // The steps of its Prints.
    void findPrinterThen(PrintStepDone done);
    void abandonPrint();
    void askForPasswordsWith(PasswordPrompt prompt) override { m_prompt = std::move(prompt); }
    PrinterMetrics metrics() const override
    {
        ++m_metricsTaken;
        return m_metrics;
    }
    double textWidth(const QString &text) const override;
    void printThen(const PrintedDocument &document, PrintStepDone done);

    // Every document handed over, taken or refused, and the ones taken.
    const QList<PrintedDocument> &handedOver() const { return m_handedOver; }
    const QList<PrintedDocument> &printed() const { return m_printed; }
    // How often the printer was looked up, and its metrics taken.
    int lookUps() const { return m_lookUps; }
    int metricsTaken() const { return m_metricsTaken; }
    int abandoned() const { return m_abandoned; }

private:
    PrintOutcome lookUp();

    PrinterMetrics m_metrics;
    std::optional<PrinterMetrics> m_nextPrinter;
    PrintOutcome m_outcome;
    PrintOutcome m_lookUpOutcome;
    int m_lookUps = 0;
    int m_abandoned = 0;
    bool m_holding = false;
    PrintStepDone m_held;
    PasswordPrompt m_prompt;
    mutable int m_metricsTaken = 0;
    QList<PrintedDocument> m_handedOver;
    QList<PrintedDocument> m_printed;
};

} // namespace pelmora
