/*
 * Gathers the program's help texts, item names and news into one manifest in Japanese and English,
 * and turns that manifest into JSON and back. make() lists the items once, switches the shared
 * interface language to each language in turn, takes a Reading of the texts under it, and then
 * merges the readings by id. The result passes through problems() before it is returned, so a
 * manifest with a gap ends in a thrown Problem. run() prints the JSON, or the reason there is
 * none. Reading JSON back checks its shape alone; the rules of problems() are a separate call.
 */
#include "quorlin/app/DocsManifest.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Approvals/SystemGestures.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"
#include "quorlin/views/guide/OnboardingView.hpp"

namespace quorlin::DocsManifest {

namespace {

using K = TextKey;

// --- JSON reading helpers --------------------------------------------------

[[noreturn]] void fail(std::string_view where, const std::string& what)
{
    // `where` is the path to the value, built up by the callers: a Japanese name that is a number
    // in the fourth key gives "keys[3].name.ja: not a text".
    throw ReadError(std::string(where) + ": " + what);
}

// The helpers that return a part of the document take the place's name as a
// view: GCC 14 suspects a reference returned by a call given a temporary
// string of pointing into it, and a view is not suspected.
const JSONValue::Object& objectOf(const JSONValue& value, std::string_view where)
{
    // A reference comes back, not a copy, so it must not be kept longer than the document it was
    // taken from.
    const JSONValue::Object* members = value.members();
    if (!members)
        fail(where, "not an object");
    return *members;
}

// A member that is there but null is refused like a missing one, with its own wording: without
// "app" the message is "manifest: no member app", with a null it is "manifest.app: null".
const JSONValue& required(const JSONValue::Object& object, std::string_view name, std::string_view where)
{
    const auto found = object.find(name);
    if (found == object.end())
        fail(where, "no member " + std::string(name));
    if (found->second.isNull())
        fail(std::string(where) + "." + std::string(name), "null");
    return found->second;
}

// Absent and null both give nullptr, so the caller sees one kind of "not there". A member of the
// wrong type is still returned, and fails when the caller reads it.
const JSONValue* optionalMember(const JSONValue::Object& object, std::string_view name)
{
    const auto found = object.find(name);
    if (found == object.end() || found->second.isNull())
        return nullptr;
    return &found->second;
}

std::string textOf(const JSONValue& value, const std::string& where)
{
    const std::string* text = value.text();
    if (!text)
        fail(where, "not a text");
    return *text;
}

// from_chars stops at the first character it cannot use, so the end has to be compared as well as
// the error: "12.5" would otherwise pass as 12. A number too large for 64 bits fails through the
// error code.
std::int64_t integerOf(const JSONValue& value, const std::string& where)
{
    const std::string* digits = value.numberText();
    std::int64_t result = 0;
    if (!digits)
        fail(where, "not a number");
    const auto [end, error] = std::from_chars(digits->data(), digits->data() + digits->size(), result);
    if (error != std::errc() || end != digits->data() + digits->size())
        fail(where, "not a whole number");
    return result;
}

const JSONValue::Array& arrayOf(const JSONValue& value, std::string_view where)
{
    const JSONValue::Array* items = value.items();
    if (!items)
        fail(where, "not an array");
    return *items;
}

// Takes whatever languages the object holds, even none. Whether the right ones are there is a
// question for problems(), not for the reader.
PerLanguage perLanguageOf(const JSONValue& value, const std::string& where)
{
    PerLanguage texts;
    for (const auto& [language, text] : objectOf(value, where))
        texts.emplace(language, textOf(text, where + "." + language));
    return texts;
}

// The two calls get different places on purpose: a missing member is reported against the object
// that lacks it, a wrong type against the member's own path.
std::string textMember(const JSONValue::Object& object, std::string_view name, const std::string& where)
{
    return textOf(required(object, name, where), where + "." + std::string(name));
}

// --- JSON writing helpers --------------------------------------------------

JSONValue perLanguageJSON(const PerLanguage& texts)
{
    JSONValue::Object members;
    for (const auto& [language, text] : texts)
        members.insert_or_assign(language, JSONValue::string(text));
    return JSONValue::object(std::move(members));
}

JSONValue textJSON(const std::string& text)
{
    return JSONValue::string(text);
}

// --- Items -----------------------------------------------------------------

std::function<std::string()> lookup(TextKey key)
{
    // The text is looked up when the function is called, not here. That is what lets one list of
    // items, made before any language is chosen, give names in each language that reading() runs
    // under.
    return [key] { return tr(key); };
}

// Appends one item for each case, in the order of `cases`, with the id "<group>.<case word>" that
// problems() later takes apart. `names` is either empty, for a group whose items have no name, or
// holds one key for each case in the same order. The two lists are matched by position alone, so a
// case added to an enum needs its name at the same place in the caller's list.
template <class Case>
void addGroup(std::vector<Item>& list, Group group, const std::vector<std::pair<Case, std::string_view>>& cases,
    const std::function<std::optional<HelpSpot>(Case)>& spot, const std::vector<TextKey>& names)
{
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Item item;
        item.id = std::string(toString(group)) + "." + std::string(cases[i].second);
        item.group = group;
        item.spot = spot(cases[i].first);
        if (!names.empty())
            item.name = lookup(names[i]);
        list.push_back(std::move(item));
    }
}

// The order of the enum's name table becomes the order of the items, and so the order the `names`
// passed to addGroup must follow.
template <NamedEnum Enum> std::vector<std::pair<Enum, std::string_view>> namedCases()
{
    return { EnumNames<Enum>::table.begin(), EnumNames<Enum>::table.end() };
}

HelpSpot tipSpot(HelpTip tip)
{
    return HelpSpot::tip(tip);
}

HelpSpot topicSpot(HelpTopic topic)
{
    return HelpSpot::topic(topic);
}

// The word becomes the second half of an item's id, so changing one changes the id in the
// manifest. There is no default label, which lets a compiler warn about a place without a word;
// the return after the switch serves values outside the enum's list.
std::string_view placeName(SystemGestures::Place place)
{
    using P = SystemGestures::Place;
    switch (place) {
    case P::pointAndClick:
        return "pointAndClick";
    case P::scrollAndZoom:
        return "scrollAndZoom";
    case P::moreGestures:
        return "moreGestures";
    case P::pointerControl:
        return "pointerControl";
    case P::alwaysOn:
        return "alwaysOn";
    }
    return "alwaysOn";
}

// Like placeName, these words end up in ids: they have to start with a small letter and hold
// nothing but ASCII letters and digits, or problems() turns the key down.
std::string_view stepName(OnboardingStep step)
{
    using S = OnboardingStep;
    switch (step) {
    case S::welcome:
        return "welcome";
    case S::permission:
        return "permission";
    case S::gestures:
        return "gestures";
    case S::assign:
        return "assign";
    case S::macUses:
        return "macUses";
    case S::menuBar:
        return "menuBar";
    case S::done:
        return "done";
    }
    return "done";
}

// True for an empty text too, since all_of holds over nothing. The bytes of a multi-byte UTF-8
// character are not among those listed, so a Japanese text is not blank.
bool isBlank(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
        [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; });
}

