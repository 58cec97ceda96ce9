/*
 * Holds the words for missing key or touchpad access to one wording across the places that show
 * them. Each row of the first check sets up pretend devices, builds a real engine on them and
 * works out the expected status, sentences and commands. These are then compared, one place after
 * another, with what the views and text functions give for that engine. Two smaller checks cover
 * devices that change while the engine lives, and the commands inside the translated sentences.
 * The interface language is shared state, so a check that chooses one gives it back through a
 * destructor.
 */
#include "quorlin/app/checks/AccessWordsCheck.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QToolButton>

#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/app/LiveShellEngine.hpp"
#include "quorlin/app/NormalStart.hpp"
#include "quorlin/app/StatusMenu.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/Pasteboard.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/TouchInput.hpp"
#include "quorlin/platform/pretend/MemoryPasteboard.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/platform/pretend/PretendPostingAccess.hpp"
#include "quorlin/platform/pretend/PretendTouchInput.hpp"
#include "quorlin/platform/pretend/RecordingAppLauncher.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/common/CopyField.hpp"
#include "quorlin/views/common/RemedyList.hpp"
#include "quorlin/views/guide/OnboardingView.hpp"
#include "quorlin/views/probe/ProbeView.hpp"
#include "quorlin/views/settings/window/AppLookup.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"

namespace quorlin::AccessWordsCheck {

namespace {

using K = TextKey;

// What the system shows the program in one row of the table.
struct Devices {
    bool uinputThere = true;
    // Counts only while uinputThere holds: Rig grants the posting right when both are true, so a
    // row for a missing module can leave this at its default.
    bool uinputWritable = true;
    // None: no touchpad; else whether this user may read it.
    std::optional<bool> padReadable = true;
    // Changes the remedy and not the trouble: with the keys locked the status stays
    // menuCannotSendKeys, while the sentence turns from bannerCannotSendKeys into
    // bannerCannotSendKeysRuleInstalled.
    bool ruleInstalled = false;
};

// A real engine on pretend devices, their state set before it is made.
struct Rig {
    // Declared before the engine and so destroyed after it. The engine's time function reads this
    // member through a captured `this`, so a Rig has to stay where it was built.
    PretendClock clock { 100 };
    PretendTouchInput* input = nullptr;
    // Points into an object that the engine owns, so it is good only while the engine lives.
    // Through it a case can change the devices after the engine has been made.
    PretendPostingAccess* posting = nullptr;
    std::unique_ptr<Engine> engine;

