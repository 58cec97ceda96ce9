/*
 * Checks how a shortcut is built, shown, read from JSON, written back and turned into a key code.
 * Both entry points fill a local CheckList with titled lambdas and return what it takes out. Most
 * lambdas hold a table of inputs and expected values and pass it to a small helper that stops at
 * the first row that differs. Key code rows go through lookupsGiveCodes, and JSON text goes either
 * through the caller's settings reader or straight to Shortcut::fromJSON. The checks share only
 * constants and read-only tables, so none depends on what another one left behind.
 */
#include "QuorlinCore/Checks/KeyCodeChecks.hpp"

#include <array>
#include <charconv>
#include <iostream>
#include <set>
#include <string>

#include "QuorlinCore/Foundation/Decimal.hpp"
#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin::SelfTest {

namespace {

// These strings are built during static initialisation, so the checks must not be run from another
// static object's constructor.
const std::string germanID = "com.apple.keylayout.German";
const std::string polishID = "com.apple.keylayout.Polish";

// Deliberately has no "[" or "]": a lookup that ignores the menu table finds nothing here and ends
// at the US keys 33 and 30, where this layout has "ü" and "+". "ö" and "ä" are the menu's keys,
// and "w" is there to show that other characters are untouched.
const KeyCodes::LayoutMap& germanMap()
{
    static const KeyCodes::LayoutMap map { { "ö", 41 }, { "ä", 39 }, { "ü", 33 }, { "+", 30 }, { "w", 13 } };
    return map;
}

const KeyCodes::LayoutMap& polishMap()
{
    // Unlike the German map this one does have its own "[", on key 24, while the menu's key "ó" is
    // on 33. The two answers differ, so a check can tell which rule won.
    static const KeyCodes::LayoutMap map { { "[", 24 }, { "ó", 33 }, { "(", 30 } };
    return map;
}

// Leaving out the key code stands for a shortcut that was written by hand; giving one stands for a
// shortcut recorded by pressing a key.
Shortcut command(const std::string& key, std::optional<int> keyCode = std::nullopt)
{
    return Shortcut(key, { Modifier::command }, keyCode);
}

// Case 9: the menu table stays a table of single lower-case characters, one
// row per layout.
std::size_t menuLayoutCount()
{
    // A layout listed twice is counted twice here, which is what lets menuTableIsSound notice it.
    std::size_t count = 0;
    for (const auto& row : KeyCodes::menuBrackets())
        count += row.layouts.size();
    return count;
}

// Counts graphemes, not bytes, because a character such as "ö" takes more than one byte in UTF-8.
// The Shortcut constructor trims and lower-cases its key, so a text that comes back unchanged was
// already in the form lookups use; "Ö" would come back as "ö" and fail.
bool isOneLowerCaseCharacter(const std::string& text)
{
    return Unicode::graphemeCount(text) == 1 && Shortcut(text).key == text;
}

bool menuTableIsSound()
{
    // The set keeps one copy of a repeated layout name while menuLayoutCount counts each mention,
    // so the two numbers agree only if no layout occurs twice, within a row or across rows.
    std::set<std::string> names;
    for (const auto& row : eachRow(KeyCodes::menuBrackets())) {
        names.insert(row.layouts.begin(), row.layouts.end());
        if (!isOneLowerCaseCharacter(row.open) || !isOneLowerCaseCharacter(row.close))
            return false;
        // Compared by canonical equivalence, so a composed and a decomposed spelling count as the
        // same character. If the two were the same, opening and closing brackets would press one
        // key.
        if (Unicode::canonicallyEqual(row.open, row.close))
            return false;
    }
    return names.size() == menuLayoutCount();
}

// Keeps the order of the assignments, so comparing the result with a list shows at once which
// assignments were kept, which were dropped and that their order held.
std::vector<std::string> codesOf(const std::vector<ReadAssignment>& assignments)
{
    std::vector<std::string> codes;
    for (const auto& assignment : assignments)
        codes.push_back(assignment.gestureCode);
    return codes;
}

} // namespace

// Lies outside the unnamed namespace, so checks in other source files can use it too. An empty
// expected value is a real expectation: the row passes only if the lookup gives no code at all.
bool lookupsGiveCodes(const std::vector<KeyCodeLookup>& lookups)
{
    for (const auto& lookup : eachRow(lookups)) {
        if (KeyCodes::code(lookup.shortcut, lookup.layout, lookup.layoutID) != lookup.expected)
            return false;
    }
    return true;
}

