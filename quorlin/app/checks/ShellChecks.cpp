#include "quorlin/app/checks/ShellChecks.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "quorlin/app/AppDelegate.hpp"
#include "quorlin/app/ContactAuthor.hpp"
#include "quorlin/app/NormalStart.hpp"
#include "quorlin/app/ShellEngine.hpp"
#include "quorlin/app/StatusMenu.hpp"
#include "quorlin/engine/Opener.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/Updates.hpp"
#include "quorlin/platform/linux/LinuxFileSystem.hpp"
#include "quorlin/platform/linux/UpdateFeed.hpp"
#include "quorlin/platform/pretend/RecordingAppLauncher.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/cards/MacUsesCard.hpp"
#include "quorlin/views/settings/pages/WhatsNew.hpp"
#include "quorlin/views/shell/StatusIcon.hpp"

namespace quorlin {

// ---------------------------------------------------------------------------

namespace UpdatesCheck {

// Feeds the two address tables through the same helper, once expecting refusal and once
// acceptance, then looks at the feed address this very run has.
CheckResults run()
{
    // The rows vary one thing at a time: no value, no host, another scheme, the reserved .invalid
    // domain in either letter case, with one or two trailing dots or as the whole host, and an
    // empty label in the middle of a host. A new refusal rule in HTTPSPlace::real needs a row
    // here.
    const std::vector<std::optional<std::string>> refused {
        std::nullopt,
        "",
        "https://",
        "http://example.com/appcast.xml",
        "ftp://example.com/appcast.xml",
        "https://quorlin.invalid/updates/appcast.xml",
        "HTTPS://Quorlin.INVALID/appcast.xml",
        "https://invalid/appcast.xml",
        "https://invalid./appcast.xml",
        "https://quorlin.invalid../appcast.xml",
        "https://updates..example.com/appcast.xml",
        "file:///tmp/appcast.xml",
        "not a url",
    };
    // The second row keeps the scheme and host in mixed case, so a comparison of the scheme that
    // minds letter case would fail here.
    const std::vector<std::string> accepted {
        "https://updates.example.com/quorlin/appcast.xml",
        "HTTPS://Updates.Example.com/appcast.xml",
    };
    // Turns the optional string into an optional view, because the table owns its strings while
    // the tested function takes views. The view points into the caller's string, which lives until
    // the call returns; an absent string stays absent and does not become an empty one.
    auto real = [](const std::optional<std::string>& text) {
        return HTTPSPlace::real(text ? std::optional<std::string_view>(*text) : std::nullopt).has_value();
    };

    CheckList checks;
    checks.add("アップデート: HTTPS でない・仮の .invalid・空の置き場では確かめない", [&] {
        bool passed = true;
        // The &= evaluates its right side even after a failure, so one run reports each address
        // that is wrongly let through, not just the first.
        for (const auto& candidate : refused)
            passed &= expect(!real(candidate), "gave a feed address: “" + candidate.value_or("nil") + "”");
        return passed;
    });
    checks.add("アップデート: HTTPS の置き場なら確かめる", [&] {
        bool passed = true;
        for (const auto& candidate : accepted)
            passed &= expect(real(candidate), "refused: “" + candidate + "”");
        return passed;
    });

    // Depends on where the program runs from: the check holds for a run that has no feed address,
    // and a run that does have one fails here and prints that address.
    checks.add("アップデート: ビルドのフォルダから動かしたとき（Info.plist なし）は確かめない", [] {
        const auto& feed = UpdateFeed::feedURL();
        return expect(!feed.has_value(),
            "the build folder gave a feed address: " + (feed ? feed->absoluteString : std::string()));
    });
    return checks.take();
}

} // namespace UpdatesCheck

// ---------------------------------------------------------------------------

namespace ContactCheck {

namespace {

const std::string prefix = "作者に連絡: ";
// A marker that no translation would hold. It is passed as the fallback text, so a key the bundle
// lacks can be told from a key whose translation is an empty string.
const std::string missing = "\x01";

// Looks a key up in one given language and reports nothing when the bundle or the key is absent.
// An empty translation comes back as an empty string, which the menu name check relies on to count
// "empty" apart from "missing".
std::optional<std::string> ownText(const std::optional<LanguageBundle>& bundle, TextKey key)
{
    if (!bundle)
        return std::nullopt;
    std::string text = bundle->localizedString(TextKeys::name(key), missing);
    if (text == missing)
        return std::nullopt;
    return text;
}

// Rebuilds the expected address by hand and compares it whole, so the order of the parameters
// matters as well: the page, then v, os and kind. "ja" expects the Japanese page, and every other
// language code the English one. A link that cannot be made is compared as the word "nothing",
// which makes the check fail with a readable message.
bool contactURLMatches(ContactLink::Kind kind, std::string_view language, const std::string& system)
{
    const std::string_view page = language == "ja" ? ContactLink::japanesePage : ContactLink::englishPage;
    const std::optional<URL> link = ContactAuthor::link(kind, language, ContactAuthor::systemVersion());
    const std::string expected = std::string(page) + "?v=" + std::string(QuorlinInfo::version) + "&os=" + system
        + "&kind=" + std::string(toString(kind));
    return expectEqual("the contact link (" + std::string(language) + ")", expected,
        link ? link->absoluteString : std::string("nothing"));
}

// The program's own links (the contact pages, the help's pages) open only
// over https, whichever way they are opened: the opener the shell and the
// settings window hand them to, and the test the settings window makes
// before it offers a link at all, which must agree with it.
bool ownLinksAreHttpsOnly()
{
    struct Row {
        std::string link;
        bool opens;
    };
    // Pairs each link with whether it may open. The scheme is matched without regard to case, must
    // be https exactly ("httpsx" is refused, though it begins the same), and must be present:
    // "//example.org/help" and "example.org/help" name a host but no scheme.
    const std::vector<Row> rows {
        { "https://example.org/help", true },
        { "HTTPS://example.org/help", true },
        { "http://example.org/help", false },
        { "file:///etc/passwd", false },
        { "ftp://example.org/file", false },
        { "javascript:alert(1)", false },
        { "mailto:someone@example.org", false },
        { "x-apple.systempreferences:com.apple.Trackpad-Settings.extension", false },
        { "httpsx://example.org/", false },
        { "https", false },
        { "//example.org/help", false },
        { "example.org/help", false },
        { "", false },
    };
    const LinuxFileSystem files;
    bool passed = true;
    for (const Row& row : rows) {
        // A fresh launcher and opener for each row, so that the number of recorded starts belongs
        // to this link alone and is 0 or 1.
        RecordingAppLauncher launcher;
        Opener opener(launcher, files, "/nonexistent-home");
        const bool opened = opener.openLink(row.link);
        const std::vector<std::string> started
            = row.opens ? std::vector<std::string> { "link " + row.link } : std::vector<std::string> {};
        const std::string what = "\"" + row.link + "\"";
        // The three answers must agree: what the opener returned, what reached the desktop, and
        // what the settings window would offer. The running result stands last in the chain, so an
        // earlier failure does not stop this row from being tested.
        passed = expectEqual(what + " opened by the opener", row.opens, opened)
            && expectEqual(what + " handed to the desktop", started.size(), launcher.started.size())
            && expectEqual(what + " offered by the settings window", row.opens, openerOpensLink(row.link)) && passed;
    }
    // Each contact page, opened as the menu opens it, reaches the desktop
    // through the opener: over https, and once.
    for (ContactLink::Kind kind : allCases<ContactLink::Kind>()) {
        RecordingAppLauncher launcher;
        Opener opener(launcher, files, "/nonexistent-home");
        // The callback takes the place of the menu's own way of opening a link, so the address
        // runs through the same https test as the rows above. An address the opener refused would
        // leave the launcher's record empty.
        ContactAuthor::openContactPage(kind, [&opener](const std::string& link) { opener.openLink(link); });
        // The count is compared first, and the test for an empty record comes before front(),
        // which must not be called on an empty vector.
        passed = expectEqual("contact pages opened", std::size_t { 1 }, launcher.started.size())
            && expect(!launcher.started.empty() && launcher.started.front().starts_with("link https://"),
                "a contact page not over https")
            && passed;
    }
    return passed;
}

} // namespace

CheckResults run()
{
    CheckList checks;
    checks.add(prefix + "自分のリンクは、どの開き方でも https のものだけを開く", ownLinksAreHttpsOnly);
    checks.add(
        prefix + "どの言語の画面でも、3 つの種類のどれもが、連絡のページの住所になる（日本語だけ日本語のページ）", [] {
            const std::string system = ContactLink::systemText(ContactAuthor::systemVersion());
            // Goes through every offered language with every kind of contact and stops at the
            // first mismatch, which contactURLMatches has already reported with its language.
            for (std::string_view language : InterfaceLanguage::offered)
                for (ContactLink::Kind kind : allCases<ContactLink::Kind>())
                    if (!contactURLMatches(kind, language, system))
                        return false;
            return true;
        });

    checks.add(prefix + "メニューの 3 つの項目は、8 つの言語とも、どれも名前が違い、空でない", [&] {
        bool passed = true;
        for (std::string_view language : InterfaceLanguage::offered) {
            const std::optional<LanguageBundle> bundle = InterfaceLanguage::bundle(language);
            // A set drops repeats, so its size shows whether names are alike. With "Bug", "Bug"
            // and "Other", found is 3 but the set holds 2, and the language fails.
            std::set<std::string> texts;
            std::size_t found = 0;
            bool empty = false;
            for (TextKey key : { TextKey::contactRequest, TextKey::contactBug, TextKey::contactOther })
                if (const auto text = ownText(bundle, key)) {
                    ++found;
                    texts.insert(*text);
                    empty = empty || text->empty();
                }
            passed &= expect(found == 3 && texts.size() == 3 && !empty,
                std::string(language) + ": contact menu names missing, empty or alike");
        }
        return passed;
    });

    // Collected before the check is added, because the number of tips is part of the check's name.
    // The keys are picked by the prefix of their names, so a new helpTip key is covered without a
    // change here.
    std::vector<TextKey> tipKeys;
    for (TextKey key : TextKeys::all())
        if (TextKeys::name(key).starts_with("helpTip"))
            tipKeys.push_back(key);
    checks.add(prefix + "「?」の説明（helpTip で始まる " + std::to_string(tipKeys.size())
            + " 個）は、8 つの言語とも 260 字以内",
        [&] {
            // Guards against a check that passes because it looked at nothing: if the keys were
            // renamed and the prefix matched none, the loops below would have no work and find no
            // fault.
            bool passed = expect(tipKeys.size() >= 20, "fewer than 20 tips");
            for (std::string_view language : InterfaceLanguage::offered) {
                const std::optional<LanguageBundle> bundle = InterfaceLanguage::bundle(language);
                for (TextKey key : tipKeys) {
                    // Length is counted in graphemes, what a reader sees as single characters, not
                    // in bytes; a Japanese character takes three bytes in UTF-8 but counts as one.
                    // A text that is absent measures 0 here, since this check judges length alone.
                    passed &= expect(Unicode::graphemeCount(ownText(bundle, key).value_or("")) <= 260,
                        "longer than 260: " + std::string(language) + ":" + std::string(TextKeys::name(key)));
                }
            }
            return passed;
        });
    return checks.take();
}

} // namespace ContactCheck

// ---------------------------------------------------------------------------

namespace ShellCheck {

namespace {

const std::string prefix = "シェル: ";

// An engine that is only its flags.
struct FlagEngine final : ShellEngine {
    bool isPaused = false;
    bool isTrying = false;
    bool permissionMissing = false;

