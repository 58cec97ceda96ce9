// The argument rules shared by the command-line modes, and the list of modes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin::CommandLine {

// A mode of the command, named by its option word. Most modes only read and
// print: they run in the `quorlin` process itself, which never loads Qt, as
// mapping and relocating Qt's libraries would take longer than the work. A
// mode that needs Qt runs in the Qt program (quorlin-app), which the command
// starts in its own place with the same arguments.
struct Mode {
    std::string_view option;
    // Runs the mode on all the arguments (the option word first) and gives
    // its exit status; none for a mode that needs Qt.
    int (*runWithoutQt)(const std::vector<std::string>& arguments) = nullptr;
    // The option with what may follow it, as the option list shows it.
    std::string_view usage;
    // One line on what the mode does, for --help.
    std::string_view summary;
    // The one-letter form, if the mode has one.
    std::string_view shortOption = {};
    // How many words may follow the option (launch arguments not counted);
    // a word past them is refused, as a stray word alone would be.
    int mostWords = 0;
};

// The mostWords of a mode that takes any number of words.
inline constexpr int anyNumberOfWords = -1;

// Every mode of the command: the one place a mode is declared, and with it
// whether it needs Qt.
const std::vector<Mode>& modes();
// The mode named by the option word (or its one-letter form); none when no
// mode has that name.
const Mode* findMode(std::string_view option);

// The interface languages the settings checks and the guide are given, in order.
const std::vector<std::string>& interfaceLanguageCodes();

// The arguments after the option word, without the launch arguments that the
// system or a development tool adds ("-Apple…", "-NS…", each with its value).
std::vector<std::string> plainArguments(const std::vector<std::string>& arguments);

// The first argument that no mode takes where it stands: an unknown option,
// a stray word, or a word after a mode that takes none. None when the
// command line is one the program runs.
std::optional<std::string> refusedArgument(const std::vector<std::string>& arguments);

// The refusal of an argument, with the list of options, for standard error.
std::string unknownOptionMessage(const std::string& argument);

// What --help prints: the usage and every option with its summary.
std::string helpText();

} // namespace quorlin::CommandLine
