#include "QuorlinCore/Settings/SettingsMerge.hpp"

#include <algorithm>
#include <list>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/JSONDecoding.hpp"

namespace quorlin::SettingsMerge {

namespace {

void addUnique(std::vector<std::string>& names, std::string_view name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.emplace_back(name);
}

// The object without the given names.
JSONValue::Object without(const JSONValue::Object& members, const std::vector<std::string>& names)
{
    JSONValue::Object rest = members;
    for (const std::string& name : names)
        rest.erase(name);
    return rest;
}

// `base` with every member of `winner` put in; the winner's values win.
JSONValue overlaid(JSONValue::Object base, const JSONValue::Object& winner)
{
    for (const auto& member : winner)
        base.insert_or_assign(member.first, member.second);
    return JSONValue::object(std::move(base));
}

// The text of an element's "id" member when it is a string.
const std::string* idOf(const JSONValue& element)
{
    const JSONValue* id = element.member("id");
    return id != nullptr ? id->text() : nullptr;
}

bool isCanonicalUUIDText(const std::string& text)
{
    const std::optional<UUID> id = UUID::fromString(text);
    return id && id->text() == text;
}

// How ids are compared in one array merge: as written, or (assignments whose
// window ids are all canonical UUID texts) as the canonical text of the UUID
// they read as, so a file that writes ids in lower case still matches.
struct IDMatching {
    bool canonical = false;

    std::string key(const std::string& id) const
    {
        if (!canonical)
            return id;
        const std::optional<UUID> read = UUID::fromString(id);
        return read ? read->text() : id;
    }
};

// Equal to the byte: the same kinds, numbers written alike, texts with the
// same bytes (not only canonically equivalent), members in the same order.
// Tidying depends on nothing else, so identical elements tidy alike.
bool identical(const JSONValue& a, const JSONValue& b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::boolean:
        return *a.boolValue() == *b.boolValue();
    case JSONValue::Kind::number:
        return *a.numberText() == *b.numberText();
    case JSONValue::Kind::string:
        return *a.text() == *b.text();
    case JSONValue::Kind::array:
        return std::equal(a.items()->begin(), a.items()->end(), b.items()->begin(), b.items()->end(),
            [](const JSONValue& x, const JSONValue& y) { return identical(x, y); });
    case JSONValue::Kind::object:
        return std::equal(a.members()->begin(), a.members()->end(), b.members()->begin(), b.members()->end(),
            [](const auto& x, const auto& y) { return x.first == y.first && identical(x.second, y.second); });
    case JSONValue::Kind::null:
        return true;
    }
    return false;
}

// The elements of the file's "assignments" that an earlier save left tidied,
// by their "id" text (the first of each id).
std::unordered_map<std::string_view, const JSONValue*> tidiedByID(const SettingsFile& file)
{
    std::unordered_map<std::string_view, const JSONValue*> byID;
    const JSONValue* list = file.tree().member("assignments");
    const JSONValue::Array* elements = list != nullptr ? list->items() : nullptr;
    if (elements == nullptr || file.tidied().size() != elements->size())
        return byID;
    for (std::size_t i = 0; i < elements->size(); ++i) {
        const JSONValue& element = (*elements)[i];
        const std::string* id = element.members() != nullptr ? idOf(element) : nullptr;
        if (id != nullptr && file.tidied()[i])
            byID.try_emplace(*id, &element);
    }
    return byID;
}

} // namespace

const std::map<std::string, std::vector<std::string>, std::less<>>& ownedNames()
{
    static const std::map<std::string, std::vector<std::string>, std::less<>> table = [] {
        std::vector<std::string> action { "type" };
        for (const AssignmentAction::Kind kind : allCases<AssignmentAction::Kind>()) {
            for (const std::string_view name : jsonKeys(kind))
                addUnique(action, name);
        }
        std::map<std::string, std::vector<std::string>, std::less<>> owned;
        owned.emplace("action", std::move(action));
        owned.emplace("shortcut", std::vector<std::string> { "key", "modifiers", "keyCode" });
        owned.emplace("apps", std::vector<std::string> { "mode", "bundleIDs", "groups" });
        owned.emplace("trigger", std::vector<std::string> { "mode", "gesture" });
        return owned;
    }();
    return table;
}

