#include "quorlin/platform/linux/LinuxSystemPreferences.hpp"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "quorlin/platform/BaseFolders.hpp"
#include "quorlin/platform/DesktopGestures.hpp"
#include "quorlin/platform/linux/AtomicFile.hpp"
#include "quorlin/platform/linux/DesktopNames.hpp"
#include "quorlin/platform/linux/Gio.hpp"
#include "quorlin/platform/linux/LinkTarget.hpp"
#include "quorlin/platform/linux/SessionBus.hpp"

namespace quorlin {

namespace {

// The most a desktop's settings file may hold; KDE's are a few kilobytes.
constexpr std::size_t largestSettingsFile = 1024 * 1024;

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

int leadingNumber(std::string_view text)
{
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end != text.data() ? number : 0;
}

// Where each GSettings-keeping desktop stores its touchpad settings.
const char* touchpadSchema(Desktop desktop)
{
    switch (desktop) {
    case Desktop::gnome:
    case Desktop::budgie:
        return "org.gnome.desktop.peripherals.touchpad";
    case Desktop::cinnamon:
        return "org.cinnamon.desktop.peripherals.touchpad";
    case Desktop::mate:
        return "org.mate.peripherals-touchpad";
    case Desktop::kde:
    case Desktop::xfce:
    case Desktop::lxqt:
    case Desktop::wlroots:
    case Desktop::unknown:
        break;
    }
    return nullptr;
}

struct SchemaRelease {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};

// One installed schema's settings, read key by key; a key the schema lacks
// reads as the fallback given.
class SchemaReader {
public:
    SchemaReader(GSettings* settings, GSettingsSchema* schema)
        : settings_(settings)
        , schema_(schema)
    {
    }

