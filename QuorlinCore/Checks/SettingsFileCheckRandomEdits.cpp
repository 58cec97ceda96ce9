// 120 window edits in a row, drawn from a seeded generator so every run makes
#include "QuorlinCore/Foundation/Decimal.hpp"
// the same edits: after each save the file must read back as the window, and
// what the sample carries of future versions must still be there.
#include <charconv>
#include <cstdint>

#include "QuorlinCore/Checks/SettingsFileCheck.hpp"
#include "QuorlinCore/Checks/SettingsFileCheckGroups.hpp"
#include "QuorlinCore/Checks/SettingsFileCheckSaving.hpp"
#include "QuorlinCore/Settings/SettingsMerge.hpp"

namespace quorlin::SettingsFileCheck {

namespace {

constexpr std::uint64_t seed = 20261115;
constexpr int editCount = 120;

// The 64-bit linear congruential generator of the checks; a draw is the
// state's upper 31 bits.
class Draws {
public:
    explicit Draws(std::uint64_t state)
        : state_(state)
    {
    }

    std::uint64_t next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return state_ >> 33;
    }

private:
    std::uint64_t state_;
};

// One edit of kind `kind` (0 to 8) to the draft, with the draws it names.
void edit(Settings& draft, std::uint64_t kind, int i, Draws& draws)
{
    static const std::vector<std::string> keys = { "a", "f5", "leftoption", "]" };
    static const std::vector<std::optional<std::string>> languages = { std::nullopt, "ja", "de" };
    const auto modes = allCases<AppScope::Mode>();
    const std::size_t n = draft.assignments.size();
    const std::size_t m = draft.drawing.shapes.size();
    const std::string number = decimal(i);

    switch (kind) {
    case 0:
        if (n >= 1) {
            Assignment& assignment = draft.assignments[draws.next() % n];
            assignment.enabled = !assignment.enabled;
            return;
        }
        break;
    case 1:
        if (n >= 1) {
            const std::size_t index = draws.next() % n;
            const std::string& key = keys[draws.next() % keys.size()];
            const bool command = (draws.next() & 1) == 1;
            draft.assignments[index].setShortcut(
                Shortcut(key, command ? std::vector<Modifier> { Modifier::command } : std::vector<Modifier> {}));
            return;
        }
        break;
    case 2:
        if (n >= 1) {
            draft.assignments[draws.next() % n].note = "note " + number;
            return;
        }
        break;
    case 3: {
        const std::vector<Gesture>& all = Gesture::all();
        const std::size_t g = all.size() < 2 ? 1 : all.size();
        const Gesture gesture = all[draws.next() % g];
        const bool needsKey = (draws.next() & 1) == 0;
        const std::size_t place = draws.next() % (n + 1);
        draft.assignments.insert(draft.assignments.begin() + static_cast<std::ptrdiff_t>(place),
            Assignment(UUID::random(), true, gesture, AssignmentAction(Shortcut("k")),
                AppScope(AppScope::Mode::all, {}, {}), "", needsKey, false));
        return;
    }
    case 4:
        if (n >= 2) {
            draft.assignments.erase(draft.assignments.begin() + static_cast<std::ptrdiff_t>(draws.next() % n));
            return;
        }
        break;
    case 5:
        if (n >= 1) {
            const std::size_t index = draws.next() % n;
            const AppScope::Mode mode = modes[draws.next() % modes.size()];
            const bool listed = (draws.next() & 1) == 1;
            draft.assignments[index].apps = AppScope(
                mode, listed ? std::vector<std::string> { "com.example." + number } : std::vector<std::string> {}, {});
            return;
        }
        break;
    case 6:
        draft.tuning.doubleTapInterval = static_cast<double>(draws.next() % 60) / 100 + 0.2;
        return;
    case 7:
        draft.language = languages[draws.next() % languages.size()];
        return;
    default:
        break;
    }

    // Kind 8, and every kind above that had no assignment to work on.
    if (m > 1 && (draws.next() & 1) == 0) {
        draft.drawing.shapes.pop_back();
        return;
    }
    Shape shape;
    shape.id = "p" + number;
    shape.name = "Shape " + number;
    draft.drawing.shapes.push_back(shape);
}

} // namespace

CheckResult randomEditRun()
{
    const std::string name
        = "画面の変更を 120 回続けても、毎回ファイルは画面と同じになり、知らない項目と読めない割り当ては残る";
    std::vector<int> failed;
    std::optional<SettingsFile> current;
    try {
        current = readText(mixedSample());
        Draws draws(seed);
        for (int i = 0; i < editCount; ++i) {
            if (!current)
                break;
            const Settings window = current->settings();
            Settings draft = window;
            edit(draft, draws.next() % 9, i, draws);

            std::optional<SettingsFile> next;
            try {
                next = SettingsMerge::applying(*current, window, draft);
            } catch (...) {
            }
            // The save takes over what the edit left alone; it must write
            // what merging and tidying the whole trees gives, also when it
            // is handed the file's own settings and finds each assignment
            // at its read place.
            const bool good = next && next->settings() == draft && keepsSampleUnknowns(next, false, false)
                && next->notes() == std::vector<SettingsFile::Note> { SettingsFile::Note::kept(3) }
                && Saving::sameSave(next, Saving::savedWhole(current, window, draft))
                && Saving::sameSave(next, Saving::savedOver(current, current->settings(), draft));
            if (!good)
                failed.push_back(i);
            current = std::move(next);
        }
    } catch (...) {
        current.reset();
    }

    if (failed.empty() && current)
        return { name, true };
    std::string suffix;
    if (!failed.empty()) {
        suffix = " 違った回: [";
        for (std::size_t k = 0; k < failed.size() && k < 5; ++k)
            suffix += (k == 0 ? "" : ", ") + decimal(failed[k]);
        suffix += "]";
    }
    return { name + suffix, false };
}

} // namespace quorlin::SettingsFileCheck
