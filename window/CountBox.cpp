#include "CountBox.h"

#include <QTextOption>

namespace pelmora {

namespace {

// A line break on screen is CR LF in the box's text.
QString shownText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

CountBox::CountBox(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::NoWrap);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    document()->setDocumentMargin(0);
    document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
}

void CountBox::setText(const QString &text)
{
    m_text = text;
    setPlainText(shownText(text));
}

} // namespace pelmora
