/*
 * Reads a small id file and gives either its identifier or a sentence saying why there is none.
 * The read method opens the file, refuses what is not a regular file, collects its bytes up to a
 * fixed limit and hands them to judged, which trims and checks the text. Failures on the way go
 * through none, so a Reading built here holds an identifier or a problem, not both.
 */
#include "quorlin/platform/linux/LinuxMachineID.hpp"
#include "quorlin/platform/linux/FileDescriptor.hpp"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin {

namespace {

// Far more than the 33 bytes of a machine id; a larger file is not one.
constexpr std::size_t mostBytes = 1024;

MachineID::Reading none(std::string problem)
{
    return MachineID::Reading { std::nullopt, std::move(problem) };
}

bool isLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

MachineID::Reading judged(const std::string& path, std::string text)
{
    // The id is one line; surrounding blanks and the line feed are not part of it.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));

    // Text of blanks alone has been trimmed to nothing by now, so it counts as empty too.
    if (text.empty())
        return none(path + " is empty");
    // Tested before the length: at 13 characters this word would otherwise get the general message
    // below.
    if (text == "uninitialized")
        return none(path + " is not set up yet");
    if (text.size() != 32 || !std::all_of(text.begin(), text.end(), isLowerHex))
        return none(path + " does not hold a machine id");
    // 32 zeros pass the digit test above, so they need their own check.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == '0'; }))
        return none(path + " holds an id of zeros, which is not this computer's alone");
    return MachineID::Reading { std::move(text), {} };
}

} // namespace

LinuxMachineID::LinuxMachineID(std::string path)
    : path_(std::move(path))
{
}

MachineID::Reading LinuxMachineID::read() const
{
    try {
        // Followed when it is a link: read-only systems point it into /run.
        const FileDescriptor file(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (file.get() < 0)
            return none(path_ + " cannot be read: " + std::generic_category().message(errno));
        struct stat info { };
        // O_NONBLOCK lets the open return at once on a pipe without a writer; such a file is
        // turned away here, before any read.
        if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
            return none(path_ + " is not a regular file");

        // The spare byte tells a file of exactly 1024 bytes from a longer one, which fills all
        // 1025.
        std::string bytes(mostBytes + 1, '\0');
        std::size_t filled = 0;
        while (filled < bytes.size()) {
            const ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
            if (count < 0) {
                // A signal came before any data: filled is unchanged, so the retry goes on at the
                // same place.
                if (errno == EINTR)
                    continue;
                return none(path_ + " cannot be read: " + std::generic_category().message(errno));
            }
            if (count == 0)
                break;
            filled += static_cast<std::size_t>(count);
        }
        if (filled > mostBytes)
            return none(path_ + " does not hold a machine id");
        bytes.resize(filled);
        return judged(path_, std::move(bytes));
    } catch (const std::exception& error) {
        return none(path_ + " cannot be read: " + error.what());
    }
}

std::optional<std::string> readPlatformUUID()
{
    // The problem text is dropped here; call read() to learn why there is no identifier.
    return LinuxMachineID().read().identifier;
}

} // namespace quorlin
