// What the open actions may open. The texts come from a settings file that the
// user or another program may edit, so the program opens only web and mail
// links, documents and plain folders, applications named by a well-formed
// identifier, and named shortcuts through their own run link; never anything
// that runs code, installs software or points somewhere else in turn.
//
// Pure functions over fixed tables. The opener gathers the facts of a file
// from the system (on Linux through the small FileSystem interface below, so
// that the checks can judge pretend files) and applies these rules right
// before it opens anything.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/URL.hpp"

namespace quorlin {

// What to open: one text per kind.
struct OpenRequest {
    enum class Kind { app, link, file, shortcut };

    Kind kind = Kind::link;
    // The bundle identifier, the link as written, the path as written, or the
    // shortcut's name.
    std::string text;

    static OpenRequest app(std::string bundleID) { return { Kind::app, std::move(bundleID) }; }
    static OpenRequest link(std::string link) { return { Kind::link, std::move(link) }; }
    static OpenRequest file(std::string path) { return { Kind::file, std::move(path) }; }
    static OpenRequest shortcut(std::string name) { return { Kind::shortcut, std::move(name) }; }

    // Same kind and canonically equal texts.
    friend bool operator==(const OpenRequest& a, const OpenRequest& b);
};

// Why an open was refused.
enum class OpenRefusal { linkKind, fileKind, fileMissing, appMissing, failed };

template <> struct EnumNames<OpenRefusal> {
    static constexpr std::array<std::pair<OpenRefusal, std::string_view>, 5> table { {
        { OpenRefusal::linkKind, "linkKind" },
        { OpenRefusal::fileKind, "fileKind" },
        { OpenRefusal::fileMissing, "fileMissing" },
        { OpenRefusal::appMissing, "appMissing" },
        { OpenRefusal::failed, "failed" },
    } };
};

// What the opener reports: opened (with its name for what it opened) or refused.
struct OpenResult {
    struct Opened {
        std::string name;
        friend bool operator==(const Opened&, const Opened&) = default;
    };

    std::variant<Opened, OpenRefusal> value;

    static OpenResult opened(std::string name) { return { Opened { std::move(name) } }; }
    static OpenResult refused(OpenRefusal refusal) { return { refusal }; }

    const std::string* openedName() const;
    std::optional<OpenRefusal> refusal() const;

    friend bool operator==(const OpenResult&, const OpenResult&) = default;
};

namespace OpenRules {

// What the system says of a file, gathered by the opener.
struct FileFacts {
    // Something is at the full path.
    bool exists = false;
    bool isDirectory = false;
    // A folder that the system shows as one file (an application, a bundle, a
    // document package). Linux has no such folders.
    bool isPackage = false;
    // The identifier of its content type; empty when the system reports none.
    std::string type;
    // Those identifiers of typesAsked to which its content type conforms.
    std::set<std::string, std::less<>> conformsTo;
    // The extension of its name as written, in any letter case; empty when none.
    std::string nameExtension;
    // The identifier of the application that opens it by default; empty when none.
    std::string handler;