// The reader is passed in, so these checks run against whichever settings reader the caller uses.
// The lambdas capture it by reference, so it has to stay alive until they have run.
CheckResults keyCodeChecks(const SettingsReader& readSettings)
{
    CheckList list;

    list.add("キーの表示", [] {
        return Shortcut("R", { Modifier::command, Modifier::shift }).display() == "Super+Shift+R"
            && Shortcut("left", { Modifier::option }).display() == "Alt+Left";
    });

    list.add("文字はキーボードの配列で引き、無ければ US 配列", [] {
        // The pairs of rows differ only in the layout. "[" gives 30 when the layout has it there
        // and the US 33 when the layout is empty. "x" recorded as 7 gives the layout's 1, and 7
        // only without a layout entry. "return" stays 36 whatever number was recorded with it.
        return lookupsGiveCodes({
            { Shortcut("["), { { "[", 30 } }, std::nullopt, 30 },
            { Shortcut("["), {}, std::nullopt, 33 },
            { Shortcut("x", {}, 7), { { "x", 1 } }, std::nullopt, 1 },
            { Shortcut("x", {}, 7), {}, std::nullopt, 7 },
            { Shortcut("return", {}, 7), {}, std::nullopt, 36 },
            { Shortcut("return"), {}, std::nullopt, 36 },
        });
    });

    list.add("ドイツ語の配列では、⌘[ ⌘] はメニューと同じ ⌘Ö ⌘Ä のキーを押す（前は Ü と + のキー）", [] {
        // With the German ID, "[" is replaced by the menu's "ö", which the map puts on 41, and "]"
        // by "ä" on 39. Without an ID the menu table cannot be used, the map has no brackets, and
        // the US codes 33 and 30 remain.
        return lookupsGiveCodes({
            { command("["), germanMap(), germanID, 41 },
            { command("]"), germanMap(), germanID, 39 },
            { command("["), germanMap(), std::nullopt, 33 },
            { command("]"), germanMap(), std::nullopt, 30 },
        });
    });

    list.add("US 配列で記録した ⌘[ も、ドイツ語の配列ではメニューと同じキーを押す", [] {
        // The recorded 33 does not count as this layout's own "[" key, because the German map has
        // no "[". The menu's key therefore wins and gives 41.
        return lookupsGiveCodes({ { command("[", 33), germanMap(), germanID, 41 } });
    });

    list.add("括弧のほかのキーと、表に無い配列は今までどおり", [] {
        // "w" has no menu replacement even on a layout that is in the table, so the map's 13
        // stands.
        if (!lookupsGiveCodes({ { command("w"), germanMap(), germanID, 13 } }))
            return false;
        if (KeyCodes::menuKey("w", germanID))
            return false;
        // US and ABC take the bracket from the layout map. The org.example row ends in the same
        // word as the German ID but has another prefix; it must not match, so its result is the
        // same 33 as with no ID.
        return lookupsGiveCodes({
            { command("["), { { "[", 33 }, { "]", 30 } }, "com.apple.keylayout.US", 33 },
            { command("["), { { "[", 30 }, { "]", 42 } }, "com.apple.keylayout.ABC", 30 },
            { command("["), germanMap(), "org.example.keylayout.German", 33 },
            { command("["), germanMap(), std::nullopt, 33 },
        });
    });

    list.add("その配列の [ のキーを押して記録した ⌘[ は、押したキーのまま（書いただけ・ほかの配列で記録した [ "
             "はメニューのキー）",
        [] {
            // A recorded code is kept only if it equals the layout's own code for the character:
            // 24 is where this map has "[", so it stays. With no code, or with 33 from another
            // layout, the menu's "ó" decides, and it is on 33.
            return lookupsGiveCodes({
                { command("[", 24), polishMap(), polishID, 24 },
                { command("["), polishMap(), polishID, 33 },
                { command("[", 33), polishMap(), polishID, 33 },
            });
        });

    list.add(
        "⌘ の付かない括弧（⌃[ など）はメニューのショートカットではないので、今までどおり。⇧⌘[ ⌥⌘[ はメニューのキー",
        [] {
            // The menu table is used only when command is among the modifiers; extra modifiers
            // beside it do not matter. Control or no modifier on German gives the US codes 33 and
            // 30, and option on Polish gives the map's own 24, while shift or option together with
            // command gives the menu's 41 and 39.
            return lookupsGiveCodes({
                { Shortcut("[", { Modifier::control }), germanMap(), germanID, 33 },
                { Shortcut("]"), germanMap(), germanID, 30 },
                { Shortcut("[", { Modifier::option }), polishMap(), polishID, 24 },
                { Shortcut("[", { Modifier::shift, Modifier::command }), germanMap(), germanID, 41 },
                { Shortcut("]", { Modifier::option, Modifier::command }), germanMap(), germanID, 39 },
            });
        });

    list.add("メニューのキーが配列に無ければ、今までの決め方に戻る", [] {
        // The menu asks for "ö", but this map has only "ü". The lookup must go on to the ordinary
        // rules and reach the US 33 instead of giving nothing.
        return lookupsGiveCodes({ { command("["), { { "ü", 33 } }, germanID, 33 } });
    });

    // The count in the title is worked out from the table when the list is built, so it follows
    // the table without being edited.
    list.add(
        "メニューのキーの表: 同じ配列は 1 回だけ・文字は 1 文字で小文字（" + decimal(menuLayoutCount()) + " 配列）",
        menuTableIsSound);

    list.add("JIS の ¥ などはキーの番号つきなら記録でき、番号の無い・見えない文字は読まない", [&readSettings] {
        const auto assignments = readSettings(
            R"({"assignments":[{"gesture":"tap3","shortcut":{"key":"¥","modifiers":["cmd"],"keyCode":93}},)"
            R"({"gesture":"tap4","shortcut":{"key":"¥"}},{"gesture":"tap2","shortcut":{"key":"\u0007","keyCode":5}},)"
            R"({"gesture":"tap5","shortcut":{"key":"eisu"}}]})");
        // This comparison must come before the two index accesses below: it proves that exactly
        // two entries exist.
        if (codesOf(assignments) != std::vector<std::string> { "tap3", "tap5" })
            return false;
        const auto& yen = assignments[0].shortcut;
        const auto& eisu = assignments[1].shortcut;
        // Both lookups use an empty layout and no ID, so 93 can only come from the recorded number
        // and 102 only from the name. The optional shortcuts are tested before they are
        // dereferenced.
        return yen && yen->display() == "Super+¥" && KeyCodes::code(*yen, {}, std::nullopt) == 93 && eisu
            && KeyCodes::code(*eisu, {}, std::nullopt) == 102 && eisu->display() == "英数";
    });

    list.add("文字に Return などのキーの番号を組み合わせても、別の種類のキーは送らない", [&readSettings] {
        // 36 is the code of Return. "é" is refused because it needs a character key's number, and
        // the lone combining mark is refused although 0 is such a number. "!" is printable ASCII,
        // so it is read even though its number is of no use.
        const auto assignments
            = readSettings(R"({"assignments":[{"gesture":"tap3","shortcut":{"key":"é","keyCode":36}},)"
                           R"({"gesture":"tap4","shortcut":{"key":"!","keyCode":36}},)"
                           R"({"gesture":"tap5","shortcut":{"key":"\u0301","keyCode":0}}]})");
        if (codesOf(assignments) != std::vector<std::string> { "tap4" })
            return false;
        const auto& bang = assignments[0].shortcut;
        // Tested twice: once on the shortcut that was read, and once on one built directly with
        // 36. The second shows that the lookup itself refuses the number and does not rely on the
        // reader having dropped it.
        return bang && !KeyCodes::code(*bang, {}, std::nullopt)
            && !KeyCodes::code(Shortcut("!", {}, 36), {}, std::nullopt);
    });

    list.add("修飾キーだけの keyCode は読まない", [&readSettings] {
        std::vector<ReadAssignment> assignments;
        // Three outcomes are accepted: the reader throws, it drops the assignment, or it keeps "a"
        // without a number. What must not happen is that 55, the left Command key, stays attached
        // to a character.
        try {
            assignments = readSettings(R"({"assignments":[{"gesture":"tap3","shortcut":{"key":"a","keyCode":55}}]})");
        } catch (...) {
            // Refusing the whole file also keeps the Command key's code off the "a".
            return true;
        }
        // The order of the conditions matters: the list is tested before it is indexed, and the
        // optional shortcut before its key code is looked at.
        return assignments.empty() || !assignments[0].shortcut || !assignments[0].shortcut->keyCode;
    });

    list.add("キーの名前の間違いは読まない", [&readSettings] {
        // The misspelt name costs only its own assignment; the call is expected to return an empty
        // list, not to throw.
        return readSettings(R"({"assignments":[{"gesture":"tap3","shortcut":{"key":"enterr"}}]})").empty();
    });

    return list.take();
}