// Empty pieces are kept, so the number of pieces is one more than the number of full stops:
// "tip.hold" gives "tip" and "hold", "tip." gives "tip" and an empty piece, and an empty text
// gives one empty piece. The check of ids relies on this.
std::vector<std::string> splitAtFullStops(std::string_view text)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t stop = text.find('.', start);
        if (stop == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, stop - start));
        start = stop + 1;
    }
}

// substr cuts at the end of a short text instead of throwing, so a text shorter than the prefix
// simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Has to give the same id that addGroup makes for the section's item, because problems() looks for
// a news item's `opens` among the ids of the keys.
std::string sectionID(SettingsSection section)
{
    return "section." + std::string(toString(section));
}

// Puts the user's interface-language preference back when the build ends,
// however it ends.
class PreferenceGuard {
public:
    // Saves the preference as it stands now, so the guard must be made before the first choose()
    // of the build; made later, it would keep one of the build's own languages.
    PreferenceGuard()
        : saved_(InterfaceLanguage::shared().currentPreference())
    {
    }
    // Runs on a normal return and also while a Problem thrown in make() unwinds the stack.
    ~PreferenceGuard() { InterfaceLanguage::shared().choose(saved_); }
    // A copy would put the preference back a second time, at whatever moment the copy ended.
    PreferenceGuard(const PreferenceGuard&) = delete;
    PreferenceGuard& operator=(const PreferenceGuard&) = delete;

private:
    // Optional, so that having no preference is saved and put back as such and does not turn into
    // a chosen language.
    std::optional<std::string> saved_;
};

} // namespace

// The order counts: it is written to the manifest, and problems() compares the two lists element
// by element. A language added here must have whole texts of its own, or make() throws for it.
const std::vector<std::string>& languages()
{
    static const std::vector<std::string> list { "ja", "en" };
    return list;
}

// False in three cases: the key has no names at all, none in this language, or an empty one. A
// name of spaces counts as a name here, while problems() calls it blank.
bool Key::hasName(std::string_view language) const
{
    if (!name)
        return false;
    const auto found = name->find(std::string(language));
    return found != name->end() && !found->second.empty();
}

// --- Problem ------------------------------------------------------------------

Problem::Problem(Kind kind, std::string language, std::vector<std::string> items)
    : kind_(kind)
    , language_(std::move(language))
    , items_(std::move(items))
{
    // Made in the constructor's body, when the three members it reads have already been filled;
    // the parameters have been moved from by then.
    message_ = message();
}

Problem Problem::noTexts(std::string language)
{
    return Problem(Kind::noTexts, std::move(language), {});
}

Problem Problem::borrowed(std::string language, std::vector<std::string> keys)
{
    return Problem(Kind::borrowed, std::move(language), std::move(keys));
}

// The language stays empty, as the lines name the languages themselves and message() does not use
// it for this kind.
Problem Problem::incomplete(std::vector<std::string> lines)
{
    return Problem(Kind::incomplete, {}, std::move(lines));
}

// Keys are joined by spaces and problem lines by "; ", since the lines have spaces of their own.
// Two borrowed keys a and b in "ja" end the message with "English ones): a b".
std::string Problem::message() const
{
    auto joined = [this](std::string_view separator) {
        std::string out;
        for (std::size_t i = 0; i < items_.size(); ++i)
            out += (i > 0 ? std::string(separator) : std::string()) + items_[i];
        return out;
    };
    switch (kind_) {
    case Kind::noTexts:
        return "cannot read the " + language_ + " texts (Resources/" + language_ + ".lproj)";
    case Kind::borrowed:
        return "the " + language_
            + " texts are not whole (missing, or not filled in like the English ones): " + joined(" ");
    case Kind::incomplete:
        return joined("; ");
    }
    return {};
}

// --- JSON ---------------------------------------------------------------------

