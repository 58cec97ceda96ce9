#include "quorlin/platform/linux/DisplayReach.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QString>
#include <QtGlobal>

#include <wayland-client.h>
#include <xcb/xcb.h>

namespace quorlin::DisplayReach {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
}

enum class Kind { x11, wayland, none };

// Qt's platform names, each possibly with options after a colon
// ("xcb:nograb"), several as fallbacks in a list ("wayland;xcb").
struct Asked {
    Kind kind;
    std::string name;
};

std::vector<Asked> platformsAsked(const std::string& variable)
{
    std::vector<Asked> asked;
    std::string_view rest = variable;
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        std::string_view name = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        name = name.substr(0, name.find(':'));
        if (name.empty())
            continue;
        if (name == "xcb")
            asked.push_back({ Kind::x11, std::string(name) });
        else if (name.starts_with("wayland"))
            asked.push_back({ Kind::wayland, std::string(name) });
        else
            asked.push_back({ Kind::none, std::string(name) });
    }
    return asked;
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

// How long a Wayland compositor may take to answer one request; it bounds a
// hang, it times nothing.
constexpr std::chrono::milliseconds answerPatience { 5000 };

void syncDone(void* data, wl_callback*, uint32_t)
{
    *static_cast<bool*>(data) = true;
}

const wl_callback_listener syncListener { syncDone };

// Whether the compositor answers a round trip (wl_display.sync) within the
// patience; Qt's own first round trip has no bound.
bool answersWithin(wl_display* display)
{
    bool done = false;
    wl_callback* callback = wl_display_sync(display);
    if (callback == nullptr)
        return false;
    wl_callback_add_listener(callback, &syncListener, &done);
    const auto until = std::chrono::steady_clock::now() + answerPatience;
    while (!done) {
        if (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0)
                break;
            continue;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            break;
        }
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd wait { wl_display_get_fd(display), POLLIN, 0 };
        const int ready = left.count() > 0 ? ::poll(&wait, 1, int(left.count())) : 0;
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR)
                continue;
            break;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            break;
    }
    wl_callback_destroy(callback);
    return done;
}

