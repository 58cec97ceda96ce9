#include "QuorlinCore/Actions/KeyCodes.hpp"

#include <algorithm>
#include <utility>

#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin::KeyCodes {

namespace {

struct NamedKey {
    std::string_view name;
    int code;
    // Shown as a word: looked up in the interface language. The function keys
    // and the Japanese input keys are shown by their fixed names instead.
    std::optional<KeyWord> word;
    std::string_view fixedName;
};

// The keys a shortcut names by word. Their codes are the same on every
// layout, so they never go through the layout map. The Mac's "delete" is the
// key Linux calls Backspace; its "forwarddelete" is Linux's Delete.
constexpr NamedKey namedKeys[] = {
    { "return", 36, KeyWord::enter, {} },
    { "tab", 48, KeyWord::tab, {} },
    { "space", 49, KeyWord::space, {} },
    { "delete", 51, KeyWord::backspace, {} },
    { "escape", 53, KeyWord::escape, {} },
    { "forwarddelete", 117, KeyWord::deleteForward, {} },
    { "home", 115, KeyWord::home, {} },
    { "end", 119, KeyWord::end, {} },
    { "pageup", 116, KeyWord::pageUp, {} },
    { "pagedown", 121, KeyWord::pageDown, {} },
    { "left", 123, KeyWord::left, {} },
    { "right", 124, KeyWord::right, {} },
    { "down", 125, KeyWord::down, {} },
    { "up", 126, KeyWord::up, {} },
    { "f1", 122, std::nullopt, "F1" },
    { "f2", 120, std::nullopt, "F2" },
    { "f3", 99, std::nullopt, "F3" },
    { "f4", 118, std::nullopt, "F4" },
    { "f5", 96, std::nullopt, "F5" },
    { "f6", 97, std::nullopt, "F6" },
    { "f7", 98, std::nullopt, "F7" },
    { "f8", 100, std::nullopt, "F8" },
    { "f9", 101, std::nullopt, "F9" },
    { "f10", 109, std::nullopt, "F10" },
    { "f11", 103, std::nullopt, "F11" },
    { "f12", 111, std::nullopt, "F12" },
    // Japanese keyboards print these two keys' names on the keycaps.
    { "eisu", 102, std::nullopt, "英数" },
    { "kana", 104, std::nullopt, "かな" },
};

// What the keys of a US ANSI keyboard type without modifiers. Code 10, the
// ISO key left of 1, types nothing on an ANSI board and so is not here.
constexpr std::pair<std::string_view, int> ansiKeys[] = {
    { "a", 0 },
    { "s", 1 },
    { "d", 2 },
    { "f", 3 },
    { "h", 4 },
    { "g", 5 },
    { "z", 6 },
    { "x", 7 },
    { "c", 8 },
    { "v", 9 },
    { "b", 11 },
    { "q", 12 },
    { "w", 13 },
    { "e", 14 },
    { "r", 15 },
    { "y", 16 },
    { "t", 17 },
    { "1", 18 },
    { "2", 19 },
    { "3", 20 },
    { "4", 21 },
    { "6", 22 },
    { "5", 23 },
    { "=", 24 },
    { "9", 25 },
    { "7", 26 },
    { "-", 27 },
    { "8", 28 },
    { "0", 29 },
    { "]", 30 },
    { "o", 31 },
    { "u", 32 },
    { "[", 33 },
    { "i", 34 },
    { "p", 35 },
    { "l", 37 },
    { "j", 38 },
    { "'", 39 },
    { "k", 40 },
    { ";", 41 },
    { "\\", 42 },
    { ",", 43 },
    { "/", 44 },
    { "n", 45 },
    { "m", 46 },
    { ".", 47 },
    { "`", 50 },
};

// Character keys found on ISO and JIS boards but not on ANSI ones: the ISO
// section key, and the JIS yen, underscore and keypad-comma keys.
constexpr int extraCharacterKeys[] = { 10, 93, 94, 95 };

std::vector<MenuBracket> makeMenuBrackets()
{
    // What the bracket keys of a US board type on these layouts is what their
    // menus show for ⌘[ and ⌘]; a layout not listed shows the brackets.
    return {
        { "ö", "ä",
            { "German", "German-DIN-2137", "Austrian", "ABC-QWERTZ", "SwissGerman", "Swedish", "Swedish-Pro",
                "SwedishSami-PC", "Finnish", "FinnishExtended", "FinnishSami-PC" } },
        { "ø", "æ", { "Norwegian", "NorwegianExtended", "NorwegianSami-PC", "NorthernSami", "Sami-PC" } },
        { "æ", "ø", { "Danish" } },
        { "æ", "\u00B4", { "Icelandic" } },
        { "å", "ð", { "Faroese" } },
        { "^", "$", { "French", "French-PC", "French-numerical", "ABC-AZERTY", "Belgian" } },
        { "^", "ç", { "Canadian-CSA" } },
        { "é", "à", { "SwissFrench" } },
        { "ñ", "\u00B4", { "Spanish-ISO" } },
        { "ñ", ";", { "Spanish" } },
        { "{", "}", { "LatinAmerican" } },
        { "ç", "~", { "Portuguese" } },
        { "ì", "$", { "Italian" } },
        { "ò", "à", { "Italian-Pro" } },
        { "ġ", "ħ", { "Maltese" } },
        { "ó", "(", { "Polish" } },
        { "ú", ")", { "Czech", "Czech-QWERTY" } },
        { "ú", "ä", { "Slovak", "Slovak-QWERTY" } },
        { "ő", "ú", { "Hungarian", "Hungarian-QWERTY" } },
        { "š", "đ", { "Croatian", "Croatian-PC", "Serbian-Latin", "Slovenian" } },
        { "ğ", "ü", { "Turkish-QWERTY-PC" } },
        { "ğ", "\u0131", { "Turkish", "Turkish-Standard" } },
        { "ö", "ğ", { "Azeri" } },
        { "ň", "ö", { "Turkmen" } },
        { "ê", "û", { "Kurdish-Kurmanji" } },
    };
}

// The layout map's keys are single characters as the layout types them;
// a key written decomposed in a file still names the same character.
std::optional<int> lookUp(const LayoutMap& layout, std::string_view key)
{
    if (const auto found = layout.find(key); found != layout.end())
        return found->second;
    const std::string composed = Unicode::nfc(key);
    if (composed != key) {
        if (const auto found = layout.find(composed); found != layout.end())
            return found->second;
    }
    return std::nullopt;
}

} // namespace

