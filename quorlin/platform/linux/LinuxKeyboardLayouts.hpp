// Keyboard layouts on Linux: installed layouts compiled from the system's
// keyboard descriptions (xkeyboard-config) by xkbcommon; the layout in use
// read from the X server (its keymap and active group), else from
// /etc/default/keyboard, else the US layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quorlin/platform/KeyboardLayouts.hpp"
#include "quorlin/platform/linux/XkbKeymap.hpp"

namespace quorlin {

// The keyboard settings of /etc/default/keyboard (XKBMODEL, XKBLAYOUT,
// XKBVARIANT, XKBOPTIONS). The file is read as plain assignments, never run:
// quotes are taken off, comments and other lines ignored. None when the text
// names no layout.
std::optional<XkbNames> parseKeyboardDefaults(std::string_view text);
std::optional<XkbNames> readKeyboardDefaults(const std::string& path);

class LinuxKeyboardLayouts final : public KeyboardLayouts {
public:
    static constexpr const char* keyboardDefaultsPath = "/etc/default/keyboard";

    // Where the layout in use comes from.
    struct Sources {
        // Ask the X server named by DISPLAY first.
        bool x11 = true;
        // Then this file; empty for none.
        std::string defaultsPath = keyboardDefaultsPath;
        // In place of both: this layout is the one in use (for tests).
        std::optional<XkbNames> fixed;
    };

    LinuxKeyboardLayouts();
    explicit LinuxKeyboardLayouts(Sources sources);
    ~LinuxKeyboardLayouts() override;

    bool hasLayoutData() const override;
    std::optional<InputSource> source(std::string_view id) const override;
    KeyCharacters map(const InputSource& source, std::uint32_t keyboardType) const override;
    // Built once for each layout in use and kept until the layout may have
    // changed: the X server tells of a new keymap, group or lock, the
    // keyboard settings file is replaced.
    const Layout& currentLayout() const override;
    std::optional<TypingPlan> planTyping(std::string_view text) const override;

    // The keymap in use, its active group and the names of its groups.
    struct InUse {
        XkbKeymap keymap;
        std::size_t group = 0;
        XkbNames names;
        // The modifiers locked on at the X server (Caps Lock, Num Lock).
        std::uint32_t lockedModifiers = 0;
    };
    std::optional<InUse> inUse() const;

    struct FileStamp {
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t changedSeconds = 0;
        std::int64_t changedNanoseconds = 0;

        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };

private:
    class X11;

    // Where the layout in use was read from, to tell when it may change.
    struct Origin {
        bool x11 = false;
        std::optional<FileStamp> defaults;
    };
    struct Current {
        Origin origin;
        std::optional<InUse> use;
        Layout layout;
    };

    std::optional<XkbKeymap> compiled(const XkbNames& names) const;
    std::optional<InUse> read(Origin& origin) const;
    bool mayHaveChanged() const;
    const Current& current() const;
    static Layout latinLayout(const std::optional<InUse>& use);

    Sources sources_;
    std::unique_ptr<X11> x11_;
    mutable std::optional<Current> current_;
};

} // namespace quorlin
