/*
 * Holds the settings model's rules for comparing, checking, reading and writing. Settings::decode
 * parses the bytes and hands the tree to Settings::fromJSON, which calls the fromJSON of each
 * part; encoded goes the opposite way through the toJSON methods. Reading is strict inside a
 * single group or assignment, which is refused as a whole, but lenient in the lists around them,
 * where a refused element is dropped and the rest stay. Texts are compared through sameText or
 * SeenTexts, so different Unicode spellings of one text count as equal. Scopes refer to groups by
 * id only, so the methods that look into groups take the group list as an argument.
 */
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <unordered_set>

#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin {

namespace {

bool contains(const std::vector<std::string>& list, std::string_view item)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) { return sameText(entry, item); });
}

// Order counts: the same texts in another order are not equal. The form of std::equal with both
// ends also answers false for lists of different length, without reading past the shorter one.
bool sameTexts(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const std::string& x, const std::string& y) { return sameText(x, y); });
}

// Every text once, by its composed form, first occurrence first.
class SeenTexts {
public:
    // True only the first time a text is seen. Storing the composed form lets a plain hash set
    // agree with sameText, which a set of the raw bytes would not.
    bool insert(std::string_view text) { return seen_.insert(Unicode::nfc(text)).second; }

private:
    std::unordered_set<std::string> seen_;
};

JSONValue stringArray(const std::vector<std::string>& texts)
{
    JSONValue::Array items;
    items.reserve(texts.size());
    for (const std::string& text : texts)
        items.push_back(JSONValue::string(text));
    return JSONValue::array(std::move(items));
}

std::vector<std::string> readStrings(const JSONField& field)
{
    std::vector<std::string> texts;
    for (const JSONField& element : field.elements())
        texts.push_back(element.string());
    return texts;
}

bool isASCIILetterOrDigit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The code must be one that Gesture::fromCode accepts, because the result is dereferenced without
// a test. Every call draws a new id.
Assignment defaultAssignment(
    std::string_view code, std::string_view key, std::vector<Modifier> modifiers, AppScope apps, std::string note)
{
    return Assignment(UUID::random(), true, *Gesture::fromCode(code), Shortcut(key, modifiers), std::move(apps),
        std::move(note), false, false);
}

} // namespace

bool sameText(std::string_view a, std::string_view b)
{
    // The cheap tests come first, so that most comparisons of identifiers never reach the Unicode
    // code. What remains is the case of different bytes with the same meaning: "é" as the single
    // code point U+00E9 equals "e" followed by U+0301.
    if (a == b)
        return true;
    // Two different ASCII texts are never canonically equivalent.
    if (Unicode::isASCII(a) && Unicode::isASCII(b))
        return false;
    return Unicode::canonicallyEqual(a, b);
}

// ---------------------------------------------------------------------------
// UUID

UUID UUID::random()
{
    // Opening the system's random source costs far more than reading it.
    thread_local std::random_device source;
    UUID id;
    for (std::size_t i = 0; i < id.bytes.size(); i += 4) {
        // One draw fills four bytes, lowest bits first, so four draws fill the sixteen bytes. The
        // step of 4 in the outer loop relies on the size being a multiple of four.
        const std::uint32_t bits = static_cast<std::uint32_t>(source());
        for (std::size_t k = 0; k < 4; ++k)
            id.bytes[i + k] = static_cast<std::uint8_t>(bits >> (8 * k));
    }
    // Marks the id as a random (version 4) UUID: the high half of byte 6 becomes 4, and the top
    // two bits of byte 8 become 10. For example 0xAB in byte 6 turns into 0x4B, and 0xFF in byte 8
    // into 0xBF. The other 122 bits stay random.
    id.bytes[6] = static_cast<std::uint8_t>(0x40 | (id.bytes[6] & 0x0F));
    id.bytes[8] = static_cast<std::uint8_t>(0x80 | (id.bytes[8] & 0x3F));
    return id;
}

