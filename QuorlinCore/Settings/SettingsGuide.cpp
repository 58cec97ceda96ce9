#include "QuorlinCore/Settings/SettingsGuide.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <system_error>
#include <utility>

#include "QuorlinCore/Actions/KeyCodes.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/SettingsHints.hpp"

namespace quorlin::SettingsGuide {

namespace {

using Lines = std::vector<std::string>;

std::string number(double value)
{
    return SettingsHints::numberText(value);
}

void append(Lines& lines, const Lines& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

// Each text in double quotes, joined by `separator`.
std::string quotedList(const std::vector<std::string>& texts, std::string_view separator)
{
    std::string list;
    for (const std::string& text : texts)
        list += (list.empty() ? "" : std::string(separator)) + "\"" + text + "\"";
    return list;
}

// Rows of two columns: the right texts start three characters after the
// longest left text.
Lines twoColumns(const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::size_t width = 0;
    for (const auto& row : rows)
        width = std::max(width, row.first.size());
    width += 3;
    Lines lines;
    for (const auto& row : rows)
        lines.push_back("  " + row.first + std::string(width - row.first.size(), ' ') + row.second);
    return lines;
}

// The word a kind's gesture codes begin with ("edge" for an edge swipe).
std::string codeWord(Gesture::Kind kind)
{
    const std::vector<std::string_view> words = variants(kind);
    const std::optional<std::string_view> first
        = words.empty() ? std::optional<std::string_view>() : std::optional<std::string_view>(words.front());
    const std::string code = kind == Gesture::Kind::shape ? Gesture::shape("x").code()
                                                          : Gesture::make(kind, fingerRange(kind).lowest, first).code();
    const std::size_t end = code.find_first_of("0123456789-");
    return code.substr(0, end);
}

// Whether the kind's codes carry a finger count.
bool countsFingers(Gesture::Kind kind)
{
    switch (kind) {
    case Gesture::Kind::cornerTap:
    case Gesture::Kind::tipTap:
    case Gesture::Kind::shape:
        return false;
    default:
        return true;
    }
}

std::string_view gestureMeaning(Gesture::Kind kind)
{
    switch (kind) {
    case Gesture::Kind::swipe:
        return "the fingers move that way";
    case Gesture::Kind::tap:
        return "the fingers tap once";
    case Gesture::Kind::doubleTap:
        return "the fingers tap twice";
    case Gesture::Kind::pinch:
        return "the fingers move apart (open) or together (close)";
    case Gesture::Kind::rotate:
        return "the fingers turn clockwise (right) or the other way (left)";
    case Gesture::Kind::edgeSwipe:
        return "the fingers start at that edge of the touchpad and move inward";
    case Gesture::Kind::cornerTap:
        return "one finger taps that corner of the touchpad";
    case Gesture::Kind::tipTap:
        return "one finger rests and another taps on that side of it";
    case Gesture::Kind::shape:
        return R"(one finger draws a shape; <id> is the "id" of a shape under "drawing")";
    case Gesture::Kind::hold:
        return "the fingers rest on the touchpad (the key stays down until they lift)";
    }
    return {};
}

// One gesture of every kind, as the guide shows them.
std::vector<std::string> exampleCodes()
{
    std::vector<std::string> codes;
    for (const Gesture::Kind kind : allCases<Gesture::Kind>()) {
        switch (kind) {
        case Gesture::Kind::shape:
            codes.emplace_back("shape-s1a2b3c4");
            continue;
        case Gesture::Kind::hold:
            codes.emplace_back("hold5");
            continue;
        case Gesture::Kind::edgeSwipe:
        case Gesture::Kind::tipTap: {
            const auto words = variants(kind);
            codes.push_back(Gesture::make(kind, 2, words.front()).code());
            continue;
        }
        case Gesture::Kind::cornerTap: {
            const auto words = variants(kind);
            codes.push_back(Gesture::make(kind, 1, words.front()).code());
            continue;
        }
        default: {
            const auto words = variants(kind);
            const std::optional<std::string_view> first
                = words.empty() ? std::optional<std::string_view>() : std::optional<std::string_view>(words.front());
            codes.push_back(Gesture::make(kind, 3, first).code());
            continue;
        }
        }
    }
    return codes;
}

std::string_view tuningMeaning(std::string_view key)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> meanings { {
        { "swipeMinDistanceMM", "how far a swipe has to go, in mm" },
        { "doubleTapInterval", "the longest time between the taps of a double tap, in seconds" },
        { "tapMaxDuration", "the longest a tap may last, in seconds" },
        { "tapMaxMovementMM", "how far the fingers may move during a tap, in mm" },
        { "pinchMinMM", "how far the fingers have to move apart or together, in mm" },
        { "rotateMinDegrees", "how far the fingers have to turn, in degrees" },
        { "edgeWidthMM", "how wide the strip along an edge is, in mm" },
        { "cornerSizeMM", "how large a corner is, in mm" },
    } };
    for (const auto& [name, meaning] : meanings) {
        if (name == key)
            return meaning;
    }
    return {};
}

std::string_view feedbackMeaning(Feedback::Kind kind)
{
    switch (kind) {
    case Feedback::Kind::onScreen:
        return "a small notice on the screen says what the gesture did, or why nothing was sent";
    case Feedback::Kind::haptic:
        return "a tap felt in the touchpad; touchpads on this system give none, so it does nothing here";
    case Feedback::Kind::sound:
        return "a short sound";
    }
    return {};
}

// The request whose prepared link the guide shows as its worked example.
constexpr std::string_view exampleRequest = "Please add mouse clicks: a middle click on a three-finger tap & "
                                            "Ctrl+click on a four-finger tap (for links).";

Lines titleLines(std::string_view path)
{
    return {
        "Quorlin settings file: how to read and change it (format version " + decimal(Settings::currentVersion) + ")",
        "",
        "Quorlin is a program for Linux that turns touchpad gestures into keyboard shortcuts and other",
        "actions (a fixed text, opening an app, a link or a file). All of its settings are in",
        "one JSON file:",
        "",
        "  " + std::string(path),
        "",
        "Quorlin reads the file again within a few seconds after it changes. Nothing has to be",
        "restarted.",
        "",
    };
}

Lines ruleLines()
{
    return {
        "RULES FOR EDITING",
        "- Change only what was asked for. Leave everything else as it is, including fields that are",
        "  not described here.",
        "- Keep the file valid JSON: UTF-8, double quotes, no comments, no comma after the last item,",
        "  no name twice in one object. While it is not, Quorlin keeps running with the settings",
        "  it had and says so in its settings window.",
        "- An assignment Quorlin cannot read (an unknown gesture, a misspelled key) is not used. It",
        "  stays in the file, and the settings window says how many there are.",
        "- A name Quorlin does not know is left in the file and not used, and the window does not",
        R"(  mention it. A misspelled name ("modifier" for "modifiers") is such a name.)",
        R"(- An assignment that does something other than press one key (any "type" but "key") is not)",
        "  carried out straight away when it was added or changed in this file (or a group of apps it",
        "  names was): the first time its gesture is made, Quorlin shows the person what it would do",
        "  and asks. Tell them so.",
        "- After editing, check the file. This command reads it, changes nothing and prints what",
        "  Quorlin cannot read, the names it does not know and the values it reads as something",
        "  else than they say:",
        "    " + std::string(checkCommand),
        "",
    };
}

Lines assignmentLines()
{
    Lines lines {
        "ASSIGNMENTS",
        R"("assignments" is a list. Each item says: when this gesture is made, in these apps, do this.)",
        "",
        "  {",
        R"(    "gesture": "swipe3-left",)",
        R"(    "action": { "type": "key", "key": "left", "modifiers": ["option"] },)",
        R"(    "apps": { "mode": "only", "bundleIDs": ["firefox-esr", "chromium"] },)",
        R"(    "note": "Back")",
        "  }",
        "",
    };
    for (const std::string_view member :
        { "gesture", "action", "apps", "note", "enabled", "blockClicks", "needsKey", "id", "shortcut" })
        append(lines, assignmentFieldLines(member));
    append(lines,
        {
            "",
            "When several assignments have the same gesture, the one used in the app in front is: first one",
            R"(with "mode": "only" that names the app in "bundleIDs", then one with "only" that has it through a)",
            R"(group, then one for every app ("all", "except"). Among equals, the first in the list is used.)",
            "",
        });
    return lines;
}

Lines gestureLines()
{
    Lines lines { "GESTURES" };
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Gesture::Kind kind : allCases<Gesture::Kind>())
        rows.emplace_back(gestureNames(kind), std::string(gestureMeaning(kind)));
    append(lines, twoColumns(rows));
    std::string examples;
    for (const std::string& code : exampleCodes())
        examples += (examples.empty() ? "" : ", ") + code;
    lines.push_back("The number is the number of fingers. For example: " + examples + ".");
    append(lines,
        {
            "The desktop has touchpad gestures of its own: scrolling with two fingers; GNOME and KDE",
            "Plasma switch workspaces and open the overview with three- and four-finger swipes; and",
            "tap-to-click turns one-, two- and three-finger taps into clicks. Quorlin does not switch",
            "them off. On a gesture the desktop also uses, the desktop does its own thing, and what",
            "Quorlin sends at that moment may not arrive: while the overview opens, a key does not",
            "reach the app behind it, so nothing seems to happen there. Choose a gesture the desktop",
            "does not use, or tell the person to change the desktop's setting: tap-to-click and",
            "scrolling are in its touchpad settings (GNOME: Settings > Mouse & Touchpad; KDE Plasma:",
            "System Settings > Touchpad); the workspace and overview swipes belong to the desktop",
            "itself, and where it offers no switch for them, another gesture is the way. Quorlin reads",
            "the desktop's gesture settings where the desktop keeps them (GNOME, KDE Plasma), and its",
            "settings window marks an assignment whose gesture the desktop uses; elsewhere it marks the",
            "gestures that desktops commonly use.",
            "",
        });
    return lines;
}

Lines actionSectionLines()
{
    Lines lines {
        "ACTIONS",
        R"(An action is an object. Its "type" says what kind it is. A hold gesture takes a "key".)",
    };
    for (const AssignmentAction::Kind kind : allCases<AssignmentAction::Kind>()) {
        lines.emplace_back();
        append(lines, actionLines(kind));
    }
    lines.emplace_back();
    return lines;
}

Lines appLines()
{
    Lines lines { "APPS" };
    std::vector<std::pair<std::string, std::string>> rows;
    for (const AppScope::Mode mode : allCases<AppScope::Mode>()) {
        switch (mode) {
        case AppScope::Mode::all:
            rows.emplace_back(R"("apps": { "mode": "all" })", R"(every app (the same as leaving "apps" out))");
            break;
        case AppScope::Mode::only:
            rows.emplace_back(R"("apps": { "mode": "only", "bundleIDs": ["firefox-esr"] })", "these apps only");
            break;
        case AppScope::Mode::except:
            rows.emplace_back(
                R"("apps": { "mode": "except", "bundleIDs": ["org.gnome.Nautilus"] })", "every app but these");
            break;
        }
    }
    append(lines, twoColumns(rows));
    append(lines,
        {
            R"(An app is named by its desktop-file id: the name of its .desktop file without ".desktop")",
            R"(("firefox-esr", "org.gnome.Nautilus"; a Flatpak app by its app id, "org.mozilla.firefox").)",
            "To find one, list the .desktop files in /usr/share/applications, ~/.local/share/applications",
            "and /var/lib/flatpak/exports/share/applications.",
            "",
            R"(Groups of apps: "appGroups", at the top of the file, is a list of named groups. An)",
            R"(assignment names groups by their "id" in "groups", beside "bundleIDs" or in its place:)",
            R"(  "appGroups": [ { "id": "browsers", "name": "Browsers", "bundleIDs": ["firefox-esr", "chromium", "org.mozilla.firefox"] } ])",
            R"(  "apps": { "mode": "only", "groups": ["browsers"] })",
        });
    append(lines, groupLines());
    lines.emplace_back();
    return lines;
}

Lines restOfFileSection(const std::vector<std::string>& languages)
{
    Lines lines { "THE REST OF THE FILE" };
    for (const std::string_view member :
        { "version", "tuning", "drawing", "language", "appearance", "onboardingDone", "feedback" })
        append(lines, restOfFileLines(member, languages));
    lines.emplace_back();
    return lines;
}

Lines exampleLines()
{
    return {
        "EXAMPLES",
        R"("With three fingers swiping up, open a new tab in Firefox and Chromium.")",
        R"(  Add to "assignments":)",
        R"(  { "gesture": "swipe3-up", "action": { "type": "key", "key": "t", "modifiers": ["control"] }, "apps": { "mode": "only", "bundleIDs": ["firefox-esr", "chromium"] }, "note": "New tab" })",
        R"("With three fingers swiping up, open a new tab in every browser.")",
        R"(  If "appGroups" has a group of browsers, name its "id". Otherwise add to "appGroups":)",
        R"(  { "id": "browsers", "name": "Browsers", "bundleIDs": ["firefox-esr", "chromium", "org.mozilla.firefox"] })",
        R"(  Then add to "assignments":)",
        R"(  { "gesture": "swipe3-up", "action": { "type": "key", "key": "t", "modifiers": ["control"] }, "apps": { "mode": "only", "groups": ["browsers"] }, "note": "New tab" })",
        R"("Hold the left Alt key while five fingers rest on the touchpad.")",
        R"(  Add to "assignments":)",
        R"(  { "gesture": "hold5", "action": { "type": "key", "key": "leftoption" }, "note": "Hold left Alt" })",
        R"("Put my email address in with a three-finger tap.")",
        R"(  Add to "assignments":)",
        R"(  { "gesture": "tap3", "action": { "type": "text", "text": "alex@example.com" }, "note": "Email address" })",
        R"("Open the text editor when four fingers swipe up.")",
        R"(  Add to "assignments":)",
        R"(  { "gesture": "swipe4-up", "action": { "type": "openApp", "bundleID": "org.gnome.TextEditor" }, "note": "Text editor" })",
        R"("Switch off the four-finger tap for now.")",
        R"(  Set "enabled": false on the item whose "gesture" is "tap4".)",
        "",
    };
}

Lines requestLines()
{
    const std::string request(exampleRequest);
    const std::optional<std::string> prepared = ContactLink::prepared(ContactLink::Kind::request, false, request);
    const std::string query = "?kind=request#text=YOUR%20TEXT";
    Lines lines {
        "WHEN THE SETTINGS CANNOT DO WHAT WAS ASKED",
        "- Say so. Do not invent a gesture, a key name, an action type or a field to make it look",
        "  done, and do not change something else instead.",
        "- If the person would like Quorlin to learn it, you may prepare a request to its author.",
        "  Write it in a few sentences (what they want to do, with which gesture, in which app) and",
        "  show it to the person. Then give them this link with your text in it, on a line of its",
        "  own:",
        "    " + std::string(ContactLink::englishPage) + query,
        "  When the person writes in Japanese, use the page in Japanese instead:",
        "    " + std::string(ContactLink::japanesePage) + query,
        "- In the link, write every character of your text that is not a letter or a digit as a",
        "  percent code: a space is %20 (not +), + is %2B, & is %26, # is %23, % is %25, a line break",
        "  is %0A. For example, for",
        "    " + request,
        "  the link is",
        "    " + prepared.value_or(""),
        "- Only show the link. Do not open, fetch or submit it yourself with any tool (a browser tool,",
        "  or a command such as open or curl). The person opens it: a page appears in their browser",
        "  with an email to the author laid out and your text in it. They read it, change it if they",
        "  like, and send it themselves, from their own email.",
        "- Your text comes after the # in the link, and it must: a browser keeps that part to itself.",
        "  The text never reaches the Quorlin site: the page only puts it into that email, which",
        "  reaches the author only if the person sends it. Never put any of the text before the #.",
        R"(- Use these two addresses and no other, and add no other field. "kind" is one of:)",
    };
    for (const ContactLink::Kind kind : allCases<ContactLink::Kind>())
        lines.push_back(contactKindLine(kind));
    append(lines,
        {
            "- Put in the text only what the request needs. Leave out the",
            "  person's name, email address, file paths and what their assignments contain (texts, links,",
            "  file names, names of shortcuts, notes), unless they ask for it to be included. Keep it",
            "  short: a long link may not open.",
        });
    return lines;
}

} // namespace