std::optional<std::vector<std::string>> ids(const JSONValue::Array& array)
{
    std::vector<std::string> list;
    list.reserve(array.size());
    std::unordered_set<std::string> seen;
    for (const JSONValue& element : array) {
        const std::string* id = element.members() != nullptr ? idOf(element) : nullptr;
        if (id == nullptr || !seen.insert(*id).second)
            return std::nullopt;
        list.push_back(*id);
    }
    return list;
}

JSONValue merge(const JSONValue& old, const JSONValue& edited, const JSONValue& kept, bool assignments)
{
    // Untouched by the edit: whatever the file holds there now stays.
    if (old == edited)
        return kept;

    if (old.items() != nullptr && edited.items() != nullptr && kept.items() != nullptr) {
        if (auto merged = mergeArrays(*old.items(), *edited.items(), *kept.items(), assignments))
            return JSONValue::array(std::move(*merged));
        return edited;
    }

    const JSONValue::Object* oldMembers = old.members();
    const JSONValue::Object* newMembers = edited.members();
    const JSONValue::Object* keptMembers = kept.members();
    if (oldMembers == nullptr || newMembers == nullptr || keptMembers == nullptr)
        return edited;

    JSONValue::Object result = *keptMembers;
    std::set<std::string> names;
    for (const auto& member : *oldMembers)
        names.insert(member.first);
    for (const auto& member : *newMembers)
        names.insert(member.first);

    for (const std::string& name : names) {
        const JSONValue* oldValue = old.member(name);
        const JSONValue* newValue = edited.member(name);
        const JSONValue* keptValue = kept.member(name);
        if (oldValue != nullptr && newValue != nullptr && *oldValue == *newValue)
            continue;
        if (newValue == nullptr) {
            // The edit removed it (a scope without groups, a language back to the system's).
            result.erase(name);
            continue;
        }
        if (oldValue == nullptr || keptValue == nullptr) {
            result.insert_or_assign(name, *newValue);
            continue;
        }
        const auto owned = ownedNames().find(name);
        if (owned != ownedNames().end() && newValue->members() != nullptr && keptValue->members() != nullptr) {
            // A key with its modifiers, a mode with its list of apps: one unit,
            // so the file never ends up with half of each side's pair.
            result.insert_or_assign(
                name, overlaid(without(*keptValue->members(), owned->second), *newValue->members()));
            continue;
        }
        result.insert_or_assign(name, merge(*oldValue, *newValue, *keptValue, name == "assignments"));
    }
    return JSONValue::object(std::move(result));
}

