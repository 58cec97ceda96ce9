#include "QuorlinCore/Settings/SettingsMerge.hpp"

#include <algorithm>
#include <functional>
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

// As UUID::text() writes an id: upper-case hexadecimal digits in groups of
// 8, 4, 4, 4 and 12, joined by hyphens. Told from the text alone, since a
// long file's save asks it of every id.
bool isCanonicalUUIDText(std::string_view text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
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

namespace {

// The old and edited sides of one array merge, whatever holds their
// elements: JSON elements, or the assignments of two settings values, whose
// JSON form is made only for the elements the edit changed.
struct Sides {
    // Whether old element i and edited element j are equal.
    std::function<bool(std::size_t, std::size_t)> same;
    std::function<JSONValue(std::size_t)> oldElement;
    std::function<JSONValue(std::size_t)> newElement;
};

// The merged elements, and for each the place in the kept array of the
// element it is when it was taken over unchanged.
struct MergedArray {
    JSONValue::Array elements;
    std::vector<std::optional<std::size_t>> keptAt;
};

// The merge of the sides into the kept elements, which are moved into the
// result. Elements match by key: the old and edited elements' keys are
// given, and keyOf gives a kept element's key, or none when it has no id
// that any old or edited element could have.
template <typename Key, typename Hash, typename KeyOf>
MergedArray mergeKeyed(const std::vector<Key>& oldKeys, const std::vector<Key>& newKeys, const Sides& sides,
    JSONValue::Array& kept, const KeyOf& keyOf)
{
    std::unordered_map<Key, std::size_t, Hash> oldByKey;
    oldByKey.reserve(oldKeys.size());
    for (std::size_t i = 0; i < oldKeys.size(); ++i)
        oldByKey.emplace(oldKeys[i], i);
    std::unordered_map<Key, std::size_t, Hash> newByKey;
    newByKey.reserve(newKeys.size());
    for (std::size_t i = 0; i < newKeys.size(); ++i)
        newByKey.emplace(newKeys[i], i);

    // A list, so that inserted elements do not move the others; beside it the
    // first output element of each key, for the search of an insertion place.
    using Output = std::list<std::pair<JSONValue, std::optional<std::size_t>>>;
    Output output;
    std::unordered_map<Key, typename Output::iterator, Hash> firstWithKey;
    firstWithKey.reserve(kept.size() + newKeys.size());
    std::unordered_set<Key, Hash> seen;
    seen.reserve(kept.size() + newKeys.size());
    const auto append = [&](JSONValue element, std::optional<std::size_t> keptAt, const Key* key) {
        const auto place = output.insert(output.end(), { std::move(element), keptAt });
        if (key != nullptr)
            firstWithKey.emplace(*key, place);
    };

    for (std::size_t p = 0; p < kept.size(); ++p) {
        JSONValue& element = kept[p];
        const std::optional<Key> key = keyOf(element);
        if (!key || seen.contains(*key)) {
            append(std::move(element), p, key ? &*key : nullptr);
            continue;
        }
        const auto inOld = oldByKey.find(*key);
        const auto inNew = newByKey.find(*key);
        if (inOld == oldByKey.end() && inNew == newByKey.end()) {
            // Added outside the program, or unreadable: it keeps its place.
            append(std::move(element), p, &*key);
            continue;
        }
        seen.insert(*key);
        if (inNew == newByKey.end())
            continue; // deleted in the window
        if (inOld == oldByKey.end())
            append(sides.newElement(inNew->second), std::nullopt, &*key);
        else if (sides.same(inOld->second, inNew->second))
            append(std::move(element), p, &*key); // untouched by the edit
        else
            append(merge(sides.oldElement(inOld->second), sides.newElement(inNew->second), element, false),
                std::nullopt, &*key);
    }

    for (std::size_t j = 0; j < newKeys.size(); ++j) {
        const Key& key = newKeys[j];
        if (seen.contains(key))
            continue;
        const auto inOld = oldByKey.find(key);
        // Deleted outside and left as it was in the window: it stays deleted.
        if (inOld != oldByKey.end() && sides.same(inOld->second, j))
            continue;
        seen.insert(key);

        // Right after the nearest earlier neighbour in the window's list that
        // the file has; else right before the nearest later one; else at the end.
        std::optional<typename Output::iterator> place;
        for (std::size_t p = j; p-- > 0 && !place;) {
            if (const auto found = firstWithKey.find(newKeys[p]); found != firstWithKey.end())
                place = std::next(found->second);
        }
        for (std::size_t p = j + 1; p < newKeys.size() && !place; ++p) {
            if (const auto found = firstWithKey.find(newKeys[p]); found != firstWithKey.end())
                place = found->second;
        }
        const auto inserted
            = output.insert(place.value_or(output.end()), { sides.newElement(j), std::optional<std::size_t>() });
        firstWithKey.emplace(key, inserted);
    }

    MergedArray merged;
    merged.elements.reserve(output.size());
    merged.keptAt.reserve(output.size());
    for (auto& [element, keptAt] : output) {
        merged.elements.push_back(std::move(element));
        merged.keptAt.push_back(keptAt);
    }
    return merged;
}

// Assignments whose ids are all UUIDs match the file's elements by the UUID
// their "id" reads as, whatever its letter case.
MergedArray mergeByUUID(
    const std::vector<UUID>& oldIDs, const std::vector<UUID>& newIDs, const Sides& sides, JSONValue::Array& kept)
{
    return mergeKeyed<UUID, std::hash<UUID>>(oldIDs, newIDs, sides, kept, [](const JSONValue& element) {
        const std::string* id = element.members() != nullptr ? idOf(element) : nullptr;
        return id != nullptr ? UUID::fromString(*id) : std::nullopt;
    });
}

// Other arrays match by the "id" texts as written.
MergedArray mergeByText(const std::vector<std::string>& oldIDs, const std::vector<std::string>& newIDs,
    const Sides& sides, JSONValue::Array& kept)
{
    return mergeKeyed<std::string, std::hash<std::string>>(
        oldIDs, newIDs, sides, kept, [](const JSONValue& element) -> std::optional<std::string> {
            const std::string* id = element.members() != nullptr ? idOf(element) : nullptr;
            return id != nullptr ? std::optional<std::string>(*id) : std::nullopt;
        });
}

// The ids of the assignments; none when two are equal.
std::optional<std::vector<UUID>> assignmentIDs(const std::vector<Assignment>& assignments)
{
    std::vector<UUID> list;
    list.reserve(assignments.size());
    std::unordered_set<UUID> seen;
    seen.reserve(assignments.size());
    for (const Assignment& assignment : assignments) {
        if (!seen.insert(assignment.id).second)
            return std::nullopt;
        list.push_back(assignment.id);
    }
    return list;
}

JSONValue::Array assignmentsJSON(const std::vector<Assignment>& assignments)
{
    JSONValue::Array items;
    items.reserve(assignments.size());
    for (const Assignment& assignment : assignments)
        items.push_back(assignment.toJSON());
    return items;
}

} // namespace

std::optional<JSONValue::Array> mergeArrays(
    const JSONValue::Array& old, const JSONValue::Array& edited, const JSONValue::Array& kept, bool assignments)
{
    const auto oldIDs = ids(old);
    const auto newIDs = ids(edited);
    if (!oldIDs || !newIDs)
        return std::nullopt;
    const Sides sides { [&](std::size_t i, std::size_t j) { return old[i] == edited[j]; },
        [&](std::size_t i) { return old[i]; }, [&](std::size_t j) { return edited[j]; } };
    JSONValue::Array copy = kept;

    // Assignments whose window ids are all canonical UUID texts match by
    // UUID, so a file that writes ids in lower case still matches.
    const auto canonical = [](const std::vector<std::string>& texts) {
        return std::all_of(texts.begin(), texts.end(), [](const std::string& id) { return isCanonicalUUIDText(id); });
    };
    if (assignments && canonical(*oldIDs) && canonical(*newIDs)) {
        const auto uuids = [](const std::vector<std::string>& texts) {
            std::vector<UUID> list;
            list.reserve(texts.size());
            for (const std::string& text : texts)
                list.push_back(*UUID::fromString(text));
            return list;
        };
        return mergeByUUID(uuids(*oldIDs), uuids(*newIDs), sides, copy).elements;
    }
    return mergeByText(*oldIDs, *newIDs, sides, copy).elements;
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

namespace {

// Whether the two lists hold assignments of the same ids in the same order.
bool sameIDs(const std::vector<Assignment>& a, const std::vector<Assignment>& b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const Assignment& x, const Assignment& y) { return x.id == y.id; });
}

SettingsFile applyingOver(SettingsFile&& file, const Settings& from, const Settings& to, bool fromIsFiles);

} // namespace