    FlagEngine()
    {
        // The order of the tests is the order of importance: a missing permission hides both other
        // states, and a pause hides trying. With permissionMissing and isTrying both set, the text
        // is the one for the permission.
        statusText = [this] {
            if (permissionMissing)
                return tr(TextKey::menuNeedsPermission);
            if (isPaused)
                return tr(TextKey::menuPaused);
            if (isTrying)
                return tr(TextKey::menuTrying);
            return tr(TextKey::menuRunning);
        };
        needsAttention = [this] { return permissionMissing; };
        paused = [this] { return isPaused; };
        trying = [this] { return isTrying; };
        // Pausing ends trying and, below, trying ends a pause, so the two are never both on when
        // changed through these calls. Switching one off leaves the other alone. The checks may
        // also write the flags directly, which skips this rule.
        setPaused = [this](bool on) {
            isPaused = on;
            if (on)
                isTrying = false;
        };
        setTrying = [this](bool on) {
            isTrying = on;
            if (on)
                isPaused = false;
        };
        createdSettingsOnThisLaunch = [] { return false; };
        hasLoadedFile = [] { return true; };
        onboardingDone = [] { return true; };
        // The trouble's code and the sentences after it depend on the same flag, so an engine with
        // the permission reports neither.
        accessTrouble = [this] { return permissionMissing ? std::string("touchpadLocked") : std::string(); };
        accessSentences = [this] {
            return permissionMissing ? std::vector { tr(TextKey::bannerNeedsPermission) } : std::vector<std::string> {};
        };
        markOnboardingDone = [] {};
        setProbeActive = [](bool) {};
        settingsWindowClosed = [] {};
        stop = [] {};
    }
    // The functions set in the constructor hold this object's address. A copy would carry
    // functions that still read and write the flags of the original, so copying is ruled out;
    // declaring this also keeps a move from being generated.
    FlagEngine(const FlagEngine&) = delete;
    FlagEngine& operator=(const FlagEngine&) = delete;
};

// An update framework that records what it is asked.
class RecordingUpdater final : public Updater {
public:
    // Public, so that a check can change the updater's state behind the back of AppUpdates and see
    // whether the change is picked up.
    bool automatic = true;
    bool canCheck = true;
    int userChecks = 0;

