// The operations of the action editor over one assignment of the draft. Each
// reads the assignment through the binding when it runs and writes back only
// what changed, so a field handing back the value it was just given (as a
// redrawn field does) never writes, and fast edits never land on an old copy.
#pragma once

#include "quorlin/views/settings/cards/ActionEditor.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/settings/Binding.hpp"

namespace quorlin {

class ActionFields {
public:
    // What the editor asks outside itself: the refusal opening would meet
    // now, and the end of a shortcut recording. Both may be left empty.
    struct Services {
        std::function<std::optional<OpenRefusal>(const OpenRequest&)> refusal;
        std::function<void()> stopRecording;
    };

    explicit ActionFields(Binding<Assignment> item, Services services = {});

    const Binding<Assignment>& item() const { return item_; }

    AssignmentAction::Kind kind() const;
    // A new kind starts empty; the key kind waits for its key switched off,
    // any other kind leaves the wait and switches the assignment on.
    void setKind(AssignmentAction::Kind kind) const;

    void setKey(const Shortcut& shortcut) const;
    // The recorder's note that a key was chosen.
    void keyRecorded() const;

    std::string textValue() const;
    void setTextValue(std::string_view typed) const;
    TextAction::Method textMethod() const;
    void setTextMethod(TextAction::Method method) const;
    KeySequence keySequence(const KeySequence& fallback) const;
    void setKeySequence(const KeySequence& sequence) const;
    std::string linkValue(std::string_view fallback) const;
    void setLinkValue(std::string_view typed) const;
    std::string shortcutName(std::string_view fallback) const;
    void setShortcutName(std::string_view typed) const;

    void useApp(std::string_view bundleID) const;
    // A chosen application is taken only when its id is a bundle identifier.
    void useChosenApp(const std::optional<std::string>& chosen) const;
    // A chosen path is taken only when it fits and holds no control character.
    void useChosenFile(const std::optional<std::string>& chosen) const;

    // The warning line under the rows, or none.
    std::optional<std::string> problemText() const;

private:
    void writeAction(AssignmentAction action) const;

    Binding<Assignment> item_;
    Services services_;
};

// Whether an action of this kind can run on this system; one that cannot is
// not offered for a new assignment and says so where it is shown.
bool runsHere(AssignmentAction::Kind kind);

// The words the map speaks for an assignment.
std::string spotSummary(const Assignment& assignment, const std::function<std::string(std::string_view)>& appName);

// A file path as the open-file action keeps it: the home folder written "~",
// none when too long or holding a control character.
std::optional<std::string> keptFilePath(std::string_view path, std::string_view home);

} // namespace quorlin
