// The window's printing handlers: Print, the printing switch, the warnings of a Print, and the
// news of its job after the hand-over.
#include "FrmLotto.h"

#include "Accessibility.h"
#include "PasswordDialog.h"
#include "PrintNotices.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace pelmora {

// ---- Printing ---------------------------------------------------------------------------

// The document goes to the printer while the window keeps answering; Clear comes back once it
// has been handed over (printHandedOver). Pressed again meanwhile, Print sends no second copy.
void FrmLotto::cmdPrint_Click()
{
    if (m_printJob.isBeingSent())
        return;
    const bool clearHadTheFocus = cmdClear->hasFocus();
    cmdClear->setEnabled(false);
    m_focusMovedFromClearTo = clearHadTheFocus ? QApplication::focusWidget() : nullptr;
    m_printJob.endDoc([this](const PrintOutcome &outcome) { printHandedOver(outcome); });
    showThatPrintIsUnderWay();
}

// The pointer over the window shows that the window answers while it waits on the printer.
void FrmLotto::showThatPrintIsUnderWay()
{
    if (m_printJob.isBeingSent())
        setCursor(Qt::BusyCursor);
}

// The busy pointer is read from the pointer theme the first time it is shown, which takes longer
// than all the rest of Print's handler: it is read at an idle moment once printing is on, through
// a window that is never shown, and kept by the platform for every window after.
void FrmLotto::loadTheBusyPointer()
{
    QWindow unseen;
    unseen.create();
    unseen.setCursor(Qt::BusyCursor);
}

void FrmLotto::printHandedOver(const PrintOutcome &outcome)
{
    unsetCursor();
    cmdClear->setEnabled(true);
    if (outcome.status == PrintOutcome::Status::Uncertain)
        warnPrintUncertain(outcome.reason);
    else if (!outcome.sent())
        warnNothingPrinted(outcome);
    else
        announceSentToThePrinter(*this);
    giveTheFocusBackToClear();
}

// Disabling Clear while it had the focus moved the focus on to Exit; it goes back unless the
// user has moved it since.
void FrmLotto::giveTheFocusBackToClear()
{
    const QPointer<QWidget> movedTo = std::exchange(m_focusMovedFromClearTo, nullptr);
    if (movedTo && QApplication::focusWidget() == movedTo)
        cmdClear->setFocus(Qt::OtherFocusReason);
}

std::optional<PasswordAnswer> FrmLotto::askForPrintPassword(const PasswordQuestion &question)
{
    std::optional<PasswordAnswer> answer = askForPassword(this, question);
    m_printNotices->dialogClosed();
    return answer;
}

void FrmLotto::mnuPrintOn_Click()
{
    mnuPrintOff->setChecked(false);
    mnuPrintOn->setChecked(true);
    // An idle moment: the print system loads now, not inside the next run.
    m_printDevice.prepare();
    QTimer::singleShot(0, this, &FrmLotto::loadTheBusyPointer);
}

void FrmLotto::mnuPrintOff_Click()
{
    m_printJob.killDoc();
    mnuPrintOn->setChecked(false);
    mnuPrintOff->setChecked(true);
}

bool FrmLotto::printingIsOn() const
{
    return mnuPrintOn->isChecked();
}

// A document the printer did not take stays in the print job, so Print can send it later. The
// reason names the fault as the print system reports it; this box alone says nothing was printed.
// Paper that cannot hold the games refuses every Print of them alike: the clipboard takes them to
// another program instead.
void FrmLotto::warnNothingPrinted(const PrintOutcome &outcome)
{
    if (outcome.status == PrintOutcome::Status::PaperTooSmall) {
        //: %1 is why the printer's paper cannot hold the games, naming the printer and its page.
        m_printNotices->warnNow(
            tr("Nothing was printed.\n\n%1\n\nThe games are kept, but no Print can send them "
               "to this printer while it has this paper. To print them from another program, "
               "press Ctrl+C on the board: the games go to the clipboard.")
                .arg(outcome.reason));
        return;
    }
    //: %1 is what went wrong, in a sentence or two that name the printer or its server.
    m_printNotices->warnNow(tr("Nothing was printed.\n\n%1\n\nThe games are kept: press Print to "
                               "send them once the printer is ready.")
                                .arg(outcome.reason));
}

