// The `quorlin` command: runs the modes that only read and print in this
// process, which links no Qt, and hands every other start to the Qt program.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include "quorlin/command/CommandLine.hpp"
#include "quorlin/platform/InstalledLayout.hpp"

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

// A read-and-print mode lives for milliseconds, and checking a settings file
// of 2 MB builds some megabytes of small allocations. Page by page, the first
// touch of each costs a fault, which on a virtual machine outweighs the
// reading itself. So the heap takes everything, the file's bytes too, grows
// in one step that leaves room for such a file, and asks for large pages
// where the system gives them on request. Only the stretch below the first
// large-page boundary cannot have them; where a file is read, its bytes go
// there first, so that stretch is filled in one call instead of a fault per
// page.
void prepareHeap(bool readsFile)
{
    constexpr std::uintptr_t page = 4096;
    constexpr std::uintptr_t largePage = 2u << 20;
    constexpr int room = 32 << 20;
    ::mallopt(M_MMAP_THRESHOLD, room);
    ::mallopt(M_TRIM_THRESHOLD, 2 * room);
    ::mallopt(M_TOP_PAD, room);
    const auto start = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    // Larger than any room left at the top, so the heap grows now (kept in a
    // volatile, or the compiler would drop the pair of calls).
    void* volatile block = std::malloc(256u << 10);
    std::free(block);
    const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    const std::uintptr_t first = (start + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t last = end & ~(largePage - 1);
    if (last <= first)
        return;
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    const std::uintptr_t below = (start + page - 1) & ~(page - 1);
    if (readsFile && first > below)
        ::madvise(reinterpret_cast<void*>(below), first - below, MADV_POPULATE_WRITE);
}

// Replaces this process with the Qt program, with the same arguments, so that
// its exit status, output and process id are the command's own.
int runQtProgram(char** argv)
{
    int lastError = ENOENT;
    const std::optional<std::filesystem::path> command = InstalledLayout::runningProgram();
    const std::vector<std::filesystem::path> candidates
        = command ? InstalledLayout::qtProgramCandidates(*command) : std::vector<std::filesystem::path> {};
    for (const std::filesystem::path& candidate : candidates) {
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
        // A stray word or an unknown option is refused before anything
        // starts, rather than taken for a plain start.
        if (const std::optional<std::string> refused = CommandLine::refusedArgument(arguments)) {
            const std::string message = CommandLine::unknownOptionMessage(*refused);
            std::fwrite(message.data(), 1, message.size(), stderr);
            return 2;
        }
        const std::string& option = arguments.front();
        if (const CommandLine::Mode* mode = CommandLine::findMode(option); mode->runWithoutQt) {
            prepareHeap(option == "--check-settings");
            return finished(mode->runWithoutQt(arguments));
        }
    }
    return runQtProgram(argv);
}
