#include "quorlin/platform/checks/FrontSourceCheck.hpp"

#include <string>

#include "quorlin/platform/SessionWorkspace.hpp"

namespace quorlin::FrontSourceCheck {

CheckResults run()
{
    CheckList list;
    list.add("前面のアプリ: セッションの種類・Wayland の表示・デスクトップの名前から出どころを選ぶ", [] {
        struct Row {
            std::string name;
            SessionFacts session;
            FrontSource expected;
        };
        const Row rows[] = {
            { "X11 GNOME", { "x11", "", "GNOME" }, FrontSource::x11 },
            { "X11 with a stray Wayland display", { "x11", "wayland-0", "KDE" }, FrontSource::x11 },
            { "nothing said", { "", "", "" }, FrontSource::x11 },
            { "GNOME on Wayland", { "wayland", "wayland-0", "GNOME" }, FrontSource::gnomeShell },
            { "Ubuntu's GNOME", { "wayland", "wayland-0", "ubuntu:GNOME" }, FrontSource::gnomeShell },
            { "GNOME Classic", { "wayland", "wayland-0", "GNOME-Classic:GNOME" }, FrontSource::gnomeShell },
            { "Plasma on Wayland", { "wayland", "wayland-0", "KDE" }, FrontSource::kwin },
            { "Sway", { "wayland", "wayland-1", "sway" }, FrontSource::wlroots },
            { "Sway from a console", { "tty", "wayland-1", "" }, FrontSource::wlroots },
            { "Hyprland", { "wayland", "wayland-1", "Hyprland" }, FrontSource::wlroots },
            { "a GNOME-like name is not GNOME", { "wayland", "wayland-0", "GNOMEish" }, FrontSource::wlroots },
        };
        for (const Row& row : eachRow(rows)) {
            if (!expectEqual(row.name, static_cast<int>(row.expected), static_cast<int>(frontSourceFor(row.session))))
                return false;
        }
        return true;
    });
    return list.take();
}

} // namespace quorlin::FrontSourceCheck
