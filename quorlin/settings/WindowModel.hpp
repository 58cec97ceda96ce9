// The settings window's state and decisions, without widgets: the draft and
// when it is saved, the selections the pages share, and the short highlight
// of a recognised gesture. The widgets read it and hand the user's edits to
// it; it never draws.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>

#include "QuorlinCore/Foundation/Lifeline.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/settings/Binding.hpp"
#include "quorlin/settings/SettingsDraft.hpp"

namespace quorlin {

// What the window needs of the settings store and the engine around it.
struct WindowStore {
    std::function<const Settings&()> settings;
    std::function<std::int64_t()> revision;
    // Saves the edit, carries the approvals over it from `before`, applies the
    // settings and refreshes the status.
    std::function<void(const Settings& edited, const Settings& before)> saveFromWindow;
};

class WindowModel final : public QObject {
    Q_OBJECT

public:
    enum class Section { assignments, shapes, history, general, help };

    // The highlight of a recognised gesture lasts this long after it.
    static constexpr double flashSeconds = 1.2;

    WindowModel(WindowStore store, Scheduler& scheduler);
    WindowModel(const WindowModel&) = delete;
    WindowModel& operator=(const WindowModel&) = delete;

    const Settings& draft() const { return draft_; }
    const WindowDraft& sync() const { return sync_; }
    // Every edit of any page. The decision runs once, on the loop's next
    // turn, with the newest draft: several writes of one operation save once.
    void edit(Settings edited);
    Binding<Settings> draftBinding();
    Binding<std::vector<Assignment>> assignmentsBinding();
    // The store read the file again or a save came back different.
    void storeRevisionChanged();

    Section section() const { return section_; }
    void setSection(Section section);
    int fingers() const { return fingers_; }
    void setFingers(int fingers);
    const Gesture& selected() const { return selected_; }
    void setSelected(const Gesture& gesture);
    const std::optional<Gesture>& flash() const { return flash_; }
    // The engine recognised a gesture.
    void recognised(const Gesture& gesture);
    // A gesture captured by "try to find".
    void captured(const Gesture& gesture);

    // The target of the assignments page (none: every application) and the
    // applications added to the target strip by hand; window state only.
    const std::optional<TargetScope>& scope() const { return scope_; }
    void setScope(std::optional<TargetScope> scope);
    const std::vector<std::string>& extraApps() const { return extraApps_; }
    void setExtraApps(std::vector<std::string> apps);
    Binding<std::vector<AppGroup>> groupsBinding();
    // The strip's pills: the applications the assignments name, the hand-added
    // ones, and always the selected one. Kept until the scopes or the added
    // ones change: a long file's list is asked for on every redraw.
    const std::vector<std::string>& targetApps() const;
    // Takes the application out of every assignment's scope, the hand-added
    // ones and the selection.
    void removeApp(const std::string& bundleID);

    // Active assignments by finger count; 0 for drawn shapes.
    std::map<int, int> assignmentCounts() const;

signals:
    // After every change of state, to redraw.
    void changed();
    // The selection or the page changed: what the pages started (a shortcut
    // being recorded, a gesture being captured) ends. A new page ends both,
    // the capture first; a new gesture or finger count ends the recording.
    void captureShouldStop();
    void recordingShouldStop();

private:
    void decide();
    void showStore();
    // A selected group that the draft no longer has leaves the selection.
    void keepScope();

    WindowStore store_;
    Scheduler& scheduler_;
    Settings draft_;
    WindowDraft sync_;
    // Runs decide() once on the loop's next turn, however many edits ask.
    std::function<void()> decideSoon_;
    Section section_ = Section::assignments;
    int fingers_ = 3;
    Gesture selected_;
    std::optional<TargetScope> scope_;
    std::vector<std::string> extraApps_;
    std::optional<Gesture> flash_;
    // The list of the target strip and what it was made from.
    struct TargetAppsMade {
        std::vector<std::pair<AppScope::Mode, std::vector<std::string>>> scopes;
        std::vector<std::string> extra;
        std::vector<std::string> apps;
    };
    mutable std::optional<TargetAppsMade> targetApps_;
    std::uint64_t flashCount_ = 0;
    Timer flashTimer_;
    Lifeline<WindowModel> lifeline_ { this };
};

} // namespace quorlin
