// Self-checks of the settings file: its JSON reader and writer first, then the
// file's own rules. Names of the file groups carry "設定ファイル: ", those of
// the settings-guide group "設定の説明: ".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"
#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/SettingsFile.hpp"

namespace quorlin::SettingsFileCheck {

// Runs every group in its fixed order, given the interface language codes.
CheckResults run(const std::vector<std::string>& languages);

// The JSON tree group: nine cases.
CheckResults jsonTreeChecks();
// The assignment-form group: the first and the present form, unreadable
// assignments, derived ids, fallbacks and refused files.
CheckResults formChecks();
// The version group.
CheckResults versionChecks();

// The sample settings text the file groups share: 17 lines, 1209 bytes, with
// members of a future version at every level, a value of the wrong kind, an
// out-of-range number, an unreadable shape and seven assignment items (0 the
// first form, 1 an unknown gesture, 2 an unknown action type beside a
// "shortcut", 3 not an object, 4 the present form, 5 without an id, 6 with the
// id of item 0). Built once, on first use.
const std::string& mixedSample();

// The oldest settings form: only "assignments", each item a gesture and a
// shortcut; an item that cannot be read is an empty entry.
struct Before {
    struct Item {
        Gesture gesture;
        Shortcut shortcut;

        static Item fromJSON(const JSONField& field);
    };

    std::vector<Lossy<Item>> assignments;

    static Before fromJSON(const JSONField& field);
};

// Shared operations; none of them fails.

// Appends one verdict at the end of a result list.
void record(std::string name, bool passed, CheckResults& into);
// The tree of the text's UTF-8 bytes; nullopt when the reader refuses them.
std::optional<JSONValue> parseText(std::string_view text);
// The reader's error for the text; nullopt when the text is read, or when
// something other than a JSON reading error was raised.
std::optional<JSONValue::ParseError> parseError(std::string_view text);
// The text's UTF-8 bytes parsed and read as a settings file; nullopt when
// either step fails.
std::optional<SettingsFile> readText(std::string_view text);
// True when no text of the list reads (true for an empty list); stops at the
// first that reads.
bool noneReadable(const std::vector<std::string>& texts);
// True when the item at `index` of the kept tree's "assignments" equals the
// one of the written text's tree, or when both are missing (no file, no
// object, no array, or the index out of range).
bool itemUnchanged(std::size_t index, const std::optional<SettingsFile>& file, const std::optional<JSONValue>& text);

// List conveniences, each a plain mapping in list order.
std::vector<Gesture> gestures(const std::vector<Assignment>& assignments);
std::vector<UUID> ids(const std::vector<Assignment>& assignments);
std::vector<std::string> idTexts(const std::vector<Assignment>& assignments);
std::vector<std::string> shapeIDs(const DrawingSettings& drawing);

// The assignment-form group's own operations.

// Reads two assignments: a tap3 of key "a" without an id, then a tap4 of key
// "b" that holds the given id itself.
std::optional<SettingsFile> readWithHeldID(const UUID& id);
// The id the reader gives an assignment of this text's content without an
// "id", for that occurrence of the content.
UUID wouldBeID(std::string_view assignmentText, std::uint64_t occurrence);
// The ids of occurrences 0 to count - 1.
std::vector<UUID> wouldBeIDs(std::string_view assignmentText, std::size_t count);
// For each id, a tap4 assignment of key "b" that holds it.
std::vector<std::string> idHolderTexts(const std::vector<UUID>& ids);

} // namespace quorlin::SettingsFileCheck
