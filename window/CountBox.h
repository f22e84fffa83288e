#pragma once

#include <QTextEdit>

namespace pelmora {

// The multi-line count box. It keeps its text exactly as set, carriage returns included, and
// shows it centred, line by line.
class CountBox : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit CountBox(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

private:
    QString m_text;
};

} // namespace pelmora
