// The shell's pieces that reach the desktop: the autostart entry as the
// desktop's own library reads and starts it, and the one-instance socket.
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <QCoreApplication>
#include <QEventLoop>

#include "quorlin/platform/linux/AutostartEntry.hpp"
#include "quorlin/platform/linux/SingleInstance.hpp"
#include "tests/CompositorSupport.hpp"
#include "tests/GuiSupport.hpp"
#include "tests/Support.hpp"

namespace quorlin::testing {

namespace {

class LoginItemTest : public FolderTest {
protected:
    LoginItemTest()
        : FolderTest("login")
    {
    }

    fs::path autostart() const { return folder_ / "autostart"; }

    // Starts the entry the way the desktop does at login, waits for the
    // started program to end, and gives what it wrote: its own path.
    std::string launchEntry() const
    {
        const std::string entry = AutostartEntry::entryPath(autostart()).string();
        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
        if (info == nullptr)
            return "(GIO cannot read the entry)";
        GPid pid = 0;
        GError* error = nullptr;
        const gboolean launched = g_desktop_app_info_launch_uris_as_manager(
            info, nullptr, nullptr, GSpawnFlags(G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
            [](GDesktopAppInfo*, GPid launchedPid, gpointer data) { *static_cast<GPid*>(data) = launchedPid; }, &pid,
            &error);
        g_object_unref(info);
        if (!launched) {
            std::string reason = error ? error->message : "no reason";
            g_clear_error(&error);
            return "(not launched: " + reason + ")";
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        g_spawn_close_pid(pid);
        return readBytes(folder_ / "ran");
    }

    // The program's path as the Exec line gives it: the string value's
    // escapes undone, the quoting taken apart, field codes' %% made %.
    std::string execProgram() const
    {
        GKeyFile* file = g_key_file_new();
        std::string result = "(unreadable)";
        if (g_key_file_load_from_file(file, AutostartEntry::entryPath(autostart()).c_str(), G_KEY_FILE_NONE, nullptr)) {
            gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
            gchar** argv = nullptr;
            gint argc = 0;
            if (exec != nullptr && g_shell_parse_argv(exec, &argc, &argv, nullptr) && argc == 1) {
                result.clear();
                for (const char* c = argv[0]; *c != '\0'; ++c) {
                    result += *c;
                    if (*c == '%' && c[1] == '%')
                        ++c;
                }
            }
            g_strfreev(argv);
            g_free(exec);
        }
        g_key_file_free(file);
        return result;
    }
};

TEST_F(LoginItemTest, EntryStartsTheProgramWhateverItsPath)
{
    const std::vector<std::string> names {
        "plain",
        "with blanks in it",
        "with \"double\" and 'single' quotes",
        "dollar $HOME and `backticks`",
        "percent %u and %%",
        "back\\slash and \\\\two",
        "all of \" $ % \\ ` ' ; & | * ? # ( ) < > ~",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path folder = folder_ / name;
        fs::create_directories(folder);
        const fs::path program = folder / "quorlin";
        // The stand-in program writes the path it was started by.
        writeBytes(program, "#!/bin/sh\nprintf '%s' \"$0\" > \"" + (folder_ / "ran").string() + "\"\n");
        fs::permissions(program, fs::perms::owner_all);
        fs::remove(folder_ / "ran");

        AutostartEntry::set(true, program, autostart());
        EXPECT_EQ(AutostartEntry::status(autostart()), LoginItem::Status::enabled);
        EXPECT_EQ(execProgram(), program.string());
        // GIO refuses to start a program whose path holds a "%": with the
        // field code doubled its check of the program fails, without it the
        // code would be expanded. Such a path cannot be started at login.
        if (name.find('%') == std::string::npos) {
            EXPECT_EQ(launchEntry(), program.string());
        }
    }
}

TEST_F(LoginItemTest, EntryIsWrittenWholeAndRemoved)
{
    EXPECT_EQ(AutostartEntry::status(autostart()), LoginItem::Status::notRegistered);
    AutostartEntry::set(true, "/usr/bin/quorlin", autostart());
    const std::string text = readBytes(AutostartEntry::entryPath(autostart()));
    EXPECT_EQ(text, AutostartEntry::entryText("/usr/bin/quorlin"));
    EXPECT_NE(text.find("\nExec=/usr/bin/quorlin\n"), std::string::npos);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(autostart()), fs::directory_iterator()), 1);

