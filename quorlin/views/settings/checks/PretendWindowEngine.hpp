// A settings window's engine, pages and banners that keep to memory: each
// reading gives what its field holds, each ask is noted. The window's checks
// and tests set the fields a case needs; the rest read as a quiet engine
// with nothing to show and nothing the desktop can open.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quorlin/views/settings/window/SettingsWindow.hpp"

namespace quorlin {

class PretendWindowEngine final : public WindowEngine,
                                  public PageServices,
                                  public GeneralServices,
                                  public HistoryServices,
                                  public HelpServices,
                                  public DrawingCapture,
                                  public BannerInputs {
public:
    PretendWindowEngine() = default;
    // Over a store of the case's own.
    explicit PretendWindowEngine(WindowStore store)
        : storeLink(std::move(store))
    {
    }

    // The store the window's model reads and saves through; unset, the
    // fields below, each save noted.
    WindowStore storeLink;
    Settings settings = Settings::defaults();
    std::int64_t revision = 1;
    std::vector<std::pair<Settings, Settings>> saves; // edited, before

    // What the window gave to hear the engine by, once it follows.
    std::optional<Followers> followers;

    bool isPaused = false;
    bool isTrying = false;
    // Which way the desktop takes a pasted text.
    PasteWay way = PasteWay::clipboard;
    AccessState accessState;
    // The gesture capture: whether it runs, where it hands a gesture, and
    // how often it was stopped.
    bool capturing = false;
    std::function<void(const Gesture&)> captured;
    int captureStops = 0;
    // The drawing capture, the same way.
    bool capturingDrawing = false;
    std::function<void(const Stroke&)> drawn;
    int drawingStops = 0;

    // The General page's login item: its state, and why setting it fails
    // (none: it succeeds).
    LoginItem::Status login = LoginItem::Status::notRegistered;
    std::optional<std::string> loginFailure;
    std::optional<LoginItem::OwnStartup> ownStartupNeeded;
    std::string settingsFile;
    std::string home;
    // The texts put on the clipboard, in order.
    std::vector<std::string> copied;

    WindowStore store() override
    {
        if (storeLink.settings)
            return storeLink;
        return { [this]() -> const Settings& { return settings; }, [this] { return revision; },
            [this](const Settings& edited, const Settings& before) {
                saves.emplace_back(edited, before);
                settings = edited;
            } };
    }
    void follow(QObject*, Followers on) override { followers = std::move(on); }
    std::string statusText() const override { return {}; }
    bool needsAttention() const override { return false; }
    bool paused() const override { return isPaused; }
    bool trying() const override { return isTrying; }
    void setPaused(bool on) override { isPaused = on; }
    void setTrying(bool on) override { isTrying = on; }
    std::string lastLine() const override { return {}; }
    bool isCapturing() const override { return capturing; }
    void startCapturing(std::function<void(const Gesture&)> handler) override
    {
        capturing = true;
        captured = std::move(handler);
    }
    void stopCapturing() override
    {
        capturing = false;
        captured = {};
        ++captureStops;
    }
    SystemGestures::Preferences systemPreferences() const override { return {}; }
    std::optional<std::string> saveError() const override { return std::nullopt; }
    PageServices& pages() override { return *this; }
    BannerInputs& banners() override { return *this; }
    void openLink(const std::string&) override { }
    bool hasTouchpadSettings() const override { return false; }
    void openTouchpadSettings() override { }
    QWidget* meter(const Knob&, Binding<double>, const Gesture&) override { return nullptr; }
    const AppCatalog* apps() const override { return nullptr; }
    PasteWay pasteWay() const override { return way; }

    GeneralServices& general() override { return *this; }
    HistoryServices& history() override { return *this; }
    HelpServices& help() override { return *this; }
    DrawingCapture& drawingCapture() override { return *this; }
    QWidget* shapeMeter(Binding<double>, std::optional<double>, std::optional<bool>) override { return nullptr; }

    AccessState access() const override { return accessState; }
    bool canOpenAccessibilitySettings() const override { return false; }
    void openAccessibilitySettings() override { }
    std::optional<std::string> frontSourceText() const override { return std::nullopt; }
    LoginItem::Status loginStatus() const override { return login; }
    std::optional<LoginItem::OwnStartup> ownStartup() const override { return ownStartupNeeded; }
    void setLogin(bool on) override
    {
        if (loginFailure)
            throw LoginItem::Error(*loginFailure);
        login = on ? LoginItem::Status::enabled : LoginItem::Status::notRegistered;
    }
    AppUpdates* updates() override { return nullptr; }
    void activateApplication() override { }
    std::string settingsPath() const override { return settingsFile; }
    void reveal(const std::string&) override { }
    void reload() override { }
    void copyText(const std::string& text) override { copied.push_back(text); }
    void openTouchCheck() override { }
    std::string homeFolder() const override { return home; }

    std::vector<FiredGesture> recent() const override { return {}; }
    std::vector<Shape> shapes() const override { return settings.drawing.shapes; }

    void openOnboarding() override { }
    void contact(ContactLink::Kind) override { }

    bool isCapturingDrawing() const override { return capturingDrawing; }
    void startCapturingDrawing(std::function<void(const Stroke&)> handler) override
    {
        capturingDrawing = true;
        drawn = std::move(handler);
    }
    void stopCapturingDrawing() override
    {
        capturingDrawing = false;
        drawn = {};
        ++drawingStops;
    }
    std::optional<std::string> drawingUnread() const override { return unreadTouchpadText(accessState); }

    std::optional<TrayGap> trayMissing() const override { return std::nullopt; }
    bool canQuit() const override { return false; }
    void quit() override { }
    SettingsLoadState loadState() const override { return {}; }
    bool canAskPermission() const override { return false; }
    void askPermission() override { }
    bool canRevealSettingsFile() const override { return false; }
    void revealSettingsFile() override { }
    void noticeShown() override { }
    void noticeGone() override { }
    std::optional<Workspace::Gap> frontGap() const override { return std::nullopt; }
    bool canInstallExtension() const override { return false; }
    std::optional<std::string> installExtension() override { return std::nullopt; }
};

} // namespace quorlin
