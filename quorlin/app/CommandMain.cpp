// The `quorlin` command: runs the modes that only read and print in this
// process, which links no Qt, and hands every other start to the Qt program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "quorlin/app/CommandLine.hpp"

namespace {

using namespace quorlin;

// A mode whose output could not be written (a full disk, a closed pipe) has
// not done its job, whatever it found.
int finished(int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return status != 0 ? status : 1;
    return status;
}

// The Qt program lies beside the command in the build tree, and in
// <prefix>/libexec once installed, where its resources are still found at
// <prefix>/share/quorlin.
std::vector<std::filesystem::path> qtProgramCandidates()
{
    std::error_code error;
    const std::filesystem::path command = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const std::filesystem::path folder = command.parent_path();
    return { folder / "quorlin-app", folder.parent_path() / "libexec" / "quorlin-app" };
}

// Replaces this process with the Qt program, with the same arguments, so that
// its exit status, output and process id are the command's own.
int runQtProgram(char** argv)
{
    int lastError = ENOENT;
    for (const std::filesystem::path& candidate : qtProgramCandidates()) {
        ::execv(candidate.c_str(), argv);
        lastError = errno;
    }
    std::fprintf(stderr, "quorlin: cannot start the Qt program quorlin-app: %s\n", std::strerror(lastError));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        const std::string& option = arguments.front();
        if (const CommandLine::Mode* mode = CommandLine::findMode(option); mode && mode->runWithoutQt)
            return finished(mode->runWithoutQt(arguments));
        if (CommandLine::isUnknownOption(option)) {
            const std::string message = CommandLine::unknownOptionMessage(option);
            std::fwrite(message.data(), 1, message.size(), stderr);
            return 2;
        }
    }
    return runQtProgram(argv);
}