std::optional<JSONValue::Array> mergeArrays(
    const JSONValue::Array& old, const JSONValue::Array& edited, const JSONValue::Array& kept, bool assignments)
{
    const auto oldIDs = ids(old);
    const auto newIDs = ids(edited);
    if (!oldIDs || !newIDs)
        return std::nullopt;

    IDMatching matching;
    matching.canonical = assignments && std::all_of(oldIDs->begin(), oldIDs->end(), isCanonicalUUIDText)
        && std::all_of(newIDs->begin(), newIDs->end(), isCanonicalUUIDText);

    std::unordered_map<std::string, std::size_t> oldByKey;
    for (std::size_t i = 0; i < old.size(); ++i)
        oldByKey.emplace(matching.key((*oldIDs)[i]), i);
    std::unordered_map<std::string, std::size_t> newByKey;
    std::vector<std::string> newKeys;
    newKeys.reserve(edited.size());
    for (std::size_t i = 0; i < edited.size(); ++i) {
        newKeys.push_back(matching.key((*newIDs)[i]));
        newByKey.emplace(newKeys.back(), i);
    }

    // A list, so that inserted elements do not move the others; beside it the
    // first output element of each id, for the search of an insertion place.
    std::list<JSONValue> output;
    std::unordered_map<std::string, std::list<JSONValue>::iterator> firstWithKey;
    std::unordered_set<std::string> seen;
    const auto append = [&](JSONValue element) {
        const auto place = output.insert(output.end(), std::move(element));
        if (place->members() != nullptr) {
            if (const std::string* id = idOf(*place))
                firstWithKey.emplace(matching.key(*id), place);
        }
    };

    for (const JSONValue& element : kept) {
        const std::string* id = element.members() != nullptr ? idOf(element) : nullptr;
        if (id == nullptr) {
            append(element);
            continue;
        }
        const std::string key = matching.key(*id);
        if (seen.contains(key)) {
            append(element);
            continue;
        }
        const auto inOld = oldByKey.find(key);
        const auto inNew = newByKey.find(key);
        if (inOld == oldByKey.end() && inNew == newByKey.end()) {
            // Added outside the program, or unreadable: it keeps its place.
            append(element);
            continue;
        }
        seen.insert(key);
        if (inNew == newByKey.end())
            continue; // deleted in the window
        const JSONValue& newElement = edited[inNew->second];
        if (inOld != oldByKey.end())
            append(merge(old[inOld->second], newElement, element, false));
        else
            append(newElement);
    }

    for (std::size_t j = 0; j < edited.size(); ++j) {
        const std::string& key = newKeys[j];
        if (seen.contains(key))
            continue;
        const auto inOld = oldByKey.find(key);
        // Deleted outside and left as it was in the window: it stays deleted.
        if (inOld != oldByKey.end() && old[inOld->second] == edited[j])
            continue;
        seen.insert(key);

        // Right after the nearest earlier neighbour in the window's list that
        // the file has; else right before the nearest later one; else at the end.
        std::optional<std::list<JSONValue>::iterator> place;
        for (std::size_t p = j; p-- > 0 && !place;) {
            if (const auto found = firstWithKey.find(newKeys[p]); found != firstWithKey.end())
                place = std::next(found->second);
        }
        for (std::size_t p = j + 1; p < edited.size() && !place; ++p) {
            if (const auto found = firstWithKey.find(newKeys[p]); found != firstWithKey.end())
                place = found->second;
        }
        const auto inserted = output.insert(place.value_or(output.end()), edited[j]);
        firstWithKey.emplace(key, inserted);
    }

    return JSONValue::Array(std::make_move_iterator(output.begin()), std::make_move_iterator(output.end()));
}

JSONValue writeBack(const JSONValue& assignment)
{
    const JSONValue::Object* members = assignment.members();
    if (members == nullptr)
        return assignment;

    std::optional<Assignment> decoded;
    try {
        decoded = SettingsFile::decodeAssignment(assignment);
    } catch (const std::exception&) {
        return assignment; // unreadable: never rewritten
    }
    const JSONValue canonical = decoded->toJSON();
    if (canonical.members() == nullptr)
        return assignment;

    JSONValue::Object tidied = *members;
    // An assignment of the first form (only "shortcut") gains its action.
    if (!tidied.contains("action")) {
        if (const JSONValue* action = canonical.member("action"))
            tidied.insert_or_assign("action", *action);
    }

    const std::optional<Shortcut> key = decoded->shortcut();
    if (!key) {
        tidied.erase("shortcut");
        return JSONValue::object(std::move(tidied));
    }

    const JSONValue* written = assignment.member("shortcut");
    if (written != nullptr) {
        try {
            const Shortcut read = Shortcut::fromJSON(root(*written));
            if (sameText(read.key, key->key) && read.modifiers == key->modifiers && read.keyCode == key->keyCode)
                return JSONValue::object(std::move(tidied));
        } catch (const std::exception&) {
            // Rewritten below.
        }
    }
    // The twin that older releases read names the action's key, keeping any
    // other member the file had in it.
    JSONValue::Object base;
    if (written != nullptr && written->members() != nullptr)
        base = without(*written->members(), ownedNames().at("shortcut"));
    const JSONValue* canonicalShortcut = canonical.member("shortcut");
    const JSONValue twin = canonicalShortcut != nullptr && canonicalShortcut->members() != nullptr
        ? overlaid(std::move(base), *canonicalShortcut->members())
        : JSONValue::object(std::move(base));
    tidied.insert_or_assign("shortcut", twin);
    return JSONValue::object(std::move(tidied));
}

