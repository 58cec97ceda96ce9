/*
 * Checks which key codes ⌘[ and ⌘] get on many keyboard layouts, comparing two tables of expected
 * codes with what KeySender and KeyCodes work out from the layout data. run first probes one
 * layout and ends with a single skipped case when it cannot be read. Otherwise bracketKeys walks
 * each table, and a last case walks the bracket table of KeyCodes itself. Failures are gathered as
 * text that goes both into the case name and to stderr. hasLayoutData decides whether an
 * unreadable layout is a failure or a skip.
 */
#include "quorlin/engine/checks/KeyboardLayoutCheck.hpp"

#include <cstdio>
#include <optional>
#include <utility>

#include "QuorlinCore/Actions/KeyCodes.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "quorlin/engine/KeySender.hpp"
#include "quorlin/platform/linux/LinuxKeyboardLayouts.hpp"

namespace quorlin::KeyboardLayoutCheck {

namespace {

// Code 30 is the closing key in some rows and the opening key in others, so the two codes must
// match in order. A layout name may come back with another keyboard type, and type 42 then expects
// another pair.
const std::vector<Row>& bracketRows()
{
    static const std::vector<Row> rows {
        { "US", 40, 33, 30 },
        { "ABC", 40, 33, 30 },
        { "ABC", 41, 33, 30 },
        { "British", 41, 33, 30 },
        { "ABC", 42, 30, 42 },
        { "US", 42, 30, 42 },
        { "ABC", 93, 30, 42 },
        { "Dvorak", 40, 27, 24 },
        { "French", 41, 33, 30 },
        { "ABC-AZERTY", 41, 33, 30 },
        { "Italian", 41, 33, 30 },
        { "Czech", 41, 33, 30 },
    };
    return rows;
}

// German expects 41 and 39 under types 40, 41 and 42 alike. Polish is listed here although its
// pair, 33 and 30, is the common one of bracketRows.
const std::vector<Row>& menuRows()
{
    static const std::vector<Row> rows {
        { "German", 41, 41, 39 },
        { "German", 40, 41, 39 },
        { "German", 42, 41, 39 },
        { "Austrian", 41, 41, 39 },
        { "SwissGerman", 41, 41, 39 },
        { "Swedish", 41, 41, 39 },
        { "Finnish", 41, 41, 39 },
        { "Norwegian", 41, 41, 39 },
        { "Danish", 41, 41, 39 },
        { "Spanish-ISO", 41, 41, 39 },
        { "Portuguese", 41, 41, 39 },
        { "SwissFrench", 41, 41, 39 },
        { "Italian-Pro", 41, 41, 39 },
        { "LatinAmerican", 41, 39, 42 },
        { "Polish", 41, 33, 30 },
    };
    return rows;
}

std::string idOf(const std::string& name)
{
    return std::string(KeyCodes::appleLayoutPrefix) + name;
}

// An empty list gives an empty string, so the name of a passing case gets no extra part. German/41
// and Danish/41 become "・外れ: German/41 Danish/41".
std::string failurePart(const std::vector<std::string>& failures)
{
    if (failures.empty())
        return {};
    std::string part = "・外れ: ";
    for (std::size_t index = 0; index < failures.size(); ++index) {
        if (index > 0)
            part += " ";
        part += failures[index];
    }
    return part;
}

void explain(const std::string& name, const std::vector<std::string>& failures)
{
    if (!failures.empty())
        std::fprintf(stderr, "FAIL %s — these layouts did not match%s\n", name.c_str(), failurePart(failures).c_str());
}

} // namespace

Tally bracketKeys(const KeyboardLayouts& layouts, const std::vector<Row>& rows, bool strict)
{
    static const Shortcut open("[", { Modifier::command }), close("]", { Modifier::command });
    Tally tally;
    for (const Row& row : rows) {
        const std::string id = idOf(row.name);
        const std::optional<KeySender::Layout> layout = KeySender::layout(layouts, id, row.keyboardType);
        if (!layout) {
            if (strict && layouts.source(id))
                tally.failures.push_back(row.name + "(読めない)");
            // A skipped row adds to neither matched nor failures, so the count in the case name
            // tells how many rows were really compared.
            continue;
        }
        const std::optional<int> openCode = KeyCodes::code(open, layout->map, layout->id);
        const std::optional<int> closeCode = KeyCodes::code(close, layout->map, layout->id);
        // An empty optional equals no int, so a shortcut that finds no key on a readable layout
        // counts as a failure, not as a skip.
        if (openCode == row.open && closeCode == row.close)
            ++tally.matched;
        else
            tally.failures.push_back(row.name + "/" + std::to_string(row.keyboardType));
    }
    return tally;
}

CheckResults run(const KeyboardLayouts& layouts)
{
    CheckList checks;
    // US on an ANSI keyboard is the probe for the whole group. The skip is recorded as passed, so
    // a machine without layout data does not fail.
    if (!KeySender::layout(layouts, idOf("US"), KeyboardType::ansi)) {
        checks.record("配列: この Mac では配列のデータを読めないので、配列ごとの確かめは飛ばした", true);
        return checks.take();
    }
    // Wherever the keyboard descriptions are installed every layout with a
    // counterpart must read.
    const bool strict = layouts.hasLayoutData();

    {
        const bool readable = !KeySender::currentLayout(layouts).map.empty();
        const std::string name = "配列: 今使っている配列を読める";
        if (!readable)
            std::fprintf(stderr, "FAIL %s — the layout in use gave no keys\n", name.c_str());
        checks.record(name, readable);
    }
    {
        const Tally tally = bracketKeys(layouts, bracketRows(), strict);
        const std::string name = "配列: US・日本語（JIS）・フランス語などは、⌘[ ⌘] のキーが今までどおり（"
            + std::to_string(tally.matched) + " 通り" + failurePart(tally.failures) + "）";
        explain(name, tally.failures);
        checks.record(name, tally.failures.empty());
    }
    {
        const Tally tally = bracketKeys(layouts, menuRows(), strict);
        const std::string name = "配列: ドイツ語・北欧・スペイン語などは、⌘[ ⌘] がメニューと同じキー（"
            + std::to_string(tally.matched) + " 通り" + failurePart(tally.failures) + "）";
        explain(name, tally.failures);
        checks.record(name, tally.failures.empty());
    }
    {
        int read = 0, total = 0;
        std::vector<std::string> failures;
        for (const KeyCodes::MenuBracket& entry : KeyCodes::menuBrackets()) {
            for (const std::string& layoutName : entry.layouts) {
                ++total;
                const std::optional<InputSource> source = layouts.source(idOf(layoutName));
                if (!source)
                    continue;
                const KeySender::Layout layout = KeySender::layoutMap(layouts, *source, KeyboardType::iso);
                // An empty map marks a layout that could not be read. total has already counted it
                // but read has not, so the read/total figure in the case name shows the gap.
                if (layout.map.empty()) {
                    if (strict)
                        failures.push_back(layoutName + "(読めない)");
                    continue;
                }
                ++read;
                const auto openKey = layout.map.find(entry.open), closeKey = layout.map.find(entry.close);
                // Both characters must be in the map and on different keys. The tests against
                // end() come first because second may not be read through an end iterator.
                if (openKey == layout.map.end() || closeKey == layout.map.end() || openKey->second == closeKey->second)
                    failures.push_back(layoutName);
            }
        }
        const std::string name = "配列: メニューのキーの表の文字は、その配列で修飾キーなしで打てる（"
            + std::to_string(read) + "/" + std::to_string(total) + " 配列" + failurePart(failures) + "）";
        explain(name, failures);
        checks.record(name, failures.empty());
    }
    return checks.take();
}

CheckResults run()
{
    const LinuxKeyboardLayouts layouts;
    return run(layouts);
}

} // namespace quorlin::KeyboardLayoutCheck
