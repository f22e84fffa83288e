// The window while a Print waits on the printer (a device that holds the Print in its look-up):
// it keeps answering, Clear stays disabled and the busy cursor shows until the document has been
// handed over, a second Print sends no second copy, Exit gives the Print up, and the focus goes
// back to Clear only where the user left it. A password the printer asks for goes through the
// window's dialog.

#include "PasswordDialog.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <functional>

using namespace pelmora;
using namespace pelmora::test;

namespace {

// Runs `step`, and answers the first dialog of type T it opens with `answer`; true when the answer
// ended the dialog. A dialog the answer leaves open (it never pressed OK or Cancel, or a check in
// it failed and returned early) is cancelled here, so that the step returns and the test fails at
// once instead of waiting on the modal dialog until the watchdog ends the program. Checks belong
// after the step, on what the answer saw.
template<typename T>
bool answerWhatOpens(const std::function<void()> &step, const std::function<void(T &)> &answer)
{
    bool answered = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<T *>(widget); found && found->isVisible()) {
                watcher.stop();
                answer(*found);
                answered = !found->isVisible();
                if (!answered)
                    found->reject();
                return;
            }
        }
    });
    watcher.start(10);
    step();
    return answered;
}

// Marks every text it is asked to translate with its context, so that a text that does not go
// through the translator stands out.
class MarkingTranslator final : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
        int n) const override
    {
        (void)disambiguation;
        (void)n;
        return QStringLiteral("<%1>%2").arg(QLatin1String(context), QString::fromUtf8(sourceText));
    }
};

// A window after a run with printing on, its Print held by the printer.
struct PrintUnderWay : WindowFixture {
    PrintUnderWay()
    {
        showAndActivate();
        control<QAction>("mnuPrintOn").trigger();
        QTest::mouseClick(&control("cmdDoQuickPick"), Qt::LeftButton);
        printer.holdPrints();
    }
    void pressPrint() { QTest::mouseClick(&control("cmdPrint"), Qt::LeftButton); }
};

} // namespace

class PrintingTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowAnswersWhileThePrintWaits_data();
    void theWindowAnswersWhileThePrintWaits();
    void focusGoesBackToClearWhereTheUserLeftIt_data();
    void focusGoesBackToClearWhereTheUserLeftIt();
    void thePrintersPasswordIsAskedInTheWindowsDialog_data();
    void thePrintersPasswordIsAskedInTheWindowsDialog();
    void thePasswordDialogsWordsAreTranslatedAndItsNamesAreNot_data();
    void thePasswordDialogsWordsAreTranslatedAndItsNamesAreNot();
    // Last: Exit ends the event loop, and no modal dialog opens after it.
    void exitGivesThePrintUp();
};

void PrintingTest::theWindowAnswersWhileThePrintWaits_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("nothing") << "";
    QTest::newRow("Print again") << "cmdPrint";
    QTest::newRow("About opens") << "mnuAbout";
    QTest::newRow("a menu opens") << "mnuPelmora";
}

void PrintingTest::theWindowAnswersWhileThePrintWaits()
{
    QFETCH(QString, meanwhile);
    PrintUnderWay f;
    f.pressPrint();
    QVERIFY(f.printer.holdsAPrint());
    QVERIFY(f.window.printJob().isBeingSent());
    QVERIFY(!f.control("cmdClear").isEnabled());
    QCOMPARE(f.window.cursor().shape(), Qt::BusyCursor);

    if (meanwhile == QLatin1String("cmdPrint")) {
        f.pressPrint();
    } else if (meanwhile == QLatin1String("mnuAbout")) {
        QVERIFY(answerWhatOpens<QMessageBox>([&] { f.control<QAction>("mnuAbout").trigger(); },
            [](QMessageBox &box) { box.button(QMessageBox::Ok)->click(); }));
    } else if (meanwhile == QLatin1String("mnuPelmora")) {
        auto &menu = f.control<QMenu>("mnuPelmora");
        f.window.menuBar()->setActiveAction(menu.menuAction());
        QTRY_VERIFY(menu.isVisible());
        menu.close();
    }
    QVERIFY(!f.control("cmdClear").isEnabled());
    QVERIFY(f.printer.printed().isEmpty());

    f.printer.releasePrint();
    QCOMPARE(f.printer.printed().size(), 1);
    QCOMPARE(f.printer.lookUps(), 1);
    QVERIFY(!f.window.printJob().isBeingSent());
    QVERIFY(f.control("cmdClear").isEnabled());
    QCOMPARE(f.window.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!f.printer.holdsAPrint()); // the second Print started none of its own
}

