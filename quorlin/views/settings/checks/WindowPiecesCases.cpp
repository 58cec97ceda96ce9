/*
 * Registers the checks for the smaller pieces of the settings window: choosing apps, banners, the
 * card of system gestures, suggestions, and the drawn keycap and slab. Each function adds titled
 * lambdas to the CheckList it is handed, and a lambda passes by returning true. Expectations are
 * chained with &&, so a size or kind check placed first guards the indexing after it. Cases build
 * their own facts, pretend services and widgets as locals, so none needs another to have run. Most
 * expected texts go through tr with the same keys as the window, which pins the choice of sentence
 * rather than its wording.
 */
#include "quorlin/views/settings/checks/WindowPiecesCases.hpp"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "QuorlinCore/Settings/TargetApps.hpp"
#include "quorlin/platform/pretend/PretendAppCatalog.hpp"
#include "quorlin/platform/pretend/PretendAppNames.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/TrackpadSlab.hpp"
#include "quorlin/views/settings/cards/Keycap.hpp"
#include "quorlin/views/settings/cards/MacUsesCard.hpp"
#include "quorlin/views/settings/cards/SuggestionList.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"

namespace quorlin::SettingsWindowCheck {

namespace {

using K = TextKey;
using Overlap = SystemGestures::Overlap;
using Action = Suggestions::Action;

// Shorthand for one front window, id first and name second. Either may be nullopt, which is how
// the app cases describe a window that does not report it.
Workspace::FrontApp window(std::optional<std::string> id, std::optional<std::string> name)
{
    return { std::move(id), std::move(name) };
}

// Joins each app into one "id name" string, so a single list comparison covers ids, names and
// order together. The entry { "b", "Zed" } becomes "b Zed".
std::vector<std::string> names(const std::vector<AppChoice>& apps)
{
    std::vector<std::string> found;
    for (const auto& [id, name] : apps)
        found.push_back(id + " " + name);
    return found;
}

// Turns banners into words, keeping their order, so a case can compare which strips appear and in
// what sequence.
std::vector<std::string> kinds(const std::vector<BannerSpec>& list)
{
    // The numeric value of spec.kind is the index below, so these words must stay in the order of
    // its enumerators and cover each of them. A kind inserted in the middle needs its word at the
    // same place, or the later ones are misnamed.
    static constexpr const char* names[] { "access", "saveFailed", "loadProblem", "paused", "trying", "noTray",
        "frontUnknown", "keptAside" };
    std::vector<std::string> found;
    for (const BannerSpec& spec : list)
        found.emplace_back(names[static_cast<int>(spec.kind)]);
    return found;
}

// Plays a left click on the middle of a widget without a real pointer. The widget needs a sensible
// size first, because the point is computed from its width and height.
void click(QWidget& widget)
{
    const QPointF inside(widget.width() / 2.0, widget.height() / 2.0);
    QMouseEvent press(
        QEvent::MouseButtonPress, inside, widget.mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Qt reports the buttons still held after the event, so the release names the left button as
    // the one that changed and NoButton as the state. The press above has the left button in both
    // places.
    QMouseEvent release(
        QEvent::MouseButtonRelease, inside, widget.mapToGlobal(inside), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack
    // and the widget's handlers have run by the time click returns.
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &release);
}

// Link opener that accepts every link and writes it down instead of opening anything. It keeps a
// reference to the caller's vector, so that vector must outlive the card holding these links.
LinkOpening recordingLinks(std::vector<std::string>& opened)
{
    LinkOpening links;
    links.canOpen = [](const std::string&) { return true; };
    links.open = [&opened](const std::string& link) { opened.push_back(link); };
    return links;
}

} // namespace

// These cases use pretend name and icon sources that log what they were asked, so they can prove
// that a lookup did not happen as well as what came back.
void appCases(CheckList& list)
{
    list.add("アプリ: 動いているものは id ごとに一つ、名前の数は値で並び、id の無いものと崩れた id は出ない", [] {
        // Seven windows go in and four apps come out. The second window of org.example.Two is
        // folded into the first and its name is ignored, the window without an id and the one with
        // a path for an id are dropped, and the nameless app shows its id.
        const std::vector<AppChoice> apps = runningAppsFrom({
            window("org.example.Ten", "App 10"),
            window("org.example.Two", "App 2"),
            window("org.example.Two", "Second window"),
            window(std::nullopt, "No id"),
            window("../../bin/sh", "Odd"),
            window("org.example.Bare", std::nullopt),
            window("org.example.alpha", "alpha"),
        });
        // Numbers inside names compare by value, so App 2 precedes App 10. Case is ignored, so
        // alpha comes before App because l sorts before p; a plain byte comparison would put the
        // capital A first.
        return expectEqual("apps",
            std::vector<std::string> { "org.example.alpha alpha", "org.example.Two App 2", "org.example.Ten App 10",
                "org.example.Bare org.example.Bare" },
            names(apps));
    });
    list.add("アプリ: 同じ名前は元の順を保ち、大文字小文字を問わず並ぶ", [] {
        // "same" and "Same" are equal when case is ignored, so they must keep their input order.
        // Their ids are c and then a, which shows that the tie is not broken by id.
        std::vector<AppChoice> apps { { "b", "Zed" }, { "c", "same" }, { "a", "Same" }, { "d", "apple" } };
        sortByName(apps);
        return expectEqual("apps", std::vector<std::string> { "d apple", "c same", "a Same", "b Zed" }, names(apps));
    });
    list.add("アプリ: 入っていないアプリは id から名付け、崩れた id は問い合わせない", [] {
        PretendAppNames names;
        // The stored name has a line break in it, so this also checks that a name coming from
        // outside is flattened before it is displayed.
        names.names = { { "org.example.Editor", "Editor\nwith a line" } };
        const std::string missing = appDisplayName("org.example.Missing", names);
        const std::string editor = appDisplayName("org.example.Editor", names);
        const bool installed = appIsInstalled("org.example.Editor", names);
        const bool notInstalled = !appIsInstalled("org.example.Missing", names);
        // The valid lookups above may have filled the log. Emptying it here means that anything
        // found in it at the end came from one of the malformed ids.
        names.asked.clear();
        const bool oddNotInstalled = !appIsInstalled("../evil", names) && !appIsInstalled("", names);
        // U+202E reverses the direction of the text after it. The slash makes the id malformed, so
        // the name has to come from the id itself, and the control character must be removed on
        // that path too.
        const std::string odd = appDisplayName("a/b\u202E", names);
        PretendAppCatalog apps;
        // Both malformed ids have an entry in the catalogue, so a missing icon cannot be blamed on
        // a missing entry. The empty log checked below shows the catalogue was not even consulted.
        apps.icons = { { "../evil", QIcon() }, { "", QIcon() } };
        const bool oddHasNoIcon = !appIcon(apps, "../evil").has_value() && !appIcon(apps, "").has_value();
        return expectEqual("missing", TargetAppList::nameFromIdentifier("org.example.Missing"), missing)
            && expect(editor.find('\n') == std::string::npos, "a name kept its line break")
            && expect(installed && notInstalled, "appIsInstalled does not follow the names")
            && expect(oddNotInstalled, "a malformed id counts as installed")
            && expect(names.asked.empty(), "a malformed id was looked up")
            && expect(odd.find("\u202E") == std::string::npos, "an id fallback showed a control character")
            && expect(oddHasNoIcon && apps.asked.empty(), "a malformed id has an icon");
    });
}

// Nearly all of these cases fill a BannerFacts, pass it to bannerList and inspect the BannerSpec
// list that comes back. The last two test the parts around it: the watch that announces load
// problems and the banner widgets.
void bannerCases(CheckList& list)
{
    list.add("帯: 権利が無く保存にも失敗したら二本、権利が先で、開けない所にはボタンが無い", [] {
        BannerFacts facts;
        facts.access.keys = KeysAccess::locked;
        facts.saveError = "disk full";
        // The list is taken twice from the same facts, before and after canAskPermission is set,
        // so the button can only be due to that one change.
        const std::vector<BannerSpec> shown = bannerList(facts);
        facts.canAskPermission = true;
        const std::vector<BannerSpec> asking = bannerList(facts);
        // The kinds are compared first, and && stops there on a mismatch, so shown[0] and shown[1]
        // are read only when both banners exist.
        return expectEqual("kinds", std::vector<std::string> { "access", "saveFailed" }, kinds(shown))
            && expect(!shown[0].button, "the permission banner has a button nothing can follow")
            && expectEqual("save tooltip", std::string("disk full"), shown[1].tooltip)
            && expectEqual("button", std::optional(tr(K::bannerOpenSettings)), asking[0].button);
    });
    list.add("帯: 権利があって読めないときだけ「読めない」、六本の順", [] {
        // All the conditions are switched on together, so one comparison fixes the relative order
        // of the banners. The indexes 2, 3 and 4 used below rely on that order having been
        // confirmed first.
        BannerFacts facts;
        facts.access.touchpad = TouchpadAccess::notReading;
        facts.saveError = "x";
        facts.load.problemTexts = { "first", "second" };
        facts.paused = true;
        facts.trying = true;
        facts.canReveal = true;
        const std::vector<BannerSpec> all = bannerList(facts);
        // The closing line covers the other end: facts left at their defaults must produce no
        // banner at all.
        return expectEqual("kinds",
                   std::vector<std::string> { "access", "saveFailed", "loadProblem", "paused", "trying" }, kinds(all))
            && expect(all[3].tone == BannerSpec::Tone::secondary && all[4].tone == BannerSpec::Tone::blue,
                "paused and trying tones")
            && expectEqual("resume", std::optional(tr(K::bannerResume)), all[3].button)
            && expectEqual("end try", std::optional(tr(K::bannerEndTry)), all[4].button)
            && expectEqual("reveal", std::optional(tr(K::bannerReveal)), all[2].button)
            && expectEqual("none", std::vector<std::string> {}, kinds(bannerList(BannerFacts {})));
    });
    list.add("帯: 使えないものはそれぞれ自分の言葉を持ち、文はその言葉で始まり、鍵と触板の両方でも一本（全言語）", [] {
        // One state a sentence: keys, then the touchpad, each with and
        // without the rule.
        const AccessState troubles[] {
            { KeysAccess::noModule, TouchpadAccess::ready, false },
            { KeysAccess::locked, TouchpadAccess::ready, false },
            { KeysAccess::locked, TouchpadAccess::ready, true },
            { KeysAccess::ready, TouchpadAccess::none, false },
            { KeysAccess::ready, TouchpadAccess::locked, false },
            { KeysAccess::ready, TouchpadAccess::locked, true },
            { KeysAccess::ready, TouchpadAccess::notReading, false },
        };
        // Problems are collected as text instead of ending the loop, so one run names every
        // language and state that is wrong.
        std::vector<std::string> problems;
        const std::vector<std::string>& languages = InterfaceLanguage::available();
        for (const std::string& language : languages) {
            // Each language's table is loaded directly rather than read through tr, so all
            // languages are checked without switching the one the interface uses.
            const TextTable table = InterfaceLanguage::loadTexts(language);
            std::set<std::string> sentences;
            for (const AccessState& trouble : troubles) {
                // Every row describes exactly one trouble. Any other count leaves both pointers
                // below null and is reported in the same way as a text missing from the table.
                const std::vector<AccessTrouble> named = accessTroubles(trouble);
                const std::string where = language + " " + accessCode(trouble);
                const std::string* status = named.size() == 1 ? table.find(named[0].status) : nullptr;
                const std::string* banner = named.size() == 1 ? table.find(named[0].sentence) : nullptr;
                // The remaining checks dereference both texts, so the state is skipped. Its
                // sentence then never enters the set, so the count after the loop reports this
                // language as well.
                if (status == nullptr || banner == nullptr) {
                    problems.push_back(where + ": missing");
                    continue;
                }
                sentences.insert(*banner);
                // The commands of a remedy are the same in every language;
                // a missing device is never a missing right.
                const auto says
                    = [&banner](std::string_view words) { return banner->find(words) != std::string::npos; };
                // The first matching branch decides which remedy is required. The state { locked,
                // ready, true } passes over the module and touchpad tests and lands on the
                // installed rule, which must give the reload command. With no rule installed the
                // text must mention udev and input but not udevadm; that last test is needed
                // because "udev" is also found inside "udevadm".
                const bool fits = trouble.keys == KeysAccess::noModule ? says("sudo modprobe uinput") && !says("udev")
                    : trouble.touchpad == TouchpadAccess::none || trouble.touchpad == TouchpadAccess::notReading
                    ? !says("udev") && !says("input") && !says("modprobe")
                    : trouble.ruleInstalled
                    ? says("sudo udevadm control --reload && sudo udevadm trigger") && !says(" input ")
                    : says("udev") && says("input") && !says("udevadm");
                if (!fits)
                    problems.push_back(where + ": not its remedy: " + *banner);
                // The banner is the status line's words, then the remedy.
                if (!banner->starts_with(*status) || banner->size() <= status->size())
                    problems.push_back(where + ": " + *banner);
            }
            // A set drops duplicates, so seven states must leave seven sentences. Fewer means that
            // two states read alike or that one was skipped above.
            if (sentences.size() != std::size(troubles))
                problems.push_back(language + ": two troubles share their words");
        }
        // With keys and touchpad failing together there is still a single strip. It joins the two
        // short status phrases with a separator, while the full sentences go into the tooltip.
        BannerFacts both;
        both.access = { KeysAccess::noModule, TouchpadAccess::none, false };
        const std::vector<BannerSpec> one = bannerList(both);
        both.canShowFix = true;
        const std::vector<BannerSpec> fixable = bannerList(both);
        // The fixed count also ensures the loop had something to check, since an empty list of
        // languages would report no problems. Adding a language means raising this number.
        return expect(languages.size() == 8, "not the eight languages")
            && expectEqual("problems", std::vector<std::string> {}, problems)
            && expect(
                accessTroubles(AccessState {}).empty() && accessStatusText(AccessState {}).empty(), "ready has words")
            && expectEqual("one strip", std::vector<std::string> { "access" }, kinds(one))
            && expectEqual("its words", tr(K::menuCannotSendKeys) + tr(K::listDot) + tr(K::menuNoTouchpad), one[0].text)
            && expectEqual("its tooltip", accessSentenceLines(both.access), one[0].tooltip)
            && expect(!one[0].button, "a button with nowhere to lead")
            && expectEqual("its button", std::optional(tr(K::bannerHowToFix)), fixable[0].button);
    });
    list.add(
        "帯: トレイの代わりの窓は最後に理由を述べ、GNOME では拡張の名を、バスが無ければバスを挙げ、終了ボタンを持つ",
        [] {
            // The same facts are changed step by step: no gap, a plain gap, GNOME, then no session
            // bus. canQuit is set only from the GNOME step on, which is why the plain banner is
            // expected to have no button and the later two are.
            BannerFacts facts;
            facts.paused = true;
            const bool none = kinds(bannerList(facts)) == std::vector<std::string> { "paused" };
            facts.trayMissing = TrayGap::noTray;
            const std::vector<BannerSpec> plain = bannerList(facts);
            facts.trayMissing = TrayGap::gnome;
            facts.canQuit = true;
            const std::vector<BannerSpec> gnome = bannerList(facts);
            facts.trayMissing = TrayGap::noSessionBus;
            const std::vector<BannerSpec> busless = bannerList(facts);
            // The tray banner is read with back() because it must come last, after the paused one.
            // The package name is searched for literally, so the text for the current language has
            // to spell it out.
            return expect(none, "a tray icon shows, yet a banner says it is missing")
                && expectEqual("kinds", std::vector<std::string> { "paused", "noTray" }, kinds(plain))
                && expectEqual("text", tr(K::bannerNoTray), plain.back().text)
                && expect(!plain.back().button, "a quit button with nothing to quit through")
                && expectEqual("GNOME", tr(K::bannerNoTrayGnome), gnome.back().text)
                && expect(gnome.back().text.find("gnome-shell-extension-appindicator") != std::string::npos,
                    "GNOME's remedy unnamed")
                && expectEqual("quit", std::optional(tr(K::menuQuit)), gnome.back().button)
                && expectEqual("without a session bus", tr(K::bannerNoTrayNoBus), busless.back().text)
                && expectEqual("its quit", std::optional(tr(K::menuQuit)), busless.back().button);
        });
    list.add(
        "帯: 前面のアプリが分からないセッションでは一本、何があれば分かるかを言い、GNOME だけ拡張機能を入れるボタン",
        [] {
            using Gap = Workspace::Gap;
            // One expected banner per gap: its text, whether it offers the install button, and its
            // tooltip. A nullopt remedy stands for an empty tooltip.
            struct Row {
                Gap gap;
                TextKey text;
                bool installs;
                std::optional<TextKey> remedy;
            };
            // Only extensionMissing gets the install button. When the extension awaits a login, is
            // off or is unfit, a tooltip gives the advice and no button appears, even though
            // installing is possible.
            const Row rows[] = {
                { Gap::noXServer, K::bannerFrontNoX11, false, std::nullopt },
                { Gap::noToplevelList, K::bannerFrontNoList, false, std::nullopt },
                { Gap::kwinRefusedScript, K::bannerFrontKWin, false, std::nullopt },
                { Gap::noSessionBus, K::bannerFrontNoBus, false, std::nullopt },
                { Gap::extensionMissing, K::bannerFrontGnome, true, K::bannerFrontGnomeTip },
                { Gap::extensionAwaitingLogin, K::bannerFrontGnomeLogin, false, K::bannerFrontGnomeLoginTip },
                { Gap::extensionOff, K::bannerFrontGnomeOff, false, K::bannerFrontGnomeOffTip },
                { Gap::extensionUnfit, K::bannerFrontGnomeUnfit, false, K::bannerFrontGnomeUnfitTip },
            };
            for (const Row& row : rows) {
                BannerFacts facts;
                facts.frontGap = row.gap;
                // A second banner is added on purpose, so that the kinds check also shows the
                // unknown front app being listed ahead of the pause.
                facts.paused = true;
                const std::vector<BannerSpec> without = bannerList(facts);
                facts.canInstallExtension = true;
                const std::vector<BannerSpec> with = bannerList(facts);
                // Both lists come from the same gap and differ only in canInstallExtension.
                // Without it even the extensionMissing row must have no button.
                const bool shaped
                    = expectEqual("kinds", std::vector<std::string> { "frontUnknown", "paused" }, kinds(with))
                    && expectEqual("text", tr(row.text), with[0].text)
                    && expect(!without[0].button, "an install button with nothing to install from")
                    && expectEqual("button",
                        row.installs ? std::optional(tr(K::bannerInstallExtension)) : std::optional<std::string>(),
                        with[0].button)
                    && expectEqual("tooltip", row.remedy ? tr(*row.remedy) : std::string(), with[0].tooltip);
                // A failed row ends the case here, so later rows are not checked in that run.
                if (!shaped)
                    return false;
            }
            // Being able to install the extension is no reason for a banner by itself; there has
            // to be a gap as well.
            BannerFacts known;
            known.canInstallExtension = true;
            return expectEqual("known", std::vector<std::string> {}, kinds(bannerList(known)));
        });
    list.add("帯: 読み込みの問題は一つ目の文、壊れたファイルは決まった文と二つの文で終わる説明", [] {
        BannerFacts facts;
        // Empty strings sit among both the texts and the details to show that they are skipped.
        // The tooltip is "one problem\nline 3", with no blank lines in between.
        facts.load.problemTexts = { "one problem", "" };
        facts.load.details = { "", "line 3" };
        const BannerSpec plain = bannerList(facts).front();
        facts.load.fileIsBroken = true;
        // For a broken file, hasLoadedFile picks the first closing sentence: the keep note if
        // settings had been loaded before, the default note if not. The backup note follows in
        // both cases.
        facts.load.hasLoadedFile = true;
        const BannerSpec broken = bannerList(facts).front();
        facts.load.hasLoadedFile = false;
        const std::string firstRun = loadProblemTooltip(facts.load);
        const std::string keep = tr(K::twoSentences, tr(K::storeBrokenNoteKeep), tr(K::storeBrokenNoteBackup));
        const std::string fresh = tr(K::twoSentences, tr(K::storeBrokenNoteDefault), tr(K::storeBrokenNoteBackup));
        return expectEqual("plain text", std::string("one problem"), plain.text)
            && expectEqual("plain tooltip", std::string("one problem\nline 3"), plain.tooltip)
            && expect(!plain.button, "a reveal button without a way to reveal")
            && expectEqual("broken text", tr(K::bannerLoadFailed), broken.text)
            && expectEqual("broken tooltip", "one problem\nline 3\n" + keep, broken.tooltip)
            && expectEqual("first run", "one problem\nline 3\n" + fresh, firstRun);
    });
    list.add(
        "帯: 読めないファイルを脇に置いたら、帯がその名前を言い（前に置いたものの移り先も）、説明に場所を出す", [] {
            const std::string folder = "/home/someone/.config/Quorlin/";
            const std::string kept = folder + "settings.broken.json";
            const std::string earlier = folder + "settings.broken.3.json";
            const std::string keptText = tr(K::storeKeptAside, tr(K::quoted, "settings.broken.json"));
            // One row per set of kept files. The banner text names files without their folder,
            // while the tooltip lists full paths, one per line.
            struct Row {
                std::vector<std::string> places;
                bool broken;
                std::vector<std::string> kinds;
                std::string text;
                std::string tooltip;
            };
            const Row rows[] {
                { { kept }, false, { "keptAside" }, keptText, kept },
                { { kept, earlier }, false, { "keptAside" },
                    tr(K::twoSentences, keptText, tr(K::storeKeptBefore, tr(K::quoted, "settings.broken.3.json"))),
                    kept + "\n" + earlier },
                { {}, true, { "loadProblem" }, tr(K::bannerLoadFailed), "" },
                { {}, false, {}, "", "" },
            };
            // Guards the rows below: if the sentence had no slot for the name, expected and actual
            // text would both lack it and still match.
            bool passed = expect(tr(K::storeKeptAside, "x").find('x') != std::string::npos, "the name has no place");
            for (const Row& row : eachRow(rows)) {
                BannerFacts facts;
                facts.load.keptAside = row.places;
                if (row.broken) {
                    facts.load.fileIsBroken = true;
                    facts.load.problemTexts = { "unreadable" };
                }
                const std::vector<BannerSpec> shown = bannerList(facts);
                // The comparison stands before passed so that it runs even after an earlier row
                // has failed. The other way round, && would skip it.
                passed = expectEqual("kinds", row.kinds, kinds(shown)) && passed;
                // Text and tooltip are compared only for rows with kept files. The row with a
                // broken file and the empty row are finished once their kinds match.
                if (shown.empty() || row.places.empty())
                    continue;
                passed = expectEqual("text", row.text, shown.back().text)
                    && expectEqual("tooltip", row.tooltip, shown.back().tooltip)
                    && expect(!shown.back().button, "a button with nothing to do") && passed;
            }
            return passed;
        });
    list.add("帯: 読めないファイルの知らせは出たとき、数が変わったとき、消えたとき、窓を閉じたときに伝える", [] {
        std::vector<std::string> told;
        {
            // The watch is told whether a notice is present and how many there are. It reports
            // "shown" when a notice appears or its count changes and "gone" when it disappears; a
            // repeated state, or a new count while nothing is shown, stays silent.
            LoadNoticeWatch watch([&told] { told.push_back("shown"); }, [&told] { told.push_back("gone"); });
            watch.update(false, 0);
            watch.update(true, 1);
            watch.update(true, 1);
            watch.update(true, 2);
            watch.update(false, 2);
            watch.update(false, 3);
            watch.update(true, 3);
        }
        // The last "gone" comes from the watch's destructor, which is why the watch lives in an
        // inner block that ends before this comparison. The seven updates account for the other
        // four entries.
        return expectEqual("told", std::vector<std::string> { "shown", "shown", "gone", "shown", "gone" }, told);
    });
    list.add("帯: 帯の部品はボタンを押すと動き、一覧のボタンは説明を名前に持つ", [] {
        int runs = 0;
        Banner banner("eye.fill", QColor(10, 132, 255), "words", QString("Go"), [&runs] { ++runs; });
        Banner quiet("lock.fill", QColor(255, 149, 0), "words", std::nullopt, [&runs] { ++runs; });
        // If the button is missing the click is skipped, and the case fails on the count below
        // instead of crashing.
        if (banner.button())
            banner.button()->click();
        ListButton add("plus", "Add a shape", [&runs] { runs += 10; });
        add.click();
        // The banner adds 1 and the list button adds 10, so 11 means each callback ran exactly
        // once. A banner that ran twice would give 12, and a dead list button would leave 1.
        return expectEqual("runs", 11, runs)
            && expect(quiet.button() == nullptr, "a banner without a title has a button")
            && expectEqual("name", QString("Add a shape"), add.accessibleName())
            && expectEqual("tooltip", QString("Add a shape"), add.toolTip());
    });
}

// The first case checks the lookup functions alone; the next three build real cards from a list of
// overlaps and an optional gesture. The last checks which links the normal opener accepts.
void macUsesCases(CheckList& list)
{
    list.add("システムの身ぶり: 行の記号と設定の場所と開くページの表", [] {
        struct Row {
            Overlap overlap;
            std::string_view symbol;
            TextKey place;
            bool page;
        };
        // Two rows, twoFingerScroll and pointer, are always on: they show a lock and have no page
        // to open. Any new Overlap value needs a row here, or its symbol, place and page go
        // unchecked.
        const Row rows[] {
            { Overlap::twoFingerScroll, "lock", K::placeAlwaysOn, false },
            { Overlap::pageSwipeTwo, "rectangle.and.hand.point.up.left", K::placeMoreGestures, true },
            { Overlap::threeFingerDrag, "accessibility", K::placePointerControl, true },
            { Overlap::pageSwipeThree, "rectangle.and.hand.point.up.left", K::placeMoreGestures, true },
            { Overlap::fullScreenAppsThree, "rectangle.and.hand.point.up.left", K::placeMoreGestures, true },
            { Overlap::missionControlThree, "rectangle.and.hand.point.up.left", K::placeMoreGestures, true },
            { Overlap::appExposeThree, "rectangle.and.hand.point.up.left", K::placeMoreGestures, true },
            { Overlap::fullScreenAppsFour, "rectangle.and.hand.point.up.left", K::placeMoreGestures, true },
            { Overlap::missionControlFour, "rectangle.and.hand.point.up.left", K::placeMoreGestures, true },
            { Overlap::appExposeFour, "rectangle.and.hand.point.up.left", K::placeMoreGestures, true },
            { Overlap::secondaryClick, "rectangle.and.hand.point.up.left", K::placePointClick, true },
            { Overlap::smartZoom, "rectangle.and.hand.point.up.left", K::placeScrollZoom, true },
            { Overlap::lookUp, "rectangle.and.hand.point.up.left", K::placePointClick, true },
            { Overlap::zoom, "rectangle.and.hand.point.up.left", K::placeScrollZoom, true },
            { Overlap::launchpad, "rectangle.and.hand.point.up.left", K::placeMoreGestures, true },
            { Overlap::showDesktop, "rectangle.and.hand.point.up.left", K::placeMoreGestures, true },
            { Overlap::rotate, "rectangle.and.hand.point.up.left", K::placeScrollZoom, true },
            { Overlap::pointer, "lock", K::placeAlwaysOn, false },
            { Overlap::notificationCenter, "rectangle.and.hand.point.up.left", K::placeMoreGestures, true },
            { Overlap::tapToClick, "rectangle.and.hand.point.up.left", K::placePointClick, true },
        };
        bool passed = true;
        for (const Row& row : eachRow(rows)) {
            // The symbol is also looked up as a theme icon, so a name that no icon answers to
            // fails here rather than showing up blank in the card. Ending with passed lets every
            // row run.
            passed = expectEqual("symbol", row.symbol, macUsesSymbol(row.overlap))
                && expect(macUsesPlace(row.overlap) == row.place, "place")
                && expectEqual("page", row.page, macUsesPage(row.overlap).has_value())
                && expect(QIcon::hasThemeIcon(Theme::iconName(row.symbol)), "the symbol has no icon") && passed;
        }
        // The table only asks whether a page exists. This is the one address compared in full, for
        // the gesture whose page is not among the trackpad settings.
        return passed
            && expectEqual("accessibility page",
                std::optional<std::string>("x-apple.systempreferences:com.apple.Accessibility-Settings.extension"),
                macUsesPage(Overlap::threeFingerDrag));
    });
    list.add("システムの身ぶり: 二本指スクロールだけなら鍵の一行、ボタンも注記も無い", [] {
        std::vector<std::string> opened;
        MacUsesCard card({ Overlap::twoFingerScroll }, std::nullopt, recordingLinks(opened));
        if (!expectEqual("rows", std::size_t { 1 }, card.rows().size()))
            return false;
        std::vector<std::string> lines;
        // findChildren descends through the whole row. Labels without text, such as one that holds
        // only a picture, are left out, so what remains is the wording a user reads.
        for (const QLabel* line : card.rows()[0]->findChildren<QLabel*>())
            if (!line->text().isEmpty())
                lines.push_back(line->text().toStdString());
        // "Always on" is said once, by the choice line.
        return expectEqual(
                   "lines", std::vector<std::string> { label(Overlap::twoFingerScroll), tr(K::choiceScroll) }, lines)
            && expect(card.rows()[0]->openButton() == nullptr, "a lock row has a button")
            && expectEqual("notes", std::vector<std::string> {}, card.notes());
    });
    list.add(
        "システムの身ぶり: 三本指ドラッグは開ける所でだけボタンを持ち、押すとアクセシビリティのページ、注記は二つ", [] {
            std::vector<std::string> opened;
            // A four-finger gesture is what brings the second note. The next case passes nullopt
            // instead and expects a single one.
            const Gesture four = Gesture::swipe(4, SwipeDirection::left);
            MacUsesCard card({ Overlap::threeFingerDrag }, four, recordingLinks(opened));
            QPushButton* button = card.rows()[0]->openButton();
            if (button)
                button->click();
            // Built without recordingLinks, so the card depends on the normal opener. That opener
            // refuses this kind of link, as the last case of this group confirms, and the row must
            // therefore offer no button.
            MacUsesCard here({ Overlap::threeFingerDrag }, four);
            return expect(button != nullptr, "no open button where links open")
                && expectEqual("opened",
                    std::vector<std::string> { "x-apple.systempreferences:com.apple.Accessibility-Settings.extension" },
                    opened)
                && expect(
                    here.rows()[0]->openButton() == nullptr, "an open button where the opener cannot open the page")
                && expectEqual("notes", std::size_t { 2 }, card.notes().size())
                && expectEqual("first note", tr(K::assignOverlapHelp), card.notes().front());
        });
    list.add(
        "システムの身ぶり: ミッションコントロールとポインタは二行で、ボタンは一行目だけ、四本指が無ければ注記は一つ",
        [] {
            std::vector<std::string> opened;
            // The pointer row is always on and has no page, so it stays without a button even
            // though this opener accepts every link.
            MacUsesCard card({ Overlap::missionControlThree, Overlap::pointer }, std::nullopt, recordingLinks(opened));
            return expectEqual("rows", std::size_t { 2 }, card.rows().size())
                && expect(card.rows()[0]->openButton() != nullptr, "the first row has no button")
                && expect(card.rows()[1]->openButton() == nullptr, "the pointer row has a button")
                && expectEqual("notes", std::vector<std::string> { tr(K::assignOverlapHelp) }, card.notes());
        });
    list.add("システムの身ぶり: 開ける links は https だけ", [] {
        return expect(openerOpensLink("https://example.org/help"), "https refused")
            && expect(!openerOpensLink("x-apple.systempreferences:com.apple.Trackpad-Settings.extension"),
                "a system settings link counted as openable")
            && expect(!openerOpensLink("file:///etc/passwd") && !openerOpensLink(""), "other links counted");
    });
}

void suggestionCases(CheckList& list)
{
    list.add("提案: 無ければ見出しも描かない", [] {
        SuggestionList none({}, [](Action) {});
        return expect(none.isHidden(), "an empty list is shown") && expect(none.rows().empty(), "rows");
    });
    list.add("提案: 行は渡された順、使用中は説明と読み上げにそれを含み、押しても選べる", [] {
        std::vector<Action> chosen;
        const Gesture used = Gesture::swipe(4, SwipeDirection::down);
        // The first offer is a free, classic one and the second is already tied to a gesture.
        // Together they cover both forms of the texts and the dimming.
        const std::vector<Suggestions::Offer> offers {
            { Suggestions::Pick(Action::closeTab, Suggestions::Reason::downCloses, true), std::nullopt },
            { Suggestions::Pick(Action::minimize, Suggestions::Reason::downStows), used },
        };
        SuggestionList suggestions(offers, [&chosen](Action action) { chosen.push_back(action); });
        // The widgets are never shown, so sizes are given by hand here and for each row; click
        // needs them to aim at the middle.
        suggestions.resize(320, 200);
        for (SuggestionRow* row : suggestions.rows()) {
            row->resize(300, 40);
            click(*row);
        }
        const SuggestionTexts classic = suggestionTexts(offers[0].pick, std::nullopt);
        const SuggestionTexts inUse = suggestionTexts(offers[1].pick, used);
        const std::string sentence = tr(K::suggestInUseOn, label(used, {}));
        // The chosen list proves two things: rows follow the order of the offers, and a row in use
        // still reacts to a click although it is dimmed. Its help is nested, with use and reach
        // joined first and the in-use sentence appended by the same pattern.
        return expectEqual("chosen", std::vector<Action> { Action::closeTab, Action::minimize }, chosen)
            && expect(classic.accessibleName.find(tr(K::suggestClassic)) != std::string::npos, "classic not spoken")
            && expect(!classic.inUse && classic.help.find(sentence) == std::string::npos, "a free row is in use")
            && expectEqual("in use", std::optional(sentence), inUse.inUse)
            && expectEqual(
                "help", tr(K::suggestDetail, tr(K::suggestDetail, inUse.use, inUse.reach), sentence), inUse.help)
            && expect(inUse.accessibleName.find(sentence) != std::string::npos, "in use not spoken")
            && expectEqual("use", tr(K::suggestUseHelp, inUse.label, inUse.shortcut), inUse.use)
            && expect(suggestions.rows()[1]->graphicsEffect() != nullptr, "a row in use is not dimmed");
    });
    list.add("提案: 狭い列ではキーキャップが名前の下に移り、行はその幅より広くならない", [] {
        const Gesture used = Gesture::swipe(4, SwipeDirection::left);
        SuggestionRow row(Suggestions::Pick(Action::previousTab, Suggestions::Reason::downCloses, true), used, {});
        // Shown off screen, so a resize reaches the row at once.
        row.setAttribute(Qt::WA_DontShowOnScreen);
        row.show();
        // Sets a width and lets the layout come to rest without an event loop. Moving the keycap
        // changes the height needed for the same width, so a second pass applies the height of the
        // new arrangement; sendPostedEvents delivers the pending layout requests each time.
        const auto settleAt = [&row](int width) {
            for (int pass = 0; pass < 2; ++pass) {
                row.resize(width, row.heightForWidth(width));
                QApplication::sendPostedEvents();
            }
        };
        settleAt(900);
        const bool wideBeside = !row.keycapBelow();
        // This has to be read while the keycap is still beside the name, because the layout's
        // minimum changes once the keycap moves below.
        const int besideMinimum = row.layout()->minimumSize().width();
        // The row's own hint must already allow for the keycap moving down, and so be smaller than
        // the side-by-side minimum. The row is then set to exactly this width, and its layout must
        // not ask for more.
        const int narrow = row.minimumSizeHint().width();
        settleAt(narrow);
        return expect(wideBeside, "the keycap is under the name in a wide row")
            && expect(narrow < besideMinimum,
                "the narrowest row (" + std::to_string(narrow) + ") is no narrower than one with the keycap beside ("
                    + std::to_string(besideMinimum) + ")")
            && expect(row.keycapBelow(), "the keycap stays beside the name in the narrowest row")
            && expect(row.layout()->minimumSize().width() <= narrow,
                "the narrowest row's layout asks " + std::to_string(row.layout()->minimumSize().width()));
    });
    list.add("提案: 選ぶと鍵の動作になり、空白だけのメモは動作の名前に、メモがあれば残る", [] {
        // The note holds only a space, a tab and a space. It counts as no note, so choosing a
        // suggestion replaces it with the action's name.
        Assignment blank(UUID::random(), false, Gesture::swipe(3, SwipeDirection::down),
            AssignmentAction(Shortcut("a", { Modifier::command })), AppScope(), " \t ", true, false);
        // A copy that differs only in its note, so any difference between the two results comes
        // from the note.
        Assignment noted = blank;
        noted.note = "mine";
        const Assignment taken = withSuggestion(blank, Action::closeTab);
        const Assignment kept = withSuggestion(noted, Action::closeTab);
        const auto* keys = taken.action.get<Shortcut>();
        // The null test comes first because the action might not be a shortcut at all, and && then
        // keeps the pointer from being dereferenced.
        return expect(keys != nullptr && Suggestions::sameKeys(*keys, Suggestions::shortcut(Action::closeTab)),
                   "the action is not the suggestion's keys")
            && expectEqual("note", label(Action::closeTab), taken.note)
            && expectEqual("kept", std::string("mine"), kept.note)
            && expect(!taken.needsKey && taken.enabled, "still waiting or switched off");
    });
}

void pictureCases(CheckList& list)
{
    list.add("キーキャップ: 文字に左右 8、上下 2 と下の縁 1 を足した大きさ", [] {
        Keycap cap("Ctrl+W");
        Keycap dim("Ctrl+W", true);
        // The expected size is measured with the same font as the keycap, body font at medium
        // weight. If the keycap's font changes, this has to change with it.
        QFont font = Theme::bodyFont();
        font.setWeight(QFont::Medium);
        const QFontMetricsF metrics(font);
        // The text size is rounded up before the margins are added: 8 + 8 = 16 for the width and 2
        // + 2 + 1 = 5 for the height. A text 41.2 wide therefore gives 42 + 16 = 58.
        return expectEqual("width", int(std::ceil(metrics.horizontalAdvance("Ctrl+W"))) + 16, cap.sizeHint().width())
            && expectEqual("height", int(std::ceil(metrics.height())) + 5, cap.sizeHint().height())
            && expect(dim.dimmed() && !cap.dimmed(), "dimmed") && expect(cap.accessibleName().isEmpty(), "a name");
    });
    list.add("板: 横の層は真下に厚み分、回すと 1.6·厚み·sin(yaw) 横へ", [] {
        const MapRect pad { 20, 20, 200, 120 };
        const QPointF straight = TrackpadSlab::sideOffset({ pad, { 20, 0 }, 26, 9, false });
        // The second angle is the yaw. With a thickness of 9 and a turn of 30 degrees the shift is
        // 1.6 * 9 * 0.5 = 7.2 sideways, while the drop stays at 9.
        const QPointF turned = TrackpadSlab::sideOffset({ pad, { 20, 30 }, 26, 9, false });
        return expect(std::abs(straight.x()) < 1e-9 && straight.y() == 9, "side without a turn")
            && expect(std::abs(turned.x() - 1.6 * 9 * 0.5) < 1e-9 && turned.y() == 9, "side with a turn");
    });
    list.add("板: 平らなら面は板の四角そのもの、一点より小さい場所には何も描かず、影は板の下に落ちる", [] {
        // Left and top are 20 and the size is 200 by 120, so the flat face must run from 20 to 220
        // across and from 20 to 140 down.
        const MapRect pad { 20, 20, 200, 120 };
        const QRectF face = TrackpadSlab::topPath({ pad, MapAngle::flat(), 10, 9, false }).boundingRect();
        // Half a point of width is below the limit of one, so the result must be a null image even
        // though the height is ample.
        const QImage none = TrackpadSlab::render({ pad, { 20, 0 }, 26, 9, false }, QSizeF(0.5, 300), 1);
        const QImage slab = TrackpadSlab::render({ pad, MapAngle::flat(), 26, 9, false }, QSizeF(240, 200), 1);
        // Below the side layer (which ends at 140 + 9) only the shadows reach.
        const int shadow = qAlpha(slab.pixel(120, 160));
        // The point (120, 80) is the centre of the pad, 20 + 100 across and 20 + 60 down, where
        // the face must be opaque. The corner point below lies outside the pad and must stay
        // untouched.
        const int faceAlpha = qAlpha(slab.pixel(120, 80));
        const int beside = qAlpha(slab.pixel(2, 2));
        return expect(std::abs(face.left() - 20) < 0.01 && std::abs(face.right() - 220) < 0.01
                       && std::abs(face.top() - 20) < 0.01 && std::abs(face.bottom() - 140) < 0.01,
                   "the flat face is not the pad")
            && expect(none.isNull(), "a half-point area drew")
            && expect(shadow > 0 && shadow < 255, "no soft shadow under the slab: alpha " + std::to_string(shadow))
            && expectEqual("face", 255, faceAlpha) && expectEqual("far corner", 0, beside);
    });
    list.add("板: 描き直すたびに、いまの見た目・大きさの板を描く（前の絵を使うのは同じときだけ）", [] {
        const MapRect pad { 20, 20, 200, 120 };
        const SlabLook light { pad, { 20, 0 }, 26, 9, false };
        SlabLook dark = light;
        dark.dark = true;
        // One picture object serves all the draws below, so whatever it keeps from one call is
        // still there for the next. That makes a stale image detectable.
        SlabPicture picture;
        const auto drawn = [&picture](const SlabLook& look, QSize size) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined contents. Without this fill, the pixels the slab leaves
            // alone would be random and the comparisons meaningless.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            picture.paint(painter, look, QSizeF(size));
            return image;
        };
        // The reference drawing goes straight to TrackpadSlab::paint with no SlabPicture in
        // between, on an image prepared in the same way, so the two can be compared pixel for
        // pixel.
        const auto rendered = [](const SlabLook& look, QSize size) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            TrackpadSlab::paint(painter, look, QSizeF(size));
            return image;
        };
        const QSize small(240, 200);
        const QSize large(260, 220);
        // The order matters, since each step follows the state left by the one before: first draw,
        // exact repeat, new look, new size. The last line backs up the third: if light and dark
        // looked alike, a picture wrongly kept from the light draw would go unnoticed.
        return expect(drawn(light, small) == rendered(light, small), "the first picture")
            && expect(drawn(light, small) == rendered(light, small), "the same look again")
            && expect(drawn(dark, small) == rendered(dark, small), "a dark look kept the light picture")
            && expect(drawn(dark, large) == rendered(dark, large), "a larger area kept the smaller picture")
            && expect(rendered(dark, small) != rendered(light, small), "light and dark slabs are alike");
    });
}

} // namespace quorlin::SettingsWindowCheck