    AutostartEntry::set(false, "/usr/bin/quorlin", autostart());
    EXPECT_FALSE(fs::exists(AutostartEntry::entryPath(autostart())));
    EXPECT_EQ(AutostartEntry::status(autostart()), LoginItem::Status::notRegistered);
    // Removing what is not there is no error.
    EXPECT_NO_THROW(AutostartEntry::set(false, "/usr/bin/quorlin", autostart()));
}

TEST_F(LoginItemTest, HiddenEntryIsNotEnabled)
{
    fs::create_directories(autostart());
    writeBytes(AutostartEntry::entryPath(autostart()), AutostartEntry::entryText("/usr/bin/quorlin") + "Hidden=true\n");
    EXPECT_EQ(AutostartEntry::status(autostart()), LoginItem::Status::notRegistered);
    writeBytes(
        AutostartEntry::entryPath(autostart()), AutostartEntry::entryText("/usr/bin/quorlin") + "Hidden=false\n");
    EXPECT_EQ(AutostartEntry::status(autostart()), LoginItem::Status::enabled);
    // Toggling a hidden entry writes it afresh, visible.
    writeBytes(AutostartEntry::entryPath(autostart()), AutostartEntry::entryText("/usr/bin/quorlin") + "Hidden=true\n");
    AutostartEntry::set(true, "/usr/bin/quorlin", autostart());
    EXPECT_EQ(AutostartEntry::status(autostart()), LoginItem::Status::enabled);
}

// Desktops that open nothing from the autostart folder get the line their
// own configuration needs; the others none.
TEST(OwnStartup, TheLineFollowsTheDesktopAndTheProgramsPath)
{
    using Own = LoginItem::OwnStartup;
    const struct {
        const char* desktop;
        const char* program;
        std::optional<Own> expected;
    } cases[] = {
        { "sway", "quorlin", Own { "Sway", "exec quorlin", "~/.config/sway/config" } },
        { "sway:wlroots", "/opt/Quorlin build/quorlin",
            Own { "Sway", "exec '/opt/Quorlin build/quorlin'", "~/.config/sway/config" } },
        { "Hyprland", "/usr/bin/quorlin",
            Own { "Hyprland", "exec-once = /usr/bin/quorlin", "~/.config/hypr/hyprland.conf" } },
        { "river", "quorlin", Own { "river", "riverctl spawn quorlin", "~/.config/river/init" } },
        { "labwc:wlroots", "quorlin", Own { "labwc", "quorlin &", "~/.config/labwc/autostart" } },
        { "GNOME", "quorlin", std::nullopt },
        { "KDE", "quorlin", std::nullopt },
        { "ubuntu:GNOME", "quorlin", std::nullopt },
        { "", "quorlin", std::nullopt },
        { "swayfx", "quorlin", std::nullopt },
    };
    for (const auto& row : cases)
        EXPECT_EQ(AutostartEntry::ownStartup(row.desktop, row.program), row.expected)
            << "XDG_CURRENT_DESKTOP=" << row.desktop << ", program " << row.program;
}

TEST_F(LoginItemTest, EntryOfTheEarlierIdCountsUntilTheSwitchIsUsed)
{
    EXPECT_EQ(AutostartEntry::earlierEntryPath(autostart()).filename(), "quorlin.desktop");
    EXPECT_EQ(AutostartEntry::entryPath(autostart()).filename(), "com.example.Quorlin.desktop");
    fs::create_directories(autostart());
    writeBytes(AutostartEntry::earlierEntryPath(autostart()), AutostartEntry::entryText("/usr/bin/quorlin"));
    EXPECT_EQ(AutostartEntry::status(autostart()), LoginItem::Status::enabled);
    // Switched on again: one entry, under the new id.
    AutostartEntry::set(true, "/usr/bin/quorlin", autostart());
    EXPECT_TRUE(fs::exists(AutostartEntry::entryPath(autostart())));
    EXPECT_FALSE(fs::exists(AutostartEntry::earlierEntryPath(autostart())));
    EXPECT_EQ(AutostartEntry::status(autostart()), LoginItem::Status::enabled);
    // Switched off: neither is left to start the program.
    writeBytes(AutostartEntry::earlierEntryPath(autostart()), AutostartEntry::entryText("/usr/bin/quorlin"));
    AutostartEntry::set(false, "/usr/bin/quorlin", autostart());
    EXPECT_FALSE(fs::exists(AutostartEntry::entryPath(autostart())));
    EXPECT_FALSE(fs::exists(AutostartEntry::earlierEntryPath(autostart())));
    EXPECT_EQ(AutostartEntry::status(autostart()), LoginItem::Status::notRegistered);
}

TEST_F(LoginItemTest, ProgramIsTheInstalledEntrysElseTheCommandBesideTheQtProgram)
{
    const auto file = [](const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        writeBytes(path, text);
        fs::permissions(path, fs::perms::owner_all);
    };
    // Installed: the menu entry's Exec, as the menu starts it.
    const fs::path usr = folder_ / "usr";
    file(usr / "libexec" / "quorlin" / "quorlin-app", "");
    file(usr / "bin" / "quorlin", "");
    EXPECT_EQ(AutostartEntry::programPath(usr / "libexec" / "quorlin" / "quorlin-app"), usr / "bin" / "quorlin");
    file(usr / "share" / "applications" / "com.example.Quorlin.desktop", "[Desktop Entry]\nExec=quorlin\n");
    EXPECT_EQ(AutostartEntry::programPath(usr / "libexec" / "quorlin" / "quorlin-app"), "quorlin");
    // A build folder reads no desktop entry, whatever lies around it.
    const fs::path build = usr / "libexec" / "build";
    file(build / "quorlin-app", "");
    EXPECT_EQ(AutostartEntry::programPath(build / "quorlin-app"), build / "quorlin-app");
    file(build / "quorlin", "");
    EXPECT_EQ(AutostartEntry::programPath(build / "quorlin-app"), build / "quorlin");
}

TEST_F(LoginItemTest, FolderThatCannotBeMadeIsAnError)
{
    writeBytes(folder_ / "file", "x");
    EXPECT_THROW(AutostartEntry::set(true, "/usr/bin/quorlin", folder_ / "file" / "autostart"), LoginItem::Error);
}

class SingleInstanceTest : public FolderTest {
protected:
    SingleInstanceTest()
        : FolderTest("single")
    {
    }
};

TEST_F(SingleInstanceTest, SecondStartAsksTheFirstToReopen)
{
    ASSERT_TRUE(ensureGuiApplication());
    const QString path = QString::fromStdString(at("socket"));
    SingleInstance first(path);
    ASSERT_TRUE(first.claim());
    first.serve();
    EXPECT_EQ(fs::status(at("socket")).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    bool reopened = false;
    QEventLoop loop;
    QObject::connect(&first, &SingleInstance::reopenRequested, &loop, [&] {
        reopened = true;
        loop.quit();
    });
    SingleInstance second(path);
    EXPECT_FALSE(second.claim());
    loop.exec();
    EXPECT_TRUE(reopened);
}

// The lock file opens again for its owner whatever the umask of the start
// that made it: one start under 0277 left it 0400, and every later start
// said "Permission denied" until it was removed by hand. Only a user other
// than root meets the refusal, so the starts run as another user where the
// test may be one.
TEST_F(SingleInstanceTest, TheLockFileOpensAgainWhateverTheUmaskThatMadeIt)
{
    const fs::path folder = folder_ / "run";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
    const QString socket = QString::fromStdString((folder / "socket").string());
    const std::string lock = SingleInstance::lockPath(socket).toStdString();
    const auto ownerMayReadAndWrite = [&lock] {
        struct stat info { };
        return ::lstat(lock.c_str(), &info) == 0 && (info.st_mode & 0600) == 0600;
    };
    const auto take = [&socket](mode_t mask) {
        const mode_t before = ::umask(mask);
        const SingleInstance::Lock taken = SingleInstance(socket).lock();
        ::umask(before);
        return taken == SingleInstance::Lock::taken;
    };

    // What the starts of one user do: each takes the lock under its umask
    // and lets it go as it ends; then one finds it left 0400 by an earlier
    // version. What failed: 0 when none did.
    const auto starts = [&] {
        for (const mode_t mask : { 0277, 0477, 0022, 0277 }) {
            if (!take(mask))
                return 1;
        }
        if (!ownerMayReadAndWrite())
            return 3;
        if (::chmod(lock.c_str(), 0400) != 0 || !take(0277))
            return 4;
        return ownerMayReadAndWrite() ? 0 : 3;
    };
    const auto why = [](int failed) -> std::string {
        switch (failed) {
        case 1:
            return "a later start could not take the lock its own earlier start made";
        case 3:
            return "the lock file is left without its owner's reading and writing";
        case 4:
            return "a lock file left 0400 by an earlier start could not be taken";
        default:
            return "status " + std::to_string(failed);
        }
    };

    if (::geteuid() != 0) {
        const int failed = starts();
        EXPECT_EQ(failed, 0) << why(failed);
        return;
    }
    constexpr uid_t otherUser = 65534;
    // That user passes through the test's folder to a runtime folder of its own.
    fs::permissions(folder_, fs::perms::others_exec, std::filesystem::perm_options::add);
    ASSERT_EQ(::chown(folder.c_str(), otherUser, otherUser), 0) << std::strerror(errno);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(otherUser) != 0 || ::setuid(otherUser) != 0)
            ::_exit(2);
        ::_exit(starts());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "this process cannot become user " << otherUser;
    EXPECT_EQ(WEXITSTATUS(status), 0) << why(WEXITSTATUS(status));
}

// A later start's activation token reaches the running one with its
// request, whichever way it asks; one that would not fit the line is left
// out and the request still arrives.
TEST_F(SingleInstanceTest, TheLaterStartsActivationTokenComesWithItsRequest)
{
    ASSERT_TRUE(ensureGuiApplication());
    const QString path = QString::fromStdString(at("socket"));
    SingleInstance first(path);
    ASSERT_TRUE(first.claim());
    first.serve();
    std::vector<std::pair<std::string, std::string>> heard;
    QObject::connect(&first, &SingleInstance::reopenRequested,
        [&](const QString& token) { heard.emplace_back("reopen", token.toStdString()); });
    QObject::connect(&first, &SingleInstance::probeRequested,
        [&](const QString& token) { heard.emplace_back("probe", token.toStdString()); });
    const std::string mutters = "gnome-shell/Quorlin Settings/2345-0-host_TIME81234";
    const struct {
        SingleInstance::Request request;
        std::string token;
        std::pair<std::string, std::string> expected;
    } cases[] = {
        { SingleInstance::Request::reopen, "", { "reopen", "" } },
        { SingleInstance::Request::reopen, "kwin-12", { "reopen", "kwin-12" } },
        { SingleInstance::Request::probe, mutters, { "probe", mutters } },
        { SingleInstance::Request::reopen, "two\nlines", { "reopen", "" } },
        { SingleInstance::Request::probe, std::string(4000, 't'), { "probe", "" } },
    };
    for (const auto& row : cases) {
        heard.clear();
        // askRunning waits for the answer, which needs this loop: it asks from a thread of its own.
        std::thread asking([&] {
            EXPECT_EQ(SingleInstance::askRunning(row.request, path, row.token), SingleInstance::Answer::answered);
        });
        EXPECT_TRUE(waitFor([&] { return !heard.empty(); })) << "no request for the token " << row.token;
        asking.join();
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard.front(), row.expected) << "token " << row.token;
    }
}

TEST_F(SingleInstanceTest, StaleSocketIsTakenOver)
{
    ASSERT_TRUE(ensureGuiApplication());
    const QString path = QString::fromStdString(at("socket"));
    {
        SingleInstance gone(path);
        ASSERT_TRUE(gone.claim());
        gone.serve();
    }
    // A socket file nobody listens on, as a crashed instance leaves it.
    writeBytes(at("socket"), "");
    SingleInstance next(path);
    EXPECT_TRUE(next.claim());
    next.serve();
    EXPECT_TRUE(next.isListening()) << next.trouble();
}

} // namespace

} // namespace quorlin::testing
