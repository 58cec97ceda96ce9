// What an assignment does when its gesture fires: post a shortcut, paste or
// type a text, post a sequence of shortcuts with waits, or open an
// application, a link, a file or a named shortcut. Plain values; their one JSON
// form is the action object, a flat object with "type" and the members of its
// kind. The settings file is written by hand as well, so reading tests every
// value against ActionLimits; values built in code are not tested.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"

namespace quorlin {

// ---------------------------------------------------------------------------
// Payloads

// A text to send, pasted through the clipboard or typed as key events.
struct TextAction {
    enum class Method { paste, type };

    // Any length in the model; line breaks and tabs are part of it.
    std::string text;
    Method method = Method::paste;

    void encode(JSONValue::Object& object) const;
    static TextAction fromJSON(const JSONField& object);

    // Texts compare under canonical equivalence.
    friend bool operator==(const TextAction& a, const TextAction& b);
};

template <> struct EnumNames<TextAction::Method> {
    static constexpr std::array<std::pair<TextAction::Method, std::string_view>, 2> table { {
        { TextAction::Method::paste, "paste" },
        { TextAction::Method::type, "type" },
    } };
};

// Shortcuts posted one after another, with waits between them.
struct KeySequence {
    // Post a shortcut, or pause for whole milliseconds.
    struct Step {
        std::variant<Shortcut, int> value;

        static Step press(Shortcut shortcut) { return { std::move(shortcut) }; }
        static Step wait(int milliseconds) { return { milliseconds }; }

        // The shortcut of a press; nullptr for a wait.
        const Shortcut* shortcut() const { return std::get_if<Shortcut>(&value); }
        // The milliseconds of a wait; none for a press.
        std::optional<int> waitMS() const;

        // The member names a step object may have.
        static constexpr std::array<std::string_view, 4> jsonKeys { "wait", "key", "modifiers", "keyCode" };

        // {"wait": n}, or the shortcut's members.
        JSONValue toJSON() const;
        static Step fromJSON(const JSONField& object);

        friend bool operator==(const Step&, const Step&) = default;
    };

    std::vector<Step> steps;

    // The shortcuts of the press steps in order, waits left out.
    std::vector<Shortcut> keys() const;
    // The sum of the waits in milliseconds; 0 without waits.
    long long totalWaitMS() const;
    // Fewer than ActionLimits::steps steps: one more fits.
    bool hasRoom() const;
    // At most ActionLimits::steps − 1 steps, and the waits with this one at
    // most ActionLimits::totalWaitMS. The wait itself is not tested.
    bool hasRoom(long long forWaitMS) const;

    void encode(JSONValue::Object& object) const;
    static KeySequence fromJSON(const JSONField& object);

    friend bool operator==(const KeySequence&, const KeySequence&) = default;
};

// An application, by bundle identifier.
struct AppTarget {
    std::string bundleID;

    void encode(JSONValue::Object& object) const;
    static AppTarget fromJSON(const JSONField& object);
    friend bool operator==(const AppTarget& a, const AppTarget& b);
};

// A link as the user wrote it; the open rules decide what may be opened.
struct LinkTarget {
    std::string url;

    void encode(JSONValue::Object& object) const;
    static LinkTarget fromJSON(const JSONField& object);
    friend bool operator==(const LinkTarget& a, const LinkTarget& b);
};

// A file or folder path as the user wrote it; the open rules resolve "~".
struct FileTarget {
    std::string path;

    void encode(JSONValue::Object& object) const;
    static FileTarget fromJSON(const JSONField& object);
    friend bool operator==(const FileTarget& a, const FileTarget& b);
};

// A shortcut of the system's shortcuts application, by name.
struct ShortcutRun {
    std::string name;

    void encode(JSONValue::Object& object) const;
    static ShortcutRun fromJSON(const JSONField& object);
    friend bool operator==(const ShortcutRun& a, const ShortcutRun& b);
};

// ---------------------------------------------------------------------------
// AssignmentAction

struct AssignmentAction {
    // In the order of the payload alternatives below.
    enum class Kind { key, text, keys, openApp, openURL, openFile, runShortcut };

    using Payload = std::variant<Shortcut, TextAction, KeySequence, AppTarget, LinkTarget, FileTarget, ShortcutRun>;

    Payload payload;

    AssignmentAction(Shortcut shortcut)
        : payload(std::move(shortcut))
    {
    }
    AssignmentAction(TextAction text)
        : payload(std::move(text))
    {
    }
    AssignmentAction(KeySequence keys)
        : payload(std::move(keys))
    {
    }
    AssignmentAction(AppTarget app)
        : payload(std::move(app))
    {
    }
    AssignmentAction(LinkTarget link)
        : payload(std::move(link))
    {
    }
    AssignmentAction(FileTarget file)
        : payload(std::move(file))
    {
    }
    AssignmentAction(ShortcutRun run)
        : payload(std::move(run))
    {
    }