JSONValue toJSON(const Manifest& manifest)
{
    // The member names written here are those fromJSON() asks for, so a change to one side needs
    // the same change on the other.
    JSONValue::Array keys;
    for (const Key& key : manifest.keys) {
        // `id` and `group` are in each key; `spot` and `name` are left out when there is none, not
        // written as null. The reader takes both forms as absent.
        JSONValue::Object members { { "id", textJSON(key.id) }, { "group", textJSON(key.group) } };
        if (key.spot)
            members.insert_or_assign("spot", textJSON(*key.spot));
        if (key.name)
            members.insert_or_assign("name", perLanguageJSON(*key.name));
        keys.push_back(JSONValue::object(std::move(members)));
    }
    JSONValue::Object tips;
    for (const auto& [id, texts] : manifest.tips)
        tips.insert_or_assign(id, perLanguageJSON(texts));
    JSONValue::Object topics;
    // Topics nest twice: the topic's id leads to its languages, and each language to its title,
    // body and rows. Tips have one level less, with the text directly under the language.
    for (const auto& [id, perLanguage] : manifest.topics) {
        JSONValue::Object entries;
        for (const auto& [language, topic] : perLanguage) {
            JSONValue::Array rows;
            for (const Row& row : topic.rows) {
                // A row without a text, such as a menu bar state, is written with its title alone.
                JSONValue::Object rowMembers { { "title", textJSON(row.title) } };
                if (row.text)
                    rowMembers.insert_or_assign("text", textJSON(*row.text));
                rows.push_back(JSONValue::object(std::move(rowMembers)));
            }
            entries.insert_or_assign(language,
                JSONValue::object({ { "title", textJSON(topic.title) }, { "body", textJSON(topic.body) },
                    { "rows", JSONValue::array(std::move(rows)) } }));
        }
        topics.insert_or_assign(id, JSONValue::object(std::move(entries)));
    }
    JSONValue::Array news;
    for (const News& item : manifest.whatsNew) {
        news.push_back(JSONValue::object({ { "date", textJSON(item.date) }, { "version", textJSON(item.version) },
            { "symbol", textJSON(item.symbol) }, { "opens", textJSON(item.opens) },
            { "title", perLanguageJSON(item.title) }, { "text", perLanguageJSON(item.text) } }));
    }
    JSONValue::Array languageList;
    for (const std::string& language : manifest.languages)
        languageList.push_back(textJSON(language));
    return JSONValue::object({
        { "schema", JSONValue::number(manifest.schema) },
        { "app", textJSON(manifest.app) },
        { "version", textJSON(manifest.version) },
        { "reviewedVersion", textJSON(manifest.reviewedVersion) },
        { "languages", JSONValue::array(std::move(languageList)) },
        { "keys", JSONValue::array(std::move(keys)) },
        { "tips", JSONValue::object(std::move(tips)) },
        { "topics", JSONValue::object(std::move(topics)) },
        { "whatsNew", JSONValue::array(std::move(news)) },
    });
}

// Stops at the first member that is missing or has the wrong type, by throwing a ReadError.
// Members it does not know are passed over. The schema has to be a whole number, but which number
// is left to problems().
Manifest fromJSON(const JSONValue& value)
{
    const JSONValue::Object& top = objectOf(value, "manifest");
    Manifest manifest;
    manifest.schema = integerOf(required(top, "schema", "manifest"), "schema");
    manifest.app = textMember(top, "app", "manifest");
    manifest.version = textMember(top, "version", "manifest");
    manifest.reviewedVersion = textMember(top, "reviewedVersion", "manifest");
    for (const JSONValue& language : arrayOf(required(top, "languages", "manifest"), "languages"))
        manifest.languages.push_back(textOf(language, "languages"));

    const JSONValue::Array& keys = arrayOf(required(top, "keys", "manifest"), "keys");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The index counts from 0 and goes into the place's name, because at this point the key's
        // id may itself be what cannot be read.
        const std::string where = "keys[" + std::to_string(i) + "]";
        const JSONValue::Object& members = objectOf(keys[i], where);
        Key key;
        key.id = textMember(members, "id", where);
        key.group = textMember(members, "group", where);
        if (const JSONValue* spot = optionalMember(members, "spot"))
            key.spot = textOf(*spot, where + ".spot");
        if (const JSONValue* name = optionalMember(members, "name"))
            key.name = perLanguageOf(*name, where + ".name");
        manifest.keys.push_back(std::move(key));
    }

    for (const auto& [id, texts] : objectOf(required(top, "tips", "manifest"), "tips"))
        manifest.tips.emplace(id, perLanguageOf(texts, "tips." + id));

    for (const auto& [id, entries] : objectOf(required(top, "topics", "manifest"), "topics")) {
        // Taking the entry by [] creates it even when the topic has no languages. The topic then
        // stays in the manifest, and problems() can report each language it lacks.
        std::map<std::string, Topic>& perLanguage = manifest.topics[id];
        for (const auto& [language, entry] : objectOf(entries, "topics." + id)) {
            const std::string where = "topics." + id + "." + language;
            const JSONValue::Object& members = objectOf(entry, where);
            Topic topic;
            topic.title = textMember(members, "title", where);
            topic.body = textMember(members, "body", where);
            // `rows` must be there, though it may be an empty array; inside a row, `text` may be
            // absent or null.
            const JSONValue::Array& rows = arrayOf(required(members, "rows", where), where + ".rows");
            for (const JSONValue& rowValue : rows) {
                const JSONValue::Object& rowMembers = objectOf(rowValue, where + ".rows");
                Row row;
                row.title = textMember(rowMembers, "title", where + ".rows");
                if (const JSONValue* text = optionalMember(rowMembers, "text"))
                    row.text = textOf(*text, where + ".rows.text");
                topic.rows.push_back(std::move(row));
            }
            // `rows` above refers into the JSON document and not into `topic`, so moving the topic
            // away here leaves nothing dangling.
            perLanguage.emplace(language, std::move(topic));
        }
    }

    const JSONValue::Array& news = arrayOf(required(top, "whatsNew", "manifest"), "whatsNew");
    for (std::size_t i = 0; i < news.size(); ++i) {
        const std::string where = "whatsNew[" + std::to_string(i) + "]";
        const JSONValue::Object& members = objectOf(news[i], where);
        News item;
        item.date = textMember(members, "date", where);
        item.version = textMember(members, "version", where);
        item.symbol = textMember(members, "symbol", where);
        item.opens = textMember(members, "opens", where);
        // Title and text are required as objects, but an empty object passes here; the languages
        // it lacks come up in problems().
        item.title = perLanguageOf(required(members, "title", where), where + ".title");
        item.text = perLanguageOf(required(members, "text", where), where + ".text");
        manifest.whatsNew.push_back(std::move(item));
    }
    return manifest;
}

