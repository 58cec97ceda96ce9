// The rules on what the open actions may open: which link texts become links,
// that the link opened is the text that passed, how a shortcut's name rides
// in its run link, how paths are expanded, which files may be opened judged
// from what the system says of them, and on Linux, what a file's links lead
// to and whether it would run code. Nothing here touches a real file.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Checks/ActionCheck.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"

namespace quorlin::ActionCheck {

namespace {

using Facts = OpenRules::FileFacts;
using Names = std::set<std::string, std::less<>>;

// What was opened that must not be, and what was refused that must not be.
using Failures = std::pair<std::vector<std::string>, std::vector<std::string>>;

// A case whose body gathers its wrong answers; guarded like every other
// check, and told by what was opened and what was refused.
void addListing(CheckList& list, const std::string& name, const std::function<Failures()>& body)
{
    list.add(name, [&body] {
        const Failures failures = body();
        return expect(failures.first.empty(), "opened: " + JSONValue::quotedList(failures.first))
            && expect(failures.second.empty(), "refused: " + JSONValue::quotedList(failures.second));
    });
}

const std::vector<std::string> refusedLinks {
    "",
    "example.com",
    "www.example.com/a",
    "file:///Applications/Calculator.app",
    "file:///etc/passwd",
    "ftp://example.com/pub/file.txt",
    "javascript:alert(1)",
    "data:text/html,<b>hi</b>",
    "ssh://example.com",
    "smb://server.example.com/share",
    "vnc://example.com",
    "tel:+81312345678",
    "shortcuts://run-shortcut?name=Test",
    "x-apple.systempreferences:com.apple.Trackpad-Settings.extension",
    "raycast://extensions/raycast/system/quit-all-apps",
    "https://",
    "https:///path",
    "https://user:secret@example.com/",
    "https://example.com@evil.example/path",
    "https://example.com:p@evil.example/path",
    "https://exa mple.com/",
    "https://example.com/a\nb",
    "https:\\\\example.com",
    "https://example.com\\@evil.example",
    "mailto:",
    "mailto://example.com/path",
    "//example.com",
    "about:blank",
    "itms-apps://apps.apple.com/app/id123456",
    "http:example.com",
    "mailto:someone@example.com?attach=/etc/passwd",
    "mailto:someone@example.com?subject=Hi&attachment=/etc/passwd",
    "   ",
    "https://example.com/a b",
};

const std::vector<std::string> acceptedLinks {
    "https://example.com",
    "http://example.com/a/b?c=d#e",
    "HTTPS://Example.com/",
    "https://example.com:8443/x",
    "mailto:someone@example.com",
    "mailto:someone@example.com?subject=Hello",
    "https://ja.wikipedia.org/wiki/%E6%97%A5%E6%9C%AC%E8%AA%9E",
    " https://example.com ",
    "mailto:someone@example.com?cc=other@example.com&Subject=Hi&body=Hello",
};

struct LabelledFacts {
    std::string label;
    Facts facts;
};

Facts facts(
    bool directory, bool package, std::string type, Names conformsTo, std::string extension, std::string handler = {})
{
    return { true, directory, package, std::move(type), std::move(conformsTo), std::move(extension),
        std::move(handler) };
}

const Names content { "public.content" };

std::vector<LabelledFacts> documentFacts()
{
    return {
        { "フォルダ", facts(true, false, "", {}, "") },
        { "テキスト", facts(false, false, "public.plain-text", content, "txt") },
        { "PDF", facts(false, false, "com.adobe.pdf", content, "pdf") },
        { "書類のパッケージ（rtfd）", facts(true, true, "com.apple.rtfd", content, "rtfd") },
        { "ソースコード", facts(false, false, "public.swift-source", content, "swift") },
        { "大文字の拡張子の画像", facts(false, false, "public.png", content, "PNG") },
        { "テキストエディットに渡る書類", facts(false, false, "public.rtf", content, "rtf", "com.apple.TextEdit") },
    };
}

std::vector<LabelledFacts> refusedFacts()
{
    return {
        { "アプリ",
            facts(true, true, "com.apple.application-bundle",
                { "public.executable", "com.apple.application", "com.apple.bundle" }, "app") },
        { "シェルスクリプト", facts(false, false, "public.shell-script", { "public.content", "public.script" }, "sh") },
        { "ターミナルで動くファイル",
            facts(false, false, "com.apple.terminal.shell-script", { "public.content", "public.script" }, "command") },
        { "JavaScript",
            facts(false, false, "com.netscape.javascript-source",
                { "public.content", "public.script", "public.executable" }, "js") },
        { "実行ファイル", facts(false, false, "public.unix-executable", { "public.executable" }, "") },
        { "種類の分からないファイル", facts(false, false, "dyn.ah62d4rv4ge81g45fsvv0u", {}, "xyz") },
        { "種類の無いファイル", facts(false, false, "", {}, "") },
        { "プラグインのバンドル", facts(true, true, "dyn.x", { "com.apple.bundle" }, "plugin") },
        { "種類の分からないパッケージ", facts(true, true, "dyn.y", {}, "thing") },
        { "インターネットの場所のファイル",
            facts(false, false, "com.apple.web-internet-location", { "com.apple.internet-location" }, "webloc") },
        { "ショートカットのファイル", facts(false, false, "com.apple.shortcut", content, "shortcut") },
        { "構成プロファイル", facts(false, false, "com.apple.mobileconfig", content, "mobileconfig") },
        { "ターミナルの設定", facts(false, false, "com.apple.terminal.settings", content, "terminal") },
        { "インストーラ", facts(false, false, "com.apple.installer-package-archive", { "public.archive" }, "pkg") },
        { "ディスクイメージ",
            facts(false, false, "com.apple.disk-image-udif", { "public.archive", "public.disk-image" }, "dmg") },
        { "書類だと名乗る .command", facts(false, false, "com.example.document", content, "command") },
        { "書類だと名乗る .APP", facts(false, false, "com.example.document", content, "APP") },
        { "AppleScript", facts(false, false, "com.apple.applescript.script", content, "scpt") },
        { "構成プロファイル（別の拡張子）", facts(false, false, "com.apple.configprofile", content, "configprofile") },
        { "ネットワークの設定のファイル",
            facts(false, false, "com.apple.preference.network", content, "networkconnect") },
        { "Xcode のプロジェクト", facts(true, true, "com.apple.xcode.project", content, "xcodeproj") },
        { "プレイグラウンド", facts(true, true, "com.apple.dt.playground", content, "playground") },
        { "再生リスト（行き先を自分で持つ）", facts(false, false, "public.m3u-playlist", content, "m3u") },
        { "書類だが、ターミナルに渡るもの",
            facts(false, false, "com.example.document", content, "run", "com.apple.Terminal") },
        { "書類だが、システム設定に渡るもの",
            facts(false, false, "com.example.document", content, "cfg", "com.apple.systempreferences") },
        { "書類だが、インストーラに渡るもの",
            facts(false, false, "com.example.document", content, "inst", "com.apple.installer") },
    };
}

// ---------------------------------------------------------------------------
// Pretend files for the Linux judgement

class PretendFiles : public OpenRules::FileSystem {
public:
    struct Entry {
        Status status;
        // The MIME type and its ancestors.
        std::vector<std::string> types;
        // A symbolic link's target as written (absolute or relative); empty otherwise.
        std::string linkTarget;
    };