    bool canCheckForUpdates() const override { return canCheck; }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool on) override { automatic = on; }
    void checkForUpdates() override { ++userChecks; }
};

// Pins the order in which the launch facts decide. A probe run comes before everything; then the
// guide, when the settings file was made just now or was read with the guide unfinished; then a
// trouble not yet seen, which opens the settings. With none of these the tray is enough, and
// without a tray the settings window opens in its place.
bool firstWindowRule()
{
    struct Row {
        std::string name;
        LaunchFacts facts;
        ShellWindow expected;
    };
    // The facts are given by position, so a field added or moved in LaunchFacts shifts their
    // meaning without an error from the compiler. The first rows leave out the seventh value,
    // whether the trouble was already seen, and take its default. "no file read, tray" shows that
    // an unfinished guide counts only once a file was read or made.
    const std::vector<Row> rows {
        { "probe, first launch", { true, true, false, false, false, true }, ShellWindow::touchCheck },
        { "probe, no tray", { true, false, true, true, true, false }, ShellWindow::touchCheck },
        { "file made now, no permission", { false, true, false, false, false, true }, ShellWindow::onboarding },
        { "guide not finished", { false, false, true, false, true, true }, ShellWindow::onboarding },
        { "no permission", { false, false, true, true, false, true }, ShellWindow::settings },
        { "all fine, tray", { false, false, true, true, true, true }, ShellWindow::none },
        { "all fine, no tray", { false, false, true, true, true, false }, ShellWindow::settings },
        { "no file read, tray", { false, false, false, false, true, true }, ShellWindow::none },
        // Once seen, a trouble is the tray's to show; without a tray the
        // window still stands in.
        { "no permission, seen", { false, false, true, true, false, true, true }, ShellWindow::none },
        { "no permission, seen, no tray", { false, false, true, true, false, false, true }, ShellWindow::settings },
        { "guide not finished, seen", { false, false, true, false, false, true, true }, ShellWindow::onboarding },
    };
    for (const Row& row : eachRow(rows))
        if (!expectEqual("the first window", int(row.expected), int(firstWindow(row.facts))))
            return false;
    return true;
}

bool menuLines()
{
    struct Row {
        std::string name;
        bool paused, trying, permissionMissing;
        std::vector<std::string> expectedHead;
    };
    const std::string resume = tr(TextKey::menuResume);
    const std::string pause = tr(TextKey::menuPause);
    const std::string tryText = tr(TextKey::menuTryMode);
    // In these lines "~" marks a greyed entry, "-" a separator, and "[ ]" or "[x]" an entry with a
    // check mark. The "attention" row sets trying as well: the status line speaks of the
    // permission while the try entry keeps its mark, so the two are worked out separately.
    const std::vector<Row> rows {
        { "running", false, false, false, { "~" + tr(TextKey::menuRunning), "-", pause, "[ ] " + tryText } },
        { "paused", true, false, false, { "~" + tr(TextKey::menuPaused), "-", resume, "[ ] " + tryText } },
        { "trying", false, true, false, { "~" + tr(TextKey::menuTrying), "-", pause, "[x] " + tryText } },
        { "attention", false, true, true, { "~" + tr(TextKey::menuNeedsPermission), "-", pause, "[x] " + tryText } },
    };
    for (const Row& row : eachRow(rows)) {
        FlagEngine engine;
        engine.isPaused = row.paused;
        engine.isTrying = row.trying;
        engine.permissionMissing = row.permissionMissing;
        // Each state is tried with and without an updater, since the entry for updates must depend
        // on the updater alone and leave the lines around it as they are.
        for (const bool hasUpdater : { true, false }) {
            // A copy without an updater shows the command greyed, with why.
            const std::vector<std::string> tail { tr(TextKey::menuSettings), "-", tr(TextKey::menuOpenAtLogin),
                tr(TextKey::menuTouchCheck), hasUpdater ? tr(TextKey::menuCheckForUpdates) : "~" + updatesOffLine(),
                tr(TextKey::contactMenu) + "  \u25B8", "-", tr(TextKey::menuQuit) };
            std::vector<std::string> expected = row.expectedHead;
            expected.insert(expected.end(), tail.begin(), tail.end());
            if (!expectEqual("the menu's lines", expected, statusMenuLines(engine, hasUpdater)))
                return false;
        }
        // The tool tip carries a second line, saying what to do, when the permission is missing.
        // In the other states it must end after the status text, without a trailing line break.
        const std::string remedy = row.permissionMissing ? "\n" + tr(TextKey::bannerNeedsPermission) : "";
        if (!expectEqual("the tool tip", "Quorlin \u2014 " + engine.statusText() + remedy, statusToolTip(engine)))
            return false;
    }
    return true;
}

// The icon drawn from a plain red square at four times the tray's 18 points.
bool iconPixels()
{
    QPixmap square(64, 64);
    square.fill(QColor(255, 0, 0));
    const QIcon red(square);
    const int size = 72;
    // A dot fills a square of this side in its corner, so half of it away from both edges is the
    // dot's middle, where no blended edge disturbs the colour. Image rows count downwards, which
    // is why the bottom points subtract from the size.
    const int dot = int(StatusIcon::dotPart * size);
    const QPoint centre(size / 2, size / 2);
    const QPoint bottomLeft(dot / 2, size - dot / 2);
    const QPoint bottomRight(size - dot / 2, size - dot / 2);
    const QPoint topLeft(dot / 2, dot / 2);
    // Allows a difference of 3 in each channel for rounding when colours are blended and
    // converted. Opacity is not compared.
    auto near = [](QColor got, QColor want) {
        return std::abs(got.red() - want.red()) <= 3 && std::abs(got.green() - want.green()) <= 3
            && std::abs(got.blue() - want.blue()) <= 3;
    };
    struct Row {
        std::string name;
        bool paused, trying, attention;
        int centreAlpha;
        bool blueLeft, orangeRight;
    };
    // The icon is dimmed while paused or trying: 0.4 of 255 is 102. Attention lifts the dimming,
    // so "trying with attention" expects 255 along with both dots, blue on the left and orange on
    // the right.
    const std::vector<Row> rows {
        { "running", false, false, false, 255, false, false },
        { "paused", true, false, false, 102, false, false },
        { "trying", false, true, false, 102, true, false },
        { "attention", false, false, true, 255, false, true },
        { "trying with attention", false, true, true, 255, true, true },
    };
    for (const Row& row : eachRow(rows)) {
        const QImage picture = StatusIcon::image(red, size, row.paused, row.trying, row.attention);
        const QColor middle = picture.pixelColor(centre);
        if (!expect(std::abs(middle.alpha() - row.centreAlpha) <= 2,
                "the icon's opacity at the centre is " + std::to_string(middle.alpha()) + ", not "
                    + std::to_string(row.centreAlpha)))
            return false;
        const QColor left = picture.pixelColor(bottomLeft);
        const QColor right = picture.pixelColor(bottomRight);
        // Both corners are read in every state, so a dot that appears where none belongs fails
        // just as a missing one does.
        if (!expectEqual("a blue dot at the bottom left", row.blueLeft, near(left, StatusIcon::tryingColour)))
            return false;
        if (!expectEqual(
                "an orange dot at the bottom right", row.orangeRight, near(right, StatusIcon::attentionColour)))
            return false;
        // Never a dot at the top.
        if (!expect(!near(picture.pixelColor(topLeft), StatusIcon::tryingColour)
                    && !near(picture.pixelColor(topLeft), StatusIcon::attentionColour),
                "a dot at the top left"))
            return false;
    }
    // Without an icon only the dots are drawn.
    const QImage dotsOnly = StatusIcon::image(QIcon(), size, false, true, true);
    return expectEqual("the centre without an icon", 0, dotsOnly.pixelColor(centre).alpha())
        && expect(near(dotsOnly.pixelColor(bottomLeft), StatusIcon::tryingColour), "no blue dot without an icon");
}

// The tray's symbol is one colour, the one asked for, in every shade of opacity
// the drawing has, and shows something at every size.
bool symbolOneColour()
{
    bool passed = true;
    // White, a dark grey and a strong pink: the last has three clearly different channels, so
    // swapped channels or a fixed grey ink would show.
    for (const QColor ink : { QColor(255, 255, 255), QColor(46, 52, 54), QColor(200, 30, 90) }) {
        const QIcon symbol = StatusIcon::symbolicIcon(ink);
        if (!expect(!symbol.isNull(), "no symbol"))
            return false;
        for (const int side : { 16, 22, 48 }) {
            const QImage picture = symbol.pixmap(QSize(side, side)).toImage();
            // Pixels of opacity 96 or more count as painted, and those still below 200 also as
            // half. A pixel at 120 adds to both counts, one at 230 only to the first, and one at
            // 50 is skipped.
            int painted = 0;
            int half = 0;
            int stray = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    // Edges are blended; the colour is read where it is mostly drawn.
                    const QColor colour = picture.pixelColor(x, y);
                    if (colour.alpha() < 96)
                        continue;
                    ++painted;
                    half += colour.alpha() < 200 ? 1 : 0;
                    // The tolerance of 8 leaves room for the rounding that comes from storing a
                    // colour multiplied by its opacity and dividing it out again.
                    const bool same = std::abs(colour.red() - ink.red()) <= 8
                        && std::abs(colour.green() - ink.green()) <= 8 && std::abs(colour.blue() - ink.blue()) <= 8;
                    stray += same ? 0 : 1;
                }
            const std::string at = " at " + std::to_string(side) + " px";
            // At 16 px at least 17 pixels must be painted, none may be of another colour, and some
            // must be half opaque. Without that last test a drawing flattened to full opacity
            // would still pass.
            passed = expect(painted > side, "an empty symbol" + at)
                && expectEqual("pixels of another colour" + at, 0, stray)
                && expect(half > 0, "the half-opaque strokes are lost" + at) && passed;
        }
    }
    return passed;
}

// The tray icon laid on the panels desktops ship, light and dark: in every
// state and at every size trays ask for, its symbol, not only a dot, stands
// out from the ground it is drawn on by the contrast that tells shapes
// apart.
bool iconReadsOnPanels()
{
    struct Panel {
        std::string name;
        QColor colour;
    };
    const std::vector<Panel> panels {
        { "white", QColor(255, 255, 255) },
        { "light grey (Adwaita, Breeze)", QColor(0xef, 0xf0, 0xf1) },
        { "mid grey", QColor(0x88, 0x88, 0x88) },
        { "dark grey (Breeze dark)", QColor(0x31, 0x36, 0x3b) },
        { "near black (swaybar)", QColor(0x1e, 0x1e, 0x1e) },
        { "black (GNOME's top bar)", QColor(0, 0, 0) },
    };
    struct State {
        std::string name;
        bool paused, trying, attention;
    };
    const std::vector<State> states {
        { "running", false, false, false },
        { "paused", true, false, false },
        { "trying", false, true, false },
        { "attention", false, false, true },
        { "trying with attention", false, true, true },
    };
    // Averages each channel over the collected pixels, so that the verdict rests on the symbol as
    // a whole and not on one strong pixel. The divisor is at least 1, so an empty list gives black
    // instead of a division by zero.
    const auto mean = [](const std::vector<QColor>& colours) {
        double red = 0, green = 0, blue = 0;
        for (const QColor& colour : colours) {
            red += colour.redF();
            green += colour.greenF();
            blue += colour.blueF();
        }
        const double n = double(std::max<std::size_t>(colours.size(), 1));
        return QColor::fromRgbF(float(red / n), float(green / n), float(blue / n));
    };
    for (const int side : { 16, 22, 24, 32, 48 }) {
        // The symbol's own pixels, drawn alone where the icon puts it.
        QImage glyph(side, side, QImage::Format_ARGB32_Premultiplied);
        glyph.fill(Qt::transparent);
        {
            QPainter painter(&glyph);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The rectangle may have a fractional size, so the pixmap is made at the rounded size
            // and then scaled into place. It must be the rectangle badgeImage uses, or the mask
            // would point at the wrong pixels. White is an arbitrary choice, as only the opacity
            // of this picture is read.
            const QRectF at = StatusIcon::badgeSymbolRect(QRectF(0, 0, side, side));
            const QPixmap symbol = StatusIcon::symbolicIcon(Qt::white).pixmap(at.size().toSize());
            painter.drawPixmap(at, symbol, QRectF(symbol.rect()));
        }
        // Rounded up with one more pixel for the blended rim: a dot 5.2 px wide gives 6 + 1 = 7.
        // Both bottom corners are left out in every state, even those without dots, so the same
        // area is judged throughout.
        const int dot = int(std::ceil(StatusIcon::dotPart * side)) + 1;
        // Mostly drawn: at 16 px the thin strokes cover few pixels whole.
        constexpr int markAlpha = 160;
        const auto inDot = [&](int x, int y) { return y >= side - dot && (x < dot || x >= side - dot); };
        // What the dots and strokes are seen against: the pad inside the
        // symbol's frame, whose stroke is 1.5 of its 16 units.
        const QRectF symbolRect = StatusIcon::badgeSymbolRect(QRectF(0, 0, side, side));
        const double unit = symbolRect.width() / 16;
        // Two units in from the sides and four from the top and bottom of the symbol's 16-unit
        // square. For a symbol 32 px wide a unit is 2 px, so the area starts 4 px right of and 8
        // px below its corner and measures 24 by 16 px.
        const QRectF inside(symbolRect.left() + 2 * unit, symbolRect.top() + 4 * unit, 12 * unit, 8 * unit);
        const auto alphaAt = [&](int x, int y) {
            return x < 0 || y < 0 || x >= side || y >= side ? 0 : glyph.pixelColor(x, y).alpha();
        };
        // Five states on six panels at five sizes make 150 pictures. The mask is drawn once for
        // each size and reused, since the symbol's place depends on the size alone.
        for (const State& state : states)
            for (const Panel& panel : panels) {
                // An opaque format filled with the panel's colour, so the pixels read below are
                // what a viewer would see after blending. The painter's own block ends it before
                // any pixel is read.
                QImage shown(side, side, QImage::Format_RGB32);
                shown.fill(panel.colour);
                {
                    QPainter painter(&shown);
                    painter.drawImage(
                        QPoint(0, 0), StatusIcon::badgeImage(side, state.paused, state.trying, state.attention));
                }
                std::vector<QColor> marks;
                std::vector<QColor> ground;
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x) {
                        if (inDot(x, y))
                            continue;
                        // Opacity sorts the pixels: 160 and above is symbol, 12 and below within
                        // the pad is ground, and those between, the blended edges, belong to
                        // neither, as they would pull the two averages together. The half pixel
                        // added tests the pixel's centre, not its corner.
                        if (alphaAt(x, y) >= markAlpha)
                            marks.push_back(shown.pixelColor(x, y));
                        else if (alphaAt(x, y) <= 12 && inside.contains(QPointF(x + 0.5, y + 0.5)))
                            ground.push_back(shown.pixelColor(x, y));
                    }
                const std::string at = state.name + " on " + panel.name + " at " + std::to_string(side) + " px";
                // Must come before the contrast: an empty list averages to black, and on a light
                // panel that could pass for a well visible symbol.
                if (!expect(marks.size() >= 8 && !ground.empty(), "no symbol drawn, " + at))
                    return false;
                const double ratio = LookAudit::contrast(mean(marks), mean(ground));
                if (!expect(ratio >= LookAudit::stateContrast,
                        "the symbol stands out by " + std::to_string(ratio) + ":1 only, " + at))
                    return false;
            }
    }
    return true;
}