// The parsed document is a temporary that lives until fromJSON() has returned. The manifest holds
// copies of its texts, so nothing in it points back into the document.
Manifest read(std::string_view text)
{
    return fromJSON(JSONValue::parse(text));
}

std::string json(const Manifest& manifest)
{
    // The canonical writer already ends the document with its one line feed.
    return toJSON(manifest).serialized();
}

// --- Items --------------------------------------------------------------------

std::vector<Item> items()
{
    using GK = Gesture::Kind;
    using AK = AssignmentAction::Kind;
    using S = SettingsSection;
    using T = HelpTip;
    // The order in which the groups are added is the order of the keys in the manifest. No text is
    // looked up while the list is made, so it does not depend on the current language.
    std::vector<Item> list;

    // Holding has a tip of its own; the other kinds share the topic about gestures. The names are
    // matched to the kinds by position.
    addGroup<GK>(list, Group::gesture, namedCases<GK>(),
        [](GK kind) { return kind == GK::hold ? tipSpot(T::hold) : topicSpot(HelpTopic::gestures); },
        { K::kindSwipe, K::kindTap, K::kindDoubleTap, K::kindPinch, K::kindRotate, K::kindEdgeSwipe, K::kindCornerTap,
            K::kindTipTap, K::kindShape, K::kindHold });

    std::vector<std::pair<AK, std::string_view>> actions;
    // The pairs come from allCases() and toString(), so it is the order of allCases() that the
    // names below have to match.
    for (const AK kind : allCases<AK>())
        actions.emplace_back(kind, toString(kind));
    addGroup<AK>(list, Group::action, actions,
        [](AK kind) {
            // Opening an app, a link or a file is explained by one tip, so three items carry the
            // same spot.
            switch (kind) {
            case AK::key:
                return tipSpot(T::keys);
            case AK::text:
                return tipSpot(T::text);
            case AK::keys:
                return tipSpot(T::keyList);
            case AK::openApp:
            case AK::openURL:
            case AK::openFile:
                return tipSpot(T::open);
            case AK::runShortcut:
                return tipSpot(T::runShortcut);
            }
            return tipSpot(T::keys);
        },
        { K::doesKey, K::doesText, K::doesKeys, K::doesApp, K::doesLink, K::doesFile, K::doesShortcut });

    // The help section has no spot. The lambda's return type is written out because its branches
    // return a HelpSpot in one case and nullopt in the other, which could not be deduced.
    addGroup<S>(list, Group::section, namedCases<S>(),
        [](S section) -> std::optional<HelpSpot> {
            switch (section) {
            case S::assignments:
                return tipSpot(T::assign);
            case S::shapes:
                return tipSpot(T::shapes);
            case S::history:
                return tipSpot(T::history);
            case S::general:
                return tipSpot(T::language);
            case S::help:
                return std::nullopt;
            }
            return std::nullopt;
        },
        { K::navAssignments, K::navShapes, K::navHistory, K::navGeneral, K::navHelp });

    // All the modes lead to the tip on shapes, which the shapes section links to as well.
    addGroup<DrawTrigger::Mode>(list, Group::drawMode, namedCases<DrawTrigger::Mode>(),
        [](DrawTrigger::Mode) { return tipSpot(T::shapes); },
        { K::triggerOff, K::triggerAfterGesture, K::triggerCornerStart, K::triggerRestingFinger, K::triggerAfterCircle,
            K::triggerDirect });

    addGroup<Appearance>(list, Group::appearance, namedCases<Appearance>(),
        [](Appearance) { return tipSpot(T::theme); }, { K::appearanceSystem, K::appearanceLight, K::appearanceDark });

    addGroup<AppScope::Mode>(list, Group::appScope, namedCases<AppScope::Mode>(),
        [](AppScope::Mode) { return tipSpot(T::target); }, { K::scopeModeAll, K::scopeModeOnly, K::scopeModeExcept });

    // What the target list offers: only the kind matters, not the name.
    const std::vector<std::pair<TargetScope::Kind, std::string_view>> targets { { TargetScope::app({}).kind, "app" },
        { TargetScope::group({}).kind, "group" } };
    // The empty list of names leaves both items without a name, so their keys carry an id, a group
    // and a spot.
    addGroup<TargetScope::Kind>(list, Group::target, targets,
        [](TargetScope::Kind kind) { return tipSpot(kind == TargetScope::Kind::app ? T::target : T::groups); }, {});

    // The documented words, not the settings file's own names of the kinds.
    const std::vector<std::pair<Feedback::Kind, std::string_view>> feedback {
        { Feedback::Kind::onScreen, "onScreen" },
        { Feedback::Kind::haptic, "haptic" },
        { Feedback::Kind::sound, "sound" },
    };
    addGroup<Feedback::Kind>(list, Group::feedback, feedback,
        [](Feedback::Kind kind) {
            switch (kind) {
            case Feedback::Kind::onScreen:
                return tipSpot(T::onScreen);
            case Feedback::Kind::haptic:
                return tipSpot(T::haptic);
            case Feedback::Kind::sound:
                return tipSpot(T::sound);
            }
            return tipSpot(T::onScreen);
        },
        { K::generalOnScreen, K::generalHaptic, K::generalSound });

    // The place's word comes from placeName(), and the order from allPlaces, which the names below
    // follow.
    std::vector<std::pair<SystemGestures::Place, std::string_view>> places;
    for (const SystemGestures::Place place : SystemGestures::allPlaces)
        places.emplace_back(place, placeName(place));
    addGroup<SystemGestures::Place>(list, Group::macPlace, places,
        [](SystemGestures::Place) { return tipSpot(T::overlap); },
        { K::placePointClick, K::placeScrollZoom, K::placeMoreGestures, K::placePointerControl, K::placeAlwaysOn });

    using O = OnboardingStep;
    std::vector<std::pair<O, std::string_view>> steps;
    // The steps are listed by hand, so a new one has to be added here, in stepName(), in the
    // switch below and, at the same position, in the names.
    for (const O step : { O::welcome, O::permission, O::gestures, O::assign, O::macUses, O::menuBar, O::done })
        steps.emplace_back(step, stepName(step));
    addGroup<O>(list, Group::onboarding, steps,
        [](O step) {
            // The first and the last step both lead to the topic on starting; the steps between
            // have their own tips or topics.
            switch (step) {
            case O::welcome:
            case O::done:
                return topicSpot(HelpTopic::start);
            case O::permission:
                return tipSpot(T::accessibility);
            case O::gestures:
                return topicSpot(HelpTopic::gestures);
            case O::assign:
                return tipSpot(T::assign);
            case O::macUses:
                return tipSpot(T::overlap);
            case O::menuBar:
                return topicSpot(HelpTopic::menuBar);
            }
            return topicSpot(HelpTopic::start);
        },
        { K::onbWelcomeTitle, K::onbPermissionTitle, K::onbGesturesTitle, K::onbAssignTitle, K::onbMacTitle,
            K::onbMenuTitle, K::onbDoneTitle });

    std::vector<std::pair<HelpTip, std::string_view>> tips;
    for (const HelpTip tip : Help::allTips())
        tips.emplace_back(tip, caseName(tip));
    // Tips and topics are what spots point to, so they have no spot themselves. They must still be
    // items: problems() accepts a spot only when its id is among the keys. Tips have no name
    // either; their texts go into the manifest's `tips`.
    addGroup<HelpTip>(list, Group::tip, tips, [](HelpTip) { return std::optional<HelpSpot>(); }, {});

    addGroup<HelpTopic>(list, Group::topic, namedCases<HelpTopic>(),
        [](HelpTopic) { return std::optional<HelpSpot>(); },
        { K::helpStartTitle, K::helpGesturesTitle, K::helpMenuTitle, K::helpTroubleTitle, K::helpPrivacyTitle });
    return list;
}

