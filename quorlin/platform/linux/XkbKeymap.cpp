/*
 * Reads a compiled xkbcommon keymap in two directions: from keys to the characters they type, and
 * from a text to the keys that type it. Each question is put to a fresh xkb_state, so no key or
 * latch from an earlier one can colour the answer. For a text, planTyping hands its characters one
 * by one to a Planner, which proposes strokes from the keymap's tables and accepts only those that
 * type the character when played through such a state. Keys are Linux key codes outside and X
 * keycodes towards xkbcommon, 8 apart.
 */
#include "quorlin/platform/linux/XkbKeymap.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include <linux/input-event-codes.h>
#include <utf8proc.h>
#include <xkbcommon/xkbcommon.h>

#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin {

namespace {

// The X keycodes of evdev keyboards are the Linux key codes plus 8.
constexpr xkb_keycode_t evdevOffset = 8;
// The highest Linux key that still has an X keycode (255).
constexpr int highestKey = 255 - static_cast<int>(evdevOffset);

// Lets a State give back its reference on every way out of a function, early returns included.
struct StateUnref {
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
};
using State = std::unique_ptr<xkb_state, StateUnref>;

// A state with nothing pressed, in the group, with the locks that are on
// (Caps Lock, Num Lock).
State freshState(xkb_keymap* keymap, std::size_t group, xkb_mod_mask_t locked = 0)
{
    State state(xkb_state_new(keymap));
    // The arguments are the pressed, latched and locked modifiers, then the same three for the
    // group. The result is null when no state could be made, which the callers check.
    if (state)
        xkb_state_update_mask(state.get(), 0, 0, locked, 0, 0, static_cast<xkb_layout_index_t>(group));
    return state;
}

// The character a keysym types on its own. With dead keys switched off, a
// dead key types its accent as a spacing character (´ for a dead acute).
char32_t typedBy(xkb_keysym_t symbol)
{
    // xkbcommon gives no character for a dead keysym, so without these cases characterMap would
    // leave such keys out. Planner does not use this function and therefore never picks a dead key
    // for its accent.
    switch (symbol) {
    case XKB_KEY_dead_grave:
        return U'`';
    case XKB_KEY_dead_acute:
        return U'\u00B4';
    case XKB_KEY_dead_circumflex:
        return U'^';
    case XKB_KEY_dead_tilde:
        return U'~';
    case XKB_KEY_dead_diaeresis:
        return U'\u00A8';
    case XKB_KEY_dead_macron:
        return U'\u00AF';
    case XKB_KEY_dead_cedilla:
        return U'\u00B8';
    case XKB_KEY_dead_ogonek:
        return U'\u02DB';
    case XKB_KEY_dead_caron:
        return U'\u02C7';
    case XKB_KEY_dead_breve:
        return U'\u02D8';
    case XKB_KEY_dead_abovedot:
        return U'\u02D9';
    case XKB_KEY_dead_abovering:
        return U'\u02DA';
    case XKB_KEY_dead_doubleacute:
        return U'\u02DD';
    default:
        return xkb_keysym_to_utf32(symbol);
    }
}

// The modifier keys tried first, so that plans press the keys people press:
// Shift for capitals, AltGr for the third level.
constexpr std::array<int, 8> usualModifierKeys = {
    KEY_LEFTSHIFT,
    KEY_RIGHTALT,
    KEY_LEFTCTRL,
    KEY_LEFTALT,
    KEY_LEFTMETA,
    KEY_RIGHTSHIFT,
    KEY_RIGHTCTRL,
    KEY_RIGHTMETA,
};

// Finds the stroke for one character at a time in a fixed group with fixed locks. One planner
// serves a whole text, so the modifier keys it has found are searched for only once.
class Planner {
public:
    Planner(xkb_keymap* keymap, std::size_t group, xkb_mod_mask_t locked)
        : keymap_(keymap)
        , group_(group)
        , locked_(locked)
    {
    }

