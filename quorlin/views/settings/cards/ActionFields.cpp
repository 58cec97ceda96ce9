/*
 * Reads and edits one assignment through its binding, and words its state for the editor and the
 * map. The setters take a fresh copy, change the part they own and write the whole assignment
 * back. Those for a text, key list, link or shortcut name do nothing when the action is no longer
 * of their kind, so a late edit from an old row cannot bring that kind back. setKey, useApp and
 * useChosenFile replace the action whatever its kind. needsKey and enabled change together, in
 * setKind and keyRecorded.
 */
#include "quorlin/views/settings/cards/ActionFields.hpp"

#include <utf8proc.h>

#include "QuorlinCore/Actions/ActionPlan.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin {

namespace {

using K = TextKey;
using Kind = AssignmentAction::Kind;

TextKey refusalKey(OpenRefusal refusal)
{
    switch (refusal) {
    case OpenRefusal::linkKind:
        return K::whyLinkKind;
    case OpenRefusal::fileKind:
        return K::whyFileKind;
    case OpenRefusal::fileMissing:
        return K::whyFileMissing;
    case OpenRefusal::appMissing:
        return K::whyAppMissing;
    case OpenRefusal::failed:
        return K::whyFailed;
    }
    return K::whyFailed;
}

} // namespace

ActionFields::ActionFields(Binding<Assignment> item, Services services)
    : item_(std::move(item))
    , services_(std::move(services))
{
}

// Replaces the action alone: gesture, scope and flags come from the copy read just before, so
// edits made elsewhere in the assignment survive.
void ActionFields::writeAction(AssignmentAction action) const
{
    Assignment assignment = item_.get();
    assignment.action = std::move(action);
    item_.set(std::move(assignment));
}

Kind ActionFields::kind() const
{
    return item_.get().action.kind();
}

// Choosing the present kind again returns at once; otherwise the empty action would wipe what the
// user had entered. A running recording ends before the write, so it cannot deliver a key into the
// new kind.
void ActionFields::setKind(Kind kind) const
{
    if (kind == this->kind())
        return;
    if (services_.stopRecording)
        services_.stopRecording();
    writeAction(AssignmentAction::empty(kind));
    // Separate writes, in this order, each through the binding.
    if (kind == Kind::key) {
        Assignment assignment = item_.get();
        assignment.needsKey = true;
        item_.set(assignment);
        assignment = item_.get();
        assignment.enabled = false;
        item_.set(assignment);
        return;
    }
    // Only an assignment that was waiting for its key is switched on here. One that was off
    // without waiting stays off when its kind changes.
    if (item_.get().needsKey) {
        Assignment assignment = item_.get();
        assignment.enabled = true;
        item_.set(assignment);
    }
    Assignment assignment = item_.get();
    assignment.needsKey = false;
    item_.set(assignment);
}

void ActionFields::setKey(const Shortcut& shortcut) const
{
    writeAction(AssignmentAction(shortcut));
}

// Ends the wait that setKind began. An assignment that was not waiting is left alone, so recording
// a new key does not switch on one that is off.
void ActionFields::keyRecorded() const
{
    if (!item_.get().needsKey)
        return;
    Assignment assignment = item_.get();
    assignment.needsKey = false;
    item_.set(assignment);
    assignment = item_.get();
    assignment.enabled = true;
    item_.set(assignment);
}

std::string ActionFields::textValue() const
{
    const Assignment assignment = item_.get();
    const auto* text = assignment.action.get<TextAction>();
    return text ? text->text : std::string();
}

void ActionFields::setTextValue(std::string_view typed) const
{
    const Assignment assignment = item_.get();
    // The pointer leads into the local copy above, which must outlive the write below that still
    // reads text->method.
    const auto* text = assignment.action.get<TextAction>();
    // The typed text itself is compared: handing back what was read never
    // writes, even where fitting would change it.
    if (text == nullptr || Unicode::canonicallyEqual(typed, text->text))
        return;
    writeAction(TextAction { ActionLimits::fitted(typed, ActionLimits::textLength, true), text->method });
}

TextAction::Method ActionFields::textMethod() const
{
    const Assignment assignment = item_.get();
    const auto* text = assignment.action.get<TextAction>();
    return text ? text->method : TextAction::Method::paste;
}

void ActionFields::setTextMethod(TextAction::Method method) const
{
    const Assignment assignment = item_.get();
    const auto* text = assignment.action.get<TextAction>();
    if (text == nullptr || text->method == method)
        return;
    writeAction(TextAction { text->text, method });
}

KeySequence ActionFields::keySequence(const KeySequence& fallback) const
{
    const Assignment assignment = item_.get();
    const auto* keys = assignment.action.get<KeySequence>();
    return keys ? *keys : fallback;
}

void ActionFields::setKeySequence(const KeySequence& sequence) const
{
    const Assignment assignment = item_.get();
    const auto* keys = assignment.action.get<KeySequence>();
    if (keys == nullptr || *keys == sequence)
        return;
    writeAction(sequence);
}

