#include "RecordingPrinter.h"

namespace pelmora::bench {

RecordingPrinter::RecordingPrinter()
    : m_measuring(QString()) // never written: only its measures are used
{
}

std::shared_ptr<DevicePrint> RecordingPrinter::startPrint()
{
    return std::make_shared<PrintAtOnce>([this](const PrintedDocument &document) {
        m_lastDocument = document;
        ++m_documents;
        return PrintOutcome {};
    });
}

} // namespace pelmora::bench
