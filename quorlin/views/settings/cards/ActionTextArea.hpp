// The multi-line text of a text action. It writes the draft on every change
// of its document; an input method's composition lives outside the document
// until it is committed, so writing never breaks it. Text from the draft is
// taken only when it differs and no composition is under way, keeping the
// insertion point where the user types.
#pragma once

#include <QPlainTextEdit>

#include <functional>
#include <string>

namespace quorlin {

class ActionTextArea : public QPlainTextEdit {
    Q_OBJECT

public:
    ActionTextArea(
        std::function<std::string()> read, std::function<void(std::string)> write, QWidget* parent = nullptr);

    // Takes the draft's text when it differs from the document.
    void takeDraft();
    bool isComposing() const;
    // The document with a composition shown at the insertion point.
    QString shownText() const;

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    std::function<std::string()> read_;
    std::function<void(std::string)> write_;
    bool taking_ = false;
};

} // namespace quorlin
