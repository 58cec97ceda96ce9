// The desktop's clipboard through Qt (on the offscreen platform), and the
// clipboard loan and the action runner on pasteboards that refuse or
// overflow: what the self-test's private pasteboard cannot show.
#include <gtest/gtest.h>

#include "tests/GuiSupport.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>

#include "quorlin/engine/ActionRunner.hpp"
#include "quorlin/engine/Clipboard.hpp"
#include "quorlin/platform/Pasteboard.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/linux/QtPasteboard.hpp"
#include "quorlin/platform/pretend/MemoryPasteboard.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"

namespace {

using quorlin::ActionRunner;
using quorlin::ActionStep;
using quorlin::ClipboardLoan;
using quorlin::KeySending;
using quorlin::MemoryPasteboard;
using quorlin::Pasteboard;
using quorlin::PretendClock;
using quorlin::QtPasteboard;
using quorlin::Shortcut;
namespace Clipboard = quorlin::Clipboard;

// The type under which these tests store and look up ordinary text, held as a std::string so that
// it fits both an Entry and the pair comparisons further down.
const std::string plain(Pasteboard::plainTextType);

// --- QtPasteboard ------------------------------------------------------------------

TEST(QtPasteboard, BytesOfEveryTypeRoundTripAndOwnWritesCountOnce)
{
    // The clipboard needs a QGuiApplication, and a process can hold just one application object,
    // so a plain QCoreApplication made by an earlier test leaves nothing to do but skip.
    if (!quorlin::testing::ensureGuiApplication())
        GTEST_SKIP() << "a QCoreApplication without a GUI was made first";
    QtPasteboard pasteboard;
    // Built from single characters because a string literal would end at the leading NUL. The NUL,
    // the byte 0xff and the newline would each show a path that treats the bytes as text.
    const std::string binary { '\0', '\x01', '\xff', 'x', '\n' };
    const Pasteboard::Item item {
        { plain, std::string("h\xc3\xa9llo") },
        { "application/x-quorlin-test", binary },
        { "text/html", std::string("<b>hi</b>") },
    };

    const auto before = pasteboard.changeCount();
    ASSERT_TRUE(pasteboard.write({ item }));
    // Lets Qt deliver change signals that are still queued, so that an echo of our own write would
    // be counted before the comparison and not slip past it.
    QCoreApplication::processEvents();
    EXPECT_EQ(pasteboard.changeCount(), before + 1) << "our own write counts once, its echo not at all";

    const auto items = pasteboard.items();
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 1u);
    // Entries are matched by type, not by position, so another order or additional types in what
    // is read back do not fail the test.
    for (const Pasteboard::Entry& entry : item) {
        const auto found = std::find_if(items->front().begin(), items->front().end(),
            [&](const Pasteboard::Entry& read) { return read.type == entry.type; });
        ASSERT_NE(found, items->front().end()) << entry.type;
        EXPECT_EQ(found->bytes, entry.bytes) << entry.type;
    }
    EXPECT_EQ(pasteboard.plainText(), "h\xc3\xa9llo");

    // Another program taking the clipboard over moves the count.
    const auto afterOwn = pasteboard.changeCount();
    // Goes straight to QClipboard, past the pasteboard object, which therefore cannot take the
    // change for a write of its own.
    QGuiApplication::clipboard()->setText("someone else");
    QCoreApplication::processEvents();
    EXPECT_GT(pasteboard.changeCount(), afterOwn);

    pasteboard.clear();
    const auto cleared = pasteboard.items();
    // An empty clipboard is an engaged result with no items, which is different from having no
    // result at all.
    ASSERT_TRUE(cleared.has_value());
    EXPECT_TRUE(cleared->empty());
}

