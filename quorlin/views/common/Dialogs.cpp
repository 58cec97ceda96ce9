#include "quorlin/views/common/Dialogs.hpp"

#include <algorithm>
#include <initializer_list>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/ToneLabel.hpp"

namespace quorlin::Dialogs {

namespace {

// A window a dialog may stand over: a shown, ordinary window, not a menu or
// a tooltip. A minimised one would take its dialog out of sight with it.
bool standsAlone(const QWidget* window)
{
    if (window == nullptr || !window->isVisible() || !window->isWindow() || window->isMinimized())
        return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// A button of a question that Enter presses while the keyboard is on it, as
// Space does: neither button is the default, so Enter alone never deletes,
// but one who tabbed to a button and pressed Enter means that button.
class PressedByEnter final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

} // namespace

QWidget* parentFor(QWidget* near)
{
    if (near != nullptr)
        return near->window();
    if (QWidget* active = QApplication::activeWindow(); standsAlone(active))
        return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (standsAlone(window) && qobject_cast<QDialog*>(window) == nullptr)
            return window;
    }
    return nullptr;
}

void dress(QMessageBox& box, const QString& title, std::string_view symbol)
{
    box.setWindowTitle(title);
    constexpr int symbolPixels = 48;
    const QColor ink = box.palette().color(QPalette::WindowText);
    box.setIconPixmap(Theme::symbolPixmap(symbol, symbolPixels, ink, box.devicePixelRatioF()));
}

bool confirm(QWidget* near, const QString& question, const QString& consequence, const QString& destructive,
    const QString& cancel)
{
    QDialog dialog(parentFor(near));
    dialog.setWindowTitle(destructive);
    dialog.setObjectName(QStringLiteral("confirmation"));
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(10);

    auto* heading = new QLabel(question, &dialog);
    heading->setObjectName(QStringLiteral("question"));
    QFont headingFont = Theme::bodyFont();
    headingFont.setPixelSize(17);
    headingFont.setWeight(QFont::Bold);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignHCenter);
    heading->setWordWrap(true);
    column->addWidget(heading);

    auto* body = new ToneLabel(consequence, Theme::secondaryOpacity, Theme::bodyFont(), &dialog);
    body->setObjectName(QStringLiteral("consequence"));
    body->setAlignment(Qt::AlignHCenter);
    body->setWordWrap(true);
    column->addWidget(body);
    column->addSpacing(14);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* no = new PressedByEnter(cancel, &dialog);
    auto* yes = new PressedByEnter(destructive, &dialog);
    yes->setObjectName(QStringLiteral("destructive"));
    for (QPushButton* button : std::initializer_list<QPushButton*> { no, yes }) {
        // Neither is the default that Enter presses from anywhere, and
        // neither wears its accent.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setFont(Theme::bodyFont());
        button->setMinimumHeight(34);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    QPalette red = yes->palette();
    red.setColor(QPalette::ButtonText, Theme::warning.in(Theme::isDark(dialog)));
    yes->setPalette(red);
    column->addLayout(buttons);
    QObject::connect(no, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, &dialog, &QDialog::accept);

    // As wide as the two buttons side by side need, within a reading
    // width; the words wrap to it.
    const int buttonsWidth = 2 * std::max(no->sizeHint().width(), yes->sizeHint().width()) + buttons->spacing();
    const int width = std::clamp(buttonsWidth + 48, 360, 460);
    dialog.setFixedWidth(width);
    dialog.setFixedHeight(column->heightForWidth(width));
    no->setFocus();
    return dialog.exec() == QDialog::Accepted;
}

void tell(QWidget* near, const QString& title, const QString& text, std::string_view symbol)
{
    QMessageBox box(parentFor(near));
    dress(box, title, symbol);
    box.setText(text);
    // The one button of the program's notes is "OK", in every language.
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace quorlin::Dialogs
