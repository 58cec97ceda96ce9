#include "quorlin/app/CommandLine.hpp"

#include <string_view>

namespace quorlin {

namespace {

bool startsWith(const std::string& text, std::string_view prefix)
{
    return std::string_view(text).substr(0, prefix.size()) == prefix;
}

} // namespace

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

bool CommandLine::isUnknownOption(const std::string& option)
{
    // Modes not built into this program are unknown options too.
    const bool known = option == "--selftest" || option == "--version" || option == "--check-settings"
        || option == "--settings-guide";
    return !known && startsWith(option, "--") && option != "--probe";
}

std::string CommandLine::unknownOptionMessage(const std::string& option)
{
    return "unknown option " + option
        + "; use --probe, --selftest [paths], --snapshot <label>, --mac-screen [seconds], --check-settings [file], "
          "--settings-guide, --docs-manifest or --version\n";
}

} // namespace quorlin
