/*
 * Maps a start's first word to the function that runs it. One static table pairs each option word
 * with a function, or with none when the mode needs Qt, and both lookup and the unknown-option
 * test rest on it. The settings check gets its arguments through plainArguments, which drops the
 * option word and launch arguments.
 */
#include "quorlin/app/CommandLine.hpp"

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
    return runCheckSettings(CommandLine::plainArguments(arguments));
}

int settingsGuide(const std::vector<std::string>&)
{
    return runSettingsGuide();
}

} // namespace

const std::vector<CommandLine::Mode>& CommandLine::modes()
{
    // A mode without a function here needs Qt, and the Qt program's main() runs it.
    static const std::vector<Mode> list = {
        { "--selftest" },
        { "--snapshot" },
        { "--mac-screen", MacScreen::runReport },
        { "--check-settings", checkSettings },
        { "--settings-guide", settingsGuide },
        { "--docs-manifest" },
        { "--version", printVersion },
    };
    return list;
}

const CommandLine::Mode* CommandLine::findMode(std::string_view option)
{
    // The result points into the static list, so it stays valid after the call.
    for (const Mode& mode : modes()) {
        if (mode.option == option)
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
        // Option and value go as a pair: --check-settings -AppleLanguages (ja) a.toml leaves
        // a.toml. With no value after it, the extra step just ends the loop.
        if (startsWith(arguments[i], "-Apple") || startsWith(arguments[i], "-NS")) {
            ++i; // the dropped option's value goes with it
            continue;
        }
        plain.push_back(arguments[i]);
    }
    return plain;
}

// --probe needs its own exemption because it is not in the mode list.
bool CommandLine::isUnknownOption(const std::string& option)
{
    // Modes not built into this program are unknown options too.
    return findMode(option) == nullptr && startsWith(option, "--") && option != "--probe";
}

std::string CommandLine::unknownOptionMessage(const std::string& option)
{
    // Written by hand, not built from modes(), so a new mode must be added here too.
    return "unknown option " + option
        + "; use --probe, --selftest [paths], --snapshot <label>, --mac-screen [seconds], --check-settings [file], "
          "--settings-guide, --docs-manifest or --version\n";
}

} // namespace quorlin
