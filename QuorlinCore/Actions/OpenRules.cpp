/*
 * Decides which links, shortcut names, file paths and application identifiers may be opened. The
 * text rules work on the text alone and answer none or false for a refusal. A file on Linux goes
 * through judgeFile(): the written path is expanded, resolved and described as FileFacts, which
 * file() then judges by first demanding a document and then applying the refusal tables. The macOS
 * and Linux tables are consulted together, so a row added to either counts on both platforms. The
 * tables are constant once built, and calls share no other state.
 */
#include "QuorlinCore/Actions/OpenRules.hpp"

#include <algorithm>

#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin {

bool operator==(const OpenRequest& a, const OpenRequest& b)
{
    // Two spellings of the same text are one request: "é" as a single scalar equals "e" followed
    // by a combining accent. The hash at the end of the file has to follow the same rule.
    return a.kind == b.kind && Unicode::canonicallyEqual(a.text, b.text);
}

const std::string* OpenResult::openedName() const
{
    // The pointer leads into this result, so it is good only while the result lives and keeps its
    // value. It is null when the value is not an Opened.
    const auto* opened = std::get_if<Opened>(&value);
    return opened != nullptr ? &opened->name : nullptr;
}

std::optional<OpenRefusal> OpenResult::refusal() const
{
    if (const auto* refused = std::get_if<OpenRefusal>(&value))
        return *refused;
    return std::nullopt;
}

