/*
 * Builds the About box's title and text, the text in a stored form and a displayed form derived
 * from it.
 */
#include "AboutText.h"

#include "ProgramTitle.h"

#include <QStringList>

namespace pelmora {

namespace {

const QString lineBreak = QStringLiteral("\n\r");

} // namespace

QString aboutTitle()
{
    return QStringLiteral("About ") + programTitle();
}

QString aboutText()
{
    const QStringList paragraphs {
        programTitle() + QStringLiteral(" Version 1.0"),
        QStringLiteral("Copyright (C) 2026 the Pelmora developers."),
        QStringLiteral("Picks are random; no pick has better odds."),
        QStringLiteral("Not made or endorsed by the state lottery."),
    };
    return paragraphs.join(lineBreak + lineBreak);
}

QString aboutTextAsShown()
{
    // The double break between paragraphs becomes two line feeds, which show as one blank line.
    return aboutText().replace(lineBreak, QStringLiteral("\n"));
}

} // namespace pelmora