// Covers reading a date, turning it into a point in time, showing it to the user, and the rules
// for the list of entries. A new release touches the end of this check, where the newest version
// and the first entry's id are compared.
bool whatsNewDates()
{
    using namespace std::chrono;
    struct Row {
        std::string name;
        std::string text;
        std::optional<year_month_day> expected;
    };
    // The text is cut at each hyphen, pieces that do not read as a whole number are dropped, and
    // exactly three numbers must remain and name a real day. So "2026-ab-12-08" loses "ab" and is
    // 8 December, "2026-12--8" holds an empty piece and the 8 is not negative, the 20-digit piece
    // does not fit and is dropped, while "2026-12-08-01" keeps four numbers and is refused.
    const std::vector<Row> rows {
        { "plain", "2026-12-08", year { 2026 } / December / 8 },
        { "short pieces", "2026-1-5", year { 2026 } / January / 5 },
        { "empty piece", "2026--12-08", year { 2026 } / December / 8 },
        { "plus sign", "+2026-+12-08", year { 2026 } / December / 8 },
        { "letters between", "2026-ab-12-08", year { 2026 } / December / 8 },
        { "month 13", "2026-13-01", std::nullopt },
        { "30 February", "2026-02-30", std::nullopt },
        { "two numbers", "2026-12", std::nullopt },
        { "empty", "", std::nullopt },
        { "29 February 2025", "2025-02-29", std::nullopt },
        { "29 February 2024", "2024-02-29", year { 2024 } / February / 29 },
        { "four numbers", "2026-12-08-01", std::nullopt },
        { "past 64 bits", "99999999999999999999-2026-12-08", year { 2026 } / December / 8 },
        { "negative month", "2026-12--8", year { 2026 } / December / 8 },
        { "day 0", "2026-12-00", std::nullopt },
    };
    for (const Row& row : eachRow(rows)) {
        const auto got = WhatsNew::day(row.text);
        if (!expectEqual("a date", row.expected.has_value(), got.has_value()))
            return false;
        // The comparison above has made sure that both sides hold a day or neither does, so
        // testing one of them is enough before both are read.
        if (got && !expect(*got == *row.expected, "another day"))
            return false;
        if (!expectEqual("a point in time", row.expected.has_value(), WhatsNew::date(row.text).has_value()))
            return false;
    }
    // Midnight of the day in the current time zone.
    const auto point = WhatsNew::date("2026-12-08");
    // The point can be read without a test because the first row of the table holds the same text;
    // had it not parsed, the check would have returned already.
    const std::time_t seconds = system_clock::to_time_t(*point);
    std::tm local {};
    localtime_r(&seconds, &local);
    // localtime_r counts months from 0, so December is 11. The hour and minute show that the day
    // begins by the local clock: a midnight taken in UTC would fail here in a zone away from UTC.
    if (!expect(local.tm_hour == 0 && local.tm_min == 0 && local.tm_mday == 8 && local.tm_mon == 11,
            "not midnight of 8 December"))
        return false;
    // An entry whose date does not read shows it as it is.
    const WhatsNew::Entry odd { "someday", "1.0.2", "hand.tap", TextKey::whatsNewV1Title, TextKey::whatsNewV1Body,
        SettingsSection::assignments };
    if (!expectEqual("the raw date text", std::string("someday"), odd.dateText()))
        return false;
    // A readable date in the interface language: its year, no weekday.
    const std::string shown = WhatsNew::entries.front().dateText();
    // Qt numbers the days from Monday as 1, so 2 is Tuesday, the weekday of 8 December 2026. If
    // the first entry's date changes, this number and the year searched for below must change with
    // it.
    const QLocale locale(QString::fromStdString(InterfaceLanguage::shared().current().locale.identifier()));
    if (!expect(shown.find("2026") != std::string::npos
                && shown.find(locale.dayName(2).toStdString()) == std::string::npos && shown != "2026-12-08",
            "the shown date is “" + shown + "”"))
        return false;
    // Ids that are alike fall together in the set, so it is as large as the list only when every
    // entry has an id of its own.
    std::set<std::string> ids;
    for (const WhatsNew::Entry& entry : WhatsNew::entries)
        ids.insert(entry.id());
    // The list runs from the newest entry to the oldest. Raising the program's version without
    // putting an entry of that version at the front fails here, and so does a new front entry
    // until the id spelled out below is updated.
    return expectEqual("distinct entries", WhatsNew::entries.size(), ids.size())
        && expectEqual("the newest entry's version", std::string(QuorlinInfo::version),
            std::string(WhatsNew::entries.front().version))
        && expectEqual(
            "the first entry's id", std::string("2026-12-08-cursorarrow.slash"), WhatsNew::entries.front().id());
}

