// The Qt program: the `quorlin` command starts it, with its own arguments,
// for the modes that need Qt and for the application itself.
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

#include "QuorlinCore/Checks/ActionCheck.hpp"
#include "QuorlinCore/Checks/AppGroupCheck.hpp"
#include "QuorlinCore/Checks/ContactLinkCheck.hpp"
#include "QuorlinCore/Checks/SettingsFileCheck.hpp"
#include "QuorlinCore/Checks/TargetAppCheck.hpp"
#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/app/DocsManifest.hpp"
#include "quorlin/app/NormalStart.hpp"
#include "quorlin/app/Snapshots.hpp"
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
#include "quorlin/platform/checks/DesktopGesturesCheck.hpp"
#include "quorlin/platform/checks/FrontSourceCheck.hpp"
#include "quorlin/settings/SettingsStore.hpp"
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

namespace {

using namespace quorlin;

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
    CheckList checks;
    checks.appendGroup("TranslationCheck", translationChecks);
    checks.appendGroup("InterfaceLanguageCheck", [] { return InterfaceLanguageCheck::run(); });
    // The theme's checks report in the wording group, after the words.
    checks.appendGroup("WordingCheck", [] {
        CheckResults results = WordingCheck::run();
        ThemeCheck::run(results);
        return results;
    });
    checks.appendGroup("LayoutCheck", [] { return LayoutCheck::run(); });
    checks.appendGroup("KeyboardLayoutCheck", [] { return KeyboardLayoutCheck::run(); });
    checks.appendGroup("HelpCoverage", [] { return HelpCoverage::run(); });
    checks.appendGroup("DocsManifestCheck", [] { return DocsManifestCheck::run(); });
    checks.appendGroup("UpdatesCheck", [] { return UpdatesCheck::run(); });
    checks.appendGroup("ShellCheck", [] { return ShellCheck::run(); });
    checks.appendGroup("AccessWordsCheck", [] { return AccessWordsCheck::run(); });
    checks.appendGroup("TargetAppCheck", [] { return TargetAppCheck::run(); });
    checks.appendGroup("KeySenderCheck", [] { return KeySenderCheck::run(); });
    checks.appendGroup("HoldCheck", [&realTimerHold] { return HoldCheck::run(std::move(realTimerHold)); });
    checks.appendGroup("MacScreenCheck", [] { return MacScreenCheck::run(); });
    checks.appendGroup("ClickCheck", [] { return ClickCheck::run(); });
    checks.appendGroup(
        "SettingsFileCheck", [] { return SettingsFileCheck::run(CommandLine::interfaceLanguageCodes()); });
    checks.appendGroup("SettingsStoreCheck", [] { return SettingsStoreCheck::run(); });
    checks.appendGroup("ActionCheck", [] { return ActionCheck::run(); });
    checks.appendGroup("AppGroupCheck", [] { return AppGroupCheck::run(); });
    checks.appendGroup("ActionRunCheck", [] {
        return ActionRunCheck::run(
            { .groups = ActionRunCheck::groupTextChecks, .confirmations = ActionRunCheck::confirmationChecks });
    });
    checks.appendGroup("ActionEditorCheck", [] { return ActionEditorCheck::run(); });
    checks.appendGroup("SettingsWindowCheck", [] { return SettingsWindowCheck::run(); });
    checks.appendGroup("PagesCheck", [] { return PagesCheck::run(); });
    checks.appendGroup("NoticeCheck", [] { return NoticeCheck::run(); });
    checks.appendGroup("ContactLinkCheck", [] { return ContactLinkCheck::run(); });
    checks.appendGroup("ProbeCheck", [] { return ProbeCheck::run(); });
    checks.appendGroup("GuideCheck", [] { return GuideCheck::run(); });
    checks.appendGroup("ContactCheck", [] { return ContactCheck::run(); });
    checks.appendGroup("DesktopGesturesCheck", [] { return DesktopGesturesCheck::run(); });
    checks.appendGroup("DesktopOverlapCheck", [] { return DesktopOverlapCheck::run(); });
    checks.appendGroup("FrontSourceCheck", [] { return FrontSourceCheck::run(InterfaceLanguage::resourceFolder()); });
    return SelfTest::run(CommandLine::plainArguments(arguments), checks.take(), [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    });
}

// A mode whose output could not be written (a full disk, a closed pipe) has
// not done its job, whatever it found.
int finished(int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return status != 0 ? status : 1;
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Whatever runs here shows the appearance its settings ask for.
    SettingsStore::showAppearancesWith(&Theme::showAppearance);

    // The command has refused unknown options already, and ran the modes that
    // need no Qt; the others (CommandLine::modes() without a function) run here.
    if (!arguments.empty()) {
        const std::string& option = arguments.front();
        if (option == "--selftest")
            return finished(runSelfTest(arguments, argc > 0 ? argv[0] : const_cast<char*>("quorlin")));
        if (option == "--snapshot")
            return finished(Snapshots::run(arguments, argc > 0 ? argv[0] : const_cast<char*>("quorlin")));
        if (option == "--docs-manifest")
            return finished(DocsManifest::run());
    }

    return runNormalStart(argc, argv);
}
