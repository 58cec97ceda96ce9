#include "quorlin/views/common/Dialogs.hpp"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QWidget>

#include "quorlin/views/common/Theme.hpp"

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
