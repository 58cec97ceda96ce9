// The desktop's applications as the settings window lists them: the ones a
// menu of the desktop shows, their icons, and the applications of the windows
// on the screen. Applications are named by their desktop-file id without
// ".desktop".
#pragma once

#include <QIcon>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorlin/platform/Workspace.hpp"

class QObject;

namespace quorlin {

class AppCatalog {
public:
    // An application a menu of the desktop shows, its name as its desktop
    // file gives it (unfiltered; none when it has none). Its icon is asked
    // for apart (icon()), only when it is drawn: a desktop may list many
    // thousands.
    struct Listed {
        std::string bundleID;
        std::optional<std::string> name;
    };

    virtual ~AppCatalog() = default;

    // The installed application's icon, or none.
    virtual std::optional<QIcon> icon(std::string_view bundleID) const = 0;
    // The applications a menu of the desktop would show, in no set order.
    virtual std::vector<Listed> listed() const = 0;
    // The applications of the regular windows, in the order the window
    // manager lists them; the program's own windows give its own id.
    virtual std::vector<Workspace::FrontApp> windowApps() const = 0;
    // Calls `changed` on the main thread, while `context` lives, whenever
    // the installed applications were read again: a name, an icon or the
    // ones listed may have changed (and so may the names AppNames gives).
    virtual void follow(QObject* context, std::function<void()> changed) const = 0;
};

} // namespace quorlin