    std::optional<KeyStroke> stroke(char32_t character)
    {
        // Return and Tab are fixed keys, whatever the layout says.
        if (character == U'\n')
            return KeyStroke { {}, KEY_ENTER };
        if (character == U'\t')
            return KeyStroke { {}, KEY_TAB };
        // Keysyms without a character convert to 0, so a search for 0 would match them.
        if (character == 0)
            return std::nullopt;
        const State fresh = freshState(keymap_, group_, locked_);
        if (!fresh)
            return std::nullopt;

        // The accepted stroke with the fewest modifier keys so far.
        std::optional<KeyStroke> best;
        const xkb_keycode_t first = xkb_keymap_min_keycode(keymap_), last = xkb_keymap_max_keycode(keymap_);
        // The test for 0 ends the loop should ++code wrap around past the largest value.
        for (xkb_keycode_t code = first; code <= last && code != 0; ++code) {
            // X keycode 38 is Linux key 30, for example; codes 9 to 255 give the keys 1 to 247
            // that are considered.
            const int key = static_cast<int>(code) - static_cast<int>(evdevOffset);
            if (key < 1 || key > highestKey)
                continue;
            // Asked for each key, since a key may have fewer groups than the keymap and then uses
            // one of its own in place of the missing one.
            const xkb_layout_index_t layout = xkb_state_key_get_layout(fresh.get(), code);
            if (layout == XKB_LAYOUT_INVALID)
                continue;
            const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_, code, layout);
            for (xkb_level_index_t level = 0; level < levels; ++level) {
                const xkb_keysym_t* symbols = nullptr;
                // A level with several symbols would type more than the one character, so it is
                // passed over.
                if (xkb_keymap_key_get_syms_by_level(keymap_, code, layout, level, &symbols) != 1
                    || xkb_keysym_to_utf32(symbols[0]) != character)
                    continue;
                std::array<xkb_mod_mask_t, 16> masks {};
                std::size_t count
                    = xkb_keymap_key_get_mods_for_level(keymap_, code, layout, level, masks.data(), masks.size());
                // A first level listed without modifiers is still worth trying as the bare key; a
                // higher level without any has nothing to press.
                if (count == 0 && level == 0) {
                    masks[0] = 0;
                    count = 1;
                }
                // With a lock on (Caps Lock) the level's own modifiers may
                // not reach it, but Shift may: every way is played out.
                std::vector<std::optional<KeyStroke>> candidates;
                for (std::size_t index = 0; index < count; ++index)
                    candidates.push_back(withModifiers(masks[index], key));
                // On an ordinary letter key with Caps Lock on, the bare key types "A" and Shift
                // with it types "a", the reverse of what the level's masks suggest.
                if (locked_ != 0) {
                    candidates.push_back(KeyStroke { {}, key });
                    candidates.push_back(KeyStroke { { KEY_LEFTSHIFT }, key });
                }
                for (std::optional<KeyStroke>& candidate : candidates) {
                    if (!candidate || !types(*candidate, character))
                        continue;
                    // Strictly fewer, so among equals the first found stays: the lowest keycode,
                    // then the lowest level.
                    if (!best || candidate->modifiers.size() < best->modifiers.size())
                        best = std::move(candidate);
                }
            }
            // No stroke can have fewer modifiers than none, so the remaining keys need no look.
            if (best && best->modifiers.empty())
                break;
        }
        return best;
    }

private:
    // The key with modifier keys that set exactly the mask's modifiers.
    std::optional<KeyStroke> withModifiers(xkb_mod_mask_t mask, int key)
    {
        KeyStroke stroke { {}, key };
        // Goes through the mask bit by bit; one modifier without a key makes the whole mask
        // unusable.
        for (xkb_mod_index_t modifier = 0; modifier < 32; ++modifier) {
            if (!(mask & (1u << modifier)))
                continue;
            const std::optional<int> modifierKey = keySetting(modifier, mask);
            if (!modifierKey)
                return std::nullopt;
            // One key may set several of the mask's modifiers; it is found for each of them but
            // must be pressed once.
            if (std::find(stroke.modifiers.begin(), stroke.modifiers.end(), *modifierKey) == stroke.modifiers.end())
                stroke.modifiers.push_back(*modifierKey);
        }
        return stroke;
    }