// A set, because many items share a spot: the three opening actions add one entry between them.
// Items without a spot add nothing.
std::set<HelpSpot> linkedSpots()
{
    std::set<HelpSpot> spots;
    for (const Item& item : items())
        if (item.spot)
            spots.insert(*item.spot);
    return spots;
}

// --- Building -----------------------------------------------------------------

std::vector<std::string> borrowedKeys(std::string_view language, const std::optional<TextTable>& table)
{
    // Compares the table of texts with what the language's own bundle holds, and lists the keys
    // where the two part. Without a bundle no key has a text of its own, so each key that is not a
    // plural is listed. A table passed in takes the place of the loaded one.
    const std::optional<LanguageBundle> bundle = InterfaceLanguage::bundle(language);
    const TextTable compared = table ? *table : InterfaceLanguage::loadTexts(language);
    std::vector<std::string> listed;
    for (const TextKey key : TextKeys::all()) {
        // Plural keys are skipped before the comparison, so a plural that is missing or differs
        // does not show up in this list.
        if (TextKeys::isPlural(key))
            continue;
        const std::optional<std::string> own = bundle ? bundleText(&*bundle, key) : std::nullopt;
        const std::string* standing = compared.find(key);
        // The order of the tests matters: `standing` and `own` are dereferenced only after both
        // are known to be there.
        if (!own || !standing || *standing != *own)
            listed.emplace_back(TextKeys::name(key));
    }
    return listed;
}

// The texts are looked up on the spot, so the rows are in the language chosen at the moment of the
// call. A caller wanting another language must choose it first, as make() does.
std::vector<Row> rows(HelpTopic topic)
{
    std::vector<Row> list;
    switch (topic) {
    case HelpTopic::gestures: {
        // Pairs the name of each gesture kind, the same key the gesture items use, with its
        // explanation.
        const std::pair<TextKey, TextKey> kinds[] = {
            { K::kindSwipe, K::helpKindSwipe },
            { K::kindTap, K::helpKindTap },
            { K::kindDoubleTap, K::helpKindDoubleTap },
            { K::kindPinch, K::helpKindPinch },
            { K::kindRotate, K::helpKindRotate },
            { K::kindEdgeSwipe, K::helpKindEdge },
            { K::kindCornerTap, K::helpKindCorner },
            { K::kindTipTap, K::helpKindTip },
            { K::kindShape, K::helpKindShape },
            { K::kindHold, K::helpKindHold },
        };
        for (const auto& [title, text] : kinds)
            list.push_back({ tr(title), tr(text) });
        return list;
    }
    case HelpTopic::menuBar:
        // The states of the menu bar are titles without a text, which later makes a paragraph of
        // one line.
        for (const TextKey title : { K::menuRunning, K::menuPaused, K::menuTryMode, K::onbMenuAttention })
            list.push_back({ tr(title), std::nullopt });
        return list;
    case HelpTopic::start:
    case HelpTopic::trouble:
    case HelpTopic::privacy:
        for (const HelpFact& fact : Help::facts(topic))
            list.push_back({ fact.title, fact.text });
        return list;
    }
    return list;
}

