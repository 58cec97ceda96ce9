// Process entry: the first argument picks a command-line mode, which prints,
// and ends the process with its exit code.
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>

#include "QuorlinCore/Checks/ActionCheck.hpp"
#include "QuorlinCore/Checks/AppGroupCheck.hpp"
#include "QuorlinCore/Checks/ContactLinkCheck.hpp"
#include "QuorlinCore/Checks/SettingsFileCheck.hpp"
#include "QuorlinCore/Checks/TargetAppCheck.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/app/CommandLine.hpp"
#include "quorlin/app/NormalStart.hpp"
#include "quorlin/engine/ActionRunCheck.hpp"
#include "quorlin/engine/ClickCheck.hpp"
#include "quorlin/engine/MacScreenCheck.hpp"
#include "quorlin/settings/SettingsCommands.hpp"
#include "quorlin/settings/SettingsStoreCheck.hpp"
#include "quorlin/text/InterfaceLanguageCheck.hpp"
#include "quorlin/text/LanguageChoices.hpp"
#include "quorlin/text/TranslationCheck.hpp"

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

int runSelfTest(int argc, char** argv, const std::vector<std::string>& arguments)
{
    // The engine's checks build real engines, which are Qt objects, and one
    // case runs the event loop with real time.
    QCoreApplication application(argc, argv);
    CheckList checks;
    checks.appendGroup("TranslationCheck", translationChecks);
    checks.appendGroup("InterfaceLanguageCheck", [] { return InterfaceLanguageCheck::run(); });
    checks.appendGroup("TargetAppCheck", [] { return TargetAppCheck::run(); });
    checks.appendGroup("MacScreenCheck", [] { return MacScreenCheck::run(); });
    checks.appendGroup("ClickCheck", [] { return ClickCheck::run(); });
    checks.appendGroup(
        "SettingsFileCheck", [] { return SettingsFileCheck::run(CommandLine::interfaceLanguageCodes()); });
    checks.appendGroup("SettingsStoreCheck", [] { return SettingsStoreCheck::run(); });
    checks.appendGroup("ActionCheck", [] { return ActionCheck::run(); });
    checks.appendGroup("AppGroupCheck", [] { return AppGroupCheck::run(); });
    checks.appendGroup("ActionRunCheck", [] { return ActionRunCheck::run(); });
    checks.appendGroup("ContactLinkCheck", [] { return ContactLinkCheck::run(); });
    return SelfTest::run(CommandLine::plainArguments(arguments), checks.results(), [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    });
}

int printVersion()
{
    std::cout << QuorlinInfo::productName << ' ' << QuorlinInfo::version << '\n';
    return 0;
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

    if (!arguments.empty()) {
        const std::string& option = arguments.front();
        if (option == "--selftest")
            return finished(runSelfTest(argc, argv, arguments));
        if (option == "--check-settings")
            return finished(runCheckSettings(CommandLine::plainArguments(arguments)));
        if (option == "--settings-guide")
            return finished(runSettingsGuide());
        if (option == "--version")
            return finished(printVersion());
        if (CommandLine::isUnknownOption(option)) {
            const std::string message = CommandLine::unknownOptionMessage(option);
            std::fwrite(message.data(), 1, message.size(), stderr);
            return 2;
        }
    }

    return runNormalStart(argc, argv);
}
