// The desktop's colour scheme on Linux, from the first source that knows it:
// the desktop portal's "org.freedesktop.appearance" setting (GNOME, KDE and
// others behind xdg-desktop-portal), GNOME's own "color-scheme" key where no
// portal answers, else what Qt's platform theme reports (KDE's colour scheme).
#pragma once

#include <QDBusMessage>

#include <memory>
#include <optional>
#include <string>

#include "quorlin/platform/ColourScheme.hpp"

namespace quorlin {

class DesktopColourScheme : public ColourScheme {
    Q_OBJECT

public:
    DesktopColourScheme();
    ~DesktopColourScheme() override;

    Preference preference() const override;

    // The portal's value (0 none, 1 dark, 2 light) and GNOME's key's
    // ("default", "prefer-dark", "prefer-light") as preferences.
    static Preference fromPortal(unsigned value);
    static Preference fromGnome(const std::string& value);

private slots:
    void portalSettingChanged(const QDBusMessage& message);

private:
    void settle(std::optional<Preference> portal, std::optional<Preference> gnome);

    struct Gnome;
    std::unique_ptr<Gnome> gnome_;
    std::optional<Preference> portal_;
    std::optional<Preference> gnomeKey_;
    Preference shown_ = Preference::none;
};

} // namespace quorlin
