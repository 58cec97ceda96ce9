// The version group of the settings-file checks.
#include <charconv>
#include <exception>
#include <string>

#include "QuorlinCore/Checks/SettingsFileCheck.hpp"

namespace quorlin::SettingsFileCheck {

CheckResults versionChecks()
{
    CheckList list;

    // The cases that save a file (missing and old versions written as 2, a
    // newer file kept as it is, every way of writing a newer version, the
    // shortcut corrected on save) join around these two with the save.

    list.add("読むときは version に頼らない（version 1 と書いてあっても action を読む・2 と書いてあっても shortcut "
             "だけを読む）",
        [] {
            const auto presentForm = readText(
                R"({"version": 1, "assignments": [{"gesture": "tap3", "action": {"type": "key", "key": "a"}}]})");
            const auto firstForm
                = readText(R"({"version": 2, "assignments": [{"gesture": "tap3", "shortcut": {"key": "a"}}]})");
            return presentForm && presentForm->settings().assignments.size() == 1 && firstForm
                && firstForm->settings().assignments.size() == 1;
        });

    char digits[24];
    const std::string current(digits, std::to_chars(digits, digits + sizeof digits, Settings::currentVersion).ptr);
    list.add("今の版が書く version は " + current + "（読んだ値は覚えている）", [] {
        std::optional<Settings> old;
        try {
            old = Settings::decode(R"({"version": 1})");
        } catch (const std::exception&) {
        }
        const auto written = parseText(Settings(Tuning(), {}).encoded());
        const JSONValue* version = written ? written->member("version") : nullptr;
        return old && old->version == 1 && version != nullptr && version->numberText() != nullptr
            && *version->numberText() == "2";
    });

    return list.take();
}

} // namespace quorlin::SettingsFileCheck
