// Every question the settings window asks the desktop about applications: an
// application's name and icon, whether it is installed, the running ones, and
// the choosers for an application and for a file or folder. Applications are
// named by their desktop-file id without ".desktop"; an id that is not a
// well-formed one (OpenRules::isBundleID) is never looked up.
#pragma once

#include <QIcon>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quorlin/platform/AppCatalog.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/Workspace.hpp"

class QWidget;

namespace quorlin {

// An application as the lists show it: its id and the name to show.
using AppChoice = std::pair<std::string, std::string>;

// appDisplayName(bundleID) comes from quorlin/platform/AppNames.hpp.

// The running regular applications: one per id, sorted by name as a person
// would (letter case aside, numbers by their value).
std::vector<AppChoice> runningApps(const AppCatalog& apps);
// The same from the applications of the regular windows, in the order the
// window manager lists them: the first window of an id wins, windows without
// a well-formed id are left out, a missing name shows the id.
std::vector<AppChoice> runningAppsFrom(const std::vector<Workspace::FrontApp>& windows);

// An application as the chooser lists it; its icon is asked of the catalog
// when its row is first drawn.
struct ChooserEntry {
    std::string id;
    std::string name;
    bool running = false;
};
// The chooser's applications: the running ones first, in the order
// runningApps gives them, then the installed ones sorted by name; each once,
// never the program itself.
std::vector<ChooserEntry> chooserEntries(const AppCatalog& apps);

// A modal, searchable list of the applications (chooserEntries) over the
// window of `parent`; the id of the one picked, or none when cancelled.
std::optional<std::string> chooseApp(const AppCatalog& apps, QWidget* parent = nullptr);
// A modal file dialog that takes a file or a folder; the path with the home
// folder written "~", or none when cancelled or when the path cannot be kept
// (too long, a control character).
std::optional<std::string> chooseFile(QWidget* parent = nullptr);

bool appIsInstalled(std::string_view bundleID);
bool appIsInstalled(std::string_view bundleID, const AppNames& names);
// The installed application's icon, or none.
std::optional<QIcon> appIcon(const AppCatalog& apps, std::string_view bundleID);

// Sorts names as the application lists do, keeping equal names in order.
void sortByName(std::vector<AppChoice>& apps);

} // namespace quorlin
