#include "quorlin/platform/linux/DisplayReach.hpp"

#include <cstdlib>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QString>

#include <wayland-client.h>
#include <xcb/xcb.h>

namespace quorlin::DisplayReach {

namespace {

enum class Kind { x11, wayland, none };

// Qt's platform names, each possibly with options after a colon
// ("xcb:nograb"), several as fallbacks in a list ("wayland;xcb").
std::vector<Kind> platformsAsked(const std::string& variable)
{
    std::vector<Kind> kinds;
    std::string_view rest = variable;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        std::string_view name = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        name = name.substr(0, name.find(':'));
        if (name.empty())
            continue;
        if (name == "xcb")
            kinds.push_back(Kind::x11);
        else if (name.starts_with("wayland"))
            kinds.push_back(Kind::wayland);
        else
            kinds.push_back(Kind::none);
    }
    return kinds;
}

// One display the start could be shown on, and why it does not answer
// (empty when it does).
struct Tried {
    Kind kind;
    std::string problem;
};

Tried tryX11(const Variables& variables)
{
    const std::string name = variables("DISPLAY");
    if (name.empty())
        return { Kind::x11, "no DISPLAY is set for X" };
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(name.c_str(), &screen);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return { Kind::x11, "no X server answers at " + name + " (DISPLAY)" };
    return { Kind::x11, {} };
}

Tried tryWayland(const Variables& variables)
{
    // A socket handed over by the compositor is taken by whoever connects
    // first: it is left to Qt.
    if (!variables("WAYLAND_SOCKET").empty())
        return { Kind::wayland, {} };
    const std::string given = variables("WAYLAND_DISPLAY");
    const std::string name = given.empty() ? "wayland-0" : given;
    const std::string runtime = variables("XDG_RUNTIME_DIR");
    if (name.front() != '/' && runtime.empty())
        return { Kind::wayland, "no XDG_RUNTIME_DIR is set for the Wayland display " + name };
    const std::string path = name.front() == '/' ? name : runtime + "/" + name;
    std::string where = "no Wayland compositor listens at " + path;
    where += given.empty() ? " (Qt's default; no WAYLAND_DISPLAY is set)" : " (WAYLAND_DISPLAY)";
    wl_display* display = wl_display_connect(path.c_str());
    if (display == nullptr)
        return { Kind::wayland, where };
    wl_display_disconnect(display);
    // Without Qt's Wayland platform the display is of no use to it.
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/");
    if (!QFileInfo::exists(plugins + QStringLiteral("libqwayland-generic.so"))
        && !QFileInfo::exists(plugins + QStringLiteral("libqwayland.so")))
        return { Kind::wayland,
            "the Wayland display " + path + " answers, but Qt's Wayland platform is not installed (qt6-wayland)" };
    return { Kind::wayland, {} };
}

Tried tryKind(Kind kind, const Variables& variables)
{
    switch (kind) {
    case Kind::x11:
        return tryX11(variables);
    case Kind::wayland:
        return tryWayland(variables);
    case Kind::none:
        break;
    }
    return { Kind::none, {} };
}

std::string joined(const std::vector<Tried>& tried)
{
    std::string text;
    for (const Tried& each : tried) {
        if (!text.empty())
            text += ", and ";
        text += each.problem;
    }
    return text;
}

constexpr std::string_view remedy
    = "; start it from the desktop, or use quorlin --help for the modes that only read and print";

} // namespace

Verdict check(const Variables& variables)
{
    const std::string platform = variables("QT_QPA_PLATFORM");
    std::vector<Kind> kinds = platformsAsked(platform);
    const bool chosenByQt = kinds.empty();
    if (chosenByQt) {
        // Qt chooses between the displays the session names.
        if (!variables("WAYLAND_DISPLAY").empty() || !variables("WAYLAND_SOCKET").empty())
            kinds.push_back(Kind::wayland);
        if (!variables("DISPLAY").empty())
            kinds.push_back(Kind::x11);
        if (kinds.empty())
            return { "needs a graphical session (no DISPLAY or WAYLAND_DISPLAY is set)" + std::string(remedy), {} };
    }
    std::vector<Tried> failed;
    std::vector<Kind> answered;
    for (const Kind kind : kinds) {
        Tried tried = tryKind(kind, variables);
        if (!tried.problem.empty()) {
            failed.push_back(std::move(tried));
            continue;
        }
        answered.push_back(kind);
        // Qt tries the platforms it was asked for in order.
        if (!chosenByQt)
            return {};
    }
    if (!answered.empty()) {
        Verdict verdict;
        // Qt left to itself may pick the display that is gone (X wherever
        // the session does not say Wayland): it is handed the one that
        // answered instead.
        if (answered.size() == 1)
            verdict.platform = answered.front() == Kind::x11 ? "xcb" : "wayland";
        return verdict;
    }
    std::string line = "cannot reach its display: " + joined(failed);
    if (!chosenByQt)
        line += " (QT_QPA_PLATFORM=" + platform + ")";
    return { line + std::string(remedy), {} };
}

Verdict check()
{
    return check([](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    });
}

} // namespace quorlin::DisplayReach
