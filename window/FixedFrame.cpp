#include "FixedFrame.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>

namespace pelmora {

namespace {

// Title, system menu, minimise and close; no maximise button and no sizing border.
constexpr Qt::WindowFlags fixedFrameFlags = Qt::Window | Qt::CustomizeWindowHint
    | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
    | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// Puts the window back to its fixed size when something outside resized it.
class SizeKeeper : public QObject {
public:
    explicit SizeKeeper(QWidget &window)
        : QObject(&window)
        , m_window(window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_window && event->type() == QEvent::Resize && hasFixedSize()
            && m_window.size() != m_window.minimumSize())
            m_window.resize(m_window.minimumSize());
        return false;
    }

private:
    bool hasFixedSize() const
    {
        return m_window.minimumSize() == m_window.maximumSize() && !m_window.minimumSize().isNull();
    }

    QWidget &m_window;
};

} // namespace

void fixTheFrame(QMainWindow &window)
{
    window.setWindowFlags(fixedFrameFlags);
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    window.installEventFilter(new SizeKeeper(window));
}

} // namespace pelmora