// The folders Qt looks for its platform plugins in: the one named for them
// alone, then each plugin folder's "platforms".
std::vector<QString> platformFolders(const Variables& variables)
{
    std::vector<QString> folders;
    const std::string only = variables("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!only.empty())
        folders.push_back(QString::fromStdString(only));
    for (const QString& each : QString::fromStdString(variables("QT_PLUGIN_PATH")).split(QDir::listSeparator()))
        if (!each.isEmpty())
            folders.push_back(each + QStringLiteral("/platforms"));
    folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return folders;
}

// The platforms Qt has here, as their plugins name them in their metadata,
// which is read without loading them.
std::vector<QString> platformsInstalled(const Variables& variables)
{
    std::vector<QString> names;
    for (const QString& folder : platformFolders(variables))
        for (const QFileInfo& file : QDir(folder).entryInfoList({ QStringLiteral("*.so") }, QDir::Files)) {
            const QJsonObject meta = QPluginLoader(file.absoluteFilePath()).metaData();
            for (const auto& key :
                meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray())
                if (std::find(names.begin(), names.end(), key.toString()) == names.end())
                    names.push_back(key.toString());
        }
    std::sort(names.begin(), names.end());
    return names;
}

// A platform that needs no display (offscreen, minimal) is there when Qt has
// its plugin; Qt ends the process with an abort when it has none.
Tried tryPlatform(const std::string& name, const Variables& variables)
{
    const std::vector<QString> installed = platformsInstalled(variables);
    const QString wanted = QString::fromStdString(name);
    for (const QString& each : installed)
        if (each.compare(wanted, Qt::CaseInsensitive) == 0)
            return { Kind::none, {} };
    std::string line = "Qt has no platform named " + name;
    if (!installed.empty()) {
        line += " (it has ";
        for (std::size_t i = 0; i < installed.size(); ++i)
            line += (i == 0 ? "" : ", ") + installed[i].toStdString();
        line += ")";
    }
    return { Kind::none, line };
}

// Without Qt's Wayland platform a Wayland display is of no use to it.
std::string qtWaylandMissing(const std::string& named)
{
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/");
    if (QFileInfo::exists(plugins + QStringLiteral("libqwayland-generic.so"))
        || QFileInfo::exists(plugins + QStringLiteral("libqwayland.so")))
        return {};
    return named + " answers, but Qt's Wayland platform is not installed (qt6-wayland)";
}

// A connection the compositor handed over (WAYLAND_SOCKET) serves this one
// client, and the Wayland library takes it at Qt's first connect: given a
// number that is no open socket, Qt's platform ends the process with an
// abort, and over one nobody reads, Qt's first round trip waits for ever. It
// is asked over a copy of its descriptor, so that the variable stays for Qt;
// a finished round trip leaves the compositor's side of the connection as
// it was, its callback's id free again for Qt's first object.
Tried tryHanded(const std::string& handed)
{
    const std::string named = "the Wayland connection handed over in WAYLAND_SOCKET=" + handed;
    int fd = -1;
    const char* const end = handed.data() + handed.size();
    if (const auto [stop, error] = std::from_chars(handed.data(), end, fd);
        error != std::errc() || stop != end || fd < 0)
        return { Kind::wayland, "WAYLAND_SOCKET=" + handed + " names no file descriptor" };
    struct stat status { };
    if (::fstat(fd, &status) != 0)
        return { Kind::wayland, named + " is not an open file descriptor" };
    if (!S_ISSOCK(status.st_mode))
        return { Kind::wayland, named + " is not a socket" };
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return { Kind::wayland, named + " cannot be used: " + std::strerror(errno) };
    // The copy is the display's from here, and closed with it, or at once when
    // none could be made of it.
    wl_display* display = wl_display_connect_to_fd(copy);
    if (display == nullptr)
        return { Kind::wayland, named + " cannot be used: " + std::strerror(errno) };
    const bool answered = answersWithin(display);
    wl_display_disconnect(display);
    if (!answered)
        return { Kind::wayland, named + " does not answer" };
    return { Kind::wayland, qtWaylandMissing(named) };
}

Tried tryWayland(const Variables& variables)
{
    if (const std::string handed = variables("WAYLAND_SOCKET"); !handed.empty())
        return tryHanded(handed);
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
    const bool answered = answersWithin(display);
    wl_display_disconnect(display);
    // Qt's Wayland platform waits for the compositor's first answer without
    // a bound: a socket that takes connections and never answers (a stopped
    // or hung compositor) would hold the start for ever.
    if (!answered)
        return { Kind::wayland,
            "the Wayland display " + path + " takes connections but does not answer"
                + (given.empty() ? std::string() : " (WAYLAND_DISPLAY)") };
    return { Kind::wayland, qtWaylandMissing("the Wayland display " + path) };
}

Tried tryAsked(const Asked& asked, const Variables& variables)
{
    switch (asked.kind) {
    case Kind::x11:
        return tryX11(variables);
    case Kind::wayland:
        return tryWayland(variables);
    case Kind::none:
        break;
    }
    return tryPlatform(asked.name, variables);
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
    std::vector<Asked> asked = platformsAsked(platform);
    const bool chosenByQt = asked.empty();
    if (chosenByQt) {
        // Qt chooses between the displays the session names.
        if (!variables("WAYLAND_DISPLAY").empty() || !variables("WAYLAND_SOCKET").empty())
            asked.push_back({ Kind::wayland, "wayland" });
        if (!variables("DISPLAY").empty())
            asked.push_back({ Kind::x11, "xcb" });
        if (asked.empty())
            return { "needs a graphical session (no DISPLAY or WAYLAND_DISPLAY is set)" + std::string(remedy), {} };
    }
    std::vector<Tried> failed;
    std::vector<Kind> answered;
    for (const Asked& each : asked) {
        Tried tried = tryAsked(each, variables);
        if (!tried.problem.empty()) {
            failed.push_back(std::move(tried));
            continue;
        }
        answered.push_back(each.kind);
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
    const bool displays
        = std::any_of(failed.begin(), failed.end(), [](const Tried& each) { return each.kind != Kind::none; });
    std::string line = (displays ? "cannot reach its display: " : "cannot show its windows: ") + joined(failed);
    if (!chosenByQt)
        line += " (QT_QPA_PLATFORM=" + platform + ")";
    return { line + std::string(remedy), {} };
}

Verdict check()
{
    return check(&environment);
}

namespace {

// One message of Qt's, held with copies of what its context points to.
struct Held {
    QtMsgType type;
    std::string category;
    std::string file;
    std::string function;
    int line;
    QString message;
};

// One for the process, never freed: Qt's X connection reports from a thread
// of its own, which may still be saying something as a guard goes.
struct Guarding {
    std::mutex mutex;
    std::function<void(const std::string&)> say;
    QtMessageHandler previous = nullptr;
    std::vector<Held> held;
    struct sigaction brokenPipe { };
    // The display's variables as Qt found them: Wayland's library takes
    // WAYLAND_SOCKET from the environment as Qt connects over it.
    std::string platform;
    std::string x11;
    std::string handed;
    std::string given;
};

Guarding& guarding()
{
    static Guarding* const only = new Guarding;
    return *only;
}

// Qt's Wayland client says this of a connection that broke, on whichever
// thread found it, and then ends the process itself, not through a fatal
// message: held back, its words would be lost and the start would end
// without a word.
bool waylandConnectionEnded(const QString& message)
{
    return message.startsWith(QStringLiteral("The Wayland connection "));
}

// Which display Qt failed on: its own warning's category names the
// platform; a Wayland connection failure is reported without one, and then
// the platform asked for says it.
std::string qtCouldNotStart(const Guarding& state, const QString& fatal)
{
    const auto said = [&held = state.held](std::string_view category) {
        return std::any_of(
            held.begin(), held.end(), [category](const Held& each) { return each.category.starts_with(category); });
    };
    std::string line;
    if (said("qt.qpa.xcb") || state.platform.starts_with("xcb"))
        line = "cannot reach its display: Qt could not connect to the X server at " + state.x11 + " (DISPLAY)";
    else if (said("qt.qpa.wayland") || state.platform.starts_with("wayland") || waylandConnectionEnded(fatal)) {
        line = "cannot reach its display: Qt could not connect to the Wayland display ";
        if (!state.handed.empty())
            line += "handed over in WAYLAND_SOCKET=" + state.handed;
        else if (!state.given.empty())
            line += state.given + " (WAYLAND_DISPLAY)";
        else
            line += "wayland-0 (Qt's default)";
    } else
        line = "cannot show its windows: Qt could not start its platform ("
            + fatal.section(QLatin1Char('\n'), 0, 0).trimmed().toStdString() + ")";
    return line + std::string(remedy);
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Guarding& state = guarding();
    const std::lock_guard lock(state.mutex);
    if (type == QtFatalMsg || waylandConnectionEnded(message)) {
        state.say(qtCouldNotStart(state, message));
        ::_exit(1);
    }
    const auto copied = [](const char* text) { return std::string(text != nullptr ? text : ""); };
    state.held.push_back(
        { type, copied(context.category), copied(context.file), copied(context.function), context.line, message });
}

} // namespace

QtStartGuard::QtStartGuard(std::function<void(const std::string&)> say)
{
    Guarding& state = guarding();
    {
        const std::lock_guard lock(state.mutex);
        state.say = std::move(say);
        state.held.clear();
        state.platform = environment("QT_QPA_PLATFORM");
        state.x11 = environment("DISPLAY");
        state.handed = environment("WAYLAND_SOCKET");
        state.given = environment("WAYLAND_DISPLAY");
    }
    state.previous = qInstallMessageHandler(&holdOrEnd);
    // A server that hangs up between Qt's connect and its first write (an X
    // server at its limit of clients closes a connection whose setup is
    // slow to come) would end the process by SIGPIPE, before Qt could say
    // anything; ignored, the write fails and Qt reports the connection.
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &state.brokenPipe);
}

QtStartGuard::~QtStartGuard()
{
    Guarding& state = guarding();
    ::sigaction(SIGPIPE, &state.brokenPipe, nullptr);
    qInstallMessageHandler(state.previous);
    std::vector<Held> held;
    {
        const std::lock_guard lock(state.mutex);
        held.swap(state.held);
    }
    for (const Held& each : held) {
        const auto text = [](const std::string& kept) { return kept.empty() ? nullptr : kept.c_str(); };
        const QMessageLogContext context(text(each.file), each.line, text(each.function), text(each.category));
        state.previous(each.type, context, each.message);
    }
}

} // namespace quorlin::DisplayReach
