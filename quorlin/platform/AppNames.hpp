// The names of installed applications, by the identifier the settings name
// them with. On this system an application's identifier is its desktop-file
// id without ".desktop" ("org.gnome.Nautilus"), and its name is the one its
// desktop file gives for the current locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorlin {

class AppNames {
public:
    virtual ~AppNames() = default;

    // The installed application's own name, unfiltered; none when no
    // application has the identifier. Only called with identifiers that
    // pass OpenRules::isBundleID.
    virtual std::optional<std::string> installedName(std::string_view bundleID) const = 0;
};

// The name to show for an application: the installed application's name as a
// safe one-line label, else a name made from the identifier itself. An
// identifier that is not a well-formed one is never looked up.
std::string appDisplayName(std::string_view bundleID, const AppNames& names);
// The same through the names the program shows (shownAppNames).
std::string appDisplayName(std::string_view bundleID);

// The names the program shows: the system's, as the program's start hands
// them in, unless a table was put in their place for the whole process (the
// snapshots draw the same pictures on every machine). Until the start hands
// the system's in, no application counts as installed. Each must outlive its
// use; none takes it back.
const AppNames& shownAppNames();
void useSystemAppNames(const AppNames* names);
bool usesFixedAppNames();
void useFixedAppNames(const AppNames* names);

} // namespace quorlin
