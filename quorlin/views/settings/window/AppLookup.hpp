// What the target strip, the group editor and the chips ask the system about
// applications, in one place: installed or not, icon, name, the running ones
// and the chooser. The pages receive it, so the checks hand in a table.
#pragma once

#include <QIcon>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorlin {

class AppCatalog;
class AppNames;
struct AppScope;

struct AppLookup {
    // A running application: its identifier and the name the system gives it.
    struct Running {
        std::string bundleID;
        std::string name;
    };

    std::function<bool(std::string_view bundleID)> isInstalled;
    // A null icon when there is none.
    std::function<QIcon(std::string_view bundleID)> icon;
    // Always something to show: the installed name as a safe label, else a
    // name made from the identifier.
    std::function<std::string(std::string_view bundleID)> displayName;
    // Sorted by name.
    std::function<std::vector<Running>()> runningApps;
    // A modal chooser of one application; none when cancelled.
    std::function<std::optional<std::string>()> chooseApp;

    // One application often has several desktop-file ids (a Debian package,
    // a Flatpak, an upstream build): the ids that show one name, in the place
    // of the first of them.
    struct Application {
        std::string name;
        std::vector<std::string> ids;
        friend bool operator==(const Application&, const Application&) = default;
    };
    std::vector<Application> byApplication(const std::vector<std::string>& bundleIDs) const;
    // The default assignments name the browsers and file managers of every
    // desktop and distribution; on one computer most are missing, and they
    // are no fault of the user's. An application counts as such an
    // alternative when none of its ids is installed and every one is an id
    // the defaults name.
    bool isDefaultAlternative(const Application& application) const;
    // A list as the window shows it: the applications by name, and apart
    // from them, folded, the defaults' alternatives that are not installed
    // (none of them the `keep` id, which is shown whatever it is).
    struct Shown {
        std::vector<Application> applications;
        std::vector<Application> notInstalled;
    };
    Shown shown(const std::vector<std::string>& bundleIDs, std::string_view keep = {}) const;
    // Whether a scope allows only applications that are all such
    // alternatives: what it assigns can run nowhere here.
    bool reachesNoApp(const AppScope& scope) const;
    // The icon of the first of the ids that has one; null when none has.
    QIcon firstIcon(const Application& application) const;

    // The desktop's applications, through `apps`, which must outlive the lookup.
    static AppLookup system(const AppCatalog& apps);
    // Applications from a table of installed names; nothing runs, nothing is chosen.
    static AppLookup table(const AppNames& names);
};

} // namespace quorlin
