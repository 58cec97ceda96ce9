/*
 * Turns the outcome of reading a settings file into a verdict and the lines to print. Bytes that
 * were read go through the settings parser; if it throws, the report is unreadable, otherwise it
 * is fine or carries notes, depending on whether the parser's details and the hints are both
 * empty. A file that is absent, too large or failed on disk gets its text without parsing. One
 * dispatcher picks the path from the kind of disk reading, and printing joins the finished lines.
 */
#include "QuorlinCore/Settings/SettingsReport.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"

#include <algorithm>
#include <charconv>
#include <exception>

#include "QuorlinCore/Settings/SettingsFile.hpp"
#include "QuorlinCore/Settings/SettingsHints.hpp"

namespace quorlin {

namespace {

SettingsReport unreadable(std::string firstLine)
{
    return SettingsReport { SettingsReport::Verdict::unreadable,
        { std::move(firstLine), std::string(SettingsReport::keepsSettings) } };
}

} // namespace

// Goes back from a number to a verdict. A plain cast would accept 3 or -1 and give a value with no
// name; here they give none.
std::optional<SettingsReport::Verdict> SettingsReport::verdictFromRaw(std::int32_t raw)
{
    switch (raw) {
    case 0:
        return Verdict::fine;
    case 1:
        return Verdict::notes;
    case 2:
        return Verdict::unreadable;
    default:
        return std::nullopt;
    }
}

SettingsReport SettingsReport::report(std::string_view bytes, const std::optional<std::vector<std::string>>& languages)
{
    std::optional<SettingsFile> file;
    // Reading has its own try block, so a parse failure can carry the parser's reason in its first
    // line. Past this block the optional is filled, which the dereferences below rely on.
    try {
        file = SettingsFile::read(bytes);
    } catch (const std::exception& error) {
        return unreadable("The file cannot be read: " + SettingsFile::reason(error));
    } catch (...) {
        return unreadable("The file cannot be read: it cannot be read");
    }

    try {
        const std::vector<Assignment>& assignments = file->settings().assignments;
        const auto count = static_cast<long long>(assignments.size());
        const auto inUse = static_cast<long long>(
            std::count_if(assignments.begin(), assignments.end(), [](const Assignment& a) { return a.isActive(); }));
        // Three assignments of which two are active give "Read: 3 assignments (2 in use, 1
        // switched off or not filled in)." Only a count of exactly 1 drops the "s", so an empty
        // file reads "0 assignments".
        std::string countLine = "Read: " + decimal(count) + " assignment" + (count == 1 ? "" : "s") + " ("
            + decimal(inUse) + " in use, " + decimal(count - inUse) + " switched off or not filled in).";

        // The reader's own details come first and the hints after them; the printed list keeps
        // this order.
        std::vector<std::string> findings = file->details();
        const std::vector<std::string> hintLines = SettingsHints::hints(*file, languages);
        findings.insert(findings.end(), hintLines.begin(), hintLines.end());

        if (findings.empty())
            return SettingsReport { Verdict::fine,
                { std::move(countLine), "Nothing was found in the file that Quorlin does not use as it is written." } };

        // The count line can be moved here because the branch above, which also moves it, has
        // returned.
        SettingsReport report { Verdict::notes, { std::move(countLine), "Not used as written:" } };
        for (const std::string& finding : findings)
            report.lines.push_back("- " + finding);
        return report;
    } catch (...) {
        // Only memory running out gets here; the file was read, so say so plainly.
        return unreadable("The file cannot be read: it cannot be read");
    }
}

const SettingsReport& SettingsReport::missing()
{
    static const SettingsReport report { Verdict::unreadable,
        { "There is no settings file there. Quorlin writes its own when it starts." } };
    return report;
}

SettingsReport SettingsReport::linkToNothing(std::string_view what)
{
    // A link into a dotfiles folder that is not there yet is not "no file":
    // the user's file is meant to be somewhere, and saying none is there
    // would send them looking in the wrong place.
    return SettingsReport { Verdict::unreadable, { "The settings file is " + std::string(what) + "." } };
}

// Whole division by 1000 drops the rest: 2,500,999 bytes show as 2500 KB. A file just over the
// limit can therefore show the same figure as the limit.
SettingsReport SettingsReport::tooLarge(std::int64_t bytes, std::int64_t limit)
{
    return unreadable(
        "The file is too large to be read (" + decimal(bytes / 1000) + " KB, limit " + decimal(limit / 1000) + " KB).");
}

SettingsReport SettingsReport::failed(std::string_view reason)
{
    return unreadable("The file cannot be read: " + SettingsFile::plain(reason));
}

SettingsReport SettingsReport::of(
    const SettingsDisk::Reading& reading, const std::optional<std::vector<std::string>>& languages)
{
    switch (reading.kind) {
    case SettingsDisk::Reading::Kind::data:
        return report(reading.bytes, languages);
    case SettingsDisk::Reading::Kind::tooLarge:
        return tooLarge(reading.size, SettingsDisk::sizeLimit);
    case SettingsDisk::Reading::Kind::failed:
        return failed(reading.reason);
    case SettingsDisk::Reading::Kind::missing:
        // A missing reading with a reason means a link that reaches no file; an empty reason means
        // nothing is there.
        return reading.reason.empty() ? missing() : linkToNothing(reading.reason);
    }
    return missing();
}

// The separator goes before every line but the first. A report with no lines still prints one line
// feed.
std::string SettingsReport::printed() const
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? "" : "\n") + lines[i];
    return text + "\n";
}

} // namespace quorlin
