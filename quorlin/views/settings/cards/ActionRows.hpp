// The part of an assignment card that edits what the assignment does: the
// kind menu, the rows of that kind and the warning line. It holds no value of
// its own: every row reads and writes the assignment through ActionFields.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quorlin/engine/Clipboard.hpp"
#include "quorlin/views/settings/cards/ActionFields.hpp"

class QHBoxLayout;
class QLabel;
class QPalette;
class QVBoxLayout;

namespace quorlin {

class ActionTextArea;
class KeyListFields;

// The outside services the editor needs: names and lists of applications,
// the choosers, and the refusal an open would meet. Each may be empty.
struct ActionEditorServices {
    ActionFields::Services fields;
    std::function<std::string(std::string_view bundleID)> appName;
    std::function<std::vector<std::pair<std::string, std::string>>()> runningApps; // id, name
    std::function<std::optional<std::string>()> chooseApp;
    std::function<std::optional<std::string>()> chooseFile;
    // Which way a pasted text goes on this desktop.
    PasteWay pasteWay = PasteWay::clipboard;
};

class ActionRows : public QWidget {
    Q_OBJECT

public:
    ActionRows(Binding<Assignment> item, ActionEditorServices services, QWidget* parent = nullptr);

    const ActionFields& fields() const { return fields_; }
    // Draws the rows again from the assignment as it is now; the draft's owner
    // calls it after every change of the assignment.
    void refresh();
    ActionTextArea* textArea() const { return textArea_; }

private:
    using Kind = AssignmentAction::Kind;

    // Each step adds its rows to the layout and the updaters that keep them
    // showing the assignment.
    void rebuild();
    void clearRows();
    void addKindMenu(Kind kind);
    void addKeyRow(bool needsKey);
    void addKeyListRows();
    QWidget* keyListStep(const KeyListFields& list, const KeySequence::Step& step, std::size_t index);
    void addWaitStep(
        QHBoxLayout* line, const KeyListFields& list, int waitMS, std::size_t index, const QPalette& secondary);
    void addKeyListButtons(const KeyListFields& list);
    void addTextRows();
    void addAppRow();
    void addLinkRows();
    void addFileRow(const Assignment& assignment);
    void addShortcutNameRows();
    void addWarning();

    ActionFields fields_;
    ActionEditorServices services_;
    QVBoxLayout* layout_ = nullptr;
    std::optional<AssignmentAction::Kind> builtKind_;
    bool builtForHold_ = false;
    ActionTextArea* textArea_ = nullptr;
    std::vector<std::function<void()>> updaters_;
    QLabel* warning_ = nullptr;
};

} // namespace quorlin
