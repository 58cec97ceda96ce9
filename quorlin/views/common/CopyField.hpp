// A command to type in a terminal, set apart from the words around it: a
// read-only monospaced field that can be selected, and a button beside it
// that copies the command whole.
#pragma once

#include <functional>

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace quorlin {

class CopyField : public QWidget {
    Q_OBJECT

public:
    CopyField(const QString& command, std::function<void(const QString&)> copy, QWidget* parent = nullptr);

    QString command() const { return command_; }
    QLineEdit* field() const { return field_; }
    QToolButton* copyButton() const { return copy_; }

private:
    QString command_;
    QLineEdit* field_ = nullptr;
    QToolButton* copy_ = nullptr;
};

} // namespace quorlin
