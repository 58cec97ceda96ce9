// The general page of the settings window: whether gestures run, try mode,
// access to the touchpad and keys (every trouble with its remedy), feedback, language and appearance, opening
// at login and updates; behind a link at its foot the advanced part with the
// touch check and the settings file. Language, appearance and feedback are
// bindings into the window's draft; pause, try mode, the login item and the
// update preference change at once where they live.
#pragma once

#include <QComboBox>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/engine/AccessState.hpp"
#include "quorlin/platform/LoginItem.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/settings/Binding.hpp"

namespace quorlin {

class AppUpdates;

// What the page reads and asks of the engine, the shell and the desktop.
class GeneralServices {
public:
    virtual ~GeneralServices() = default;
    virtual bool paused() const = 0;
    virtual void setPaused(bool on) = 0;
    virtual bool trying() const = 0;
    virtual void setTrying(bool on) = 0;
    // Whether keys can be sent and the touchpad is read, and if not, why.
    virtual AccessState access() const = 0;
    // Asks for the permission and opens where it is granted; the access row
    // has its button only where there is such a place.
    virtual bool canOpenAccessibilitySettings() const = 0;
    virtual void openAccessibilitySettings() = 0;
    // The line on the GNOME Shell extension's state; none elsewhere.
    virtual std::optional<std::string> frontSourceText() const = 0;
    virtual LoginItem::Status loginStatus() const = 0;
    // Where the desktop opens nothing from the autostart folder, what its
    // own configuration needs instead.
    virtual std::optional<LoginItem::OwnStartup> ownStartup() const = 0;
    // Registers or removes the login item; throws when that fails.
    virtual void setLogin(bool on) = 0;
    // None: updates are not part of this page's world (the checks).
    virtual AppUpdates* updates() = 0;
    virtual void activateApplication() = 0;
    // The settings file's path as the store knows it.
    virtual std::string settingsPath() const = 0;
    virtual void reveal(const std::string& path) = 0;
    virtual void reload() = 0;
    // Puts plain text on the clipboard.
    virtual void copyText(const std::string& text) = 0;
    virtual void openTouchCheck() = 0;
    virtual std::string homeFolder() const = 0;
};

// The page's state and decisions, without widgets.
class GeneralModel final : public QObject {
    Q_OBJECT

public:
    // The guide reads "Copied" this long after the latest click.
    static constexpr double copiedSeconds = 2.0;

    GeneralModel(GeneralServices& services, Scheduler& scheduler, bool showsAdvanced);

    bool showsAdvanced = false;
    bool loginOn() const { return loginOn_; }
    bool loginNeedsApproval() const { return loginNeedsApproval_; }
    bool loginFailed() const { return loginFailed_; }
    const std::optional<LoginItem::OwnStartup>& ownStartup() const { return ownStartup_; }
    bool copied() const { return copied_; }
    std::int64_t copies() const { return copies_; }

    void refreshLogin();
    void toggleLogin(bool on);
    // Builds the settings-file guide for the file's path and copies it.
    void copyGuide();
    // The settings file's path with the home folder written as "~".
    std::string shownPath() const;

    GeneralServices& services() { return services_; }

signals:
    // After every change of the page's own state.
    void changed();

private:
    GeneralServices& services_;
    Scheduler& scheduler_;
    bool loginOn_ = false;
    bool loginNeedsApproval_ = false;
    bool loginFailed_ = false;
    std::optional<LoginItem::OwnStartup> ownStartup_;
    bool copied_ = false;
    std::int64_t copies_ = 0;
    Timer copiedTimer_;
};

namespace GeneralWords {

// The path with `home` at its start written as "~"; other paths unchanged.
std::string abbreviated(std::string_view path, std::string_view home);
// The eight interface languages the guide is written in, in menu order.
const std::vector<std::string>& guideLanguages();
// A feedback value with one kind's switch set and the others kept.
Feedback with(Feedback feedback, Feedback::Kind kind, bool on);
bool reads(const Feedback& feedback, Feedback::Kind kind);

} // namespace GeneralWords

// The language menu: following the system, a line, then the eight languages.
class LanguagePicker : public QComboBox {
    Q_OBJECT

public:
    explicit LanguagePicker(Binding<std::optional<std::string>> choice, QWidget* parent = nullptr);

    // The menu entry a stored preference shows: the entry with its code when
    // it is exactly one of the eight, else the first.
    static int entryFor(const std::optional<std::string>& choice);
    // The combo box index of an entry (the line after the first is an item).
    static int indexOf(int entry) { return entry == 0 ? 0 : entry + 1; }

private:
    Binding<std::optional<std::string>> choice_;
};

class GeneralPage : public QWidget {
    Q_OBJECT

public:
    // `draft` is the window's draft settings.
    GeneralPage(Binding<Settings> draft, GeneralServices& services, Scheduler& scheduler, bool showsAdvanced,
        QWidget* parent = nullptr);
    ~GeneralPage() override;

    GeneralModel& model() { return model_; }
    // Draws the page again from the draft, the engine and its own state.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* mainPage();
    QWidget* advancedPage();

    Binding<Settings> draft_;
    GeneralModel model_;
    QWidget* holder_ = nullptr;
    std::vector<std::function<void()>> refreshers_;
    std::optional<bool> builtAdvanced_;
    std::function<void()> queueRefresh_;
};

} // namespace quorlin