// Replays the reports in order through a single LoneModifier, so what one report leaves in the
// watcher affects the next. A report marked anotherKey only tells the watcher that some key went
// down; its code and flags are not used. A key is added to the result whenever modifierChanged
// gives one.
std::vector<ModifierKey> recordedModifiers(const std::vector<ModifierReport>& reports)
{
    LoneModifier watcher;
    std::vector<ModifierKey> recorded;
    for (const auto& report : reports) {
        if (report.anotherKey) {
            watcher.keyPressed();
        } else if (const auto key = watcher.modifierChanged(report.keyCode, report.flags)) {
            recorded.push_back(*key);
        }
    }
    return recorded;
}

namespace {

// The first three members are the constructor's arguments, the last three the members it must end
// up with, so a row shows what the constructor trims, lower-cases, sorts or drops.
struct ShortcutBuild {
    std::string key;
    std::vector<Modifier> modifiers;
    std::optional<int> keyCode;
    std::string expectedKey;
    std::vector<Modifier> expectedModifiers;
    std::optional<int> expectedKeyCode;
};

bool buildsAsExpected(const std::vector<ShortcutBuild>& rows)
{
    for (const auto& row : eachRow(rows)) {
        const Shortcut made(row.key, row.modifiers, row.keyCode);
        if (made.key != row.expectedKey || made.modifiers != row.expectedModifiers
            || made.keyCode != row.expectedKeyCode)
            return false;
    }
    return true;
}

// The flags are expectations for three separate predicates on Shortcut, not three exclusive kinds.
// In the table below "ö" is both recordable and nonPrintable, and "ab" is none of the three.
struct KeyKinds {
    std::string text;
    bool valid;
    bool recordable;
    bool nonPrintable;
};

// Only the third member counts; recordedModifiers does not look at the two zeros.
const ModifierReport anotherKey { 0, 0, true };

// Lets errors from the parser and from fromJSON pass through to the caller; refuses and refusesAt
// depend on that.
Shortcut readShortcut(const std::string& text)
{
    const JSONValue tree = JSONValue::parse(text);
    return Shortcut::fromJSON(root(tree));
}

// The shortcut object fails to read with exactly this path and problem.
bool refuses(const std::string& text, const std::string& path, const std::string& problem)
{
    // A shortcut that reads without an error falls through to false, so reading too leniently
    // fails the check. Only JSONDecodeError is caught; any other exception leaves the function.
    try {
        readShortcut(text);
    } catch (const JSONDecodeError& error) {
        return error.path == path && error.problem == problem;
    }
    return false;
}

// The shortcut object fails to read with the decoder's own error at `path`.
bool refusesAt(const std::string& text, const std::string& path)
{
    // Compares the path alone, so these checks do not depend on how the decoder words its message.
    try {
        readShortcut(text);
    } catch (const JSONDecodeError& error) {
        return error.path == path;
    }
    return false;
}

// The whole table of names a shortcut is shown with on this system: each
// modifier, each named key and each modifier key alone. A row that differs
// is told on standard error.
bool displayTableIsLinux()
{
    bool same = true;
    // Reports a difference and carries on, so one run lists each wrong row; once false, the result
    // is never set back. Some calls pass a view of a temporary string, which is valid only until
    // the call ends, so the lambda must not store its arguments.
    const auto expect = [&same](std::string_view what, const std::string& shown, std::string_view wanted) {
        if (shown != wanted) {
            std::cerr << "  " << what << " shows \"" << shown << "\", expected \"" << wanted << "\"\n";
            same = false;
        }
    };
    const std::array<std::pair<Modifier, std::string_view>, 4> modifiers { {
        { Modifier::control, "Ctrl" },
        { Modifier::option, "Alt" },
        { Modifier::shift, "Shift" },
        { Modifier::command, "Super" },
    } };
    for (const auto& [modifier, name] : modifiers) {
        expect(toString(modifier), std::string(symbol(modifier)), name);
        // Checks the symbol inside a whole shortcut as well as on its own, since the text is put
        // together by display.
        expect(toString(modifier), Shortcut("k", { modifier }).display(), std::string(name) + "+K");
    }
    const std::vector<std::pair<std::string_view, std::string_view>> namedKeys {
        { "return", "Return" },
        { "tab", "Tab" },
        { "space", "Space" },
        { "delete", "Backspace" },
        { "escape", "Esc" },
        { "forwarddelete", "Delete" },
        { "home", "Home" },
        { "end", "End" },
        { "pageup", "Page Up" },
        { "pagedown", "Page Down" },
        { "left", "Left" },
        { "right", "Right" },
        { "down", "Down" },
        { "up", "Up" },
        { "f1", "F1" },
        { "f2", "F2" },
        { "f3", "F3" },
        { "f4", "F4" },
        { "f5", "F5" },
        { "f6", "F6" },
        { "f7", "F7" },
        { "f8", "F8" },
        { "f9", "F9" },
        { "f10", "F10" },
        { "f11", "F11" },
        { "f12", "F12" },
        { "eisu", "英数" },
        { "kana", "かな" },
    };
    // Comparing the sizes catches a named key that was added to KeyCodes but not to this table;
    // the loop below could not notice it, because it only visits the names written here.
    if (namedKeys.size() != KeyCodes::named().size() || KeyCodes::symbols().size() != KeyCodes::named().size()) {
        std::cerr << "  the named keys are " << KeyCodes::named().size() << ", the table here has " << namedKeys.size()
                  << "\n";
        same = false;
    }
    for (const auto& [name, shown] : namedKeys) {
        // A name without a symbol is reported as "(none)" instead of dereferencing the end
        // iterator, and the remaining rows are still checked.
        const auto found = KeyCodes::symbols().find(name);
        expect(name, found == KeyCodes::symbols().end() ? std::string("(none)") : found->second, shown);
        expect(name, Shortcut(name).display(), shown);
        expect(name, Shortcut(name, { Modifier::control }).display(), "Ctrl+" + std::string(shown));
    }
    const std::array<std::pair<ModifierKey, std::string_view>, 8> modifierKeys { {
        { ModifierKey::leftControl, "Left Ctrl" },
        { ModifierKey::leftOption, "Left Alt" },
        { ModifierKey::leftShift, "Left Shift" },
        { ModifierKey::leftCommand, "Left Super" },
        { ModifierKey::rightControl, "Right Ctrl" },
        { ModifierKey::rightOption, "Right Alt" },
        { ModifierKey::rightShift, "Right Shift" },
        { ModifierKey::rightCommand, "Right Super" },
    } };
    // A modifier key can be shown directly or through a Shortcut that has its name as the key;
    // both ways must give the same text.
    for (const auto& [key, shown] : modifierKeys) {
        expect(toString(key), display(key), shown);
        expect(toString(key), Shortcut(toString(key)).display(), shown);
    }
    // The stored order is control, option, shift, command; Super is shown first.
    expect("all four",
        Shortcut("k", { Modifier::shift, Modifier::option, Modifier::command, Modifier::control }).display(),
        "Super+Ctrl+Alt+Shift+K");
    expect("command-shift-k read from a file", readShortcut(R"({"key":"k","modifiers":["command","shift"]})").display(),
        "Super+Shift+K");
    return same;
}

// Every word of a shortcut goes through the interface's namer; the function
// keys, the Japanese keycaps and typed characters do not.
bool namerNamesEveryWord()
{
    // Puts brackets round each word it is asked for. A word that display wrote without asking the
    // namer would stand out by having none.
    const KeyWordNamer bracketed = [](KeyWord word) { return "<" + std::string(toString(word)) + ">"; };
    using enum Modifier;
    // "F5", "英数" and the typed "K" stay bare. In the last row only the modifier's word is
    // bracketed: "Right" is added by display itself.
    const std::vector<std::pair<Shortcut, std::string_view>> rows {
        { Shortcut("k", { command, shift }), "<super>+<shift>+K" },
        { Shortcut("return", { control, option }), "<ctrl>+<alt>+<enter>" },
        { Shortcut("forwarddelete"), "<deleteForward>" },
        { Shortcut("delete"), "<backspace>" },
        { Shortcut("pagedown", { control }), "<ctrl>+<pageDown>" },
        { Shortcut("f5", { option }), "<alt>+F5" },
        { Shortcut("eisu"), "英数" },
        { Shortcut("rightcommand"), "Right <super>" },
    };
    for (const auto& [shortcut, shown] : rows) {
        if (shortcut.display(bracketed) != shown) {
            std::cerr << "  named " << shortcut.display() << " as \"" << shortcut.display(bracketed) << "\"\n";
            return false;
        }
    }
    // Every word needs an English text. The 18 equals the 4 modifiers plus the 14 named keys left
    // when the 12 function keys and the 2 Japanese keycaps are taken from the 28, so a new word
    // has to be considered here.
    for (const KeyWord word : allCases<KeyWord>()) {
        if (englishWord(word).empty())
            return false;
    }
    return allCases<KeyWord>().size() == 18;
}

} // namespace