    explicit Rig(const Devices& devices)
    {
        // The input and posting parts are replaced below, before the engine takes the parts; the
        // others stay as quietParts made them.
        Engine::Parts parts = EngineRig::quietParts([](const KeySender::Posted&) {}, [] { return false; },
            std::make_shared<std::optional<std::string>>(), [this] { return clock.now(); });
        auto pads = std::make_unique<PretendTouchInput>();
        // Tests whether a value is there, not what it is: a padReadable of false still plugs a pad
        // in, one that may not be read, and only an empty value leaves the engine without a
        // touchpad.
        if (devices.padReadable)
            pads->plug({ "/dev/input/event5", "Pad", 100, 70, false, *devices.padReadable });
        auto access = std::make_unique<PretendPostingAccess>();
        access->answer = devices.uinputThere && devices.uinputWritable;
        access->missing = !devices.uinputThere;
        access->rule = devices.ruleInstalled;
        // The plain pointers have to be taken before the moves below, which leave both unique
        // pointers empty.
        input = pads.get();
        posting = access.get();
        parts.input = std::move(pads);
        parts.posting = std::move(access);
        engine = std::make_unique<Engine>(std::move(parts), clock);
        // As the housekeeping does: a pad that may be read is read from now on.
        engine->source().refreshPermissions(false);
    }
};

std::vector<QString> labelTexts(const QWidget& view)
{
    std::vector<QString> texts;
    // The views here are never shown on a screen, so isVisible() would be false for each label.
    // isVisibleTo() asks instead whether the label would appear if the view were shown, which
    // leaves out the hidden ones.
    for (const QLabel* label : view.findChildren<QLabel*>())
        if (label->isVisibleTo(&view))
            texts.push_back(label->text());
    return texts;
}

bool has(const std::vector<QString>& texts, const std::string& text)
{
    // Compares whole label texts: a label that holds the words among others does not count.
    return std::find(texts.begin(), texts.end(), QString::fromStdString(text)) != texts.end();
}

// Puts the line break between sentences and none at the end, so the result can equal a tool tip
// exactly. An empty list gives an empty string.
std::string lines(const std::vector<std::string>& sentences)
{
    std::string text;
    for (const std::string& sentence : sentences)
        text += (text.empty() ? "" : "\n") + sentence;
    return text;
}

// Every place names every trouble in the same words, keys first, with the
// remedy that fits; without a trouble none of them speaks of one.
bool everyPlaceSaysTheSame()
{
    // One combination of devices and what must be said about it. Device fields that a row does not
    // name keep their defaults, so { .uinputWritable = false } still has a readable touchpad and
    // no installed rule.
    struct Row {
        std::string name;
        Devices devices;
        // The short names for the status line, in the order they are joined: trouble with the keys
        // comes before trouble with the touchpad.
        std::vector<K> status;
        std::vector<K> sentences;
        // Words the English sentences hold, and words they must not hold.
        std::vector<std::string> remedy;
        // Guards against a remedy for another trouble, such as "modprobe" where the module is
        // there and only the right is lacking.
        std::vector<std::string> notSaid;
    };
    const std::string reload = "sudo udevadm control --reload && sudo udevadm trigger";
    const std::vector<Row> rows {
        { "nothing in the way", {}, {}, {}, {}, { "udev", "modprobe" } },
        { "no touchpad: a missing device, no right", { .padReadable = std::nullopt }, { K::menuNoTouchpad },
            { K::bannerNoTouchpad }, { "once one is connected" }, { "permission", "udev", "input group", "allowed" } },
        { "no uinput module", { .uinputThere = false }, { K::menuCannotSendKeys }, { K::bannerNoUinputModule },
            // Not loaded now, however the package loads it at startup: the
            // words say both, never that it is loaded.
            { "module is not loaded now", "sudo modprobe uinput", "restart the computer", "loads it at startup" },
            { "udev", "input group", "every boot" } },
        { "keys without the right, no rule", { .uinputWritable = false }, { K::menuCannotSendKeys },
            { K::bannerCannotSendKeys }, { "install Quorlin's udev rule", "input group" }, { "modprobe", "log out" } },
        { "keys without the right, the rule installed but the session not restarted",
            { .uinputWritable = false, .ruleInstalled = true }, { K::menuCannotSendKeys },
            { K::bannerCannotSendKeysRuleInstalled }, { "udev rule is installed", "log out and back in", reload },
            { "install Quorlin's", "input group", "modprobe" } },
        { "a touchpad without the right, no rule", { .padReadable = false }, { K::menuNeedsPermission },
            { K::bannerNeedsPermission }, { "install Quorlin's udev rule", "input group" }, { "log out", "modprobe" } },
        { "a touchpad without the right, the rule installed but the session not restarted",
            { .padReadable = false, .ruleInstalled = true }, { K::menuNeedsPermission },
            { K::bannerNeedsPermissionRuleInstalled }, { "udev rule is installed", "log out and back in", reload },
            { "install Quorlin's", "input group" } },
        { "no uinput module and no touchpad", { .uinputThere = false, .padReadable = std::nullopt },
            { K::menuCannotSendKeys, K::menuNoTouchpad }, { K::bannerNoUinputModule, K::bannerNoTouchpad },
            { "sudo modprobe uinput", "once one is connected" }, { "permission", "udev", "allowed" } },
        { "neither right, no rule", { .uinputWritable = false, .padReadable = false },
            { K::menuCannotSendKeys, K::menuNeedsPermission }, { K::bannerCannotSendKeys, K::bannerNeedsPermission },
            { "install Quorlin's udev rule", "join the input group" }, { "log out", "modprobe" } },
        { "neither right, the rule installed", { .uinputWritable = false, .padReadable = false, .ruleInstalled = true },
            { K::menuCannotSendKeys, K::menuNeedsPermission },
            { K::bannerCannotSendKeysRuleInstalled, K::bannerNeedsPermissionRuleInstalled },
            { "log out and back in", reload }, { "install Quorlin's", "input group" } },
    };
    // The remedy and notSaid fragments are English, and tr() follows the shared language, so
    // English has to be chosen before the first sentence is looked up.
    InterfaceLanguage::shared().choose("en");
    // The loop below returns early at the first mismatch; the destructor takes the language choice
    // back on those paths as well.
    struct Back {
        ~Back() { InterfaceLanguage::shared().choose(std::nullopt); }
    } back;
    for (const Row& row : eachRow(rows)) {
        // Each row gets its own engine, so nothing remembered from one combination of devices
        // reaches the next.
        Rig rig(row.devices);
        Engine& engine = *rig.engine;
        // Two troubles are joined by the listDot text. For no module and no touchpad that is
        // menuCannotSendKeys, listDot, menuNoTouchpad.
        std::string status;
        for (const K key : row.status)
            status += (status.empty() ? "" : tr(K::listDot)) + tr(key);
        std::vector<std::string> sentences;
        for (const K key : row.sentences)
            sentences.push_back(tr(key));
        const bool ready = sentences.empty();
        // Without a trouble the status line still says something, namely that the program runs;
        // only the sentences are empty then.
        const std::string shownStatus = ready ? tr(K::menuRunning) : status;

        // The fragments are tried on the expected sentences themselves, before any view is built.
        // That ties down what the English text says, while the comparisons further on tie down
        // that each place uses it. In the row without a trouble this text is empty, so its notSaid
        // words cannot be found.
        const std::string all = lines(sentences);
        for (const std::string& words : row.remedy)
            if (!expect(all.find(words) != std::string::npos, "the sentences lack \"" + words + "\": " + all))
                return false;
        for (const std::string& words : row.notSaid)
            if (!expect(all.find(words) == std::string::npos, "the sentences say \"" + words + "\": " + all))
                return false;

        // Standard error, the tray's line and its tooltip.
        const LiveShellEngine shell(engine, rig.clock);
        std::string tip = "Quorlin \u2014 " + shownStatus;
        for (const std::string& sentence : sentences)
            tip += "\n" + sentence;
        // The status is the first line of the menu, and the "~" in front marks it as disabled. The
        // false stands for a copy without an updater, which does not touch that line. The chain
        // stops at the first place that differs.
        if (!expectEqual("standard error", sentences, accessLines(engine.source()))
            || !expectEqual("the tray's line", "~" + shownStatus, statusMenuLines(shell, false).front())
            || !expectEqual("the tooltip", tip, statusToolTip(shell))
            || !expectEqual("the remembered trouble", ready, shell.accessTrouble().empty()))
            return false;

        // The settings window: one banner names every trouble in the status
        // line's words, its tooltip the sentences, while the sidebar says
        // only that something needs attention; then the General page.
        RecordingAppLauncher apps;
        // The launcher and the clipboard are made before the window that is given them, so they
        // are destroyed after it.
        MemoryPasteboard clipboard;
        const std::unique_ptr<SettingsWindow> window(
            engineSettingsWindow(engine, rig.clock, { apps, clipboard }, ShellActions {}));
        window->refresh();
        const std::vector<QString> assigned = labelTexts(*window);
        // The strips of the first drawing go at the next turn of the loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::size_t naming = 0;
        // Counted only after the deferred deletions above, so a strip from the first drawing
        // cannot be counted beside its successor. With no trouble `all` is empty, so a banner
        // without a tool tip would match too, and the expected count is zero.
        for (const Banner* banner : window->findChildren<Banner*>())
            naming += banner->toolTip().toStdString() == all;
        if (!expect(has(assigned, shownStatus), "the window does not say: " + shownStatus)
            || !expectEqual("banners with the sentences", std::size_t(ready ? 0 : 1), naming))
            return false;
        // Asked only when there is a trouble; the search covers the labels of the whole window,
        // not just the sidebar.
        if (!ready
            && !expect(has(assigned, tr(K::statusNeedsAttention)), "the sidebar does not say it needs attention"))
            return false;
        window->model().setSection(WindowModel::Section::general);
        window->refresh();
        // No event loop runs here, so widgets given to deleteLater() would stay in the tree. They
        // are deleted now, before the search for the General page's labels and remedies.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // There granted access is one line; a trouble is the guide's short
        // sentence with its command set apart under it.
        if (ready) {
            if (!expect(has(labelTexts(*window), tr(K::generalAccessibilityOn)),
                    "the General page does not say: " + tr(K::generalAccessibilityOn)))
                return false;
        } else {
            // Found by type and object name together; renaming the list in the view makes this
            // search return null, which the next line reports as a failure.
            const auto* remedies = window->findChild<RemedyList*>("accessRemedies");
            if (!expect(remedies != nullptr, "the General page has no remedies"))
                return false;
            std::string words;
            std::vector<std::string> commands, shown;
            for (const AccessRemedy& remedy : accessRemedies(engine.source().access())) {
                words += (words.empty() ? "" : "\n") + remedy.sentence;
                if (!remedy.command.empty()) {
                    // Erasing before adding leaves one copy of a shared command, at the place of
                    // its last use. When keys and touchpad both need the rule reloaded, the first
                    // remedy adds the command, the second removes it and adds it again, and the
                    // list ends with one entry.
                    std::erase(commands, remedy.command);
                    commands.push_back(remedy.command);
                }
            }
            for (const QString& command : remedies->commands())
                shown.push_back(command.toStdString());
            if (!expectEqual("the General page's sentences", words, remedies->sentences().toStdString())
                || !expectEqual("the General page's commands", commands, shown))
                return false;
        }

        // The touch check: a sentence a trouble, the command its remedy
        // names set apart under it, copied whole by its button.
        ProbeView probe(probeEngine(engine, {}, [&clipboard](const std::string& text) {
            // The copy buttons write to the same clipboard that the check reads back, so a click
            // can be followed to its result without the desktop's own clipboard.
            clipboard.write({ { { std::string(Pasteboard::plainTextType), text } } });
        }));
        const auto* touchCheck = probe.findChild<QWidget*>("accessWords");
        // The null test has to stand first: the visibility test after it goes through the pointer.
        // The block exists in the ready state as well and is merely hidden.
        if (!expect(touchCheck != nullptr, "the touch check has no access words")
            || !expectEqual("the touch check shows them", !ready, touchCheck->isVisibleTo(&probe)))
            return false;
        std::vector<std::string> probeSentences, probeCommands, wantedSentences, wantedCommands;
        // U+2060 is an invisible character that forbids a line break, so a label may hold it
        // without looking different. It is taken out of a copy of the text, and the label keeps
        // its own.
        for (const QLabel* sentence : touchCheck->findChildren<QLabel*>("accessSentence"))
            probeSentences.push_back(sentence->text().replace(QChar(0x2060), QString()).toStdString());
        for (const CopyField* field : touchCheck->findChildren<CopyField*>())
            probeCommands.push_back(field->command().toStdString());
        // A command two troubles share stands once, under the second.
        std::string guideWords;
        for (const AccessRemedy& remedy : accessRemedies(engine.source().access())) {
            // Sentences are kept one for each trouble even when two of them share a command; only
            // the commands below are reduced to one.
            wantedSentences.push_back(remedy.sentence);
            guideWords += (guideWords.empty() ? "" : "\n") + remedy.sentence;
            if (!remedy.command.empty())
                std::erase(wantedCommands, remedy.command);
            if (!remedy.command.empty())
                wantedCommands.push_back(remedy.command);
        }
        if (!expectEqual("the touch check's sentences", wantedSentences, probeSentences)
            || !expectEqual("the touch check's commands", wantedCommands, probeCommands))
            return false;
        // back() on an empty list is undefined, and a row without a command has no button to
        // press. The lists were just found equal, so the last field belongs to the last wanted
        // command.
        if (!wantedCommands.empty()) {
            touchCheck->findChildren<CopyField*>().back()->copyButton()->click();
            if (!expectEqual(
                    "the touch check copies", std::optional<std::string>(wantedCommands.back()), clipboard.plainText()))
                return false;
        }

        // The guide's last step promises working gestures only when they work.
        GuideShell read;
        read.settings = [&engine] { return engine.store().settings(); };
        read.copyText = [&clipboard](const std::string& text) {
            clipboard.write({ { { std::string(Pasteboard::plainTextType), text } } });
        };
        // Opened directly at the last step, so the rows need not walk through the guide to reach
        // it.
        OnboardingView guide(guideEngine(engine, std::move(read)), rig.clock, 2.0, OnboardingStep::done);
        guide.move(0);
        // The expected body is made with the settings the engine holds now and a lookup over the
        // desktop's installed programs, since doneBody is told which app scopes reach no program.
        // The words for a trouble are compared only when there is one.
        if (!expectEqual("the guide's title", tr(ready ? K::onbDoneTitle : K::onbDoneTroubleTitle),
                guide.titleText()->text().toStdString())
            || !expectEqual("the guide's body",
                doneBody(ready, engine.store().settings(),
                    [lookup = AppLookup::system(desktopApps())](
                        const AppScope& scope) { return lookup.reachesNoApp(scope); }),
                guide.bodyText()->text().toStdString())
            || !expectEqual("the guide names the troubles", !ready, guide.accessShown())
            || (!ready && !expectEqual("the guide's words", guideWords, guide.accessWords().toStdString())))
            return false;
        // Five steps back from the last one is the permission step. It says in one line that
        // access is granted, or else repeats the sentences gathered from the remedies above.
        guide.move(-5);
        if (!expectEqual("the permission step", ready ? tr(K::generalAccessibilityOn) : guideWords,
                guide.accessWords().toStdString()))
            return false;
        // Each command a remedy names stands apart under its sentence, which
        // leaves it out, and its button copies it whole.
        const std::vector<std::string>& commands = wantedCommands;
        std::vector<std::string> shown;
        for (const QString& command : guide.commandsShown())
            shown.push_back(command.toStdString());
        if (!expectEqual("the guide's commands", commands, shown))
            return false;
        for (const std::string& command : commands)
            if (!expect(guideWords.find(command) == std::string::npos, "a sentence repeats the command " + command))
                return false;
        const QList<QToolButton*> copies = guide.findChildren<QToolButton*>();
        // This counts each QToolButton inside the guide, not only the copy buttons, so a tool
        // button added to this step for another purpose has to be told apart here.
        if (!expectEqual("copy buttons", commands.size(), std::size_t(copies.size())))
            return false;
        if (!commands.empty()) {
            copies.back()->click();
            if (!expectEqual("the copied command", std::optional<std::string>(commands.back()), clipboard.plainText()))
                return false;
        }
    }
    return true;
}

// The words follow the devices: a rule installed, or the uinput module
// loaded, while the program runs changes the remedy at the next look.
bool wordsFollowTheDevices()
{
    // Starts with no module, a touchpad that may not be read and no rule installed.
    Rig rig({ .uinputThere = false, .padReadable = false });
    TouchSource& source = rig.engine->source();
    const std::vector<std::string> before = accessSentences(source.access());
    // Only the missing mark is taken away; the right to post is still refused. The trouble with
    // the keys therefore remains and changes its words from the missing module to the session that
    // has to be restarted.
    rig.posting->missing = false;
    rig.posting->rule = true;
    // The same call the Rig makes after building the engine; the words are read again only after
    // this new look at the devices.
    source.refreshPermissions(false);
    const std::vector<std::string> after = accessSentences(source.access());
    // Both troubles must change their sentence, since the one installed rule bears on keys and
    // touchpad alike. The log's name joins the two troubles with a plus, keys first.
    return expectEqual(
               "before", std::vector<std::string> { tr(K::bannerNoUinputModule), tr(K::bannerNeedsPermission) }, before)
        && expectEqual("after",
            std::vector<std::string> {
                tr(K::bannerCannotSendKeysRuleInstalled), tr(K::bannerNeedsPermissionRuleInstalled) },
            after)
        && expectEqual("the log's name", std::string("cannotSendKeys+touchpadLocked"), accessCode(source.access()));
}

// A command that a remedy names stands word for word in its sentence in
// every language, so the box that sets it apart shows what the words say.
bool commandsStandInEveryLanguage()
{
    struct Back {
        ~Back() { InterfaceLanguage::shared().choose(std::nullopt); }
    } back;
    // Two states whose remedies name commands: the first leads to modprobe, the second, locked on
    // both sides with the rule installed, to the udev reload.
    const std::vector<AccessState> states { { KeysAccess::noModule, TouchpadAccess::ready, false },
        { KeysAccess::locked, TouchpadAccess::locked, true } };
    for (const std::string_view language : InterfaceLanguage::offered) {
        InterfaceLanguage::shared().choose(std::string(language));
        // A trouble has a full sentence that contains its command and a second one to stand above
        // the command when it is set apart. The first must contain the command exactly, the second
        // must not. The test that commandAside has a value comes before it is read.
        for (const AccessState& state : states)
            for (const AccessTrouble& trouble : accessTroubles(state))
                if (!trouble.command.empty()
                    && (!expect(tr(trouble.sentence).find(trouble.command) != std::string::npos,
                            std::string(language) + ": \"" + tr(trouble.sentence) + "\" lacks " + trouble.command)
                        || !expect(trouble.commandAside.has_value(),
                            "\"" + tr(trouble.sentence) + "\" has no sentence to stand over its command")
                        || !expect(tr(*trouble.commandAside).find(trouble.command) == std::string::npos,
                            std::string(language) + ": \"" + tr(*trouble.commandAside) + "\" names " + trouble.command
                                + " that stands below it")))
                    return false;
    }
    // The commands the remedies name, in the troubles' order.
    const auto commands = [](const AccessState& state) {
        // Shared commands are not merged here, so the second state names the reload twice, once
        // for the keys and once for the touchpad. Merging them is left to the places that show the
        // commands.
        std::vector<std::string> named;
        for (const AccessRemedy& remedy : accessRemedies(state))
            if (!remedy.command.empty())
                named.push_back(remedy.command);
        return named;
    };
    return expectEqual("the commands", std::vector<std::string> { "sudo modprobe uinput" }, commands(states[0]))
        && expectEqual("the commands",
            std::vector<std::string> { "sudo udevadm control --reload && sudo udevadm trigger",
                "sudo udevadm control --reload && sudo udevadm trigger" },
            commands(states[1]));
}

} // namespace

// The first and the last check choose languages and undo the choice themselves, so the order of
// the three does not matter to their words.
CheckResults run()
{
    CheckList checks;
    checks.add(
        "使えないもの: どの場所も、どの組み合わせでも同じ言葉で全部を挙げ、合う手当てを言う", everyPlaceSaysTheSame);
    checks.add("使えないもの: 規則が入る、モジュールが読まれると、次に見たとき言葉が変わる", wordsFollowTheDevices);
    checks.add("使えないもの: 手当てのコマンドはどの言語でも文のとおりに入っている", commandsStandInEveryLanguage);
    return checks.take();
}

} // namespace quorlin::AccessWordsCheck
