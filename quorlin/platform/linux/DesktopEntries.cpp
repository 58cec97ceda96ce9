#include "quorlin/platform/linux/DesktopEntries.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "quorlin/platform/BaseFolders.hpp"
#include "quorlin/platform/linux/AtomicFile.hpp"
#include "quorlin/platform/linux/DesktopEntryIndex.hpp"
#include "quorlin/platform/linux/FileDescriptor.hpp"

namespace quorlin::DesktopEntries {

namespace fs = std::filesystem;

namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A list of folders as the XDG variables hold them; relative ones count for
// nothing, as the base-directory rules say.
std::vector<fs::path> folderList(const std::string& list)
{
    std::vector<fs::path> found;
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t end = rest.find(':');
        const std::string_view one = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!one.empty() && one.front() == '/')
            found.emplace_back(one);
    }
    return found;
}

std::vector<fs::path> dataFolders()
{
    std::vector<fs::path> found { BaseFolders::dataHome() };
    std::vector<fs::path> system = folderList(variable("XDG_DATA_DIRS"));
    if (system.empty())
        system = { "/usr/local/share", "/usr/share" };
    found.insert(found.end(), system.begin(), system.end());
    return found;
}

std::vector<fs::path> configFolders()
{
    std::vector<fs::path> found { BaseFolders::configHome() };
    std::vector<fs::path> system = folderList(variable("XDG_CONFIG_DIRS"));
    if (system.empty())
        system = { "/etc/xdg" };
    found.insert(found.end(), system.begin(), system.end());
    return found;
}

// Whether anything (even a dangling link) is at the path.
bool present(const fs::path& path)
{
    struct stat info { };
    return ::lstat(path.c_str(), &info) == 0;
}

// Where in the folder the id's entry is: each dash of the id may stand for a
// subfolder. The plain name is tried first; ids with many dashes try only a
// bounded number of places.
std::optional<fs::path> placeIn(const fs::path& folder, const std::string& id)
{
    if (present(folder / id))
        return folder / id;
    std::vector<std::size_t> dashes;
    for (std::size_t at = id.find('-'); at != std::string::npos; at = id.find('-', at + 1))
        dashes.push_back(at);
    if (dashes.empty() || dashes.size() > 8)
        return std::nullopt;
    for (unsigned mask = 1; mask < (1u << dashes.size()); ++mask) {
        std::string relative = id;
        for (std::size_t bit = 0; bit < dashes.size(); ++bit)
            if ((mask & (1u << bit)) != 0)
                relative[dashes[bit]] = '/';
        if (present(folder / relative))
            return folder / relative;
    }
    return std::nullopt;
}

using KeyFile = std::unique_ptr<GKeyFile, decltype(&g_key_file_free)>;

