// The program's only log: probe.log in the application folder, written while
// the touch check is open. One record per event: the local time as
// "yyyy-MM-dd HH:mm:ss.SSS", a blank, the text as given and a line feed.
// There are no levels and no header. One older generation is kept: a log
// found larger than 5,000,000 bytes when it is opened becomes probe.old.log.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorlin {

class ProbeLog final {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    // A log larger than this is moved aside when opened.
    static constexpr std::int64_t rotationSize = 5'000'000; // bytes

    // Opens the log of the application folder. Never fails: the outcome is
    // in isOpen() and failure().
    ProbeLog();
    // The same in the given folder, with the given time source (checks).
    ProbeLog(std::string folder, WallClock now);
    ProbeLog(const ProbeLog&) = delete;
    ProbeLog& operator=(const ProbeLog&) = delete;
    ~ProbeLog();

    // Appends one record; nothing when the log could not be opened. A failed
    // write is noted in failure() and the next write tries again.
    void write(std::string_view text);

    bool isOpen() const { return handle_ >= 0; }
    // The last error met while opening or writing, in the system's words.
    const std::optional<std::string>& failure() const { return failure_; }

    // The record's time text in the local time zone, independent of the
    // process locale.
    static std::string timeText(std::chrono::system_clock::time_point time);

private:
    void open(const std::string& folder);

    std::string path_;
    int handle_ = -1;
    WallClock now_;
    std::optional<std::string> failure_;
};

} // namespace quorlin