    bool has(const char* key) const { return g_settings_schema_has_key(schema_, key) != FALSE; }
    bool boolean(const char* key, bool fallback) const
    {
        return has(key) ? g_settings_get_boolean(settings_, key) != FALSE : fallback;
    }
    int integer(const char* key, int fallback) const
    {
        return has(key) ? g_settings_get_int(settings_, key) : fallback;
    }
    std::string text(const char* key) const
    {
        if (!has(key))
            return {};
        gchar* value = g_settings_get_string(settings_, key);
        std::string copy = value != nullptr ? value : "";
        g_free(value);
        return copy;
    }

private:
    GSettings* settings_;
    GSettingsSchema* schema_;
};

ClickMethod clickMethodNamed(const std::string& nick)
{
    if (nick == "fingers")
        return ClickMethod::fingers;
    if (nick == "none")
        return ClickMethod::none;
    // "areas", and "default", which leaves it to libinput: button areas on
    // clickpads.
    return ClickMethod::areas;
}

// GNOME's and Cinnamon's keys (Cinnamon's schema has no tap button map).
TouchpadSettings gnomeTouchpad(const SchemaReader& keys)
{
    TouchpadSettings pad;
    const std::string sendEvents = keys.text("send-events");
    if (sendEvents == "disabled")
        pad.events = PadEvents::disabled;
    else if (sendEvents == "disabled-on-external-mouse")
        pad.events = PadEvents::disabledOnExternalMouse;
    pad.on = pad.events != PadEvents::disabled;
    pad.tapToClick = keys.boolean("tap-to-click", pad.tapToClick);
    if (keys.text("tap-button-map") == "lmr")
        pad.tapButtons = TapButtonMap::lmr;
    // Mutter chooses two-finger scrolling first, then edge scrolling.
    if (keys.boolean("two-finger-scrolling-enabled", true))
        pad.scroll = ScrollMethod::twoFinger;
    else if (keys.boolean("edge-scrolling-enabled", false))
        pad.scroll = ScrollMethod::edge;
    else
        pad.scroll = ScrollMethod::none;
    pad.naturalScroll = keys.boolean("natural-scroll", pad.naturalScroll);
    if (keys.has("click-method"))
        pad.click = clickMethodNamed(keys.text("click-method"));
    return pad;
}

// MATE's keys: the button a tap gives is a number (2 middle, 3 right).
TouchpadSettings mateTouchpad(const SchemaReader& keys)
{
    TouchpadSettings pad;
    pad.on = keys.boolean("touchpad-enabled", true);
    if (!pad.on)
        pad.events = PadEvents::disabled;
    pad.tapToClick = keys.boolean("tap-to-click", pad.tapToClick);
    if (keys.integer("tap-button-two-finger", 3) == 2)
        pad.tapButtons = TapButtonMap::lmr;
    if (keys.boolean("vertical-two-finger-scrolling", true) || keys.boolean("horizontal-two-finger-scrolling", false))
        pad.scroll = ScrollMethod::twoFinger;
    else if (keys.boolean("vertical-edge-scrolling", false) || keys.boolean("horizontal-edge-scrolling", false))
        pad.scroll = ScrollMethod::edge;
    else
        pad.scroll = ScrollMethod::none;
    pad.naturalScroll = keys.boolean("natural-scroll", pad.naturalScroll);
    pad.click = keys.integer("two-finger-click", 0) != 0 ? ClickMethod::fingers : ClickMethod::areas;
    return pad;
}

// The device a flattened KDE group names, "Libinput/vendor/product/name"
// with the numbers in decimal; none for another group. The name is the rest
// as it stands: a name holding a slash keeps it.
std::optional<InputDeviceName> deviceOfGroup(std::string_view group)
{
    constexpr std::string_view prefix = "Libinput/";
    if (!group.starts_with(prefix))
        return std::nullopt;
    group.remove_prefix(prefix.size());
    InputDeviceName device;
    for (int* number : { &device.vendor, &device.product }) {
        const std::size_t slash = group.find('/');
        if (slash == std::string_view::npos || slash == 0)
            return std::nullopt;
        const auto [end, error] = std::from_chars(group.data(), group.data() + slash, *number);
        if (error != std::errc() || end != group.data() + slash)
            return std::nullopt;
        group.remove_prefix(slash + 1);
    }
    if (group.empty())
        return std::nullopt;
    device.name = std::string(group);
    return device;
}

} // namespace

struct LinuxSystemPreferences::Sources {
    std::unique_ptr<GSettings, GObjectRelease> settings;
    std::unique_ptr<GSettingsSchema, SchemaRelease> schema;
    std::unique_ptr<GFileMonitor, GObjectRelease> kdeMonitor;
    std::string kdeFile;
    // Where kcminputrc leads when it is a link (dotfiles in a repository),
    // watched too: a change there is no change in the config folder.
    std::unique_ptr<GFileMonitor, GObjectRelease> linkedMonitor;
    std::string linkedFile;
    std::unique_ptr<GCancellable, GObjectRelease> cancel { g_cancellable_new() };
    // The shell's version once it answered.
    int shellVersion = 0;
};

LinuxSystemPreferences::Environment LinuxSystemPreferences::Environment::fromProcess()
{
    Environment environment;
    environment.currentDesktop = variable("XDG_CURRENT_DESKTOP");
    environment.sessionDesktop = variable("XDG_SESSION_DESKTOP");
    environment.sessionType = variable("XDG_SESSION_TYPE");
    environment.kdeSessionVersion = variable("KDE_SESSION_VERSION");
    environment.configHome = BaseFolders::configHome();
    return environment;
}

LinuxSystemPreferences::LinuxSystemPreferences(AppLauncher& launcher, Environment environment)
    : launcher_(launcher)
    , environment_(std::move(environment))
    , sources_(std::make_unique<Sources>())
{
    reading_.desktop = desktopNamed(environment_.currentDesktop, environment_.sessionDesktop);
    reading_.wayland = TextClasses::asciiLowercased(environment_.sessionType) == "wayland";
    if (reading_.desktop == Desktop::kde)
        reading_.version = leadingNumber(environment_.kdeSessionVersion);

    if (const char* id = touchpadSchema(reading_.desktop)) {
        // A desktop whose schema is not installed reads as libinput's defaults.
        GSettingsSchemaSource* installed = g_settings_schema_source_get_default();
        GSettingsSchema* schema = installed != nullptr ? g_settings_schema_source_lookup(installed, id, TRUE) : nullptr;
        if (schema != nullptr) {
            sources_->schema.reset(schema);
            sources_->settings.reset(g_settings_new_full(schema, nullptr, nullptr));
            // GSettings signals a key only once it was read with a handler
            // connected: the handler comes first, the reading after it.
            g_signal_connect_swapped(sources_->settings.get(), "changed",
                G_CALLBACK(+[](LinuxSystemPreferences* self) { self->refresh(); }), this);
        }
    }
    if (reading_.desktop == Desktop::kde && !environment_.configHome.empty()) {
        sources_->kdeFile = environment_.configHome + "/kcminputrc";
        const std::unique_ptr<GFile, GObjectRelease> file(g_file_new_for_path(sources_->kdeFile.c_str()));
        // A monitor on the file's path sees it written in place, replaced
        // by a rename (as KDE's settings are saved), made and removed.
        sources_->kdeMonitor.reset(g_file_monitor_file(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr));
        if (sources_->kdeMonitor) {
            g_signal_connect_swapped(sources_->kdeMonitor.get(), "changed",
                G_CALLBACK(+[](LinuxSystemPreferences* self) { self->refresh(); }), this);
        }
        watchLinkedFile();
    }
    reading_.touchpad = readTouchpad();
    if (reading_.desktop == Desktop::gnome)
        askShellVersion();
}

LinuxSystemPreferences::~LinuxSystemPreferences()
{
    g_cancellable_cancel(sources_->cancel.get());
    if (sources_->settings)
        g_signal_handlers_disconnect_by_data(sources_->settings.get(), this);
    if (sources_->kdeMonitor) {
        g_signal_handlers_disconnect_by_data(sources_->kdeMonitor.get(), this);
        g_file_monitor_cancel(sources_->kdeMonitor.get());
    }
    if (sources_->linkedMonitor) {
        g_signal_handlers_disconnect_by_data(sources_->linkedMonitor.get(), this);
        g_file_monitor_cancel(sources_->linkedMonitor.get());
    }
}

TouchpadSettings LinuxSystemPreferences::readTouchpad() const
{
    if (sources_->settings) {
        const SchemaReader keys(sources_->settings.get(), sources_->schema.get());
        return reading_.desktop == Desktop::mate ? mateTouchpad(keys) : gnomeTouchpad(keys);
    }
    if (!sources_->kdeFile.empty()) {
        // Read on the main thread at every change the monitor sees: a pipe or
        // a device in the file's place must neither hold it up nor fill the
        // memory. Such a file, like a missing one, reads as the defaults.
        const std::optional<std::string> bytes
            = AtomicFile::read(sources_->kdeFile, largestSettingsFile, RegularFile::Links::follow);
        TouchpadSettings pad = bytes ? kdeTouchpad(*bytes) : TouchpadSettings {};
        // Only KWin on Wayland applies the devices' own switches; Plasma on
        // X11 keeps its touchpad switch elsewhere, so one left from a Wayland
        // session switches nothing off there.
        if (!reading_.wayland)
            pad.deviceEvents.clear();
        return pad;
    }
    return {};
}

TouchpadSettings LinuxSystemPreferences::kdeTouchpad(const std::string& bytes)
{
    TouchpadSettings pad;
    // KDE nests groups as "[Libinput][vendor][product][name]", which GLib's
    // key files do not allow inside a name: the brackets between the parts
    // become slashes, "[Libinput/vendor/product/name]".
    // One pass, each byte copied once: a file of the largest size allowed
    // takes time in proportion to its size, whatever its lines hold.
    std::string flat;
    flat.reserve(bytes.size() + 1);
    bool groupLine = false;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (at == 0 || bytes[at - 1] == '\n')
            groupLine = c == '[';
        if (groupLine && c == ']' && at + 1 < bytes.size() && bytes[at + 1] == '[') {
            flat += '/';
            ++at;
            continue;
        }
        flat += c;
    }
    if (flat.empty() || flat.back() != '\n')
        flat += '\n';
    const std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> file(g_key_file_new(), &g_key_file_free);
    // A file GLib cannot read leaves libinput's defaults.
    if (g_key_file_load_from_data(file.get(), flat.data(), flat.size(), G_KEY_FILE_NONE, nullptr) == FALSE)
        return pad;
    gsize count = 0;
    gchar** groups = g_key_file_get_groups(file.get(), &count);
    // KWin keeps one group per device; only a touchpad's group has tapping
    // keys, else its name says it.
    const char* chosen = nullptr;
    for (gsize i = 0; i < count && chosen == nullptr; ++i) {
        const std::string_view name = groups[i];
        if (name.starts_with("Libinput") && g_key_file_has_key(file.get(), groups[i], "TapToClick", nullptr) != FALSE)
            chosen = groups[i];
    }
    for (gsize i = 0; i < count && chosen == nullptr; ++i) {
        const std::string name = TextClasses::asciiLowercased(groups[i]);
        if (name.starts_with("libinput") && name.find("touchpad") != std::string::npos)
            chosen = groups[i];
    }
    const auto flagOf = [&](const char* group, const char* key, bool fallback) {
        GError* error = nullptr;
        const gboolean value = g_key_file_get_boolean(file.get(), group, key, &error);
        if (error != nullptr) {
            g_error_free(error);
            return fallback;
        }
        return value != FALSE;
    };
    // KWin switches each device off on its own, the touchpad's group among
    // them; a mouse's group switched off names no touchpad and is never
    // matched.
    for (gsize i = 0; i < count; ++i) {
        const std::optional<InputDeviceName> device = deviceOfGroup(groups[i]);
        if (!device)
            continue;
        if (!flagOf(groups[i], "Enabled", true))
            pad.deviceEvents.emplace_back(*device, PadEvents::disabled);
        else if (flagOf(groups[i], "DisableEventsOnExternalMouse", false))
            pad.deviceEvents.emplace_back(*device, PadEvents::disabledOnExternalMouse);
    }
    if (chosen != nullptr) {
        const auto flag = [&](const char* key, bool fallback) { return flagOf(chosen, key, fallback); };
        const auto number = [&](const char* key, int fallback) {
            GError* error = nullptr;
            const gint value = g_key_file_get_integer(file.get(), chosen, key, &error);
            if (error != nullptr) {
                g_error_free(error);
                return fallback;
            }
            return int(value);
        };
        pad.on = flag("Enabled", true);
        pad.tapToClick = flag("TapToClick", pad.tapToClick);
        pad.tapButtons = flag("LmrTapButtonMap", false) ? TapButtonMap::lmr : TapButtonMap::lrm;
        pad.naturalScroll = flag("NaturalScroll", pad.naturalScroll);
        // libinput's numbers: scrolling 0 none, 1 two fingers, 2 edge, 4
        // on a button; clicking 0 none, 1 button areas, 2 finger count.
        switch (number("ScrollMethod", 1)) {
        case 1:
            pad.scroll = ScrollMethod::twoFinger;
            break;
        case 2:
            pad.scroll = ScrollMethod::edge;
            break;
        default:
            pad.scroll = ScrollMethod::none;
            break;
        }
        switch (number("ClickMethod", 1)) {
        case 0:
            pad.click = ClickMethod::none;
            break;
        case 2:
            pad.click = ClickMethod::fingers;
            break;
        default:
            pad.click = ClickMethod::areas;
            break;
        }
    }
    g_strfreev(groups);
    return pad;
}

