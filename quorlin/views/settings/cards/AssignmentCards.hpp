// One gesture's assignments in the settings window, one card each: the
// action editor, the note, where it applies, for holds whether trackpad
// clicks are held back, and the on switch with a delete button; under the
// cards the suggestions for a new assignment and the add button. When an
// application or group is the window's target, the list shows what applies
// there and tells which assignment the gesture would fire. A gesture may
// have hundreds of assignments: the cards are made as they scroll into view,
// and a change redraws only the cards whose assignment changed.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "QuorlinCore/Approvals/Suggestions.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"
#include "quorlin/settings/Binding.hpp"
#include "quorlin/views/settings/cards/ActionRows.hpp"

class QAbstractScrollArea;
class QVBoxLayout;

namespace quorlin {

// The list's decisions and operations, without widgets. `touched` holds the
// ids added or edited through this list: they stay listed while the list
// lives, even where the target would no longer show them.
class CardList {
public:
    CardList(Gesture gesture, Binding<std::vector<Assignment>> assignments);

    const Gesture& gesture() const { return gesture_; }
    const std::set<UUID>& touched() const { return *touched_; }

    // The ids of the cards, in list order.
    std::vector<UUID> shownIDs(const std::optional<TargetScope>& scope, const std::vector<AppGroup>& groups) const;
    // The assignment the gesture would fire in the target, when two or more
    // cards are shown for a target.
    std::optional<UUID> activeID(const std::vector<UUID>& ids, const std::optional<TargetScope>& scope,
        const std::vector<AppGroup>& groups) const;
    // The first shown key assignment still waiting for its key.
    std::optional<Assignment> needingSuggestions(const std::vector<UUID>& ids) const;
    // The target in words: an application's name, a group's name or a fixed
    // text for a group that is gone or shows no name.
    static std::string scopeName(const TargetScope& scope, const std::vector<AppGroup>& groups,
        const std::function<std::string(std::string_view)>& appName);
    static std::string addTitle(bool hasCards, const std::optional<TargetScope>& scope,
        const std::vector<AppGroup>& groups, const std::function<std::string(std::string_view)>& appName);

    // A new assignment of the gesture, switched off and waiting for its key,
    // after the gesture's last one; limited to the target when there is one.
    UUID addAssignment(const std::optional<TargetScope>& scope) const;
    // Reads and writes one assignment by id. A vanished one reads as a
    // placeholder, and writes to it are dropped.
    Binding<Assignment> cardBinding(const UUID& id) const;
    void remove(const UUID& id) const;
    // Takes a suggested shortcut: the key, the action's name as the note
    // when the note is blank, no wait for a key, and on.
    void apply(const UUID& id, Suggestions::Action action) const;

private:
    Gesture gesture_;
    Binding<std::vector<Assignment>> assignments_;
    std::shared_ptr<std::set<UUID>> touched_;
};

class AssignmentCards : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        Gesture gesture;
        Binding<std::vector<Assignment>> assignments;
        std::function<std::vector<AppGroup>()> groups;
        std::function<std::optional<TargetScope>()> scope;
        ActionEditorServices services;
        // The suggestion list for the assignment waiting for its key; none
        // leaves the place empty.
        std::function<QWidget*(const Assignment&, const std::vector<Assignment>&, const std::vector<AppGroup>&,
            std::function<void(Suggestions::Action)> take)>
            suggestions;
        // The editor of an assignment's applications and groups, shown when
        // it does not apply everywhere; none leaves the place empty.
        std::function<QWidget*(Binding<Assignment>, const std::vector<AppGroup>&)> appChips;
        // Asked before an assignment that does something is deleted, over
        // the button's window: true deletes. None deletes at once.
        std::function<bool(QWidget* near, const Assignment&)> confirmDelete;
    };

    explicit AssignmentCards(Inputs inputs, QWidget* parent = nullptr);

    // Cards made at once; more follow, as many at a time, when the end of
    // the made ones comes near the bottom of the enclosing scroll area.
    static constexpr std::size_t cardsAtOnce = 8;

    const CardList& list() const { return list_; }
    // Shows the draft as it is now: the same cards are kept, and those whose
    // assignment changed are refreshed in place (a field being typed in
    // keeps its focus); a changed list of cards, marks or suggestions is
    // drawn anew.
    void refresh();
    // The ids of the cards made so far, in list order.
    std::vector<UUID> madeIDs() const;
    // Whether every card of the list is made.
    bool complete() const { return shown_ && made_.size() == shown_->ids.size(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One made card: what refreshes its widgets, and the assignment they
    // show, so an unchanged card is left alone.
    struct Made {
        UUID id;
        std::vector<std::function<void()>> updaters;
        std::optional<Assignment> shown;
        // The card's own box in the list.
        QPointer<QWidget> holder;
    };
    struct Shape {
        std::vector<UUID> ids;
        std::optional<UUID> active;
        std::optional<UUID> suggested;
        std::vector<AppScope::Mode> modes;
        std::string addTitle;
        std::string scopeName;
        friend bool operator==(const Shape&, const Shape&) = default;
    };
    Shape currentShape() const;
    void rebuild(const Shape& shape);
    // Makes up to `count` more cards, and the parts under the cards once the
    // last is made.
    void makeMore(std::size_t count);
    // Makes more cards while the end of the made ones is within two pages of
    // the view's bottom.
    void fillView();
    void updateChanged(std::size_t from);
    // Puts a just made part of the list after the parts made before it in
    // the Tab order.
    void keepTabOrder(QWidget* block);
    QWidget* card(const UUID& id);

    Inputs inputs_;
    CardList list_;
    QVBoxLayout* column_ = nullptr;
    std::optional<Shape> shown_;
    std::vector<Made> made_;
    bool tailMade_ = false;
    // Filled by card() for the card being made.
    std::vector<std::function<void()>> updaters_;
    QPointer<QAbstractScrollArea> scrolling_;
    std::function<void()> fillSoon_;
    // The last widget of the list that Tab stops at, and the last card made.
    QPointer<QWidget> tabEnd_;
    QPointer<QWidget> lastMade_;
    // The add button under the cards, once it is made.
    QPointer<QWidget> addButton_;
};

} // namespace quorlin