    void file(const std::string& path, std::vector<std::string> types, bool executable = false)
    {
        entries_[path] = { { false, true, executable }, std::move(types), {} };
    }
    void folder(const std::string& path) { entries_[path] = { { true, false, true }, { "inode/directory" }, {} }; }
    void link(const std::string& path, const std::string& target) { entries_[path] = { {}, {}, target }; }
    void handler(const std::string& mime, const std::string& desktopID) { handlers_[mime] = desktopID; }

    std::optional<std::string> resolved(const std::string& path) const override { return resolve(path, 0); }

    std::optional<Status> status(const std::string& resolvedPath) const override
    {
        const auto found = entries_.find(resolvedPath);
        if (found == entries_.end() || !found->second.linkTarget.empty())
            return std::nullopt;
        return found->second.status;
    }

    std::vector<std::string> contentTypes(const std::string& resolvedPath) const override
    {
        const auto found = entries_.find(resolvedPath);
        return found == entries_.end() ? std::vector<std::string> {} : found->second.types;
    }

    std::string defaultHandler(const std::string& mimeType) const override
    {
        const auto found = handlers_.find(mimeType);
        return found == handlers_.end() ? std::string() : found->second;
    }

private:
    // Follows links part by part, as the system does; gives up after 40
    // links, which is how a loop shows.
    std::optional<std::string> resolve(const std::string& path, int depth) const
    {
        if (depth > 40 || path.empty() || path.front() != '/')
            return std::nullopt;
        std::vector<std::string> done;
        std::vector<std::string> parts;
        std::size_t start = 1;
        while (start <= path.size()) {
            const std::size_t slash = path.find('/', start);
            const std::size_t end = slash == std::string::npos ? path.size() : slash;
            parts.push_back(path.substr(start, end - start));
            start = end + 1;
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::string& part = parts[i];
            if (part.empty() || part == ".")
                continue;
            if (part == "..") {
                if (!done.empty())
                    done.pop_back();
                continue;
            }
            done.push_back(part);
            const std::string current = joinedPath(done);
            const auto found = entries_.find(current);
            if (found == entries_.end())
                return std::nullopt;
            if (found->second.linkTarget.empty())
                continue;
            done.pop_back();
            std::string next = found->second.linkTarget.front() == '/'
                ? found->second.linkTarget
                : joinedPath(done) + "/" + found->second.linkTarget;
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                next += "/" + parts[j];
            return resolve(next, depth + 1);
        }
        return joinedPath(done);
    }

