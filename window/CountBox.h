#pragma once

#include <QFrame>
#include <QString>

namespace pelmora {

// The multi-line count box: it keeps its text exactly as set, carriage returns included, and
// shows it line by line, centred, from the top. It only ever shows the count, so it draws the
// text itself rather than carrying a text editor.
class CountBox : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit CountBox(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The lines as the box shows them: CR LF ends a line.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace pelmora
