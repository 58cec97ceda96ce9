/*
 * Compares the member tree of a settings file with the settings that were read from it, and gives
 * lines of text about what was written but is unknown, replaced or without effect. hints() hands
 * tree, settings and read indices to walk(), which goes through the top-level members in a fixed
 * order and passes each finding to a Collector. The Collector holds the lines and a count of what
 * was left out, and hints() then cuts the result to the length to show. Tree, settings and indices
 * have to come from the same reading, because many messages are decided by a difference between
 * them. Neither the tree nor the settings are changed here.
 */
#include "QuorlinCore/Settings/SettingsHints.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <set>
#include <span>
#include <string_view>
#include <system_error>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Actions/KeyCodes.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"

namespace quorlin::SettingsHints {

namespace {

using Names = std::span<const std::string_view>;

// The name lists decide what unlistedNames() reports. A member added to the file format needs its
// name in the matching list as well, or a file that uses it correctly is told that the name is
// unknown.
constexpr std::array<std::string_view, 9> topLevelNames { "version", "tuning", "assignments", "drawing", "language",
    "appearance", "onboardingDone", "feedback", "appGroups" };
constexpr std::array<std::string_view, 9> assignmentNames { "id", "enabled", "gesture", "action", "shortcut", "apps",
    "note", "needsKey", "blockClicks" };
constexpr std::array<std::string_view, 3> shortcutNames { "key", "modifiers", "keyCode" };
constexpr std::array<std::string_view, 3> scopeNames { "mode", "bundleIDs", "groups" };
constexpr std::array<std::string_view, 3> groupNames { "id", "name", "bundleIDs" };
constexpr std::array<std::string_view, 3> drawingNames { "trigger", "minScore", "shapes" };
constexpr std::array<std::string_view, 2> triggerNames { "mode", "gesture" };
constexpr std::array<std::string_view, 3> shapeNames { "id", "name", "samples" };
constexpr std::array<std::string_view, 1> waitNames { "wait" };
// The home folder that only lets the form of a path be judged; nothing is
// looked up on the disk.
constexpr std::string_view formHome = "/Users/x";

// Text from the file (member names, codes, ids) shown so that nothing in it
// can hide, turn the text around it or break the line: line breaks and tabs
// as symbols, invisible and direction-changing characters as their marks.
std::string outside(std::string_view text)
{
    // Bytes of non-ASCII characters fail this test whether char is signed (they are negative) or
    // unsigned (they are above 0x7F), so all such text takes the longer way below.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
    if (plain)
        return std::string(text);
    // The two symbols are put in after shown() has run, so they are not themselves passed through
    // it.
    std::string shown = ActionWords::shown(text);
    shown = TextClasses::replacingAll(shown, "\n", "↩");
    return TextClasses::replacingAll(shown, "\t", "⇥");
}

std::string quoted(std::string_view text)
{
    return "\"" + outside(text) + "\"";
}

// Accepts null, so the result of a member lookup can be passed straight in; after a true result,
// *value->members() may be dereferenced.
bool isObject(const JSONValue* value)
{
    return value != nullptr && value->members() != nullptr;
}

// Gathers the hints in the order they are found, with an upper limit on the lines held.
// walk_.lines and walk_.more belong together: a hint either becomes a line or raises the count.
class Collector {
public:
    // Moves the result out, so it has to be the last call on a Collector.
    Walk take() { return std::move(walk_); }

    void add(const std::string& message, std::string_view place)
    {
        // Once mostLines lines are held, a further hint is counted and its text dropped. The list
        // stays bounded for a file full of mistakes, and since nothing is replaced, the earliest
        // findings are the ones kept.
        if (walk_.lines.size() >= mostLines) {
            ++walk_.more;
            return;
        }
        walk_.lines.push_back(place.empty() ? message : std::string(place) + ": " + message);
    }

    // For findings or elements that get no line of their own but still belong in the closing
    // "more" number.
    void count(std::int64_t hints) { walk_.more += hints; }