TEST(QtPasteboard, ALoanIsGivenBackWithItsMarkers)
{
    if (!quorlin::testing::ensureGuiApplication())
        GTEST_SKIP() << "a QCoreApplication without a GUI was made first";
    QtPasteboard pasteboard;
    // An image entry goes along with the text, so that giving back the text alone would not be
    // enough. The length 4 counts the bytes 0x89, P, N and G.
    pasteboard.write({ { { plain, std::string("the user's") }, { "image/png", std::string("\x89PNG", 4) } } });

    ASSERT_TRUE(Clipboard::lend("pasted", pasteboard));
    const auto lent = pasteboard.items();
    ASSERT_TRUE(lent && lent->size() == 1);
    std::vector<std::pair<std::string, std::string>> types;
    // An entry without bytes turns into "?", which matches neither expected pair, so it fails the
    // check without an empty optional being dereferenced.
    for (const auto& entry : lent->front())
        types.emplace_back(entry.type, entry.bytes.value_or("?"));
    EXPECT_NE(std::find(types.begin(), types.end(), std::pair<std::string, std::string>(plain, "pasted")), types.end());
    // The hint is KDE's convention for secrets: clipboard managers that honour it keep the lent
    // text out of their history.
    EXPECT_NE(std::find(types.begin(), types.end(),
                  std::pair<std::string, std::string>("x-kde-passwordManagerHint", "secret")),
        types.end());

    Clipboard::takeBack(pasteboard);
    EXPECT_EQ(pasteboard.plainText(), "the user's");
    const auto back = pasteboard.items();
    ASSERT_TRUE(back && back->size() == 1);
    const auto png = std::find_if(
        back->front().begin(), back->front().end(), [](const auto& entry) { return entry.type == "image/png"; });
    ASSERT_NE(png, back->front().end());
    EXPECT_EQ(png->bytes, std::string("\x89PNG", 4));
}

// --- The loan on pasteboards that refuse ------------------------------------------

TEST(ClipboardLoan, AClipboardThatDidNotTakeTheTextRefusesTheLoan)
{
    // An unfocused program under Wayland cannot set the clipboard: pasting
    // then would paste the old contents as if they were the text.
    MemoryPasteboard pasteboard;
    // This write has to come before ignoresWrites is set, or "old" would not be there to be found
    // again.
    pasteboard.write({ { { plain, std::string("old") } } });
    pasteboard.ignoresWrites = true;
    // A loan counts as made only when the pasteboard really holds the text afterwards. On refusal
    // isLent() stays false, so no later step believes there is something to give back.
    EXPECT_FALSE(Clipboard::lend("new", pasteboard));
    EXPECT_FALSE(Clipboard::isLent());
    EXPECT_EQ(pasteboard.plainText(), "old");
}

TEST(ClipboardLoan, KeepsAtMostItsLimitAndNeverAnItemWithoutData)
{
    struct Case {
        const char* what;
        std::vector<Pasteboard::Item> contents;
        bool lent;
    };
    // Half the limit. Two entries of 16,000,000 bytes make 32,000,000, which is still lent; one
    // byte more, 32,000,001, is refused. The limit therefore holds for the sum and not for a
    // single entry.
    const std::string half(16'000'000, 'a');
    const std::vector<Case> cases {
        { "exactly the limit", { { { plain, half }, { "text/x-more", half } } }, true },
        { "one byte more", { { { plain, half }, { "text/x-more", half + "b" } } }, false },
        { "an item that offers types but gives no data", { { { plain, std::nullopt } } }, false },
        { "an item without types", { {} }, true },
    };
    for (const Case& c : cases) {
        MemoryPasteboard pasteboard;
        pasteboard.write(c.contents);
        // Read after the write above, which may move the count itself.
        const auto count = pasteboard.changeCount();
        EXPECT_EQ(Clipboard::lend("x", pasteboard), c.lent) << c.what;
        if (!c.lent) {
            EXPECT_EQ(pasteboard.changeCount(), count) << c.what << ": a refused loan changes nothing";
        }
        // Runs for refused loans too, where it has nothing to give back. isLent() takes no
        // pasteboard, so the state of the loan is shared between the cases and has to be closed
        // before this pasteboard goes out of scope.
        Clipboard::takeBack(pasteboard);
        EXPECT_FALSE(Clipboard::isLent());
    }
}

// --- The runner ----------------------------------------------------------------------

