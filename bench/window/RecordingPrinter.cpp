#include "RecordingPrinter.h"

namespace pelmora::bench {

RecordingPrinter::RecordingPrinter()
    : m_measuring(QString()) // never written: only its measures are used
{
}

PrintOutcome RecordingPrinter::print(const PrintedDocument &document)
{
    m_lastDocument = document;
    ++m_documents;
    return {};
}

} // namespace pelmora::bench
