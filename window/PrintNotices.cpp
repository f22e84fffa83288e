#include "PrintNotices.h"

#include "AccessKeys.h"
#include "InactiveColours.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace pelmora {

PrintNotices::PrintNotices(QWidget &window)
    : QObject(&window)
    , m_window(window)
{
}

void PrintNotices::tellWaiting(int job, const QString &text)
{
    QPointer<QMessageBox> &notice = m_notices[job];
    if (!notice) {
        notice = new QMessageBox(
            QMessageBox::Information, m_window.windowTitle(), text, QMessageBox::Ok, &m_window);
        notice->setObjectName(QStringLiteral("printNotice"));
        notice->setTextFormat(Qt::PlainText);
        notice->setWindowModality(Qt::NonModal);
        // It comes unasked: the keys stay where the user is typing.
        notice->setAttribute(Qt::WA_ShowWithoutActivating);
        notice->setAttribute(Qt::WA_DeleteOnClose);
        // Read while another window is active, it keeps the colours of an active one.
        drawInActiveColours(*notice);
    }
    notice->setText(text);
    notice->show();
}

void PrintNotices::closeNotice(int job)
{
    if (const QPointer<QMessageBox> notice = m_notices.take(job))
        notice->close();
}

void PrintNotices::warn(const QString &text, std::function<void()> printAgain)
{
    m_warnings.append({ text, std::move(printAgain) });
    showTheNextWarning();
}

void PrintNotices::warnNow(const QString &text)
{
    QMessageBox box(QMessageBox::Warning, m_window.windowTitle(), text, QMessageBox::Ok, &m_window);
    dressAsWarning(box);
    m_warningInItsOwnLoop = true;
    box.exec();
    m_warningInItsOwnLoop = false;
    showTheNextWarning();
}

void PrintNotices::dressAsWarning(QMessageBox &box)
{
    box.setObjectName(QStringLiteral("printWarning"));
    box.setTextFormat(Qt::PlainText);
    makeAccessKeysActAtOnce(box);
}

void PrintNotices::showTheNextWarning()
{
    if (m_warningShown || m_warningInItsOwnLoop || m_warnings.isEmpty())
        return;
    const Warning next = m_warnings.takeFirst();
    auto *box = new QMessageBox(
        QMessageBox::Warning, m_window.windowTitle(), next.text, QMessageBox::Ok, &m_window);
    dressAsWarning(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    if (next.printAgain) {
        QPushButton *again = box->addButton(tr("Print &Again"), QMessageBox::AcceptRole);
        again->setObjectName(QStringLiteral("printAgain"));
        connect(again, &QPushButton::clicked, this, next.printAgain, Qt::SingleShotConnection);
        box->setDefaultButton(QMessageBox::Ok);
        box->setEscapeButton(QMessageBox::Ok);
    }
    connect(box, &QDialog::finished, this, [this] {
        m_warningShown = nullptr;
        QTimer::singleShot(0, this, &PrintNotices::showTheNextWarning);
    });
    m_warningShown = box;
    box->open();
}

} // namespace pelmora
