// The running program's reading of the desktop: its name from the session's
// environment, GNOME Shell's version over D-Bus, and the touchpad settings
// from the desktop's own store: GSettings for GNOME, Budgie, Cinnamon and
// MATE (only where the schema is installed), KDE's kcminputrc for Plasma.
// Both are watched (GSettings' changed signal, a GIO file monitor), so a
// change is signalled on the main loop without any polling. Desktops
// whose settings live elsewhere (Xfce's xfconf, LXQt's session file, a
// wlroots compositor's own configuration) read as libinput's defaults.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/SystemPreferences.hpp"

namespace quorlin {

class LinuxSystemPreferences final : public SystemPreferences {
public:
    // What the reader takes from the process environment.
    struct Environment {
        std::string currentDesktop;
        std::string sessionDesktop;
        std::string sessionType;
        std::string kdeSessionVersion;
        // Where kcminputrc lives: $XDG_CONFIG_HOME, else ~/.config.
        std::string configHome;

        static Environment fromProcess();
    };

    LinuxSystemPreferences(AppLauncher& launcher, Environment environment = Environment::fromProcess());
    ~LinuxSystemPreferences() override;

    SystemReading read() override { return reading_; }
    std::optional<std::string> settingsApp() override;
    bool openSettings() override;

    // The touchpad settings a kcminputrc holds: the first [Libinput] group
    // with a tapping key is the touchpad's. Exposed for the tests.
    static TouchpadSettings kdeTouchpad(const std::string& bytes);

private:
    struct Sources;

    void refresh();
    TouchpadSettings readTouchpad() const;
    void askShellVersion();
    void watchLinkedFile();

    AppLauncher& launcher_;
    Environment environment_;
    SystemReading reading_;
    std::unique_ptr<Sources> sources_;
};

} // namespace quorlin
