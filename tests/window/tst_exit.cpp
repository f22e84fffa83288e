// Exit (button, menu item, Esc) and closing the window end the program and print nothing that
// was not sent. They end the event loop, so they live apart from the other window tests.

#include "WindowFixture.h"

#include <QAction>

using namespace pelmora::test;

namespace {

void click(WindowFixture &f, const char *name)
{
    if (QByteArray(name).startsWith("mnu"))
        f.control<QAction>(name).trigger();
    else
        QTest::mouseClick(&f.control(name), Qt::LeftButton);
}

} // namespace

class ExitTest : public QObject {
    Q_OBJECT

private slots:
    void escapeAndExitDiscardAnUnsentDocument_data();
    void escapeAndExitDiscardAnUnsentDocument();
};

void ExitTest::escapeAndExitDiscardAnUnsentDocument_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Exit button") << "cmdExit";
    QTest::newRow("Exit menu item") << "mnuExit";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("closing the window") << "close";
}

void ExitTest::escapeAndExitDiscardAnUnsentDocument()
{
    QFETCH(QString, how);

    WindowFixture f;
    QVERIFY(f.showAndActivate());
    click(f, "mnuPrintOn");
    click(f, "cmdDoQuickPick");
    QVERIFY(f.window.printJob().hasOpenDocument());
    if (how == QLatin1String("Esc"))
        QTest::keyClick(&f.window, Qt::Key_Escape);
    else if (how == QLatin1String("close"))
        f.window.close();
    else
        click(f, how.toLatin1().constData());
    QVERIFY(f.window.isHidden());
    QVERIFY(!f.window.printJob().hasOpenDocument());
    QVERIFY(f.printer.printed().isEmpty());
}

QTEST_MAIN(ExitTest)
#include "tst_exit.moc"
