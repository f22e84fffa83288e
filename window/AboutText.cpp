#include "AboutText.h"

#include <QStringList>

namespace pelmora {

namespace {

const QString lineBreak = QStringLiteral("\n\r");

} // namespace

QString aboutTitle()
{
    return QStringLiteral("About Pelmora New Dari for Windows 95");
}

QString aboutText()
{
    const QStringList paragraphs {
        QStringLiteral("Pelmora New Dari for Windows 95 Version 1.0"),
        QStringLiteral("Copyright (C) 2026 the Pelmora developers. All rights reserved."),
        QStringLiteral("Quick picks are drawn at random and do not raise the chance of winning."),
        QStringLiteral("Pelmora is not made, sold or endorsed by the New Dari State lottery."),
    };
    return paragraphs.join(lineBreak + lineBreak);
}

QString aboutTextAsShown()
{
    return aboutText().replace(lineBreak, QStringLiteral("\n"));
}

} // namespace pelmora
