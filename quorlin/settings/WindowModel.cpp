/*
 * Holds the draft that the settings window edits and decides when it reaches the store. Bindings
 * and removeApp() end in edit(), which queues decide(); that weighs the draft against what was
 * last shown and the store's revision, and then saves, takes over the store's settings or does
 * nothing. The page, finger count, gesture and scope selections live beside the draft, and both
 * edits and selections announce themselves through changed().
 */
#include "quorlin/settings/WindowModel.hpp"

#include <algorithm>
#include <utility>

#include "quorlin/settings/MapLayout.hpp"

namespace quorlin {

// Members are built in the header's order, so draft_, sync_ and selected_ can read store_, not the
// moved-from parameter. The 3 matches the initial value of fingers_.
WindowModel::WindowModel(WindowStore store, Scheduler& scheduler)
    : store_(std::move(store))
    , scheduler_(scheduler)
    , draft_(store_.settings())
    , sync_ { store_.settings(), store_.revision() }
    , selected_(MapLayout::firstGesture(3, draft_.assignments))
{
    // The callback goes through the lifeline's guard instead of using `this` directly, and decides
    // only if the guard still yields a model.
    decideSoon_ = queuedOnce(this, [self = lifeline_.guard()] {
        if (self)
            self->decide();
    });
}

void WindowModel::edit(Settings edited)
{
    draft_ = std::move(edited);
    // Runs before changed(), so a listener does not find a selected group that the new draft
    // lacks.
    keepScope();
    decideSoon_();
    emit changed();
}

Binding<Settings> WindowModel::draftBinding()
{
    // Reads by copy or in place, but writes through edit(), so a change made by a binding is
    // queued for saving too.
    return { [this] { return draft_; }, [this](Settings next) { edit(std::move(next)); }, [this] { return &draft_; } };
}

Binding<std::vector<Assignment>> WindowModel::assignmentsBinding()
{
    Binding<std::vector<Assignment>> assignments
        = draftBinding().part<std::vector<Assignment>>([](const Settings& s) { return s.assignments; },
            [](Settings& s, std::vector<Assignment> next) { s.assignments = std::move(next); });
    // Each card reads its own assignment through this: in place, so a window
    // of many assignments does not copy them all for every card's every field.
    assignments.place = [this] { return &draft_.assignments; };
    return assignments;
}

void WindowModel::decide()
{
    switch (sync_.decision(draft_, draft_, store_.settings(), store_.revision())) {
    case WindowDraft::Step::Kind::nothing:
        return;
    case WindowDraft::Step::Kind::showStore:
        showStore();
        return;
    case WindowDraft::Step::Kind::save: {
        Settings edited = draft_;
        // Counted from what the window showed, which the edit then replaces:
        // taken, not copied.
        const Settings before = std::exchange(sync_.shown, Settings {});
        store_.saveFromWindow(edited, before);
        // Moved only now, because the save above still reads it by reference.
        sync_.markShown(std::move(edited));
        return;
    }
    }
}

void WindowModel::showStore()
{
    // Draft and shown settings both come from the store, so they agree again; edits still waiting
    // in the draft are replaced.
    sync_ = WindowDraft { store_.settings(), store_.revision() };
    draft_ = store_.settings();
    keepScope();
    emit changed();
}

void WindowModel::storeRevisionChanged()
{
    showStore();
}

void WindowModel::setSection(Section section)
{
    if (section == section_)
        return;
    section_ = section;
    emit captureShouldStop();
    emit recordingShouldStop();
    emit changed();
}

void WindowModel::setFingers(int fingers)
{
    // Clamped before the comparison: asking for 9 while 5 is selected becomes 5 and changes
    // nothing.
    fingers = std::clamp(fingers, 1, 5);
    if (fingers == fingers_)
        return;
    fingers_ = fingers;
    emit recordingShouldStop();
    const std::vector<MapLayout::Spot> spots = MapLayout::spots(fingers);
    const bool kept = std::any_of(
        spots.begin(), spots.end(), [&](const MapLayout::Spot& spot) { return spot.gesture == selected_; });
    // The selection survives if the new finger count also offers that gesture; otherwise it falls
    // back as in the constructor.
    if (!kept)
        selected_ = MapLayout::firstGesture(fingers, draft_.assignments);
    emit changed();
}

void WindowModel::setSelected(const Gesture& gesture)
{
    if (gesture == selected_)
        return;
    selected_ = gesture;
    emit recordingShouldStop();
    emit changed();
}

void WindowModel::recognised(const Gesture& gesture)
{
    flash_ = gesture;
    const std::uint64_t count = ++flashCount_;
    // Only the newest highlight clears it: an older timer never cuts a newer one short.
    flashTimer_ = Timer(scheduler_, scheduler_.once(flashSeconds, 0.05, [this, count] {
        if (flashCount_ == count) {
            flash_.reset();
            emit changed();
        }
    }));
    emit changed();
}

// The order matters: setFingers() may replace the selection with a first gesture, so the captured
// one is set last. A shape stops at its own page.
void WindowModel::captured(const Gesture& gesture)
{
    if (gesture.kind() == Gesture::Kind::shape) {
        setSection(Section::shapes);
        return;
    }
    setSection(Section::assignments);
    setFingers(gesture.fingers());
    setSelected(gesture);
}

void WindowModel::keepScope()
{
    if (!scope_ || scope_->kind != TargetScope::Kind::group)
        return;
    const std::string& id = scope_->id;
    if (std::none_of(
            draft_.appGroups.begin(), draft_.appGroups.end(), [&](const AppGroup& group) { return group.id == id; }))
        scope_.reset();
}

void WindowModel::setScope(std::optional<TargetScope> scope)
{
    if (scope == scope_)
        return;
    scope_ = std::move(scope);
    emit changed();
}

void WindowModel::setExtraApps(std::vector<std::string> apps)
{
    if (apps == extraApps_)
        return;
    extraApps_ = std::move(apps);
    emit changed();
}

Binding<std::vector<AppGroup>> WindowModel::groupsBinding()
{
    return draftBinding().part<std::vector<AppGroup>>([](const Settings& s) { return s.appGroups; },
        [](Settings& s, std::vector<AppGroup> next) { s.appGroups = std::move(next); });
}

// The reference points into the cache and holds until a later call rebuilds the list.
const std::vector<std::string>& WindowModel::targetApps() const
{
    std::vector<std::string> extra = extraApps_;
    // The selected application becomes part of the key, so selecting another one rebuilds the
    // list.
    if (scope_ && scope_->kind == TargetScope::Kind::app)
        extra.push_back(scope_->id);
    const std::vector<Assignment>& assignments = draft_.assignments;
    // A switch, a note or an action leaves the list as it is; looking is
    // much cheaper than making it again from every scope.
    const auto sameScopes = [&](const TargetAppsMade& made) {
        // Sizes are compared first, because std::equal reads as many scopes as there are
        // assignments.
        return made.scopes.size() == assignments.size()
            && std::equal(assignments.begin(), assignments.end(), made.scopes.begin(),
                [](const Assignment& assignment, const std::pair<AppScope::Mode, std::vector<std::string>>& scope) {
                    return assignment.apps.mode == scope.first && assignment.apps.bundleIDs == scope.second;
                });
    };
    if (targetApps_ && targetApps_->extra == extra && sameScopes(*targetApps_))
        return targetApps_->apps;
    TargetAppsMade made;
    made.scopes.reserve(assignments.size());
    for (const Assignment& assignment : assignments)
        made.scopes.emplace_back(assignment.apps.mode, assignment.apps.bundleIDs);
    made.apps = TargetAppList::apps(assignments, extra);
    made.extra = std::move(extra);
    targetApps_ = std::move(made);
    return targetApps_->apps;
}

void WindowModel::removeApp(const std::string& bundleID)
{
    Settings edited = draft_;
    edited.assignments = TargetAppList::removing(bundleID, draft_.assignments);
    std::vector<std::string> extra = extraApps_;
    std::erase(extra, bundleID);
    setExtraApps(std::move(extra));
    if (scope_ && *scope_ == TargetScope::app(bundleID))
        setScope(std::nullopt);
    // The draft changes last, after the hand-added list and the scope have let go of the
    // application.
    edit(std::move(edited));
}

// Two active three-finger assignments and one active shape give {0: 1, 3: 2}; a finger count
// without active assignments has no entry.
std::map<int, int> WindowModel::assignmentCounts() const
{
    std::map<int, int> counts;
    for (const Assignment& assignment : draft_.assignments) {
        if (!assignment.isActive())
            continue;
        ++counts[assignment.gesture.kind() == Gesture::Kind::shape ? 0 : assignment.gesture.fingers()];
    }
    return counts;
}

} // namespace quorlin
