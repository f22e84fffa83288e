#include "AboutText.h"

#include "ProgramTitle.h"

#include <QCoreApplication>
#include <QStringList>

namespace pelmora {

namespace {

// The context the About box's words are filed and looked up under.
struct AboutWords {
    Q_DECLARE_TR_FUNCTIONS(pelmora::About)
};

const QString lineBreak = QStringLiteral("\n\r");

} // namespace

QString aboutTitle()
{
    //: %1 is the program's title.
    return AboutWords::tr("About %1").arg(programTitle());
}

QString aboutText()
{
    const QStringList paragraphs {
        //: %1 is the program's title.
        AboutWords::tr("%1 Version 1.0").arg(programTitle()),
        AboutWords::tr("Copyright (C) 2026 the Pelmora developers."),
        AboutWords::tr("Picks are random; no pick has better odds."),
        AboutWords::tr("Not made or endorsed by the state lottery."),
    };
    return paragraphs.join(lineBreak + lineBreak);
}

QString aboutTextAsShown()
{
    // The double break between paragraphs becomes two line feeds, which show as one blank line.
    return aboutText().replace(lineBreak, QStringLiteral("\n"));
}

} // namespace pelmora