// The entry's keys with every translation of its names; none when it cannot
// be read.
KeyFile readKeys(const fs::path& path)
{
    KeyFile none(nullptr, &g_key_file_free);
    const std::optional<std::string> bytes = AtomicFile::read(path.string(), largestEntry, RegularFile::Links::follow);
    if (!bytes)
        return none;
    KeyFile file(g_key_file_new(), &g_key_file_free);
    if (!g_key_file_load_from_data(file.get(), bytes->data(), bytes->size(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr))
        return none;
    return file;
}

App load(const fs::path& path)
{
    const KeyFile file = readKeys(path);
    return file ? App(g_desktop_app_info_new_from_keyfile(file.get())) : nullptr;
}

// Where the entry of a desktop-file id with its ".desktop" is: in the first
// folder that has anything under that name.
std::optional<fs::path> placeOf(const std::string& desktopID)
{
    if (desktopID.empty() || desktopID.find('/') != std::string::npos || !desktopID.ends_with(".desktop"))
        return std::nullopt;
    for (const fs::path& folder : folders()) {
        if (std::optional<fs::path> place = placeIn(folder, desktopID))
            return place;
    }
    return std::nullopt;
}

// A regular file within the limit (or a folder, which GIO looks into), or
// nothing an open could be held up by: judged by the attributes of what the
// path leads to. Nothing there, or a link leading nowhere, fails at once.
bool harmless(const fs::path& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return true;
    if (S_ISDIR(info.st_mode))
        return true;
    return S_ISREG(info.st_mode) && info.st_size >= 0 && std::size_t(info.st_size) <= largestEntry;
}

using FolderKey = std::pair<dev_t, ino_t>;

// Reads each folder of one walk once, and works out on the way how many
// folders GIO's walk would read below each.
class Walker {
public:
    explicit Walker(Walk& found)
        : found_(found)
    {
    }

    // Reads the folder; gives how many folders GIO's walk reads from it, it
    // included, or none where that walk would not end or a bound was met.
    std::optional<std::size_t> read(const fs::path& path, const std::string& prefix, int depth, FolderKey key)
    {
        // Opened once and listed through its descriptor: what is judged is
        // what is read, whatever the path comes to lead to meanwhile.
        const FileDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
        if (folder.get() < 0)
            return 1;
        const int listed = ::dup(folder.get());
        DIR* names = listed >= 0 ? ::fdopendir(listed) : nullptr;
        if (names == nullptr) {
            if (listed >= 0)
                ::close(listed);
            return 1;
        }
        std::vector<std::pair<std::string, FolderKey>> below;
        while (const dirent* entry = ::readdir(names)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            if (name.ends_with(".desktop")) {
                found_.entries.push_back({ path / name, prefix + name });
                continue;
            }
            if (entry->d_type != DT_DIR && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
                continue;
            struct stat info { };
            if (::fstatat(folder.get(), name.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode))
                below.emplace_back(name, FolderKey { info.st_dev, info.st_ino });
        }
        ::closedir(names);

        onPath_.insert(key);
        std::optional<std::size_t> gio = 1;
        const auto add = [&gio](std::optional<std::size_t> more) {
            gio = gio && more ? std::optional(*gio + *more) : std::nullopt;
        };
        for (const auto& [name, sub] : below) {
            // A folder that holds itself: GIO goes round it.
            if (onPath_.contains(sub)) {
                gio.reset();
                continue;
            }
            // Reached before by another way: GIO reads it again that way.
            if (const auto counted = counted_.find(sub); counted != counted_.end()) {
                add(counted->second);
                continue;
            }
            if (depth >= deepest || found_.subfolders.size() >= mostFolders) {
                gio.reset();
                continue;
            }
            found_.subfolders.push_back(path / name);
            const std::optional<std::size_t> inside = read(path / name, prefix + name + "-", depth + 1, sub);
            counted_.emplace(sub, inside);
            add(inside);
        }
        onPath_.erase(key);
        return gio;
    }

private:
    Walk& found_;
    std::set<FolderKey> onPath_;
    std::map<FolderKey, std::optional<std::size_t>> counted_;
};

} // namespace

Walk walk(const fs::path& folder)
{
    Walk found;
    struct stat info { };
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return found;
    // GIO reads more folders than this one walk would only through links;
    // more than a few times the bound is no sound folder of applications.
    constexpr std::size_t mostForGio = 4 * mostFolders;
    const std::optional<std::size_t> gio = Walker(found).read(folder, "", 0, { info.st_dev, info.st_ino });
    found.endsForGio = gio && *gio <= mostForGio;
    return found;
}

bool gioMayWalk()
{
    return std::ranges::all_of(folders(), [](const fs::path& folder) { return walk(folder).endsForGio; });
}

std::vector<fs::path> folders()
{
    std::vector<fs::path> found;
    for (const fs::path& data : dataFolders())
        found.push_back(data / "applications");
    return found;
}

App find(const std::string& desktopID)
{
    if (!gioMayWalk())
        return nullptr;
    const std::optional<fs::path> place = placeOf(desktopID);
    return place ? load(*place) : nullptr;
}

App findApp(const std::string& id)
{
    if (id.empty() || id.find('/') != std::string::npos)
        return nullptr;
    return find(id + ".desktop");
}

std::optional<std::string> appName(const std::string& id, std::string_view language)
{
    if (id.empty() || id.find('/') != std::string::npos)
        return std::nullopt;
    const std::optional<fs::path> place = placeOf(id + ".desktop");
    const KeyFile file = place ? readKeys(*place) : KeyFile(nullptr, &g_key_file_free);
    // Only an entry GIO would run names an installed application; while a
    // folder would send GIO round a loop it is not asked, and the entry's
    // own name still stands.
    if (!file || (gioMayWalk() && !App(g_desktop_app_info_new_from_keyfile(file.get()))))
        return std::nullopt;
    // GIO's own name follows the process's locale, fixed at its first
    // question; the interface language may be another and change while the
    // program runs.
    const std::string locale = DesktopEntryIndex::localeOf(language);
    gchar* name = g_key_file_get_locale_string(
        file.get(), "Desktop Entry", "Name", locale.empty() ? nullptr : locale.c_str(), nullptr);
    std::string named = name != nullptr && *name != '\0' ? name : id;
    g_free(name);
    return named;
}

std::string folderHandler()
{
    if (!gioMayRead())
        return {};
    const std::unique_ptr<GAppInfo, GObjectRelease> app(g_app_info_get_default_for_type("inode/directory", FALSE));
    if (!app)
        return {};
    std::string id = g_app_info_get_id(app.get()) != nullptr ? g_app_info_get_id(app.get()) : "";
    constexpr std::string_view suffix = ".desktop";
    if (id.size() > suffix.size() && id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0)
        id.resize(id.size() - suffix.size());
    return id;
}

std::vector<Listed> all()
{
    std::vector<Walk> walks;
    for (const fs::path& folder : folders()) {
        walks.push_back(walk(folder));
        if (!walks.back().endsForGio)
            return {};
    }
    std::vector<Listed> apps;
    std::set<std::string> seen;
    for (Walk& found : walks) {
        for (Walk::Entry& entry : found.entries) {
            // An id the user's folder has hides the system's, readable or not.
            if (!seen.insert(entry.id).second)
                continue;
            App app = load(entry.path);
            if (app && !g_desktop_app_info_get_is_hidden(app.get()))
                apps.push_back({ std::move(entry.id), std::move(app) });
        }
    }
    return apps;
}

bool gioMayRead()
{
    for (const fs::path& folder : folders()) {
        for (const char* list : { "mimeapps.list", "defaults.list", "mimeinfo.cache" })
            if (!harmless(folder / list))
                return false;
        const Walk found = walk(folder);
        if (!found.endsForGio)
            return false;
        for (const Walk::Entry& entry : found.entries)
            if (!harmless(entry.path))
                return false;
    }
    // The lists of default applications, also per desktop ("gnome-mimeapps.list").
    for (const fs::path& folder : configFolders()) {
        std::error_code error;
        for (fs::directory_iterator lists(folder, error); !error && lists != fs::directory_iterator();
             lists.increment(error)) {
            const std::string name = lists->path().filename().string();
            if (name.ends_with("mimeapps.list") && !harmless(lists->path()))
                return false;
        }
    }
    return true;
}

} // namespace quorlin::DesktopEntries
