// touch-replay FILE.evemu: plays a touchpad recording through the program's
// input road and prints the touch source's notes, one line per recognised
// gesture ("1.234 tap3"), then "frames: N, gestures: M". A recording that
// cannot be read, or of a device the program cannot serve, gives one line on
// standard error and exit status 2.
#include <cstdio>
#include <string>
#include <variant>

#include "tests/tools/EvemuRecording.hpp"
#include "tests/tools/TouchReplay.hpp"

int main(int argc, char** argv)
{
    using namespace quorlin;
    if (argc != 2) {
        std::fputs("usage: touch-replay FILE.evemu\n", stderr);
        return 2;
    }
    const std::string path = argv[1];
    const auto recording = EvemuRecording::read(path);
    if (const auto* problem = std::get_if<std::string>(&recording)) {
        std::fprintf(stderr, "touch-replay: %s: %s\n", path.c_str(), problem->c_str());
        return 2;
    }
    const auto replay = TouchReplay::run(std::get<EvemuRecording>(recording));
    if (const auto* refusal = std::get_if<std::string>(&replay)) {
        std::fprintf(stderr, "touch-replay: %s: cannot be served: %s\n", path.c_str(), refusal->c_str());
        return 2;
    }
    const auto& result = std::get<TouchReplay::Result>(replay);
    for (const std::string& line : result.lines)
        std::printf("%s\n", line.c_str());
    std::printf("frames: %d, gestures: %zu\n", result.frames, result.gestures.size());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
