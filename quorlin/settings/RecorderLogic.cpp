/*
 * Feeds each key event through a translation to Mac codes, then treats modifiers and other keys
 * separately. Held modifiers stay in down_ between calls, so releases must be passed in as well as
 * presses. A lone modifier is decided by lone_, while any other named key is recorded on its press
 * with the modifiers held then.
 */
#include "quorlin/settings/RecorderLogic.hpp"

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "quorlin/settings/LinuxKeyCodes.hpp"

namespace quorlin {

namespace {

constexpr int escapeCode = 53;

} // namespace

RecorderLogic::RecorderLogic(KeyNamer namer)
    : namer_(std::move(namer))
{
}

RecorderLogic::Outcome RecorderLogic::handle(const KeyEvent& event)
{
    const std::optional<int> macCode = LinuxKeyCodes::toMac(event.linuxKey);
    if (!macCode)
        return {};
    if (const std::optional<ModifierKey> modifier = modifierKeyWithCode(*macCode)) {
        // Qt's modifiers have no sides: the flags are made from the keys seen
        // down and up.
        if (event.press)
            down_.insert(*modifier);
        else
            down_.erase(*modifier);
        std::uint64_t flags = 0;
        for (const ModifierKey key : down_)
            flags |= downFlags(key);
        if (down_.empty())
            flags = modifierKeyUpFlags;
        if (const std::optional<ModifierKey> alone = lone_.modifierChanged(*macCode, flags))
            return { Outcome::Kind::recorded, loneShortcut(*alone) };
        return {};
    }
    if (!event.press)
        return {};
    // Told before the Escape and name checks, so lone_ learns even of a key that is then
    // swallowed.
    lone_.keyPressed();
    std::vector<Modifier> modifiers;
    for (const ModifierKey key : down_)
        modifiers.push_back(modifier(key));
    // Only a bare Escape cancels; with Ctrl held it goes on to be named like other keys.
    if (*macCode == escapeCode && modifiers.empty())
        return { Outcome::Kind::cancelled, std::nullopt };
    const std::optional<std::string> name = namer_ ? namer_(*macCode, event.characters) : std::nullopt;
    // A key without a name is swallowed; the recording goes on.
    if (!name)
        return {};
    return { Outcome::Kind::recorded, Shortcut(*name, modifiers, *macCode) };
}

Shortcut loneShortcut(ModifierKey key)
{
    return Shortcut(toString(key));
}

} // namespace quorlin