void LinuxSystemPreferences::watchLinkedFile()
{
    const LinkTarget::End end = LinkTarget::of(sources_->kdeFile);
    const bool leads = end.kind == LinkTarget::End::Kind::reached || end.kind == LinkTarget::End::Kind::nothing;
    const std::string place = leads ? end.place : std::string();
    if (place == sources_->linkedFile)
        return;
    if (sources_->linkedMonitor) {
        g_signal_handlers_disconnect_by_data(sources_->linkedMonitor.get(), this);
        g_file_monitor_cancel(sources_->linkedMonitor.get());
        sources_->linkedMonitor.reset();
    }
    sources_->linkedFile = place;
    if (place.empty())
        return;
    const std::unique_ptr<GFile, GObjectRelease> file(g_file_new_for_path(place.c_str()));
    sources_->linkedMonitor.reset(g_file_monitor_file(file.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr));
    if (sources_->linkedMonitor) {
        g_signal_connect_swapped(sources_->linkedMonitor.get(), "changed",
            G_CALLBACK(+[](LinuxSystemPreferences* self) { self->refresh(); }), this);
    }
}

void LinuxSystemPreferences::refresh()
{
    // The link itself may have been pointed elsewhere.
    if (!sources_->kdeFile.empty())
        watchLinkedFile();
    SystemReading next = reading_;
    next.touchpad = readTouchpad();
    if (sources_->shellVersion != 0)
        next.version = sources_->shellVersion;
    if (next == reading_)
        return;
    reading_ = next;
    emit changed();
}

