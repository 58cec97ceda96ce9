// Everything the user sets, as plain values: the recognizer tuning, the
// assignments (gesture, action, where it applies), the drawn-shape settings,
// language, appearance, first-run state, feedback and the named application
// groups. One Settings value is the whole content of settings.json; the JSON
// form here is the forgiving one of that file, because people and other
// programs edit it by hand.
//
// Applications are named by an id in the reverse-DNS form of a bundle
// identifier ("com.apple.Safari"); on Linux that is the application's
// desktop-file id ("org.mozilla.firefox").
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/RecognizerConfig.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"

namespace quorlin {

// ---------------------------------------------------------------------------
// UUID

// The identity of an assignment across edits, saves and approvals.
struct UUID {
    std::array<std::uint8_t, 16> bytes {};

    // A fresh random id (version 4).
    static UUID random();
    // The 36-character hyphenated hexadecimal form (8-4-4-4-12), digits in
    // either case; none for anything else.
    static std::optional<UUID> fromString(std::string_view text);
    // The canonical text: upper-case digits in groups of 8, 4, 4, 4 and 12.
    std::string text() const;

    friend auto operator<=>(const UUID&, const UUID&) = default;
    friend bool operator==(const UUID&, const UUID&) = default;
};

// ---------------------------------------------------------------------------
// Reading errors

// A settings rule refuses a value. `missing` words the fault as a member that
// is not there (an assignment with neither "action" nor "shortcut"), whatever
// the message says; `refused` as a value that is there but cannot be used.
class SettingsDecodeError : public JSONDecodeError {
public:
    enum class Kind { missing, refused };

    SettingsDecodeError(Kind kind, std::string path, std::string problem);

    Kind kind;
};

// Reads one value of T, or holds nothing when it cannot be read: one
// unreadable list element is skipped while its neighbours are read.
template <class T> struct Lossy {
    std::optional<T> value;

    template <class Reader> static Lossy read(const JSONField& field, Reader&& reader)
    {
        try {
            return Lossy { std::optional<T>(reader(field)) };
        } catch (const JSONDecodeError&) {
            return Lossy {};
        }
    }
};

// ---------------------------------------------------------------------------
// Tuning

// The user's recognizer thresholds.
struct Tuning {
    // A closed interval; reading a file clamps into it, assigning in memory does not.
    struct Range {
        double lowest = 0;
        double highest = 0;

        // Below gives the lowest, above the highest; a value that is not a
        // finite number gives the lowest.
        double clamped(double value) const;
        bool contains(double value) const { return value >= lowest && value <= highest; }
        friend bool operator==(const Range&, const Range&) = default;
    };

    static constexpr Range swipeDistanceRange { 8, 40 };
    static constexpr Range doubleTapIntervalRange { 0.2, 0.8 };
    static constexpr Range tapDurationRange { 0.1, 0.8 };
    static constexpr Range tapMovementRange { 1, 20 };
    static constexpr Range pinchRange { 4, 30 };
    static constexpr Range rotateRange { 10, 90 };
    static constexpr Range edgeWidthRange { 2, 15 };
    static constexpr Range cornerSizeRange { 5, 30 };

    double swipeMinDistanceMM = 15; // mm
    double doubleTapInterval = 0.4; // s
    double tapMaxDuration = 0.3; // s
    double tapMaxMovementMM = 6; // mm
    double pinchMinMM = 10; // mm
    double rotateMinDegrees = 25; // degrees
    double edgeWidthMM = 6; // mm
    double cornerSizeMM = 15; // mm

    // The eight members with their JSON names and ranges, in field order.
    struct Member {
        std::string_view name;
        double Tuning::*field;
        Range range;
    };
    static const std::array<Member, 8>& members();

    // Every member written.
    JSONValue toJSON() const;
    // Fails only when the value is not an object. Each member on its own: a
    // missing value, or one that is not a usable number, gives the default;
    // a number is clamped into its range.
    static Tuning fromJSON(const JSONField& field);

    // Compared as numbers.
    friend bool operator==(const Tuning&, const Tuning&) = default;
};

// ---------------------------------------------------------------------------
// Feedback

// How fired gestures are reported.
struct Feedback {
    enum class Kind { onScreen, haptic, sound };

    bool onScreen = true;
    bool haptic = false;
    bool sound = false;

    Feedback() = default;
    Feedback(bool onScreen, bool haptic, bool sound);

    // True for onScreen, false for the others.
    static bool standard(Kind kind);

    bool& operator[](Kind kind);
    bool operator[](Kind kind) const;