    // Reports the members of one object that are not in `known`. An empty place stands for the top
    // level, where add() writes the message without a prefix.
    void unlistedNames(const JSONValue::Object& members, Names known, std::string_view place)
    {
        std::vector<std::string> unlisted;
        for (const auto& member : members) {
            if (std::find(known.begin(), known.end(), member.first) == known.end())
                unlisted.push_back(member.first);
        }
        // Byte order of UTF-8 is the order of the scalars.
        std::sort(unlisted.begin(), unlisted.end());
        // The surplus is counted before the resize, which would lose its size. As the names are
        // already sorted, the ones kept are the first in byte order, whatever order the object
        // holds them in.
        if (unlisted.size() > mostNames) {
            count(static_cast<std::int64_t>(unlisted.size() - mostNames));
            unlisted.resize(mostNames);
        }
        for (const std::string& name : unlisted)
            add(quoted(name) + " is not a name Quorlin knows (it stays in the file and is not used)", place);
    }

    // Compares a number as written with the value in use and reports a difference. With 1.5
    // written for "minScore" and 0.9 in use, the line is: drawing: "minScore" is 1.5, outside what
    // it can be: 0.9 is used. A member that was left out gives no hint.
    void numberHint(const JSONValue* value, std::string_view name, std::string_view place, double used)
    {
        if (value == nullptr)
            return;
        const std::string* written = value->numberText();
        const std::optional<double> read = written != nullptr ? saturatedDouble(*written) : std::nullopt;
        // Covers a value that is not a number as well as number text that gives no double. Past
        // this point `written` cannot be null, which the message below relies on.
        if (!read) {
            add("\"" + std::string(name) + "\" is not a number: " + numberText(used) + " is used", place);
            return;
        }
        // The comparison is exact, so even the smallest difference gives a hint. The caller
        // therefore has to pass `used` in the form it has after being read from the file.
        if (*read == used)
            return;
        add("\"" + std::string(name) + "\" is " + outside(*written) + ", outside what it can be: " + numberText(used)
                + " is used",
            place);
    }

    // The hints about "appGroups"; gives the number of elements left unexamined.
    std::int64_t groupHints(const JSONValue& groups)
    {
        const JSONValue::Array* elements = groups.items();
        if (elements == nullptr) {
            add("\"appGroups\" is not a list: no group is used", "");
            return 0;
        }
        // Holds the ids of the elements that could be read, including those past the limit on
        // groups; unreadable elements and repeats add nothing to it.
        std::set<std::string> seen;
        const std::size_t examined = std::min(elements->size(), mostElements);
        for (std::size_t i = 0; i < examined; ++i) {
            const std::string place = "appGroups[" + decimal(i) + "]";
            const JSONValue& element = (*elements)[i];
            std::optional<AppGroup> group;
            // Each element is read again by itself, so the hint carries the reason given by the
            // reading code, and a failure ends the look at this element but not at the list.
            try {
                group = AppGroup::fromJSON(root(element));
            } catch (const std::exception& error) {
                add("it is not used: " + SettingsFile::reason(error), place);
                continue;
            }
            // Repeats are sorted out before the limit is tested, so a repeated id does not use up
            // one of the allowed places.
            if (!seen.insert(group->id).second) {
                add("it is not used: an earlier group has the same \"id\"", place);
                continue;
            }
            // The current id is already in the set, so the size passes AppGroup::most at the first
            // distinct group beyond the limit and stays past it for each later one.
            if (seen.size() > AppGroup::most) {
                add("it is not used: there are more than " + decimal(AppGroup::most) + " groups", place);
                continue;
            }
            // The dereference relies on fromJSON() having thrown for an element that is not an
            // object.
            unlistedNames(*element.members(), groupNames, place);
            if (group->bundleIDs.empty())
                add("it has no apps, so it adds no app to the assignments that name it", place);
        }
        // The caller adds this to the count, so a very long list shows up in the closing number.
        return static_cast<std::int64_t>(elements->size() - examined);
    }

