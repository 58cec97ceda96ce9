// A command to type in a terminal, set apart from the words around it: a
// read-only monospaced field that can be selected, and a button beside it
// that copies the command whole. Where the room is short the command wraps
// onto more lines, at its spaces only, instead of scrolling inside the field.
#pragma once

#include <functional>

#include <QWidget>

class QTextEdit;
class QToolButton;

namespace quorlin {

class CopyField : public QWidget {
    Q_OBJECT

public:
    CopyField(const QString& command, std::function<void(const QString&)> copy, QWidget* parent = nullptr);

    QString command() const { return command_; }
    QTextEdit* field() const { return field_; }
    QToolButton* copyButton() const { return copy_; }

private:
    QString command_;
    QTextEdit* field_ = nullptr;
    QToolButton* copy_ = nullptr;
};

} // namespace quorlin