// A waiting mark stands for a new version the user has not been shown. It is set in just one of
// the four cases, when the check was scheduled and the framework does not show the update itself.
bool remindersTable()
{
    struct Row {
        std::string name;
        bool handleShowing, userInitiated;
        bool waiting;
    };
    const std::vector<Row> rows {
        { "scheduled, not shown", false, false, true },
        { "scheduled, shown by the framework", true, false, false },
        { "asked for, not shown", false, true, false },
        { "asked for, shown", true, true, false },
    };
    const std::optional<URL> feed = HTTPSPlace::real(std::string_view("https://updates.example.com/appcast.xml"));
    for (const Row& row : eachRow(rows)) {
        // A new object for every row, so that a mark set by one row cannot be mistaken for the
        // answer of the next.
        AppUpdates updates(feed, [](const URL&, Reminders&) { return std::make_unique<RecordingUpdater>(); });
        updates.start();
        updates.reminders().willHandleShowingUpdate(row.handleShowing, row.userInitiated);
        if (!expectEqual("the waiting mark", row.waiting, updates.newVersionWaiting()))
            return false;
    }
    AppUpdates updates(feed, [](const URL&, Reminders&) { return std::make_unique<RecordingUpdater>(); });
    updates.start();
    const Reminders& answers = updates.reminders();
    // What the update framework is told on being asked: the feed's address, no extra profile keys,
    // support for gentle reminders, and to show a scheduled update itself only when it would be in
    // immediate focus, which is the argument here.
    if (!expect(answers.feedURLString() == feed->absoluteString, "the feed address asked for")
        || !expect(answers.allowedSystemProfileKeys().empty(), "a system profile is sent")
        || !expect(answers.supportsGentleScheduledUpdateReminders(), "no gentle reminders")
        || !expect(answers.standardUserDriverShouldHandleShowingScheduledUpdate(true)
                && !answers.standardUserDriverShouldHandleShowingScheduledUpdate(false),
            "scheduled updates shown out of focus"))
        return false;
    // Sets the mark through the one case that does so, then expects the user's attention to clear
    // it. The mark is set again afterwards, so that the end of the session has something to clear
    // too.
    updates.reminders().willHandleShowingUpdate(false, false);
    updates.reminders().didReceiveUserAttention();
    if (!expect(!updates.newVersionWaiting(), "attention kept the mark"))
        return false;
    updates.reminders().willHandleShowingUpdate(false, false);
    // The cast holds because the factory above makes this type and start() has run with a valid
    // feed; without a start there would be no updater to change. The switch is then flipped on the
    // updater alone, as the framework's own window could do.
    auto* updater = static_cast<RecordingUpdater*>(updates.controller());
    updater->automatic = false;
    updates.reminders().willFinishUpdateSession();
    // The end of a session does two things: it clears the mark and reads the automatic-check
    // switch again. Without the second, the settings would go on showing the value from before.
    return expect(!updates.newVersionWaiting(), "the session's end kept the mark")
        && expect(!updates.checksAutomatically(), "the automatic-check switch was not synced")
        && expect(updates.checksAutomatically() == updater->automatic, "the mirror differs");
}

