// A desktop of the tests' own for everything that asks GIO about
// applications: XDG_DATA_HOME and XDG_CONFIG_HOME point into one temporary
// folder with a few desktop files and a mimeapps.list. GIO reads those
// variables once per process, so the folder is made once, before any test
// asks GIO anything, and shared by every test that needs it.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "quorlin/platform/linux/Gio.hpp"
#include "tests/CompositorSupport.hpp"

namespace quorlin::testing {

class TestDesktop {
public:
    // The desktop-file ids of its applications.
    static constexpr const char* filesApp = "quorlin-test-files";
    static constexpr const char* linksApp = "quorlin-test-links";
    static constexpr const char* windowApp = "quorlin-test-window";
    // An id with an underscore, as snaps name theirs ("firefox_firefox").
    static constexpr const char* underscoreApp = "quorlin_test_snap";
    // GNOME's touchpad settings, under the id Debian's gnome-control-center
    // gives them; it starts the recording tool with the panel's name.
    static constexpr const char* gnomeTouchpadSettings = "gnome-mouse-panel";
    // The window class that windowApp's desktop file claims.
    static constexpr const char* windowClass = "QuorlinTestWindow";
    // Applications that claim no window class, so windows find them by their
    // desktop-file ids alone: one capitalised as some vendors name their
    // files, one in reverse-domain form written all in lower case.
    static constexpr const char* capitalisedApp = "QuorlinTestCased";
    static constexpr const char* reverseDomainApp = "org.example.quorlintest.viewer";
    // Two files whose names differ only in letter case.
    static constexpr const char* upperTwin = "QuorlinTestTwin";
    static constexpr const char* lowerTwin = "quorlintesttwin";

    static const TestDesktop& get()
    {
        static const TestDesktop desktop;
        return desktop;
    }

    // The user's applications folder of this desktop ($XDG_DATA_HOME/applications).
    std::filesystem::path applications() const { return root_ / "data/applications"; }
    // Where the recording tool is started, and where it writes.
    std::filesystem::path work() const { return root_ / "work"; }
    // The arguments of the last start of the recording tool, each ended by
    // a zero byte; the tool writes them whole when it has them all.
    std::filesystem::path record() const { return root_ / "argv"; }

    // The arguments the recording tool was last started with, waiting up to a
    // minute for a start that was asked for; none when it never came.
    std::optional<std::vector<std::string>> recordedArguments() const
    {
        for (int i = 0; i < 6000 && !std::filesystem::exists(record()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record(), std::ios::binary);
        if (!in)
            return std::nullopt;
        const std::string bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        std::vector<std::string> arguments;
        std::size_t start = 0;
        for (std::size_t zero; (zero = bytes.find('\0', start)) != std::string::npos; start = zero + 1)
            arguments.push_back(bytes.substr(start, zero - start));
        return arguments;
    }

    ~TestDesktop()
    {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

private:
    TestDesktop()
    {
        namespace fs = std::filesystem;
        root_ = fs::canonical(fs::temp_directory_path()) / ("quorlin-desktop-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "data/applications");
        fs::create_directories(root_ / "config");
        fs::create_directories(work());
        const fs::path tool = root_ / "record-arguments";
        // It speaks on both outputs first, as programs do, so that the tests
        // can tell where a started program's words go.
        std::ofstream(tool) << "#!/bin/sh\n"
                               "echo \"$(basename \"$0\"): started\"\n"
                               "echo \"$(basename \"$0\"): a warning\" >&2\n"
                               "out=\"$QUORLIN_TEST_RECORD\"\n"
                               ": > \"$out.part\"\n"
                               "for argument in \"$@\"; do printf '%s\\0' \"$argument\" >> \"$out.part\"; done\n"
                               "mv \"$out.part\" \"$out\"\n";
        fs::permissions(tool, fs::perms::owner_all);
        const auto desktopFile
            = [&](const char* id, const std::string& name, const std::string& exec, const std::string& extra) {
                  std::ofstream(root_ / "data/applications" / (std::string(id) + ".desktop"))
                      << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec
                      << "\nPath=" << work().string() << "\n"
                      << extra;
              };
        desktopFile(filesApp, "Quorlin Test Files", tool.string() + " %f", "MimeType=text/plain;inode/directory;\n");
        desktopFile(linksApp, "Quorlin Test Links", tool.string() + " %u", "MimeType=x-scheme-handler/https;\n");
        desktopFile(
            windowApp, "Quorlin Test Window", tool.string(), std::string("StartupWMClass=") + windowClass + "\n");
        desktopFile(underscoreApp, "Quorlin Test Snap", tool.string(), "");
        desktopFile(gnomeTouchpadSettings, "Mouse & Touchpad", tool.string() + " mouse", "");
        desktopFile(capitalisedApp, "Quorlin Test Cased", tool.string(), "");
        desktopFile(reverseDomainApp, "Quorlin Test Viewer", tool.string(), "");
        desktopFile(upperTwin, "Quorlin Test Twin", tool.string(), "");
        desktopFile(lowerTwin, "quorlin test twin", tool.string(), "");
        std::ofstream(root_ / "config/mimeapps.list")
            << "[Default Applications]\ntext/plain=" << filesApp << ".desktop\nx-scheme-handler/https=" << linksApp
            << ".desktop\ninode/directory=" << filesApp << ".desktop\n";
        ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("QUORLIN_TEST_RECORD", record().c_str(), 1);
    }

    std::filesystem::path root_;
};

// xterm and GNOME Text Editor as this machine has them, for the tests that
// name real programs' windows: their programs and the names their entries
// debian-xterm and org.gnome.TextEditor give, empty for a missing entry.
struct RealPrograms {
    std::string xterm;
    std::string editor;
    std::string xtermName;
    std::string editorName;
};

inline constexpr const char* realProgramsMissing
    = "xterm or GNOME Text Editor is not installed (Debian packages xterm, gnome-text-editor)";

// None when either program is not installed.
inline std::optional<RealPrograms> realPrograms()
{
    const std::optional<std::string> xterm = installedProgram("xterm");
    const std::optional<std::string> editor = installedProgram("gnome-text-editor");
    if (!xterm || !editor)
        return std::nullopt;
    const auto installedName = [](const char* id) {
        const std::unique_ptr<GDesktopAppInfo, GObjectRelease> app(g_desktop_app_info_new(id));
        return app ? std::string(g_app_info_get_name(G_APP_INFO(app.get()))) : std::string();
    };
    return RealPrograms { *xterm, *editor, installedName("debian-xterm.desktop"),
        installedName("org.gnome.TextEditor.desktop") };
}

// The installed entry of a desktop-file id (with ".desktop") as its file
// holds it, its untranslated Name changed: what a user's own copy of it
// holds. Empty when no entry of that id is installed.
inline std::string renamedEntry(const char* desktopID, const std::string& name)
{
    const std::unique_ptr<GDesktopAppInfo, GObjectRelease> app(g_desktop_app_info_new(desktopID));
    const char* file = app ? g_desktop_app_info_get_filename(app.get()) : nullptr;
    if (file == nullptr)
        return {};
    std::string bytes = readBytes(file);
    const std::size_t line = bytes.starts_with("Name=") ? 0 : bytes.find("\nName=");
    if (line == std::string::npos)
        return {};
    const std::size_t from = line == 0 ? 0 : line + 1;
    const std::size_t end = bytes.find('\n', from);
    bytes.replace(from, end == std::string::npos ? std::string::npos : end - from, "Name=" + name);
    return bytes;
}

} // namespace quorlin::testing
