// The front application from X11: the root window's _NET_ACTIVE_WINDOW and
// what that window tells of its application (the desktop file KDE's and
// GTK's properties name, its WM_CLASS), matched to a desktop file as the
// desktops match it (DesktopEntrySet::forWindow); read over an X connection of its own whose property
// notices arrive through Qt's event loop. Without X11 only the program's own
// windows are known.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "quorlin/platform/Workspace.hpp"
#include "quorlin/platform/linux/DesktopEntryIndex.hpp"

namespace quorlin {

class X11Workspace final : public Workspace {
public:
    // `display` as for XOpenDisplay; empty for $DISPLAY.
    explicit X11Workspace(const std::string& display = {});
    ~X11Workspace() override;
    X11Workspace(const X11Workspace&) = delete;
    X11Workspace& operator=(const X11Workspace&) = delete;

    FrontApp frontApp() const override;
    std::optional<Gap> gap() const override;
    std::string sourceLine() const override;
    // Whether an X server answered.
    bool connected() const;

    // Reads the notices that have arrived; the event loop calls it by itself.
    void readNotices();

private:
    FrontApp readFrontApp() const;

    struct Connection;
    std::unique_ptr<Connection> x_;
};

// The desktop-file id and name of a window's application: the entry
// DesktopEntrySet::forWindow finds, with its Name; else the window's class
// itself (its instance when it gives no class, the first id it names when
// it gives neither).
Workspace::FrontApp appForWindow(const WindowNames& window);
// The same for a window that names no desktop-file id.
Workspace::FrontApp appForWindowClass(const std::string& instance, const std::string& windowClass);

// Windows' applications as they were matched, kept only while the desktop
// entries and the interface language stay those they were matched under:
// the sources ask at every change of the window in front, and an entry
// installed, edited or removed while the program runs, or another interface
// language, must give each window its match afresh.
template <class Key> class WindowAppMatches {
public:
    // The application of the window `key` stands for; `match` finds it when
    // it is not kept.
    template <class Match> Workspace::FrontApp operator()(const Key& key, Match&& match)
    {
        DesktopEntryIndex& index = DesktopEntryIndex::shared();
        std::shared_ptr<const DesktopEntrySet> entries = index.current();
        if (entries != entries_ || index.language() != language_) {
            known_.clear();
            entries_ = std::move(entries);
            language_ = index.language();
        }
        if (const auto found = known_.find(key); found != known_.end())
            return found->second;
        Workspace::FrontApp app = std::forward<Match>(match)(key);
        known_.emplace(key, app);
        return app;
    }

private:
    // Held, so that a later reading never takes its place in memory.
    std::shared_ptr<const DesktopEntrySet> entries_;
    std::string language_;
    std::map<Key, Workspace::FrontApp> known_;
};

} // namespace quorlin