// Records what would be posted; refuses what it is told to.
class RecordingKeys final : public KeySending {
public:
    // The shortcut is recorded before the refusal is looked at, so an attempt that was refused
    // shows up in `posted` as well.
    Result send(const Shortcut& shortcut) override
    {
        posted.push_back(shortcut.display());
        return refuse ? *refuse : Result::sent(shortcut.display());
    }
    // The prefix keeps typed text apart from shortcuts in the one list.
    Result type(std::string_view text) override
    {
        posted.push_back("type " + std::string(text));
        return refuse ? *refuse : Result::sent(std::string(text));
    }
    // Answers for a whole set of pieces before any is typed, with the first one that equals
    // `refusedPiece`, and records nothing in `posted`.
    std::optional<Result> typingRefusal(const std::vector<std::string>& pieces) override
    {
        for (const std::string& piece : pieces)
            if (piece == refusedPiece)
                return Result::unknownKey(piece);
        return std::nullopt;
    }

    std::vector<std::string> posted;
    // While this is set, send() and type() both return it; while it is empty, both succeed.
    std::optional<Result> refuse;
    // The default is a control character that none of the texts here consists of, so
    // typingRefusal() lets everything through until a test sets another piece.
    std::string refusedPiece = "\x01";
};

// Follows one paste over the pretend clock: run() lends the text and suspends, the wait ends and
// the key goes out, and the return of the clipboard comes later, when the run itself is already
// over.
TEST(ActionRunner, APastePostsCtrlVAndGivesTheClipboardBackLater)
{
    RecordingKeys keys;
    MemoryPasteboard pasteboard;
    pasteboard.write({ { { plain, std::string("the user's") } } });
    PretendClock clock;
    ActionRunner runner(
        keys, ClipboardLoan::live(pasteboard), [](const auto&) { return quorlin::OpenResult::opened(""); }, clock);
    int finished = 0;
    runner.onFinished = [&] { ++finished; };

    // The plan turns the one text action into its steps; run() works on what `remaining` holds, so
    // it has to be filled first.
    runner.remaining = quorlin::ActionPlan::steps(
        quorlin::AssignmentAction(quorlin::TextAction { "pasted", quorlin::TextAction::Method::paste }));
    // The report covers what happened up to the first wait, so it is quiet before the key has been
    // tried.
    EXPECT_EQ(runner.run(), ActionRunner::Report::quiet());
    EXPECT_TRUE(runner.isBusy()) << "suspended in the wait before the paste key";
    EXPECT_EQ(pasteboard.plainText(), "pasted");
    EXPECT_TRUE(keys.posted.empty());

    clock.advance(0.03);
    EXPECT_EQ(keys.posted, std::vector<std::string> { Shortcut("v", { quorlin::Modifier::control }).display() });
    // The run is over although the clipboard is still lent: the return waits on the clock by
    // itself and does not keep the runner busy.
    EXPECT_FALSE(runner.isBusy());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(pasteboard.plainText(), "pasted") << "the application reads the clipboard after the key";

    clock.advance(0.6);
    EXPECT_EQ(pasteboard.plainText(), "the user's");
    EXPECT_FALSE(Clipboard::isLent());
}

// The key is refused after the text was lent, so the returnClipboard step is not reached. The
// user's text must come back all the same, without the clock moving at all.
TEST(ActionRunner, AFailedKeyAfterTheLoanStopsTheRunAndGivesTheClipboardBackAtOnce)
{
    RecordingKeys keys;
    keys.refuse = KeySending::Result::noPermission();
    MemoryPasteboard pasteboard;
    pasteboard.write({ { { plain, std::string("the user's") } } });
    PretendClock clock;
    ActionRunner runner(
        keys, ClipboardLoan::live(pasteboard), [](const auto&) { return quorlin::OpenResult::opened(""); }, clock);
    std::vector<ActionRunner::Stop> stops;
    runner.onStopped = [&](const ActionRunner::Stop& stop) { stops.push_back(stop); };

    // No wait stands between the loan and the key, so the failure happens inside run() and can be
    // its return value.
    runner.remaining
        = { ActionStep::lendClipboard("pasted"), ActionStep::key(Shortcut("a")), ActionStep::returnClipboard(0.6) };
    EXPECT_EQ(runner.run(), ActionRunner::Report::keyFailed(KeySending::Result::noPermission()));
    EXPECT_FALSE(runner.isBusy());
    EXPECT_EQ(pasteboard.plainText(), "the user's");
    EXPECT_TRUE(stops.empty()) << "a failure met at once is the report, not a stop";
}