void PrintingTest::exitGivesThePrintUp()
{
    PrintUnderWay f;
    f.pressPrint();
    QTest::mouseClick(&f.control("cmdExit"), Qt::LeftButton);
    QVERIFY(f.window.isHidden());
    QCOMPARE(f.printer.abandoned(), 1);
    QVERIFY(!f.window.printJob().hasOpenDocument());
    f.printer.releasePrint();
    QVERIFY(f.printer.handedOver().isEmpty());
}

void PrintingTest::focusGoesBackToClearWhereTheUserLeftIt_data()
{
    QTest::addColumn<QString>("movedTo"); // where the user put the focus during the Print
    QTest::addColumn<QString>("focusAfter");
    QTest::newRow("left alone") << ""
                                << "cmdClear";
    QTest::newRow("moved to Print") << "cmdPrint"
                                    << "cmdPrint";
}

void PrintingTest::focusGoesBackToClearWhereTheUserLeftIt()
{
    QFETCH(QString, movedTo);
    QFETCH(QString, focusAfter);
    PrintUnderWay f;
    f.control("cmdClear").setFocus();
    QTest::keyClick(&f.window, Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(f.printer.holdsAPrint());
    QVERIFY(!f.control("cmdClear").hasFocus());
    if (!movedTo.isEmpty())
        f.control(movedTo.toLatin1().constData()).setFocus();
    f.printer.releasePrint();
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
}

void PrintingTest::thePrintersPasswordIsAskedInTheWindowsDialog_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<QString>("printer"); // none while the printer is not yet known
    QTest::addColumn<QString>("user"); // the user name in the field at the answer
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("question");
    QTest::newRow("first ask, OK") << 1 << "Front"
                                   << "pat" << true << "s3cret words"
                                   << "asks for a password";
    QTest::newRow("asked again, OK") << 2 << "Front"
                                     << "pat" << true << "s3cret"
                                     << "was not accepted";
    QTest::newRow("another user, OK") << 1 << "Front"
                                      << "alex.morgan" << true << "s3cret"
                                      << "asks for a password";
    QTest::newRow("printer not yet known, OK") << 1 << ""
                                               << "pat" << true << "s3cret"
                                               << "asks for a password";
    QTest::newRow("Cancel") << 1 << "Front"
                            << "pat" << false << "typed then cancelled"
                            << "asks for a password";
    // Without a user name OK is off, and Enter does not close the dialog.
    QTest::newRow("user name emptied") << 1 << "Front"
                                       << "" << false << "s3cret"
                                       << "asks for a password";
}

