// The argument rules shared by the command-line modes.
#pragma once

#include <string>
#include <vector>

namespace quorlin::CommandLine {

// The interface languages the settings checks and the guide are given, in order.
const std::vector<std::string>& interfaceLanguageCodes();

// The arguments after the option word, without the launch arguments that the
// system or a development tool adds ("-Apple…", "-NS…", each with its value).
std::vector<std::string> plainArguments(const std::vector<std::string>& arguments);

// Any other word beginning with "--" than the modes and "--probe".
bool isUnknownOption(const std::string& option);

std::string unknownOptionMessage(const std::string& option);

} // namespace quorlin::CommandLine