// The runner has to ask typingRefusal() about the type steps together before typing the first.
// "three" comes last, so a check made piece by piece would already have typed "one" and "two".
TEST(ActionRunner, ATextWithOnePieceThatCannotBeTypedTypesNothing)
{
    RecordingKeys keys;
    keys.refusedPiece = "three";
    PretendClock clock;
    ActionRunner runner(
        keys, ClipboardLoan::none(), [](const auto&) { return quorlin::OpenResult::opened(""); }, clock);

    runner.remaining = { ActionStep::key(Shortcut("a")), ActionStep::type("one"), ActionStep::type("two"),
        ActionStep::type("three") };
    EXPECT_EQ(runner.run(), ActionRunner::Report::keyFailed(KeySending::Result::unknownKey("three")));
    EXPECT_EQ(keys.posted, std::vector<std::string> { Shortcut("a").display() }) << "no piece was typed";
    EXPECT_FALSE(runner.isBusy());

    // The same runner is used again after its failed run, with new steps. "three" is still
    // refused, but neither of these pieces is that text.
    keys.posted.clear();
    runner.remaining = { ActionStep::type("one"), ActionStep::type("two") };
    EXPECT_EQ(runner.run(), ActionRunner::Report::quiet());
    EXPECT_EQ(keys.posted, (std::vector<std::string> { "type one", "type two" }));
}

// Order of events: "a" is posted, the wait of 0.5 suspends the run, the reason appears, then the
// link is opened and "b" is held back.
TEST(ActionRunner, AStopReasonDuringAWaitStopsBeforeTheNextKeyButOpensStillRun)
{
    RecordingKeys keys;
    PretendClock clock;
    std::vector<std::string> opened;
    ActionRunner runner(
        keys, ClipboardLoan::none(),
        [&](const quorlin::OpenRequest& request) {
            opened.push_back(request.text);
            return quorlin::OpenResult::opened(request.text);
        },
        clock);
    std::optional<quorlin::HoldEnd> reason;
    // The runner asks through this callback each time it needs to know, so changing `reason` later
    // is enough to affect a run that is already under way.
    runner.stopReason = [&] { return reason; };
    std::vector<ActionRunner::Stop> stops;
    runner.onStopped = [&](const ActionRunner::Stop& stop) { stops.push_back(stop); };
    int finished = 0;
    runner.onFinished = [&] { ++finished; };

    runner.remaining = { ActionStep::key(Shortcut("a")), ActionStep::wait(0.5),
        ActionStep::open(quorlin::OpenRequest::link("https://example.com")), ActionStep::key(Shortcut("b")) };
    EXPECT_EQ(runner.run(), ActionRunner::Report::quiet());
    reason = quorlin::HoldEnd::paused;
    clock.advance(0.5);
    EXPECT_EQ(keys.posted, std::vector<std::string> { Shortcut("a").display() });
    EXPECT_EQ(opened, std::vector<std::string> { "https://example.com" });
    // The reason is reported once, and the stopped run still counts as finished in the next check.
    EXPECT_EQ(stops, std::vector<ActionRunner::Stop> { ActionRunner::Stop::reason(quorlin::HoldEnd::paused) });
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(clock.nextDue().has_value());
}

// Sets stop(), which leaves the pending return on the clock, against stopAndReturn(), which
// carries it out now because a program that quits has no later.
TEST(ActionRunner, TheQuitPathBringsAScheduledReturnForward)
{
    RecordingKeys keys;
    MemoryPasteboard pasteboard;
    pasteboard.write({ { { plain, std::string("the user's") } } });
    PretendClock clock;
    ActionRunner runner(
        keys, ClipboardLoan::live(pasteboard), [](const auto&) { return quorlin::OpenResult::opened(""); }, clock);
    // With no wait in between, run() gets through both steps and leaves just the return, due at
    // 0.6, on the clock.
    runner.remaining = { ActionStep::lendClipboard("pasted"), ActionStep::returnClipboard(0.6) };
    runner.run();
    runner.stop();
    EXPECT_EQ(pasteboard.plainText(), "pasted") << "stop() leaves a scheduled return to its time";
    runner.stopAndReturn();
    EXPECT_EQ(pasteboard.plainText(), "the user's");
    // The timer has to go along with the early return, or it would fire for a loan that is already
    // closed.
    EXPECT_FALSE(clock.nextDue().has_value());
}

} // namespace
