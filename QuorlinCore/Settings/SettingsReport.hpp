// What `quorlin --check-settings` says of a settings file before it is used:
// a verdict, which is also the process's exit status, and the lines to print.
// Written for the person, or the assistant, who edits settings.json by hand.
// All texts are fixed English.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Settings/SettingsDisk.hpp"

namespace quorlin {

struct SettingsReport {
    enum class Verdict : std::int32_t {
        // nothing to report
        fine = 0,
        // the file is read, but some of it is not used as written
        notes = 1,
        // the file is not used at all
        unreadable = 2,
    };

    Verdict verdict = Verdict::fine;
    std::vector<std::string> lines;

    // 0, 1 and 2 only.
    static std::optional<Verdict> verdictFromRaw(std::int32_t raw);
    static std::int32_t raw(Verdict verdict) { return static_cast<std::int32_t>(verdict); }

    // The closing line of every unreadable report that has a file.
    static constexpr std::string_view keepsSettings
        = "Quorlin keeps the settings it had until the file can be read again.";

    // The report on a file's bytes; the languages are the interface codes that
    // "language" is judged against (none: not judged). Never throws.
    static SettingsReport report(std::string_view bytes, const std::optional<std::vector<std::string>>& languages);
    // Nothing at the place.
    static const SettingsReport& missing();
    // A link at the place that reaches no file; `what` says what the link is.
    static SettingsReport linkToNothing(std::string_view what);
    // Over the limit; sizes in bytes, shown in whole KB.
    static SettingsReport tooLarge(std::int64_t bytes, std::int64_t limit);
    // There, but it cannot be read; the reason in the system's words.
    static SettingsReport failed(std::string_view reason);
    // The report for what the settings disk read, with the disk's size limit.
    static SettingsReport of(
        const SettingsDisk::Reading& reading, const std::optional<std::vector<std::string>>& languages);

    // The lines joined with line feeds, and one line feed after the last.
    std::string printed() const;

    friend bool operator==(const SettingsReport&, const SettingsReport&) = default;
};

} // namespace quorlin
