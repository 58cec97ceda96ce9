// The strips across the top of the settings window that tell of a problem
// needing the user: keys cannot be sent or the touchpad cannot be read (one
// strip naming every such trouble, whose button leads to the remedies), the
// settings file could not be saved or read, the application in front cannot
// be known in this session, the program is paused, try mode is on. Each
// shows while its condition holds, on one line; the whole words are its
// tooltip. ListButton is the small symbol button beside lists.
#pragma once

#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quorlin/engine/AccessState.hpp"
#include "quorlin/platform/Workspace.hpp"
#include "quorlin/text/TextKey.hpp"

class QPushButton;

namespace quorlin {

// Why the window stands in for a tray icon the desktop cannot show.
enum class TrayGap {
    // The desktop shows no system tray.
    noTray,
    // GNOME, whose remedy has a name: its AppIndicator extension.
    gnome,
    // No session bus answered: the desktop's panel takes tray icons over it,
    // whatever the desktop.
    noSessionBus,
};

// What the banners read of the settings store's last reading.
struct SettingsLoadState {
    // The texts of the reading's problems, first the one the banner names.
    std::vector<std::string> problemTexts;
    std::vector<std::string> details;
    bool fileIsBroken = false;
    // Where an unreadable file was set aside, then where the one kept there
    // before moved (SettingsStore::keptAside).
    std::vector<std::string> keptAside;
    bool hasLoadedFile = false;
    std::int64_t unreadableNotices = 0;
};

// What the banners read of the engine, its touch source and its settings
// store beyond what the window reads already, and what their buttons ask.
// An action this system cannot do says so through its `can` reading: its
// button is not shown.
class BannerInputs {
public:
    virtual ~BannerInputs() = default;
    // Whether keys can be sent and the touchpad is read now, and if not, why.
    virtual AccessState access() const = 0;
    // Set when the window stands in for a tray icon the desktop cannot show:
    // why it cannot.
    virtual std::optional<TrayGap> trayMissing() const = 0;
    // Quits the program from the banner.
    virtual bool canQuit() const = 0;
    virtual void quit() = 0;
    virtual SettingsLoadState loadState() const = 0;
    // Asks for the missing right where the system has a place for that.
    virtual bool canAskPermission() const = 0;
    virtual void askPermission() = 0;
    // Shows the settings file in the file manager.
    virtual bool canRevealSettingsFile() const = 0;
    virtual void revealSettingsFile() = 0;
    // The store's wait before writing over a file it cannot read starts when
    // the user could see the notice (SettingsStore::noteNoticeShown) and
    // starts over when the notice left (SettingsStore::restartNoticeWait).
    virtual void noticeShown() = 0;
    virtual void noticeGone() = 0;
    // Why the application in front cannot be known; none while it can.
    virtual std::optional<Workspace::Gap> frontGap() const = 0;
    // Installs the GNOME Shell extension that tells the application in
    // front and opens the Extensions application; gives the problem in
    // words, or none.
    virtual bool canInstallExtension() const = 0;
    virtual std::optional<std::string> installExtension() = 0;
};

// The facts the list of banners is made from.
struct BannerFacts {
    AccessState access;
    // None while a tray icon shows; else why none can.
    std::optional<TrayGap> trayMissing;
    std::optional<std::string> saveError;
    SettingsLoadState load;
    bool paused = false;
    bool trying = false;
    bool canAskPermission = false;
    // Whether a window that names each access trouble with its remedy can
    // be opened from the banner.
    bool canShowFix = false;
    bool canReveal = false;
    bool canQuit = false;
    std::optional<Workspace::Gap> frontGap;
    bool canInstallExtension = false;
};

struct BannerSpec {
    enum class Kind { access, saveFailed, loadProblem, paused, trying, noTray, frontUnknown, keptAside };
    enum class Tone { orange, secondary, blue };

    Kind kind;
    const char* symbol;
    Tone tone;
    std::string text;
    std::string tooltip;
    // The button's title; none for no button.
    std::optional<std::string> button;
};

// The banners to show, in order.
std::vector<BannerSpec> bannerList(const BannerFacts& facts);
// What a session without a known front application says, and on GNOME what
// to do about it (empty elsewhere).
TextKey frontGapText(Workspace::Gap gap);
std::string frontGapRemedy(Workspace::Gap gap);
// Whether the gap is a state of GNOME Shell's extension.
bool isExtensionGap(Workspace::Gap gap);
// The line on the GNOME Shell extension's state with its remedy, the same
// on standard error, the banner, the touch check and the General page;
// none where the front application does not come through the extension.
std::optional<std::string> extensionWords(const Workspace& workspace);
// What a wait for a gesture or a drawing says at once while no touchpad is
// read, naming why; none while one is read.
std::optional<std::string> unreadTouchpadText(const AccessState& access);
// Why no touchpad is read, in the status's few words; none while one is.
std::optional<std::string> unreadTouchpadStatus(const AccessState& access);
// The load-problem banner's tooltip: the problems, the details, and for a
// broken file what happens to it; empty lines left out.
std::string loadProblemTooltip(const SettingsLoadState& load);
// Where the unreadable file went, by file name; empty when it went nowhere.
std::string keptAsideText(const std::vector<std::string>& places);

// Tells the store when the load-problem notice came into view, again when
// another unreadable reading was noted while it stayed, and when it left.
class LoadNoticeWatch {
public:
    LoadNoticeWatch(std::function<void()> shown, std::function<void()> gone);
    ~LoadNoticeWatch();
    LoadNoticeWatch(const LoadNoticeWatch&) = delete;
    LoadNoticeWatch& operator=(const LoadNoticeWatch&) = delete;

    void update(bool showing, std::int64_t unreadableNotices);

private:
    std::function<void()> shown_;
    std::function<void()> gone_;
    bool showing_ = false;
    std::int64_t notices_ = 0;
};

// One banner strip: symbol, a message on one line (cut with an ellipsis
// where the window is too narrow; the tooltip has it whole), up to two buttons.
class Banner : public QWidget {
    Q_OBJECT

public:
    Banner(const char* symbol, QColor tone, const QString& text, std::optional<QString> button,
        std::function<void()> action, std::optional<QString> secondButton = std::nullopt,
        std::function<void()> secondAction = {}, QWidget* parent = nullptr);

    QPushButton* button() const { return button_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tone_;
    QPushButton* button_ = nullptr;
};

// A borderless button showing a symbol, with its help as tooltip and name.
class ListButton : public QToolButton {
    Q_OBJECT

public:
    ListButton(const char* symbol, const QString& help, std::function<void()> action, QWidget* parent = nullptr);
};

} // namespace quorlin