// A snapshot of the texts under the language chosen at the moment of the call. Everything is
// copied out as strings, so the next choose() in make() does not alter a reading already taken.
Reading reading(const std::vector<Item>& items)
{
    Reading result;
    // An item without a name leaves no entry, so those who read `names` have to look with find().
    for (const Item& item : items)
        if (item.name)
            result.names.insert_or_assign(item.id, item.name());
    for (const HelpTip tip : Help::allTips())
        result.tips.emplace(HelpSpot::tip(tip).id(), Help::text(tip));
    for (const HelpTopic topic : Help::allTopics()) {
        Topic entry;
        entry.title = tr(Help::title(topic));
        entry.rows = rows(topic);
        std::vector<std::string> paragraphs;
        // A row becomes one paragraph, its text on the line below its title. With the rows A/a and
        // B (no text), the body is "A\na\n\nB": one line feed inside a paragraph, two between
        // paragraphs.
        for (const Row& row : entry.rows)
            paragraphs.push_back(row.text ? row.title + "\n" + *row.text : row.title);
        // Gestures and the menu bar close with a paragraph that goes into the body alone, so for
        // these two topics the body says more than the rows do.
        if (topic == HelpTopic::gestures)
            paragraphs.push_back(tr(K::helpGesturesBody));
        if (topic == HelpTopic::menuBar)
            paragraphs.push_back(tr(K::helpMenuHidden));
        for (std::size_t i = 0; i < paragraphs.size(); ++i)
            entry.body += (i > 0 ? "\n\n" : "") + paragraphs[i];
        result.topics.emplace(HelpSpot::topic(topic).id(), std::move(entry));
    }
    // Kept as a list in the order of WhatsNew::entries, without ids; news() finds a text again by
    // the entry's index.
    for (const WhatsNew::Entry& entry : WhatsNew::entries)
        result.news.emplace_back(tr(entry.title), tr(entry.text));
    return result;
}

// `index` must be the entry's position in WhatsNew::entries, since the texts in the readings are
// found by that number and not by date or symbol.
News news(std::size_t index, const WhatsNew::Entry& entry, const std::map<std::string, Reading>& readings)
{
    News item;
    item.date = entry.date;
    item.version = entry.version;
    item.symbol = entry.symbol;
    item.opens = sectionID(entry.opens);
    for (const std::string& language : languages()) {
        const auto found = readings.find(language);
        // A language with no reading, or with fewer news than the index needs, is left out instead
        // of getting an empty text; problems() then names it.
        if (found == readings.end() || index >= found->second.news.size())
            continue;
        item.title.emplace(language, found->second.news[index].first);
        item.text.emplace(language, found->second.news[index].second);
    }
    return item;
}