std::optional<UUID> UUID::fromString(std::string_view text)
{
    // The loop below depends on this length. With the hyphens at their four fixed places, the
    // digit pairs start at even distances within each group and the last one covers positions 34
    // and 35, so text[i + 1] stays inside the text. The 32 digits make exactly sixteen bytes, so
    // byte cannot run past the array.
    if (text.size() != 36)
        return std::nullopt;
    UUID id;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        const int high = TextClasses::hexDigitValue(text[i]);
        const int low = TextClasses::hexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        id.bytes[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return id;
}

std::string UUID::text() const
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, the places
        // where fromString expects them. Digits are written in upper case.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.push_back('-');
        out.push_back(hex[bytes[i] >> 4]);
        out.push_back(hex[bytes[i] & 0x0F]);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Errors

SettingsDecodeError::SettingsDecodeError(Kind kind, std::string path, std::string problem)
    : JSONDecodeError(std::move(path), std::move(problem))
    , kind(kind)
{
}

namespace AssignmentMessages {

std::string needsAction()
{
    return "an assignment needs an \"action\"";
}

std::string holdTakesKey()
{
    return "a hold gesture takes a \"key\" action (a key is held while the fingers rest)";
}

std::string tooManyGroups()
{
    return "more than " + decimal(AppScope::mostGroups) + " groups";
}

std::string tooManyApps()
{
    return "more than " + decimal(AppGroup::mostApps) + " apps";
}

std::string badGroupID()
{
    return "an id is letters, digits and \"-\" (up to " + decimal(AppGroup::idLength) + ")";
}

} // namespace AssignmentMessages

// ---------------------------------------------------------------------------
// Tuning

double Tuning::Range::clamped(double value) const
{
    // Infinity goes to the lowest value too, even when positive, instead of to the nearer end. NaN
    // must be caught here because std::clamp would hand it back: every comparison with it is
    // false.
    if (!std::isfinite(value))
        return lowest;
    return std::clamp(value, lowest, highest);
}

// The one table behind both toJSON and fromJSON: it ties a name in the file to a field and its
// range. A tuning value without an entry here is neither written nor read, and renaming an entry
// makes the value in existing files go unread.
const std::array<Tuning::Member, 8>& Tuning::members()
{
    static const std::array<Member, 8> table { {
        { "swipeMinDistanceMM", &Tuning::swipeMinDistanceMM, swipeDistanceRange },
        { "doubleTapInterval", &Tuning::doubleTapInterval, doubleTapIntervalRange },
        { "tapMaxDuration", &Tuning::tapMaxDuration, tapDurationRange },
        { "tapMaxMovementMM", &Tuning::tapMaxMovementMM, tapMovementRange },
        { "pinchMinMM", &Tuning::pinchMinMM, pinchRange },
        { "rotateMinDegrees", &Tuning::rotateMinDegrees, rotateRange },
        { "edgeWidthMM", &Tuning::edgeWidthMM, edgeWidthRange },
        { "cornerSizeMM", &Tuning::cornerSizeMM, cornerSizeRange },
    } };
    return table;
}

JSONValue Tuning::toJSON() const
{
    JSONValue::Object object;
    for (const Member& member : members())
        object.insert_or_assign(std::string(member.name), JSONValue::number(this->*member.field));
    return JSONValue::object(std::move(object));
}

Tuning Tuning::fromJSON(const JSONField& field)
{
    field.object();
    Tuning tuning;
    for (const Member& member : members()) {
        const JSONField value = field.member(member.name);
        // An absent member or one that is not a number leaves the default from the Tuning
        // constructor in place, so one bad value does not cost the others.
        if (value.missing || value.value.numberText() == nullptr)
            continue;
        try {
            // Values from a file are brought into range, not refused. With a range of 2 to 10, a
            // written 50 would be read as 10.
            tuning.*member.field = member.range.clamped(value.number());
        } catch (const JSONDecodeError&) {
            // A number too large for a double (1e999) is no usable number:
            // the default stays, like for a text.
        }
    }
    return tuning;
}

// ---------------------------------------------------------------------------
// Feedback

Feedback::Feedback(bool onScreen, bool haptic, bool sound)
    : onScreen(onScreen)
    , haptic(haptic)
    , sound(sound)
{
}

// The value a flag takes when the file does not give a usable one: only the on-screen feedback is
// on.
bool Feedback::standard(Kind kind)
{
    return kind == Kind::onScreen;
}

bool& Feedback::operator[](Kind kind)
{
    switch (kind) {
    case Kind::onScreen:
        return onScreen;
    case Kind::haptic:
        return haptic;
    case Kind::sound:
        return sound;
    }
    return onScreen;
}

bool Feedback::operator[](Kind kind) const
{
    // Casting const away is sound here because the other overload only selects a field and writes
    // nothing, and the reference is turned into a bool copy before it leaves.
    return const_cast<Feedback&>(*this)[kind];
}

JSONValue Feedback::toJSON() const
{
    JSONValue::Object object;
    for (const Kind kind : allCases<Kind>())
        object.insert_or_assign(std::string(toString(kind)), JSONValue::boolean((*this)[kind]));
    return JSONValue::object(std::move(object));
}

Feedback Feedback::fromJSON(const JSONField& field)
{
    field.object();
    Feedback feedback;
    for (const Kind kind : allCases<Kind>()) {
        // Reads the raw value so that a flag of the wrong type falls back like an absent one. With
        // only "sound": true in the object, the result is on screen on, haptic off and sound on.
        const JSONValue* value = field.value.member(toString(kind));
        const std::optional<bool> flag = value != nullptr ? value->boolValue() : std::nullopt;
        feedback[kind] = flag.value_or(standard(kind));
    }
    return feedback;
}

// ---------------------------------------------------------------------------
// AppGroup

bool AppGroup::isValidID(std::string_view id)
{
    // The length is counted in bytes, which equals characters here, since the test below admits
    // ASCII only.
    if (id.empty() || id.size() > idLength)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return isASCIILetterOrDigit(c) || c == '-'; });
}