SettingsFile applying(const SettingsFile& file, const Settings& from, const Settings& to)
{
    SettingsFile copy = file;
    return applyingOver(std::move(copy), from, to, &from == &file.settings());
}

SettingsFile applying(SettingsFile&& file, const Settings& from, const Settings& to)
{
    return applyingOver(std::move(file), from, to, &from == &file.settings());
}

namespace {

// `fromIsFiles`: `from` is the settings the file read, so its k-th
// assignment stands at the file's k-th read place.
SettingsFile applyingOver(SettingsFile&& file, const Settings& from, const Settings& to, bool fromIsFiles)
{
    // The window never writes the format version; the rule below does.
    JSONValue fromTree = from.toJSONWithoutAssignments();
    JSONValue toTree = to.toJSONWithoutAssignments();
    if (fromTree.mutableMembers() == nullptr || toTree.mutableMembers() == nullptr)
        throw SettingsFile::ReadError::notAnObject();
    fromTree.mutableMembers()->erase("version");
    toTree.mutableMembers()->erase("version");

    // The assignments are merged one by one below, from the settings values:
    // a long file's save makes the JSON form only of those the edit changed,
    // and moves the file's others over as they are.
    std::vector<bool> marks = file.tidied();
    const std::vector<std::size_t> readPlaces = file.readIndices();
    JSONValue tree = file.takeTree();
    JSONValue::Object* top = tree.mutableMembers();
    if (top == nullptr)
        throw SettingsFile::ReadError::notAnObject();
    std::optional<JSONValue> keptList;
    if (const auto place = top->find("assignments"); place != top->end()) {
        keptList = std::move(place->second);
        top->erase(place);
    }
    // The marks speak of the elements by place, so only of this list.
    if (!keptList || keptList->items() == nullptr || keptList->items()->size() != marks.size())
        marks.clear();

    JSONValue merged = merge(fromTree, toTree, tree, false);
    JSONValue::Object* mergedMembers = merged.mutableMembers();
    if (mergedMembers == nullptr)
        throw SettingsFile::ReadError::notAnObject();
    JSONValue::Object& result = *mergedMembers;

    // A file of a newer version keeps its number exactly as written, so the
    // written version is never lower than the file's.
    const JSONValue* keptVersion = tree.member("version");
    if (keptVersion != nullptr && SettingsFile::newerVersion(*top))
        result.insert_or_assign("version", *keptVersion);
    else
        result.insert_or_assign("version", JSONValue::number(Settings::currentVersion));

    MergedArray list;
    bool hasList = true;
    if (from.assignments == to.assignments) {
        // Untouched by the edit: whatever the file holds there now stays.
        hasList = keptList.has_value();
        if (keptList) {
            if (JSONValue::Array* elements = keptList->mutableItems()) {
                list.elements = std::move(*elements);
                for (std::size_t p = 0; p < list.elements.size(); ++p)
                    list.keptAt.emplace_back(p);
            } else {
                result.insert_or_assign("assignments", std::move(*keptList));
                hasList = false;
            }
        }
    } else if (JSONValue::Array* keptElements = keptList ? keptList->mutableItems() : nullptr; keptElements != nullptr
               && fromIsFiles && sameIDs(from.assignments, to.assignments)
               && readPlaces.size() == from.assignments.size()
               && std::all_of(readPlaces.begin(), readPlaces.end(),
                   [&](std::size_t place) { return place < keptElements->size(); })) {
        // The edit changed assignments in place, as the window's switches and
        // fields do, over the file it was read from: the element each one was
        // read from is where the merge by id would find it (a read element's
        // id is the first of its kind in the file), so no search is needed.
        list.elements = std::move(*keptElements);
        list.keptAt.reserve(list.elements.size());
        for (std::size_t p = 0; p < list.elements.size(); ++p)
            list.keptAt.emplace_back(p);
        for (std::size_t k = 0; k < from.assignments.size(); ++k) {
            if (from.assignments[k] == to.assignments[k])
                continue;
            JSONValue& element = list.elements[readPlaces[k]];
            element = merge(from.assignments[k].toJSON(), to.assignments[k].toJSON(), element, false);
            list.keptAt[readPlaces[k]].reset();
        }
    } else {
        auto oldIDs = assignmentIDs(from.assignments);
        auto newIDs = assignmentIDs(to.assignments);
        if (keptElements != nullptr && oldIDs && newIDs) {
            const Sides sides { [&](std::size_t i, std::size_t j) { return from.assignments[i] == to.assignments[j]; },
                [&](std::size_t i) { return from.assignments[i].toJSON(); },
                [&](std::size_t j) { return to.assignments[j].toJSON(); } };
            list = mergeByUUID(*oldIDs, *newIDs, sides, *keptElements);
        } else {
            // Not a list in the file, or ids that cannot be matched: the
            // edited list is written whole.
            list.elements = assignmentsJSON(to.assignments);
            list.keptAt.assign(list.elements.size(), std::nullopt);
        }
    }

    // Each element is tidied, unless an earlier save left it tidied and the
    // merge took it over unchanged: a long file's save then tidies only what
    // the edit or an outside change touched. Beside each element: the "id"
    // of one tidying leaves as it is, and the file's place of one that is
    // still the element the file read there.
    std::vector<std::optional<std::string>> unchanged;
    std::vector<std::optional<std::size_t>> known;
    if (hasList) {
        unchanged.reserve(list.elements.size());
        known.reserve(list.elements.size());
        for (std::size_t i = 0; i < list.elements.size(); ++i) {
            JSONValue& element = list.elements[i];
            const std::optional<std::size_t> keptAt = list.keptAt[i];
            const std::string* id = element.members() != nullptr ? idOf(element) : nullptr;
            if (keptAt && *keptAt < marks.size() && marks[*keptAt]) {
                unchanged.emplace_back(id != nullptr ? std::optional<std::string>(*id) : std::nullopt);
                known.push_back(keptAt);
                continue;
            }
            JSONValue tidied = writeBack(element);
            // Tidying depends on nothing but the bytes, so identical
            // elements tidy alike.
            if (JSONValue::identical(tidied, element)) {
                unchanged.emplace_back(id != nullptr ? std::optional<std::string>(*id) : std::nullopt);
                known.push_back(keptAt);
            } else {
                element = std::move(tidied);
                unchanged.emplace_back();
                known.emplace_back();
            }
        }
        result.insert_or_assign("assignments", JSONValue::array(std::move(list.elements)));
    }

    SettingsFile saved(std::move(merged), std::move(file), known);
    // Reading changes an element only by writing a derived "id" into it; one
    // so changed is no longer what tidying left, and is not marked.
    const JSONValue* written = saved.tree().member("assignments");
    const JSONValue::Array* elements = written != nullptr ? written->items() : nullptr;
    if (elements != nullptr && elements->size() == unchanged.size()) {
        std::vector<bool> tidiedMarks(elements->size(), false);
        for (std::size_t i = 0; i < elements->size(); ++i) {
            const std::string* id = (*elements)[i].members() != nullptr ? idOf((*elements)[i]) : nullptr;
            tidiedMarks[i] = unchanged[i] && id != nullptr && *id == *unchanged[i];
        }
        saved.setTidied(std::move(tidiedMarks));
    }
    return saved;
}

} // namespace

std::string data(const SettingsFile& file)
{
    return file.tree().serialized();
}

std::string data(const SettingsFile& file, std::size_t expected)
{
    return file.tree().serialized(expected);
}

} // namespace quorlin::SettingsMerge