SettingsFile applying(const SettingsFile& file, const Settings& from, const Settings& to)
{
    JSONValue::Object fromMembers;
    JSONValue::Object toMembers;
    {
        const JSONValue fromTree = from.toJSON();
        const JSONValue toTree = to.toJSON();
        if (fromTree.members() != nullptr)
            fromMembers = *fromTree.members();
        if (toTree.members() != nullptr)
            toMembers = *toTree.members();
    }
    // The window never writes the format version; the rule below does.
    fromMembers.erase("version");
    toMembers.erase("version");

    JSONValue merged
        = merge(JSONValue::object(std::move(fromMembers)), JSONValue::object(std::move(toMembers)), file.tree(), false);
    const JSONValue::Object* mergedMembers = merged.members();
    if (mergedMembers == nullptr)
        throw SettingsFile::ReadError::notAnObject();

    JSONValue::Object result = *mergedMembers;
    // A file of a newer version keeps its number exactly as written, so the
    // written version is never lower than the file's.
    const JSONValue::Object* keptTop = file.tree().members();
    const JSONValue* keptVersion = file.tree().member("version");
    if (keptTop != nullptr && keptVersion != nullptr && SettingsFile::newerVersion(*keptTop))
        result.insert_or_assign("version", *keptVersion);
    else
        result.insert_or_assign("version", JSONValue::number(Settings::currentVersion));

    // An element the file holds as an earlier save tidied it, and the merge
    // kept to the byte, would come out of tidying unchanged: a long file's
    // save then tidies only what the edit or an outside change touched.
    const auto earlier = tidiedByID(file);
    // The "id" of each element that tidying leaves as it is; none for the others.
    std::vector<std::optional<std::string>> unchanged;
    if (const auto place = result.find("assignments"); place != result.end() && place->second.items() != nullptr) {
        JSONValue::Array tidied;
        tidied.reserve(place->second.items()->size());
        unchanged.reserve(place->second.items()->size());
        for (const JSONValue& element : *place->second.items()) {
            const std::string* id = element.members() != nullptr ? idOf(element) : nullptr;
            if (const auto found = id != nullptr ? earlier.find(*id) : earlier.end();
                found != earlier.end() && identical(element, *found->second)) {
                tidied.push_back(*found->second);
                unchanged.emplace_back(*id);
                continue;
            }
            tidied.push_back(writeBack(element));
            if (id != nullptr && identical(tidied.back(), element))
                unchanged.emplace_back(*id);
            else
                unchanged.emplace_back();
        }
        place->second = JSONValue::array(std::move(tidied));
    }
    SettingsFile saved(JSONValue::object(std::move(result)));
    // Reading changes an element only by writing a derived "id" into it; one
    // so changed is no longer what tidying left, and is not marked.
    const JSONValue* list = saved.tree().member("assignments");
    const JSONValue::Array* elements = list != nullptr ? list->items() : nullptr;
    if (elements != nullptr && elements->size() == unchanged.size()) {
        std::vector<bool> marks(elements->size(), false);
        for (std::size_t i = 0; i < elements->size(); ++i) {
            const std::string* id = (*elements)[i].members() != nullptr ? idOf((*elements)[i]) : nullptr;
            marks[i] = unchanged[i] && id != nullptr && *id == *unchanged[i];
        }
        saved.setTidied(std::move(marks));
    }
    return saved;
}

std::string data(const SettingsFile& file)
{
    return file.tree().serialized();
}

} // namespace quorlin::SettingsMerge
