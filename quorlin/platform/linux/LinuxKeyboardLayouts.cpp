#include "quorlin/platform/linux/LinuxKeyboardLayouts.hpp"

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <xcb/xcb.h>
// The XKB protocol header names a field "explicit", a keyword of C++.
#define explicit explicitComponents
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "quorlin/platform/linux/AtomicFile.hpp"
#include "quorlin/platform/linux/LayoutCounterparts.hpp"

namespace quorlin {

namespace {

// Far more than any keyboard settings file.
constexpr std::size_t mostDefaultsBytes = 64 * 1024;

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The value of a shell-style assignment: one pair of quotes taken off.
std::string unquoted(std::string_view value)
{
    value = trimmed(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// The entry of a comma-separated list for one group; groups the list does not
// reach have none.
std::string entry(std::string_view list, std::size_t group)
{
    for (std::size_t index = 0;; ++index) {
        const std::size_t comma = list.find(',');
        if (index == group)
            return std::string(trimmed(list.substr(0, comma)));
        if (comma == std::string_view::npos)
            return {};
        list.remove_prefix(comma + 1);
    }
}

// What tells a changed file from the one read: its inode, size and time of
// change; none when it cannot be read.
std::optional<LinuxKeyboardLayouts::FileStamp> fileStamp(const std::string& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return LinuxKeyboardLayouts::FileStamp { static_cast<std::uint64_t>(status.st_ino),
        static_cast<std::int64_t>(status.st_size), static_cast<std::int64_t>(status.st_mtim.tv_sec),
        static_cast<std::int64_t>(status.st_mtim.tv_nsec) };
}

// Shared by every instance, so that no two tables of the process have the
// same number.
std::atomic<std::uint64_t> lastSerial { 0 };

std::string cacheKey(const XkbNames& names)
{
    std::string key;
    for (const std::string* part : { &names.rules, &names.model, &names.layout, &names.variant, &names.options }) {
        key += *part;
        key += '\n';
    }
    return key;
}

} // namespace

std::optional<XkbNames> parseKeyboardDefaults(std::string_view text)
{
    XkbNames names;
    names.model = "pc105";
    bool hasLayout = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.starts_with("export "))
            line = trimmed(line.substr(7));
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            continue;
        const std::string_view name = line.substr(0, equals);
        std::string value = unquoted(line.substr(equals + 1));
        if (name == "XKBMODEL") {
            if (!value.empty())
                names.model = std::move(value);
        } else if (name == "XKBLAYOUT") {
            hasLayout = !value.empty();
            names.layout = std::move(value);
        } else if (name == "XKBVARIANT") {
            names.variant = std::move(value);
        } else if (name == "XKBOPTIONS") {
            names.options = std::move(value);
        }
    }
    if (!hasLayout)
        return std::nullopt;
    return names;
}

std::optional<XkbNames> readKeyboardDefaults(const std::string& path)
{
    const std::optional<std::string> text = AtomicFile::read(path, mostDefaultsBytes);
    if (!text)
        return std::nullopt;
    return parseKeyboardDefaults(*text);
}

// The X server's keyboard: one connection, opened on first use and again
// after it broke.
class LinuxKeyboardLayouts::X11 {
public:
    X11() = default;
    X11(const X11&) = delete;
    X11& operator=(const X11&) = delete;
    ~X11() { disconnect(); }

    // Whether the keyboard may have changed since the last read: a fresh
    // connection, or the server told of a new keymap, group or lock. No
    // round trip: only what already arrived is read. None without a server.
    std::optional<bool> changed()
    {
        if (!connect())
            return std::nullopt;
        while (xcb_generic_event_t* const event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7F) == xkbEvent_) {
                // Every XKB event starts with the same header; only a state
                // change leaves the keymap as it was.
                if (reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event)->xkbType != XCB_XKB_STATE_NOTIFY)
                    keymapChanged_ = true;
                news_ = true;
            }
            std::free(event);
        }
        return news_ || keymapChanged_;
    }

    std::optional<InUse> read()
    {
        if (!changed().has_value())
            return std::nullopt;
        const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection_);
        if (device == -1)
            return std::nullopt;
        // The keymap is fetched again only after the server said it changed
        // (another layout set, keys remapped); group and locks after any news.
        if (keymapChanged_ || !keymap_) {
            xkb_keymap* const keymap = xkb_x11_keymap_new_from_device(
                XkbKeymap::context(), connection_, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
            if (!keymap)
                return std::nullopt;
            keymap_.emplace(keymap);
            names_ = rulesNames();
            keymapChanged_ = false;
        }
        xkb_state* const state = xkb_x11_state_new_from_device(keymap_->get(), connection_, device);
        if (!state)
            return std::nullopt;
        const xkb_layout_index_t group = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
        const xkb_mod_mask_t locked = xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED);
        xkb_state_unref(state);
        news_ = false;
        return InUse { *keymap_, group, names_, locked };
    }

