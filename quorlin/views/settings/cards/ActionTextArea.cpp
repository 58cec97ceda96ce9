#include "quorlin/views/settings/cards/ActionTextArea.hpp"

#include <QInputMethodEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>

namespace quorlin {

ActionTextArea::ActionTextArea(
    std::function<std::string()> read, std::function<void(std::string)> write, QWidget* parent)
    : QPlainTextEdit(parent)
    , read_(std::move(read))
    , write_(std::move(write))
{
    setTabChangesFocus(false);
    setPlainText(QString::fromStdString(read_()));
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!taking_)
            write_(toPlainText().toStdString());
    });
}

bool ActionTextArea::isComposing() const
{
    const QTextLayout* layout = textCursor().block().layout();
    return layout != nullptr && !layout->preeditAreaText().isEmpty();
}

QString ActionTextArea::shownText() const
{
    QString text = toPlainText();
    const QTextCursor cursor = textCursor();
    if (const QTextLayout* layout = cursor.block().layout(); layout && !layout->preeditAreaText().isEmpty())
        text.insert(cursor.block().position() + layout->preeditAreaPosition(), layout->preeditAreaText());
    return text;
}

void ActionTextArea::takeDraft()
{
    const QString draft = QString::fromStdString(read_());
    if (draft == toPlainText() || isComposing())
        return;
    // The draft kept less than was typed (a control character, the length
    // limit): show what was kept, the insertion point as near as it was.
    const int position = textCursor().position();
    taking_ = true;
    setPlainText(draft);
    taking_ = false;
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(position, static_cast<int>(draft.size())));
    setTextCursor(cursor);
}

void ActionTextArea::inputMethodEvent(QInputMethodEvent* event)
{
    QPlainTextEdit::inputMethodEvent(event);
    // A committed composition may leave the document as it was (the same text
    // committed over itself); the draft is asked again after it ends.
    if (!isComposing())
        takeDraft();
}

} // namespace quorlin
