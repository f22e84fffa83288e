#pragma once

#include "PageRenderer.h"
#include "PrintDevice.h"

#include <QFont>

#include <optional>

namespace pelmora {

// The system's default printer, as it is at the moment of each call: no dialog, no choice of
// printer, its default page. A document goes to it as one job. Without a default printer the
// metrics come from an equivalent high-resolution page, so that a document can still be laid out
// and sent once a printer is set up.
class SystemPrinterDevice final : public PrintDevice {
public:
    SystemPrinterDevice();

    PrinterMetrics metrics() const override;
    double textWidth(const QString &text) const override;
    PrintOutcome print(const PrintedDocument &document) override;

private:
    const FontMeasure &measure() const;

    QFont m_font;
    // The font as measured on the default printer at the last call of metrics().
    mutable std::optional<FontMeasure> m_measure;
};

} // namespace pelmora
