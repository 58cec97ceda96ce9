#include "quorlin/command/CommandLine.hpp"

#include <iostream>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/engine/MacScreen.hpp"
#include "quorlin/settings/SettingsCommands.hpp"

namespace quorlin {

namespace {

bool startsWith(const std::string& text, std::string_view prefix)
{
    return std::string_view(text).substr(0, prefix.size()) == prefix;
}

int printVersion(const std::vector<std::string>&)
{
    std::cout << QuorlinInfo::productName << ' ' << QuorlinInfo::version << '\n';
    return 0;
}

int checkSettings(const std::vector<std::string>& arguments)
{
    return runCheckSettings(CommandLine::plainArguments(arguments), CommandLine::interfaceLanguageCodes());
}

int settingsGuide(const std::vector<std::string>&)
{
    return runSettingsGuide(CommandLine::interfaceLanguageCodes());
}

int printHelp(const std::vector<std::string>&)
{
    std::cout << CommandLine::helpText();
    return 0;
}

// "--a, --b or --c": the options as the refusal lists them.
std::string optionList()
{
    std::string list;
    const auto& all = CommandLine::modes();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0)
            list += i + 1 == all.size() ? " or " : ", ";
        list += all[i].usage;
    }
    return list;
}

} // namespace

const std::vector<CommandLine::Mode>& CommandLine::modes()
{
    // A mode without a function here needs Qt, and the Qt program's main() runs
    // it; "--probe" is the running program itself, with the touch check open,
    // and like a plain start takes no words after it. A word that a mode
    // would not read is refused rather than passed over, so a mistyped
    // command line never looks as if it had done what was asked.
    static const std::vector<Mode> list = {
        { "--probe", nullptr, "--probe", "start with the touch check open" },
        { "--selftest", nullptr, "--selftest [paths]",
            "run every built-in check, then the touch recordings named (a folder: its *.json files)", {},
            anyNumberOfWords },
        { "--snapshot", nullptr, "--snapshot <label> [--dark]",
            "draw the windows and pages into snapshots/<label> in the application folder", {}, anyNumberOfWords },
        { "--mac-screen", MacScreen::runReport, "--mac-screen [seconds]",
            "report whether one of the system's full-screen views is up, then every change", {}, anyNumberOfWords },
        { "--check-settings", checkSettings, "--check-settings [file]",
            "check a settings file (default: the user's) and say what it does not use as written", {}, 1 },
        { "--settings-guide", settingsGuide, "--settings-guide", "print the guide to the settings file" },
        { "--docs-manifest", nullptr, "--docs-manifest",
            "print the interface's vocabulary in Japanese and English as JSON" },
        { "--version", printVersion, "--version", "print the name and version", "-v" },
        { "--help", printHelp, "--help", "print these options", "-h" },
    };
    return list;
}

const CommandLine::Mode* CommandLine::findMode(std::string_view option)
{
    for (const Mode& mode : modes()) {
        if (mode.option == option || (!mode.shortOption.empty() && mode.shortOption == option))
            return &mode;
    }
    return nullptr;
}

const std::vector<std::string>& CommandLine::interfaceLanguageCodes()
{
    static const std::vector<std::string> codes = { "en", "ja", "zh-Hans", "zh-Hant", "ko", "de", "fr", "es" };
    return codes;
}

std::vector<std::string> CommandLine::plainArguments(const std::vector<std::string>& arguments)
{
    std::vector<std::string> plain;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (startsWith(arguments[i], "-Apple") || startsWith(arguments[i], "-NS")) {
            ++i; // the dropped option's value goes with it
            continue;
        }
        plain.push_back(arguments[i]);
    }
    return plain;
}

std::optional<std::string> CommandLine::refusedArgument(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return std::nullopt;
    const Mode* mode = findMode(arguments.front());
    if (mode == nullptr)
        return arguments.front();
    if (mode->mostWords == anyNumberOfWords)
        return std::nullopt;
    // No word at all after a mode that takes none, launch arguments included,
    // as for a plain start.
    if (mode->mostWords == 0)
        return arguments.size() > 1 ? std::optional<std::string>(arguments[1]) : std::nullopt;
    const std::vector<std::string> plain = plainArguments(arguments);
    if (plain.size() > static_cast<std::size_t>(mode->mostWords))
        return plain[static_cast<std::size_t>(mode->mostWords)];
    return std::nullopt;
}

std::string CommandLine::unknownOptionMessage(const std::string& argument)
{
    const char* what
        = startsWith(argument, "-") && findMode(argument) == nullptr ? "unknown option " : "unexpected argument ";
    // An empty argument would leave nothing after the words to show what was refused.
    return what + (argument.empty() ? std::string("\"\"") : argument) + "; use " + optionList() + "\n";
}

std::string CommandLine::helpText()
{
    std::string text = std::string("Usage: quorlin [option]\n\nWithout an option, starts ")
        + std::string(QuorlinInfo::productName)
        + ": gestures on the touchpad send keys, and the tray icon's menu opens its windows.\n\nOptions:\n";
    for (const Mode& mode : modes()) {
        std::string names = mode.shortOption.empty() ? "    " : std::string(mode.shortOption) + ", ";
        names += mode.usage;
        text += "  " + names;
        text += names.size() < 32 ? std::string(32 - names.size(), ' ') : std::string("\n") + std::string(34, ' ');
        text += std::string(mode.summary) + "\n";
    }
    return text;
}

} // namespace quorlin