    // Requires `drawing` to be an object, which walk() checks before the call. `settings` supplies
    // what is really in use, so the messages do not have to repeat the rules of reading.
    void drawingHints(const JSONValue& drawing, const Settings& settings)
    {
        const JSONValue::Object& members = *drawing.members();
        unlistedNames(members, drawingNames, "drawing");
        numberHint(drawing.member("minScore"), "minScore", "drawing", settings.drawing.minScore);

        if (const JSONValue* trigger = drawing.member("trigger")) {
            if (!isObject(trigger)) {
                add("\"trigger\" is not an object: drawings are off", "drawing");
            } else {
                unlistedNames(*trigger->members(), triggerNames, "drawing.trigger");
                if (const JSONValue* mode = trigger->member("mode")) {
                    // Three outcomes: a value that is no known mode is reported as such, a known
                    // mode that differs from the one in use is put down to its gesture, and a mode
                    // that was taken over gives no hint.
                    const std::optional<DrawTrigger::Mode> known
                        = mode->text() != nullptr ? fromString<DrawTrigger::Mode>(*mode->text()) : std::nullopt;
                    if (!known)
                        add("\"mode\" is not one Quorlin knows: drawings are off", "drawing.trigger");
                    else if (*known != settings.drawing.trigger.mode)
                        add("this \"mode\" needs a \"gesture\" that is not a drawn shape or a hold: drawings are off",
                            "drawing.trigger");
                }
            }
        }

        const JSONValue* shapes = drawing.member("shapes");
        if (shapes == nullptr)
            return;
        const JSONValue::Array* elements = shapes->items();
        if (elements == nullptr) {
            add("\"shapes\" is not a list: no shape is used", "drawing");
            return;
        }
        // Unlike groupHints(), which returns the number of unexamined elements, this says it in a
        // line, placed before the hints about single shapes.
        if (elements->size() > mostElements)
            add("\"shapes\" has " + decimal(elements->size()) + " items: only the first "
                    + decimal(DrawingSettings::maxShapes) + " that can be read are used, and the first "
                    + decimal(mostElements) + " were looked at here",
                "drawing");
        std::set<std::string> seen;
        const std::size_t examined = std::min(elements->size(), mostElements);
        for (std::size_t i = 0; i < examined; ++i) {
            const std::string place = "drawing.shapes[" + decimal(i) + "]";
            const JSONValue& element = (*elements)[i];
            std::optional<Shape> shape;
            try {
                shape = Shape::fromJSON(root(element));
            } catch (const std::exception& error) {
                add("it is not used: " + SettingsFile::reason(error), place);
                continue;
            }
            // Same order as for the groups: first the repeated id, then the limit, so repeats do
            // not count towards maxShapes.
            if (!seen.insert(shape->id).second) {
                add("it is not used: an earlier shape has the same \"id\"", place);
                continue;
            }
            if (seen.size() > DrawingSettings::maxShapes) {
                add("it is not used: there are more than " + decimal(DrawingSettings::maxShapes) + " shapes", place);
                continue;
            }
            unlistedNames(*element.members(), shapeNames, place);
            const JSONValue* samples = element.member("samples");
            // The count in the file is 0 when "samples" is missing or not a list. Set against the
            // samples that reading kept, 5 written and 3 kept give "2 of its 5 samples are not
            // used".
            const std::size_t written
                = samples != nullptr && samples->items() != nullptr ? samples->items()->size() : 0;
            if (written != shape->samples.size()) {
                // Both sizes are made signed before the subtraction, because an unsigned
                // difference would wrap round to a huge number if `written` were the smaller one.
                const long long dropped
                    = static_cast<long long>(written) - static_cast<long long>(shape->samples.size());
                add(decimal(dropped) + " of its " + decimal(written)
                        + " samples are not used (not in the form the settings window writes)",
                    place);
            }
        }
    }