private:
    bool connect()
    {
        if (connection_ && xcb_connection_has_error(connection_))
            disconnect();
        if (connection_)
            return true;
        const char* const display = std::getenv("DISPLAY");
        if (!display || !*display)
            return false;
        int screen = 0;
        connection_ = xcb_connect(nullptr, &screen);
        if (xcb_connection_has_error(connection_)) {
            disconnect();
            return false;
        }
        std::uint8_t firstEvent = 0;
        if (!xkb_x11_setup_xkb_extension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent, nullptr)) {
            disconnect();
            return false;
        }
        xkbEvent_ = firstEvent;
        // Told when the keyboard or its keymap changes, and when the group or
        // the locks change (another layout of the user's picked, Caps Lock),
        // so neither the keymap nor the state is fetched for every key. Other
        // state changes (a modifier pressed) are not asked for.
        constexpr std::uint16_t whole = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
        constexpr std::uint16_t events = whole | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
        constexpr std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS
            | XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS
            | XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
        constexpr std::uint16_t stateParts = XCB_XKB_STATE_PART_GROUP_STATE | XCB_XKB_STATE_PART_MODIFIER_LOCK;
        xcb_xkb_select_events_details_t details {};
        details.affectState = stateParts;
        details.stateDetails = stateParts;
        xcb_xkb_select_events_aux(connection_, XCB_XKB_ID_USE_CORE_KBD, events, 0, whole, mapParts, mapParts, &details);
        keymap_.reset();
        keymapChanged_ = true;
        news_ = true;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int index = 0; index < screen && screens.rem > 0; ++index)
            xcb_screen_next(&screens);
        root_ = screens.rem > 0 ? screens.data->root : 0;
        return true;
    }

    void disconnect()
    {
        if (connection_)
            xcb_disconnect(connection_);
        connection_ = nullptr;
    }

    // The names the server's keymap was made from: rules, model, layouts,
    // variants and options, each ended by a NUL, in the root window's
    // _XKB_RULES_NAMES.
    XkbNames rulesNames()
    {
        XkbNames names;
        if (!root_)
            return names;
        static constexpr char atomName[] = "_XKB_RULES_NAMES";
        xcb_intern_atom_reply_t* const atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 1, sizeof atomName - 1, atomName), nullptr);
        if (!atom)
            return names;
        const xcb_atom_t name = atom->atom;
        std::free(atom);
        if (name == XCB_ATOM_NONE)
            return names;
        xcb_get_property_reply_t* const property = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, root_, name, XCB_ATOM_STRING, 0, 1024), nullptr);
        if (!property)
            return names;
        const char* const bytes = static_cast<const char*>(xcb_get_property_value(property));
        const int length = xcb_get_property_value_length(property);
        std::vector<std::string> parts;
        std::string part;
        for (int index = 0; bytes && index < length; ++index) {
            if (bytes[index] == '\0') {
                parts.push_back(std::move(part));
                part.clear();
            } else {
                part += bytes[index];
            }
        }
        if (!part.empty())
            parts.push_back(std::move(part));
        std::free(property);
        parts.resize(5);
        names = XkbNames { parts[0], parts[1], parts[2], parts[3], parts[4] };
        return names;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    std::uint8_t xkbEvent_ = 0;
    std::optional<XkbKeymap> keymap_;
    XkbNames names_;
    bool keymapChanged_ = true;
    bool news_ = true;
};

LinuxKeyboardLayouts::LinuxKeyboardLayouts()
    : LinuxKeyboardLayouts(Sources {})
{
}

LinuxKeyboardLayouts::LinuxKeyboardLayouts(Sources sources)
    : sources_(std::move(sources))
    , x11_(std::make_unique<X11>())
{
}

LinuxKeyboardLayouts::~LinuxKeyboardLayouts() = default;

