#include "quorlin/settings/ProbeLog.hpp"

#include <cerrno>
#include <charconv>
#include <ctime>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quorlin/platform/AppFiles.hpp"

namespace quorlin {

namespace {

std::string describe(int error, const std::string& path)
{
    return std::system_error(error, std::generic_category(), path).what();
}

void appendNumber(std::string& out, long long value, int width)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    const auto length = static_cast<int>(result.ptr - digits);
    for (int pad = length; pad < width; ++pad)
        out.push_back('0');
    out.append(digits, result.ptr);
}

} // namespace

ProbeLog::ProbeLog()
    : now_([] { return std::chrono::system_clock::now(); })
{
    open(AppFiles::folder());
}

ProbeLog::ProbeLog(std::string folder, WallClock now)
    : now_(std::move(now))
{
    open(folder);
}

ProbeLog::~ProbeLog()
{
    if (handle_ >= 0)
        ::close(handle_);
}

void ProbeLog::open(const std::string& folder)
{
    try {
        AppFiles::makeFolder(folder);
    } catch (const std::exception& error) {
        failure_ = error.what();
        return;
    }
    path_ = folder + "/probe.log";
    const std::string& path = path_;
    const std::string old = folder + "/probe.old.log";

    // The log itself, never what a link there leads to: a link is refused
    // below rather than moved aside.
    struct stat info { };
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > rotationSize) {
        ::unlink(old.c_str());
        if (::rename(path.c_str(), old.c_str()) != 0) {
            failure_ = describe(errno, path);
            return;
        }
    }

    // Appending by the system, not by a remembered position: every record
    // lands at the end whatever else has written to the file meanwhile, and
    // nothing older is ever written over. A new log is owner-only from its
    // first moment. Only a regular file of its own is appended to: a pipe
    // would hold up the program, a link would carry the log elsewhere.
    // A log made by an older version, or by hand, becomes as private as the
    // program's other files.
    const AppFiles::Appending opened = AppFiles::openForAppending(path);
    if (opened.handle < 0) {
        failure_ = path + ": " + opened.reason;
        return;
    }
    handle_ = opened.handle;
}

void ProbeLog::write(std::string_view text)
{
    if (handle_ < 0)
        return;
    std::string record = timeText(now_());
    record.reserve(record.size() + text.size() + 2);
    record.push_back(' ');
    record.append(text);
    record.push_back('\n');

    std::size_t written = 0;
    while (written < record.size()) {
        const ssize_t count = ::write(handle_, record.data() + written, record.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            failure_ = describe(errno, path_);
            return;
        }
        written += static_cast<std::size_t>(count);
    }
}

std::string ProbeLog::timeText(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto sinceEpoch = time.time_since_epoch();
    auto wholeSeconds = duration_cast<seconds>(sinceEpoch);
    if (wholeSeconds > sinceEpoch)
        wholeSeconds -= seconds(1); // before 1970: round down
    const auto millis = duration_cast<milliseconds>(sinceEpoch - wholeSeconds).count();
    const auto whole = static_cast<std::time_t>(wholeSeconds.count());
    std::tm local {};
    ::localtime_r(&whole, &local);

    std::string out;
    out.reserve(23);
    appendNumber(out, local.tm_year + 1900LL, 4);
    out.push_back('-');
    appendNumber(out, local.tm_mon + 1, 2);
    out.push_back('-');
    appendNumber(out, local.tm_mday, 2);
    out.push_back(' ');
    appendNumber(out, local.tm_hour, 2);
    out.push_back(':');
    appendNumber(out, local.tm_min, 2);
    out.push_back(':');
    appendNumber(out, local.tm_sec, 2);
    out.push_back('.');
    appendNumber(out, millis, 3);
    return out;
}

} // namespace quorlin