    // A key that holds down the modifier (Caps Lock, which locks, does not)
    // and sets nothing outside the mask.
    std::optional<int> keySetting(xkb_mod_index_t modifier, xkb_mod_mask_t mask)
    {
        // The mask is part of the lookup because a key that also sets a second modifier fits only
        // masks that contain it. Failures are kept too, as each costs a trial of all 247 keys.
        if (const auto known = modifierKeys_.find({ modifier, mask }); known != modifierKeys_.end())
            return known->second;
        const auto sets = [&](int key) {
            const State state = freshState(keymap_, group_, locked_);
            if (!state)
                return false;
            xkb_state_update_key(state.get(), static_cast<xkb_keycode_t>(key) + evdevOffset, XKB_KEY_DOWN);
            const xkb_mod_mask_t held = xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_DEPRESSED);
            // With modifier 0 and mask binary 101, a key holding 001 or 101 passes, while one
            // holding 011 fails on the bit outside the mask. A key that changes the locks or the
            // group fails as well.
            return (held & (1u << modifier)) && (held & ~mask) == 0
                && xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_LOCKED) == locked_
                && xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE) == group_;
        };
        std::optional<int> found;
        for (const int key : usualModifierKeys) {
            if (sets(key)) {
                found = key;
                break;
            }
        }
        // Reached without a find only when none of the usual keys fits; then the lowest fitting
        // key code is taken.
        for (int key = 1; !found && key <= highestKey; ++key) {
            if (sets(key))
                found = key;
        }
        modifierKeys_.emplace(std::pair { modifier, mask }, found);
        return found;
    }

    // Plays the stroke on a fresh state: the key must type the character and
    // everything must be as before afterwards (no group switched, no lock or
    // latch left behind).
    bool types(const KeyStroke& stroke, char32_t character) const
    {
        const State state = freshState(keymap_, group_, locked_);
        if (!state)
            return false;
        const auto keycode = [](int key) { return static_cast<xkb_keycode_t>(key) + evdevOffset; };
        for (const int modifier : stroke.modifiers)
            xkb_state_update_key(state.get(), keycode(modifier), XKB_KEY_DOWN);
        // Read before the key itself goes down, because its press may change the state, for
        // instance by using up a latch.
        const char32_t typed = xkb_state_key_get_utf32(state.get(), keycode(stroke.key));
        xkb_state_update_key(state.get(), keycode(stroke.key), XKB_KEY_DOWN);
        xkb_state_update_key(state.get(), keycode(stroke.key), XKB_KEY_UP);
        // Released in the reverse order of pressing, as fingers would leave a chord.
        for (auto modifier = stroke.modifiers.rbegin(); modifier != stroke.modifiers.rend(); ++modifier)
            xkb_state_update_key(state.get(), keycode(*modifier), XKB_KEY_UP);
        // The effective modifiers join pressed, latched and locked ones, so equality with the
        // locks shows that nothing else remains.
        return typed == character && xkb_state_serialize_mods(state.get(), XKB_STATE_MODS_EFFECTIVE) == locked_
            && xkb_state_serialize_layout(state.get(), XKB_STATE_LAYOUT_EFFECTIVE) == group_;
    }

    // Borrowed: the keymap must outlive the planner.
    xkb_keymap* keymap_;
    xkb_layout_index_t group_;
    xkb_mod_mask_t locked_;
    // The key found for a modifier within a mask, empty when there is none. It stays valid because
    // keymap, group and locks do not change during a planner's life.
    std::map<std::pair<xkb_mod_index_t, xkb_mod_mask_t>, std::optional<int>> modifierKeys_;
};

} // namespace

xkb_context* XkbKeymap::context()
{
    // Made at the first call and kept until the process ends. If making it fails, the null is kept
    // as well, so every user tests for it.
    static xkb_context* const made = [] {
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        // A layout that is not installed is an answer here, not an error to print.
        if (context)
            xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
        return context;
    }();
    return made;
}