    // All three written, keyed by the kinds' names.
    JSONValue toJSON() const;
    // Fails only when the value is not an object; a missing member or one
    // that is not true or false gives that kind's standard value.
    static Feedback fromJSON(const JSONField& field);

    friend bool operator==(const Feedback&, const Feedback&) = default;
};

template <> struct EnumNames<Feedback::Kind> {
    static constexpr std::array<std::pair<Feedback::Kind, std::string_view>, 3> table { {
        { Feedback::Kind::onScreen, "onScreen" },
        { Feedback::Kind::haptic, "haptic" },
        { Feedback::Kind::sound, "sound" },
    } };
};

// ---------------------------------------------------------------------------
// Appearance

enum class Appearance { system, light, dark };

template <> struct EnumNames<Appearance> {
    static constexpr std::array<std::pair<Appearance, std::string_view>, 3> table { {
        { Appearance::system, "system" },
        { Appearance::light, "light" },
        { Appearance::dark, "dark" },
    } };
};

// ---------------------------------------------------------------------------
// Application groups and scopes

// A named group of applications that scopes can name by its id.
struct AppGroup {
    static constexpr std::size_t most = 100;
    static constexpr std::size_t mostApps = 500;
    // Unit: user-perceived characters.
    static constexpr std::size_t nameLength = 100;
    // Unit: characters, all ASCII.
    static constexpr std::size_t idLength = 40;

    std::string id;
    std::string name;
    std::vector<std::string> bundleIDs;

    // 1 to 40 characters, each an ASCII letter, an ASCII digit or "-".
    static bool isValidID(std::string_view id);
    // "g" and 8 lower-case hexadecimal digits of a fresh random UUID.
    static std::string newID();

    // "id", "name", "bundleIDs", always.
    JSONValue toJSON() const;
    // "id" required and valid; a longer name is cut to 100 characters; more
    // than 500 applications fail.
    static AppGroup fromJSON(const JSONField& field);

    // Texts compare under canonical equivalence.
    friend bool operator==(const AppGroup& a, const AppGroup& b);
};

// Where an assignment applies.
struct AppScope {
    enum class Mode { all, only, except };

    // The most group ids one scope may name (enforced when reading).
    static constexpr std::size_t mostGroups = 100;

    Mode mode = Mode::all;
    // Application ids, in the user's order.
    std::vector<std::string> bundleIDs;
    // Group ids, in the user's order.
    std::vector<std::string> groups;

    AppScope() = default;
    AppScope(Mode mode, std::vector<std::string> bundleIDs, std::vector<std::string> groups);

    // Whether bundleIDs holds the application.
    bool names(std::string_view app) const;
    // Directly, or through one of its groups found in `groups`.
    bool names(std::string_view app, const std::vector<AppGroup>& groups) const;
    // Whether an assignment with this scope applies in the front application
    // (none: not known).
    bool allows(const std::optional<std::string>& app, const std::vector<AppGroup>& groups) const;
    // Every application named, directly and through groups, each once.
    std::vector<std::string> apps(const std::vector<AppGroup>& groups) const;
    // The group ids named that no group in the list has, each once, in order.
    std::vector<std::string> missingGroups(const std::vector<AppGroup>& groups) const;

    // "mode", "bundleIDs" always, "groups" only when not empty.
    JSONValue toJSON() const;
    // "mode" missing is all, an unknown word fails; more than 100 group ids fail.
    static AppScope fromJSON(const JSONField& field);

    friend bool operator==(const AppScope& a, const AppScope& b);
};

template <> struct EnumNames<AppScope::Mode> {
    static constexpr std::array<std::pair<AppScope::Mode, std::string_view>, 3> table { {
        { AppScope::Mode::all, "all" },
        { AppScope::Mode::only, "only" },
        { AppScope::Mode::except, "except" },
    } };
};

// ---------------------------------------------------------------------------
// Assignment

struct Assignment {
    UUID id;
    bool enabled = true;
    Gesture gesture;
    AssignmentAction action;
    AppScope apps;
    // The user's name for it, shown in the settings window and in notices.
    std::string note;
    // Still waits for its key to be recorded; does nothing until then.
    bool needsKey = false;
    // While this hold keeps its key down, clicks made by pressing the pad in
    // are held back. Stored as "blockClicks".
    bool blocksClicks = false;

    // Every field; a Shortcut converts to a key action.
    Assignment(UUID id, bool enabled, Gesture gesture, AssignmentAction action, AppScope apps, std::string note,
        bool needsKey, bool blocksClicks);

