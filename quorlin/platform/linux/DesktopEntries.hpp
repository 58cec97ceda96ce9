// The desktop's application entries (".desktop" files), read the way the
// program reads every file it does not own: opened without waiting, only
// when it is a regular file, and never beyond a size limit. GIO would open
// them itself with an ordinary open, which a pipe in their place holds up
// for ever; the entries are found here by the desktop-file id rules (the
// user's folder first, then the system's; "kde4-foo.desktop" may live at
// "kde4/foo.desktop") and only their bytes are handed to GIO.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorlin/platform/linux/Gio.hpp"

namespace quorlin::DesktopEntries {

using App = std::unique_ptr<GDesktopAppInfo, GObjectRelease>;

// The most an entry, or a list of default applications, may hold.
constexpr std::size_t largestEntry = 1024 * 1024;

// The folders applications are installed in, the one that counts first
// first: $XDG_DATA_HOME/applications (~/.local/share), then those of
// $XDG_DATA_DIRS (/usr/local/share:/usr/share).
std::vector<std::filesystem::path> folders();

// One applications folder as the desktop-file id rules read it: every entry
// file in it and in its subfolders, with its id ("kde4/foo.desktop" is
// "kde4-foo.desktop"), and the subfolders read. Links to folders are
// followed, as GIO follows them, but no folder is read twice: a link back to
// a folder reached already (a loop such as "selfdir -> .") is passed over,
// and so is what lies deeper than `deepest` or beyond the first
// `mostFolders` subfolders. Bounded in time and memory whatever the folder
// holds; a folder that cannot be read counts as empty.
struct Walk {
    struct Entry {
        std::filesystem::path path;
        std::string id; // with ".desktop"
    };
    std::vector<Entry> entries;
    std::vector<std::filesystem::path> subfolders;
    // Whether GIO's own walk of the folder ends, and soon: it follows every
    // link to a folder without remembering where it has been, so a loop
    // keeps it reading, its memory growing, until the paths grow too long;
    // with two loop links that is billions of paths. False as well when this
    // walk met a bound.
    bool endsForGio = true;
};
inline constexpr int deepest = 16;
inline constexpr std::size_t mostFolders = 256;
Walk walk(const std::filesystem::path& folder);

// Whether GIO may be asked about applications at all: it walks every
// applications folder afresh whenever it is first asked after one changed,
// for any question (even to read one entry's bytes handed to it), and a
// walk that does not end would hold the asking thread and eat the memory.
bool gioMayWalk();

// The application of a desktop-file id with its ".desktop"; none when no
// folder has it, or the first that has it holds no readable entry there (a
// pipe, a device, a file too large: it hides the others, as it would for the
// desktop), or the entry is not one GIO would run, or GIO may not walk the
// folders.
App find(const std::string& desktopID);
// The same for an application's id, without ".desktop"; none for an id with
// a slash, or one that already ends in ".desktop", which would reach some
// other file.
App findApp(const std::string& id);

// The display name of an installed application: the entry's Name in the
// interface language (a code such as "de" or "zh-Hans") where the entry has
// that translation, in the process locale's for an empty code; none when no
// application has that id.
std::optional<std::string> appName(const std::string& id, std::string_view language);
// The id of the application that opens folders; empty when there is none.
std::string folderHandler();

// Every installed application that is not hidden, with its desktop-file
// id, each id once (the first folder's); none while GIO may not walk the
// folders.
struct Listed {
    std::string id;
    App app;
};
std::vector<Listed> all();

// Whether GIO may walk the folders, and every file it reads by itself to
// answer which application opens a type or a link (the entries and the
// lists of default applications, in the data and configuration folders) is
// a regular file within the limit; judged by its attributes alone, without
// opening anything. Where one is not, those questions go unasked rather than
// hold the program up.
bool gioMayRead();

} // namespace quorlin::DesktopEntries