std::string AppGroup::newID()
{
    std::string digits;
    // Keeps the first eight hexadecimal digits in lower case, so a UUID starting with 1A2B3C4D
    // gives "g1a2b3c4d". Those digits come from bytes 0 to 3, ahead of the fixed version bits, so
    // all 32 bits are random. The new id is not compared with those of existing groups.
    for (const char c : UUID::random().text()) {
        if (c != '-' && digits.size() < 8)
            digits.push_back(c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return "g" + digits;
}

JSONValue AppGroup::toJSON() const
{
    JSONValue::Object object;
    object.insert_or_assign("id", JSONValue::string(id));
    object.insert_or_assign("name", JSONValue::string(name));
    object.insert_or_assign("bundleIDs", stringArray(bundleIDs));
    return JSONValue::object(std::move(object));
}

AppGroup AppGroup::fromJSON(const JSONField& field)
{
    field.object();
    AppGroup group;
    // The id is read with member, not optionalMember, because scopes refer to the group by it;
    // name and bundleIDs may be absent and then keep their defaults.
    const JSONField idField = field.member("id");
    group.id = idField.string();
    if (!isValidID(group.id))
        throw SettingsDecodeError(SettingsDecodeError::Kind::refused, idField.path, AssignmentMessages::badGroupID());
    // A name that is too long is shortened, whereas too many apps refuse the group. Cutting by
    // grapheme keeps a letter and its combining marks together, which a cut by bytes could split.
    if (const auto name = field.optionalMember("name"))
        group.name = Unicode::graphemePrefix(name->string(), nameLength);
    if (const auto apps = field.optionalMember("bundleIDs")) {
        // Counted before the strings are read, so an oversized list is refused without copying its
        // texts.
        if (apps->array().size() > mostApps)
            throw SettingsDecodeError(
                SettingsDecodeError::Kind::refused, apps->path, AssignmentMessages::tooManyApps());
        group.bundleIDs = readStrings(*apps);
    }
    return group;
}

bool operator==(const AppGroup& a, const AppGroup& b)
{
    return sameText(a.id, b.id) && sameText(a.name, b.name) && sameTexts(a.bundleIDs, b.bundleIDs);
}

// ---------------------------------------------------------------------------
// AppScope

AppScope::AppScope(Mode mode, std::vector<std::string> bundleIDs, std::vector<std::string> groups)
    : mode(mode)
    , bundleIDs(std::move(bundleIDs))
    , groups(std::move(groups))
{
}

bool AppScope::names(std::string_view app) const
{
    return contains(bundleIDs, app);
}

bool AppScope::names(std::string_view app, const std::vector<AppGroup>& groupList) const
{
    if (names(app))
        return true;
    if (groups.empty())
        return false;
    // The walk goes over the known groups, so an id in the scope that has no group in the list
    // simply matches nothing. allows deals with that case separately for "except".
    return std::any_of(groupList.begin(), groupList.end(),
        [&](const AppGroup& group) { return contains(groups, group.id) && contains(group.bundleIDs, app); });
}

bool AppScope::allows(const std::optional<std::string>& app, const std::vector<AppGroup>& groupList) const
{
    switch (mode) {
    case Mode::all:
        return true;
    case Mode::only:
        // An unknown application matches no "only" scope. A missing group does no harm here: it
        // can only make the scope match fewer applications, the opposite of its effect under
        // "except".
        return app && names(*app, groupList);
    case Mode::except:
        // What to leave out is not known: safer to apply nowhere.
        if (!missingGroups(groupList).empty())
            return false;
        return !app || !names(*app, groupList);
    }
    return false;
}

// Flattens the scope into one list without repeats: the directly named applications first, then
// those of each group in the order the scope lists them. With bundleIDs A and B and a group
// holding B and C, the result is A, B, C. The mode plays no part, so for "except" these are the
// applications left out.
std::vector<std::string> AppScope::apps(const std::vector<AppGroup>& groupList) const
{
    std::vector<std::string> result;
    SeenTexts seen;
    for (const std::string& app : bundleIDs) {
        if (seen.insert(app))
            result.push_back(app);
    }
    // A set apart from the one for applications, so that a group id spelled like an application's
    // id does not hide it.
    SeenTexts seenGroups;
    for (const std::string& groupID : groups) {
        if (!seenGroups.insert(groupID))
            continue;
        const auto group = std::find_if(groupList.begin(), groupList.end(),
            [&](const AppGroup& candidate) { return sameText(candidate.id, groupID); });
        if (group == groupList.end())
            continue;
        for (const std::string& app : group->bundleIDs) {
            if (seen.insert(app))
                result.push_back(app);
        }
    }
    return result;
}

std::vector<std::string> AppScope::missingGroups(const std::vector<AppGroup>& groupList) const
{
    std::vector<std::string> missing;
    SeenTexts seen;
    for (const std::string& groupID : groups) {
        const bool listed = std::any_of(
            groupList.begin(), groupList.end(), [&](const AppGroup& group) { return sameText(group.id, groupID); });
        // The order of the two tests keeps listed ids out of the set; an id that is missing twice
        // is reported once, at its first place.
        if (!listed && seen.insert(groupID))
            missing.push_back(groupID);
    }
    return missing;
}

JSONValue AppScope::toJSON() const
{
    JSONValue::Object object;
    object.insert_or_assign("mode", JSONValue::string(std::string(toString(mode))));
    object.insert_or_assign("bundleIDs", stringArray(bundleIDs));
    // A scope without groups is written exactly as files were before groups existed.
    if (!groups.empty())
        object.insert_or_assign("groups", stringArray(groups));
    return JSONValue::object(std::move(object));
}

AppScope AppScope::fromJSON(const JSONField& field)
{
    field.object();
    AppScope scope;
    // Without a "mode" the scope keeps its default; a mode that is present but unknown is refused,
    // since guessing it could make the assignment fire in the wrong applications.
    if (const auto modeField = field.optionalMember("mode")) {
        const std::string written = modeField->string();
        const auto mode = fromString<Mode>(written);
        if (!mode)
            modeField->fail("unknown mode \"" + written + "\" (all, only or except)");
        scope.mode = *mode;
    }
    if (const auto apps = field.optionalMember("bundleIDs"))
        scope.bundleIDs = readStrings(*apps);
    if (const auto groups = field.optionalMember("groups")) {
        if (groups->array().size() > mostGroups)
            throw SettingsDecodeError(
                SettingsDecodeError::Kind::refused, groups->path, AssignmentMessages::tooManyGroups());
        scope.groups = readStrings(*groups);
    }
    return scope;
}

bool operator==(const AppScope& a, const AppScope& b)
{
    return a.mode == b.mode && sameTexts(a.bundleIDs, b.bundleIDs) && sameTexts(a.groups, b.groups);
}

// ---------------------------------------------------------------------------
// Assignment

Assignment::Assignment(UUID id, bool enabled, Gesture gesture, AssignmentAction action, AppScope apps, std::string note,
    bool needsKey, bool blocksClicks)
    : id(id)
    , enabled(enabled)
    , gesture(std::move(gesture))
    , action(std::move(action))
    , apps(std::move(apps))
    , note(std::move(note))
    , needsKey(needsKey)
    , blocksClicks(blocksClicks)
{
}

// The single test for "in use", shared by resolution and the recognizer's sets. All three
// conditions must hold: switched on, not waiting for a key, and with an action that is filled in.
bool Assignment::isActive() const
{
    return enabled && !needsKey && action.isFilledIn();
}

std::optional<Shortcut> Assignment::shortcut() const
{
    return action.shortcut();
}

void Assignment::setShortcut(const std::optional<Shortcut>& shortcut)
{
    // An empty shortcut leaves the present action untouched; it does not clear it. needsKey is not
    // changed here either, so setting a key alone does not make an assignment that waits for one
    // active.
    if (shortcut)
        action = AssignmentAction(*shortcut);
}

bool Assignment::holdsClicksBack() const
{
    // The flag may be set on an assignment with any gesture but takes effect only for a hold. It
    // is stored unchanged, so it works again if the gesture is turned back into a hold.
    return blocksClicks && gesture.kind() == Gesture::Kind::hold;
}

JSONValue Assignment::toJSON() const
{
    JSONValue::Object object;
    object.insert_or_assign("id", JSONValue::string(id.text()));
    object.insert_or_assign("enabled", JSONValue::boolean(enabled));
    object.insert_or_assign("gesture", gesture.toJSON());
    object.insert_or_assign("action", action.toJSON());
    // The first form of the file had only "shortcut"; writing it beside every
    // key action lets an older release still read each key.
    if (const auto key = shortcut())
        object.insert_or_assign("shortcut", key->toJSON());
    object.insert_or_assign("apps", apps.toJSON());
    object.insert_or_assign("note", JSONValue::string(note));
    // Both flags are written only when true; fromJSON reads an absent one as false, so nothing is
    // lost.
    if (needsKey)
        object.insert_or_assign("needsKey", JSONValue::boolean(true));
    if (blocksClicks)
        object.insert_or_assign("blockClicks", JSONValue::boolean(true));
    return JSONValue::object(std::move(object));
}

Assignment Assignment::fromJSON(const JSONField& field)
{
    field.object();

    std::optional<UUID> id;
    // An absent id is replaced by a random one at the end, so reading the same text twice gives
    // assignments that differ. A malformed id is refused instead of replaced.
    if (const auto idField = field.optionalMember("id")) {
        const std::string text = idField->string();
        id = UUID::fromString(text);
        if (!id)
            idField->fail("\"" + text + "\" is not an id (36 hexadecimal digits and hyphens)");
    }

    bool enabled = true;
    if (const auto enabledField = field.optionalMember("enabled"))
        enabled = enabledField->boolean();

    Gesture gesture = Gesture::fromJSON(field.member("gesture"));

    // "action", when there, is the action whatever "shortcut" says; a null
    // "action" is a fault, not a missing member.
    const JSONField actionField = field.member("action");
    std::optional<AssignmentAction> action;
    if (!actionField.missing) {
        action = AssignmentAction::fromJSON(actionField);
    } else if (const auto shortcutField = field.optionalMember("shortcut")) {
        // The older form, used only when "action" is absent. The key becomes an ordinary action
        // here, so the code after this point need not know which form the file had.
        action = AssignmentAction(Shortcut::fromJSON(*shortcutField));
    } else {
        throw SettingsDecodeError(
            SettingsDecodeError::Kind::missing, actionField.path, AssignmentMessages::needsAction());
    }
    // Checked once the action is known, so it covers both forms. The reported path is that of
    // "action" even when the key came from "shortcut".
    if (gesture.kind() == Gesture::Kind::hold && action->kind() != AssignmentAction::Kind::key)
        throw SettingsDecodeError(
            SettingsDecodeError::Kind::refused, actionField.path, AssignmentMessages::holdTakesKey());

    AppScope apps;
    if (const auto appsField = field.optionalMember("apps"))
        apps = AppScope::fromJSON(*appsField);

    std::string note;
    if (const auto noteField = field.optionalMember("note"))
        note = noteField->string();

    bool needsKey = false;
    if (const auto needsKeyField = field.optionalMember("needsKey"))
        needsKey = needsKeyField->boolean();
    bool blocksClicks = false;
    if (const auto blockField = field.optionalMember("blockClicks"))
        blocksClicks = blockField->boolean();

    // The random id is drawn only when the file gave none.
    return Assignment(id ? *id : UUID::random(), enabled, std::move(gesture), std::move(*action), std::move(apps),
        std::move(note), needsKey, blocksClicks);
}

bool operator==(const Assignment& a, const Assignment& b)
{
    return a.id == b.id && a.enabled == b.enabled && a.gesture == b.gesture && a.action == b.action && a.apps == b.apps
        && sameText(a.note, b.note) && a.needsKey == b.needsKey && a.blocksClicks == b.blocksClicks;
}

// ---------------------------------------------------------------------------
// Settings

Settings::Settings(Tuning tuning, std::vector<Assignment> assignments)
    : tuning(tuning)
    , assignments(std::move(assignments))
{
}

// Each call draws new assignment ids, and Assignment's comparison includes the id, so the results
// of two calls are not equal. The two history gestures work in browsers and file managers, the
// reload only in browsers, and closing everywhere.
Settings Settings::defaults()
{
    using Mode = AppScope::Mode;
    const std::vector<std::string> browsers(defaultBrowsers.begin(), defaultBrowsers.end());
    std::vector<std::string> browsersAndFileManagers = browsers;
    browsersAndFileManagers.insert(
        browsersAndFileManagers.end(), defaultFileManagers.begin(), defaultFileManagers.end());
    return Settings(Tuning(),
        {
            defaultAssignment(
                "swipe3-left", "left", { Modifier::option }, AppScope(Mode::only, browsersAndFileManagers, {}), "戻る"),
            defaultAssignment("swipe3-right", "right", { Modifier::option },
                AppScope(Mode::only, browsersAndFileManagers, {}), "進む"),
            defaultAssignment("swipe3-down", "w", { Modifier::control }, AppScope(), "閉じる"),
            defaultAssignment("doubleTap3", "r", { Modifier::control, Modifier::shift },
                AppScope(Mode::only, browsers, {}), "読み込み直す"),
        });
}

// Checks the form only, not whether the language exists: "pt_BR" passes, while "en US" fails
// because of the space. An empty text or one longer than 35 bytes gives none, the same as no
// choice at all.
std::optional<std::string> Settings::languageCode(const std::optional<std::string>& text)
{
    if (!text || text->empty() || text->size() > 35)
        return std::nullopt;
    const bool plain = std::all_of(
        text->begin(), text->end(), [](char c) { return isASCIILetterOrDigit(c) || c == '_' || c == '-'; });
    return plain ? text : std::nullopt;
}

JSONValue Settings::toJSON() const
{
    JSONValue tree = toJSONWithoutAssignments();
    JSONValue::Array items;
    items.reserve(assignments.size());
    for (const Assignment& assignment : assignments)
        items.push_back(assignment.toJSON());
    // The tree was just built as an object, which is why its members can be used here without a
    // test.
    tree.mutableMembers()->insert_or_assign("assignments", JSONValue::array(std::move(items)));
    return tree;
}

JSONValue Settings::toJSONWithoutAssignments() const
{
    JSONValue::Object object;
    // Settings read as version 1 or 2 are written with the current number, as they leave in the
    // current form. A number from 3 up is kept, so a file marked higher than currentVersion does
    // not lose its mark on saving.
    object.insert_or_assign("version", JSONValue::number(version >= 3 ? version : currentVersion));
    object.insert_or_assign("tuning", tuning.toJSON());
    object.insert_or_assign("drawing", drawing.toJSON());
    if (language)
        object.insert_or_assign("language", JSONValue::string(*language));
    if (appearance != Appearance::system)
        object.insert_or_assign("appearance", JSONValue::string(std::string(toString(appearance))));
    // Only the unfinished state needs writing, since reading takes an absent member as done.
    if (!onboardingDone)
        object.insert_or_assign("onboardingDone", JSONValue::boolean(false));
    object.insert_or_assign("feedback", feedback.toJSON());
    JSONValue::Array groups;
    groups.reserve(appGroups.size());
    for (const AppGroup& group : appGroups)
        groups.push_back(group.toJSON());
    object.insert_or_assign("appGroups", JSONValue::array(std::move(groups)));
    return JSONValue::object(std::move(object));
}

Settings Settings::fromJSON(const JSONField& field)
{
    field.object();
    Settings settings;

    // Stands for a file without a usable version, not for new settings. Absent, non-integer, zero
    // and negative values all end as 1.
    settings.version = 1;
    if (const auto versionField = field.optionalMember("version")) {
        try {
            settings.version = std::max<std::int64_t>(1, versionField->integer());
        } catch (const JSONDecodeError&) {
        }
    }

    // No catch here, unlike for drawing and feedback below: an error thrown while reading the
    // tuning reaches the caller and ends the whole read.
    if (const auto tuningField = field.optionalMember("tuning"))
        settings.tuning = Tuning::fromJSON(*tuningField);

    if (const auto drawingField = field.optionalMember("drawing")) {
        try {
            // The field is assigned only after the whole part has been read, so a failure leaves
            // the default drawing settings and not a half-filled mix.
            settings.drawing = DrawingSettings::fromJSON(*drawingField);
        } catch (const JSONDecodeError&) {
        }
    }

    // Language and appearance are looked up in the raw value, so a wrong type or an unusable text
    // falls back without an error.
    if (const JSONValue* language = field.value.member("language"); language != nullptr && language->text())
        settings.language = languageCode(*language->text());

    if (const JSONValue* appearance = field.value.member("appearance"); appearance != nullptr && appearance->text()) {
        const auto read = fromString<Appearance>(*appearance->text());
        settings.appearance = read.value_or(Appearance::system);
    }

    // Files from before the first-run guide count as done.
    if (const JSONValue* done = field.value.member("onboardingDone"); done != nullptr)
        settings.onboardingDone = done->boolValue().value_or(true);

    if (const auto feedbackField = field.optionalMember("feedback")) {
        try {
            settings.feedback = Feedback::fromJSON(*feedbackField);
        } catch (const JSONDecodeError&) {
        }
    }

    if (const auto groupsField = field.optionalMember("appGroups"); groupsField && groupsField->value.items()) {
        SeenTexts ids;
        for (const JSONField& element : groupsField->elements()) {
            auto group = Lossy<AppGroup>::read(element, &AppGroup::fromJSON).value;
            // The id is recorded only for a group that could be read, so a broken group does not
            // block a later good one with the same id. Among good ones the first wins.
            if (!group || !ids.insert(group->id))
                continue;
            settings.appGroups.push_back(std::move(*group));
            // The limit counts the groups kept, not the elements seen, so broken and repeated ones
            // use up no places. Whatever follows the last allowed group is dropped.
            if (settings.appGroups.size() == AppGroup::most)
                break;
        }
    }

    if (const auto assignmentsField = field.optionalMember("assignments")) {
        const std::vector<JSONField> elements = assignmentsField->elements();
        for (const JSONField& element : elements) {
            // An assignment that cannot be read is left out and the others keep their order, which
            // matters because resolution prefers the earlier one.
            if (auto assignment = Lossy<Assignment>::read(element, &Assignment::fromJSON).value)
                settings.assignments.push_back(std::move(*assignment));
        }
        // Works because the loop adds at most one assignment per element: five elements of which
        // two are refused leave three, and the count is 2.
        settings.skippedAssignments = static_cast<std::int64_t>(elements.size() - settings.assignments.size());
    }
    return settings;
}

std::string Settings::encoded() const
{
    return toJSON().serialized();
}

Settings Settings::decode(std::string_view bytes)
{
    // The tree is a named local so that it stays alive until fromJSON has finished with the fields
    // made from it.
    const JSONValue tree = JSONValue::parse(bytes);
    return fromJSON(root(tree));
}

// version and skippedAssignments are not compared, so settings that differ only in where they were
// read from count as equal. The order of assignments and groups does count.
bool operator==(const Settings& a, const Settings& b)
{
    return a.tuning == b.tuning && a.assignments == b.assignments && a.drawing == b.drawing && a.language == b.language
        && a.appearance == b.appearance && a.onboardingDone == b.onboardingDone && a.feedback == b.feedback
        && a.appGroups == b.appGroups;
}

} // namespace quorlin

std::size_t std::hash<quorlin::UUID>::operator()(const quorlin::UUID& id) const noexcept
{
    // Mixes in one byte at a time by the FNV-1a pattern, exclusive or first and then multiply, so
    // the position of a byte affects the result. The product may overflow: unsigned arithmetic
    // wraps, which is wanted here. Equal ids have equal bytes and so equal hashes, as unordered
    // containers require.
    std::size_t value = 0xcbf29ce484222325ULL;
    for (const std::uint8_t byte : id.bytes)
        value = (value ^ byte) * 0x100000001b3ULL;
    return value;
}
