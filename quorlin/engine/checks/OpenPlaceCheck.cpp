/*
 * Builds a real Opener over this machine's files and applications and compares its verdicts with a
 * table of expected ones, where an empty optional stands for "allowed". Paths go through fileFacts
 * and then OpenRules::file, while links, applications and shortcuts go through Opener::refusal as
 * whole requests. The cases capture the scratch home, the launcher, the file system and the opener
 * by reference, so they have to run before openPlaceChecks returns. Files that a machine may lack
 * are looked for first, and their absence counts as a pass.
 */
#include "quorlin/engine/checks/OpenPlaceCheck.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <QUuid>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "quorlin/engine/Opener.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/linux/DesktopEntries.hpp"
#include "quorlin/platform/linux/LinuxFileSystem.hpp"

namespace quorlin::ActionRunCheck {

namespace {

namespace fs = std::filesystem;

std::string said(const std::optional<OpenRefusal>& refusal)
{
    return refusal ? std::string(toString(*refusal)) : std::string("allowed");
}

// A failing case says on standard error which place was judged wrongly.
bool judged(const std::string& what, const std::optional<OpenRefusal>& got, const std::optional<OpenRefusal>& expected)
{
    // Two empty optionals compare equal, so an expected "allowed" is met only by a verdict without
    // a refusal.
    if (got == expected)
        return true;
    std::cerr << "ActionRunCheck: " << what << " was judged " << said(got) << ", not " << said(expected) << '\n';
    return false;
}

bool exists(const std::string& path)
{
    // The error_code overload answers false for a place that cannot be examined, where the other
    // overload would throw out of the case.
    std::error_code error;
    return fs::exists(path, error);
}

// A folder of the check's own that stands for the home folder, so the check
// neither depends on nor looks into the user's own.
class Scratch {
public:
    Scratch()
    {
        // mkdtemp writes the final name over the six X's in place, so it needs this writable
        // string; path_ is set only on success and otherwise stays empty.
        std::string pattern = (fs::temp_directory_path() / "quorlin-open-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch()
    {
        // Taking the error code keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        if (!path_.empty())
            fs::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The applications installed on this machine, found as the running program
// finds them; it starts nothing, so the judging never reaches the desktop.
class InstalledApps final : public AppLauncher {
public:
    std::optional<std::string> appName(const std::string& id) const override { return DesktopEntries::appName(id, ""); }
    std::string folderHandler() const override { return DesktopEntries::folderHandler(); }
    bool launch(const std::string&) override { return false; }
    bool launch(const std::string&, const std::string&) override { return false; }
    bool openLink(const std::string&) override { return false; }
    bool reveal(const std::string&) override { return false; }
};

} // namespace

CheckResults openPlaceChecks()
{
    // The opener is built from these three, so they are declared before it and destroyed after it.
    const Scratch home;
    InstalledApps launcher;
    const LinuxFileSystem files;
    const Opener opener(launcher, files, home.path());
    // fileFacts gives the resolved location and the facts; the rule needs only the facts, and the
    // link case below looks at both.
    const auto ruled = [&](const std::string& path) { return OpenRules::file(opener.fileFacts(path).second); };
    CheckList checks;

    checks.add("開く所: フォルダは開ける。アプリ・実行ファイル・無い場所・場所として読めないものは開かない", [&] {
        // Without a scratch folder the launcher file's path would become "/Calculator.desktop", at
        // the root of the disk, so the case fails before writing anything.
        if (home.path().empty())
            return false;
        // An application's launcher, as an installed one would be.
        const std::string launcherFile = home.path() + "/Calculator.desktop";
        // The stream is a temporary, closed at the end of this statement, so the contents are on
        // file before any path is judged.
        std::ofstream(launcherFile) << "[Desktop Entry]\nType=Application\nName=Calculator\nExec=true\n";
        const std::vector<std::pair<std::string, std::optional<OpenRefusal>>> table {
            { "/usr/share", std::nullopt },
            { "~", std::nullopt },
            { launcherFile, OpenRefusal::fileKind },
            { "/bin/sh", OpenRefusal::fileKind },
            { "/usr/bin/true", OpenRefusal::fileKind },
            { "/nowhere/at/all.txt", OpenRefusal::fileMissing },
            { "relative.txt", OpenRefusal::fileMissing },
            { "", OpenRefusal::fileMissing },
        };
        // judged() stands to the left of && below, so a row is still judged and reported after an
        // earlier one has failed.
        bool all = true;
        for (const auto& [path, expected] : table)
            all = judged("\"" + path + "\"", ruled(path), expected) && all;
        return all;
    });

    checks.add("開く所: 書類（音のファイル）は開ける", [&] {
        const std::string sound = "/usr/share/sounds/freedesktop/stereo/bell.oga";
        // Passes where the sound is not installed; where it is, it has to be allowed.
        return !exists(sound) || judged(sound, ruled(sound), std::nullopt);
    });

    checks.add("開く所: 種類の分からないファイル（拡張子なし・設定のファイル）は開かない", [&] {
        const std::string unknownKind = "/etc/ld.so.cache";
        // A missing cache file only skips this half, and the certificate file below is still
        // judged.
        if (exists(unknownKind) && !judged(unknownKind, ruled(unknownKind), OpenRefusal::fileKind))
            return false;
        const std::string configuration = "/etc/ssl/certs/ca-certificates.crt";
        return !exists(configuration) || judged(configuration, ruled(configuration), OpenRefusal::fileKind);
    });

    checks.add("開く所: リンクは、たどった先を見る", [&] {
        // Debian's merged /usr makes /bin a link to usr/bin.
        std::error_code error;
        // The link's own text may be relative, but the location is expected in absolute form:
        // "/usr/bin" where /bin is a link, "/bin" where it is a real folder or cannot be examined.
        const std::string expected = fs::is_symlink("/bin", error) ? "/usr/bin" : "/bin";
        const auto [location, facts] = opener.fileFacts("/bin");
        if (location != expected) {
            std::cerr << "ActionRunCheck: /bin led to " << location << ", not " << expected << '\n';
            return false;
        }
        return facts.isDirectory && judged("/bin", OpenRules::file(facts), std::nullopt);
    });

    checks.add("開く所: リンクとアプリは、開かずに判定だけできる", [&] {
        // A fresh UUID in the id makes it practically impossible for an installed application to
        // match.
        const std::string missingApp
            = "com.example.no-such-app-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
        std::vector<std::pair<OpenRequest, std::optional<OpenRefusal>>> table {
            { OpenRequest::link("ftp://example.com/"), OpenRefusal::linkKind },
            { OpenRequest::link("https://example.com"), std::nullopt },
            { OpenRequest::app(missingApp), OpenRefusal::appMissing },
        };
        // The system's file manager, where there is one.
        if (const std::string folders = launcher.folderHandler(); !folders.empty())
            table.push_back({ OpenRequest::app(folders), std::nullopt });
        // These rows need nothing from the machine. An id that names no application is refused as
        // missing, and a shortcut is refused only in the row where its text is empty.
        table.push_back({ OpenRequest::app("not an id"), OpenRefusal::appMissing });
        table.push_back({ OpenRequest::shortcut("x"), std::nullopt });
        table.push_back({ OpenRequest::shortcut(""), OpenRefusal::failed });
        bool all = true;
        for (const auto& [request, expected] : table)
            all = judged("the request \"" + request.text + "\"", opener.refusal(request), expected) && all;
        return all;
    });

    return checks.take();
}

} // namespace quorlin::ActionRunCheck