    Kind kind() const { return static_cast<Kind>(payload.index()); }

    // The payload of that type; nullptr when the action is of another kind.
    template <class T> const T* get() const { return std::get_if<T>(&payload); }
    template <class T> T* get() { return std::get_if<T>(&payload); }

    // What the action editor puts in place when the user switches kinds:
    // command-A, the empty text pasted, no steps, or the empty target.
    static AssignmentAction empty(Kind kind);

    // A key action always has content; a key sequence needs a press (waits
    // alone do not count); the others need a non-empty text, untrimmed.
    bool isFilledIn() const;

    // The shortcut of a key action; none for every other kind.
    std::optional<Shortcut> shortcut() const;

    // "type" and the payload's members, written into the object; nothing is
    // tested on the way out.
    void encode(JSONValue::Object& object) const;
    JSONValue toJSON() const;
    // Reads an action object, testing every value against ActionLimits.
    // Throws JSONDecodeError: the decoder's own for a missing member or a
    // value of the wrong JSON type, and one with a fixed English message
    // (ActionMessages) at the member concerned for a value that is refused.
    // Members that do not belong to the kind are ignored.
    static AssignmentAction fromJSON(const JSONField& object);

    friend bool operator==(const AssignmentAction&, const AssignmentAction&) = default;
};

template <> struct EnumNames<AssignmentAction::Kind> {
    static constexpr std::array<std::pair<AssignmentAction::Kind, std::string_view>, 7> table { {
        { AssignmentAction::Kind::key, "key" },
        { AssignmentAction::Kind::text, "text" },
        { AssignmentAction::Kind::keys, "keys" },
        { AssignmentAction::Kind::openApp, "openApp" },
        { AssignmentAction::Kind::openURL, "openURL" },
        { AssignmentAction::Kind::openFile, "openFile" },
        { AssignmentAction::Kind::runShortcut, "runShortcut" },
    } };
};

// The member names that an action object of the kind owns, "type" first.
std::span<const std::string_view> jsonKeys(AssignmentAction::Kind kind);

// ---------------------------------------------------------------------------
// Limits

// Where outside values come in. Lengths count UTF-16 code units (the messages
// call them characters).
namespace ActionLimits {

inline constexpr int textLength = 2000;
inline constexpr int steps = 20;
// One wait, from 1.
inline constexpr int waitMS = 5000;
inline constexpr int totalWaitMS = 10000;
inline constexpr int bundleIDLength = 255;
inline constexpr int linkLength = 2000;
inline constexpr int pathLength = 1024;
inline constexpr int nameLength = 200;

// What the action editor makes of typed text: CR LF and lone CRs become line
// feeds; control characters go (line feeds and tabs stay only when `lines`);
// then whole characters are dropped from the end until the text fits
// `length` UTF-16 units.
std::string fitted(std::string_view text, std::size_t length, bool lines);

} // namespace ActionLimits

// The fixed English descriptions of refused values, kept in one place for
// the settings-file report and the checks.
namespace ActionMessages {
std::string unknownType(std::string_view written);
std::string textTooLong();
std::string textControlCharacter();
std::string unknownMethod(std::string_view written);
std::string tooManySteps(std::size_t count);
std::string waitsTooLong();
std::string keyAndWait();
std::string waitOutOfRange();
std::string notBundleID();
std::string linkRefused();
std::string pathRefused();
std::string nameRefused();
} // namespace ActionMessages

} // namespace quorlin

template <> struct std::hash<quorlin::TextAction> {
    std::size_t operator()(const quorlin::TextAction& text) const noexcept;
};
template <> struct std::hash<quorlin::KeySequence::Step> {
    std::size_t operator()(const quorlin::KeySequence::Step& step) const noexcept;
};
template <> struct std::hash<quorlin::KeySequence> {
    std::size_t operator()(const quorlin::KeySequence& keys) const noexcept;
};
template <> struct std::hash<quorlin::AppTarget> {
    std::size_t operator()(const quorlin::AppTarget& target) const noexcept;
};
template <> struct std::hash<quorlin::LinkTarget> {
    std::size_t operator()(const quorlin::LinkTarget& target) const noexcept;
};
template <> struct std::hash<quorlin::FileTarget> {
    std::size_t operator()(const quorlin::FileTarget& target) const noexcept;
};
template <> struct std::hash<quorlin::ShortcutRun> {
    std::size_t operator()(const quorlin::ShortcutRun& run) const noexcept;
};
template <> struct std::hash<quorlin::AssignmentAction> {
    std::size_t operator()(const quorlin::AssignmentAction& action) const noexcept;
};
