// The argument rules shared by the command-line modes, and the list of modes.
#pragma once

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
};

// Every mode of the command: the one place a mode is declared, and with it
// whether it needs Qt.
const std::vector<Mode>& modes();
// The mode named by the option word; none when no mode has that name.
const Mode* findMode(std::string_view option);

// The interface languages the settings checks and the guide are given, in order.
const std::vector<std::string>& interfaceLanguageCodes();

// The arguments after the option word, without the launch arguments that the
// system or a development tool adds ("-Apple…", "-NS…", each with its value).
std::vector<std::string> plainArguments(const std::vector<std::string>& arguments);

// Any other word beginning with "--" than the modes and "--probe".
bool isUnknownOption(const std::string& option);

std::string unknownOptionMessage(const std::string& option);

} // namespace quorlin::CommandLine
