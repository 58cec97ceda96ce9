#include "quorlin/platform/linux/DesktopEntryIndex.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string_view>
#include <system_error>
#include <tuple>

#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "quorlin/platform/linux/AtomicFile.hpp"
#include "quorlin/platform/linux/DesktopEntries.hpp"

namespace quorlin {

namespace fs = std::filesystem;

namespace {

constexpr const char* entryGroup = "Desktop Entry";

std::string owned(gchar* text)
{
    std::string copy = text != nullptr ? text : "";
    g_free(text);
    return copy;
}

bool isFieldCode(std::string_view word)
{
    return word.size() == 2 && word[0] == '%';
}

// The program an Exec line starts, and whether it gives it words of its own.
// "env NAME=value program" runs the program with a changed environment, as
// do env's own options before it; the program is the first word past them.
std::pair<std::string, bool> execProgramOf(const gchar* const* words, int count)
{
    const auto baseName = [](std::string_view path) {
        const std::size_t slash = path.rfind('/');
        return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    };
    int at = 0;
    if (baseName(words[0]) == "env") {
        for (++at; at < count; ++at) {
            const std::string_view word = words[at];
            // The options that take the next word as their value.
            if (word == "-u" || word == "--unset" || word == "-C" || word == "--chdir") {
                ++at;
                continue;
            }
            if (!word.starts_with('-') && word.find('=') == std::string_view::npos)
                break;
        }
    }
    if (at >= count)
        return {};
    bool arguments = false;
    for (int rest = at + 1; rest < count; ++rest)
        arguments = arguments || !isFieldCode(words[rest]);
    return { baseName(words[at]), arguments };
}

std::vector<std::string> stringList(GKeyFile* file, const char* key)
{
    std::vector<std::string> list;
    gchar** values = g_key_file_get_string_list(file, entryGroup, key, nullptr, nullptr);
    for (gchar** value = values; value != nullptr && *value != nullptr; ++value)
        list.emplace_back(*value);
    g_strfreev(values);
    return list;
}

// Whether a program named by an entry's TryExec or Exec is there, as GIO
// finds it (a path, or a name on the PATH).
bool programThere(const std::string& program)
{
    return !program.empty() && !owned(g_find_program_in_path(program.c_str())).empty();
}

// Whether a menu of the desktop in $XDG_CURRENT_DESKTOP shows an entry: its
// OnlyShowIn and NotShowIn, the first of the session's desktops either names
// deciding.
bool shownHere(GKeyFile* file)
{
    const std::vector<std::string> only = stringList(file, "OnlyShowIn");
    const std::vector<std::string> not_ = stringList(file, "NotShowIn");
    const char* current = std::getenv("XDG_CURRENT_DESKTOP");
    std::string_view desktops = current != nullptr ? current : "";
    while (!desktops.empty()) {
        const std::size_t colon = desktops.find(':');
        const std::string desktop(desktops.substr(0, colon));
        desktops = colon == std::string_view::npos ? std::string_view() : desktops.substr(colon + 1);
        if (std::ranges::find(only, desktop) != only.end())
            return true;
        if (std::ranges::find(not_, desktop) != not_.end())
            return false;
    }
    return only.empty();
}

// The icon as GIO writes it: a path as it is, a theme's name without the
// ".png", ".xpm" or ".svg" that entries often add by mistake.
std::string iconOf(std::string icon)
{
    if (icon.empty() || g_path_is_absolute(icon.c_str()))
        return icon;
    for (const std::string_view mistake : { ".png", ".xpm", ".svg" })
        if (icon.ends_with(mistake)) {
            icon.resize(icon.size() - mistake.size());
            break;
        }
    return icon;
}

// The facts of one entry file; none when it cannot be read or is not an
// application GIO would run (another Type, its TryExec or its program
// missing). Read from the file's keys alone, by GIO's rules: GIO's own
// reading of an entry walks every applications folder first, through any
// loop of links there, and this runs on every change of those folders.
std::optional<DesktopEntry> readEntry(const fs::path& path, std::string id, const std::vector<std::string>& languages)
{
    const std::optional<std::string> bytes
        = AtomicFile::read(path.string(), DesktopEntries::largestEntry, RegularFile::Links::follow);
    if (!bytes)
        return std::nullopt;
    const std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> keys(g_key_file_new(), &g_key_file_free);
    GKeyFile* file = keys.get();
    if (!g_key_file_load_from_data(file, bytes->data(), bytes->size(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr))
        return std::nullopt;
    if (owned(g_key_file_get_start_group(file)) != entryGroup
        || owned(g_key_file_get_string(file, entryGroup, "Type", nullptr)) != "Application")
        return std::nullopt;
    const std::string tryExec = owned(g_key_file_get_string(file, entryGroup, "TryExec", nullptr));
    if (!tryExec.empty() && !programThere(tryExec))
        return std::nullopt;
    const std::string exec = owned(g_key_file_get_string(file, entryGroup, "Exec", nullptr));
    int count = 0;
    gchar** words = nullptr;
    if (!exec.empty() && !g_shell_parse_argv(exec.c_str(), &count, &words, nullptr))
        return std::nullopt;
    const std::unique_ptr<gchar*, decltype(&g_strfreev)> ownedWords(words, &g_strfreev);
    if (words != nullptr && !programThere(words[0]))
        return std::nullopt;
    const auto flag
        = [file](const char* key) { return g_key_file_get_boolean(file, entryGroup, key, nullptr) != FALSE; };
    DesktopEntry entry;
    entry.id = std::move(id);
    // In the process's locale, as GIO names it.
    entry.name = owned(g_key_file_get_locale_string(file, entryGroup, "Name", nullptr, nullptr));
    entry.plainName = owned(g_key_file_get_string(file, entryGroup, "Name", nullptr));
    for (const std::string& language : languages) {
        const std::string locale = DesktopEntryIndex::localeOf(language);
        std::string translated = owned(g_key_file_get_locale_string(file, entryGroup, "Name", locale.c_str(), nullptr));
        if (!translated.empty() && translated != entry.plainName)
            entry.translatedNames.emplace_back(language, std::move(translated));
    }
    entry.startupClass = owned(g_key_file_get_string(file, entryGroup, "StartupWMClass", nullptr));
    if (words != nullptr)
        std::tie(entry.execProgram, entry.execHasArguments) = execProgramOf(words, count);
    entry.icon = iconOf(owned(g_key_file_get_locale_string(file, entryGroup, "Icon", nullptr, nullptr)));
    entry.hidden = flag("Hidden");
    entry.shown = !flag("NoDisplay") && shownHere(file);
    return entry;
}

} // namespace

// --- DesktopEntry -------------------------------------------------------------

const std::string& DesktopEntry::nameIn(std::string_view language) const
{
    if (language.empty())
        return name;
    for (const auto& [code, translated] : translatedNames)
        if (code == language)
            return translated;
    return plainName.empty() ? name : plainName;
}

// --- DesktopEntrySet ----------------------------------------------------------

std::shared_ptr<const DesktopEntrySet> DesktopEntrySet::read(
    std::vector<fs::path> folders, std::vector<std::string> languages)
{
    auto set = std::make_shared<DesktopEntrySet>();
    set->folders_ = std::move(folders);
    set->languages_ = std::move(languages);
    std::set<std::string> seen;
    for (const fs::path& folder : set->folders_) {
        // Watched even while missing: installing the first application in
        // ~/.local/share makes the folder.
        set->watched_.push_back(folder);
        DesktopEntries::Walk found = DesktopEntries::walk(folder);
        set->watched_.insert(set->watched_.end(), found.subfolders.begin(), found.subfolders.end());
        for (DesktopEntries::Walk::Entry& file : found.entries) {
            // An id the first folder has hides the others', readable or not.
            if (!seen.insert(file.id).second)
                continue;
            std::string id = std::move(file.id);
            id.resize(id.size() - std::string_view(".desktop").size());
            if (std::optional<DesktopEntry> entry = readEntry(file.path, std::move(id), set->languages_))
                set->entries_.push_back(std::move(*entry));
        }
    }
    // How well an entry stands for its Exec program's windows: lower is
    // better. One that starts the program plain is the program itself; one
    // that gives it words of its own is one use of it among others.
    const auto execFit
        = [](const DesktopEntry& entry) { return (entry.execHasArguments ? 2 : 0) + (entry.shown ? 0 : 1); };
    for (std::size_t i = 0; i < set->entries_.size(); ++i) {
        const DesktopEntry& entry = set->entries_[i];
        set->byID_.emplace(entry.id, i);
        if (entry.hidden)
            continue;
        if (!entry.startupClass.empty()) {
            set->byStartupClass_.emplace(entry.startupClass, i);
            set->byLowerStartupClass_.emplace(TextClasses::asciiLowercased(entry.startupClass), i);
        }
        set->byShownID_.emplace(entry.id, i);
        set->byLowerID_.emplace(TextClasses::asciiLowercased(entry.id), i);
        if (!entry.execProgram.empty()) {
            const auto [held, added]
                = set->byExecProgram_.emplace(TextClasses::asciiLowercased(entry.execProgram), ExecUse { i, false });
            if (!added) {
                held->second.several = true;
                if (execFit(entry) < execFit(set->entries_[held->second.entry]))
                    held->second.entry = i;
            }
        }
    }
    return set;
}

const DesktopEntry* DesktopEntrySet::withID(std::string_view id) const
{
    const auto found = byID_.find(std::string(id));
    return found != byID_.end() ? &entries_[found->second] : nullptr;
}

const DesktopEntry* DesktopEntrySet::first(
    const std::unordered_map<std::string, std::size_t>& index, const std::string& a, const std::string& b) const
{
    std::optional<std::size_t> earliest;
    for (const std::string* key : { &a, &b }) {
        if (key->empty())
            continue;
        if (const auto found = index.find(*key); found != index.end())
            earliest = std::min(earliest.value_or(found->second), found->second);
    }
    return earliest ? &entries_[*earliest] : nullptr;
}

const DesktopEntry* DesktopEntrySet::forWindow(const WindowNames& window) const
{
    // What the toolkit or the desktop says the window's entry is goes
    // before any guess from its class: GTK names "gnome-text-editor"'s
    // windows org.gnome.TextEditor, whose entry claims no class.
    for (const std::string& named : window.desktopIDs) {
        // KDE's property may give the file's path or its name.
        std::string id = named.substr(named.find_last_of('/') + 1);
        if (constexpr std::string_view suffix = ".desktop"; id.ends_with(suffix))
            id.resize(id.size() - suffix.size());
        if (id.empty())
            continue;
        if (const DesktopEntry* entry = first(byShownID_, id, {}))
            return entry;
        if (const DesktopEntry* entry = first(byLowerID_, TextClasses::asciiLowercased(id), {}))
            return entry;
    }
    const std::string lowerClass = TextClasses::asciiLowercased(window.windowClass);
    const std::string lowerInstance = TextClasses::asciiLowercased(window.instance);
    // Toolkits and desktops spell classes in their own case: xterm's is
    // "XTerm" on X11, "xterm" as KWin reports it, and its entry claims
    // "XTerm". The entry of the same case goes first, as it does for ids:
    // files whose names differ only in letter case may both be installed.
    if (const DesktopEntry* entry = first(byStartupClass_, window.windowClass, window.instance))
        return entry;
    if (const DesktopEntry* entry = first(byLowerStartupClass_, lowerClass, lowerInstance))
        return entry;
    if (const DesktopEntry* entry = first(byShownID_, window.windowClass, window.instance))
        return entry;
    if (const DesktopEntry* entry = first(byLowerID_, lowerClass, lowerInstance))
        return entry;
    // Programs that predate desktop-file ids name their windows after
    // themselves: "gnome-control-center" is org.gnome.Settings.
    for (const std::string* program : { &lowerClass, &lowerInstance }) {
        if (program->empty())
            continue;
        const auto found = byExecProgram_.find(*program);
        if (found == byExecProgram_.end())
            continue;
        // Wine starts every Windows program as "wine C:/…/foo.exe", all of
        // whose windows are of the class "Wine", and Java as "java -jar …":
        // among entries that each give the program words of their own, none
        // is the one its windows belong to.
        const DesktopEntry& entry = entries_[found->second.entry];
        if (!entry.execHasArguments || !found->second.several)
            return &entry;
    }
    return nullptr;
}

// --- DesktopEntryIndex --------------------------------------------------------

DesktopEntryIndex& DesktopEntryIndex::shared()
{
    // Never destroyed: a reading still under way at exit is not waited for.
    static DesktopEntryIndex* index = new DesktopEntryIndex;
    return *index;
}

std::string DesktopEntryIndex::localeOf(std::string_view language)
{
    // Desktop entries key Chinese by region, the interface by script.
    if (language == "zh-Hans")
        return "zh_CN";
    if (language == "zh-Hant")
        return "zh_TW";
    std::string locale(language);
    std::replace(locale.begin(), locale.end(), '-', '_');
    return locale;
}

void DesktopEntryIndex::takeFinished()
{
    if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    std::shared_ptr<const DesktopEntrySet> set = pending_.get();
    // A change that came after the reading began may have been half made
    // when it read: a file being copied in reads as empty, and an entry of
    // the user's that cannot be read hides the installed one of its id, so
    // the installed application would look gone until the next reading.
    // Only a reading no change overtook replaces the one in use.
    if (pendingAt_ == changes_ || !set_)
        take(std::move(set));
}

void DesktopEntryIndex::take(std::shared_ptr<const DesktopEntrySet> set)
{
    if (set && set->languages() == languages_) {
        set_ = std::move(set);
        // Told from the loop, never from inside a question: a follower asks
        // again at once, and the question would read under it.
        if (!newsDue_ && !followers_.empty()) {
            newsDue_ = true;
            g_idle_add(
                +[](gpointer) -> gboolean {
                    DesktopEntryIndex& index = DesktopEntryIndex::shared();
                    index.newsDue_ = false;
                    std::erase_if(index.followers_, [](const auto& follower) { return follower.expired(); });
                    // A follower may start or end a following as it hears.
                    const auto heard = index.followers_;
                    for (const auto& follower : heard)
                        if (const auto changed = follower.lock())
                            (*changed)();
                    return G_SOURCE_REMOVE;
                },
                nullptr);
        }
    }
    if (set_)
        watch(set_->watched());
}

DesktopEntryIndex::Follower DesktopEntryIndex::follow(std::function<void()> changed)
{
    auto follower = std::make_shared<const std::function<void()>>(std::move(changed));
    followers_.emplace_back(follower);
    return follower;
}

void DesktopEntryIndex::readIfDue()
{
    takeFinished();
    if (!pending_.valid() && readAt_ != changes_ && !beingWritten())
        startReading();
}

void DesktopEntryIndex::startReading()
{
    pendingFolders_ = DesktopEntries::folders();
    pendingAt_ = readAt_ = changes_;
    const std::uint64_t reading = ++readings_;
    pending_ = std::async(std::launch::async, [folders = pendingFolders_, languages = languages_, reading] {
        std::shared_ptr<const DesktopEntrySet> set = DesktopEntrySet::read(folders, languages);
        // The main thread takes the reading as soon as it is done: a window
        // showing the names follows them without asking again.
        g_idle_add(
            +[](gpointer number) -> gboolean {
                DesktopEntryIndex::shared().readingDone(GPOINTER_TO_SIZE(number));
                return G_SOURCE_REMOVE;
            },
            GSIZE_TO_POINTER(static_cast<gsize>(reading)));
        return set;
    });
}

void DesktopEntryIndex::readingDone(std::uint64_t reading)
{
    // Another reading may have taken its place, or the question that came
    // first taken it already.
    if (reading != readings_ || !pending_.valid())
        return;
    // Its thread is returning it as this runs.
    pending_.wait();
    takeFinished();
    readIfDue();
}

bool DesktopEntryIndex::beingWritten()
{
    // GIO tells a file done when its writer closes it, or two seconds after
    // its last change; one it never tells of (its folder's watch was
    // replaced meanwhile) holds the readings back only for a while.
    constexpr std::chrono::seconds longest { 10 };
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(writing_, [now, longest](const auto& file) { return now - file.second > longest; });
    return !writing_.empty();
}

std::shared_ptr<const DesktopEntrySet> DesktopEntryIndex::current()
{
    readIfDue();
    const std::vector<fs::path> folders = DesktopEntries::folders();
    if (!set_ || set_->folders() != folders) {
        if (pending_.valid() && pendingFolders_ == folders)
            take(pending_.get());
        if (!set_ || set_->folders() != folders) {
            // Read at once, the folders named now: a reading under way of
            // others is outdated by it.
            readAt_ = ++changes_;
            take(DesktopEntrySet::read(folders, languages_));
        }
    }
    return set_;
}

void DesktopEntryIndex::readInBackground()
{
    ++changes_;
    readIfDue();
}

void DesktopEntryIndex::changedOnDisk(GFile* file, GFile* other, GFileMonitorEvent event)
{
    ++changes_;
    const auto path = [](GFile* changed) {
        const char* local = changed != nullptr ? g_file_peek_path(changed) : nullptr;
        return std::string(local != nullptr ? local : "");
    };
    switch (event) {
    case G_FILE_MONITOR_EVENT_CREATED:
    case G_FILE_MONITOR_EVENT_CHANGED:
        writing_[path(file)] = std::chrono::steady_clock::now();
        break;
    case G_FILE_MONITOR_EVENT_ATTRIBUTE_CHANGED:
        break;
    case G_FILE_MONITOR_EVENT_RENAMED:
        // Written whole under another name first, as careful writers do.
        writing_.erase(path(other));
        writing_.erase(path(file));
        break;
    default:
        writing_.erase(path(file));
        break;
    }
    // Called while a monitor signals: a reading done and not yet taken,
    // whose taking would replace the monitors, waits for the next question.
    if (!pending_.valid() && !beingWritten())
        startReading();
}

void DesktopEntryIndex::readNow()
{
    if (pending_.valid())
        pending_.wait();
    pending_ = {};
    readAt_ = changes_;
    take(DesktopEntrySet::read(DesktopEntries::folders(), languages_));
}

void DesktopEntryIndex::keepNamesIn(std::vector<std::string> languages)
{
    if (languages == languages_)
        return;
    languages_ = std::move(languages);
    if (set_ || pending_.valid()) {
        ++changes_;
        readIfDue();
    }
}

void DesktopEntryIndex::watch(const std::vector<fs::path>& folders)
{
    std::map<fs::path, std::unique_ptr<GFileMonitor, GObjectRelease>> kept;
    for (const fs::path& folder : folders) {
        if (auto found = monitors_.find(folder); found != monitors_.end()) {
            kept.emplace(folder, std::move(found->second));
            continue;
        }
        const std::unique_ptr<GFile, GObjectRelease> file(g_file_new_for_path(folder.c_str()));
        std::unique_ptr<GFileMonitor, GObjectRelease> monitor(
            g_file_monitor_directory(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr));
        if (!monitor)
            continue;
        // Any change in the folder, whatever the file: an entry made, edited,
        // renamed or removed, or a subfolder of entries.
        g_signal_connect(monitor.get(), "changed",
            G_CALLBACK(+[](GFileMonitor*, GFile* changed, GFile* other, GFileMonitorEvent event, gpointer) {
                DesktopEntryIndex::shared().changedOnDisk(changed, other, event);
            }),
            nullptr);
        kept.emplace(folder, std::move(monitor));
    }
    for (auto& [folder, monitor] : monitors_)
        if (monitor)
            g_file_monitor_cancel(monitor.get());
    monitors_ = std::move(kept);
}

} // namespace quorlin
