/*
 * Turns hand-written or recorded keys into one normal form, shows them as text, moves them to and
 * from JSON, and notices a modifier key tapped alone. Every key passes through trimming and
 * lower-casing in the Shortcut constructor, which also puts the modifiers in a fixed order;
 * equality and the hash rely on that form. The JSON reader does the checking (known key, known
 * modifiers, usable key code) and throws before it builds anything, whereas the constructor itself
 * rejects nothing. Facts about the eight modifier keys come from one table, which the flag
 * functions and the tap watcher share. The watcher is a small state machine, separate from the
 * shortcuts, that must see the events in the order they happen.
 */
#include "QuorlinCore/Actions/Shortcut.hpp"

#include <algorithm>
#include <functional>
#include <utility>

#include <utf8proc.h>

#include "QuorlinCore/Actions/KeyCodes.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin {

namespace {

// The union of the four values that mask() returns, 0x1E0000. A modifier added to mask() must be
// added here too, or the watcher would end a round while that modifier is still held.
constexpr std::uint64_t allModifierMasks = 0x40000 | 0x80000 | 0x20000 | 0x100000;

utf8proc_category_t categoryOf(char32_t scalar)
{
    return utf8proc_category(static_cast<utf8proc_int32_t>(scalar));
}

// The blanks a hand-written key may carry at its ends: spaces of every kind
// and tab, but no line break.
bool isBlank(char32_t scalar)
{
    return scalar == U'\t' || categoryOf(scalar) == UTF8PROC_CATEGORY_ZS;
}

// Returns a view into the caller's text, so that text must outlive the result. The first loop
// finds the start; the second moves the end past each non-blank scalar, so inner blanks survive:
// "\t a b " gives "a b". Text of blanks alone leaves both at the end and gives an empty view.
std::string_view trimmedOfBlanks(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const auto decoded = Unicode::decodeAt(text, start);
        if (!isBlank(decoded.scalar))
            break;
        start += decoded.byteCount;
    }
    std::size_t end = start;
    std::size_t offset = start;
    while (offset < text.size()) {
        const auto decoded = Unicode::decodeAt(text, offset);
        offset += decoded.byteCount;
        if (!isBlank(decoded.scalar))
            end = offset;
    }
    return text.substr(start, end - start);
}

// Maps scalar by scalar, so the number of scalars stays the same while the number of bytes may
// change; the reserved size is only a first guess.
std::string mappedScalars(std::string_view text, utf8proc_int32_t (*map)(utf8proc_int32_t))
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t scalar : Unicode::scalars(text))
        Unicode::appendUTF8(out, static_cast<char32_t>(map(static_cast<utf8proc_int32_t>(scalar))));
    return out;
}

std::string lowercased(std::string_view text)
{
    return mappedScalars(text, utf8proc_tolower);
}

std::string uppercased(std::string_view text)
{
    return mappedScalars(text, utf8proc_toupper);
}

bool isPrintableASCII(char32_t scalar)
{
    return scalar >= 0x21 && scalar <= 0x7E;
}

// The rows of the table below must stand in the order in which ModifierKey declares its cases,
// because factsOf() uses the enum value as the index. The side flags of all rows together make up
// modifierSideFlags, 0x207F.
struct ModifierKeyFacts {
    ModifierKey key;
    int keyCode;
    Modifier modifier;
    std::uint64_t sideFlag;
};

// The Mac's virtual key codes and device-dependent side bits of the eight
// modifier keys; the settings file and the event flags use these values.
constexpr ModifierKeyFacts modifierKeyFacts[] = {
    { ModifierKey::leftControl, 59, Modifier::control, 0x1 },
    { ModifierKey::leftOption, 58, Modifier::option, 0x20 },
    { ModifierKey::leftShift, 56, Modifier::shift, 0x2 },
    { ModifierKey::leftCommand, 55, Modifier::command, 0x8 },
    { ModifierKey::rightControl, 62, Modifier::control, 0x2000 },
    { ModifierKey::rightOption, 61, Modifier::option, 0x40 },
    { ModifierKey::rightShift, 60, Modifier::shift, 0x4 },
    { ModifierKey::rightCommand, 54, Modifier::command, 0x10 },
};

