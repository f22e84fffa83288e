#include "PasswordDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace pelmora {

namespace {

QLabel *valueLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // The text is a name passed in, so characters that look like markup are shown as they are.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QString questionText(const PasswordQuestion &question)
{
    // Attempt 1 gets the plain request; from attempt 2 on, the text says that the password was
    // refused.
    if (question.attempt > 1)
        return PasswordDialog::tr("The password was not accepted. Type it again to print.");
    return PasswordDialog::tr("The print server asks for a password before it prints.");
}

// What a screen reader reads as the dialog opens, after its title and its question: who asks.
QString spokenDescription(const PasswordQuestion &question)
{
    if (question.printer.isEmpty())
        //: %1 is the print server, as the dialog shows it.
        return PasswordDialog::tr("Print server: %1.").arg(question.server);
    //: %1 is the printer; %2 the print server, as the dialog shows them.
    return PasswordDialog::tr("Printer: %1. Print server: %2.")
        .arg(question.printer, question.server);
}

// A title bar with a close button and nothing to maximise or minimise it with.
constexpr Qt::WindowFlags fixedDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint
    | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

} // namespace

PasswordDialog::PasswordDialog(const PasswordQuestion &question, QWidget *parent)
    : QDialog(parent, fixedDialogFlags)
    , m_user(new QLineEdit(question.user, this))
    , m_field(new QLineEdit(this))
{
    setObjectName(QStringLiteral("passwordDialog"));
    setWindowTitle(tr("Password for printing"));
    setModal(true);
    setAccessibleDescription(spokenDescription(question));

    auto *asked = new QLabel(questionText(question), this);
    asked->setObjectName(QStringLiteral("passwordQuestion"));
    asked->setWordWrap(true);

    m_user->setObjectName(QStringLiteral("passwordUser"));
    m_user->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    m_user->setAccessibleName(tr("User name"));

    m_field->setObjectName(QStringLiteral("passwordField"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setInputMethodHints(
        Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_field->setAccessibleName(tr("Password"));

    auto *form = new QFormLayout;
    if (!question.printer.isEmpty())
        form->addRow(tr("Printer:"), valueLabel(question.printer, "passwordPrinter", this));
    form->addRow(tr("Print server:"), valueLabel(question.server, "passwordServer", this));
    form->addRow(tr("&User name:"), m_user);
    form->addRow(tr("&Password:"), m_field);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("passwordButtons"));
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_user, &QLineEdit::textChanged, this, &PasswordDialog::allowOkWithAUserName);
    allowOkWithAUserName();

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(asked);
    if (question.unencrypted)
        warnOfAnUnencryptedConnection(*layout);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_field->setFocus();
}

PasswordDialog::~PasswordDialog() = default;

PasswordAnswer PasswordDialog::answer() const
{
    return m_answer;
}

// A line under the question, there before the user types: the warning's icon and its words,
// which a screen reader reads with the dialog's description.
void PasswordDialog::warnOfAnUnencryptedConnection(QVBoxLayout &layout)
{
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("passwordUnencryptedIcon"));
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
                        .pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);

    auto *warning = new QLabel(
        tr("This connection is not encrypted: the password can be read on the network."), this);
    warning->setObjectName(QStringLiteral("passwordUnencrypted"));
    warning->setTextFormat(Qt::PlainText);
    warning->setWordWrap(true);

    auto *line = new QHBoxLayout;
    line->addWidget(icon);
    line->addWidget(warning, 1);
    layout.addLayout(line);

    const QString described = accessibleDescription();
    setAccessibleDescription(
        described.isEmpty() ? warning->text() : described + QLatin1Char(' ') + warning->text());
}

// An account needs a name: without one the server would be asked as no one.
void PasswordDialog::allowOkWithAUserName()
{
    m_ok->setEnabled(!m_user->text().trimmed().isEmpty());
}

// The typed text leaves the field as the dialog closes: taken on OK, dropped on Cancel.
void PasswordDialog::done(int result)
{
    // Returning without QDialog::done keeps the dialog open and the typed text in place, should
    // accept() be called by a way other than the button.
    if (result == Accepted && m_user->text().trimmed().isEmpty())
        return;
    // Must run before the clear below. The name is trimmed, but the password is taken as typed, as
    // blanks may belong to it.
    if (result == Accepted)
        m_answer = { m_user->text().trimmed(), m_field->text() };
    m_field->clear();
    QDialog::done(result);
}

std::optional<PasswordAnswer> askForPassword(QWidget *parent, const PasswordQuestion &question)
{
    PasswordDialog dialog(question, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // This is a copy, so it outlives the dialog, which ends with this function.
    return dialog.answer();
}

} // namespace pelmora
