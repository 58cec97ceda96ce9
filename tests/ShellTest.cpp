// The shell's pieces that reach the desktop: the autostart entry as the
// desktop's own library reads and starts it, and the one-instance socket.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <QCoreApplication>
#include <QEventLoop>

#include "quorlin/platform/linux/AutostartEntry.hpp"
#include "quorlin/platform/linux/SingleInstance.hpp"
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

TEST_F(SingleInstanceTest, StaleSocketIsTakenOver)
{
    ASSERT_TRUE(ensureGuiApplication());
    const QString path = QString::fromStdString(at("socket"));
    {
        SingleInstance gone(path);
        ASSERT_TRUE(gone.claim());
    }
    // A socket file nobody listens on, as a crashed instance leaves it.
    writeBytes(at("socket"), "");
    SingleInstance next(path);
    EXPECT_TRUE(next.claim());
}

} // namespace

} // namespace quorlin::testing