namespace OpenRules {

namespace {

using NameSet = std::set<std::string, std::less<>>;

constexpr std::size_t linkLength = 2000; // UTF-16 units
constexpr std::size_t nameLength = 200; // UTF-16 units
constexpr std::size_t pathLength = 1024; // UTF-16 units
constexpr std::size_t bundleIDLength = 255; // UTF-16 units

bool contains(const NameSet& set, std::string_view name)
{
    // The set's transparent comparison takes the view as it is, without building a string. The
    // match is exact, case included.
    return set.find(name) != set.end();
}

template <std::size_t N> bool contains(const std::array<std::string_view, N>& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool isBundleIDCharacter(char byte)
{
    // The ranges are written out so that the answer does not depend on a locale. Every byte of a
    // non-ASCII character falls outside them, whether char is signed or not.
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '.'
        || byte == '-' || byte == '_';
}

// Linux: MIME types whose content runs, launches, mounts or unpacks, by the
// identifier of the running type they stand for. A type counts when the
// file's own type or any type it descends from is listed, except for archives
// and disk images, which count only as the file's own type: office documents
// and e-books are zip files underneath and must stay documents.
struct LinuxRunningType {
    std::string_view mimeType;
    std::string_view identifier;
    // False means that the row counts only for the file's own type, the first in the list given to
    // linuxConformance(), and not for a type it descends from.
    bool inherited;
};

constexpr LinuxRunningType linuxRunningTypes[] = {
    { "application/x-executable", "public.executable", true },
    { "application/x-pie-executable", "public.executable", true },
    { "application/x-sharedlib", "public.executable", true },
    { "application/x-ms-dos-executable", "public.executable", true },
    { "application/x-msdownload", "public.executable", true },
    { "application/vnd.microsoft.portable-executable", "public.executable", true },
    { "application/x-msi", "public.executable", true },
    { "application/x-shellscript", "public.script", true },
    { "application/x-csh", "public.script", true },
    { "application/x-perl", "public.script", true },
    { "application/x-ruby", "public.script", true },
    { "application/x-php", "public.script", true },
    { "text/x-python", "public.script", true },
    { "text/x-python3", "public.script", true },
    { "application/x-python-bytecode", "public.script", true },
    { "application/javascript", "public.script", true },
    { "application/ecmascript", "public.script", true },
    { "text/javascript", "public.script", true },
    { "text/x-lua", "public.script", true },
    { "application/x-tcl", "public.script", true },
    { "text/x-tcl", "public.script", true },
    { "application/x-awk", "public.script", true },
    { "application/x-powershell", "public.script", true },
    { "application/x-desktop", "com.apple.application", true },
    { "application/vnd.appimage", "com.apple.application", true },
    { "application/x-iso9660-appimage", "com.apple.application", true },
    { "application/x-mswinurl", "com.apple.internet-location", true },
    { "application/x-java-jnlp-file", "com.apple.internet-location", true },
    { "application/x-ms-shortcut", "com.apple.internet-location", true },
    { "application/zip", "public.archive", false },
    { "application/x-tar", "public.archive", false },
    { "application/x-compressed-tar", "public.archive", false },
    { "application/x-bzip-compressed-tar", "public.archive", false },
    { "application/x-xz-compressed-tar", "public.archive", false },
    { "application/x-zstd-compressed-tar", "public.archive", false },
    { "application/gzip", "public.archive", false },
    { "application/x-bzip", "public.archive", false },
    { "application/x-bzip2", "public.archive", false },
    { "application/x-xz", "public.archive", false },
    { "application/x-lzma", "public.archive", false },
    { "application/zstd", "public.archive", false },
    { "application/x-7z-compressed", "public.archive", false },
    { "application/vnd.rar", "public.archive", false },
    { "application/x-rar", "public.archive", false },
    { "application/x-cpio", "public.archive", false },
    { "application/x-archive", "public.archive", false },
    { "application/x-java-archive", "public.archive", false },
    { "application/vnd.debian.binary-package", "public.archive", false },
    { "application/x-rpm", "public.archive", false },
    { "application/vnd.snap", "public.archive", false },
    { "application/vnd.flatpak", "public.archive", false },
    { "application/vnd.squashfs", "public.archive", false },
    { "application/x-cd-image", "public.disk-image", false },
    { "application/x-raw-disk-image", "public.disk-image", false },
    { "application/x-apple-diskimage", "public.disk-image", false },
    { "application/vnd.efi.img", "public.disk-image", false },
    { "application/vnd.efi.iso", "public.disk-image", false },
    { "application/x-qemu-disk", "public.disk-image", false },
};

// Linux MIME families that are documents: the media types that only carry
// content, and the office, PDF and e-book formats under "application/".
constexpr std::string_view contentPrefixes[] = {
    "text/",
    "image/",
    "audio/",
    "video/",
    "font/",
    "model/",
    "application/vnd.oasis.opendocument.",
    "application/vnd.openxmlformats-officedocument.",
};
// These are matched whole, not by their beginning: "application/" also holds programs and
// archives, as linuxRunningTypes shows, so a document format there has to be named one by one.
constexpr std::string_view contentTypes[] = {
    "application/pdf",
    "application/postscript",
    "application/rtf",
    "application/epub+zip",
    "application/msword",
    "application/vnd.ms-excel",
    "application/vnd.ms-powerpoint",
    "application/json",
    "application/xml",
    "application/xhtml+xml",
    "application/x-ipynb+json",
};

// A type may be content and running at once. "text/x-python" passes here by its "text/" prefix,
// and linuxConformance() also gives it "public.script" from the running table, so both facts reach
// file().
bool isContentMIME(std::string_view mime)
{
    for (const auto prefix : contentPrefixes) {
        // For a type shorter than the prefix, substr gives the whole type, which then simply
        // compares unequal.
        if (mime.substr(0, prefix.size()) == prefix)
            return true;
    }
    return std::find(std::begin(contentTypes), std::end(contentTypes), mime) != std::end(contentTypes);
}

std::string withoutDesktopSuffix(std::string id)
{
    constexpr std::string_view suffix = ".desktop";
    // The size must be strictly greater, so an id that is nothing but the suffix stays as it is
    // instead of becoming empty. "org.kde.ark.desktop" becomes "org.kde.ark", the form in which
    // linuxRefusedHandlers() lists it.
    if (id.size() > suffix.size() && std::string_view(id).substr(id.size() - suffix.size()) == suffix)
        id.resize(id.size() - suffix.size());
    return id;
}

} // namespace

// ---------------------------------------------------------------------------
// Tables

const NameSet& refusedTypes()
{
    // Like the other tables below, this one is built on the first call and kept until the program
    // ends. The language makes that first call sound from several threads, and callers may keep
    // the reference.
    static const NameSet table {
        "com.apple.shortcut",
        "com.apple.shortcuts.workflow-file",
        "com.apple.mobileconfig",
        "com.apple.terminal.settings",
        "com.apple.terminal.shell-script",
        "com.apple.applescript.script",
        "com.apple.applescript.text",
        "com.apple.applescript.script-bundle",
        "com.apple.automator-workflow",
        "com.apple.installer-package-archive",
        "com.sun.java-archive",
        "com.microsoft.internet-shortcut",
    };
    return table;
}

const NameSet& refusedExtensions()
{
    // Entries are lower-case and without the dot, because file() lower-cases the extension that
    // nameExtension() cuts out before looking it up. An entry with a capital letter would never
    // match.
    static const NameSet table {
        "app",
        "command",
        "tool",
        "terminal",
        "sh",
        "bash",
        "zsh",
        "csh",
        "tcsh",
        "ksh",
        "fish",
        "py",
        "rb",
        "pl",
        "php",
        "js",
        "scpt",
        "scptd",
        "applescript",
        "workflow",
        "action",
        "wflow",
        "shortcut",
        "pkg",
        "mpkg",
        "jar",
        "jnlp",
        "inetloc",
        "webloc",
        "fileloc",
        "afploc",
        "ftploc",
        "mailloc",
        "url",
        "mobileconfig",
        "prefpane",
        "saver",
        "plugin",
        "bundle",
        "kext",
        "osax",
        "appex",
        "qlgenerator",
        "service",
        "dmg",
        "exe",
        "bat",
        "configprofile",
        "provisionprofile",
        "mobileprovision",
        "networkconnect",
        "internetconnect",
        "crx",
        "watchface",
        "playground",
        "playgroundbook",
        "xcodeproj",
        "xcworkspace",
        "swiftpm",
        "m3u",
        "m3u8",
        "pls",
        "asx",
        "wax",
        "wvx",
        "ram",
    };
    return table;
}

const NameSet& refusedHandlers()
{
    static const NameSet table {
        "com.apple.Terminal",
        "com.apple.ScriptEditor2",
        "com.apple.installer",
        "com.apple.mcx.ProfileHelper",
        "com.apple.systempreferences",
        "com.apple.shortcuts",
        "com.apple.Automator",
        "com.apple.AutomatorInstaller",
        "com.apple.Automator.Automator-Application-Stub",
        "com.apple.DiskImageMounter",
        "com.apple.archiveutility",
        "com.googlecode.iterm2",
    };
    return table;
}

const NameSet& linuxRefusedTypes()
{
    static const NameSet table {
        "application/x-desktop",
        "application/vnd.appimage",
        "application/x-iso9660-appimage",
        "application/x-executable",
        "application/x-pie-executable",
        "application/x-sharedlib",
        "application/x-shellscript",
        "application/x-ms-dos-executable",
        "application/x-msdownload",
        "application/x-msi",
        "application/vnd.debian.binary-package",
        "application/x-rpm",
        "application/vnd.snap",
        "application/vnd.flatpak",
        "application/vnd.flatpak.ref",
        "application/vnd.flatpak.repo",
        "application/x-java-jnlp-file",
        "application/x-mswinurl",
        "application/x-ms-shortcut",
    };
    return table;
}

const NameSet& linuxRefusedExtensions()
{
    static const NameSet table {
        // Launchers and self-running programs.
        "desktop",
        "appimage",
        "run",
        "com",
        "scr",
        "msi",
        "lnk",
        // Packages and package references.
        "deb",
        "udeb",
        "rpm",
        "snap",
        "flatpak",
        "flatpakref",
        "flatpakrepo",
        "apk",
        // Scripts beyond the shells and languages listed above.
        "dash",
        "pyw",
        "pyc",
        "pyz",
        "mjs",
        "cjs",
        "lua",
        "tcl",
        "awk",
        "ps1",
        "vbs",
        "wsf",
        "cmd",
    };
    return table;
}

const NameSet& linuxRefusedHandlers()
{
    // Entries are desktop ids without ".desktop", in their exact case: "Alacritty" matches,
    // "alacritty" does not. linuxFacts() removes the suffix before the lookup, so an entry written
    // with it would never match.
    static const NameSet table {
        // Terminals: opening a document with one runs it.
        "org.gnome.Terminal",
        "org.gnome.Console",
        "org.gnome.Ptyxis",
        "org.kde.konsole",
        "xterm",
        "debian-xterm",
        "debian-uxterm",
        "uxterm",
        "xfce4-terminal",
        "lxterminal",
        "mate-terminal",
        "terminator",
        "com.gexperts.Tilix",
        "kitty",
        "Alacritty",
        "org.wezfurlong.wezterm",
        "foot",
        "qterminal",
        // Installers of packages.
        "org.gnome.Software",
        "gnome-software-local-file",
        "gnome-software-local-file-packagekit",
        "gnome-software-local-file-flatpak",
        "gnome-software-local-file-snap",
        "org.kde.discover",
        "org.kde.discover.urlhandler",
        "gdebi",
        "apturl",
        "snap-handle-link",
        // System settings, disk images, archives, Windows programs.
        "gnome-control-center",
        "org.gnome.Settings",
        "systemsettings",
        "gnome-disk-image-mounter",
        "org.gnome.DiskUtility",
        "org.gnome.FileRoller",
        "org.kde.ark",
        "wine",
    };
    return table;
}

bool isRefusedType(std::string_view type)
{
    return contains(refusedTypes(), type) || contains(linuxRefusedTypes(), type);
}

bool isRefusedExtension(std::string_view lowerCaseExtension)
{
    // Nothing is lower-cased here. A caller that passes "SH" gets false, although "sh" is listed.
    return contains(refusedExtensions(), lowerCaseExtension) || contains(linuxRefusedExtensions(), lowerCaseExtension);
}

bool isRefusedHandler(std::string_view handler)
{
    return contains(refusedHandlers(), handler) || contains(linuxRefusedHandlers(), handler);
}

// ---------------------------------------------------------------------------
// Rules

bool isControlCharacter(char32_t scalar)
{
    return TextClasses::isControl(scalar);
}

namespace {

// Whether the test holds for any scalar of the text (ill-formed subparts as
// U+FFFD). It walks the text where it stands: these tests run over every text
// of a settings file, where a vector of scalars per text would only touch memory.
template <typename Test> bool anyScalar(std::string_view text, Test test)
{
    std::size_t offset = 0;
    while (offset < text.size()) {
        const Unicode::Decoded decoded = Unicode::decodeAt(text, offset);
        if (test(decoded.scalar))
            return true;
        // Moving on by the decoded length keeps the offset at the start of a scalar. The loop ends
        // only because each decoding step consumes at least one byte.
        offset += decoded.byteCount;
    }
    return false;
}

} // namespace

bool hasControlCharacter(std::string_view text, const std::set<char32_t>& except)
{
    return anyScalar(text, [&](char32_t scalar) { return isControlCharacter(scalar) && except.count(scalar) == 0; });
}

std::optional<URL> link(std::string_view text)
{
    // Only plain spaces are trimmed from the ends. A tab or line break there stays in the text and
    // makes the scalar test below refuse it. An empty text or one of spaces alone has no first
    // character and gives none.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view trimmed = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // The limit applies after trimming, so surrounding spaces do not count. Characters beyond the
    // basic plane, such as most emoji, count as two units.
    if (Unicode::utf16Count(trimmed) > linkLength)
        return std::nullopt;
    // This runs before parsing, so the parser never sees such characters. The backslash is refused
    // because browsers read it as a slash in web links, which can move the point where the host
    // ends.
    if (anyScalar(trimmed, [](char32_t scalar) {
            return TextClasses::isWhiteSpace(scalar) || isControlCharacter(scalar) || scalar == U'\\';
        }))
        return std::nullopt;
    const std::optional<URL> url = URL::parse(trimmed);
    if (!url || !url->scheme)
        return std::nullopt;
    // Schemes ignore case, so "HTTPS" has to be lowered before the exact lookup. The returned URL
    // still comes from the text as written, not from this copy.
    const std::string scheme = TextClasses::asciiLowercased(*url->scheme);
    if (!contains(linkSchemes, scheme))
        return std::nullopt;
    if (scheme == "http" || scheme == "https") {
        if (!url->host || url->host->empty() || url->user || url->password)
            return std::nullopt;
        return url;
    }
    // mailto: the addresses are the path; a host would make it a different
    // kind of link, and only the plain mail fields may be filled in (an
    // attachment field would hand a local file to the mail program).
    if (url->host || url->path.empty())
        return std::nullopt;
    // Every field has to be on the list; a single other one refuses the whole link instead of
    // being dropped. Names are compared in lower case, so "Subject" and "subject" are the same
    // field.
    for (const URL::QueryItem& item : url->queryItems()) {
        if (!contains(mailFields, TextClasses::asciiLowercased(item.name)))
            return std::nullopt;
    }
    return url;
}

std::string linkStarts()
{
    std::vector<std::string> starts;
    for (const std::string_view scheme : linkSchemes)
        starts.push_back("\"" + std::string(scheme) + (scheme == "mailto" ? ":" : "://") + "\"");
    std::string text;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // The separator goes before each entry except the first, and the last one gets the word:
        // three entries A, B and C read "A, B or C", two read "A or B", and one stands alone.
        if (i > 0)
            text += i + 1 == starts.size() ? " or " : ", ";
        text += starts[i];
    }
    return text;
}

std::optional<URL> shortcutLink(std::string_view name)
{
    // The name is checked before encoding, so the limit counts what the user typed and not the
    // longer percent-encoded form, where one character can take three or more.
    if (name.empty() || Unicode::utf16Count(name) > nameLength || hasControlCharacter(name))
        return std::nullopt;
    return URL::parse("shortcuts://run-shortcut?name=" + percentEncoded(name, shortcutNameKept));
}

std::optional<std::string> fullPath(std::string_view path, std::string_view home)
{
    if (Unicode::utf16Count(path) > pathLength || hasControlCharacter(path))
        return std::nullopt;
    if (path == "~")
        return std::string(home);
    // Dropping only the tilde keeps the slash: with the home "/home/me", "~/a.txt" becomes
    // "/home/me/a.txt".
    if (path.substr(0, 2) == "~/")
        return std::string(home) + std::string(path.substr(1));
    if (path.substr(0, 1) == "/")
        return std::string(path);
    // What remains is an empty path, a relative one such as "docs/a.txt", or another user's home
    // such as "~other/a.txt". There is no working directory to read a relative path against.
    return std::nullopt;
}

std::optional<OpenRefusal> file(const FileFacts& facts)
{
    if (!facts.exists)
        return OpenRefusal::fileMissing;
    // A plain folder is accepted before the type tests, which ask for a document and would refuse
    // it. A package is a folder that is presented as one file, so it goes on through all of them.
    if (facts.isDirectory && !facts.isPackage)
        return std::nullopt;
    // The document type is demanded first, so a file of unknown kind is refused by default. The
    // tests after it only take away from what this one lets through.
    if (!contains(facts.conformsTo, documentType))
        return OpenRefusal::fileKind;
    for (const std::string_view running : runningTypes) {
        if (contains(facts.conformsTo, running))
            return OpenRefusal::fileKind;
    }
    if (isRefusedType(facts.type))
        return OpenRefusal::fileKind;
    if (isRefusedExtension(TextClasses::asciiLowercased(facts.nameExtension)))
        return OpenRefusal::fileKind;
    // The handler matters apart from the type: a harmless text type is still refused when the
    // program set to open it is, say, a terminal.
    if (isRefusedHandler(facts.handler))
        return OpenRefusal::fileKind;
    return std::nullopt;
}

bool isBundleID(std::string_view text)
{
    // The empty text needs its own test, since all_of is true for it. Counting bytes is enough:
    // accepted characters take one byte each, and a text with any other is refused below anyway.
    if (text.empty() || text.size() > bundleIDLength)
        return false;
    return std::all_of(text.begin(), text.end(), isBundleIDCharacter);
}

// ---------------------------------------------------------------------------
// Linux

std::set<std::string, std::less<>> linuxConformance(
    const std::vector<std::string>& contentTypes, const FileSystem::Status& status)
{
    std::set<std::string, std::less<>> identifiers;
    // Devices, sockets and pipes get an empty set. They therefore lack the document type and
    // file() refuses them.
    if (!status.isRegular && !status.isDirectory)
        return identifiers;
    for (std::size_t i = 0; i < contentTypes.size(); ++i) {
        const std::string& mime = contentTypes[i];
        if (isContentMIME(mime))
            identifiers.emplace(documentType);
        for (const LinuxRunningType& entry : linuxRunningTypes) {
            // Index 0 is the file's own type, the rest are its ancestors. An OpenDocument text
            // that descends from "application/zip" meets the zip row at index 1, where the row
            // does not count, and stays a document. A plain zip file meets it at index 0 and
            // becomes "public.archive".
            if (entry.mimeType == mime && (entry.inherited || i == 0))
                identifiers.emplace(entry.identifier);
        }
    }
    // The permission counts whatever the content type says: a "text/plain" file with an execute
    // bit is both a document and "public.executable". Folders are left out because their execute
    // bit only means that they may be entered.
    if (status.isRegular && status.anyExecuteBit)
        identifiers.emplace("public.executable");
    return identifiers;
}

std::string nameExtension(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Only the last dot of the last path part counts: "a.tar.gz" gives "gz", ".profile" gives
    // "profile", and "/a.d/notes" gives an empty text because the dot belongs to the folder.
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

FileFacts linuxFacts(const std::string& resolvedPath, const FileSystem& system)
{
    FileFacts facts;
    const std::optional<FileSystem::Status> status = system.status(resolvedPath);
    if (!status)
        return facts;
    facts.exists = true;
    facts.isDirectory = status->isDirectory;
    facts.nameExtension = nameExtension(resolvedPath);
    // A folder needs no content types or handler, since file() accepts it before looking at them.
    // The facts must already say that it exists and is a directory.
    if (status->isDirectory)
        return facts;
    const std::vector<std::string> types = system.contentTypes(resolvedPath);
    // Without any type, the type and handler keep their initial values and front() must not be
    // called. The handler is the one for the file's own type, the first in the list, not for an
    // ancestor.
    if (!types.empty()) {
        facts.type = types.front();
        facts.handler = withoutDesktopSuffix(system.defaultHandler(types.front()));
    }
    facts.conformsTo = linuxConformance(types, *status);
    return facts;
}

FileJudgement judgeFile(std::string_view written, std::string_view home, const FileSystem& system)
{
    FileJudgement judgement;
    const std::optional<std::string> full = fullPath(written, home);
    // A path that cannot be expanded is reported like one that leads nowhere, so the caller sees a
    // single reason for both.
    if (!full) {
        judgement.refusal = OpenRefusal::fileMissing;
        return judgement;
    }
    const std::optional<std::string> resolved = system.resolved(*full);
    if (!resolved) {
        judgement.refusal = OpenRefusal::fileMissing;
        return judgement;
    }
    // The path and facts are filled in before the verdict and stay there when the file is refused.
    judgement.path = *resolved;
    judgement.facts = linuxFacts(*resolved, system);
    judgement.refusal = file(judgement.facts);
    // file() saw only the extension of the resolved path. When "run.sh" is a link to "notes.txt",
    // the target passes as "txt" and the written name is refused here for "sh". Folders are
    // exempt, as they are in file(), so a link named "x.app" to a plain folder still opens.
    if (!judgement.refusal && judgement.facts.exists && !judgement.facts.isDirectory
        && isRefusedExtension(TextClasses::asciiLowercased(nameExtension(*full))))
        judgement.refusal = OpenRefusal::fileKind;
    return judgement;
}

} // namespace OpenRules

} // namespace quorlin

std::size_t std::hash<quorlin::OpenRequest>::operator()(const quorlin::OpenRequest& request) const noexcept
{
    const std::size_t seed = static_cast<std::size_t>(request.kind);
    // Equal requests must hash alike, so the text is brought to its composed form first; hashing
    // the raw bytes would part the two spellings of "é" that operator== joins. The multiplication
    // comes before the exclusive or and spreads the small kind values over the bits, so the same
    // text under two kinds gets different hashes.
    return seed * 0x9e3779b97f4a7c15ULL ^ std::hash<std::string> {}(quorlin::Unicode::nfc(request.text));
}