    // Looks at one assignment from both sides: `members` is what the file says, `assignment` is
    // what came out of it. `index` is the position in the file's list, not in
    // settings.assignments, so the place named in a hint can be found in the file.
    void assignmentHints(
        std::size_t index, const JSONValue::Object& members, const Assignment& assignment, const Settings& settings)
    {
        const std::string at = "assignments[" + decimal(index) + "]";
        const AssignmentAction::Kind kind = assignment.action.kind();
        // Gives null both for a missing member and for one that is not an object, so the blocks
        // below need a single null test before they use members().
        const auto memberObject = [&](std::string_view name) -> const JSONValue* {
            const auto found = members.find(name);
            return found != members.end() && found->second.members() != nullptr ? &found->second : nullptr;
        };
        const JSONValue* action = memberObject("action");
        const JSONValue* shortcut = memberObject("shortcut");
        const JSONValue* apps = memberObject("apps");

        unlistedNames(members, assignmentNames, at);
        // The allowed names depend on the kind of action that was read, so a name that belongs to
        // another kind is reported here.
        if (action != nullptr)
            unlistedNames(*action->members(), jsonKeys(kind), at + ".action");
        if (shortcut != nullptr) {
            unlistedNames(*shortcut->members(), shortcutNames, at + ".shortcut");
            if (kind != AssignmentAction::Kind::key)
                add("\"shortcut\" is not used (the action is not a key); Quorlin takes it out the next time it saves",
                    at);
        }
        if (!assignment.action.isFilledIn())
            add("there is nothing in it yet, so this assignment does nothing", at + ".action");

        switch (kind) {
        case AssignmentAction::Kind::key: {
            // When both objects are present, "action" is the one examined, and the place in the
            // hint follows the same choice.
            const JSONValue* written = action != nullptr ? action : shortcut;
            const std::optional<Shortcut> used = assignment.shortcut();
            // The hint needs a written "keyCode", a shortcut that was read without one, and a key
            // that is neither a named key nor a modifier. For named keys and modifiers a dropped
            // code is passed over in silence.
            if (written != nullptr && written->member("keyCode") != nullptr && used && !used->keyCode
                && !KeyCodes::named().contains(used->key) && !fromString<ModifierKey>(used->key))
                add("\"keyCode\" is not used (it is not the place of a character key)",
                    at + (action != nullptr ? ".action" : ".shortcut"));
            break;
        }
        case AssignmentAction::Kind::keys: {
            const JSONValue* steps = action != nullptr ? action->member("steps") : nullptr;
            if (steps == nullptr || steps->items() == nullptr)
                break;
            for (std::size_t j = 0; j < steps->items()->size(); ++j) {
                const JSONValue& step = (*steps->items())[j];
                // A step that is not an object is skipped, but j still counts it, so the numbers
                // in the hints match the positions in the file.
                if (step.members() == nullptr)
                    continue;
                // A step with "wait" is measured against that one name, so a step that has both
                // "wait" and "key" gets a hint about "key".
                const Names known
                    = step.member("wait") != nullptr ? Names(waitNames) : Names(KeySequence::Step::jsonKeys);
                unlistedNames(*step.members(), known, at + ".action.steps[" + decimal(j) + "]");
            }
            break;
        }
        case AssignmentAction::Kind::openURL: {
            const LinkTarget* link = assignment.action.get<LinkTarget>();
            if (link != nullptr && !link->url.empty() && !OpenRules::link(link->url))
                add("this link is not opened: only links that begin with " + OpenRules::linkStarts() + " are",
                    at + ".action");
            break;
        }
        case AssignmentAction::Kind::openFile: {
            const FileTarget* file = assignment.action.get<FileTarget>();
            if (file != nullptr)
                fileHints(file->path, at);
            break;
        }
        // These kinds need no check of their own. They are listed instead of using a default
        // label, so that a compiler that warns about unhandled enum values points here when a kind
        // is added.
        case AssignmentAction::Kind::text:
        case AssignmentAction::Kind::openApp:
        case AssignmentAction::Kind::runShortcut:
            break;
        }

        if (apps != nullptr) {
            unlistedNames(*apps->members(), scopeNames, at + ".apps");
            if (apps->member("mode") == nullptr && !assignment.apps.bundleIDs.empty())
                add("there is no \"mode\", so this works in every app and the list of apps is not used (write "
                    "\"only\" or \"except\")",
                    at + ".apps");
        }
        if (assignment.blocksClicks && assignment.gesture.kind() != Gesture::Kind::hold)
            add("\"blockClicks\" works only with a hold gesture: it does nothing here", at);
        // Two ways to end up with no app: nothing is listed at all, or each named group exists but
        // together they give no app. If a named group is missing, neither line is written, since
        // the second message would not describe that case.
        if (assignment.apps.mode == AppScope::Mode::only) {
            if (assignment.apps.bundleIDs.empty() && assignment.apps.groups.empty())
                add("\"mode\" is \"only\" and no app is listed, so this works in no app", at + ".apps");
            else if (assignment.apps.missingGroups(settings.appGroups).empty()
                && assignment.apps.apps(settings.appGroups).empty())
                add("\"mode\" is \"only\" and the groups it names have no apps, so this works in no app", at + ".apps");
        }
        // The id is looked up among the shapes in use, so a shape that is in the file but was
        // dropped while reading also counts as missing.
        if (const auto* drawn = assignment.gesture.as<Gesture::DrawnShape>();
            drawn && !settings.drawing.shape(drawn->id))
            add("there is no shape with the id " + quoted(drawn->id)
                    + " under \"drawing\", so this gesture is never made",
                at);
    }

private:
    // Judges a path by its text alone: first how it begins, then the extension of its last part.
    // An empty path passes through without a hint, because it has no last part and so no dot.
    void fileHints(const std::string& path, const std::string& at)
    {
        if (!path.empty() && !OpenRules::fullPath(path, formHome)) {
            add("the path has to begin with \"/\" or \"~/\": nothing is found at this one", at + ".action");
            return;
        }
        std::string_view last;
        // Keeps the last part that is not empty, so slashes at the end do not hide the name:
        // "/a/b.app/" gives "a", then "b.app", and the empty rest after the final slash is
        // ignored. Going on while start equals the size is harmless, as find() then gives npos and
        // min() turns that into the size.
        for (std::size_t start = 0; start <= path.size();) {
            const std::size_t slash = std::min(path.find('/', start), path.size());
            if (slash > start)
                last = std::string_view(path).substr(start, slash - start);
            start = slash + 1;
        }
        // The last dot counts: "notes.tar.gz" gives "gz". A name without a dot has no extension to
        // judge.
        const std::size_t dot = last.rfind('.');
        if (dot == std::string_view::npos)
            return;
        // Lowercased so that "Tool.APP" and "tool.app" are judged alike.
        const std::string extension = TextClasses::asciiLowercased(last.substr(dot + 1));
        if (OpenRules::isRefusedExtension(extension))
            add("a file that ends in \"." + outside(extension) + "\" is not opened: only documents and folders are",
                at + ".action");
    }