bool XkbKeymap::dataInstalled()
{
    xkb_context* const shared = context();
    if (!shared)
        return false;
    // One include path with an evdev rules file is enough. The error code keeps an unreadable path
    // from throwing; it just counts as not having the file.
    for (unsigned index = 0; index < xkb_context_num_include_paths(shared); ++index) {
        std::error_code error;
        const std::filesystem::path rules
            = std::filesystem::path(xkb_context_include_path_get(shared, index)) / "rules" / "evdev";
        if (std::filesystem::is_regular_file(rules, error))
            return true;
    }
    return false;
}

std::optional<XkbKeymap> XkbKeymap::compile(const XkbNames& names)
{
    xkb_context* const shared = context();
    if (!shared)
        return std::nullopt;
    // Only borrows the strings of `names`, which outlive the compilation below.
    const xkb_rule_names rules { names.rules.c_str(), names.model.c_str(), names.layout.c_str(), names.variant.c_str(),
        names.options.c_str() };
    xkb_keymap* const keymap = xkb_keymap_new_from_names(shared, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return std::nullopt;
    return XkbKeymap(keymap);
}

// Takes the caller's reference without adding one. Copies of an XkbKeymap share the keymap, and
// the last one gone releases it.
XkbKeymap::XkbKeymap(xkb_keymap* adopted)
    : keymap_(adopted, xkb_keymap_unref)
{
}

std::size_t XkbKeymap::groupCount() const
{
    return xkb_keymap_num_layouts(keymap_.get());
}

KeyCharacters XkbKeymap::characterMap(std::size_t group) const
{
    KeyCharacters map;
    // Made without locks, so the map is the same whether or not Caps Lock is on.
    const State state = freshState(keymap_.get(), group);
    if (!state)
        return map;
    for (int key = 1; key <= highestKey; ++key) {
        const xkb_keysym_t* symbols = nullptr;
        if (xkb_state_key_get_syms(state.get(), static_cast<xkb_keycode_t>(key) + evdevOffset, &symbols) != 1)
            continue;
        const char32_t character = typedBy(symbols[0]);
        // One UTF-16 unit: nothing outside the basic plane, no surrogate.
        if (character == 0 || character > 0xFFFF || (character >= 0xD800 && character <= 0xDFFF))
            continue;
        std::string text;
        // Lowered, so a key whose first level is a capital is listed under the small letter.
        Unicode::appendUTF8(text, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(character))));
        map.emplace(key, std::move(text));
    }
    return map;
}

bool XkbKeymap::typesLatinLetters(std::size_t group) const
{
    const State state = freshState(keymap_.get(), group);
    if (!state)
        return false;
    std::set<char32_t> letters;
    const xkb_keycode_t first = xkb_keymap_min_keycode(keymap_.get()), last = xkb_keymap_max_keycode(keymap_.get());
    for (xkb_keycode_t code = first; code <= last && code != 0; ++code) {
        const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state.get(), code);
        const char32_t character = xkb_keysym_to_utf32(symbol);
        // Only a to z enter the set, and a letter on two keys counts once, so a size of 26 means
        // that none is missing.
        if (character >= U'a' && character <= U'z')
            letters.insert(character);
    }
    return letters.size() == 26;
}

std::optional<TypingPlan> XkbKeymap::planTyping(
    std::string_view text, std::size_t group, std::uint32_t lockedModifiers) const
{
    // Refused here, because xkbcommon would bring a group out of range back to an existing one and
    // the plan would be for another layout.
    if (group >= groupCount())
        return std::nullopt;
    Planner planner(keymap_.get(), group, lockedModifiers);
    TypingPlan plan;
    for (const char32_t character : Unicode::scalars(text)) {
        std::optional<KeyStroke> stroke = planner.stroke(character);
        if (!stroke)
            return std::nullopt;
        plan.push_back(std::move(*stroke));
    }
    return plan;
}

std::uint32_t XkbKeymap::modifierMask(const char* name) const
{
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap_.get(), name);
    // A modifier with index 4 gives 16. An index of 32 or more has no bit in the mask, and
    // shifting by it would be undefined.
    return index == XKB_MOD_INVALID || index >= 32 ? 0 : (1u << index);
}

} // namespace quorlin
