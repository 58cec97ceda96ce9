// Whether the display Qt is about to be given answers at all. Qt's platform
// plugins end the process with an abort and a core dump when theirs does not;
// the program asks first, with the display's own client libraries, and says
// which one it cannot reach.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quorlin::DisplayReach {

// What the start found: nothing to say and maybe a platform to hand Qt, or
// the one line saying why the program cannot show anything.
struct Verdict {
    // Empty when a display answered.
    std::string problem;
    // Set when Qt was left to choose and only one of the displays the
    // session names answered: that one's platform ("xcb" or "wayland").
    std::optional<std::string> platform;

    bool reachable() const { return problem.empty(); }
};

// The variables read (DISPLAY, WAYLAND_DISPLAY, WAYLAND_SOCKET,
// XDG_RUNTIME_DIR, QT_QPA_PLATFORM, and where Qt's plugins are:
// QT_QPA_PLATFORM_PLUGIN_PATH, QT_PLUGIN_PATH); a value that is unset reads
// as empty.
using Variables = std::function<std::string(const char* name)>;

// Connects to each display the variables name (and QT_QPA_PLATFORM asks
// for), waits a bounded while for a Wayland compositor's first answer, and
// disconnects. A platform that needs no display (offscreen, minimal) is
// reachable when Qt has its plugin. Writes nothing.
Verdict check(const Variables& variables);
Verdict check();

// A display that answered the check may still refuse Qt's own connection (an
// X server at its limit of clients, or one too loaded to finish the
// handshake) or go in between; Qt's platform then ends the process with an
// abort and a core dump, or by itself once its Wayland client finds the
// connection broken, or the server's hang-up ends it by SIGPIPE. While a
// guard lives, around the making of the application, that end is instead the
// one line given to `say`, naming the display, and exit status 1. What Qt
// says meanwhile is held back, so that the line stands alone, and passed on
// when the guard goes.
class QtStartGuard {
public:
    explicit QtStartGuard(std::function<void(const std::string&)> say);
    ~QtStartGuard();
    QtStartGuard(const QtStartGuard&) = delete;
    QtStartGuard& operator=(const QtStartGuard&) = delete;
};

} // namespace quorlin::DisplayReach