bool startingAndChanges()
{
    const std::optional<URL> feed = HTTPSPlace::real(std::string_view("https://updates.example.com/appcast.xml"));
    // Counts the updaters made by both factories in this check, so the later test for 1 also
    // proves that the object without a feed never called its factory.
    int made = 0;
    AppUpdates updates(feed, [&made](const URL&, Reminders&) {
        ++made;
        return std::make_unique<RecordingUpdater>();
    });
    updates.start();
    updates.start();
    if (!expectEqual("updaters made by two starts", 1, made)
        || !expect(updates.updaterCanCheck() && updates.checksAutomatically(), "the updater's states not mirrored"))
        return false;
    int changes = 0;
    QObject::connect(&updates, &AppUpdates::newVersionWaitingChanged, [&changes] { ++changes; });
    // The mark starts off, so the first, third and fifth values change it and the second and
    // fourth repeat what is there: five calls, three signals.
    for (bool value : { true, true, false, false, true })
        updates.setNewVersionWaiting(value);
    if (!expectEqual("signals for three changes", 3, changes))
        return false;
    // No feed, or no framework: updates stay off.
    AppUpdates noFeed(std::nullopt, [&made](const URL&, Reminders&) {
        ++made;
        return std::make_unique<RecordingUpdater>();
    });
    noFeed.start();
    // The counterpart of the object above: here the feed is good but no factory is given. Both
    // must start without an updater and report their states as off.
    AppUpdates noFramework(feed);
    noFramework.start();
    return expectEqual("updaters made without a feed", 1, made)
        && expect(noFeed.controller() == nullptr && noFramework.controller() == nullptr, "an updater without a feed")
        && expect(!noFramework.checksAutomatically() && !noFramework.updaterCanCheck(), "states without an updater");
}

