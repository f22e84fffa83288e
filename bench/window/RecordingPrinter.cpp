#include "RecordingPrinter.h"

namespace pelmora::bench {

RecordingPrinter::RecordingPrinter()
    : m_measuring(QString()) // never written: only its measures are used
{
}

void RecordingPrinter::printThen(const PrintedDocument &document, PrintStepDone done)
{
    m_lastDocument = document;
    ++m_documents;
    done({});
}

} // namespace pelmora::bench
