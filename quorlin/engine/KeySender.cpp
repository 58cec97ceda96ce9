/*
 * Turns shortcuts and text into key events and hands them to the poster. A shortcut is resolved
 * against the current keyboard layout into a stroke, a Linux key with its modifiers, which is then
 * sent as a down and an up event or kept down until release. Each way of sending first asks for
 * permission and then whether the poster can make the events, so a refusal comes before anything
 * is posted. The layout functions at the end serve lookups by name or code and post nothing.
 */
#include "quorlin/engine/KeySender.hpp"

#include <algorithm>
#include <utility>

#include "QuorlinCore/Actions/KeyCodes.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "quorlin/settings/LinuxKeyCodes.hpp"

namespace quorlin {

KeySender::KeySender(const KeyboardLayouts& layouts, EventPoster* poster)
    : layouts_(layouts)
    , poster_(poster)
{
}

// Without a poster the answer is no, the same as when the poster may not post.
bool KeySender::permitted()
{
    if (poster_ && poster_->mayPost())
        return true;
    // There is nothing to ask for on Linux: the remedy (the udev rule, the
    // input group) is the user's to apply. The request is marked made once.
    askedForPermission_ = true;
    return false;
}

const KeySender::Layout& KeySender::tableInUse() const
{
    // The layouts build their table once per layout, and this one is made
    // from it once, so a key is found without reading the keyboard again.
    const KeyboardLayouts::Layout& current = layouts_.currentLayout();
    // Serial 0 is never taken as cached: a table made for serial 3 is kept while the layout still
    // says 3, but with 0 it is rebuilt on every call. A rebuild replaces what an earlier returned
    // reference shows.
    if (table_.serial != current.serial || current.serial == 0)
        table_ = Table { current.serial, Layout { current.id, LinuxKeyCodes::layoutMap(current.keys) } };
    return table_.layout;
}

// Goes from the shortcut to a Mac key code through the layout, and from there to a Linux key. A
// miss at either step gives nothing, which the callers report as an unknown key.
std::optional<KeySender::Stroke> KeySender::resolve(const Shortcut& shortcut) const
{
    // A modifier used alone is the key itself, so it needs no layout and carries no further
    // modifiers.
    if (const std::optional<ModifierKey> alone = shortcut.modifierKey())
        return Stroke { LinuxKeyCodes::key(*alone), {} };
    const Layout& current = tableInUse();
    const std::optional<int> code = KeyCodes::code(shortcut, current.map, current.id);
    if (!code)
        return std::nullopt;
    const std::optional<int> key = LinuxKeyCodes::fromMac(*code);
    if (!key)
        return std::nullopt;
    Stroke stroke { *key, {} };
    // Pressed in the modifiers' own order, whatever order the shortcut
    // lists them in.
    for (const Modifier modifier : allCases<Modifier>()) {
        if (std::find(shortcut.modifiers.begin(), shortcut.modifiers.end(), modifier) != shortcut.modifiers.end())
            stroke.modifiers.add(LinuxKeyCodes::key(modifier));
    }
    return stroke;
}

KeySender::Posted KeySender::event(const Stroke& stroke, bool down)
{
    // Both halves of a stroke carry the same modifiers and differ only in the down flag.
    return Posted { stroke.key, down, stroke.modifiers, std::nullopt };
}

bool KeySender::canMake(const Posted& event)
{
    return poster_ && poster_->canMake(event);
}

bool KeySender::emitEvent(const Posted& event)
{
    return poster_ && poster_->post(event);
}

KeySender::Result KeySender::sendStroke(const Shortcut& shortcut, const std::optional<Stroke>& stroke)
{
    if (!stroke)
        return Result::unknownKey(shortcut.key);
    const Posted down = event(*stroke, true), up = event(*stroke, false);
    // Both halves are checked before the first is posted, so a key that could not be let go is not
    // pressed.
    if (!canMake(down) || !canMake(up))
        return Result::unknownKey(shortcut.key);
    // A key the poster did not take (the session went to another user, the
    // keyboard broke) was not sent, whatever half of it went out.
    const bool pressed = emitEvent(down);
    const bool released = pressed && emitEvent(up);
    if (!released)
        return Result::noPermission();
    return Result::sent(shortcut.display());
}

KeySender::Result KeySender::send(const Shortcut& shortcut)
{
    if (!permitted())
        return Result::noPermission();
    return sendStroke(shortcut, resolve(shortcut));
}

KeySender::Result KeySender::paste()
{
    // Resolved like any other shortcut, so it presses the key that gives "v" in the current
    // layout.
    return send(Shortcut("v", { Modifier::control }));
}

KeySender::Result KeySender::type(std::string_view text)
{
    if (!permitted())
        return Result::noPermission();
    // The limit counts UTF-16 units, not bytes: "é" takes two bytes in UTF-8 but one unit, while
    // an emoji outside the basic plane takes two units. Empty text is refused as well.
    const std::size_t units = Unicode::utf16Count(text);
    if (units == 0 || units > mostTypedUnits)
        return Result::unknownKey(std::string(text));
    Posted down;
    down.down = true;
    down.text = std::string(text);
    Posted up = down;
    up.down = false;
    if (!canMake(down) || !canMake(up))
        return Result::unknownKey(std::string(text));
    if (!emitEvent(down) || !emitEvent(up))
        return Result::noPermission();
    return Result::sent(std::string(text));
}

// Applies the limits of type() to all the pieces without posting anything, so a caller can learn
// of a refusal before the first piece is typed. The first piece refused is the one named; an empty
// list passes once posting is permitted.
std::optional<KeySender::Result> KeySender::typingRefusal(const std::vector<std::string>& pieces)
{
    if (!permitted())
        return Result::noPermission();
    for (const std::string& piece : pieces) {
        const std::size_t units = Unicode::utf16Count(piece);
        if (units == 0 || units > mostTypedUnits)
            return Result::unknownKey(piece);
        Posted down;
        down.text = piece;
        if (!canMake(down))
            return Result::unknownKey(piece);
    }
    return std::nullopt;
}

KeySender::Result KeySender::hold(const Shortcut& shortcut)
{
    // Comes before every check, so an earlier key is let go even when the new hold is then
    // refused.
    release();
    if (!permitted())
        return Result::noPermission();
    const std::optional<Stroke> stroke = resolve(shortcut);
    if (!stroke)
        return Result::unknownKey(shortcut.key);
    const Posted down = event(*stroke, true), up = event(*stroke, false);
    if (!canMake(down) || !canMake(up))
        return Result::unknownKey(shortcut.key);
    if (!emitEvent(down))
        return Result::noPermission();
    // Recorded only once the press was taken, so release has nothing to undo after a failed hold.
    held_ = *stroke;
    return Result::sent(shortcut.display());
}

bool KeySender::release()
{
    if (!held_)
        return false;
    // The stroke was stored as resolved, so the up event names the key that went down even if the
    // layout has changed since.
    const Stroke held = *held_;
    held_.reset();
    // No permission gate: a key pressed must be let go even when posting was
    // withdrawn while it was held.
    emitEvent(event(held, false));
    // Says that a key was held, not that the poster took the up event.
    return true;
}

KeySender::Layout KeySender::currentLayout(const KeyboardLayouts& layouts)
{
    const KeyboardLayouts::Layout& current = layouts.currentLayout();
    // Built anew on each call, without the table that resolve keeps.
    return Layout { current.id, LinuxKeyCodes::layoutMap(current.keys) };
}

KeySender::Layout KeySender::layoutMap(
    const KeyboardLayouts& layouts, const InputSource& source, std::uint32_t keyboardType)
{
    return Layout { source.id, LinuxKeyCodes::layoutMap(layouts.map(source, keyboardType)) };
}

std::optional<KeySender::Layout> KeySender::layout(
    const KeyboardLayouts& layouts, std::string_view sourceID, std::uint32_t keyboardType)
{
    const std::optional<InputSource> source = layouts.source(sourceID);
    if (!source)
        return std::nullopt;
    Layout found = layoutMap(layouts, *source, keyboardType);
    // A source that yields no keys counts as not found, just like an unknown one.
    if (found.map.empty())
        return std::nullopt;
    return found;
}

// Tries three sources in order: the named keys, the current layout, then the characters that came
// with the key press. The later ones are reached only when the earlier give no usable name.
std::optional<std::string> KeySender::keyName(
    const KeyboardLayouts& layouts, int code, const std::optional<std::string>& characters)
{
    for (const auto& [name, namedCode] : KeyCodes::named()) {
        if (namedCode == code)
            return name;
    }
    const auto recordable
        = [](const std::string& text) { return Shortcut::isValidKey(text) || Shortcut::isRecordableCharacter(text); };
    const Layout current = currentLayout(layouts);
    for (const auto& [character, characterCode] : current.map) {
        // One code can stand under several characters, so the search goes on past those a shortcut
        // cannot record.
        if (characterCode == code && recordable(character))
            return character;
    }
    if (characters) {
        // The shortcut's own reading lower-cases the way keys are stored.
        const std::string lowered = Shortcut(*characters).key;
        if (recordable(lowered))
            return lowered;
    }
    return std::nullopt;
}

std::optional<std::function<void()>> KeySender::whenReady(std::function<void()> ready)
{
    // Without a poster the callback is dropped and will not run; the empty result tells the caller
    // so.
    if (!poster_)
        return std::nullopt;
    return poster_->whenAdopted(std::move(ready));
}

} // namespace quorlin
