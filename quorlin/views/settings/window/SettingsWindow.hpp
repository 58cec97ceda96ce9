// The settings window's content: the sidebar, a line, and the banners above
// the page of the selected section. It owns the window's model; the pages
// edit the draft through it and only the model saves.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "QuorlinCore/Approvals/SystemGestures.hpp"
#include "quorlin/settings/MapProjection.hpp"
#include "quorlin/settings/WindowModel.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/settings/cards/AssignmentCards.hpp"
#include "quorlin/views/settings/cards/Knob.hpp"
#include "quorlin/views/settings/pages/PageServices.hpp"

class QStackedLayout;

namespace quorlin {

class AppCatalog;
class InspectorWidth;
class PadMap;
class TargetApps;

// What the window reads of the engine and asks of it. The program
// implements it over the running engine; the checks and the tests over
// pretend parts.
class WindowEngine {
public:
    // What the window hears of the engine while it lives.
    struct Followers {
        // The status, pause, try mode, the capture, the settings or the
        // history changed.
        std::function<void()> changed;
        // The store read the settings file again.
        std::function<void()> storeReread;
        // A gesture was recognised: a new newest history entry, told before
        // `changed`; the entry there when the window opened is not new.
        std::function<void(const Gesture&)> recognised;
    };

    virtual ~WindowEngine() = default;
    // What the window's model reads of the settings store and saves through it.
    virtual WindowStore store() = 0;
    // Calls the followers at every change while `context` lives.
    virtual void follow(QObject* context, Followers followers) = 0;
    virtual std::string statusText() const = 0;
    virtual bool needsAttention() const = 0;
    virtual bool paused() const = 0;
    virtual bool trying() const = 0;
    virtual void setPaused(bool on) = 0;
    virtual void setTrying(bool on) = 0;
    // The second line of the status box: the last gesture and what it did.
    virtual std::string lastLine() const = 0;
    virtual bool isCapturing() const = 0;
    // Hands each recognised gesture to `handler` until stopped.
    virtual void startCapturing(std::function<void(const Gesture&)> handler) = 0;
    virtual void stopCapturing() = 0;
    virtual SystemGestures::Preferences systemPreferences() const = 0;
    virtual std::optional<std::string> saveError() const = 0;
    // The general, history, help and shapes pages' own needs.
    virtual PageServices& pages() = 0;
    // The rest of what the banners read and ask.
    virtual BannerInputs& banners() = 0;
    // Opens one of the program's own links (Opener::openLink).
    virtual void openLink(const std::string& link) = 0;
    // Whether the desktop has its own touchpad settings, and starts them.
    virtual bool hasTouchpadSettings() const = 0;
    virtual void openTouchpadSettings() = 0;
    // A knob's live threshold meter over its value; none leaves its place empty.
    virtual QWidget* meter(const Knob& knob, Binding<double> value, const Gesture& gesture) = 0;
    // The desktop's applications the lists, icons and choosers show; it must
    // outlive the window. None: no icons, nothing running, nothing to choose.
    virtual const AppCatalog* apps() const = 0;
    // Which way a pasted text goes on this desktop, as the action editor says.
    virtual PasteWay pasteWay() const = 0;
};

class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    // The size the window opens at where the screen has room, and the
    // smallest it may be made.
    static constexpr int contentWidth = 1220;
    static constexpr int contentHeight = 760;
    static constexpr int smallestWidth = 600;
    static constexpr int smallestHeight = 420;
    // Below this width the sidebar shows its symbols only.
    static constexpr int narrowWidth = 990;

    SettingsWindow(std::unique_ptr<WindowEngine> engine, Scheduler& scheduler, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    WindowModel& model() { return model_; }
    // Draws the window again from the model and the engine.
    void refresh();
    PadMap* padMap() const { return padMap_; }
    // The size the window opens at where the screen has room: in a language
    // whose inspector rows need more than the usual width, that room comes
    // on top, so the map keeps the layout it has at the usual width.
    QSize openingSize() const;
    // The target strip of the assignments page, while that page shows.
    TargetApps* targetStrip() const { return targetStrip_; }

    // How the window snapshots draw it: the pad map at a fixed tilt that the
    // pointer does not turn, every shortcut recorder in its recording look,
    // and the general page's advanced part.
    void setMapAngle(MapAngle angle, bool followsPointer);
    void setShowsRecording(bool on);
    void setShowsAdvanced(bool on);

    bool sidebarNarrow() const { return narrow_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildSidebar(QWidget* sidebar);
    void showPage();
    QWidget* assignmentsPage();
    // What the cards of one gesture read and ask, on every page that shows them.
    AssignmentCards::Inputs cardInputs(const Gesture& gesture);
    QWidget* ownPage(WindowModel::Section section);
    // Names the applications on the page shown as the desktop's entries read
    // now, the keyboard and the scrolling left where they are.
    void followApps();

    std::unique_ptr<WindowEngine> engine_;
    Scheduler& scheduler_;
    WindowModel model_;
    QWidget* sidebar_ = nullptr;
    QWidget* banners_ = nullptr;
    QWidget* page_ = nullptr;
    QWidget* pageHolder_ = nullptr;
    PadMap* padMap_ = nullptr;
    QPointer<InspectorWidth> inspectorWidth_;
    TargetApps* targetStrip_ = nullptr;
    std::function<void()> refreshSidebar_;
    // Shows the sidebar whole or as a column of symbols.
    std::function<void(bool)> narrowSidebar_;
    bool narrow_ = false;
    std::function<void()> refreshBanners_;
    std::function<void()> refreshPage_;
    // Builds the sidebar and the page anew in the colours of a new look.
    std::function<void()> redrawForLook_;
    std::optional<WindowModel::Section> shownSection_;
    MapAngle mapAngle_;
    bool mapFollowsPointer_ = true;
    bool showsAdvanced_ = false;
    std::unique_ptr<LoadNoticeWatch> loadNotice_;
};

} // namespace quorlin