    static std::string joinedPath(const std::vector<std::string>& parts)
    {
        std::string path;
        for (const std::string& part : parts)
            path += "/" + part;
        return path.empty() ? "/" : path;
    }

    std::map<std::string, Entry> entries_;
    std::map<std::string, std::string> handlers_;
};

const std::vector<std::string> plainText { "text/plain", "application/octet-stream" };
const std::vector<std::string> shellScript { "application/x-shellscript", "application/x-executable", "text/plain",
    "application/octet-stream" };

PretendFiles homeFolder()
{
    PretendFiles files;
    files.folder("/home");
    files.folder("/home/u");
    files.folder("/home/u/Pictures");
    files.folder("/usr");
    files.folder("/usr/bin");
    files.file("/usr/bin/tool", { "application/x-executable", "application/octet-stream" }, true);
    files.file("/home/u/notes.txt", plainText);
    files.file("/home/u/report.pdf", { "application/pdf", "application/octet-stream" });
    files.file("/home/u/letter.odt",
        { "application/vnd.oasis.opendocument.text", "application/zip", "application/octet-stream" });
    files.file("/home/u/photo.png", { "image/png", "application/octet-stream" });
    files.file("/home/u/launch.desktop", { "application/x-desktop", "text/plain", "application/octet-stream" });
    files.file("/home/u/Tool.AppImage",
        { "application/vnd.appimage", "application/x-executable", "application/vnd.squashfs",
            "application/octet-stream" });
    files.file("/home/u/setup.run", shellScript);
    files.file("/home/u/clean.sh", shellScript);
    files.file("/home/u/clean", shellScript);
    files.file("/home/u/tool.py",
        { "text/x-python3", "text/x-python", "application/x-executable", "text/plain", "application/octet-stream" });
    files.file("/home/u/app.deb", { "application/vnd.debian.binary-package", "application/octet-stream" });
    files.file("/home/u/app.rpm", { "application/x-rpm", "application/octet-stream" });
    files.file("/home/u/app.snap", { "application/vnd.snap", "application/vnd.squashfs", "application/octet-stream" });
    files.file("/home/u/app.flatpak", { "application/vnd.flatpak", "application/octet-stream" });
    files.file("/home/u/app.flatpakref", { "application/vnd.flatpak.ref", "text/plain", "application/octet-stream" });
    // Looks like a document by every name, but its execute bit makes it a program.
    files.file("/home/u/todo.txt", plainText, true);
    // A program under a picture's name: its content gives it away.
    files.file("/home/u/holiday.jpg", { "application/x-executable", "application/octet-stream" });
    files.file("/home/u/blob.bin", { "application/octet-stream" });
    files.file("/home/u/runme.txt", { "text/x-readme", "text/plain", "application/octet-stream" });
    files.handler("text/plain", "org.gnome.TextEditor.desktop");
    files.handler("text/x-readme", "org.gnome.Terminal.desktop");

    files.link("/home/u/harmless.txt", "/usr/bin/tool");
    files.link("/home/u/gone.txt", "/home/u/nothing-here.txt");
    files.link("/home/u/start.desktop", "notes.txt");
    files.link("/home/u/notes-link", "notes.txt");
    files.link("/home/u/chain", "notes-link");
    files.link("/home/u/Docs", "/home/u/Pictures");
    files.link("/home/u/loop-a", "loop-b");
    files.link("/home/u/loop-b", "loop-a");
    return files;
}

struct PathCase {
    std::string written;
    std::optional<OpenRefusal> refusal;
    // The path to open when the judgement lets it be opened.
    std::string path;
};

std::vector<std::string> failedPaths(const std::vector<PathCase>& cases)
{
    const PretendFiles files = homeFolder();
    std::vector<std::string> failed;
    for (const PathCase& item : cases) {
        const OpenRules::FileJudgement judgement = OpenRules::judgeFile(item.written, "/home/u", files);
        if (judgement.refusal != item.refusal || (!item.refusal && judgement.path != item.path))
            failed.push_back(item.written);
    }
    return failed;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared helpers

std::optional<std::vector<std::optional<std::string>>> nameValues(const std::optional<URL>& link)
{
    if (!link)
        return std::nullopt;
    const std::optional<URL> components = URL::parse(link->absoluteString);
    if (!components || !components->query)
        return std::nullopt;
    std::vector<std::optional<std::string>> values;
    for (const URL::QueryItem& item : components->queryItems()) {
        if (item.name == "name")
            values.push_back(item.value);
    }
    return values;
}

bool shortcutLinkKeepsName(std::string_view name)
{
    const std::optional<URL> link = OpenRules::shortcutLink(name);
    if (!link || link->scheme != std::optional<std::string>("shortcuts")
        || link->host != std::optional<std::string>("run-shortcut") || link->queryItems().size() != 1 || link->fragment)
        return false;
    const std::vector<std::optional<std::string>> expected { std::string(name) };
    return nameValues(link) == std::optional(expected);
}

// ---------------------------------------------------------------------------
// Open-rule cases

CheckResults openRuleCases()
{
    CheckList list;

    addListing(list,
        "リンク: 開くのは http・https・mailto だけ（file・ftp・javascript・data・ssh・アプリ独自のリンク・"
        "名前とパスワード付き・空白や \\ の入ったものは開かない）",
        [] {
            Failures failures;
            for (const std::string& text : refusedLinks) {
                if (OpenRules::link(text))
                    failures.first.push_back(text);
            }
            for (const std::string& text : acceptedLinks) {
                if (!OpenRules::link(text))
                    failures.second.push_back(text);
            }
            return failures;
        });

    list.add("リンク: 開くのは、確かめたそのもの（種類と相手が、確かめた文字のとおり）", [] {
        const auto plain = OpenRules::link("https://example.com/a?b=c");
        if (!plain || plain->absoluteString != "https://example.com/a?b=c")
            return false;
        const auto capitals = OpenRules::link("HTTPS://Example.com/");
        if (!capitals || !capitals->scheme || TextClasses::asciiLowercased(*capitals->scheme) != "https")
            return false;
        const auto port = OpenRules::link("https://example.com:8443/x");
        if (!port || port->host != std::optional<std::string>("example.com"))
            return false;
        const auto blanks = OpenRules::link(" https://example.com ");
        if (!blanks || blanks->absoluteString != "https://example.com")
            return false;
        return OpenRules::linkStarts() == R"("http://", "https://" or "mailto:")";
    });

    list.add(
        "ショートカット: 名前はまるごと 1 つの値として渡す（& や # や / が、リンクの別の部分として読まれない）", [] {
            for (const std::string_view name :
                { "Start Focus", "a&input=text&text=evil", "名前 #1?x=y/z", "100% + more", "a=b;c" }) {
                if (!shortcutLinkKeepsName(name))
                    return false;
            }
            return true;
        });

    list.add("ショートカット: 空の名前・制御文字の入った名前・長すぎる名前では、リンクを作らない", [] {
        return !OpenRules::shortcutLink("") && !OpenRules::shortcutLink("a\nb")
            && !OpenRules::shortcutLink(std::string(201, 'a')) && OpenRules::shortcutLink(std::string(200, 'a'));
    });

    list.add("ファイルの場所: ~ はホームフォルダ、/ から始まるものはそのまま、ほかは場所として読まない", [] {
        const std::string home = "/Users/x";
        using Path = std::optional<std::string>;
        return OpenRules::fullPath("~", home) == Path("/Users/x")
            && OpenRules::fullPath("~/Documents/a.txt", home) == Path("/Users/x/Documents/a.txt")
            && OpenRules::fullPath("/tmp/a", home) == Path("/tmp/a") && !OpenRules::fullPath("a.txt", home)
            && !OpenRules::fullPath("~other/a", home) && !OpenRules::fullPath("", home)
            && !OpenRules::fullPath("./a", home);
    });

    addListing(list,
        "ファイル: 開くのはフォルダと書類だけ（アプリ・スクリプト・実行ファイル・インストーラ・場所のファイル・"
        "種類の分からないものは開かない）",
        [] {
            Failures failures;
            for (const LabelledFacts& item : refusedFacts()) {
                if (!OpenRules::file(item.facts))
                    failures.first.push_back(item.label);
            }
            for (const LabelledFacts& item : documentFacts()) {
                if (OpenRules::file(item.facts))
                    failures.second.push_back(item.label);
            }
            return failures;
        });

    list.add("ファイル: 無いものは「見つからない」", [] {
        Facts missing;
        Facts missingFolder;
        missingFolder.isDirectory = true;
        return OpenRules::file(missing) == OpenRefusal::fileMissing
            && OpenRules::file(missingFolder) == OpenRefusal::fileMissing;
    });

    list.add("ファイル: macOS に聞く種類は、書類の種類と、動くものの種類の全部", [] {
        Names asked(OpenRules::typesAsked.begin(), OpenRules::typesAsked.end());
        Names expected(OpenRules::runningTypes.begin(), OpenRules::runningTypes.end());
        expected.emplace(OpenRules::documentType);
        const std::vector<std::string_view> running(OpenRules::runningTypes.begin(), OpenRules::runningTypes.end());
        const auto has = [&running](std::string_view type) {
            return std::find(running.begin(), running.end(), type) != running.end();
        };
        const std::vector<std::string_view> order {
            "public.executable",
            "public.script",
            "com.apple.application",
            "com.apple.bundle",
            "com.apple.plugin",
            "com.apple.internet-location",
            "public.archive",
            "public.disk-image",
        };
        return asked == expected && asked.size() == OpenRules::typesAsked.size() && has("public.script")
            && has("public.executable") && !has("public.content") && running == order;
    });

    // Linux: what the opener learns from the file system, judged on pretend files.
    addListing(list,
        "ファイル（Linux）: "
        "開くと動くもの（.desktop・AppImage・.run・スクリプト・パッケージ・実行できるファイル）は開かない",
        [] {
            return Failures { failedPaths({
                                  { "~/launch.desktop", OpenRefusal::fileKind, {} },
                                  { "~/Tool.AppImage", OpenRefusal::fileKind, {} },
                                  { "~/setup.run", OpenRefusal::fileKind, {} },
                                  { "~/clean.sh", OpenRefusal::fileKind, {} },
                                  { "~/clean", OpenRefusal::fileKind, {} },
                                  { "~/tool.py", OpenRefusal::fileKind, {} },
                                  { "~/app.deb", OpenRefusal::fileKind, {} },
                                  { "~/app.rpm", OpenRefusal::fileKind, {} },
                                  { "~/app.snap", OpenRefusal::fileKind, {} },
                                  { "~/app.flatpak", OpenRefusal::fileKind, {} },
                                  { "~/app.flatpakref", OpenRefusal::fileKind, {} },
                                  { "~/todo.txt", OpenRefusal::fileKind, {} },
                                  { "~/holiday.jpg", OpenRefusal::fileKind, {} },
                                  { "~/blob.bin", OpenRefusal::fileKind, {} },
                                  { "~/runme.txt", OpenRefusal::fileKind, {} },
                                  { "/usr/bin/tool", OpenRefusal::fileKind, {} },
                                  { "~/notes.txt", std::nullopt, "/home/u/notes.txt" },
                                  { "~/report.pdf", std::nullopt, "/home/u/report.pdf" },
                                  { "~/letter.odt", std::nullopt, "/home/u/letter.odt" },
                                  { "~/photo.png", std::nullopt, "/home/u/photo.png" },
                                  { "~/Pictures", std::nullopt, "/home/u/Pictures" },
                                  { "~/missing.txt", OpenRefusal::fileMissing, {} },
                              }),
                {} };
        });

    addListing(list,
        "ファイル（Linux）: リンクは行き先で見る（行き先が動くもの・行き先の無いもの・起動の名前のものは開かない）",
        [] {
            return Failures { failedPaths({
                                  { "~/harmless.txt", OpenRefusal::fileKind, {} },
                                  { "~/gone.txt", OpenRefusal::fileMissing, {} },
                                  { "~/start.desktop", OpenRefusal::fileKind, {} },
                                  { "~/notes-link", std::nullopt, "/home/u/notes.txt" },
                                  { "~/chain", std::nullopt, "/home/u/notes.txt" },
                                  { "/home/u/Docs/../notes-link", std::nullopt, "/home/u/notes.txt" },
                                  { "~/Docs", std::nullopt, "/home/u/Pictures" },
                                  { "~/loop-a", OpenRefusal::fileMissing, {} },
                              }),
                {} };
        });

    return list.take();
}

} // namespace quorlin::ActionCheck
