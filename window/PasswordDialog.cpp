#include "PasswordDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelmora {

namespace {

QLabel *valueLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

PasswordDialog::PasswordDialog(
    const QString &server, const QString &user, int attempt, QWidget *parent)
    : QDialog(parent)
    , m_field(new QLineEdit(this))
{
    setObjectName(QStringLiteral("passwordDialog"));
    setWindowTitle(QStringLiteral("Password for printing"));
    setModal(true);

    auto *question = new QLabel(attempt > 1
            ? QStringLiteral("The password was not accepted. Type it again to print.")
            : QStringLiteral("The print server asks for a password before it prints."),
        this);
    question->setObjectName(QStringLiteral("passwordQuestion"));
    question->setWordWrap(true);

    m_field->setObjectName(QStringLiteral("passwordField"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setInputMethodHints(
        Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_field->setAccessibleName(QStringLiteral("Password"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Print server:"), valueLabel(server, "passwordServer", this));
    form->addRow(QStringLiteral("User name:"), valueLabel(user, "passwordUser", this));
    form->addRow(QStringLiteral("&Password:"), m_field);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("passwordButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_field->setFocus();
}

PasswordDialog::~PasswordDialog() = default;

QString PasswordDialog::password() const
{
    return m_password;
}

// The typed text leaves the field as the dialog closes: taken on OK, dropped on Cancel.
void PasswordDialog::done(int result)
{
    if (result == Accepted)
        m_password = m_field->text();
    m_field->clear();
    QDialog::done(result);
}

std::optional<QString> askForPassword(
    QWidget *parent, const QString &server, const QString &user, int attempt)
{
    PasswordDialog dialog(server, user, attempt, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

} // namespace pelmora
