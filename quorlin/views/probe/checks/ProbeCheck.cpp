/*
 * Checks the touch-check model, its log file, its saved recordings and its window against pretend
 * platform parts and a fixed wall clock. Apart from the one that tests the log alone, a check
 * builds its own rig, opens the model with setActive(true), hands it touches, presses, gestures or
 * power notes as the touch source would, and then compares the model's figures, the log's lines or
 * the files on disk with expected values. Figures that are shown live are read after publishLive,
 * which moves them from the collecting side to the shown side. The checks share no rig or folder,
 * so their order does not matter; run names them and gathers the results.
 */
#include "quorlin/views/probe/checks/ProbeCheck.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>

#include <sys/stat.h>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "quorlin/engine/ProbeModel.hpp"
#include "quorlin/engine/TouchSource.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/PowerEvents.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/TouchInput.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/platform/pretend/PretendPostingAccess.hpp"
#include "quorlin/platform/pretend/PretendPowerEvents.hpp"
#include "quorlin/platform/pretend/PretendTouchInput.hpp"
#include "quorlin/settings/ProbeLog.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/probe/ProbeView.hpp"

#include <QLabel>
#include <QToolButton>

namespace quorlin::ProbeCheck {

namespace {

// A temporary folder that goes with the rig: the log and the recordings of
// the checks never reach the user's application folder.
struct Folder {
    std::string path;
    Folder()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string of its
        // own; the finished name is copied to path only once the folder exists.
        std::string pattern = (std::filesystem::temp_directory_path() / "quorlin-probe-XXXXXX").string();
        // When this throws, the destructor does not run, so nothing is removed for a folder that
        // was never made.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        path = pattern;
    }
    ~Folder()
    {
        // The overload with an error code reports a failed removal there instead of throwing a
        // filesystem error, which would end the program if it left a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// A model on a touch source that reads nothing, with its own clock, log and
// recordings folder.
struct Rig {
    // Members are destroyed in reverse order, so the folder, declared first, is removed only after
    // the model that writes into it is gone.
    Folder folder;
    PretendTouchInput input;
    PretendPowerEvents power;
    PretendPostingAccess posting;
    PretendClock clock;
    // The source is built from the four pretends above and the model from the source, so these
    // declarations must stay in this order.
    TouchSource source { input, power, posting, clock };
    ProbeModel model { source };
    // The wall time stands still unless a check changes it, so stamps and file names made from it
    // are predictable, and two saves ask for the same name.
    ProbeModel::Date wall = ProbeModel::Date(std::chrono::seconds(1'765'000'000));
    // Counts the model's changed signals from construction on; a check that wants an exact number
    // sets it back to 0 first.
    int changes = 0;

    Rig()
    {
        // This and the functions below that capture the rig hold its address, so they work only
        // while the rig stays where it was built.
        model.now = [this] { return wall; };
        model.makeLog = [this] { return std::make_unique<ProbeLog>(folder.path, [this] { return wall; }); };
        // The folder is only named here, not made, which lets a check tell whether saving created
        // it.
        model.recordingsFolder = [this] { return folder.path + "/recordings"; };
        model.frontAppName = [] { return std::optional<std::string>("Files"); };
        model.systemVersion = "Debian GNU/Linux 12 (bookworm)";
        // The text is looked up when it is asked for, so it follows the interface language of that
        // moment.
        model.emptySaveText = [] { return tr(TextKey::probeSaveEmpty); };
        QObject::connect(&model, &ProbeModel::changed, [this] { ++changes; });
    }

    // The log's lines without their time stamps.
    std::vector<std::string> lines() const
    {
        // The file is read anew from disk at each call, so a check sees only what the log has
        // really written. If there is no file, the list is empty.
        std::ifstream file(folder.path + "/probe.log");
        std::vector<std::string> found;
        std::string line;
        while (std::getline(file, line))
            found.push_back(line.size() > 24 ? line.substr(24) : line);
        return found;
    }
};

TouchFrame frame(double t, std::vector<TouchPoint> touches)
{
    // The time is in seconds, and the list is moved into the frame, so callers can write the
    // fingers in place.
    return TouchFrame { t, std::move(touches) };
}

TouchPoint at(std::int64_t id, double x, double y)
{
    // Positions are in millimetres. The touch is delivered as not resting; a check names resting
    // touches by id, in the second argument of noteFrame.
    return TouchPoint { id, x, y, false };
}

unsigned modeOf(const std::string& path)
{
    struct stat status { };
    // A missing file gives 0, which fails a comparison with 0600 or 0700 and needs no separate
    // existence test.
    if (::stat(path.c_str(), &status) != 0)
        return 0;
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits, so an
    // unexpected special bit also shows up as a difference.
    return status.st_mode & 07777;
}

// A log left readable by others (0644, by an older version or by hand) is
// narrowed to the owner before anything more is written to it; what it held
// stays, and the new records follow it.
bool widerLogNarrowedFirst()
{
    Folder folder;
    const std::string path = folder.path + "/probe.log";
    {
        // The unnamed stream closes at the end of this statement, so the record is on disk before
        // the mode is changed and the log opens the file.
        std::ofstream(path) << "2025-01-01 00:00:00.000 an earlier record\n";
    }
    // The mode is set explicitly because the one a new file gets depends on the process's umask;
    // reading it back proves that the check starts from a file others can read.
    if (!expect(::chmod(path.c_str(), 0644) == 0 && modeOf(path) == 0644u, "the earlier log is not 0644"))
        return false;
    ProbeLog log(
        folder.path, [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1'765'000'000)); });
    // Taken between opening and the first write: a log that narrowed the file only while writing
    // would still show 0644 here.
    const unsigned opened = modeOf(path);
    log.write("a new record");
    // The log is still open while the file is read, so the check also requires that a record
    // reaches the file without waiting for the log to close.
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return expect(log.isOpen(), "the log did not open: " + log.failure().value_or("?"))
        && expectEqual("mode before the first record", 0600u, opened)
        && expectEqual("mode after it", 0600u, modeOf(path)) && expectEqual("records", std::size_t { 2 }, lines.size())
        && expectEqual("the earlier record", std::string("2025-01-01 00:00:00.000 an earlier record"),
            lines.empty() ? std::string() : lines.front())
        && expect(lines.size() == 2 && lines[1].ends_with(" a new record"), "the new record is not appended");
}

// The example contact: three fingers for 0.25 s, scrolled twice (once held
// back), pressed, then a stretch of two fingers that spreads 1.26 mm and
// turns 4.6 degrees, scrolls once, with two rotate events and one magnify
// event. The two fingers' scroll is counted apart and is no leak.
bool fullContactLine()
{
    Rig rig;
    rig.model.setActive(true);
    ProbeModel& m = rig.model;
    // Three fingers are down from here until the next frame, so both scrolls below count as
    // scrolls of three or more; the true marks the one held back. That gives scrolls(3+ fingers)=2
    // heldBack=1.
    m.noteFrame(frame(1.0, { at(1, 10, 10), at(2, 30, 10), at(3, 50, 10) }), {});
    m.noteScroll(false);
    m.noteScroll(true);
    m.notePressure(1, 1.05);
    // The events arrive as rotate, magnify, rotate, while the line lists them by name with their
    // counts: magnify:1 rotate:2.
    m.noteSystemGesture("rotate");
    m.noteSystemGesture("magnify");
    m.noteSystemGesture("rotate");
    // The first frame with two fingers sets the starting pair: 10 mm apart, at an angle of 0
    // degrees.
    m.noteFrame(frame(1.1, { at(1, 10, 10), at(2, 20, 10) }), {});
    const double turn = 4.6 * std::numbers::pi / 180;
    // The second finger now lies 11.26 mm from the first at 4.6 degrees. The spread of 1.26 mm is
    // logged as 1.3mm and the turn as 5deg.
    m.noteFrame(frame(1.2, { at(1, 10, 10), at(2, 10 + 11.26 * std::cos(turn), 10 + 11.26 * std::sin(turn)) }), {});
    // Only two fingers are down now, so this scroll goes to scrollsWhileTwo and leaves the 2 in
    // the contact line alone.
    m.noteScroll(false);
    // The summary supplies the first part of the line: 1.25 - 1.0 gives dur=0.250s, 12.34 becomes
    // move=12.3mm, and wasTap is left unset, which reads tap=no.
    ContactSummary summary;
    summary.start = 1.0;
    summary.end = 1.25;
    summary.maxFingers = 3;
    summary.maxMovementMM = 12.34;
    summary.gapFromPrevious = 0.5;
    summary.motion = Gesture::swipe(3, SwipeDirection::left);
    m.noteContact(summary);
    const std::string expected = "contact fingers=3 dur=0.250s move=12.3mm gap=0.500s tap=no pressed=yes "
                                 "motion=swipe3-left pinch=1.3mm rotate=5deg system=[magnify:1 rotate:2] "
                                 "scrolls(3+ fingers)=2 heldBack=1";
    m.publishLive();
    const auto lines = rig.lines();
    return expectEqual("last line", expected, lines.empty() ? std::string() : lines.back())
        && expectEqual("two-finger contacts", std::int64_t(1), m.twoFingerContacts())
        && expectEqual("scrolls while two", std::int64_t(1), m.scrollsWhileTwo())
        && expectEqual("scrolls while three or more", std::int64_t(2), m.scrollsWhileThreePlus())
        && expectEqual("leak app", std::optional<std::string>("Files"), m.lastLeakApp());
}

bool plainContactLines()
{
    Rig rig;
    rig.model.setActive(true);
    rig.model.noteFrame(frame(0, { at(1, 10, 10), at(2, 30, 10), at(3, 50, 10) }), {});
    // With no gap, press, motion, pinch, system gesture or scroll to report, the line must stop
    // after the tap segment instead of listing empty ones.
    ContactSummary three;
    three.end = 0.1;
    three.maxFingers = 3;
    three.wasTap = true;
    rig.model.noteContact(three);
    rig.model.noteFrame(frame(1, { at(4, 10, 10) }), {});
    // A one-finger contact writes no contact line and does not replace lastContact, which must
    // still be the three-finger one.
    ContactSummary one;
    one.start = 1;
    one.end = 1.1;
    one.maxFingers = 1;
    rig.model.noteContact(one);
    std::vector<std::string> contacts;
    // The log holds other records too, such as the opening header, so only those that begin with
    // the contact word are compared.
    for (const std::string& line : rig.lines())
        if (line.starts_with("contact "))
            contacts.push_back(line);
    return expectEqual("contact lines", std::vector<std::string> { "contact fingers=3 dur=0.100s move=0.0mm tap=yes" },
               contacts)
        && expectEqual("last contact", std::optional<ContactSummary>(three), rig.model.lastContact());
}

bool headerAndClosing()
{
    Rig rig;
    // Of these five calls only the third-last pair of states differs from what went before:
    // closing a closed model, opening an open one and closing it again write nothing, so two lines
    // remain.
    rig.model.setActive(false);
    rig.model.setActive(true);
    rig.model.setActive(true);
    rig.model.setActive(false);
    rig.model.setActive(false);
    const auto lines = rig.lines();
    // The expected words come from the source's own permissions, so the check does not depend on
    // what the pretends grant. The uinput permission appears twice, as uinputAccess and as
    // keyPosting.
    const PermissionState& p = rig.source.permissions();
    const auto word = [](bool value) { return std::string(value ? "true" : "false"); };
    const std::string header = "--- touch check opened: Quorlin 1.0.2 / Linux Debian GNU/Linux 12 (bookworm) / "
                               "uinputAccess="
        + word(p.uinputWritable) + " touchpadAccess=" + word(p.touchpadsReadable)
        + " keyPosting=" + word(p.uinputWritable) + " / tap=none";
    return expectEqual("lines", std::vector<std::string> { header, "--- touch check closed" }, lines)
        && expect(lines.front().ends_with(" / tap=none"), "header ends with tap=none");
}

bool bufferKeepsFifteenSeconds()
{
    Rig rig;
    rig.model.setActive(true);
    // One frame per second from 0 to 20. With the newest at 20, the limit lies at 20 - 15 = 5, and
    // the frame exactly on it stays, so frames 5 to 20 make 16.
    for (int t = 0; t <= 20; ++t)
        rig.model.noteFrame(frame(t, { at(1, 10, 10) }), {});
    const auto& buffer = rig.model.buffer();
    return expectEqual("frames", std::size_t(16), buffer.size()) && expectEqual("oldest", 5.0, buffer.front().t)
        && expectEqual("newest", 20.0, buffer.back().t);
}

bool angleAcrossTheHalfTurn()
{
    Rig rig;
    rig.model.setActive(true);
    // The first finger stays put and the second moves on a circle of 20 mm around it, so the
    // distance stays constant and only the angle changes.
    const auto pair = [](double degrees) {
        const double r = degrees * std::numbers::pi / 180;
        return std::vector<TouchPoint> { at(1, 50, 50), at(2, 50 + 20 * std::cos(r), 50 + 20 * std::sin(r)) };
    };
    rig.model.noteFrame(frame(0, pair(170)), {});
    // Plain subtraction gives -170 - 170 = -340 degrees; the change that counts is the short way
    // round, 20 degrees.
    rig.model.noteFrame(frame(0.1, pair(-170)), {});
    rig.model.noteContact(ContactSummary { 0, 0.1, 2, 0, std::nullopt, false, std::nullopt, false });
    // The angle has been through sine and cosine, so it is compared within a small tolerance
    // instead of exactly.
    return expect(std::abs(rig.model.maxAngleChangeDeg() - 20) < 1e-9,
        "angle change " + std::to_string(rig.model.maxAngleChangeDeg()) + ", expected 20");
}

bool pressesAndSaving()
{
    Rig rig;
    rig.model.setActive(true);
    ProbeModel& m = rig.model;
    // The click begins a second before the first frame. Saved times count from that frame, at
    // 10.0, so the press is moved up to 0, the release at 10.2 becomes 0.2 and the last frame at
    // 10.3 becomes 0.3.
    m.notePressure(1, 9.0);
    m.notePressure(1, 9.5); // the same stage again is kept once
    if (!expectEqual("presses", std::size_t(1), m.pressBuffer().size()))
        return false;
    m.noteFrame(frame(10.0, { at(1, 10, 10) }), {});
    m.notePressure(0, 10.2);
    m.noteFrame(frame(10.3, { at(1, 11, 10) }), {});
    m.saveRecording();
    if (!expect(m.lastSavedRecording().has_value(), "saved: " + m.saveError().value_or("?")))
        return false;
    const std::string path = *m.lastSavedRecording();
    std::ifstream file(path);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The recording is read back from the file's bytes, so writing and parsing are tested together
    // and not just the model's memory.
    const TouchRecording read = TouchRecording::fromJSON(JSONValue::parse(bytes));
    const auto lines = rig.lines();
    const std::string name = std::filesystem::path(path).filename().string();
    return expectEqual("presses", std::vector<TouchPress> { { 0, 1 }, { 0.2, 0 } },
               read.presses.value_or(std::vector<TouchPress> {}))
        && expectEqual(
            "times", std::vector<double> { 0, 0.3 }, std::vector<double> { read.frames[0].t, read.frames[1].t })
        && expectEqual("compact, names sorted", JSONValue::parse(bytes).compactSerialized(), bytes)
        && expect(bytes.starts_with("{\"format\":"), "compact JSON begins with the first name")
        && expectEqual("file mode", 0600u, modeOf(path))
        && expectEqual("folder mode", 0700u, modeOf(rig.folder.path + "/recordings"))
        && expectEqual("name", ProbeModel::recordingName(rig.wall), name)
        && expectEqual("saved line", "saved recording " + name + " frames=2", lines.back())
        && expect(!read.expect.has_value(), "no expect");
}

bool stageZeroBeforeFramesAddsNothing()
{
    Rig rig;
    rig.model.setActive(true);
    rig.model.notePressure(1, 1);
    // The click is over before the first frame at 3, so the recording starts released. The presses
    // must then be absent, not an empty list.
    rig.model.notePressure(0, 2);
    rig.model.noteFrame(frame(3, { at(1, 10, 10) }), {});
    const auto saved = rig.model.recording(100, 70);
    return expect(saved.has_value(), "a recording") && expect(!saved->presses.has_value(), "no presses");
}

bool secondSaveInOneSecondKeepsTheFirst()
{
    Rig rig;
    rig.model.setActive(true);
    rig.model.noteFrame(frame(0, { at(1, 10, 10) }), {});
    rig.model.saveRecording();
    const auto first = rig.model.lastSavedRecording();
    // The clock has not moved, so this save asks for the name already taken. It must choose
    // another instead of overwriting the first file.
    rig.model.saveRecording();
    const auto second = rig.model.lastSavedRecording();
    const std::string stem = ProbeModel::recordingName(rig.wall);
    return expect(first && second && *first != *second, "two files")
        && expect(std::filesystem::exists(*first), "first kept")
        && expectEqual("second name", stem.substr(0, stem.size() - 5) + "-2.json",
            std::filesystem::path(*second).filename().string());
}

bool emptySave()
{
    Rig rig;
    rig.model.setActive(true);
    // No frame has been noted, so the save must stop before it creates even the recordings folder,
    // and must leave its reason in saveError.
    rig.model.saveRecording();
    return expectEqual("error", std::optional<std::string>(tr(TextKey::probeSaveEmpty)), rig.model.saveError())
        && expect(!std::filesystem::exists(rig.folder.path + "/recordings"), "no file, no folder")
        && expect(!rig.model.lastSavedRecording(), "nothing saved");
}

bool publishingOnlyChanges()
{
    Rig rig;
    rig.model.setActive(true);
    rig.model.noteFrame(frame(0, { at(1, 10, 10) }), {});
    const bool touchWaits = expect(!rig.model.lastTouchAt(), "the touch shown before it is published");
    // Opening the model may already have signalled, so the count starts afresh here. The first
    // publish brings it to 1, and the second, with nothing new, must leave it there.
    rig.changes = 0;
    rig.model.publishLive();
    const int first = rig.changes;
    rig.model.publishLive();
    return touchWaits && expectEqual("first publish", 1, first) && expectEqual("second publish", 1, rig.changes)
        && expectEqual("events", std::int64_t(1), rig.model.eventsReceived())
        && expectEqual("last touch", std::optional<ProbeModel::Date>(rig.wall), rig.model.lastTouchAt());
}

// Only the notes that name a sleep or a wake set a time; every other note
// the touch source sends leaves both.
bool powerNotesSetTheirTimes()
{
    // "session became active" sets the wake time although its words name no wake, while "session
    // resigned" sets neither time.
    const struct {
        std::string name;
        bool sleep;
        bool wake;
    } rows[] = {
        { "will sleep", true, false },
        { "screens did sleep", true, false },
        { "did wake", false, true },
        { "screens did wake", false, true },
        { "session became active", false, true },
        { "session resigned", false, false },
    };
    for (const auto& row : eachRow(rows)) {
        // Each row gets a fresh rig, since a time set by an earlier row would otherwise still be
        // there and hide a mistake.
        Rig rig;
        rig.model.setActive(true);
        rig.model.notePower(row.name);
        const auto when = [&](bool set) { return set ? std::optional<ProbeModel::Date>(rig.wall) : std::nullopt; };
        if (!expectEqual("sleep", when(row.sleep), rig.model.lastSleepAt())
            || !expectEqual("wake", when(row.wake), rig.model.lastWakeAt()))
            return false;
    }
    return true;
}

bool restingTouches()
{
    Rig rig;
    rig.model.setActive(true);
    ProbeModel& m = rig.model;
    // After a wake the model waits for the first touch that counts; the two parked frames that
    // follow must not use that up.
    m.notePower("did wake");
    m.noteFrame(frame(0, { at(7, 12.4, 30.6) }), { 7 });
    m.noteFrame(frame(0.1, { at(7, 12.4, 30.6) }), { 7 });
    const bool parkedOnly = expectEqual("active", std::int64_t(0), m.activeCount())
        && expect(!m.firstTouchAfterWake(), "no touch after wake yet")
        && expect(m.fingerCountsSeen().empty(), "no counts");
    // The same finger now counts, which brings the two "first" records. Parking it again in the
    // next frame starts a new parking and so a second resting record, whereas the two parked
    // frames at the start share one.
    m.noteFrame(frame(0.2, { at(7, 12.4, 30.6) }), {});
    m.noteFrame(frame(0.3, { at(7, 12.4, 30.6) }), { 7 });
    m.publishLive();
    const auto lines = rig.lines();
    // The header is taken from the log itself, as its wording has a check of its own. The position
    // 12.4, 30.6 is logged in whole millimetres as 12,31.
    const std::vector<std::string> expected { lines.front(), "treated as resting: touch 7 at 12,31 mm",
        "first touch after wake (fingers=1)", "first time 1 finger(s) seen",
        "treated as resting: touch 7 at 12,31 mm" };
    // The live touches carry the resting mark, while the buffer keeps the frame as it was
    // delivered, with the mark still false.
    return parkedOnly && expectEqual("lines", expected, lines)
        && expect(!m.liveTouches().empty() && m.liveTouches().front().resting, "shown resting")
        && expectEqual("buffered as delivered", false, m.buffer().back().touches.front().resting);
}

// The fingers on a pad the desktop has switched off are shown apart from
// those that count: never counted, buffered or numbered, one log line per
// contact, and the pad's corner says why in every language.
bool ignoredTouches()
{
    Rig rig;
    rig.model.setActive(true);
    ProbeModel& m = rig.model;
    // The pad view keeps a reference to the model, so it is declared after the rig and destroyed
    // before it. It need not be shown, because cornerText is asked directly.
    PadView pad(m);
    m.noteIgnored(frame(0, { at(4, 20, 30), at(5, 40, 30) }), PadSwitchedOff::externalMouse);
    m.noteIgnored(frame(0.1, { at(4, 21, 30), at(5, 41, 30) }), PadSwitchedOff::externalMouse);
    m.publishLive();
    const bool shownApart = expectEqual("ignored", std::size_t(2), m.ignoredTouches().size())
        && expect(m.liveTouches().empty(), "none shown counting") && expect(m.fingerCountsSeen().empty(), "no counts")
        && expect(m.buffer().empty(), "nothing to record")
        && expect(m.ignoredBecause() == PadSwitchedOff::externalMouse, "the reason");
    // The language is shared by the whole program, so the user's preference is remembered here and
    // put back after the loop.
    const std::optional<std::string> before = InterfaceLanguage::shared().currentPreference();
    bool worded = true;
    for (const std::string& language : InterfaceLanguage::available()) {
        InterfaceLanguage::shared().choose(language);
        // The earlier result comes last in the condition, so the comparison runs for every
        // language even after one has failed, and the loop always reaches the line that restores
        // the preference.
        worded = expectEqual(
                     language + ": beside a mouse", tr(TextKey::probeIgnoredMouse), pad.cornerText(true).toStdString())
            && worded;
        m.noteIgnored(frame(0.2, { at(6, 20, 30) }), PadSwitchedOff::always);
        m.publishLive();
        worded = expectEqual(language + ": switched off", tr(TextKey::probeIgnoredSwitchedOff),
                     pad.cornerText(true).toStdString())
            && expect(pad.cornerText(true).toStdString() != tr(TextKey::probePlaceFingers),
                language + ": the reason is not the invitation")
            && worded;
        // Back to the mouse reason for the next language. The reason changes several times in the
        // loop, but no empty frame comes between, so it remains one contact and one log line.
        m.noteIgnored(frame(0.3, { at(4, 21, 30), at(5, 41, 30) }), PadSwitchedOff::externalMouse);
        m.publishLive();
    }
    InterfaceLanguage::shared().choose(before);
    // An empty frame means the fingers have lifted: the ignored touches go and the corner shows
    // the invitation again.
    m.noteIgnored(frame(0.4, {}), PadSwitchedOff::externalMouse);
    m.publishLive();
    const auto lines = rig.lines();
    const std::vector<std::string> expected { lines.front(),
        "touches ignored: the touchpad is switched off while a mouse is plugged in" };
    return shownApart && worded && expect(m.ignoredTouches().empty(), "gone when lifted")
        && expectEqual("the invitation again", tr(TextKey::probePlaceFingers), pad.cornerText(true).toStdString())
        && expectEqual("lines", expected, lines);
}

bool manyGesturesInOneStep()
{
    Rig rig;
    rig.model.setActive(true);
    std::vector<RecognizedGesture> step;
    // The first twenty are three-finger taps and the last a four-finger one. The list keeps 20
    // with the newest in front, so one three-finger tap drops out of it, yet all 20 must still be
    // counted.
    for (int i = 0; i < 21; ++i)
        step.push_back(RecognizedGesture(i == 20 ? Gesture::tap(4) : Gesture::tap(3), 0, 1));
    rig.model.noteGesture(step);
    return expectEqual("recent", std::size_t(20), rig.model.recent().size())
        && expect(rig.model.recent().front().gesture == Gesture::tap(4), "newest first")
        && expectEqual("counted", std::int64_t(20), rig.model.gestureCount(Gesture::tap(3)));
}

bool closingKeepsCountsEmptiesBuffers()
{
    Rig rig;
    rig.model.setActive(true);
    rig.model.noteFrame(frame(0, { at(1, 10, 10) }), {});
    rig.model.notePressure(1, 0);
    rig.model.noteGesture({ RecognizedGesture(Gesture::tap(3), 0, 1) });
    rig.model.publishLive();
    // Closing and opening again must empty frames and presses but keep the totals and the recent
    // gestures; the second opening writes a second header.
    rig.model.setActive(false);
    rig.model.setActive(true);
    const auto lines = rig.lines();
    return expect(rig.model.buffer().empty() && rig.model.pressBuffer().empty(), "buffers empty")
        && expectEqual("events kept", std::int64_t(1), rig.model.eventsReceived())
        && expectEqual("recent kept", std::size_t(1), rig.model.recent().size())
        && expectEqual("headers", std::size_t(2),
            std::size_t(std::count_if(lines.begin(), lines.end(),
                [](const std::string& l) { return l.starts_with("--- touch check opened: "); })));
}

// The window over the sample state: five of the seven newest gestures, the
// rows that depend on their figures, and the status text's order.
QString text(TextKey key)
{
    return QString::fromStdString(tr(key));
}

bool windowShowsTheModel()
{
    Rig rig;
    rig.model.setActive(true);
    rig.model.fillPreviewState();
    std::vector<RecognizedGesture> more;
    for (int i = 0; i < 4; ++i)
        more.push_back(RecognizedGesture(Gesture::tap(2), 0, 1));
    rig.model.noteGesture(more);
    // The window over the rig's model; the case asks the model itself.
    class Reads final : public ProbeEngine {
    public:
        // Only a reference to the rig is kept. The view owns this object and is declared after the
        // rig, so it goes first.
        explicit Reads(Rig& rig)
            : rig_(rig)
        {
        }
        const ProbeModel& probe() const override { return rig_.model; }
        void follow(QObject* context, std::function<void()> changed) override
        {
            // The callback is copied for the first connection and moved into the second, so this
            // order matters. With context as the receiver, both connections end when it is
            // destroyed.
            QObject::connect(&rig_.model, &ProbeModel::changed, context, changed);
            QObject::connect(&rig_.source, &TouchSource::changed, context, std::move(changed));
        }
        // These requests stay empty because the case calls the model itself, without going through
        // the window's buttons.
        void saveRecording() override { }
        void resetCounts() override { }
        void revealLog() override { }
        void copyText(const std::string&) override { }

    private:
        Rig& rig_;
    };
    ProbeView view(std::make_unique<Reads>(rig));
    view.detailsButton()->setChecked(true);
    // The window is never shown, so the detail rows are tested with isVisibleTo, which tells
    // whether they would appear if it were. An empty text for the re-enabled row means that the
    // row is hidden.
    const bool shown = expectEqual("size", QSize(900, 600), view.size())
        && expectEqual("double taps", QString("10"), view.detailValue(text(TextKey::probeDoubleTaps)))
        && expectEqual("no re-enabled row", QString(), view.detailValue(text(TextKey::probeReenabled)))
        && expect(view.detailRows()->isVisibleTo(&view), "details open");
    // No event loop runs between these two calls and the reads below, so the window has to follow
    // the model's signals at once. The save finds no frames and puts its text in the status label,
    // but adds no log line, so "counts reset" stays last.
    rig.model.resetCounts();
    rig.model.saveRecording();
    return shown && expectEqual("after reset", QString("0"), view.detailValue(text(TextKey::probeDoubleTaps)))
        && expectEqual("no last contact", QString(), view.detailValue(text(TextKey::probeLastContact)))
        && expectEqual("status", QString::fromStdString(tr(TextKey::probeSaveEmpty)), view.statusLabel()->text())
        && expectEqual("reset line", std::string("counts reset"), rig.lines().empty() ? "" : rig.lines().back());
}

} // namespace

CheckResults run()
{
    // A check takes part only when it is added here; the text beside it states the rule that it
    // holds the model to.
    CheckList checks;
    checks.add("a log made earlier as 0644 is made 0600 before it is appended to", widerLogNarrowedFirst);
    checks.add("the full contact line", fullContactLine);
    checks.add("a contact line ends after its tap segment; one finger gives none", plainContactLines);
    checks.add("one header per opening, ending with the tap kind", headerAndClosing);
    checks.add("frames at 0 to 20 s keep 5 to 20", bufferKeepsFifteenSeconds);
    checks.add("an angle from 170 to -170 degrees changes by 20", angleAcrossTheHalfTurn);
    checks.add("a click held from before the frames is saved pressed from 0", pressesAndSaving);
    checks.add("a released click before the frames saves no press", stageZeroBeforeFramesAddsNothing);
    checks.add("a second save in one second keeps the first file", secondSaveInOneSecondKeepsTheFirst);
    checks.add("saving nothing says so and writes no file", emptySave);
    checks.add("publishing signals only what changed", publishingOnlyChanges);
    checks.add("sleep and wake notes set their times, other notes neither", powerNotesSetTheirTimes);
    checks.add("parked touches are shown resting and logged once per parking", restingTouches);
    checks.add("a switched-off pad's touches are shown apart, with the reason in every language", ignoredTouches);
    checks.add("21 gestures in one step keep the newest 20", manyGesturesInOneStep);
    checks.add("closing keeps the counts and empties the buffers", closingKeepsCountsEmptiesBuffers);
    checks.add("the touch-check window shows the model", windowShowsTheModel);
    return checks.take();
}

} // namespace quorlin::ProbeCheck
