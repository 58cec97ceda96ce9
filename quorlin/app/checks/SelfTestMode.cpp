// The `--selftest` mode: the application's check groups, in the order they
// print, and the core's among them where CoreChecks.cpp places them. The
// checks are built into the program but kept apart from it: the program
// reaches them only through this mode (SelfTestMode.hpp), and what they build
// stands on pretend facilities, so nothing here posts a key, starts an
// application, shows a file or touches the user's clipboard.
#include "quorlin/app/SelfTestMode.hpp"

#include <QApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Checks/CoreChecks.hpp"
#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/app/checks/AccessWordsCheck.hpp"
#include "quorlin/app/checks/DesktopOverlapCheck.hpp"
#include "quorlin/app/checks/DocsManifestCheck.hpp"
#include "quorlin/app/checks/HelpCoverage.hpp"
#include "quorlin/app/checks/ShellChecks.hpp"
#include "quorlin/command/CommandLine.hpp"
#include "quorlin/engine/checks/ActionRunCheck.hpp"
#include "quorlin/engine/checks/ClickCheck.hpp"
#include "quorlin/engine/checks/HoldCheck.hpp"
#include "quorlin/engine/checks/KeySenderCheck.hpp"
#include "quorlin/engine/checks/KeyboardLayoutCheck.hpp"
#include "quorlin/engine/checks/MacScreenCheck.hpp"
#include "quorlin/engine/checks/SwitchedOffPadCheck.hpp"
#include "quorlin/platform/checks/DesktopGesturesCheck.hpp"
#include "quorlin/platform/checks/FrontSourceCheck.hpp"
#include "quorlin/platform/linux/SingleInstance.hpp"
#include "quorlin/settings/checks/SettingsStoreCheck.hpp"
#include "quorlin/text/LanguageChoices.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/checks/InterfaceLanguageCheck.hpp"
#include "quorlin/text/checks/TranslationCheck.hpp"
#include "quorlin/text/checks/WordingCheck.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/checks/ThemeCheck.hpp"
#include "quorlin/views/guide/checks/GuideCheck.hpp"
#include "quorlin/views/notice/checks/NoticeCheck.hpp"
#include "quorlin/views/probe/checks/ProbeCheck.hpp"
#include "quorlin/views/settings/checks/ActionEditorCheck.hpp"
#include "quorlin/views/settings/checks/ApprovalTextCheck.hpp"
#include "quorlin/views/settings/checks/LayoutCheck.hpp"
#include "quorlin/views/settings/checks/PagesCheck.hpp"
#include "quorlin/views/settings/checks/SettingsWindowCheck.hpp"

namespace quorlin {

namespace {

// The language checks read an old settings file and list the language menu;
// both live above the text tables, so they come in as hooks.
CheckResults translationChecks()
{
    InterfaceLanguageCheck::Hooks hooks;
    hooks.decodeSettingsLanguage = [](std::string_view text) -> std::optional<std::optional<std::string>> {
        try {
            return std::optional<std::optional<std::string>>(std::in_place, Settings::decode(text).language);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    hooks.languageChoices = [] {
        std::vector<InterfaceLanguageCheck::LanguageChoice> choices;
        for (const LanguageChoices::Item& item : LanguageChoices::items())
            choices.push_back({ item.code, item.title });
        return choices;
    };
    return TranslationCheck::run(hooks);
}

} // namespace

int runSelfTest(const std::vector<std::string>& arguments, char* program)
{
    // The command line's own tests need only the recordings they name; the
    // whole self-test is run as a process once, by its own test.
    if (std::getenv("QUORLIN_SELFTEST_RECORDINGS_ONLY") != nullptr)
        return SelfTest::runRecordings(CommandLine::plainArguments(arguments), [](const std::string& line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
        });
    // The checks build widgets that are never shown and use Qt's clipboard:
    // on the offscreen platform neither reaches the desktop.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The checks' widgets are never shown: Qt's notes about what the offscreen
    // platform cannot do (raise a window, grab the keyboard) say nothing about
    // the checks, whose reasons alone belong on standard error.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    int argc = 1;
    char* argv[] = { program, nullptr };
    QApplication application(argc, argv);
    Theme::useIconTheme();

    // The one case that waits on real timers is started first: its waiting
    // then overlaps the other checks, whose own event loops give its timers
    // their turns, instead of adding to them.
    std::shared_ptr<LaterCheck> realTimerHold = HoldCheck::startRealTimerCase();
    std::vector<SelfTest::Group> groups {
        { "TranslationCheck", translationChecks },
        { "InterfaceLanguageCheck", [] { return InterfaceLanguageCheck::run(); } },
        // The theme's checks report in the wording group, after the words.
        { "WordingCheck",
            [] {
                CheckResults results = WordingCheck::run();
                ThemeCheck::run(results);
                return results;
            } },
        { "LayoutCheck", [] { return LayoutCheck::run(&SingleInstance::selfCheck); } },
        { "KeyboardLayoutCheck", [] { return KeyboardLayoutCheck::run(); } },
        { "HelpCoverage", [] { return HelpCoverage::run(); } },
        { "DocsManifestCheck", [] { return DocsManifestCheck::run(); } },
        { "UpdatesCheck", [] { return UpdatesCheck::run(); } },
        { "ShellCheck", [] { return ShellCheck::run(); } },
        { "AccessWordsCheck", [] { return AccessWordsCheck::run(); } },
        { "KeySenderCheck", [] { return KeySenderCheck::run(); } },
        { "HoldCheck", [&realTimerHold] { return HoldCheck::run(std::move(realTimerHold)); } },
        { "MacScreenCheck", [] { return MacScreenCheck::run(); } },
        { "ClickCheck", [] { return ClickCheck::run(); } },
        { "SwitchedOffPadCheck", [] { return SwitchedOffPadCheck::run(); } },
        { "SettingsStoreCheck", [] { return SettingsStoreCheck::run(); } },
        { "ActionRunCheck",
            [] {
                return ActionRunCheck::run(
                    { .groups = ActionRunCheck::groupTextChecks, .confirmations = ActionRunCheck::confirmationChecks });
            } },
        { "ActionEditorCheck", [] { return ActionEditorCheck::run(); } },
        { "SettingsWindowCheck", [] { return SettingsWindowCheck::run(); } },
        { "PagesCheck", [] { return PagesCheck::run(); } },
        { "NoticeCheck", [] { return NoticeCheck::run(); } },
        { "ProbeCheck", [] { return ProbeCheck::run(); } },
        { "GuideCheck", [] { return GuideCheck::run(); } },
        { "ContactCheck", [] { return ContactCheck::run(); } },
        { "DesktopGesturesCheck", [] { return DesktopGesturesCheck::run(); } },
        { "DesktopOverlapCheck", [] { return DesktopOverlapCheck::run(); } },
        { "FrontSourceCheck", [] { return FrontSourceCheck::run(InterfaceLanguage::resourceFolder()); } },
    };
    SelfTest::placeCoreGroups(groups, CommandLine::interfaceLanguageCodes());
    CheckList checks;
    for (const SelfTest::Group& group : groups)
        checks.appendGroup(group.name, group.run);
    return SelfTest::run(CommandLine::plainArguments(arguments), checks.take(), [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    });
}

} // namespace quorlin