// Needs no settings reader: the JSON checks decode a single shortcut object, so they can pin the
// exact path and problem of an error.
CheckResults shortcutChecks()
{
    CheckList list;

    list.add("表示の表: 修飾 4 つ・名前のあるキー 28・修飾キー 8 つを Linux の名前で（Super+Shift+K・Left "
             "Ctrl・Ctrl+Return）",
        displayTableIsLinux);
    list.add("表示の言葉: 修飾とキーの言葉はどれもインターフェースの言語で引き、F キーと英数・かなと文字はそのまま",
        namerNamesEveryWord);

    list.add("ショートカット: キーは前後の空白とタブを除いて小文字にし、改行は除かない", [] {
        // The trimming covers the ideographic, no-break and em spaces as well as the plain space
        // and the tab, but a newline stays. Inner spaces stay too, so "Page Up" becomes "page up",
        // which is not the key name "pageup".
        return buildsAsExpected({
            { " K ", {}, std::nullopt, "k", {}, std::nullopt },
            { "\tF5\u3000", {}, std::nullopt, "f5", {}, std::nullopt },
            { "\u00A0Ö\u2003", {}, 41, "ö", {}, 41 },
            { "k\n", {}, std::nullopt, "k\n", {}, std::nullopt },
            { "Page Up", {}, std::nullopt, "page up", {}, std::nullopt },
        });
    });

    list.add("ショートカット: 修飾キーだけの名前は、修飾もキーの番号も持たない", [] {
        // For a lone modifier key the constructor drops the modifiers and the number, even 61,
        // which is right Option's own code. "option" without a side is not such a key, so it keeps
        // both.
        return buildsAsExpected({
                   { "LeftCommand", { Modifier::command, Modifier::shift }, 5, "leftcommand", {}, std::nullopt },
                   { " rightOPTION ", { Modifier::option }, 61, "rightoption", {}, std::nullopt },
                   { "option", { Modifier::shift }, 58, "option", { Modifier::shift }, 58 },
               })
            && Shortcut("LeftCommand").modifierKey() == ModifierKey::leftCommand && !Shortcut("left").modifierKey()
            && !Shortcut("left command").modifierKey();
    });

    list.add("ショートカット: 修飾は 1 回ずつ、control・option・shift・command の順", [] {
        using enum Modifier;
        // The given order and any repeats are lost: shift, command, shift becomes shift, command.
        // This fixed order lets two shortcuts be compared member by member.
        return buildsAsExpected({
                   { "k", { shift, command, shift }, std::nullopt, "k", { shift, command }, std::nullopt },
                   { "k", { command, control }, std::nullopt, "k", { control, command }, std::nullopt },
                   { "k", { command, shift, option, control, command }, 40, "k", { control, option, shift, command },
                       40 },
               })
            && Shortcut::orderedModifiers({}).empty();
    });

    list.add("ショートカット: 等しいのは 3 つとも同じとき（合成済みと分解した文字は同じキー）", [] {
        const Shortcut composed("é", {}, 19);
        const Shortcut decomposed("e\u0301", {}, 19);
        // The hash has to agree with equality, or an unordered container could hold the composed
        // and the decomposed "é" as two keys. Key code 0 is a real code, so having 0 must differ
        // from having none.
        return composed == decomposed && std::hash<Shortcut> {}(composed) == std::hash<Shortcut> {}(decomposed)
            && Shortcut("a", {}, 0) != Shortcut("a") && Shortcut("a") != Shortcut("a", { Modifier::shift })
            && Shortcut("A") == Shortcut("a");
    });

    list.add("ショートカットの表示: 修飾の名前を Super・Ctrl・Alt・Shift の順に + でつなぎ、キーの名前か大文字", [] {
        using enum Modifier;
        // Super comes first here although command is stored last. The last row reads "Ctrl++"
        // because the first plus joins and the second is the key.
        const std::vector<std::pair<Shortcut, std::string>> rows {
            { Shortcut("a"), "A" },
            { Shortcut("k", { command, shift }), "Super+Shift+K" },
            { Shortcut("k", { shift, control }), "Ctrl+Shift+K" },
            { Shortcut("return", { control }), "Ctrl+Return" },
            { Shortcut("tab"), "Tab" },
            { Shortcut("space", { option }), "Alt+Space" },
            { Shortcut("f12", { control, option, shift, command }), "Super+Ctrl+Alt+Shift+F12" },
            { Shortcut("left", { command }), "Super+Left" },
            { Shortcut("kana"), "かな" },
            { Shortcut("ö", {}, 41), "Ö" },
            { Shortcut("rightshift"), "Right Shift" },
            { Shortcut("leftoption"), "Left Alt" },
            { Shortcut("leftcontrol"), "Left Ctrl" },
            { Shortcut("["), "[" },
            { Shortcut("+", { control }), "Ctrl++" },
        };
        for (const auto& [shortcut, shown] : eachRow(rows)) {
            if (shortcut.display() != shown)
                return false;
        }
        return true;
    });

    list.add("修飾の名前: 大文字と短い名前も読み、空白は除かず、ほかの名前は読まない", [] {
        // The lenient lookup ignores case and knows short forms, but does not trim, so " cmd"
        // fails. "super" is only a word for display and is not accepted as a name.
        const std::vector<std::pair<std::string, std::optional<Modifier>>> rows {
            { "control", Modifier::control },
            { "Ctrl", Modifier::control },
            { "CTL", Modifier::control },
            { "option", Modifier::option },
            { "opt", Modifier::option },
            { "Alt", Modifier::option },
            { "SHIFT", Modifier::shift },
            { "command", Modifier::command },
            { "Cmd", Modifier::command },
            { "meta", std::nullopt },
            { " cmd", std::nullopt },
            { "", std::nullopt },
            { "super", std::nullopt },
            { "shft", std::nullopt },
        };
        for (const auto& [name, expected] : eachRow(rows)) {
            if (modifierNamed(name) != expected)
                return false;
        }
        // fromString accepts the exact stored name only: neither the short form "cmd" nor the
        // capitalised "Command" passes. Lenient reading belongs to modifierNamed.
        return fromString<Modifier>("command") == Modifier::command && !fromString<Modifier>("cmd")
            && !fromString<Modifier>("Command") && toString(Modifier::option) == "option";
    });

    list.add("修飾の名前とフラグ: Ctrl 0x40000・Alt 0x80000・Shift 0x20000・Super 0x100000", [] {
        // The four masks are different single bits, so they can be combined with OR in one flags
        // value and told apart again.
        return symbol(Modifier::control) == "Ctrl" && mask(Modifier::control) == 0x40000
            && symbol(Modifier::option) == "Alt" && mask(Modifier::option) == 0x80000
            && symbol(Modifier::shift) == "Shift" && mask(Modifier::shift) == 0x20000
            && symbol(Modifier::command) == "Super" && mask(Modifier::command) == 0x100000;
    });

    list.add(
        "キーの種類: 名前のあるキーと印字できる ASCII 1 文字は使え、ほかの文字は見える 1 コードポイントだけ記録できる",
        [] {
            // A recordable character is one visible code point outside printable ASCII. "ö"
            // qualifies, but "o" followed by U+0308 is two code points and does not. Spaces, a
            // lone combining mark, a zero-width space, and private-use, unassigned and control
            // characters are refused since nothing readable could be shown for them.
            const std::vector<KeyKinds> rows {
                { "return", true, false, false },
                { "space", true, false, false },
                { "k", true, false, false },
                { "!", true, false, false },
                { "~", true, false, false },
                { " ", false, false, true },
                { "", false, false, false },
                { "ab", false, false, false },
                { "enter", false, false, false },
                { "\u007F", false, false, true },
                { "ö", false, true, true },
                { "o\u0308", false, false, true },
                { "¥", false, true, true },
                { "\u00A0", false, false, true },
                { "\u3000", false, false, true },
                { "\u0301", false, false, true },
                { "\u200B", false, false, true },
                { "\uE000", false, false, true },
                { "\u0378", false, false, true },
                { "🙂", false, true, true },
                { "é", false, true, true },
                { "\u2028", false, false, true },
                { "ß", false, true, true },
                { "\u0007", false, false, true },
            };
            for (const auto& row : eachRow(rows)) {
                // No row is both valid and recordable: a valid key can be read by itself, while a
                // recordable one also needs the number of a character key.
                if (Shortcut::isValidKey(row.text) != row.valid
                    || Shortcut::isRecordableCharacter(row.text) != row.recordable
                    || Shortcut::hasNonPrintableASCII(row.text) != row.nonPrintable)
                    return false;
            }
            return true;
        });

    list.add("修飾キー: 8 つのキーの番号・フラグ・左右・表示", [] {
        // The down member is the whole flags value while that key alone is held: the modifier's
        // mask, a bit for the side and the keyboard flag together.
        struct Row {
            ModifierKey key;
            std::string_view name;
            int code;
            std::uint64_t down;
            bool right;
            std::string shown;
        };
        const std::vector<Row> rows {
            { ModifierKey::leftControl, "leftcontrol", 59, 0x40101, false, "Left Ctrl" },
            { ModifierKey::leftOption, "leftoption", 58, 0x80120, false, "Left Alt" },
            { ModifierKey::leftShift, "leftshift", 56, 0x20102, false, "Left Shift" },
            { ModifierKey::leftCommand, "leftcommand", 55, 0x100108, false, "Left Super" },
            { ModifierKey::rightControl, "rightcontrol", 62, 0x42100, true, "Right Ctrl" },
            { ModifierKey::rightOption, "rightoption", 61, 0x80140, true, "Right Alt" },
            { ModifierKey::rightShift, "rightshift", 60, 0x20104, true, "Right Shift" },
            { ModifierKey::rightCommand, "rightcommand", 54, 0x100110, true, "Right Super" },
        };
        const auto all = allCases<ModifierKey>();
        // The loop indexes both lists with one counter, so the sizes must match first. The rows
        // must also stay in the order of the enumeration.
        if (all.size() != rows.size())
            return false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            // The last condition takes the flags apart. For right Option, 0x80140 without the mask
            // 0x80000 leaves 0x140, and removing the keyboard flag must then leave exactly the
            // side flag.
            if (all[i] != row.key || toString(row.key) != row.name || fromString<ModifierKey>(row.name) != row.key
                || keyCode(row.key) != row.code || downFlags(row.key) != row.down || isRight(row.key) != row.right
                || display(row.key) != row.shown || modifierKeyWithCode(row.code) != row.key
                || (downFlags(row.key) & ~(mask(modifier(row.key)) | modifierKeyboardFlag)) != sideFlag(row.key))
                return false;
        }
        // 57 and 63, Caps Lock and Fn in the recording check below, are not among the eight keys.
        // Names must match exactly in lower case, so the spelling of the enumerator,
        // "leftControl", is not accepted.
        return modifierKeyUpFlags == 0x100 && !modifierKeyWithCode(57) && !modifierKeyWithCode(63)
            && !fromString<ModifierKey>("LeftOption") && !fromString<ModifierKey>("leftControl");
    });

    list.add(
        "修飾キーだけの記録: 押して離すまでに何も無ければ記録し、Fn・Caps Lock・ほかのキーが混ざれば記録しない", [] {
            using enum ModifierKey;
            // A release may report 0x100 or 0. The third row has Fn's 0x800000 set throughout and
            // records nothing. Caps Lock that was already on (0x10000) does no harm in the fourth,
            // but pressing it during the hold spoils the fifth. In the sixth another key spoils
            // Option, yet the Control press after it is recorded, so the watcher recovers. In the
            // last, Shift and Command overlap and neither counts.
            const std::vector<std::pair<std::vector<ModifierReport>, std::vector<ModifierKey>>> rows {
                { { { 61, 0x80140 }, { 61, 0x100 } }, { rightOption } },
                { { { 61, 0x80140 }, { 61, 0x0 } }, { rightOption } },
                { { { 61, 0x880140 }, { 61, 0x800100 }, { 63, 0x100 } }, {} },
                { { { 57, 0x10100 }, { 57, 0x100 }, { 61, 0x90140 }, { 61, 0x10100 } }, { rightOption } },
                { { { 58, 0x80120 }, { 57, 0x90120 }, { 58, 0x10100 } }, {} },
                { { { 58, 0x80120 }, anotherKey, { 58, 0x100 }, { 59, 0x40101 }, { 59, 0x100 } }, { leftControl } },
                { { { 55, 0x100108 }, { 55, 0x100 }, { 54, 0x100110 }, { 54, 0x100 } }, { leftCommand, rightCommand } },
                { { { 56, 0x20102 }, { 55, 0x12010A }, { 55, 0x20102 }, { 56, 0x100 } }, {} },
            };
            for (const auto& [reports, expected] : eachRow(rows)) {
                if (recordedModifiers(reports) != expected)
                    return false;
            }
            return true;
        });

    list.add("キーの表: 名前 28・記号 28・US 配列 47・文字のキー 51・メニューの表 25 行", [] {
        const auto& named = KeyCodes::named();
        const auto& symbols = KeyCodes::symbols();
        // Collected in a set so that its size, compared with 28 below, shows whether two names
        // share a code.
        std::set<int> namedCodes;
        for (const auto& [name, code] : eachRow(named)) {
            // Each name needs a symbol to be shown with and must be a valid key. It must not also
            // name a lone modifier key, because the Shortcut constructor would then drop its
            // modifiers.
            if (!symbols.contains(name) || fromString<ModifierKey>(name) || !Shortcut::isValidKey(name))
                return false;
            namedCodes.insert(code);
        }
        std::set<int> ansiCodes;
        for (const auto& [character, code] : eachRow(KeyCodes::ansi())) {
            if (!Shortcut::isValidKey(character))
                return false;
            ansiCodes.insert(code);
        }
        // Modifier keys must share no code with character keys or named keys; otherwise a recorded
        // number such as 55 could pass as a character's.
        for (const ModifierKey key : allCases<ModifierKey>()) {
            if (KeyCodes::characterKeyCodes().contains(keyCode(key)) || namedCodes.contains(keyCode(key)))
                return false;
        }
        // Named keys and character keys must not overlap. This is what allows 36 to be refused
        // when it is recorded with a character.
        for (const int code : namedCodes) {
            if (KeyCodes::characterKeyCodes().contains(code))
                return false;
        }
        // Character keys with no entry in the US table; 10 and 93 are the ones used with "§" and
        // "¥" in these checks. 47 US codes and these 4 make the 51 expected below.
        const std::set<int> extra { 10, 93, 94, 95 };
        // Works on a copy, because the US set is still needed unchanged for its own size and for
        // the test that it lacks 10.
        std::set<int> characterCodes = ansiCodes;
        characterCodes.insert(extra.begin(), extra.end());
        return named.size() == 28 && namedCodes.size() == 28 && symbols.size() == 28 && KeyCodes::ansi().size() == 47
            && ansiCodes.size() == 47 && !ansiCodes.contains(10) && KeyCodes::characterKeyCodes() == characterCodes
            && KeyCodes::characterKeyCodes().size() == 51 && KeyCodes::menuBrackets().size() == 25
            && KeyCodes::appleLayoutPrefix == "com.apple.keylayout.";
    });

    // Named keys have fixed codes, and lone modifier keys give none here. For other characters the
    // layout's entry beats the recorded number, which counts only if it belongs to a character
    // key.
    list.add("キーの番号: 配列が記録した番号に勝ち、記録した番号は文字のキーのときだけ使う", [] {
        // "y" recorded as 16 gives the layout's 6, and "ö" recorded as 41 keeps 41 because the
        // layout lacks it. The decomposed "ö" still finds the composed entry. "*" with 65 gives
        // nothing, as 65 is not taken as a character key's number. The menuKey lines need the full
        // layout ID in its exact case, and "{" is not a bracket the table answers for.
        return lookupsGiveCodes({
                   { Shortcut("return"), { { "return", 7 } }, std::nullopt, 36 },
                   { Shortcut("leftcommand"), { { "leftcommand", 55 } }, std::nullopt, std::nullopt },
                   { Shortcut("y", {}, 16), { { "y", 6 } }, std::nullopt, 6 },
                   { Shortcut("ö", {}, 41), { { "a", 0 } }, std::nullopt, 41 },
                   { Shortcut("ö"), {}, std::nullopt, std::nullopt },
                   { Shortcut("o\u0308"), { { "ö", 41 } }, std::nullopt, 41 },
                   { Shortcut("q"), {}, std::nullopt, 12 },
                   { Shortcut("§", {}, 10), {}, std::nullopt, 10 },
                   { Shortcut("*", {}, 65), {}, std::nullopt, std::nullopt },
                   { Shortcut("[", { Modifier::command }, 33), { { "[", 33 }, { "ö", 41 } }, germanID, 33 },
               })
            && KeyCodes::menuKey("]", std::string("com.apple.keylayout.French")) == "$"
            && KeyCodes::menuKey("[", std::string("com.apple.keylayout.Turkish")) == "ğ"
            && KeyCodes::menuKey("]", std::string("com.apple.keylayout.Turkish")) == "\u0131"
            && !KeyCodes::menuKey("]", std::string("French"))
            && !KeyCodes::menuKey("[", std::string("com.apple.keylayout.US"))
            && !KeyCodes::menuKey("[", std::string("com.apple.keylayout.german"))
            && !KeyCodes::menuKey("[", std::nullopt) && !KeyCodes::menuKey("{", germanID);
    });

    list.add("ショートカットの読み込み: "
             "修飾の名前は大文字・短い名前も読み、決まった順に並べる。知らない名前は書いたまま引用して断る",
        [] {
            using enum Modifier;
            // A null modifiers value reads as an empty list. An unknown name is quoted exactly as
            // written, with its capitals and its leading space, so the user can find it in the
            // file.
            return readShortcut(R"({"key":"K","modifiers":["Cmd","alt"]})") == Shortcut("k", { option, command })
                && readShortcut(R"({"key":"k","modifiers":["shift","cmd","SHIFT","ctrl"]})")
                == Shortcut("k", { control, shift, command })
                && readShortcut(R"({"key":"k","modifiers":null})") == Shortcut("k")
                && readShortcut(R"({"key":" Tab "})") == Shortcut("tab")
                && refuses(R"({"key":"k","modifiers":["command","Meta"]})", "modifiers", "unknown modifier \"Meta\"")
                && refuses(R"({"key":"k","modifiers":[" cmd"]})", "modifiers", "unknown modifier \" cmd\"");
        });

    list.add("ショートカットの読み込み: 修飾キーだけは修飾を持てず、キーの番号は読まない", [] {
        const Shortcut alone = readShortcut(R"({"key":"RightOption","modifiers":[],"keyCode":61})");
        // An empty modifiers list is allowed, and the number is dropped even when it is the key's
        // own 61. Any modifier name is refused with the "on its own" message, even "nonsense", so
        // that test comes before the names are looked up. The message quotes the key in lower
        // case.
        return alone == Shortcut("rightoption") && !alone.keyCode && alone.modifiers.empty()
            && readShortcut(R"({"key":"leftcommand","keyCode":"x"})") == Shortcut("leftcommand")
            && refuses(R"({"key":"rightoption","modifiers":["shift"]})", "modifiers",
                "\"rightoption\" is pressed on its own, without modifiers")
            && refuses(R"({"key":"LeftShift","modifiers":["nonsense"]})", "modifiers",
                "\"leftshift\" is pressed on its own, without modifiers");
    });

    list.add("ショートカットの読み込み: 名前のあるキーと ASCII 1 文字は読み、ASCII "
             "の外の文字は文字のキーの番号があるときだけ読む",
        [] {
            for (const char* key : { "return", "escape", "f12", "eisu", "kana", "!", "[", "RETURN" }) {
                // The names are pasted into the JSON unescaped, which works only while none of
                // them contains a quote or a backslash.
                const std::string text = std::string(R"({"key":")") + key + R"("})";
                if (readShortcut(text).key != Shortcut(key).key)
                    return false;
            }
            // Outside ASCII the number decides: 41 is a character key, while 200, 36 and a missing
            // number are refused. The message quotes the key after trimming and lower-casing, so
            // "Enter" appears as "enter" and two spaces as an empty name.
            return readShortcut(R"({"key":"ö","keyCode":41})") == Shortcut("ö", {}, 41)
                && readShortcut(R"({"key":"Ö","keyCode":41})") == Shortcut("ö", {}, 41)
                && refuses(R"({"key":"ö"})", "key", "unknown key \"ö\"")
                && refuses(R"({"key":"ö","keyCode":200})", "key", "unknown key \"ö\"")
                && refuses(R"({"key":"ö","keyCode":36})", "key", "unknown key \"ö\"")
                && refuses(R"({"key":"Enter"})", "key", "unknown key \"enter\"")
                && refuses(R"({"key":"ab"})", "key", "unknown key \"ab\"")
                && refuses(R"({"key":"  "})", "key", "unknown key \"\"")
                && refuses(R"({"key":"\u0301","keyCode":0})", "key", "unknown key \"\u0301\"");
        });

    list.add("ショートカットの読み込み: 文字のキーでない番号・整数でない番号は落とし、読み込みは失敗しない", [] {
        // An unusable number only leaves the shortcut without one. 9.0 counts as the integer 9,
        // 1.5 does not, and 1e30 fits no int, so the range has to be tested before converting. 124
        // and 55 are integers but not character keys.
        const std::vector<std::pair<std::string, std::optional<int>>> rows {
            { R"({"key":"c","keyCode":8})", 8 },
            { R"({"key":"v","keyCode":9.0})", 9 },
            { R"({"key":"§","keyCode":10})", 10 },
            { R"({"key":"¥","keyCode":93})", 93 },
            { R"({"key":"a","keyCode":124})", std::nullopt },
            { R"({"key":"a","keyCode":55})", std::nullopt },
            { R"({"key":"a","keyCode":"0"})", std::nullopt },
            { R"({"key":"a","keyCode":1.5})", std::nullopt },
            { R"({"key":"a","keyCode":-1})", std::nullopt },
            { R"({"key":"a","keyCode":1e30})", std::nullopt },
            { R"({"key":"a","keyCode":null})", std::nullopt },
            { R"({"key":"a","keyCode":[0]})", std::nullopt },
        };
        for (const auto& [text, code] : eachRow(rows)) {
            if (readShortcut(text).keyCode != code)
                return false;
        }
        return true;
    });

    list.add("ショートカットの読み込み: key が無い・文字でない、modifiers が文字のリストでないときは読み手の誤り", [] {
        // A wrong type is an error of the whole shortcut, unlike a wrong number. The path points
        // at the list element, or is empty when the root is not an object. For "leftoption" the
        // element's type is reported before the rule that it takes no modifiers.
        return refusesAt(R"({"modifiers":["cmd"]})", "key") && refusesAt(R"({"key":5})", "key")
            && refusesAt(R"({"key":null})", "key") && refusesAt(R"({"key":"k","modifiers":"cmd"})", "modifiers")
            && refusesAt(R"({"key":"k","modifiers":[1]})", "modifiers[0]")
            && refusesAt(R"({"key":"leftoption","modifiers":[true]})", "modifiers[0]") && refusesAt(R"(["k"])", "");
    });

    list.add("ショートカットの書き出し: key と modifiers はいつも、keyCode はあるときだけ。読み直すと同じ", [] {
        const Shortcut full("K", { Modifier::shift, Modifier::command }, 40);
        const Shortcut bare("return");
        const JSONValue fullTree = full.toJSON();
        const JSONValue bareTree = bare.toJSON();
        // Modifiers are expected in the stored order, and an absent key code leaves the member
        // out, not null. The empty modifiers list is still written.
        const JSONValue expectedFull = JSONValue::parse(R"({"key":"k","modifiers":["shift","command"],"keyCode":40})");
        const JSONValue expectedBare = JSONValue::parse(R"({"key":"return","modifiers":[]})");
        // Reading back what was written must give an equal shortcut, including a lone modifier
        // key, which relies on an empty modifiers list being accepted for it.
        return fullTree == expectedFull && bareTree == expectedBare && Shortcut::fromJSON(root(fullTree)) == full
            && Shortcut::fromJSON(root(bareTree)) == bare
            && Shortcut::fromJSON(root(Shortcut("leftoption").toJSON())) == Shortcut("leftoption");
    });

    return list.take();
}

} // namespace quorlin::SelfTest
