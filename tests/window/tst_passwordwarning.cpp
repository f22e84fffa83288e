// The password dialog over a connection that would carry the password unencrypted across a
// network: a warning line, its icon and words, there as the dialog opens and read by a screen
// reader with the dialog's description; over any other connection no such line.

#include "PasswordDialog.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTranslator>

namespace pelmora {

namespace {

const QString warned = QStringLiteral("not encrypted");

// Marks every text it translates with its context.
class MarkingTranslator final : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return QStringLiteral("<%1>%2").arg(QLatin1String(context), QString::fromUtf8(sourceText));
    }
};

QString spokenDescription(QWidget &widget)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&widget);
    return accessible ? accessible->text(QAccessible::Description) : QString();
}

} // namespace

class PasswordWarningTest : public QObject {
    Q_OBJECT

private slots:
    void aWarningLineOnlyWhereThePasswordWouldGoUnencrypted_data();
    void aWarningLineOnlyWhereThePasswordWouldGoUnencrypted();
    void theWarningIsTranslated();
};

void PasswordWarningTest::aWarningLineOnlyWhereThePasswordWouldGoUnencrypted_data()
{
    QTest::addColumn<bool>("unencrypted");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("attempt");
    QTest::newRow("unencrypted, printer known") << true << "Front" << 1;
    QTest::newRow("unencrypted, asked again before the printer") << true << "" << 2;
    QTest::newRow("encrypted or on this computer") << false << "Front" << 1;
}

void PasswordWarningTest::aWarningLineOnlyWhereThePasswordWouldGoUnencrypted()
{
    QFETCH(bool, unencrypted);
    QFETCH(QString, printer);
    QFETCH(int, attempt);
    PasswordDialog dialog({ QStringLiteral("print.example.org:631"), 631, printer,
                              QStringLiteral("pat"), attempt, unencrypted },
        nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const auto *warning = dialog.findChild<QLabel *>(QStringLiteral("passwordUnencrypted"));
    const auto *icon = dialog.findChild<QLabel *>(QStringLiteral("passwordUnencryptedIcon"));
    const QString described = spokenDescription(dialog);
    if (!unencrypted) {
        QVERIFY(!warning);
        QVERIFY(!icon);
        QVERIFY2(!described.contains(warned), qPrintable(described));
        return;
    }
    QVERIFY(warning && icon);
    QVERIFY(warning->isVisible());
    QVERIFY2(warning->text().contains(warned), qPrintable(warning->text()));
    QVERIFY(icon->isVisible());
    QVERIFY(!icon->pixmap().isNull());
    // Above the field, so that it is read before the password is typed; the dialog opens with the
    // field focused and empty.
    const auto &field = *dialog.findChild<QLineEdit *>(QStringLiteral("passwordField"));
    QVERIFY(warning->mapTo(&dialog, QPoint(0, 0)).y() < field.mapTo(&dialog, QPoint(0, 0)).y());
    QCOMPARE(dialog.focusWidget(), &field);
    QVERIFY(field.text().isEmpty());
    QVERIFY2(described.contains(warning->text()), qPrintable(described));
    // Still a fixed size, the whole warning inside it.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(warning->height() >= warning->heightForWidth(warning->width()));
}

void PasswordWarningTest::theWarningIsTranslated()
{
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const PasswordDialog dialog({ QStringLiteral("print.example.org:631"), 631,
                                    QStringLiteral("Front"), QStringLiteral("pat"), 1, true },
        nullptr);
    QCoreApplication::removeTranslator(&translator);
    const auto *warning = dialog.findChild<QLabel *>(QStringLiteral("passwordUnencrypted"));
    QVERIFY(warning);
    QVERIFY2(warning->text().startsWith(QStringLiteral("<pelmora::PasswordDialog>")),
        qPrintable(warning->text()));
}

} // namespace pelmora

QTEST_MAIN(pelmora::PasswordWarningTest)
#include "tst_passwordwarning.moc"