const ModifierKeyFacts& factsOf(ModifierKey key)
{
    return modifierKeyFacts[static_cast<std::size_t>(key)];
}

} // namespace

// ---------------------------------------------------------------------------
// KeyWord

std::string_view englishWord(KeyWord word)
{
    switch (word) {
    case KeyWord::ctrl:
        return "Ctrl";
    case KeyWord::alt:
        return "Alt";
    case KeyWord::shift:
        return "Shift";
    case KeyWord::super:
        return "Super";
    case KeyWord::enter:
        return "Return";
    case KeyWord::tab:
        return "Tab";
    case KeyWord::space:
        return "Space";
    case KeyWord::backspace:
        return "Backspace";
    case KeyWord::escape:
        return "Esc";
    case KeyWord::deleteForward:
        return "Delete";
    case KeyWord::home:
        return "Home";
    case KeyWord::end:
        return "End";
    case KeyWord::pageUp:
        return "Page Up";
    case KeyWord::pageDown:
        return "Page Down";
    case KeyWord::left:
        return "Left";
    case KeyWord::right:
        return "Right";
    case KeyWord::up:
        return "Up";
    case KeyWord::down:
        return "Down";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // checks enum switches can point out a newly added case.
    return {};
}

// ---------------------------------------------------------------------------
// Modifier

std::optional<Modifier> modifierNamed(std::string_view name)
{
    // Lower-casing first lets "CMD" and "Cmd" match. The shown word "Super" is not among the
    // accepted names, so displayed text cannot simply be read back as a shortcut.
    const std::string lower = lowercased(name);
    if (lower == "control" || lower == "ctrl" || lower == "ctl")
        return Modifier::control;
    if (lower == "option" || lower == "opt" || lower == "alt")
        return Modifier::option;
    if (lower == "shift")
        return Modifier::shift;
    if (lower == "command" || lower == "cmd")
        return Modifier::command;
    return std::nullopt;
}

KeyWord word(Modifier modifier)
{
    switch (modifier) {
    case Modifier::control:
        return KeyWord::ctrl;
    case Modifier::option:
        return KeyWord::alt;
    case Modifier::shift:
        return KeyWord::shift;
    case Modifier::command:
        return KeyWord::super;
    }
    return KeyWord::ctrl;
}

std::string_view symbol(Modifier modifier)
{
    return englishWord(word(modifier));
}

const std::array<Modifier, 4>& displayOrder()
{
    // Static, so the returned reference stays valid for the whole run of the program.
    static constexpr std::array<Modifier, 4> order { Modifier::command, Modifier::control, Modifier::option,
        Modifier::shift };
    return order;
}

std::uint64_t mask(Modifier modifier)
{
    switch (modifier) {
    case Modifier::control:
        return 0x40000;
    case Modifier::option:
        return 0x80000;
    case Modifier::shift:
        return 0x20000;
    case Modifier::command:
        return 0x100000;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// ModifierKey

std::optional<ModifierKey> modifierKeyWithCode(int keyCode)
{
    for (const auto& facts : modifierKeyFacts) {
        if (facts.keyCode == keyCode)
            return facts.key;
    }
    // The watcher depends on this empty answer to tell caps lock, fn and other keys from the eight
    // it follows.
    return std::nullopt;
}

int keyCode(ModifierKey key)
{
    return factsOf(key).keyCode;
}

Modifier modifier(ModifierKey key)
{
    return factsOf(key).modifier;
}

std::uint64_t sideFlag(ModifierKey key)
{
    return factsOf(key).sideFlag;
}

std::uint64_t downFlags(ModifierKey key)
{
    // For the left shift key this gives 0x20000 | 0x100 | 0x2 = 0x20102: the modifier, the
    // keyboard bit and the side.
    return mask(modifier(key)) | modifierKeyboardFlag | sideFlag(key);
}

bool isRight(ModifierKey key)
{
    switch (key) {
    case ModifierKey::rightControl:
    case ModifierKey::rightOption:
    case ModifierKey::rightShift:
    case ModifierKey::rightCommand:
        return true;
    case ModifierKey::leftControl:
    case ModifierKey::leftOption:
    case ModifierKey::leftShift:
    case ModifierKey::leftCommand:
        return false;
    }
    return false;
}

std::string display(ModifierKey key)
{
    return std::string(isRight(key) ? "Right " : "Left ") + std::string(symbol(modifier(key)));
}

// ---------------------------------------------------------------------------
// Shortcut

Shortcut::Shortcut(std::string_view key, const std::vector<Modifier>& modifiers, std::optional<int> keyCode)
    : key(lowercased(trimmedOfBlanks(key)))
{
    // The parameters hide the members of the same name, so this-> is what reaches the trimmed,
    // lower-cased key; " LeftShift " is recognised only in that form. Returning here leaves the
    // modifiers empty and the key code absent.
    if (fromString<ModifierKey>(this->key))
        return;
    this->modifiers = orderedModifiers(modifiers);
    this->keyCode = keyCode;
}

std::vector<Modifier> Shortcut::orderedModifiers(const std::vector<Modifier>& modifiers)
{
    std::vector<Modifier> ordered;
    // Walking the fixed list of cases instead of the input both sorts and removes duplicates:
    // shift, control, shift becomes control, shift. Equality compares the lists element by
    // element, so code that sets the public field directly has to keep this order.
    for (const Modifier modifier : allCases<Modifier>()) {
        if (std::find(modifiers.begin(), modifiers.end(), modifier) != modifiers.end())
            ordered.push_back(modifier);
    }
    return ordered;
}

std::optional<ModifierKey> Shortcut::modifierKey() const
{
    return fromString<ModifierKey>(key);
}

std::string Shortcut::display() const
{
    return display([](KeyWord word) { return std::string(englishWord(word)); });
}

std::string Shortcut::display(const KeyWordNamer& name) const
{
    // A modifier key held alone has no modifier list to show, so it is answered before the joining
    // below. `name` must hold a callable, since calling an empty std::function throws.
    if (const auto alone = modifierKey())
        return std::string(isRight(*alone) ? "Right " : "Left ") + name(word(modifier(*alone)));
    std::string text;
    // Each modifier brings its own "+", so a key without modifiers gets none: command and shift
    // with "k" build "Super+", "Super+Shift+", then "Super+Shift+K".
    for (const Modifier modifier : displayOrder()) {
        if (std::find(modifiers.begin(), modifiers.end(), modifier) != modifiers.end())
            text += name(word(modifier)) + "+";
    }
    if (const auto spoken = KeyCodes::keyWord(key))
        text += name(*spoken);
    else if (const auto found = KeyCodes::symbols().find(key); found != KeyCodes::symbols().end())
        text += found->second;
    else
        text += uppercased(key);
    return text;
}

bool Shortcut::isValidKey(std::string_view text)
{
    if (KeyCodes::named().contains(text))
        return true;
    // One grapheme alone is not enough: a letter with a combining accent counts as one but fails
    // the ASCII test below, and so does a line break written as CR LF.
    if (text.empty() || Unicode::graphemeCount(text) != 1)
        return false;
    const auto all = Unicode::scalars(text);
    return std::all_of(all.begin(), all.end(), isPrintableASCII);
}

bool Shortcut::isRecordableCharacter(std::string_view text)
{
    if (text.empty() || Unicode::graphemeCount(text) != 1)
        return false;
    const auto all = Unicode::scalars(text);
    // "e" followed by U+0301 is one grapheme but two scalars and is refused, while the single
    // scalar U+00E9 passes. The bytes are checked as well, because the category test below sees
    // only the decoded scalar.
    if (all.size() != 1 || !Unicode::isWellFormedUTF8(text))
        return false;
    const char32_t scalar = all.front();
    // Leaves ASCII to isValidKey and shuts out the control characters U+0080 to U+009F.
    if (scalar < 0xA0)
        return false;
    switch (categoryOf(scalar)) {
    // White space at U+00A0 and above is exactly the three separator categories.
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    // Invisible or not a character of its own.
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    // Assignment is judged by the tables of the utf8proc library in use, so a character newer than
    // those tables is refused.
    case UTF8PROC_CATEGORY_CN:
        return false;
    default:
        return true;
    }
}

// The space (0x20) and DEL (0x7F) count as outside the range too; empty text gives false.
bool Shortcut::hasNonPrintableASCII(std::string_view text)
{
    // Every byte of a non-ASCII scalar is 0x80 or above, so bytes answer for scalars.
    return std::any_of(text.begin(), text.end(), [](char byte) {
        const auto value = static_cast<unsigned char>(byte);
        return value < 0x21 || value > 0x7E;
    });
}

bool operator==(const Shortcut& a, const Shortcut& b)
{
    // The key code takes part, so the same key with and without a recorded code makes two
    // different shortcuts.
    return a.modifiers == b.modifiers && a.keyCode == b.keyCode && Unicode::canonicallyEqual(a.key, b.key);
}

// ---------------------------------------------------------------------------
// JSON form

void Shortcut::encode(JSONValue::Object& object) const
{
    object["key"] = JSONValue::string(key);
    JSONValue::Array names;
    // Writes the raw names in stored order; modifierNamed accepts all four, so the list reads back
    // unchanged.
    for (const Modifier modifier : modifiers)
        names.push_back(JSONValue::string(std::string(toString(modifier))));
    object["modifiers"] = JSONValue::array(std::move(names));
    if (keyCode)
        object["keyCode"] = JSONValue::number(static_cast<long long>(*keyCode));
}

JSONValue Shortcut::toJSON() const
{
    JSONValue::Object object;
    encode(object);
    return JSONValue::object(std::move(object));
}

namespace {

// "modifiers" absent or null reads as an empty list; otherwise it must be a
// list of texts.
std::vector<std::string> modifierTexts(const JSONField& object)
{
    std::vector<std::string> texts;
    if (const auto list = object.optionalMember("modifiers")) {
        for (const JSONField& element : list->elements())
            texts.push_back(element.string());
    }
    return texts;
}

// A key code is a hint for finding the key on another layout; only a code of a
// key that types a character can serve, and a foreign value is simply dropped.
std::optional<int> characterKeyCode(const JSONField& object)
{
    const auto field = object.optionalMember("keyCode");
    if (!field)
        return std::nullopt;
    try {
        const long long code = field->integer();
        // The range is checked before the narrowing to int; otherwise a number such as 4294967296
        // could turn into 0 and pass for a real key code.
        if (code >= 0 && code <= 0xFFFF && KeyCodes::characterKeyCodes().contains(static_cast<int>(code)))
            return static_cast<int>(code);
    } catch (const JSONDecodeError&) {
    }
    return std::nullopt;
}

} // namespace

Shortcut Shortcut::fromJSON(const JSONField& object)
{
    const JSONField keyField = object.member("key");
    // Normalised before any check, because the modifier-key names match only in exact lower case
    // and the messages quote this form.
    const std::string key = lowercased(trimmedOfBlanks(keyField.string()));

    if (fromString<ModifierKey>(key)) {
        // A modifier key held alone carries no other modifier: a file that
        // adds one asks for something that cannot be sent as written.
        if (!modifierTexts(object).empty())
            object.member("modifiers").fail(ShortcutMessages::pressedAlone(key));
        return Shortcut(key);
    }

    // Read before the key is judged, since the code can decide the outcome: with its code dropped,
    // "ö" becomes an unknown key, while "k" is still accepted, just without a code.
    const std::optional<int> code = characterKeyCode(object);
    // A character beyond ASCII is accepted only with the key that typed it:
    // without a code there is no telling which key to press.
    if (!isValidKey(key) && !(code && isRecordableCharacter(key)))
        keyField.fail(ShortcutMessages::unknownKey(key));

    // Duplicates such as "cmd" and "command" may both land in this list; the constructor folds
    // them into one.
    std::vector<Modifier> modifiers;
    for (const std::string& written : modifierTexts(object)) {
        const auto modifier = modifierNamed(written);
        if (!modifier)
            object.member("modifiers").fail(ShortcutMessages::unknownModifier(written));
        // Relies on fail() throwing, as the modifier is empty whenever the test above holds.
        modifiers.push_back(*modifier);
    }
    return Shortcut(key, modifiers, code);
}

// ---------------------------------------------------------------------------
// Reader messages

namespace ShortcutMessages {

std::string unknownKey(std::string_view key)
{
    return "unknown key \"" + std::string(key) + "\"";
}

std::string unknownModifier(std::string_view written)
{
    return "unknown modifier \"" + std::string(written) + "\"";
}

std::string pressedAlone(std::string_view key)
{
    return "\"" + std::string(key) + "\" is pressed on its own, without modifiers";
}

} // namespace ShortcutMessages

// ---------------------------------------------------------------------------
// LoneModifier

std::optional<ModifierKey> LoneModifier::modifierChanged(int keyCode, std::uint64_t flags)
{
    const auto key = modifierKeyWithCode(keyCode);
    if (!key) {
        // Caps lock, fn and the like: not a lone modifier, and they spoil the
        // round; with no modifier left down, the next press starts clean.
        spoiled_ = true;
        candidate_.reset();
        if ((flags & allModifierMasks) == 0)
            startAfresh();
        return std::nullopt;
    }

    const std::uint64_t ownMask = mask(modifier(*key));
    // Side bits tell the two keys of one modifier apart. With both shift keys down, letting the
    // left one go still leaves the shift mask set, but the sides drop from 0x6 to 0x4, which shows
    // that the left key went up.
    const std::uint64_t sides = flags & modifierSideFlags;
    bool wentDown = false;
    if ((flags & ownMask) == 0)
        wentDown = false;
    else if (sides == 0)
        // Some devices report no side bits; then only our own bookkeeping can
        // tell a press from the release of one of two keys of the same modifier.
        wentDown = !down_.contains(*key);
    else
        wentDown = (flags & sideFlag(*key)) != 0;

    if (wentDown) {
        down_.insert(*key);
        // Alone means no other watched key down, an unspoiled round, no other modifier or fn in
        // the flags, and no foreign side bit. The last test catches a twin key held since before
        // the watching began: its mask is the same, but the sides read 0x6 instead of 0x2 for the
        // left shift.
        const bool alone = down_.size() == 1 && !spoiled_ && (flags & (allModifierMasks | fnFlag)) == ownMask
            && (sides == 0 || sides == sideFlag(*key));
        if (alone) {
            candidate_ = *key;
        } else {
            candidate_.reset();
            spoiled_ = true;
        }
        return std::nullopt;
    }

    if (down_.erase(*key) == 0) {
        // Released without a press we saw: it was down before recording began.
        candidate_.reset();
        spoiled_ = true;
    }
    // The round lasts until all four modifiers are up. Caps lock and fn are not in this mask, so
    // they do not keep it open.
    if ((flags & allModifierMasks) != 0)
        return std::nullopt;
    std::optional<ModifierKey> result;
    // Left shift pressed with flags 0x20102 becomes the candidate; its release with 0x100 arrives
    // here and reports it. An empty candidate never equals a key.
    if (candidate_ == *key && !spoiled_)
        result = *key;
    // Comes after the result is taken, because it clears the candidate and the spoiled mark.
    startAfresh();
    return result;
}

void LoneModifier::keyPressed()
{
    candidate_.reset();
    // The mark outlasts the key press, so shift down, K, shift up reports nothing; the release of
    // the last modifier then clears it.
    spoiled_ = true;
}

void LoneModifier::startAfresh()
{
    down_.clear();
    candidate_.reset();
    spoiled_ = false;
}

} // namespace quorlin

std::size_t std::hash<quorlin::Shortcut>::operator()(const quorlin::Shortcut& shortcut) const noexcept
{
    // Canonically equal keys are equal shortcuts, so they must hash alike.
    std::size_t seed = std::hash<std::string> {}(quorlin::Unicode::nfc(shortcut.key));
    // Each step mixes in the seed so far, so the order of the modifiers matters; equal shortcuts
    // hash alike because their modifiers are stored in one order.
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    for (const auto modifier : shortcut.modifiers)
        mix(static_cast<std::size_t>(modifier) + 1);
    // The offset keeps key code 0 apart from an absent code, which mixes in 0, and keeps codes
    // apart from the modifier values 1 to 4.
    mix(shortcut.keyCode ? static_cast<std::size_t>(*shortcut.keyCode) + 0x100 : 0);
    return seed;
}
