/*
 * Drives the carry-over through one or more pretend program starts and compares what each start
 * reports with what it leaves behind. A Place stands for one computer's disk, and launch hands
 * ApprovalsCarryOver a reader and a writer over it. The settled flag lives either in the Place
 * itself or, in the cases about the app's settings, in a pretend defaults domain. Between starts a
 * case swaps the file, the mark or the flags, then checks the outcome, the exact file text, the
 * read and write counters and what a store opened over the file would cover. The first three cases
 * share one Place and depend on running in order; the others build their own.
 */
#include "quorlin/engine/checks/CarryOverCheck.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Approvals/Approvals.hpp"
#include "QuorlinCore/Approvals/ApprovalsFile.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "quorlin/engine/ApprovalsCarryOver.hpp"
#include "quorlin/engine/checks/ApprovalCheckSamples.hpp"
#include "quorlin/platform/UserDefaults.hpp"
#include "quorlin/platform/pretend/PretendUserDefaults.hpp"

namespace quorlin::ActionRunCheck {

namespace {

using Outcome = ApprovalsCarryOver::Outcome;
using Mark = std::optional<Approvals::MachineMark>;
using Domain = UserDefaults::Domain;

// The update check's time, a key the carry-over never reads.
constexpr std::string_view lastCheckKey = "LastUpdateCheck";

// The approvals file and the settled flag of one computer across its starts.
struct Place {
    // No value means there is no file at all, which is a different starting point from a file with
    // unreadable text.
    std::optional<std::string> file;
    bool settled = false;
    // Counts only reads made through reading(). Looking at the file directly, as answersOver does,
    // leaves it alone, so an expected 0 shows that the carry-over itself never asked for the file.
    int reads = 0;
    // Counts only writes that launch's writers accepted. Assignments a case makes to file, and
    // those made by agree, are not counted, so a case can replace the file and still expect the
    // old count.
    int writes = 0;
    // Makes the writer of the first launch overload refuse. The overload on a defaults domain and
    // agree do not look at it.
    bool writable = true;
};

// A missing file compares as empty text here, so the cases can hand the result straight to
// expectEqual.
std::string textOf(const std::optional<std::string>& bytes)
{
    return bytes ? *bytes : std::string();
}

// A missing file contains nothing, so a negated call also holds when there is no file. The first
// case therefore compares the whole text as well before it trusts that the raw identifier is
// absent.
bool contains(const std::optional<std::string>& bytes, std::string_view piece)
{
    return textOf(bytes).find(piece) != std::string::npos;
}

std::string said(Outcome outcome)
{
    return std::string(toString(outcome));
}

// Compares the outcomes by their text, so that a failed check names the expected and the actual
// outcome in words.
bool expectOutcome(std::string_view what, Outcome expected, Outcome got)
{
    return expectEqual(what, said(expected), said(got));
}

// The file as the program writes it for a mark.
std::string markedFile(const std::vector<Assignment>& agreeing, const Approvals::MachineMark& mark)
{
    Approvals approvals;
    for (const Assignment& assignment : agreeing)
        approvals.agree(assignment, {});
    return approvals.data(mark);
}

// The file as the first release left it: the answers without a mark.
std::string oldFile(const std::vector<Assignment>& agreeing)
{
    // Starts from the real written form and takes the mark away, so the old file follows the
    // current layout of the answers and differs only by the missing member.
    JSONValue tree = JSONValue::parse(markedFile(agreeing, ApprovalCheckSamples::thisComputer()));
    JSONValue::Object* members = tree.mutableMembers();
    // A tree that is not an object gives an empty file. The first case would notice, because it
    // looks for A's id in the old file before it starts anything.
    if (members == nullptr)
        return {};
    members->erase("machine");
    return tree.serialized();
}

// The answers a store opened over the place holds, as the running program's
// approval store reads them: only with a mark, and only from this mark's file.
Approvals answersOver(const Place& place, const Mark& mark)
{
    // Both the mark and the file are needed. Without either one the store begins empty, and covers
    // then answers no for an assignment nobody has agreed to.
    if (mark && place.file)
        return Approvals(*place.file, *mark);
    return Approvals();
}

// Passes the same empty second argument as markedFile and agree, so an answer recorded by those
// helpers is asked for under the same conditions.
bool covers(const Place& place, const Mark& mark, const Assignment& assignment)
{
    return answersOver(place, mark).covers(assignment, {});
}

// A store opened over the place agrees: it writes the whole file, with its
// mark, when its answers changed (straight into the place, counting nothing).
void agree(Place& place, const Mark& mark, const Assignment& assignment)
{
    const Approvals before = answersOver(place, mark);
    // Starts from the answers the store can read, not from the raw text. Over an unmarked file
    // these are none, so agreeing to B there yields a file with B alone and the unmarked answers
    // are gone.
    Approvals after = before;
    after.agree(assignment, {});
    // Agreeing again to something already covered leaves the file text untouched, and without a
    // mark nothing is written, since data needs one.
    if (!(after == before) && mark)
        place.file = after.data(*mark);
}

// Both callbacks hold a reference to the place, so the place must outlive the returned object. A
// case may replace a callback before calling run, as the one that stops before settling does.
ApprovalsCarryOver onPlace(Place& place, bool usedBefore)
{
    ApprovalsCarryOver carryOver;
    carryOver.usedBefore = usedBefore;
    carryOver.settled = [&place] { return place.settled; };
    carryOver.settle = [&place] { place.settled = true; };
    return carryOver;
}

ApprovalsCarryOver::FileReader reading(Place& place)
{
    // The counter goes up even when there is no file to hand back, so it records the attempt and
    // not its success.
    return [&place] {
        ++place.reads;
        return place.file;
    };
}

// One start of the program on the place.
Outcome launch(Place& place, bool usedBefore, const Mark& mark)
{
    return onPlace(place, usedBefore).run(reading(place), mark, [&place](const std::string& bytes) {
        // A refused write changes neither the file nor the counter, which lets a case check that
        // the old text survived the failure.
        if (!place.writable)
            return false;
        place.file = bytes;
        ++place.writes;
        return true;
    });
}

// One start whose flags come from a defaults domain: `atStart` is the domain
// as the start found it (the current one when not given).
Outcome launch(
    Place& place, PretendUserDefaults& preferences, const std::optional<std::optional<Domain>>& atStart = std::nullopt)
{
    // The start domain and the current one are passed separately: the first is the state as the
    // start found it, the second is fetched through the callback when asked for. When atStart is
    // not given, both come from what is stored now.
    const ApprovalsCarryOver carryOver = ApprovalsCarryOver::live(
        atStart ? *atStart : preferences.stored, [&preferences] { return preferences.domain(); },
        [&preferences] { preferences.set(ApprovalsCarryOver::settledKey, JSONValue::boolean(true)); });
    // This overload uses this computer's mark and a writer that accepts every write. The settled
    // flag goes into the preferences and not into place.settled, so its cases have to look for the
    // flag there.
    return carryOver.run(reading(place), ApprovalCheckSamples::thisComputer(), [&place](const std::string& bytes) {
        place.file = bytes;
        ++place.writes;
        return true;
    });
}

// Turns JSON text into a defaults domain and keeps each value's JSON type, which the rows with
// "YES", false and 2 rely on. Text that is not an object gives an empty domain.
Domain domain(std::string_view json)
{
    JSONValue tree = JSONValue::parse(json);
    return tree.mutableMembers() != nullptr ? std::move(*tree.mutableMembers()) : Domain();
}

// A computer that has not settled, with both counters at 0 and a writable file, so the counts a
// case expects are totals since this call.
Place fresh(std::optional<std::string> file)
{
    Place place;
    place.file = std::move(file);
    return place;
}

// Puts the key into JSON text without escaping it, so it suits only keys free of quotes and
// backslashes.
std::string quotedKey(std::string_view key)
{
    return "\"" + std::string(key) + "\"";
}

} // namespace

// Most of the cases check the same pair of facts: whether the start settled, and whether the file
// now counts for this computer. The two must be looked at apart, because a start may settle
// without carrying anything, or write without settling.
CheckResults carryOverChecks()
{
    const Assignment a = ApprovalCheckSamples::typesOutsideText();
    // B differs from A in both gesture and action, so that covering one never implies covering the
    // other and a swapped file shows up in covers.
    const Assignment b = ApprovalCheckSamples::outside(Gesture::tap(5), LinkTarget { "https://example.org/help" });
    const Mark mark1 = ApprovalCheckSamples::thisComputer();
    const Mark mark2 = ApprovalCheckSamples::otherComputer();
    const std::string oldA = oldFile({ a });
    const std::string oldB = oldFile({ b });
    // The exact text expected after A is carried over. Comparing with it checks that the carried
    // file is what the program itself would have written for the same answers and mark.
    const std::string aFor1 = markedFile({ a }, *mark1);
    const std::string launchedBefore = quotedKey(ApprovalsCarryOver::launchedBeforeKey);
    const std::string settledFlag = quotedKey(ApprovalsCarryOver::settledKey);

    CheckList checks;
    // Cases 1 to 3 follow one computer through three starts.
    auto p = std::make_shared<Place>(fresh(oldA));

    // The three expectations before the start prove that the old file holds A but does not count
    // yet. Without them, A being covered afterwards would not show that the start had done
    // anything. The start must then write once, and only a store with mark1 may accept the result;
    // with mark2 the same file covers nothing.
    checks.add("引き継ぎ: 1.0.0 が残した答え（印なし）は、新しい版を初めて開いたときに 1 度だけ、この Mac "
               "の印を付けて書き直す。その割り当ては、たずねずに使える（Mac の識別子そのものは書かない）",
        [&] {
            Place& place = *p;
            // Stops before the start when the sample is wrong, so that a bad old file is not
            // reported as a carry-over failure.
            if (!expect(!contains(place.file, "machine"), "the old file has a mark")
                || !expect(contains(place.file, a.id.text()), "the old file lacks A's id")
                || !expect(!covers(place, mark1, a), "the old file already covers A"))
                return false;
            const Outcome outcome = launch(place, true, mark1);
            return expectOutcome("the start", Outcome::carried, outcome) && expect(place.settled, "not settled")
                && expectEqual("writes", 1, place.writes) && expectEqual("the file", aFor1, textOf(place.file))
                && expect(covers(place, mark1, a), "A is not covered")
                && expect(!covers(place, mark1, b), "B is covered")
                && expect(!covers(place, mark2, a), "another computer's store covers A")
                && expect(!contains(place.file, "TEST") && !contains(place.file, "MAC-"),
                    "the raw identifier reached the file");
        });

    // Needs the settled place left by the case before it, with one write on the counter. The file
    // is replaced by the unmarked B, and the start must leave both counters as they were: a
    // settled place is decided before the file is read.
    checks.add("引き継ぎ: 2 度目は無い。済んだ後に置かれた印の無い答え（設定の置き場ごと受け取ったもの）は、見もせず、"
               "今までどおり「答えていない」として読む",
        [&] {
            Place& place = *p;
            // Taken before the file is replaced. It shows that the earlier case left a file
            // behind, so this is a replacement and not a first file.
            const bool held = place.file.has_value();
            place.file = oldB;
            const int reads = place.reads;
            const Outcome outcome = launch(place, true, mark1);
            return expect(held, "no file before the replacement")
                && expectOutcome("the start", Outcome::settledBefore, outcome)
                && expectEqual("reads", reads, place.reads) && expectEqual("writes", 1, place.writes)
                && expectEqual("the file", oldB, textOf(place.file))
                && expect(!covers(place, mark1, b) && !covers(place, mark1, a), "an unmarked answer counts");
        });

    // Continues from the unmarked B of the case before. The store reads no answers there, so
    // agreeing to B writes a new marked file. That goes through agree and not through the
    // carry-over's writer, which is why the count stays at 1.
    checks.add(
        "引き継ぎ: 済んだ後の答えは、今までどおりこの Mac の印を付けて書き、次の起動でも引き継ぎは起きない", [&] {
            Place& place = *p;
            agree(place, mark1, b);
            const std::string afterAnswer = textOf(place.file);
            const Outcome outcome = launch(place, true, mark1);
            return expectEqual("the file after the answer", markedFile({ b }, *mark1), afterAnswer)
                && expectOutcome("the start", Outcome::settledBefore, outcome) && expectEqual("writes", 1, place.writes)
                && expect(covers(place, mark1, b), "B is not covered");
        });

    // The second start says the program was used before, as any later start would. Only the
    // settled flag left by the first start keeps A out, and 0 reads over both starts show that
    // neither looked at the file.
    checks.add("引き継ぎ: 前の版を使っていない Mac（新しく入れた Mac）では、印の無い答えが置いてあっても引き継がない。"
               "その場で済みにするので、次の起動でも引き継がない",
        [&] {
            Place q = fresh(oldA);
            const Outcome first = launch(q, false, mark1);
            const Outcome second = launch(q, true, mark1);
            return expectOutcome("the first start", Outcome::newHere, first)
                && expectOutcome("the second start", Outcome::settledBefore, second) && expect(q.settled, "not settled")
                && expectEqual("reads", 0, q.reads) && expectEqual("writes", 0, q.writes)
                && expectEqual("the file", oldA, textOf(q.file)) && expect(!covers(q, mark1, a), "A is covered");
        });

    // Pins the order of two decisions: being new here is settled before the missing mark is
    // considered. If the mark came first, this start would end as markUnknown without settling,
    // and the next one, with usedBefore true, would carry A over.
    checks.add("引き継ぎ: 新しく入れた Mac は、識別子が読めない起動でも、その場で済みにする（次の起動で「前に使った」"
               "ことになって引き継がれない）",
        [&] {
            Place place = fresh(oldA);
            const Outcome first = launch(place, false, std::nullopt);
            const Outcome second = launch(place, true, mark1);
            return expectOutcome("the first start", Outcome::newHere, first)
                && expectOutcome("the second start", Outcome::settledBefore, second)
                && expectEqual("writes", 0, place.writes) && expectEqual("the file", oldA, textOf(place.file));
        });

    // Three files with nothing to carry, each started once: marked for the other computer, marked
    // for this one, and absent. All must settle with 0 writes, but only the second covers A
    // afterwards.
    checks.add("引き継ぎ: 印のあるファイル（ほかの Mac のもの・この Mac のもの）と、ファイルが無いときは、"
               "何も書き換えずに済みにする。後から印の無い答えが現れても引き継がない",
        [&] {
            const std::string aFor2 = markedFile({ a }, *mark2);
            Place p2 = fresh(aFor2);
            Place p1 = fresh(aFor1);
            Place p0 = fresh(std::nullopt);
            const std::vector<std::string> outcomes { said(launch(p2, true, mark1)), said(launch(p1, true, mark1)),
                said(launch(p0, true, mark1)) };
            // The unmarked answers appear only after the start without a file has settled. The
            // later start below must then pass them by.
            p0.file = oldA;
            if (!expectEqual("the outcomes",
                    std::vector<std::string> {
                        said(Outcome::nothingToCarry), said(Outcome::nothingToCarry), said(Outcome::nothingToCarry) },
                    outcomes))
                return false;
            for (const Place* place : { &p2, &p1, &p0 }) {
                if (!expect(place->settled, "a place is not settled") || !expectEqual("writes", 0, place->writes))
                    return false;
            }
            if (!expectEqual("another computer's file", aFor2, textOf(p2.file))
                || !expect(!covers(p2, mark1, a), "another computer's file covers A")
                || !expectEqual("this computer's file", aFor1, textOf(p1.file))
                || !expect(covers(p1, mark1, a), "this computer's file does not cover A"))
                return false;
            const Outcome later = launch(p0, true, mark1);
            return expectOutcome("the later start", Outcome::settledBefore, later)
                && expectEqual("the later file", oldA, textOf(p0.file))
                && expect(!covers(p0, mark1, a), "the later file covers A");
        });

    // Two damaged files: one that stops in the middle of its JSON, and one that is whole but has
    // null as its mark. A null mark is still a mark that is present, so the file must not be taken
    // for an old unmarked one.
    checks.add("引き継ぎ: 読めないファイルと、印が文字でないファイルは引き継がない（書き換えずに済みにする）", [&] {
        const std::string broken = "{\"agreed\": ";
        Place u = fresh(broken);
        // Built from the very text that does carry over, so the null mark is the only difference
        // between this file and a file that would be accepted.
        JSONValue withNull = JSONValue::parse(oldA);
        if (JSONValue::Object* members = withNull.mutableMembers())
            members->insert_or_assign(std::string("machine"), JSONValue::null());
        const std::string nullMarked = withNull.serialized();
        Place n = fresh(nullMarked);
        const Outcome unreadable = launch(u, true, mark1);
        // Pins the sample itself: the brace, the quoted six-letter key, the colon and the space
        // make 1 + 8 + 1 + 1 = 11 characters.
        if (!expectEqual("the broken file's length", std::size_t { 11 }, broken.size())
            || !expectOutcome("the broken file", Outcome::nothingToCarry, unreadable)
            || !expect(u.settled, "the broken file's place is not settled") || !expectEqual("writes", 0, u.writes)
            || !expectEqual("the broken file", broken, textOf(u.file)))
            return false;
        // The control for the null mark. The file really holds A, and the same answers without the
        // member would carry, so the refusal below can only come from the mark.
        if (!expect(contains(n.file, a.id.text()), "the null-marked file lacks A's id")
            || !expect(Approvals::carriedOver(oldA, *mark1).has_value(), "the old file would not carry"))
            return false;
        const Outcome outcome = launch(n, true, mark1);
        return expectOutcome("the null-marked file", Outcome::nothingToCarry, outcome)
            && expect(n.settled, "the null-marked place is not settled") && expectEqual("writes", 0, n.writes)
            && expectEqual("the null-marked file", nullMarked, textOf(n.file))
            && expect(!covers(n, mark1, a), "the null-marked file covers A");
    });

    // The first start uses its own reader, which returns nothing although the place holds A. The
    // carry-over sees the same as with no file and settles; the second start could read the file
    // but stops at the flag.
    checks.add("引き継ぎ: 読めなかった起動は、無いときと同じに済みにする（安全な側。その後に読めるようになっても"
               "引き継がない＝たずね直す）",
        [&] {
            Place place = fresh(oldA);
            bool wrote = false;
            const Outcome first = onPlace(place, true)
                                      .run([] { return std::optional<std::string>(); }, mark1,
                                          [&wrote](const std::string&) {
                                              wrote = true;
                                              return true;
                                          });
            // Saved before the second start, which could otherwise settle the place and hide that
            // the first one had not.
            const bool settledFirst = place.settled;
            const Outcome second = launch(place, true, mark1);
            return expectOutcome("the unreadable start", Outcome::nothingToCarry, first)
                && expect(settledFirst, "the unreadable start did not settle") && expect(!wrote, "it wrote")
                && expectEqual("writes", 0, place.writes)
                && expectOutcome("the readable start", Outcome::settledBefore, second)
                && expectEqual("the file", oldA, textOf(place.file))
                && expect(!covers(place, mark1, a), "A is covered");
        });

    // The counterpart of the new computer without an identifier: here the program was used before,
    // so the start must stay open. Nothing is read, written or settled, and the second start,
    // given the mark, finds everything as it was and carries A over.
    checks.add("引き継ぎ: この Mac の識別子が読めない起動では、何も読まず・書かず・済みにもしない。"
               "読めるようになった起動で引き継ぐ",
        [&] {
            Place place = fresh(oldA);
            const Outcome first = launch(place, true, std::nullopt);
            if (!expectOutcome("the start without a mark", Outcome::markUnknown, first)
                || !expect(!place.settled, "settled without a mark") || !expectEqual("reads", 0, place.reads)
                || !expectEqual("writes", 0, place.writes) || !expectEqual("the file", oldA, textOf(place.file)))
                return false;
            const Outcome second = launch(place, true, mark1);
            return expectOutcome("the start with the mark", Outcome::carried, second)
                && expect(place.settled, "not settled") && expect(covers(place, mark1, a), "A is not covered");
        });

    // Settling has to come after a successful write. If the flag were set first, a failed write
    // would leave A unmarked, and no later start would try again.
    checks.add("引き継ぎ: 書けなかった起動では、済みにしない（ファイルはそのまま）。書けた起動で引き継ぐ", [&] {
        Place place = fresh(oldA);
        place.writable = false;
        const Outcome first = launch(place, true, mark1);
        if (!expectOutcome("the failed start", Outcome::notWritten, first)
            || !expect(!place.settled, "settled after a failed write")
            || !expectEqual("the file", oldA, textOf(place.file))
            || !expect(!covers(place, mark1, a), "A is covered after a failed write"))
            return false;
        place.writable = true;
        const Outcome second = launch(place, true, mark1);
        return expectOutcome("the writing start", Outcome::carried, second) && expect(place.settled, "not settled")
            && expect(covers(place, mark1, a), "A is not covered");
    });

    // Covers the gap between writing and settling, which are two separate steps. The file already
    // has its mark when the next start finds it, so that start only has the flag left to set.
    checks.add("引き継ぎ: 書いた後・済みにする前に止まっても、次の起動は、この Mac のものになったファイルを見て"
               "済みにするだけ（答えは残る・2 度は書かない）",
        [&] {
            Place place = fresh(oldA);
            ApprovalsCarryOver stopped = onPlace(place, true);
            // Stands for a program that ends right after the write: the carry-over calls settle,
            // but the flag never reaches the place.
            stopped.settle = [] {};
            // This writer does not touch the counter, so the 0 writes expected at the end speak
            // for the second start alone.
            const Outcome first = stopped.run([&place] { return place.file; }, mark1,
                [&place](const std::string& bytes) {
                    place.file = bytes;
                    return true;
                });
            const bool settledFirst = place.settled;
            const Outcome second = launch(place, true, mark1);
            return expectOutcome("the stopped start", Outcome::carried, first)
                && expect(!settledFirst, "the stopped start settled")
                && expectOutcome("the next start", Outcome::nothingToCarry, second)
                && expect(place.settled, "not settled") && expectEqual("writes", 0, place.writes)
                && expectEqual("the file", aFor1, textOf(place.file))
                && expect(covers(place, mark1, a), "A is not covered");
        });

    // After the refused write the file still holds the unmarked A, which the store cannot read.
    // Agreeing to B therefore replaces it with a marked file holding B alone, and the next start
    // finds a marked file and only settles. A is lost on the way and has to be asked again.
    checks.add("引き継ぎ: 書けなかった起動の中で答えた分は、この Mac の印を付けて書かれる。次の起動は、それを見て"
               "済みにするだけ（1.0.0 の残りの答えは、たずね直す）",
        [&] {
            Place place = fresh(oldA);
            place.writable = false;
            const Outcome first = launch(place, true, mark1);
            // Writes although the place is not writable, because agree sets the file directly.
            // This is the running program saving an answer after its start had failed to write.
            agree(place, mark1, b);
            const std::string afterAnswer = textOf(place.file);
            place.writable = true;
            const Outcome second = launch(place, true, mark1);
            return expectOutcome("the failed start", Outcome::notWritten, first)
                && expectEqual("the file after the answer", markedFile({ b }, *mark1), afterAnswer)
                && expectOutcome("the next start", Outcome::nothingToCarry, second)
                && expect(place.settled, "not settled") && expectEqual("writes", 0, place.writes)
                && expect(covers(place, mark1, b), "B is not covered")
                && expect(!covers(place, mark1, a), "A is covered");
        });

    // Two starts without a mark leave the place open, and the file changes from A to B in between.
    // The carry-over keeps no memory of what an earlier start could have seen, so the settling
    // start takes whatever is there: B is covered and A is not.
    checks.add("引き継ぎ（分かっている限界）: 済みにならない起動が続く間に差し替えられた印の無い答えは、"
               "済みになる起動で引き継ぐ（docs/later.md）",
        [&] {
            Place place = fresh(oldA);
            const std::vector<std::string> first { said(launch(place, true, std::nullopt)),
                said(launch(place, true, std::nullopt)) };
            const bool settledEarly = place.settled;
            place.file = oldB;
            const Outcome last = launch(place, true, mark1);
            return expectEqual("the first starts",
                       std::vector<std::string> { said(Outcome::markUnknown), said(Outcome::markUnknown) }, first)
                && expect(!settledEarly, "settled without a mark")
                && expectOutcome("the settling start", Outcome::carried, last) && expect(place.settled, "not settled")
                && expect(covers(place, mark1, b), "B is not covered")
                && expect(!covers(place, mark1, a), "A is covered");
        });

    // The same path with both flags in the app's settings. The first start finds the
    // launched-before flag, writes once and stores the settled flag; the second finds that flag
    // and leaves the replaced file alone.
    checks.add("引き継ぎ（アプリの設定から）: 更新の部品が残した「前に起動した」の印があり、済みの印が無ければ"
               "引き継ぎ、済みの印を残す。次の起動は、その印を読んで何もしない",
        [&] {
            PretendUserDefaults preferences;
            preferences.stored
                = domain("{" + launchedBefore + ": true, " + quotedKey(lastCheckKey) + ": \"1970-01-01T00:00:00Z\"}");
            Place place = fresh(oldA);
            const Outcome first = launch(place, preferences);
            // Read from what is stored, before the second start, so it shows that the first start
            // itself saved the flag.
            const bool flagged = UserDefaults::flag(preferences.stored, ApprovalsCarryOver::settledKey);
            place.file = oldB;
            const Outcome second = launch(place, preferences);
            return expectOutcome("the first start", Outcome::carried, first)
                && expect(flagged, "the settled flag was not stored")
                && expectOutcome("the second start", Outcome::settledBefore, second)
                && expectEqual("writes", 1, place.writes) && expectEqual("the file", oldB, textOf(place.file))
                && expect(!covers(place, mark1, b), "B is covered");
        });

    // No domain at all counts as a new computer. Settling creates one, and the launched-before
    // flag is added to it afterwards, so the second start finds both flags and the settled one
    // must win.
    checks.add("引き継ぎ（アプリの設定から）: 設定が何も無い（新しく入れた）Mac は引き継がず、済みの印を残す。"
               "その起動で更新の部品が「前に起動した」を書いても、次の起動で引き継がない",
        [&] {
            PretendUserDefaults preferences;
            Place place = fresh(oldA);
            const Outcome first = launch(place, preferences);
            const bool flagged = preferences.stored.has_value()
                && UserDefaults::flag(preferences.stored, ApprovalsCarryOver::settledKey);
            if (preferences.stored)
                preferences.stored->insert_or_assign(
                    std::string(ApprovalsCarryOver::launchedBeforeKey), JSONValue::boolean(true));
            const Outcome second = launch(place, preferences);
            // A domain that exists but is empty must be judged like one that is missing; this
            // separate computer checks that.
            PretendUserDefaults empty;
            empty.stored = Domain();
            Place control = fresh(oldA);
            const Outcome controlOutcome = launch(control, empty);
            return expectOutcome("the first start", Outcome::newHere, first)
                && expect(flagged, "the settled flag was not stored")
                && expectOutcome("the second start", Outcome::settledBefore, second)
                && expectEqual("writes", 0, place.writes) && expectEqual("the file", oldA, textOf(place.file))
                && expectOutcome("an empty domain", Outcome::newHere, controlOutcome);
        });

    // In both halves the stored domain already says launched before, while the domain from the
    // start of the run does not. The outcome must follow the earlier state, or a flag written
    // during a first start would make a new computer look used.
    checks.add("引き継ぎ（アプリの設定から）: 「前に起動した」は、起動の初めの設定で読む（この起動の途中で書かれた印は"
               "数えない）",
        [&] {
            PretendUserDefaults one;
            one.stored = domain("{" + launchedBefore + ": true}");
            Place first = fresh(oldA);
            // The outer optional says that a start domain is given, the inner one that it exists
            // and is empty.
            const Outcome outcome1 = launch(first, one, std::optional<std::optional<Domain>>(std::in_place, Domain()));
            PretendUserDefaults two;
            two.stored = domain("{" + launchedBefore + ": true}");
            Place second = fresh(oldA);
            // Here the outer optional is filled and the inner one is empty: a start domain is
            // given, and it is that there was none. A plain nullopt would instead make launch fall
            // back to the stored domain, which has the flag.
            const Outcome outcome2 = launch(second, two, std::optional<std::optional<Domain>>(std::in_place));
            return expectOutcome("an empty start domain", Outcome::newHere, outcome1)
                && expectEqual("writes", 0, first.writes)
                && expectOutcome("no start domain", Outcome::newHere, outcome2);
        });

    // A value that does not count leads to opposite results for the two flags. A bad
    // launched-before value makes the computer new, so nothing is carried; a bad settled value
    // leaves the place open, so the carry-over goes ahead.
    checks.add("引き継ぎ（アプリの設定から）: 印は「はい」の値だけを数える（文字・いいえ・ほかの数・名前の違いは、"
               "印が無いのと同じ）",
        [&] {
            // Every row gets its own preferences and its own unmarked file, so a flag stored by
            // one row cannot reach the next.
            const auto outcomeOf = [&](const std::string& json) {
                PretendUserDefaults preferences;
                preferences.stored = domain(json);
                Place place = fresh(oldA);
                return launch(place, preferences);
            };
            // Only the case of the letters changes, so these rows show that key names are matched
            // exactly.
            const std::string lowerLaunched
                = quotedKey(TextClasses::asciiLowercased(ApprovalsCarryOver::launchedBeforeKey));
            const std::string lowerSettled = quotedKey(TextClasses::asciiLowercased(ApprovalsCarryOver::settledKey));
            const struct {
                std::string name;
                std::string domain;
                Outcome outcome;
            } rows[] = {
                { "launched before as \"YES\"", "{" + launchedBefore + ": \"YES\"}", Outcome::newHere },
                { "launched before as false", "{" + launchedBefore + ": false}", Outcome::newHere },
                { "launched before as \"true\"", "{" + launchedBefore + ": \"true\"}", Outcome::newHere },
                { "launched before as 2", "{" + launchedBefore + ": 2}", Outcome::newHere },
                { "launched before as [\"yes\"]", "{" + launchedBefore + ": [\"yes\"]}", Outcome::newHere },
                { "launched before in lower case", "{" + lowerLaunched + ": true}", Outcome::newHere },
                { "settled as \"YES\"", "{" + launchedBefore + ": true, " + settledFlag + ": \"YES\"}",
                    Outcome::carried },
                { "settled as false", "{" + launchedBefore + ": true, " + settledFlag + ": false}", Outcome::carried },
                { "settled in lower case", "{" + launchedBefore + ": true, " + lowerSettled + ": true}",
                    Outcome::carried },
                { "both flags", "{" + launchedBefore + ": true, " + settledFlag + ": true}", Outcome::settledBefore },
            };
            // Stops at the first row that differs, and the row's name says which value was
            // misjudged.
            for (const auto& row : eachRow(rows)) {
                if (!expectOutcome(row.name, row.outcome, outcomeOf(row.domain)))
                    return false;
            }
            return true;
        });

    return checks.take();
}

} // namespace quorlin::ActionRunCheck