void LinuxSystemPreferences::askShellVersion()
{
    // Asked without waiting: until GNOME Shell answers, the version counts
    // as the newest.
    struct Ask {
        static void answered(GObject* source, GAsyncResult* result, gpointer data)
        {
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (error != nullptr) {
                // A cancelled call's reader is gone; any other failure leaves the version unknown.
                g_error_free(error);
                return;
            }
            auto* self = static_cast<LinuxSystemPreferences*>(data);
            GVariant* boxed = nullptr;
            g_variant_get(reply, "(v)", &boxed);
            if (boxed != nullptr && g_variant_is_of_type(boxed, G_VARIANT_TYPE_STRING))
                self->sources_->shellVersion = leadingNumber(g_variant_get_string(boxed, nullptr));
            if (boxed != nullptr)
                g_variant_unref(boxed);
            g_variant_unref(reply);
            self->refresh();
        }
        static void connected(GObject*, GAsyncResult* result, gpointer data)
        {
            GError* error = nullptr;
            GDBusConnection* bus = g_bus_get_finish(result, &error);
            if (error != nullptr) {
                g_error_free(error);
                return;
            }
            auto* self = static_cast<LinuxSystemPreferences*>(data);
            g_dbus_connection_call(bus, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
                g_variant_new("(ss)", "org.gnome.Shell", "ShellVersion"), G_VARIANT_TYPE("(v)"),
                G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, self->sources_->cancel.get(), answered, self);
            g_object_unref(bus);
        }
    };
    // Without a bus GIO would start one first; the version stays unknown.
    if (!SessionBus::known())
        return;
    g_bus_get(G_BUS_TYPE_SESSION, sources_->cancel.get(), Ask::connected, this);
}

std::optional<std::string> LinuxSystemPreferences::settingsApp()
{
    for (const std::string_view id : DesktopGestures::settingsApps(reading_.desktop)) {
        if (launcher_.appName(std::string(id)))
            return std::string(id);
    }
    return std::nullopt;
}

bool LinuxSystemPreferences::openSettings()
{
    const std::optional<std::string> app = settingsApp();
    return app && launcher_.launch(*app);
}

} // namespace quorlin