std::optional<XkbKeymap> LinuxKeyboardLayouts::compiled(const XkbNames& names) const
{
    // Compiling reads some forty files and takes milliseconds, and a compiled
    // keymap never changes: every instance in the process shares each one.
    static std::mutex lock;
    static std::map<std::string, std::optional<XkbKeymap>> shared;
    const std::string key = cacheKey(names);
    const std::lock_guard guard(lock);
    if (const auto found = shared.find(key); found != shared.end())
        return found->second;
    std::optional<XkbKeymap> keymap = XkbKeymap::compile(names);
    shared.emplace(key, keymap);
    return keymap;
}

bool LinuxKeyboardLayouts::hasLayoutData() const
{
    return XkbKeymap::dataInstalled();
}

std::optional<InputSource> LinuxKeyboardLayouts::source(std::string_view id) const
{
    return LayoutCounterparts::source(id);
}

KeyCharacters LinuxKeyboardLayouts::map(const InputSource& source, std::uint32_t keyboardType) const
{
    const std::string layout = LayoutCounterparts::layout(source, keyboardType);
    XkbNames names;
    names.model = LayoutCounterparts::model(keyboardType);
    names.layout = layout;
    names.variant = layout == source.layout ? source.variant : std::string();
    const std::optional<XkbKeymap> keymap = compiled(names);
    if (!keymap)
        return {};
    return keymap->characterMap(0);
}

std::optional<LinuxKeyboardLayouts::InUse> LinuxKeyboardLayouts::read(Origin& origin) const
{
    const auto fromNames = [this](const XkbNames& names) -> std::optional<InUse> {
        if (std::optional<XkbKeymap> keymap = compiled(names))
            return InUse { std::move(*keymap), 0, names, 0 };
        return std::nullopt;
    };
    origin = {};
    if (sources_.fixed)
        return fromNames(*sources_.fixed);
    if (sources_.x11) {
        if (std::optional<InUse> live = x11_->read()) {
            origin.x11 = true;
            return live;
        }
    }
    if (!sources_.defaultsPath.empty()) {
        origin.defaults = fileStamp(sources_.defaultsPath);
        if (const std::optional<XkbNames> names = readKeyboardDefaults(sources_.defaultsPath)) {
            if (std::optional<InUse> configured = fromNames(*names))
                return configured;
        }
    }
    const XkbNames standard { .model = "pc105", .layout = "us", .variant = {}, .options = {} };
    return fromNames(standard);
}

bool LinuxKeyboardLayouts::mayHaveChanged() const
{
    if (!current_)
        return true;
    if (sources_.fixed)
        return false;
    if (sources_.x11) {
        const std::optional<bool> news = x11_->changed();
        // The server came or went, or told of a change.
        if (news.has_value() != current_->origin.x11 || news.value_or(false))
            return true;
        if (current_->origin.x11)
            return false;
    }
    return !sources_.defaultsPath.empty() && fileStamp(sources_.defaultsPath) != current_->origin.defaults;
}

const LinuxKeyboardLayouts::Current& LinuxKeyboardLayouts::current() const
{
    if (!mayHaveChanged())
        return *current_;
    Current fresh;
    fresh.use = read(fresh.origin);
    fresh.layout = latinLayout(fresh.use);
    current_ = std::move(fresh);
    return *current_;
}

std::optional<LinuxKeyboardLayouts::InUse> LinuxKeyboardLayouts::inUse() const
{
    return current().use;
}

KeyboardLayouts::Layout LinuxKeyboardLayouts::latinLayout(const std::optional<InUse>& use)
{
    Layout layout;
    layout.serial = ++lastSerial;
    if (!use)
        return layout;
    std::optional<std::size_t> latin;
    if (use->keymap.typesLatinLetters(use->group)) {
        latin = use->group;
    } else {
        for (std::size_t group = 0; group < use->keymap.groupCount() && !latin; ++group) {
            if (use->keymap.typesLatinLetters(group))
                latin = group;
        }
    }
    if (!latin)
        return layout;
    layout.keys = use->keymap.characterMap(*latin);
    // Named only when it is the layout in use; otherwise its keys serve
    // shortcuts, but the menus are the other layout's.
    if (*latin == use->group)
        layout.id = LayoutCounterparts::id(entry(use->names.layout, *latin), entry(use->names.variant, *latin));
    return layout;
}

const KeyboardLayouts::Layout& LinuxKeyboardLayouts::currentLayout() const
{
    return current().layout;
}

std::optional<TypingPlan> LinuxKeyboardLayouts::planTyping(std::string_view text) const
{
    const std::optional<InUse>& use = current().use;
    if (!use)
        return std::nullopt;
    return use->keymap.planTyping(text, use->group, use->lockedModifiers);
}

} // namespace quorlin