std::string ActionFields::linkValue(std::string_view fallback) const
{
    const Assignment assignment = item_.get();
    const auto* link = assignment.action.get<LinkTarget>();
    return link ? link->url : std::string(fallback);
}

void ActionFields::setLinkValue(std::string_view typed) const
{
    const Assignment assignment = item_.get();
    const auto* link = assignment.action.get<LinkTarget>();
    if (link == nullptr || Unicode::canonicallyEqual(typed, link->url))
        return;
    // Leading spaces go before fitting, so they use up none of the length limit. Other white space
    // is not removed here.
    std::string_view kept = typed;
    while (!kept.empty() && kept.front() == ' ')
        kept.remove_prefix(1);
    writeAction(LinkTarget { ActionLimits::fitted(kept, ActionLimits::linkLength, false) });
}

std::string ActionFields::shortcutName(std::string_view fallback) const
{
    const Assignment assignment = item_.get();
    const auto* run = assignment.action.get<ShortcutRun>();
    return run ? run->name : std::string(fallback);
}

void ActionFields::setShortcutName(std::string_view typed) const
{
    const Assignment assignment = item_.get();
    const auto* run = assignment.action.get<ShortcutRun>();
    if (run == nullptr || Unicode::canonicallyEqual(typed, run->name))
        return;
    writeAction(ShortcutRun { ActionLimits::fitted(typed, ActionLimits::nameLength, false) });
}

void ActionFields::useApp(std::string_view bundleID) const
{
    writeAction(AppTarget { std::string(bundleID) });
}

// No value means that nothing was chosen; the action then stays as it is.
void ActionFields::useChosenApp(const std::optional<std::string>& chosen) const
{
    if (chosen && OpenRules::isBundleID(*chosen))
        useApp(*chosen);
}

void ActionFields::useChosenFile(const std::optional<std::string>& chosen) const
{
    if (chosen)
        writeAction(FileTarget { *chosen });
}

bool runsHere(AssignmentAction::Kind kind)
{
    // A shortcut of the system's shortcuts service is run by its name; no
    // desktop here has such a service, so the action never runs.
    return kind != AssignmentAction::Kind::runShortcut;
}

// The checks run from the most basic to the most specific and the first hit wins, so one warning
// shows at a time. An action that is not filled in never reaches the refusal service.
std::optional<std::string> ActionFields::problemText() const
{
    const Assignment assignment = item_.get();
    if (assignment.needsKey)
        return tr(K::assignNeedsKey);
    if (!assignment.action.isFilledIn())
        return tr(K::doesNeedsValue);
    if (!runsHere(assignment.action.kind()))
        return tr(K::doesNotOnLinux);
    // Only the first step is looked at, and only if it opens something. Without a refusal service
    // this check is left out.
    const std::vector<ActionStep> steps = ActionPlan::steps(assignment.action);
    if (!steps.empty() && services_.refusal) {
        if (const auto* open = steps.front().get<ActionStep::Open>())
            if (const std::optional<OpenRefusal> refusal = services_.refusal(open->request))
                return tr(refusalKey(*refusal));
    }
    return std::nullopt;
}

// Tests in the same order as problemText, but does not ask whether opening would be refused. A
// single shortcut is spoken by itself, other kinds with the kind's name in front.
std::string spotSummary(const Assignment& assignment, const std::function<std::string(std::string_view)>& appName)
{
    if (assignment.needsKey)
        return tr(K::mapNotSet);
    const AssignmentAction& action = assignment.action;
    if (!action.isFilledIn())
        return label(action.kind()) + ", " + tr(K::mapIncomplete);
    if (!runsHere(action.kind()))
        return label(action.kind()) + ", " + tr(K::mapNotOnLinux);
    if (const auto* shortcut = action.get<Shortcut>())
        return label(*shortcut);
    return label(action.kind()) + ", " + badgeText(action, appName);
}

std::optional<std::string> keptFilePath(std::string_view path, std::string_view home)
{
    std::string shown(path);
    // The home folder must end at a slash or at the path's end. With home "/home/user",
    // "/home/user/a.txt" becomes "~/a.txt", while "/home/user2/a.txt" stays, as its character at
    // index 10 is "2". A home of "/" is left out, or the path "/" would become "~".
    if (!home.empty() && home != "/" && path.starts_with(home)
        && (path.size() == home.size() || path[home.size()] == '/'))
        shown = "~" + std::string(path.substr(home.size()));
    // Measured after shortening and in UTF-16 units, so a long home folder does not count against
    // the limit.
    if (Unicode::utf16Count(shown) > static_cast<std::size_t>(ActionLimits::pathLength))
        return std::nullopt;
    // A path that fitting would change is refused, not stored changed: the changed text would name
    // another file.
    if (ActionLimits::fitted(shown, ActionLimits::pathLength, false) != shown)
        return std::nullopt;
    return shown;
}

} // namespace quorlin
