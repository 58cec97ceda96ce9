/*
 * Puts one question at a time to the user in a modal dialog and passes the answer to the engine.
 * ask() keeps promptOpen set for its whole run, notes the window in front, waits in run for the
 * answer and hands it on before the focus goes back. The dialog holds its answer in answeredUse_,
 * which runModal() reads once the dialog's loop has ended.
 */
#include "quorlin/views/settings/cards/ApprovalPrompt.hpp"

#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Dialogs.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/cards/ActionEditor.hpp"

namespace quorlin {

namespace {

using K = TextKey;

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Shared by the whole process and changed only in ask(). The dialog's own event loop can bring in
// a second ask() while the first is still on the stack, and this flag turns it away.
bool promptOpen = false;

// handle() is tested first because winId() creates the native window of a QWindow that has none,
// and a mere search must not do that.
bool ownWindow(FrontWindow::WindowID window)
{
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(),
        [window](const QWindow* each) { return each->handle() && each->winId() == window; });
}

} // namespace

QPlainTextEdit* approvalTextView(const std::string& text)
{
    auto* view = new QPlainTextEdit;
    view->setObjectName(QStringLiteral("approvalDetails"));
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setFocusPolicy(Qt::ClickFocus);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    view->setFont(font);
    view->setFixedSize(440, 200);
    view->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->document()->setDocumentMargin(6);
    view->setPlainText(q(text));
    return view;
}

ApprovalDialog::ApprovalDialog(const std::string& gestureWords, const std::string& details, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("approvalPrompt"));
    setWindowTitle(q(quorlin::tr(K::approveTitle)));
    setModal(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 16);
    row->setSpacing(16);
    auto* icon = new QLabel;
    icon->setPixmap(Theme::symbolPixmap(
        "exclamationmark.triangle.fill", 48, palette().color(QPalette::WindowText), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    auto* title = new QLabel(q(quorlin::tr(K::approveTitle)));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* body = new QLabel(q(quorlin::tr(K::approveBody, gestureWords)));
    body->setWordWrap(true);
    body->setMaximumWidth(440);
    // Left to guess the format, a QLabel could render words that look like markup instead of
    // showing them as they are.
    body->setTextFormat(Qt::PlainText);
    title->setTextFormat(Qt::PlainText);
    column->addWidget(body);
    details_ = approvalTextView(details);
    column->addWidget(details_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    use_ = new QPushButton(q(quorlin::tr(K::approveUse)));
    use_->setObjectName(QStringLiteral("approveUse"));
    // Buttons in a dialog are auto-default unless told otherwise, and such a button takes over the
    // default role when it gets the focus. With this off, the role stays with the other button.
    use_->setAutoDefault(false);
    dontUse_ = new QPushButton(q(quorlin::tr(K::approveDontUse)));
    dontUse_->setObjectName(QStringLiteral("approveDontUse"));
    // Return answers "don't use": running something unread is never the quick way.
    dontUse_->setDefault(true);
    dontUse_->setAutoDefault(true);
    buttons->addWidget(use_);
    buttons->addWidget(dontUse_);
    column->addLayout(buttons);
    row->addLayout(column);
    connect(use_, &QPushButton::clicked, this, [this] {
        answeredUse_ = true;
        accept();
    });
    connect(dontUse_, &QPushButton::clicked, this, [this] {
        answeredUse_ = false;
        reject();
    });
    dontUse_->setFocus();
}

bool ApprovalDialog::runModal(ApprovalDialog& dialog)
{
    // Set before show(), since a change of modality has no effect on a visible window.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    dialog.dontUseButton()->setFocus();
    dialog.exec();
    return dialog.answeredUse();
}

ApprovalPrompt::ApprovalPrompt(FrontWindow& front)
    : isOwnWindow(ownWindow)
    , front_(front)
{
}

bool ApprovalPrompt::showing()
{
    return promptOpen;
}

// run blocks while the program goes on working, and assignment, groups and engine are used again
// after it, so all three must stay valid until this returns.
void ApprovalPrompt::ask(const Assignment& assignment, const std::vector<AppGroup>& groups, ApprovalEngine& engine)
{
    if (promptOpen) {
        engine.dropped(assignment.id);
        return;
    }
    promptOpen = true;
    ApprovalDialog dialog(
        label(assignment.gesture, engine.shapes()), approvalDetails(assignment, groups), Dialogs::parentFor());
    // Read before the dialog is shown and takes the activation; later it could name the dialog
    // itself.
    const std::optional<FrontWindow::WindowID> front = front_.active();
    const bool use = run(dialog);
    engine.answered(assignment, groups, use);
    // Nothing is activated when no window was in front, when it was one of the program's own, or
    // when it closed while the question stood.
    if (front && !isOwnWindow(*front) && front_.exists(*front))
        front_.activate(*front);
    promptOpen = false;
}

} // namespace quorlin
