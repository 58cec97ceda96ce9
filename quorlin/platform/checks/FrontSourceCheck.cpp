/*
 * Checks how the program picks the source of the front application, and that its shell code can be
 * installed. One check runs made-up sessions through frontSourceFor and compares the answers. The
 * other installs the extension once per shell version into a scratch folder and reads back what
 * landed there. The resource folder comes from the caller and only the second check needs it, so
 * without it the first still runs.
 */
#include "quorlin/platform/checks/FrontSourceCheck.hpp"

#include <cstdlib>
#include <string>
#include <system_error>
#include <variant>

#include <stdlib.h>

#include "quorlin/platform/linux/AtomicFile.hpp"
#include "quorlin/platform/linux/SessionWorkspace.hpp"
#include "quorlin/platform/linux/ShellReportWorkspace.hpp"

namespace quorlin::FrontSourceCheck {

namespace {

// Whether the file holds something, read as the program reads it.
bool hasText(const std::filesystem::path& file)
{
    // A file over 256 KiB, a link or an unreadable file counts as having no text, because the read
    // then answers none.
    const std::optional<std::string> bytes = AtomicFile::read(file.string(), 256 * 1024);
    return bytes && !bytes->empty();
}

} // namespace

CheckResults run(const std::optional<std::filesystem::path>& resources)
{
    CheckList list;
    list.add("前面のアプリ: セッションの種類・Wayland の表示・デスクトップの名前から出どころを選ぶ", [] {
        struct Row {
            std::string name;
            SessionFacts session;
            FrontSource expected;
        };
        // The near misses matter here: an x11 session stays x11 even with wayland-0 set, a tty
        // session with wayland-1 counts as Wayland, and GNOME is found in ubuntu:GNOME but not in
        // GNOMEish.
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
    list.add("前面のアプリ: 資源に KWin のスクリプトがあり、GNOME Shell 43〜48 "
             "の各版には合う形の拡張が入り、ほかの版には入らない",
        [&resources] {
            namespace fs = std::filesystem;
            // Has to come first, since the steps below dereference the optional.
            if (!expect(resources.has_value(), "no resource folder"))
                return false;
            if (!expect(hasText(*resources / ShellReport::kwinScript), "the KWin script is missing or empty"))
                return false;
            // mkdtemp replaces the six X in place, so the string must be writable and names the
            // real folder only after the call.
            std::string pattern = (fs::temp_directory_path() / "quorlin-extension-check-XXXXXX").string();
            if (!expect(::mkdtemp(pattern.data()) != nullptr, "no scratch folder"))
                return false;
            const fs::path scratch = pattern;
            struct Row {
                std::string name;
                bool fits;
            };
            // 42.9 and 49.0 lie just outside the supported range and must be refused; the rows
            // between cover each major version from 43 to 48.
            const Row rows[] = {
                { "42.9", false },
                { "43.9", true },
                { "44.5", true },
                { "45.3", true },
                { "46.2", true },
                { "47.4", true },
                { "48.1", true },
                { "49.0", false },
            };
            // From here a failure leaves the loop instead of returning, so that the scratch folder
            // is still removed.
            bool passed = true;
            for (const Row& row : eachRow(rows)) {
                // A folder per version, so files installed for one row cannot satisfy the next.
                const fs::path extensions = scratch / row.name;
                const fs::path installed = extensions / ShellReport::extensionUUID;
                const std::optional<std::string> problem
                    = ShellReport::installExtension(*resources, extensions, row.name);
                if (!row.fits) {
                    passed = expect(problem.has_value(), "installed for a version no form is made for");
                } else if (!expect(!problem.has_value(), problem.value_or(""))) {
                    passed = false;
                } else {
                    const std::optional<std::string> metadata
                        = AtomicFile::read((installed / "metadata.json").string(), 256 * 1024);
                    // Takes the first two characters, 43 from 43.9, so each supported row needs a
                    // two-digit major version.
                    const std::string major = row.name.substr(0, 2);
                    // Searched with its quotes, so 43 inside a longer number or string does not
                    // match.
                    passed = expect(metadata && metadata->find('"' + major + '"') != std::string::npos,
                                 "the installed metadata does not name " + major)
                        && expect(hasText(installed / "extension.js"), "no extension.js was installed");
                }
                if (!passed)
                    break;
            }
            // The error code overload does not throw on a failed removal, and the result stays
            // that of the rows.
            std::error_code ignored;
            fs::remove_all(scratch, ignored);
            return passed;
        });
    return list.take();
}

} // namespace quorlin::FrontSourceCheck