const std::vector<TuningRow>& tuningRows()
{
    static const std::vector<TuningRow> rows = [] {
        const Tuning standard;
        std::vector<TuningRow> table;
        for (const Tuning::Member& member : Tuning::members())
            table.push_back({ member.name, member.range.lowest, member.range.highest, standard.*member.field });
        return table;
    }();
    return rows;
}

std::string text(std::string_view path, const std::vector<std::string>& languages)
{
    Lines lines = titleLines(path);
    append(lines, ruleLines());
    append(lines, assignmentLines());
    append(lines, gestureLines());
    append(lines, actionSectionLines());
    append(lines, appLines());
    append(lines, restOfFileSection(languages));
    append(lines, exampleLines());
    append(lines, requestLines());

    std::string guide;
    for (const std::string& line : lines) {
        guide += line;
        guide += '\n';
    }
    return guide;
}

std::vector<std::string> assignmentFieldLines(std::string_view member)
{
    if (member == "gesture")
        return { R"(- "gesture" (needed): what the fingers do. See GESTURES.)" };
    if (member == "action")
        return { R"(- "action" (needed): what Quorlin does then. See ACTIONS.)" };
    if (member == "apps")
        return { R"(- "apps": where it works. See APPS. Left out: in every app.)" };
    if (member == "note")
        return { R"(- "note": a name for the assignment, shown in the settings window. Any text.)" };
    if (member == "enabled")
        return { R"(- "enabled": false switches the assignment off without removing it. Left out: true.)" };
    if (member == "blockClicks")
        return {
            R"(- "blockClicks": with a hold gesture, true asks that clicks made by pressing the touchpad in be)",
            "  kept from other apps while the key is held. On Linux the clicks still arrive: Quorlin only",
            "  reads the touchpad and cannot hold them back, so true changes nothing there. Quorlin keeps",
            "  the value as it is written. Left out: false. With any other gesture it does nothing.",
        };
    if (member == "needsKey")
        return {
            R"(- "needsKey": true marks an assignment whose key has not been chosen yet; it does nothing.)",
            "  Do not write it.",
        };
    if (member == "id")
        return {
            R"(- "id": Quorlin's own label for the item. Keep it on an item that has one; do not write it)",
            "  on a new item.",
        };
    if (member == "shortcut")
        return {
            R"(- "shortcut": a copy of a key action, for versions of Quorlin from before "action".)",
            R"(  Quorlin writes it. When an item has both, "action" is the one that is used: to change)",
            R"(  what an item does, change "action" and remove "shortcut". Do not write it on a new item.)",
        };
    return {};
}