// Compares optionals, so a text absent on both sides counts as the same, and one absent on a
// single side as different.
bool sameText(const std::string& language, const News& news, const TextTables& tables, const WhatsNew::Entry& entry)
{
    // Gives nothing both when there is no table for the language and when the table lacks the key.
    auto tableText = [&](TextKey key) -> std::optional<std::string> {
        const auto table = tables.find(language);
        if (table == tables.end())
            return std::nullopt;
        if (const std::string* text = table->second.find(key))
            return *text;
        return std::nullopt;
    };
    auto newsText = [&](const PerLanguage& texts) -> std::optional<std::string> {
        const auto found = texts.find(language);
        return found == texts.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    return newsText(news.title) == tableText(entry.title) && newsText(news.text) == tableText(entry.text);
}

// Date, version and the texts in the languages of languages() decide. Symbol and `opens` are not
// compared, so a change to one of those still matches.
bool News::matches(const WhatsNew::Entry& entry, const TextTables& tables) const
{
    if (date != entry.date || version != entry.version)
        return false;
    for (const std::string& language : languages())
        if (!sameText(language, *this, tables, entry))
            return false;
    return true;
}

Manifest make()
{
    const std::vector<Item> list = items();
    // Must stand before the loop, which changes the language shared by the whole program. Until
    // the guard ends, tr() called from anywhere else gives texts in the build's language too.
    const PreferenceGuard guard;
    InterfaceLanguage& interface = InterfaceLanguage::shared();
    std::map<std::string, Reading> readings;
    for (const std::string& language : languages()) {
        interface.choose(language);
        // After choose(), the language in force is asked for again, because asking for one does
        // not prove it was taken. Without this check, texts of another language could be filed
        // under this one.
        if (interface.currentLanguage() != language || !InterfaceLanguage::bundle(language))
            throw Problem::noTexts(language);
        // Checked before the reading is taken, so that no text standing in from elsewhere reaches
        // the manifest as this language's own.
        std::vector<std::string> borrowed = borrowedKeys(language);
        if (!borrowed.empty()) {
            // Cuts the list to the first five keys to keep the message short: 12 become 5, while 3
            // stay 3, as the smaller of the two numbers is taken.
            borrowed.resize(std::min<std::size_t>(borrowed.size(), 5));
            throw Problem::borrowed(language, std::move(borrowed));
        }
        readings.emplace(language, reading(list));
    }

    Manifest manifest;
    manifest.schema = 1;
    manifest.app = std::string(QuorlinInfo::productName);
    manifest.version = std::string(QuorlinInfo::version);
    manifest.reviewedVersion = std::string(helpReviewedVersion);
    manifest.languages = languages();
    for (const Item& item : list) {
        Key key;
        key.id = item.id;
        key.group = std::string(toString(item.group));
        if (item.spot)
            key.spot = item.spot->id();
        if (item.name) {
            // Creates an empty set of names first. Should a language have no name for the item,
            // the key still has `name`, and problems() reports the gap; without the set it would
            // pass as an item that has no name.
            key.name.emplace();
            for (const std::string& language : languages()) {
                // at() cannot fail here: the loop above either stored a reading for each language
                // or threw.
                const std::map<std::string, std::string>& names = readings.at(language).names;
                if (const auto found = names.find(item.id); found != names.end())
                    key.name->emplace(language, found->second);
            }
        }
        manifest.keys.push_back(std::move(key));
    }
    for (const HelpTip tip : Help::allTips()) {
        const std::string id = HelpSpot::tip(tip).id();
        // The entry is made even if no language has a text, so the tip's id is present and its
        // blank languages are reported.
        PerLanguage& texts = manifest.tips[id];
        for (const std::string& language : languages())
            if (const auto found = readings.at(language).tips.find(id); found != readings.at(language).tips.end())
                texts.emplace(language, found->second);
    }
    for (const HelpTopic topic : Help::allTopics()) {
        const std::string id = HelpSpot::topic(topic).id();
        std::map<std::string, Topic>& entries = manifest.topics[id];
        for (const std::string& language : languages()) {
            const std::map<std::string, Topic>& read = readings.at(language).topics;
            if (const auto found = read.find(id); found != read.end())
                entries.emplace(language, found->second);
        }
    }
    // The index ties the entry to its texts in the readings, so this loop has to run over the same
    // list in the same order as the one in reading().
    for (std::size_t i = 0; i < WhatsNew::entries.size(); ++i)
        manifest.whatsNew.push_back(news(i, WhatsNew::entries[i], readings));

    // The finished manifest is put to the same test as one read from JSON. All the lines go into
    // one Problem, so a single run shows everything there is to mend.
    std::vector<std::string> lines = problems(manifest);
    if (!lines.empty())
        throw Problem::incomplete(std::move(lines));
    return manifest;
}

// --- Problems -----------------------------------------------------------------

std::vector<std::string> blankLanguages(const std::optional<PerLanguage>& texts, const std::vector<std::string>& in)
{
    // The languages of `in` with no text or a blank one, in the order of `in`. Without any texts
    // at all, that is the whole of `in`.
    std::vector<std::string> blank;
    for (const std::string& language : in) {
        if (!texts) {
            blank.push_back(language);
            continue;
        }
        const auto found = texts->find(language);
        if (found == texts->end() || isBlank(found->second))
            blank.push_back(language);
    }
    return blank;
}

// One count for each language the topic has, in the map's order. The caller asks only whether they
// are equal, so the languages are dropped.
std::vector<std::size_t> rowCounts(const std::map<std::string, Topic>& topic)
{
    std::vector<std::size_t> counts;
    for (const auto& [language, entry] : topic)
        counts.push_back(entry.rows.size());
    return counts;
}

// Compares with ASCII ranges, so the locale has no say and any byte of a non-ASCII character
// counts as not alphanumeric. An empty text gives false, which is why the check of ids tests for
// emptiness separately.
bool hasNonAlphanumeric(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
        [](char c) { return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')); });
}

// Goes through the whole manifest and gathers one line for each fault instead of stopping at the
// first; an empty result means the manifest holds to the rules. Nothing is thrown, so it can also
// be put to a manifest that came from read().
std::vector<std::string> problems(const Manifest& manifest)
{
    std::vector<std::string> lines;
    // The texts are checked against the languages the manifest itself names. If that list differs
    // from languages(), this is reported once, and the later checks do not repeat it for each
    // text.
    const std::vector<std::string>& own = manifest.languages;

    if (manifest.schema != 1)
        lines.push_back("schema is " + std::to_string(manifest.schema) + ", not 1");
    if (manifest.languages != languages())
        lines.push_back("languages are " + JSONValue::quotedList(manifest.languages));
    if (isBlank(manifest.version))
        lines.push_back("no version");
    if (isBlank(manifest.reviewedVersion))
        lines.push_back("no reviewedVersion");

    // Filled from all the keys before any spot is looked at, because a spot may point forward:
    // items() puts tips and topics after the items that link to them. An id that occurs three
    // times is listed once, as `twice` is a set.
    std::set<std::string> ids;
    std::set<std::string> twice;
    for (const Key& key : manifest.keys)
        if (!ids.insert(key.id).second)
            twice.insert(key.id);
    if (!twice.empty())
        lines.push_back("ids twice: " + JSONValue::quotedList({ twice.begin(), twice.end() }));

    for (const Key& key : manifest.keys) {
        const std::vector<std::string> pieces = splitAtFullStops(key.id);
        // The tests run from left to right, and each guards the next: the count of pieces before
        // they are indexed, and the empty test before the first character. With the group "tip",
        // "tip.hold" passes; "tip.Hold" fails on the capital, and "tip.a.b" on having three
        // pieces.
        const bool wellFormed = pieces.size() == 2 && pieces[0] == key.group && fromString<Group>(key.group).has_value()
            && !pieces[1].empty() && pieces[1][0] >= 'a' && pieces[1][0] <= 'z' && !hasNonAlphanumeric(pieces[1]);
        if (!wellFormed)
            lines.push_back(key.id + ": not <group>.<name>");
        if (key.spot) {
            // The spot must be an existing id and also of the right group; the id of a section,
            // for example, exists but explains nothing.
            const bool links
                = ids.contains(*key.spot) && (startsWith(*key.spot, "tip.") || startsWith(*key.spot, "topic."));
            if (!links)
                lines.push_back(key.id + ": its spot " + *key.spot + " is not a tip or a topic");
        }
        // Having no names is allowed, as for tips and targets. A key that has them must have one
        // in each of the manifest's languages.
        if (key.name) {
            const std::vector<std::string> blank = blankLanguages(key.name, own);
            if (!blank.empty())
                lines.push_back(key.id + ": no name in " + JSONValue::quotedList(blank));
        }
    }

    // Members of an object against the ids of one group's keys.
    auto differing = [&](std::string_view group, const std::set<std::string>& members) {
        // Gives the ids found on one side only, whichever side that is: keys {tip.a, tip.b}
        // against members {tip.b, tip.c} give tip.a and tip.c. set_symmetric_difference needs
        // sorted input, which the two sets provide.
        std::set<std::string> keyed;
        for (const Key& key : manifest.keys)
            if (key.group == group)
                keyed.insert(key.id);
        std::vector<std::string> apart;
        std::set_symmetric_difference(
            keyed.begin(), keyed.end(), members.begin(), members.end(), std::back_inserter(apart));
        return apart;
    };

    std::set<std::string> tipNames;
    for (const auto& [id, texts] : manifest.tips)
        tipNames.insert(id);
    if (const std::vector<std::string> apart = differing("tip", tipNames); !apart.empty())
        lines.push_back("tips and the tip keys differ: " + JSONValue::quotedList(apart));
    // Loops over the tips that are there; one that has a key but no entry was already caught by
    // the comparison above.
    for (const auto& [id, texts] : manifest.tips) {
        const std::vector<std::string> blank = blankLanguages(texts, own);
        if (!blank.empty())
            lines.push_back(id + ": no text in " + JSONValue::quotedList(blank));
    }

    std::set<std::string> topicNames;
    for (const auto& [id, entries] : manifest.topics)
        topicNames.insert(id);
    if (const std::vector<std::string> apart = differing("topic", topicNames); !apart.empty())
        lines.push_back("topics and the topic keys differ: " + JSONValue::quotedList(apart));
    for (const auto& [id, entries] : manifest.topics) {
        for (const std::string& language : own) {
            const auto found = entries.find(language);
            // A language that is absent gets its own line, and the rest of the checks are skipped
            // for it, as there is no topic to look into.
            if (found == entries.end()) {
                lines.push_back(id + ": not in " + language);
                continue;
            }
            const Topic& topic = found->second;
            // A row may lack a text, but a text that is there must not be blank. A topic without
            // any rows passes this test.
            const bool emptyRow = std::any_of(topic.rows.begin(), topic.rows.end(),
                [](const Row& row) { return isBlank(row.title) || (row.text && isBlank(*row.text)); });
            if (isBlank(topic.title) || isBlank(topic.body) || emptyRow)
                lines.push_back(id + ": a title, the body or a row is empty in " + language);
        }
        const std::vector<std::size_t> counts = rowCounts(entries);
        // Looks for two neighbouring counts that differ; if no neighbours differ, all are equal.
        // The counts 5 and 5 pass, 5 and 4 are reported. One language or none has no neighbours
        // and passes.
        if (std::adjacent_find(counts.begin(), counts.end(), std::not_equal_to<>()) != counts.end())
            lines.push_back(id + ": not the same rows in every language");
    }

    for (const News& item : manifest.whatsNew) {
        const std::string start = "what's new " + item.date + " " + item.symbol;
        // Title and text feed one set, so a language that lacks both is named once in the line.
        std::set<std::string> missing;
        for (const std::string& language : blankLanguages(item.title, own))
            missing.insert(language);
        for (const std::string& language : blankLanguages(item.text, own))
            missing.insert(language);
        if (!missing.empty())
            lines.push_back(
                start + ": no title or text in " + JSONValue::quotedList({ missing.begin(), missing.end() }));
        // The id must exist and belong to a section, so a tip or topic is refused even though its
        // id is among the keys.
        if (!ids.contains(item.opens) || !startsWith(item.opens, "section."))
            lines.push_back(start + ": opens " + item.opens + ", which is not a section");
        // The date has to be one that WhatsNew::date() can read, not merely a text that is not
        // blank.
        if (!WhatsNew::date(item.date) || isBlank(item.version) || isBlank(item.symbol))
            lines.push_back(start + ": no date, version or symbol");
    }
    return lines;
}

// --- The command --------------------------------------------------------------

int run()
{
    // The text is built completely before anything is written, so when make() throws, standard
    // output stays empty and a program reading it does not get half a document.
    std::string text;
    try {
        text = json(make());
    } catch (const std::exception& error) {
        // A Problem's what() is its message.
        const std::string line = "no manifest: " + std::string(error.what()) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        // The value tells a failed build (1) from a written manifest (0); the reason has gone to
        // standard error, apart from the JSON.
        return 1;
    }
    // Written with its length and no added line feed, so the output is byte for byte what json()
    // returned.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

} // namespace quorlin::DocsManifest