    // Enabled, not waiting for its key, and its action filled in.
    bool isActive() const;
    // The key of a key action; none for every other kind.
    std::optional<Shortcut> shortcut() const;
    // A shortcut makes the action a key action of it; none changes nothing.
    void setShortcut(const std::optional<Shortcut>& shortcut);
    // blocksClicks on a hold; the flag means nothing on other gestures.
    bool holdsClicksBack() const;

    // "id" (upper case), "enabled", "gesture", "action", "shortcut" (key
    // actions only), "apps", "note", "needsKey" and "blockClicks" only when true.
    JSONValue toJSON() const;
    // The reading rules of the settings file. A missing id is a fresh random one.
    static Assignment fromJSON(const JSONField& field);

    friend bool operator==(const Assignment& a, const Assignment& b);
};

// Fixed texts of the assignment reader.
namespace AssignmentMessages {
std::string needsAction();
std::string holdTakesKey();
std::string tooManyGroups();
std::string tooManyApps();
std::string badGroupID();
} // namespace AssignmentMessages

// ---------------------------------------------------------------------------
// Settings

struct Settings {
    // The format version this program writes.
    static constexpr std::int64_t currentVersion = 2;

    // The applications of the default assignments, by the desktop-file ids
    // their Debian packages install, then the Flatpak ids of the same
    // browsers (Flathub's).
    static constexpr std::array<std::string_view, 7> defaultBrowsers { "firefox-esr", "firefox", "chromium",
        "google-chrome", "org.mozilla.firefox", "org.chromium.Chromium", "com.google.Chrome" };
    // GNOME Files, Dolphin (KDE), Thunar (Xfce) and Nemo (Cinnamon).
    static constexpr std::array<std::string_view, 4> defaultFileManagers { "org.gnome.Nautilus", "org.kde.dolphin",
        "thunar", "nemo" };

    // The format version of the file it came from.
    std::int64_t version = currentVersion;
    Tuning tuning;
    // In the user's order, which resolution follows.
    std::vector<Assignment> assignments;
    DrawingSettings drawing;
    // An interface language code; none follows the system's language.
    std::optional<std::string> language;
    Appearance appearance = Appearance::system;
    bool onboardingDone = true;
    Feedback feedback;
    std::vector<AppGroup> appGroups;
    // How many assignment entries reading could not use; never written.
    std::int64_t skippedAssignments = 0;

    Settings() = default;
    Settings(Tuning tuning, std::vector<Assignment> assignments);

    // What a new file is made from: the default tuning and four assignments
    // in Linux's conventions, each with a fresh id: back Alt+Left and forward
    // Alt+Right in the browsers and file managers, close Ctrl+W everywhere,
    // reload Ctrl+Shift+R (past the cache) in the browsers.
    static Settings defaults();

    // The text when it is an acceptable language code (1 to 35 ASCII
    // letters, digits, "_" and "-"), else none.
    static std::optional<std::string> languageCode(const std::optional<std::string>& text);

    // What the recognizer is told (defined with resolution).
    RecognizerConfig recognizerConfig() const;
    // Finger counts of the double taps in use (and of the draw trigger's gesture).
    std::set<std::int64_t> doubleTapFingers() const;
    // The optional kinds in use: a subset of pinch, rotate, edgeSwipe, cornerTap, tipTap.
    std::set<std::string> extraKinds() const;
    // Finger counts of the holds in use with a key action.
    std::set<std::int64_t> holdFingers() const;
    // Finger counts of 3 or more in use, whose scrolling is held back.
    std::set<std::int64_t> scrollBlockFingers() const;

    // The JSON form: version (3 or more as it is, else 2), tuning, assignments,
    // drawing, language when set, appearance only light or dark,
    // onboardingDone only false, feedback, appGroups (also when empty).
    // Throws std::invalid_argument for a number that is not finite.
    JSONValue toJSON() const;
    // The same without "assignments", for a save that takes them one by one.
    JSONValue toJSONWithoutAssignments() const;
    // The reading rules of the settings file; fails only when the value is
    // not an object, "tuning" is not an object or "assignments" not a list.
    static Settings fromJSON(const JSONField& field);

    // The JSON text: names sorted, two-space indent, "/" unescaped.
    std::string encoded() const;
    // Throws JSONValue::ParseError or JSONDecodeError.
    static Settings decode(std::string_view bytes);

    // Everything but version and skippedAssignments.
    friend bool operator==(const Settings& a, const Settings& b);
};

// True when the two texts are equal under canonical equivalence; case matters.
bool sameText(std::string_view a, std::string_view b);

} // namespace quorlin

template <> struct std::hash<quorlin::UUID> {
    std::size_t operator()(const quorlin::UUID& id) const noexcept;
};