    friend bool operator==(const FileFacts&, const FileFacts&) = default;
};

// ---------------------------------------------------------------------------
// Tables

inline constexpr std::array<std::string_view, 3> linkSchemes { "http", "https", "mailto" };
// The fields a mail link may carry; anything else (an attachment above all) refuses it.
inline constexpr std::array<std::string_view, 5> mailFields { "to", "cc", "bcc", "subject", "body" };

// Every document conforms to it.
inline constexpr std::string_view documentType = "public.content";
// Content that runs, installs, mounts, unpacks or points elsewhere.
inline constexpr std::array<std::string_view, 8> runningTypes {
    "public.executable",
    "public.script",
    "com.apple.application",
    "com.apple.bundle",
    "com.apple.plugin",
    "com.apple.internet-location",
    "public.archive",
    "public.disk-image",
};
// The document type followed by the running types: what the opener asks the
// system about a file's content type.
inline constexpr std::array<std::string_view, 9> typesAsked {
    documentType,
    runningTypes[0],
    runningTypes[1],
    runningTypes[2],
    runningTypes[3],
    runningTypes[4],
    runningTypes[5],
    runningTypes[6],
    runningTypes[7],
};

// Types that claim to be documents but run, configure or install something.
const std::set<std::string, std::less<>>& refusedTypes();
// Lower case, without the dot.
const std::set<std::string, std::less<>>& refusedExtensions();
// Applications whose opening a document amounts to running it.
const std::set<std::string, std::less<>>& refusedHandlers();

// The same three refusals for what runs code when opened on Linux: desktop
// launchers, AppImages, self-extracting installers, scripts, packages and
// executables, named by their MIME types, extensions and desktop-file ids
// (without ".desktop"). file() consults these together with the tables above.
const std::set<std::string, std::less<>>& linuxRefusedTypes();
const std::set<std::string, std::less<>>& linuxRefusedExtensions();
const std::set<std::string, std::less<>>& linuxRefusedHandlers();

// A type, a lowered extension or a handler that either table refuses.
bool isRefusedType(std::string_view type);
bool isRefusedExtension(std::string_view lowerCaseExtension);
bool isRefusedHandler(std::string_view handler);

// The unreserved characters of RFC 3986: what a shortcut's name keeps unescaped.
inline constexpr std::string_view shortcutNameKept = unreservedCharacters;

// ---------------------------------------------------------------------------
// Rules

// A Unicode scalar of the general category Cc.
bool isControlCharacter(char32_t scalar);
// Whether any scalar of the text is a control character that `except` does
// not hold; false for the empty text.
bool hasControlCharacter(std::string_view text, const std::set<char32_t>& except = {});

// The link of an open-link action when it may be opened: an http or https
// link to a host without user or password, or a mail link without host whose
// fields are all mail fields. The text is taken without the spaces around
// it, in its own letter case. None otherwise.
std::optional<URL> link(std::string_view text);
// "\"http://\", \"https://\" or \"mailto:\"", for messages.
std::string linkStarts();
// "shortcuts://run-shortcut?name=" and the name percent-encoded as one value;
// none for an empty name, one over 200 UTF-16 units or with a control character.
std::optional<URL> shortcutLink(std::string_view name);
// "~" and "~/..." in the home folder, an absolute path unchanged; none for
// anything else, for more than 1024 UTF-16 units and for control characters.
std::optional<std::string> fullPath(std::string_view path, std::string_view home);
// fileMissing, fileKind, or none when the file may be opened.
std::optional<OpenRefusal> file(const FileFacts& facts);
// 1 to 255 UTF-16 units of ASCII letters, digits, ".", "-" and "_".
bool isBundleID(std::string_view text);

// ---------------------------------------------------------------------------
// Linux: the facts of a file, from the system through a small interface.

// What the Linux opener asks the system, kept narrow so that the checks can
// answer with pretend files.
class FileSystem {
public:
    struct Status {
        bool isDirectory = false;
        // A plain file (not a folder, device, socket or pipe).
        bool isRegular = false;
        // Any of the three execute bits is set.
        bool anyExecuteBit = false;
    };

    virtual ~FileSystem() = default;

    // The absolute path with every symbolic link followed and "." and ".."
    // resolved; none when nothing is there (a dangling link, a loop, a path
    // that cannot be looked at).
    virtual std::optional<std::string> resolved(const std::string& path) const = 0;
    // What is at a resolved path; none when it cannot be looked at.
    virtual std::optional<Status> status(const std::string& resolvedPath) const = 0;
    // The MIME type of the file's content first, then every broader type it
    // descends from (application/x-shellscript: application/x-executable,
    // text/plain, ...); empty when unknown.
    virtual std::vector<std::string> contentTypes(const std::string& resolvedPath) const = 0;
    // The desktop-file id of the application that opens the MIME type by
    // default ("org.gnome.TextEditor.desktop"); empty when none.
    virtual std::string defaultHandler(const std::string& mimeType) const = 0;
};

// The identifiers of typesAsked that a Linux file conforms to, from its MIME
// type and the types it descends from, and from its status: a regular file
// with an execute bit is an executable whatever its name or content says;
// anything that is neither a regular file nor a folder is no document.
std::set<std::string, std::less<>> linuxConformance(
    const std::vector<std::string>& contentTypes, const FileSystem::Status& status);

// The extension of the last part of a path: the text after its last dot
// (".desktop" alone has the extension "desktop"); empty when there is no dot.
std::string nameExtension(std::string_view path);

// The facts of the file at a resolved path.
FileFacts linuxFacts(const std::string& resolvedPath, const FileSystem& system);

// The whole judgement of an open-file request on Linux.
struct FileJudgement {
    // The path to open: the full path with its links resolved, so that what is
    // opened is what was judged. Empty when refused before it was found.
    std::string path;
    FileFacts facts;
    std::optional<OpenRefusal> refusal;

    friend bool operator==(const FileJudgement&, const FileJudgement&) = default;
};

// fullPath (none: fileMissing), then every symbolic link resolved (nothing
// there: fileMissing), then file() of the facts of what the links lead to;
// the written name's own extension is judged as well, so a link named like a
// launcher is refused whatever it points to.
FileJudgement judgeFile(std::string_view written, std::string_view home, const FileSystem& system);

} // namespace OpenRules

} // namespace quorlin

template <> struct std::hash<quorlin::OpenRequest> {
    std::size_t operator()(const quorlin::OpenRequest& request) const noexcept;
};
