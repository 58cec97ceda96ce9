// The desktop's application entries, read once and kept current: what the
// program asks of them at every change of the front application (a window
// class or an app id to match, a name to show) is answered from memory, in
// time that does not grow with the number of entries. The folders are
// watched (GIO file monitors) and read again off the main thread when they
// change, once no file there is still being written; the new reading is
// taken as soon as it is done (or at the next question, if that comes
// first), unless another change came after it began, and its followers
// hear of it. Only the first question of a run may wait, for the first
// reading.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "quorlin/platform/linux/Gio.hpp"

namespace quorlin {

// What the program keeps of one entry.
struct DesktopEntry {
    // The desktop-file id without ".desktop".
    std::string id;
    // The name GIO gives for the process's locale.
    std::string name;
    // The untranslated Name, and its translations into the interface
    // languages that differ from it (language code, name).
    std::string plainName;
    std::vector<std::pair<std::string, std::string>> translatedNames;
    std::string startupClass;
    // The program its Exec starts, as a file name without its folder, past
    // an `env` that sets the program's environment; empty when Exec cannot
    // be read as a command line.
    std::string execProgram;
    // Whether Exec gives the program words of its own beyond the field
    // codes ("gnome-control-center mouse" opens one panel of the settings).
    bool execHasArguments = false;
    // The icon as g_icon_new_for_string reads it: a path, or a name of the
    // icon theme; empty for none.
    std::string icon;
    bool hidden = false;
    // Whether a menu of the desktop shows it, as g_app_info_should_show
    // answers (NoDisplay, OnlyShowIn, NotShowIn).
    bool shown = false;

    // The name in the interface language (a code such as "de" or "zh-Hans");
    // an empty code asks for the process locale's.
    const std::string& nameIn(std::string_view language) const;
};

// What a window tells of its application.
struct WindowNames {
    // The desktop-file ids the window names itself by, the surest first,
    // with or without ".desktop" (X11's _KDE_NET_WM_DESKTOP_FILE and
    // _GTK_APPLICATION_ID; what a shell reports as the window's desktop file).
    std::vector<std::string> desktopIDs;
    // X11's WM_CLASS instance and class names; a Wayland app id as both.
    std::string instance;
    std::string windowClass;

    friend auto operator<=>(const WindowNames&, const WindowNames&) = default;
};

// One reading of the application folders.
class DesktopEntrySet {
public:
    // Reads every entry of the folders, the one that counts first first; an
    // id the first folder has hides the others' (even when it cannot be
    // read). Names are kept in the languages given. Safe on any thread.
    static std::shared_ptr<const DesktopEntrySet> read(
        std::vector<std::filesystem::path> folders, std::vector<std::string> languages);

    // The folders it was read from, and those with their subfolders, each
    // real folder once however many links lead to it (watched).
    const std::vector<std::filesystem::path>& folders() const { return folders_; }
    const std::vector<std::filesystem::path>& watched() const { return watched_; }
    const std::vector<std::string>& languages() const { return languages_; }
    // Every readable entry, hidden ones included, in reading order.
    const std::vector<DesktopEntry>& entries() const { return entries_; }

    // The entry of a desktop-file id (without ".desktop"), hidden or not.
    const DesktopEntry* withID(std::string_view id) const;
    // The application of a window, as the desktops find it, among the
    // entries not hidden: the first id the window names that an entry has
    // (letter case aside, though the same case goes first); else the first
    // entry whose StartupWMClass is the class or the instance, the same way;
    // else the first whose id is either; else the one whose Exec program is
    // the class or the instance, letter case aside (of several, one a menu
    // shows over one it does not, one started without words of its own
    // over one with them, then the first).
    const DesktopEntry* forWindow(const WindowNames& window) const;

private:
    const DesktopEntry* first(
        const std::unordered_map<std::string, std::size_t>& index, const std::string& a, const std::string& b) const;

    std::vector<std::filesystem::path> folders_;
    std::vector<std::filesystem::path> watched_;
    std::vector<std::string> languages_;
    std::vector<DesktopEntry> entries_;
    std::unordered_map<std::string, std::size_t> byID_;
    // Only entries that are not hidden, the first of each key.
    std::unordered_map<std::string, std::size_t> byStartupClass_;
    std::unordered_map<std::string, std::size_t> byLowerStartupClass_;
    // By the Exec program in lower case: the entry that fits best, and
    // whether other entries start the same program.
    struct ExecUse {
        std::size_t entry;
        bool several;
    };
    std::unordered_map<std::string, ExecUse> byExecProgram_;
    std::unordered_map<std::string, std::size_t> byShownID_;
    std::unordered_map<std::string, std::size_t> byLowerID_;
};

// The running program's one reading, for the main thread.
class DesktopEntryIndex {
public:
    static DesktopEntryIndex& shared();

    // The latest reading that has arrived. When none was made for the
    // folders the environment names now (the first question, or another
    // XDG_DATA_DIRS), reads them first (or waits for the reading under way).
    std::shared_ptr<const DesktopEntrySet> current();
    // Starts a reading off the main thread, unless one is under way (then
    // one more takes its place).
    void readInBackground();
    // Reads now, on this thread, and takes the reading: for tests that
    // change the folders and ask at once, without an event loop to deliver
    // the monitors' news.
    void readNow();

    // The interface languages whose names are kept (language codes), and the
    // one names are shown in (empty: the process locale's). A change of the
    // kept languages reads again.
    void keepNamesIn(std::vector<std::string> languages);
    void showNamesIn(std::string language) { language_ = std::move(language); }
    const std::string& language() const { return language_; }

    // The GLib locale a desktop entry's translations are keyed by for an
    // interface language code ("zh-Hans" → "zh_CN", "de" → "de").
    static std::string localeOf(std::string_view language);

    // Calls `changed` on the main thread's GLib loop after a new reading
    // has taken the place of the one in use, while the handle it gives
    // lives. Several readings taken in one turn of the loop are told once.
    using Follower = std::shared_ptr<const std::function<void()>>;
    [[nodiscard]] Follower follow(std::function<void()> changed);

private:
    DesktopEntryIndex() = default;
    void take(std::shared_ptr<const DesktopEntrySet> set);
    void takeFinished();
    void readIfDue();
    void startReading();
    void readingDone(std::uint64_t reading);
    bool beingWritten();
    void changedOnDisk(GFile* file, GFile* other, GFileMonitorEvent event);
    void watch(const std::vector<std::filesystem::path>& folders);

    std::shared_ptr<const DesktopEntrySet> set_;
    std::future<std::shared_ptr<const DesktopEntrySet>> pending_;
    std::vector<std::filesystem::path> pendingFolders_;
    // Counts the changes seen (on disk, or of the languages to keep); a
    // reading counts as of the changes seen when it began.
    std::uint64_t changes_ = 0;
    std::uint64_t pendingAt_ = 0;
    std::uint64_t readAt_ = 0;
    // Counts the readings started off the main thread: the one a finished
    // reading's news is about.
    std::uint64_t readings_ = 0;
    std::vector<std::weak_ptr<const std::function<void()>>> followers_;
    bool newsDue_ = false;
    // Files made or changed whose writer has not closed them yet, with when
    // that was last heard.
    std::map<std::string, std::chrono::steady_clock::time_point> writing_;
    std::vector<std::string> languages_;
    std::string language_;
    std::map<std::filesystem::path, std::unique_ptr<GFileMonitor, GObjectRelease>> monitors_;
};

} // namespace quorlin