std::string gestureNames(Gesture::Kind kind)
{
    if (kind == Gesture::Kind::shape)
        return "shape-<id>";
    std::string pattern = codeWord(kind);
    if (countsFingers(kind)) {
        const FingerRange range = fingerRange(kind);
        pattern += "<" + decimal(range.lowest) + "-" + decimal(range.highest) + ">";
    }
    const std::vector<std::string_view> words = variants(kind);
    if (!words.empty()) {
        pattern += "-<";
        for (std::size_t i = 0; i < words.size(); ++i)
            pattern += (i == 0 ? "" : "|") + std::string(words[i]);
        pattern += ">";
    }
    return pattern;
}

std::vector<std::string> actionLines(AssignmentAction::Kind kind)
{
    switch (kind) {
    case AssignmentAction::Kind::key: {
        Lines lines {
            R"(  "type": "key" presses a keyboard shortcut in the app in front.)",
            R"(    { "type": "key", "key": "t", "modifiers": ["control", "shift"] })",
            R"(    - "key": one character as printed on the key ("a", "1", "[", "/"), or one of these names:)",
        };
        std::vector<std::string> names;
        for (const auto& named : KeyCodes::named())
            names.push_back(named.first);
        std::sort(names.begin(), names.end(), naturalOrder);
        append(lines, wrapped(names, "      "));
        lines.push_back(R"(      "delete" is the Backspace key and "forwarddelete" the Delete key.)");
        std::vector<std::string> modifiers;
        for (const Modifier modifier : allCases<Modifier>())
            modifiers.emplace_back(toString(modifier));
        lines.push_back(R"(    - "modifiers": any of )" + quotedList(modifiers, ", ") + ". Left out: none.");
        lines.push_back(R"(      On this system "control" is the Ctrl key, "option" Alt, "shift" Shift and "command")");
        lines.push_back("      Super, the key with the system's logo. The settings window shows them that way:");
        lines.push_back(R"(      ["command", "shift"] with "k" is Super+Shift+K.)");
        lines.push_back(R"(    - A modifier key on its own is a "key" with its side, and no "modifiers":)");
        std::vector<std::string> sided;
        for (const ModifierKey key : allCases<ModifierKey>())
            sided.emplace_back(toString(key));
        append(lines, wrapped(sided, "      "));
        append(lines,
            {
                R"(    - "keyCode": written by Quorlin when a key was recorded by pressing it. When you)",
                R"(      change "key", remove "keyCode".)",
                "    With a hold gesture the key stays down while the fingers rest, and is let go when they "
                "lift.",
            });
        return lines;
    }
    case AssignmentAction::Kind::text:
        return {
            R"(  "type": "text" puts a fixed text where the insertion point is, in the app in front.)",
            R"(    { "type": "text", "text": "Best regards,\nAlex", "method": "paste" })",
            R"(    - "text": up to )" + decimal(ActionLimits::textLength)
                + R"( characters. Line breaks ("\n") and tabs ("\t") are sent; other)",
            "      control characters are not allowed.",
            R"(    - "method": "paste" (also when left out) puts the text on the clipboard, presses)",
            R"(      Ctrl+V and puts back what the clipboard held. "type" types it character by)",
            "      character; a line break is then the Return key, which sends the message in many chat apps.",
        };
    case AssignmentAction::Kind::keys:
        return {
            R"(  "type": "keys" presses several shortcuts one after the other.)",
            R"(    { "type": "keys", "steps": [ { "key": "c", "modifiers": ["control"] }, { "wait": 300 }, { "key": "v", "modifiers": ["control"] } ] })",
            R"(    - "steps": up to )" + decimal(ActionLimits::steps)
                + R"(. A step is a key, written like a "key" action without "type", or a)",
            R"(      wait in milliseconds: { "wait": 300 } (1 to )" + decimal(ActionLimits::waitMS) + " each, "
                + decimal(ActionLimits::totalWaitMS) + " in all).",
        };
    case AssignmentAction::Kind::openApp:
        return {
            R"(  "type": "openApp" opens an app, or brings it to the front.)",
            R"(    { "type": "openApp", "bundleID": "org.gnome.TextEditor" })",
            R"(    - "bundleID": the app's desktop-file id (see APPS).)",
        };
    case AssignmentAction::Kind::openURL:
        return {
            R"(  "type": "openURL" opens a link in the app the system uses for it (the browser, the mail app).)",
            R"(    { "type": "openURL", "url": "https://example.org/timetable" })",
            "    - Only links that begin with " + OpenRules::linkStarts() + " are opened.",
        };
    case AssignmentAction::Kind::openFile:
        return {
            R"(  "type": "openFile" opens a document or a folder.)",
            R"(    { "type": "openFile", "path": "~/Documents/notes.md" })",
            R"(    - "path": from the top of the disk ("/...") or from the home folder ("~/...").)",
            "    - Only folders and documents (text, pictures, PDF, office files and the like) are opened.",
            "      Apps, scripts, command files, installers and other things that would run are not: use",
            R"(      "openApp" for an app.)",
        };
    case AssignmentAction::Kind::runShortcut:
        return {
            R"(  "type": "runShortcut" runs a shortcut of the Shortcuts app, by its name.)",
            R"(    { "type": "runShortcut", "name": "Start Focus" })",
            "    - It is not available on this system: there is no Shortcuts app, and such an item does",
            "      nothing but say so. Quorlin runs no shell command and no script. Do not write it.",
        };
    }
    return {};
}

std::vector<std::string> groupLines()
{
    Lines lines;
    for (const std::string_view member : { "id", "name", "bundleIDs" })
        append(lines, groupFieldLines(member));
    append(lines,
        {
            "A group counts with the apps it has now: change it, and every assignment that names it changes",
            R"(with it. When a group that is there fits what is asked for ("in every browser"), name it rather)",
            R"(than listing its apps again. A group that is not there (a wrong "id") never makes an)",
            R"(assignment work in more apps: with "only" it adds no app, with "except" the assignment works)",
            R"(in no app. Groups go with "only" and "except"; with "all" they are not used. An)",
            "assignment names up to " + decimal(static_cast<long long>(AppScope::mostGroups))
                + R"( groups. Ids count letter for letter ("Web" and "web" are two).)",
        });
    return lines;
}

std::vector<std::string> groupFieldLines(std::string_view member)
{
    if (member == "id")
        return {
            R"(- "id" (needed): letters, digits and "-", up to )" + decimal(static_cast<long long>(AppGroup::idLength))
                + R"(, a different one for each group. Keep the)",
            R"(  "id" of a group that has one: assignments name the group by it.)",
        };
    if (member == "name")
        return { R"(- "name": what the settings window calls the group. Any text.)" };
    if (member == "bundleIDs")
        return { R"(- "bundleIDs": the apps of the group, up to )" + decimal(static_cast<long long>(AppGroup::mostApps))
            + "." };
    return {};
}

std::vector<std::string> restOfFileLines(std::string_view member, const std::vector<std::string>& languages)
{
    if (member == "version")
        return {
            R"(- "version": the format of the file, )" + decimal(Settings::currentVersion)
                + ". Quorlin writes it; leave it. A file in the first",
            R"(  format (assignments with "shortcut" and no "action") is read as well.)",
        };
    if (member == "tuning") {
        Lines lines {
            R"(- "tuning": how far or how fast the fingers have to go. Numbers; a value outside its range is)",
            "  taken as the nearest one inside it, and one that cannot be read as a number as if it were",
            "  left out.",
        };
        for (const TuningRow& row : tuningRows())
            lines.push_back(tuningLine(row));
        return lines;
    }
    if (member == "drawing")
        return {
            R"(- "drawing": the shapes drawn in the settings window and how a drawing starts. Change these in)",
            "  the window.",
        };
    if (member == "language")
        return {
            R"(- "language": the language of the interface, one of )" + quotedList(languages, ", ") + ".",
            "  Left out: the system's language.",
        };
    if (member == "appearance") {
        std::vector<std::string> others;
        for (const Appearance appearance : allCases<Appearance>()) {
            if (appearance != Appearance::system)
                others.emplace_back(toString(appearance));
        }
        return { R"(- "appearance": )" + quotedList(others, " or ") + ". Left out: the same as the system." };
    }
    if (member == "onboardingDone")
        return { R"(- "onboardingDone": false until the welcome guide has been seen. Leave it.)" };
    if (member == "feedback") {
        Lines lines {
            R"(- "feedback": how Quorlin lets the person know that a gesture did something. Each is true or)",
            "  false.",
        };
        for (const Feedback::Kind kind : allCases<Feedback::Kind>())
            lines.push_back("    " + std::string(toString(kind)) + ": " + std::string(feedbackMeaning(kind))
                + " (left out: " + (Feedback::standard(kind) ? "true" : "false") + ")");
        append(lines,
            {
                "  (Practice Mode, in which gestures are shown and nothing is sent, is switched in the app's",
                "  menu and is not in this file.)",
            });
        return lines;
    }
    return {};
}

std::string tuningLine(const TuningRow& row)
{
    return "    " + std::string(row.key) + ": " + std::string(tuningMeaning(row.key)) + ", " + number(row.lowest)
        + " to " + number(row.highest) + " (left out: " + number(row.standard) + ")";
}

std::string contactKindLine(ContactLink::Kind kind)
{
    std::string_view meaning;
    switch (kind) {
    case ContactLink::Kind::request:
        meaning = "something Quorlin should learn";
        break;
    case ContactLink::Kind::bug:
        meaning = "something that does not work";
        break;
    case ContactLink::Kind::other:
        meaning = "anything else";
        break;
    }
    return "    " + std::string(toString(kind)) + ": " + std::string(meaning);
}

std::vector<std::string> wrapped(const std::vector<std::string>& words, std::string_view indent)
{
    std::vector<std::string> lines;
    std::string current(indent);
    const auto finish = [&] {
        if (!current.empty() && current.back() == ' ')
            current.pop_back();
        lines.push_back(std::move(current));
        current = std::string(indent);
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string piece = words[i] + (i + 1 < words.size() ? ", " : "");
        if (current.size() + piece.size() > lineWidth && current.size() > indent.size())
            finish();
        current += piece;
    }
    if (current.size() > indent.size())
        finish();
    return lines;
}

bool naturalOrder(std::string_view a, std::string_view b)
{
    const auto split = [](std::string_view name) {
        const std::size_t digit = name.find_first_of("0123456789");
        if (digit == std::string_view::npos)
            return std::pair<std::string_view, unsigned long long>(name, 0);
        const std::string_view rest = name.substr(digit);
        unsigned long long value = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (error != std::errc() || end != rest.data() + rest.size())
            value = 0;
        return std::pair<std::string_view, unsigned long long>(name.substr(0, digit), value);
    };
    const auto [prefixA, numberA] = split(a);
    const auto [prefixB, numberB] = split(b);
    if (prefixA == prefixB)
        return numberA < numberB;
    return prefixA < prefixB;
}

} // namespace quorlin::SettingsGuide
