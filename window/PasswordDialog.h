#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

namespace pelmora {

// The question a print server asks before it takes a job: the server and the user name shown,
// the password typed into a masked field, OK or Cancel. The dialog keeps the password only while
// it is open.
class PasswordDialog : public QDialog {
    Q_OBJECT

public:
    PasswordDialog(const QString &server, const QString &user, int attempt, QWidget *parent);
    ~PasswordDialog() override;

    // What was typed, once OK has closed the dialog; Cancel leaves it empty.
    QString password() const;

protected:
    void done(int result) override;

private:
    QString m_password;
    QLineEdit *m_field;
};

// Asks in a modal dialog over `parent`; nullopt when the user cancelled.
std::optional<QString> askForPassword(
    QWidget *parent, const QString &server, const QString &user, int attempt);

} // namespace pelmora