// A left click opens the menu, and so does a panel's request for it (a
// context-menu activation, as swaybar sends for a right click); a double
// click or a middle click opens nothing.
bool trayClicksOpenTheMenu()
{
    FlagEngine engine;
    AppUpdates updates(std::nullopt);
    StatusMenu menu(engine, updates, StatusMenu::Commands {});
    const std::vector<std::pair<QSystemTrayIcon::ActivationReason, bool>> cases {
        { QSystemTrayIcon::Trigger, true },
        { QSystemTrayIcon::Context, true },
        { QSystemTrayIcon::DoubleClick, false },
        { QSystemTrayIcon::MiddleClick, false },
    };
    for (const auto& [reason, opens] : cases) {
        menu.trayActivated(reason);
        const bool shown = menu.menu().isVisible();
        // Closes the menu before the next case. Otherwise the double click would find it still
        // open from the activation before and seem to have opened it.
        menu.menu().hide();
        if (!expectEqual("the menu open after activation " + std::to_string(int(reason)), opens, shown))
            return false;
    }
    return true;
}

// Where the menu cannot pop up by itself (Wayland), neither click nor the
// panel's request opens it as a window: they open the settings window.
bool trayClicksWhereNoMenuPopsUp()
{
    // Asks the deciding function directly, with the second value saying whether a menu can pop up
    // by itself, so the Wayland answers are tested on any desktop. The double and middle clicks do
    // nothing there either, and an unknown reason does nothing even where menus work.
    const std::vector<std::tuple<QSystemTrayIcon::ActivationReason, bool, TrayClick>> cases {
        { QSystemTrayIcon::Trigger, true, TrayClick::openMenu },
        { QSystemTrayIcon::Context, true, TrayClick::openMenu },
        { QSystemTrayIcon::Trigger, false, TrayClick::openSettings },
        { QSystemTrayIcon::Context, false, TrayClick::openSettings },
        { QSystemTrayIcon::DoubleClick, false, TrayClick::nothing },
        { QSystemTrayIcon::MiddleClick, false, TrayClick::nothing },
        { QSystemTrayIcon::Unknown, true, TrayClick::nothing },
    };
    for (const auto& [reason, popsUp, expected] : cases)
        if (!expect(trayClick(reason, popsUp) == expected,
                "activation " + std::to_string(int(reason)) + (popsUp ? " where menus pop up" : " on Wayland")
                    + " does the wrong thing"))
            return false;
    return true;
}

// Changes the state behind the menu, refreshes it and reads the items again, so an item that kept
// a value from its creation would be found out. The second half uses another menu for a desktop
// with its own startup file.
bool menuFollowsState()
{
    FlagEngine engine;
    AppUpdates updates(std::nullopt);
    LoginItem::Status login = LoginItem::Status::notRegistered;
    StatusMenu::Commands commands;
    // Held by reference, so that assigning to the variable later changes what the menu is told at
    // its next refresh. The variable is declared before the menu and therefore outlives it.
    commands.loginStatus = [&login] { return login; };
    StatusMenu menu(engine, updates, commands);
    engine.isTrying = true;
    login = LoginItem::Status::enabled;
    menu.refreshStatusMenu();
    if (!expect(menu.tryItem()->isChecked() && menu.loginItem()->isChecked(), "check marks missing")
        || !expect(!menu.updateItem()->isEnabled(), "the update item is enabled without an updater")
        || !expectEqual("the update item", updatesOffLine(), menu.updateItem()->text().toStdString())
        || !expect(updatesOffLine().find(tr(TextKey::generalUpdatesOff)) != std::string::npos,
            "the update item does not say why it is disabled"))
        return false;
    // The mark is set by hand, without an updater. A waiting version replaces the line about
    // updates being off and also makes the menu ask for attention, though the engine itself
    // reports no trouble.
    updates.setNewVersionWaiting(true);
    login = LoginItem::Status::requiresApproval;
    menu.refreshStatusMenu();
    if (!expectEqual("the update item", tr(TextKey::menuUpdateAvailable), menu.updateItem()->text().toStdString())
        || !expectEqual(
            "the login item", tr(TextKey::menuOpenAtLoginNeedsApproval), menu.loginItem()->text().toStdString())
        || !expect(!menu.loginItem()->isChecked(), "a check mark while waiting for approval")
        || !expect(menu.attention(), "a waiting update asks no attention"))
        return false;
    // The engine was trying until now, so one press shows both effects of setPaused: the pause
    // begins and trying ends. The item then offers to resume.
    menu.pauseItem()->trigger();
    menu.refreshStatusMenu();
    if (!expect(engine.isPaused && !engine.isTrying, "the pause item did not pause")
        || !expectEqual("the pause item", tr(TextKey::menuResume), menu.pauseItem()->text().toStdString()))
        return false;

    // Where the desktop reads no autostart folder, an entry there (left by
    // another desktop) shows no check: the item says what to add instead,
    // and writes nothing.
    std::optional<LoginItem::OwnStartup> own
        = LoginItem::OwnStartup { "Sway", "exec quorlin", "~/.config/sway/config" };
    int toggles = 0;
    StatusMenu::Commands ownCommands;
    ownCommands.loginStatus = [] { return LoginItem::Status::enabled; };
    ownCommands.ownStartup = [&own] { return own; };
    ownCommands.toggleLogin = [&toggles] { ++toggles; };
    StatusMenu swayMenu(engine, updates, ownCommands);
    // Triggered right after construction, without a refresh, so the menu has to know from the
    // start that this desktop starts programs in its own way. The login status says enabled on
    // purpose: it must not bring back a check mark.
    swayMenu.loginItem()->trigger();
    const std::string said = tr(TextKey::generalLoginOwnStartup, own->desktop, own->line, own->file);
    if (!expect(!swayMenu.loginItem()->isChecked() && !swayMenu.loginItem()->isCheckable(),
            "a check mark under a desktop that reads no autostart folder")
        || !expectEqual("the login item", ownStartupLine(*own), swayMenu.loginItem()->text().toStdString())
        || !expect(ownStartupLine(*own).find(said) != std::string::npos, "the login item does not name the line")
        || !expect(toggles == 0, "the login item wrote an autostart entry under Sway"))
        return false;
    // The menu's function reads this variable by reference, so emptying it acts like moving to a
    // desktop that does read the autostart folder. A refresh is needed before the item changes its
    // behaviour.
    own.reset();
    swayMenu.refreshStatusMenu();
    swayMenu.loginItem()->trigger();
    // The count covers both presses: 1 means that the second one switched and the first one did
    // not.
    return expect(toggles == 1, "the login item does not switch where the desktop reads the autostart folder");
}

