// How actions sit in the settings file: where the first form's "shortcut" is
// written, and that an action kind this release does not have leaves its
// assignment unread in the file.
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Checks/ActionCheck.hpp"
#include "QuorlinCore/JSONValue.hpp"
#include "QuorlinCore/Settings.hpp"
#include "QuorlinCore/SettingsFile.hpp"

namespace quorlin::ActionCheck {

std::optional<SettingsFile> settingsFile(std::string_view fromJSON);
CheckResults settingsFileCases();

namespace {

// A new random id, enabled, every application, no note, no flags.
Assignment testAssignment(std::string_view gesture, AssignmentAction action)
{
    return Assignment(
        UUID::random(), true, *Gesture::fromCode(gesture), std::move(action), AppScope(), "", false, false);
}

} // namespace

std::optional<SettingsFile> settingsFile(std::string_view fromJSON)
{
    try {
        return SettingsFile(JSONValue::parse(fromJSON));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

CheckResults settingsFileCases()
{
    CheckList list;

    list.add("キーの写し（shortcut）を書くのはキーの割り当てだけ（ほかの種類には、同じ意味のキーが無い）", [] {
        const JSONValue tree = JSONValue::array({
            testAssignment("tap3", TextAction { "hi", TextAction::Method::paste }).toJSON(),
            testAssignment("tap4", Shortcut("w", { Modifier::command })).toJSON(),
        });
        const JSONValue* first = tree.element(0);
        const JSONValue* second = tree.element(1);
        if (first == nullptr || second == nullptr || first->member("shortcut") != nullptr)
            return false;
        const JSONValue* action = first->member("action");
        const JSONValue* type = action != nullptr ? action->member("type") : nullptr;
        const JSONValue* shortcut = second->member("shortcut");
        const JSONValue* key = shortcut != nullptr ? shortcut->member("key") : nullptr;
        return type != nullptr && type->text() != nullptr && *type->text() == "text" && shortcut->members() != nullptr
            && key != nullptr && key->text() != nullptr && *key->text() == "w";
    });

    // The cases on the hints, the save and the check command's report join
    // here, in that order, with those parts of the settings file.

    list.add("この版が知らない種類は、今までどおり読めない割り当てとして残す", [] {
        const auto file
            = settingsFile(R"({"assignments":[{"gesture":"tap3","action":{"type":"runScript","source":"x"}},)"
                           R"({"gesture":"tap4","action":{"type":"text","text":"a"}}]})");
        return file && file->settings().assignments.size() == 1
            && file->notes() == std::vector<SettingsFile::Note> { SettingsFile::Note::kept(1) };
    });

    return list.take();
}

} // namespace quorlin::ActionCheck
