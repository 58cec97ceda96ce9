// The `--selftest` mode: every built-in check, then the recorded-touch files
// named. The checks live in the folders' checks/; this is the one door the
// program has to them.
#pragma once

#include <string>
#include <vector>

namespace quorlin {

// `arguments` as the program was given them, `program` its own path; gives
// the exit status.
int runSelfTest(const std::vector<std::string>& arguments, char* program);

} // namespace quorlin
