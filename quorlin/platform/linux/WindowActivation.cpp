#include "quorlin/platform/linux/WindowActivation.hpp"

#include <cstdlib>
#include <utility>

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "quorlin/platform/Scheduler.hpp"

namespace quorlin::WindowActivation {

namespace {

std::string& launchToken()
{
    static std::string token;
    return token;
}

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Qt's Wayland plugin activates with the token it finds in
// $XDG_ACTIVATION_TOKEN and clears it; it is cleared here too, for a window
// that Qt could not activate.
void activate(QWindow& window, const std::string& token)
{
    if (!token.empty())
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
    window.requestActivate();
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

// Asks for the activation once the compositor has the window on screen: a
// request for a surface that is not mapped yet finds no window to activate
// (KWin drops it). The request waits for the next turn, after Qt has
// committed the window's first picture in answer to the same exposure.
class ActivateOnceShown final : public QObject {
public:
    ActivateOnceShown(QWindow& window, std::string token)
        : QObject(&window)
        , window_(&window)
        , token_(std::move(token))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            onNextTurn(this, [this] {
                if (window_ && window_->isVisible())
                    activate(*window_, token_);
                deleteLater();
            });
        }
        return false;
    }

private:
    QPointer<QWindow> window_;
    std::string token_;
};

} // namespace

std::string launcherToken()
{
    for (const char* name : { "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID" }) {
        const char* token = std::getenv(name);
        if (token != nullptr && token[0] != '\0')
            return token;
    }
    return {};
}

void keepLaunchToken()
{
    if (!onWayland())
        return;
    launchToken() = launcherToken();
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
}

void bringForward(QWidget& window, const std::string& token, Asker asker)
{
    const std::string with = token.empty() ? std::exchange(launchToken(), {}) : token;
    if (!onWayland()) {
        // A minimised window comes back as it was left; show() alone would
        // leave it in the taskbar.
        if (window.isMinimized())
            window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.show();
        window.raise();
        window.activateWindow();
        return;
    }
    // xdg-shell lets a client minimise its window but neither bring it back
    // nor learn that the user or the compositor minimised it (or, on Sway,
    // put it in the scratchpad). Mapped again, it is a new toplevel, which
    // every compositor shows where the user is; the token, where there is
    // one, lets the compositor give it the focus as well.
    // A window that has the keyboard is in front already: it is not mapped
    // again under the user's hands. Not when another start asks: the user
    // ran it from elsewhere, and Qt hears that the compositor minimised the
    // window, and took the keyboard from it, a round trip or two after the
    // compositor said so; a request arriving in between finds the window
    // still "active", and a raise would leave it minimised.
    if (asker == Asker::program && window.isVisible() && window.isActiveWindow()) {
        window.raise();
        return;
    }
    if (window.isVisible())
        window.hide();
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    if (QWindow* handle = window.windowHandle()) {
        if (handle->isExposed())
            activate(*handle, with);
        else
            new ActivateOnceShown(*handle, with);
    }
}

} // namespace quorlin::WindowActivation
