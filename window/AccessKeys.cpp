#include "AccessKeys.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QShortcutEvent>
#include <QTimer>

#include <chrono>

namespace pelmora {

namespace {

using namespace std::chrono_literals;

// As long as the toolkit's own delayed click shows a button pressed.
constexpr auto pressedLook = 100ms;
const auto releaseTimerName = QStringLiteral("accessKeyRelease");

QTimer &releaseTimerOf(QAbstractButton &button)
{
    auto *timer = button.findChild<QTimer *>(releaseTimerName, Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(&button);
        timer->setObjectName(releaseTimerName);
        timer->setSingleShot(true);
        timer->setInterval(pressedLook);
        QObject::connect(timer, &QTimer::timeout, &button, [&button] { button.setDown(false); });
    }
    return *timer;
}

// The pressed look comes after the click, which may have disabled, hidden or deleted the button.
void showPressedForAMoment(const QPointer<QAbstractButton> &button)
{
    if (!button || !button->isEnabled() || !button->isVisible())
        return;
    button->setDown(true);
    releaseTimerOf(*button).start();
}

bool isAltLetGo(const QEvent &event)
{
    return event.type() == QEvent::KeyRelease
        && static_cast<const QKeyEvent &>(event).key() == Qt::Key_Alt;
}

// A click in the key's own event runs while Alt is still held, and the buttons it changed are
// drawn with their access keys marked, as some styles mark them only while Alt is held. Once Alt
// is let go, wherever the key goes, the window's buttons are drawn again, without the marks where
// the style hides them.
class RedrawOnceAltIsLetGo : public QObject {
public:
    explicit RedrawOnceAltIsLetGo(QWidget &window)
        : QObject(&window)
        , m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        if (isAltLetGo(*event)) {
            for (QAbstractButton *button : m_window.findChildren<QAbstractButton *>())
                button->update();
            deleteLater();
        }
        return false;
    }

private:
    QWidget &m_window;
};

void redrawOnceAltIsLetGo(QWidget &window)
{
    if (QGuiApplication::keyboardModifiers() & Qt::AltModifier)
        new RedrawOnceAltIsLetGo(window);
}

// As with the toolkit's own delayed click, a button that keeps a state (an option button) takes
// the focus from its key if a click would give it the focus; a command button leaves the focus
// where it is.
void pressAtOnce(QAbstractButton &button)
{
    if (button.isCheckable() && (button.focusPolicy() & Qt::ClickFocus))
        button.setFocus();
    const QPointer<QWidget> window(button.window());
    const QPointer<QAbstractButton> guard(&button);
    button.click();
    showPressedForAMoment(guard);
    if (window)
        redrawOnceAltIsLetGo(*window);
}

// The mouse or Space takes over the button's pressed state: the pressed look must not let go of
// it under them.
bool pressesTheButtonItself(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::KeyPress:
        return static_cast<const QKeyEvent &>(event).key() == Qt::Key_Space;
    default:
        return false;
    }
}

bool isPlainLetter(const QKeyEvent &event)
{
    constexpr Qt::KeyboardModifiers chords
        = Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier;
    return !(event.modifiers() & chords) && event.key() != 0;
}

QAbstractButton *buttonWithLetter(const QMessageBox &box, int key)
{
    for (QAbstractButton *button : box.buttons()) {
        const QKeySequence shortcut = button->shortcut();
        if (button->isEnabled() && !shortcut.isEmpty() && shortcut[0].key() == key)
            return button;
    }
    return nullptr;
}

class ActAtOnce : public QObject {
public:
    explicit ActAtOnce(QWidget &root)
        : QObject(&root)
        , m_root(root)
    {
        root.installEventFilter(this);
        watchTheButtons();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_root)
            return filterRoot(*event);
        if (auto *button = qobject_cast<QAbstractButton *>(watched))
            return filterButton(*button, *event);
        return false;
    }

private:
    // Buttons added after the call (a message box's own) are met when the root shows.
    void watchTheButtons()
    {
        for (QAbstractButton *button : m_root.findChildren<QAbstractButton *>())
            button->installEventFilter(this);
    }

    bool filterRoot(const QEvent &event)
    {
        if (event.type() == QEvent::Show)
            watchTheButtons();
        const auto *box = qobject_cast<const QMessageBox *>(&m_root);
        if (!box || event.type() != QEvent::KeyPress)
            return false;
        const auto &key = static_cast<const QKeyEvent &>(event);
        QAbstractButton *button = isPlainLetter(key) ? buttonWithLetter(*box, key.key()) : nullptr;
        if (!button)
            return false;
        pressAtOnce(*button);
        return true;
    }

    static bool filterButton(QAbstractButton &button, const QEvent &event)
    {
        if (pressesTheButtonItself(event)) {
            releaseTimerOf(button).stop();
            return false;
        }
        if (event.type() != QEvent::Shortcut)
            return false;
        const auto &shortcut = static_cast<const QShortcutEvent &>(event);
        if (shortcut.isAmbiguous() || shortcut.key() != button.shortcut())
            return false;
        pressAtOnce(button);
        return true;
    }

    QWidget &m_root;
};

} // namespace

void makeAccessKeysActAtOnce(QWidget &root)
{
    new ActAtOnce(root);
}

} // namespace pelmora