// The menu's first line tells the state and does nothing: it reads, in
// each look, yet softer than the commands below it, so that it does not
// pass for one.
bool statusLineLooksInformational()
{
    FlagEngine engine;
    AppUpdates updates(std::nullopt);
    StatusMenu menu(engine, updates, {});
    // The strongest ink in a row against the row's own ground, read at its
    // right end where no text reaches.
    const auto inkContrast = [](const QImage& image, const QRect& row) {
        const QColor ground = image.pixelColor(row.right() - 2, row.center().y());
        // Two equal colours have a contrast of 1, the lowest possible, so a row without any text
        // yields 1. The scan stops short of the column where the ground was read.
        double strongest = 1;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x < row.right() - 4; ++x)
                strongest = std::max(strongest, LookAudit::contrast(image.pixelColor(x, y), ground));
        return strongest;
    };
    const Appearance looks[] = { Appearance::light, Appearance::dark };
    bool passed = true;
    for (const Appearance look : looks) {
        Theme::showAppearance(look);
        menu.refreshStatusMenu();
        // The menu is never shown here, so its style and size have to be settled by hand before it
        // is drawn and its rows are measured. The look is changed before the refresh, so that the
        // colours belong to the look being tested.
        menu.menu().ensurePolished();
        menu.menu().adjustSize();
        const QImage image = menu.menu().grab().toImage();
        const double status = inkContrast(image, menu.menu().actionGeometry(menu.statusLine()));
        const double command = inkContrast(image, menu.menu().actionGeometry(menu.settingsItem()));
        const std::string at = look == Appearance::light ? " (light)" : " (dark)";
        // Two limits hold the line between them: strong enough to read as text, yet below 0.8 of a
        // command's contrast. With a command at 15:1 the status line must stay under 12:1.
        passed = expect(status >= LookAudit::textContrast,
                     "the status line reads at " + std::to_string(status) + ":1 only" + at)
            && expect(status < 0.8 * command,
                "the status line (" + std::to_string(status) + ":1) is as strong as a command ("
                    + std::to_string(command) + ":1)" + at)
            && passed;
    }
    // The appearance is shared by the whole program, so it goes back to following the system
    // before later checks draw anything. Failures are gathered in the loop instead of returning
    // early, so this line is reached in either case.
    Theme::showAppearance(Appearance::system);
    return passed;
}

// Qt's Wayland client's warnings stay off standard error; its criticals,
// its other categories' warnings and the program's own lines do not.
bool qtWaylandWarningsQuiet()
{
    quietenQt();
    const QLoggingCategory wayland("qt.qpa.wayland");
    const QLoggingCategory xcb("qt.qpa.xcb");
    const QLoggingCategory plain("default");
    // Read into a variable before the rules are cleared, because clearing them makes Qt work out
    // every category's levels again and the answer would be lost.
    const bool quiet = !wayland.isWarningEnabled() && wayland.isCriticalEnabled() && xcb.isWarningEnabled()
        && plain.isWarningEnabled();
    // An empty rule text removes what quietenQt set, so the checks that come later see Qt's usual
    // warnings.
    QLoggingCategory::setFilterRules(QString());
    return expect(quiet, "qt.qpa.wayland warns, or more than its warnings went quiet");
}

} // namespace

// The names given here are what a failure is listed under. The check of Qt's warnings stands last,
// so its rules are in force for none of the checks before it.
CheckResults run()
{
    CheckList checks;
    checks.add(prefix + "最初の窓（トレイあり・なし）", firstWindowRule);
    checks.add(prefix + "メニューの文字（動作中・停止中・お試し・要注意）", menuLines);
    checks.add(prefix + "メニューは開くたびに状態を映す", menuFollowsState);
    checks.add(
        prefix + "トレイの左クリックとパネルのメニュー要求（右クリック）でメニューが開く", trayClicksOpenTheMenu);
    checks.add(prefix + "Wayland ではトレイのクリックとメニュー要求で設定の窓が開き、メニューの窓は出ない",
        trayClicksWhereNoMenuPopsUp);
    checks.add(prefix + "メニューの状態の行は押せるものに見えず、どの見た目でも読める", statusLineLooksInformational);
    checks.add(prefix + "アイコンの画素（0.4 の薄さ、右下にオレンジ、左下に青）", iconPixels);
    checks.add(prefix + "トレイの記号は頼んだ一色で、どの大きさでも描かれる", symbolOneColour);
    checks.add(prefix + "トレイのアイコンの記号は明るいパネルでも暗いパネルでも読める", iconReadsOnPanels);
    checks.add(prefix + "新しいことの日付", whatsNewDates);
    checks.add(prefix + "アップデートの知らせへの答え", remindersTable);
    checks.add(prefix + "アップデートは一度だけ始まり、onChange は変わったときだけ", startingAndChanges);
    checks.add(prefix + "Qt の Wayland の警告だけが標準エラーに出ない", qtWaylandWarningsQuiet);
    return checks.take();
}

} // namespace ShellCheck

} // namespace quorlin
