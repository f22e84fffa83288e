#pragma once

#include "PasswordPrompt.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace pelmora {

// The question a print server asks before it takes a job: the printer and the server named, the
// user name shown and open to change (another account on the server, as lp -U gives one), the
// password typed into a masked field, OK or Cancel; a warning line when the password would cross
// a network unencrypted. A fixed size: nothing in it grows. The dialog keeps the password only
// while it is open.
class PasswordDialog : public QDialog {
    Q_OBJECT

public:
    PasswordDialog(const PasswordQuestion &question, QWidget *parent);
    ~PasswordDialog() override;

    // What was typed, once OK has closed the dialog; Cancel leaves it empty.
    PasswordAnswer answer() const;

protected:
    void done(int result) override;

private:
    void warnOfAnUnencryptedConnection(QVBoxLayout &layout);
    void allowOkWithAUserName();

    PasswordAnswer m_answer;
    QLineEdit *m_user;
    QLineEdit *m_field;
    QPushButton *m_ok = nullptr;
};

// Asks in a modal dialog over `parent`; nullopt when the user cancelled.
std::optional<PasswordAnswer> askForPassword(QWidget *parent, const PasswordQuestion &question);

} // namespace pelmora