    Walk walk_;
};

} // namespace

// Whole numbers come out without point or exponent, other values in the shortest form that reads
// back as the same double: 15 gives "15", 0.25 gives "0.25", 0.0000001 gives "1e-07".
std::string numberText(double value)
{
    // Negative zero equals 0 too and would otherwise be written as "-0".
    if (value == 0)
        return "0";
    // Large enough for the fixed form: the biggest finite double has 309 digits, plus a sign, and
    // precision 0 adds no decimals. The result of to_chars is therefore used without an error
    // test.
    char digits[400];
    // Whole numbers of any size are written out in full; the fixed form needs
    // no conversion to an integer type, so 1e300 is as safe as 15.
    const auto format
        = std::isfinite(value) && std::round(value) == value ? std::chars_format::fixed : std::chars_format::general;
    const auto written = format == std::chars_format::fixed
        ? std::to_chars(digits, digits + sizeof digits, value, format, 0)
        : std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, written.ptr);
}

// readIndices[k] is the position in the file's list of settings.assignments[k]. Without a list of
// languages, a code that could be read is not checked against the interface languages.
Walk walk(const JSONValue::Object& members, const Settings& settings, const std::vector<std::size_t>& readIndices,
    const std::optional<std::vector<std::string>>& languages)
{
    Collector hints;
    const auto member = [&](std::string_view name) -> const JSONValue* {
        const auto found = members.find(name);
        return found != members.end() ? &found->second : nullptr;
    };

    hints.unlistedNames(members, topLevelNames, "");

    // A member that is present while settings.language is empty means that the value could not be
    // used as a code. The second branch is for a usable code that the given list does not contain.
    if (member("language") != nullptr && !settings.language) {
        hints.add("\"language\" is not a language code: the system's language is used", "");
    } else if (settings.language && languages
        && std::find(languages->begin(), languages->end(), *settings.language) == languages->end()) {
        std::string codes;
        for (const std::string& code : *languages)
            codes += (codes.empty() ? "" : ", ") + quoted(code);
        hints.add("\"language\" is " + quoted(*settings.language) + ", which is not one of " + codes
                + ": the system's language is used",
            "");
    }

    if (const JSONValue* appearance = member("appearance")) {
        if (appearance->text() == nullptr || !fromString<Appearance>(*appearance->text()))
            hints.add("\"appearance\" is not one of \"system\", \"light\", \"dark\": the system's is used", "");
    }

    // The question is whether the value is a boolean at all, so a written false gives no hint.
    if (const JSONValue* done = member("onboardingDone"); done != nullptr && !done->boolValue())
        hints.add("\"onboardingDone\" is not true or false: it is read as true", "");

    if (const JSONValue* feedback = member("feedback")) {
        if (!isObject(feedback)) {
            hints.add("\"feedback\" is not an object: it is read as if it were left out", "");
        } else {
            static constexpr std::array<std::string_view, 3> feedbackNames { "onScreen", "haptic", "sound" };
            hints.unlistedNames(*feedback->members(), feedbackNames, "feedback");
            // Goes through the feedback kinds by their enum names and states the standard value of
            // each, so the names in feedbackNames have to agree with toString().
            for (const Feedback::Kind kind : allCases<Feedback::Kind>()) {
                const JSONValue* value = feedback->member(toString(kind));
                if (value != nullptr && !value->boolValue())
                    hints.add("\"" + std::string(toString(kind)) + "\" is not true or false: it is read as "
                            + (Feedback::standard(kind) ? "true" : "false"),
                        "feedback");
            }
        }
    }

    if (const JSONValue* groups = member("appGroups"))
        hints.count(hints.groupHints(*groups));

    // The known names come from Tuning::members(), so a new tuning key is accepted here without a
    // list to extend.
    if (const JSONValue* tuning = member("tuning"); isObject(tuning)) {
        std::vector<std::string_view> keys;
        for (const Tuning::Member& tuningMember : Tuning::members())
            keys.push_back(tuningMember.name);
        hints.unlistedNames(*tuning->members(), keys, "tuning");
        // The value used, as the file writer would write it and read back.
        std::optional<JSONValue> usedTree;
        // If the tuning cannot be written as JSON, usedTree stays empty and just the number hints
        // are left out; the names have been checked by then and the walk goes on.
        try {
            usedTree = settings.tuning.toJSON();
        } catch (const std::exception&) {
        }
        if (usedTree) {
            for (const std::string_view key : keys) {
                const JSONValue* used = usedTree->member(key);
                const std::optional<double> value = used != nullptr && used->numberText() != nullptr
                    ? saturatedDouble(*used->numberText())
                    : std::nullopt;
                if (value)
                    hints.numberHint(tuning->member(key), key, "tuning", *value);
            }
        }
    }

    if (const JSONValue* drawing = member("drawing")) {
        if (!isObject(drawing))
            hints.add("\"drawing\" is not an object: it is not used", "");
        else
            hints.drawingHints(*drawing, settings);
    }

    // Each assignment read is compared with its element as read.
    if (const JSONValue* list = member("assignments"); list != nullptr && list->items() != nullptr) {
        const JSONValue::Array& elements = *list->items();
        // k counts the assignments that were read, `index` the elements in the file. If the second
        // of three elements could not be read, the indices are 0 and 2, and
        // settings.assignments[1] is compared with elements[2] and reported as "assignments[2]".
        // The bounds tests keep lists of unequal length from being read past their end.
        for (std::size_t k = 0; k < readIndices.size() && k < settings.assignments.size(); ++k) {
            const std::size_t index = readIndices[k];
            if (index < elements.size() && elements[index].members() != nullptr)
                hints.assignmentHints(index, *elements[index].members(), settings.assignments[k], settings);
        }
    }

    return hints.take();
}

// Gives the finished lines for a file, at most shownLines of them plus a closing line when
// something was left off.
std::vector<std::string> hints(const SettingsFile& file, const std::optional<std::vector<std::string>>& languages)
{
    // Stands in when the root of the file is not an object. It is static because walk() takes a
    // reference, and the conditional then picks between two lasting objects without making a copy.
    static const JSONValue::Object none;
    const JSONValue::Object* members = file.tree().members();
    const Walk found = walk(members != nullptr ? *members : none, file.settings(), file.readIndices(), languages);

    std::vector<std::string> lines;
    const std::size_t shown = std::min(found.lines.size(), shownLines);
    lines.reserve(shown + 1);
    for (std::size_t i = 0; i < shown; ++i)
        lines.push_back(SettingsFile::plain(found.lines[i]));
    // Adds the lines cut here to those the Collector had already left out. With 40 lines held, 30
    // shown and a count of 5, the closing line says 15 more.
    const long long leftOff = static_cast<long long>(found.lines.size() - shown) + found.more;
    if (leftOff > 0)
        lines.push_back("… and " + decimal(leftOff) + " more");
    return lines;
}

} // namespace quorlin::SettingsHints
