// The user's base folders, placed as the XDG base-directory rules place them,
// and the home folder they fall back on. Every reader of a user file outside
// the application folder (the autostart entry, desktop entries, the GNOME
// Shell extensions, KDE's touchpad settings) and the application folder
// itself start here, so that all agree on one place. The places are worked out
// afresh on each call, so a changed environment is followed. Defined in
// platform/linux with the system's other file places.
#pragma once

#include <functional>
#include <string>

namespace quorlin::BaseFolders {

// What the rules read.
struct Sources {
    // A variable of the environment; empty when unset.
    std::function<std::string(const char* name)> variable;
    // The home folder of this user's entry in the password database; empty
    // when there is none. Asked only when HOME does not do.
    std::function<std::string()> accountHome;

    // The process's environment and this user's entry.
    static Sources fromProcess();
};

enum class Base {
    // $XDG_CONFIG_HOME, by default ~/.config
    config,
    // $XDG_DATA_HOME, by default ~/.local/share
    data,
};

// $HOME when it is an absolute path, else the account's home folder when that
// is one, else "/": never a relative path, and without trailing slashes.
std::string home(const Sources& sources = Sources::fromProcess());

// The base folder's variable when it holds an absolute path; else, as the
// rules say of a relative or empty value, the default under home(). Never a
// relative path, and without trailing slashes.
std::string folder(Base base, const Sources& sources = Sources::fromProcess());

inline std::string configHome()
{
    return folder(Base::config);
}

inline std::string dataHome()
{
    return folder(Base::data);
}

} // namespace quorlin::BaseFolders