const std::map<std::string, int, std::less<>>& named()
{
    static const std::map<std::string, int, std::less<>> table = [] {
        std::map<std::string, int, std::less<>> made;
        for (const auto& key : namedKeys)
            made.emplace(std::string(key.name), key.code);
        return made;
    }();
    return table;
}

const std::map<std::string, std::string, std::less<>>& symbols()
{
    static const std::map<std::string, std::string, std::less<>> table = [] {
        std::map<std::string, std::string, std::less<>> made;
        for (const auto& key : namedKeys)
            made.emplace(std::string(key.name), std::string(key.word ? englishWord(*key.word) : key.fixedName));
        return made;
    }();
    return table;
}

std::optional<KeyWord> keyWord(std::string_view name)
{
    for (const auto& key : namedKeys) {
        if (key.name == name)
            return key.word;
    }
    return std::nullopt;
}

const std::map<std::string, int, std::less<>>& ansi()
{
    static const std::map<std::string, int, std::less<>> table = [] {
        std::map<std::string, int, std::less<>> made;
        for (const auto& [character, code] : ansiKeys)
            made.emplace(std::string(character), code);
        return made;
    }();
    return table;
}

const std::set<int>& characterKeyCodes()
{
    static const std::set<int> table = [] {
        std::set<int> made;
        for (const auto& entry : ansiKeys)
            made.insert(entry.second);
        made.insert(std::begin(extraCharacterKeys), std::end(extraCharacterKeys));
        return made;
    }();
    return table;
}

const std::vector<MenuBracket>& menuBrackets()
{
    static const std::vector<MenuBracket> table = makeMenuBrackets();
    return table;
}

std::optional<std::string> menuKey(std::string_view key, const std::optional<std::string>& layoutID)
{
    if ((key != "[" && key != "]") || !layoutID)
        return std::nullopt;
    const std::string_view id = *layoutID;
    if (!id.starts_with(appleLayoutPrefix))
        return std::nullopt;
    const std::string_view name = id.substr(appleLayoutPrefix.size());
    for (const auto& row : menuBrackets()) {
        if (std::find(row.layouts.begin(), row.layouts.end(), name) != row.layouts.end())
            return key == "[" ? row.open : row.close;
    }
    return std::nullopt;
}

std::optional<int> code(const Shortcut& shortcut, const LayoutMap& layout, const std::optional<std::string>& layoutID)
{
    // A modifier key alone is posted by its own code and flags.
    if (shortcut.modifierKey())
        return std::nullopt;
    if (const auto found = named().find(shortcut.key); found != named().end())
        return found->second;

    const std::optional<int> onLayout = lookUp(layout, shortcut.key);
    const bool recordedHere = shortcut.keyCode && onLayout == shortcut.keyCode;

    // Menus on many European layouts show ⌘[ and ⌘] as the characters their
    // bracket keys type (⌘Ö ⌘Ä on German), and apps follow the menus. A code
    // recorded on this very layout's own bracket key is what the user pressed,
    // so it is kept.
    const bool hasCommand = std::find(shortcut.modifiers.begin(), shortcut.modifiers.end(), Modifier::command)
        != shortcut.modifiers.end();
    if (hasCommand && !recordedHere) {
        if (const auto menuCharacter = menuKey(shortcut.key, layoutID)) {
            if (const auto menuCode = lookUp(layout, *menuCharacter))
                return menuCode;
        }
    }
    if (onLayout)
        return onLayout;
    // The key in the same place as where it was recorded.
    if (shortcut.keyCode && characterKeyCodes().contains(*shortcut.keyCode))
        return shortcut.keyCode;
    if (const auto found = ansi().find(shortcut.key); found != ansi().end())
        return found->second;
    return std::nullopt;
}

} // namespace quorlin::KeyCodes
