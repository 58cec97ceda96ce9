// Saving from the settings window without writing the program's view of the
// file over it. The file may have been edited by hand or by another program
// since the window read it, and it may hold members and assignments this
// version does not understand, so a save is a three-way merge of JSON trees:
// the settings the edit started from, the edited settings and the file as it
// is on disk now. Only what the edit changed goes into the file's tree;
// everything else (unknown members, unreadable assignments, their places, the
// way numbers are written) stays as it is.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/SettingsFile.hpp"

namespace quorlin::SettingsMerge {

// For each member name whose object the program writes as a whole unit (an
// action, a shortcut, an application scope, a drawing trigger): the names
// inside that object that belong to the program. A changed unit replaces all
// of these and keeps every other name the file has in it.
const std::map<std::string, std::vector<std::string>, std::less<>>& ownedNames();

// The file to write when the window saves: `file` as just read from disk,
// `from` the settings the edit started from, `to` the edited settings. The
// version the file carries is never lowered, readable assignments are brought
// to the present form, and the result is read again, so the written file and
// the settings in use agree. Throws std::invalid_argument when a setting
// cannot be written (a number that is not finite),
// SettingsFile::ReadError::notAnObject, and whatever reading the merged tree
// throws (tooManyAssignments when the edit leaves more than 2000).
SettingsFile applying(const SettingsFile& file, const Settings& from, const Settings& to);
// The same, building the result from `file`, which is left empty in every
// case; `from` may be file.settings().
SettingsFile applying(SettingsFile&& file, const Settings& from, const Settings& to);

// The bytes to write: the file's tree in the canonical form (UTF-8, two-space
// indent, names sorted, a final line feed).
std::string data(const SettingsFile& file);
// The same bytes, with room made for about `expected` of them (the length
// the file had when last written).
std::string data(const SettingsFile& file, std::size_t expected);

// Merges three values: equal old and new give kept unchanged; objects merge
// member by member; arrays whose elements carry ids merge element by element;
// anything else gives new. `assignments` turns on the id matching of the
// "assignments" array (ids compared as UUIDs, whatever their letter case).
JSONValue merge(const JSONValue& old, const JSONValue& edited, const JSONValue& kept, bool assignments);

// Merges three arrays whose old and new elements have ids; none when either
// has none (the caller then writes the new array whole).
std::optional<JSONValue::Array> mergeArrays(
    const JSONValue::Array& old, const JSONValue::Array& edited, const JSONValue::Array& kept, bool assignments);

// The "id" texts of the elements, in order, when every element is an object
// with a string "id" and no two are equal; none otherwise.
std::optional<std::vector<std::string>> ids(const JSONValue::Array& array);

// One element of the written "assignments" array, tidied: a readable
// assignment gains an "action" when it has none, loses its "shortcut" when the
// action is not a key, and has its "shortcut" name the action's key. An
// element that cannot be read stays exactly as it is.
JSONValue writeBack(const JSONValue& assignment);

} // namespace quorlin::SettingsMerge