// The server holds a job but cannot say whether all of the document is in it: the games stay, and
// a second Print asks the server again instead of sending a second copy.
void FrmLotto::warnPrintUncertain(const QString &reason)
{
    //: %1 is what went wrong, in a sentence or two that name the printer or its server.
    m_printNotices->warnNow(tr("The games may not all have reached the printer.\n\n%1\n\nThe "
                               "games are kept: press Print to ask the print server again; they "
                               "are sent again only if it does not hold them.")
                                .arg(reason));
}

// News of a job after its hand-over comes at any time: a job that waits is told in a notice that
// leaves the window working, one that failed or can no longer be followed in a warning of its own.
void FrmLotto::jobNewsArrived(const JobNews &news)
{
    switch (news.kind) {
    case JobNews::Kind::Waiting:
        m_printNotices->tellWaiting(news.job, news.printer, news.why, news.text);
        return;
    case JobNews::Kind::Failed:
        m_printNotices->closeNotice(news.job);
        warnJobFailed(news);
        return;
    case JobNews::Kind::Printed:
        m_printNotices->closeNotice(news.job);
        return;
    case JobNews::Kind::Lost:
        m_printNotices->closeNotice(news.job);
        warnJobLost(news);
        return;
    }
}

// The job is at the server still, but nothing follows it any more: it may yet print, so its games
// are not offered again.
void FrmLotto::warnJobLost(const JobNews &news)
{
    if (news.printer.isEmpty()) {
        m_printNotices->warn(tr("Pelmora can no longer tell what becomes of a job it sent to the "
                                "printer. It may still print."));
        return;
    }
    //: %1 is the printer the job went to.
    m_printNotices->warn(tr("Pelmora can no longer tell what becomes of the job it sent to the "
                            "printer %1. It may still print.")
                             .arg(news.printer));
}

// The games of the last job handed over are kept for printing again; an earlier job's went when
// a later Print was handed over.
void FrmLotto::warnJobFailed(const JobNews &news)
{
    if (!news.canPrintAgain) {
        //: %1 is what went wrong, in a sentence or two that name the printer or its server.
        m_printNotices->warn(tr("Nothing was printed.\n\n%1\n\nThe games of that Print are no "
                                "longer kept: a later Print has gone to the printer since.")
                                 .arg(news.text));
        return;
    }
    //: %1 is what went wrong, in a sentence or two that name the printer or its server.
    m_printNotices->warn(tr("Nothing was printed.\n\n%1\n\nThe games of that Print are kept: "
                            "press Print Again to send them to the printer once more.")
                             .arg(news.text),
        [this, job = news.job] { printAgain_Click(job); });
}

// The kept games go once more as a job of their own, beside whatever the board shows now.
void FrmLotto::printAgain_Click(int job)
{
    m_printDevice.printAgain(
        job, [this, job](const PrintOutcome &outcome) { printedAgain(job, outcome); });
}

void FrmLotto::printedAgain(int job, const PrintOutcome &outcome)
{
    if (outcome.sent())
        announceSentToThePrinter(*this);
    else
        warnNotPrintedAgain(job, outcome);
}

void FrmLotto::warnNotPrintedAgain(int job, const PrintOutcome &outcome)
{
    if (!m_printDevice.keepsDocumentOf(job)) {
        //: %1 is what went wrong, in a sentence or two that name the printer or its server.
        m_printNotices->warn(tr("Nothing was printed.\n\n%1\n\nThe games of that Print are no "
                                "longer kept: a later Print has gone to the printer since.")
                                 .arg(outcome.reason));
        return;
    }
    const auto printAgain = [this, job] { printAgain_Click(job); };
    if (outcome.status == PrintOutcome::Status::Uncertain) {
        //: %1 is what went wrong, in a sentence or two that name the printer or its server.
        m_printNotices->warn(tr("The games may not all have reached the printer.\n\n%1\n\nThe "
                                "games are kept: press Print Again to ask the print server "
                                "again; they are sent again only if it does not hold them.")
                                 .arg(outcome.reason),
            printAgain);
        return;
    }
    //: %1 is what went wrong, in a sentence or two that name the printer or its server.
    m_printNotices->warn(tr("Nothing was printed.\n\n%1\n\nThe games are kept: press Print "
                            "Again to send them once the printer is ready.")
                             .arg(outcome.reason),
        printAgain);
}

} // namespace pelmora