void PrintingTest::thePrintersPasswordIsAskedInTheWindowsDialog()
{
    QFETCH(int, attempt);
    QFETCH(QString, printer);
    QFETCH(QString, user);
    QFETCH(bool, ok);
    QFETCH(QString, typed);
    QFETCH(QString, question);
    WindowFixture f;
    QVERIFY(f.showAndActivate());

    // What the dialog showed, read while it is open and checked once it has closed.
    struct Seen {
        bool modal = false;
        QWidget *parent = nullptr;
        QString shown;
        QString printer;
        bool printerLabel = false;
        QString userPrefilled;
        bool userEditable = false;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        bool fieldHasFocus = false;
        bool okEnabled = false;
        bool openAfterEnter = false;
        QLayout::SizeConstraint constraint = QLayout::SetDefaultConstraint;
        QSize minimum, maximum;
        Qt::WindowFlags flags, platformFlags;
    } seen;
    std::optional<PasswordAnswer> answer;
    const bool answered = answerWhatOpens<PasswordDialog>(
        [&] {
            answer = f.printer.askForPassword({ QStringLiteral("print.example.org:631"), 631,
                printer, QStringLiteral("pat"), attempt });
        },
        [&](PasswordDialog &dialog) {
            seen.modal = dialog.isModal();
            seen.parent = dialog.parentWidget();
            seen.shown = dialog.findChild<QLabel *>(QStringLiteral("passwordServer"))->text() + u'|'
                + dialog.findChild<QLabel *>(QStringLiteral("passwordQuestion"))->text();
            const auto *printerLabel
                = dialog.findChild<QLabel *>(QStringLiteral("passwordPrinter"));
            seen.printerLabel = printerLabel;
            seen.printer = printerLabel ? printerLabel->text() : QString();
            auto *userField = dialog.findChild<QLineEdit *>(QStringLiteral("passwordUser"));
            seen.userPrefilled = userField->text();
            seen.userEditable = userField->isEnabled() && !userField->isReadOnly();
            auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("passwordField"));
            seen.echo = field->echoMode();
            seen.constraint = dialog.layout()->sizeConstraint();
            seen.minimum = dialog.minimumSize();
            seen.maximum = dialog.maximumSize();
            seen.flags = dialog.windowFlags();
            seen.platformFlags = dialog.windowHandle()->flags();
            // Shown is not yet active: the field has the focus once the dialog is.
            seen.fieldHasFocus = QTest::qWaitForWindowActive(&dialog) && field->hasFocus();
            if (user != userField->text()) {
                userField->selectAll();
                QTest::keyClick(userField, Qt::Key_Backspace);
                QTest::keyClicks(userField, user);
            }
            QTest::keyClicks(field, typed);
            seen.okEnabled
                = dialog.findChild<QDialogButtonBox *>(QStringLiteral("passwordButtons"))
                      ->button(QDialogButtonBox::Ok)
                      ->isEnabled();
            if (user.isEmpty()) {
                QTest::keyClick(field, Qt::Key_Return);
                seen.openAfterEnter = dialog.isVisible();
            }
            QTest::keyClick(field, ok ? Qt::Key_Return : Qt::Key_Escape);
        });
    QVERIFY2(answered, "the dialog stayed open after its answer");
    QVERIFY(seen.modal);
    QCOMPARE(seen.parent, &f.window);
    QVERIFY2(
        seen.shown.startsWith(QStringLiteral("print.example.org:631|")), qPrintable(seen.shown));
    QVERIFY2(seen.shown.contains(question), qPrintable(seen.shown));
    QCOMPARE(seen.printerLabel, !printer.isEmpty());
    QCOMPARE(seen.printer, printer);
    QCOMPARE(seen.userPrefilled, QStringLiteral("pat"));
    QVERIFY(seen.userEditable);
    QCOMPARE(seen.echo, QLineEdit::Password);
    QVERIFY(seen.fieldHasFocus);
    QCOMPARE(seen.okEnabled, !user.isEmpty());
    QCOMPARE(seen.openAfterEnter, user.isEmpty());
    // A fixed size, and nothing offers to maximise it.
    QCOMPARE(seen.constraint, QLayout::SetFixedSize);
    QCOMPARE(seen.minimum, seen.maximum);
    QVERIFY(!(seen.flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(seen.platformFlags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(seen.flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(answer.has_value() == ok);
    if (ok) {
        QCOMPARE(answer->user, user);
        QCOMPARE(answer->password, typed);
    }
}

void PrintingTest::thePasswordDialogsWordsAreTranslatedAndItsNamesAreNot_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<QString>("question");
    QTest::newRow("first ask") << 1 << "asks for a password";
    QTest::newRow("asked again") << 2 << "was not accepted";
}

void PrintingTest::thePasswordDialogsWordsAreTranslatedAndItsNamesAreNot()
{
    QFETCH(int, attempt);
    QFETCH(QString, question);
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const PasswordDialog dialog({ QStringLiteral("print.example.org:631"), 631,
                                    QStringLiteral("Front"), QStringLiteral("pat"), attempt },
        nullptr);

    const QString marked = QStringLiteral("<pelmora::PasswordDialog>");
    // The printer, the server and the user are names: never translated.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("passwordPrinter"))->text(),
        QStringLiteral("Front"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("passwordServer"))->text(),
        QStringLiteral("print.example.org:631"));
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("passwordUser"))->text(),
        QStringLiteral("pat"));
    QStringList words { dialog.windowTitle() };
    for (const QLineEdit *field : dialog.findChildren<QLineEdit *>())
        words << field->accessibleName();
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (!label->objectName().startsWith(QStringLiteral("passwordPrinter"))
            && !label->objectName().startsWith(QStringLiteral("passwordServer")))
            words << label->text();
    QCOMPARE(words.size(), 1 + 2 + 5); // the question and the four labels of the form
    for (const QString &word : words)
        QVERIFY2(word.startsWith(marked), qPrintable(word));
    const QString asked = dialog.findChild<QLabel *>(QStringLiteral("passwordQuestion"))->text();
    QVERIFY2(asked.contains(question), qPrintable(asked));
}

QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
