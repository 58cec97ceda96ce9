// The program as the user starts it without options: the engine runs on the
// touchpads and a virtual keyboard until a quit signal. Everything that
// cannot be used is named once on standard error, in plain words with its
// remedy, and the program keeps running with what it has.
#pragma once

namespace quorlin {

int runNormalStart(int argc, char** argv);

} // namespace quorlin
