// The words of outcomes, made from the interface texts.
#include <cmath>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "quorlin/engine/EngineSeams.hpp"
#include "quorlin/text/Localization.hpp"

namespace quorlin::Wording {

namespace {

std::string text(TextKey key)
{
    return InterfaceLanguage::shared().text(key);
}

std::string text(TextKey key, const FormatArguments& arguments)
{
    return InterfaceLanguage::shared().text(key, arguments);
}

} // namespace

std::string gestureLabel(const Gesture& gesture, const std::vector<Shape>& shapes)
{
    if (const auto* shape = gesture.as<Gesture::DrawnShape>()) {
        std::string name = shape->id;
        for (const Shape& known : shapes) {
            if (known.id == shape->id) {
                name = known.name;
                break;
            }
        }
        return text(TextKey::gestureShape, { ActionWords::oneLine(name) });
    }
    return gesture.code();
}

std::string shortcutLabel(const Shortcut& shortcut)
{
    return shortcut.display();
}

std::string keysText(const KeySequence& keys, std::size_t first)
{
    std::string words;
    const std::vector<Shortcut> shortcuts = keys.keys();
    for (std::size_t i = 0; i < shortcuts.size() && i < first; ++i) {
        if (!words.empty())
            words += ' ';
        words += shortcutLabel(shortcuts[i]);
    }
    return words;
}

std::string percentText(double fraction)
{
    const double value = std::isfinite(fraction) ? std::round(fraction * 100) : 0;
    return text(TextKey::percent, { static_cast<long long>(value) });
}

std::optional<std::string> holdEndLabel(HoldEnd end)
{
    switch (end) {
    case HoldEnd::timeLimit:
        return text(TextKey::holdEndTimeLimit);
    case HoldEnd::silence:
        return text(TextKey::holdEndSilence);
    case HoldEnd::paused:
        return text(TextKey::holdEndPaused);
    case HoldEnd::tryMode:
        return text(TextKey::holdEndTryMode);
    case HoldEnd::assignmentChanged:
        return text(TextKey::holdEndAssignment);
    case HoldEnd::appChanged:
        return text(TextKey::holdEndApp);
    case HoldEnd::permissionLost:
        return text(TextKey::holdEndPermission);
    case HoldEnd::touchesUnknown:
        return text(TextKey::holdEndUnknown);
    case HoldEnd::lifted:
    case HoldEnd::quitting:
    case HoldEnd::replaced:
        break;
    }
    return std::nullopt;
}

std::string heldText(const Shortcut& key, double seconds, HoldEnd why)
{
    const std::string duration = text(TextKey::unitSecondsBrief, { seconds });
    if (const auto reason = holdEndLabel(why))
        return text(TextKey::resultHeldWhy, { shortcutLabel(key), duration, *reason });
    return text(TextKey::resultHeld, { shortcutLabel(key), duration });
}

std::string notOpenedText(OpenRefusal refusal)
{
    const TextKey why = [refusal] {
        switch (refusal) {
        case OpenRefusal::linkKind:
            return TextKey::whyLinkKind;
        case OpenRefusal::fileKind:
            return TextKey::whyFileKind;
        case OpenRefusal::fileMissing:
            return TextKey::whyFileMissing;
        case OpenRefusal::appMissing:
            return TextKey::whyAppMissing;
        case OpenRefusal::failed:
            break;
        }
        return TextKey::whyFailed;
    }();
    return text(TextKey::resultNotOpened, { text(why) });
}

std::string notDoneText(const AssignmentAction& action)
{
    std::string inner;
    if (const Shortcut* key = action.get<Shortcut>())
        inner = text(TextKey::noticeNotSent, { shortcutLabel(*key) });
    else if (const KeySequence* keys = action.get<KeySequence>())
        inner = text(TextKey::noticeNotSent, { keysText(*keys, 6) });
    else if (const TextAction* typed = action.get<TextAction>())
        inner = text(TextKey::noticeNotSent, { ActionWords::label(typed->text, 40) });
    else if (const AppTarget* app = action.get<AppTarget>())
        inner = text(TextKey::noticeNotOpened, { ActionWords::oneLine(app->bundleID) });
    else if (const LinkTarget* link = action.get<LinkTarget>())
        inner = text(TextKey::noticeNotOpened, { ActionWords::oneLine(link->url) });
    else if (const FileTarget* file = action.get<FileTarget>())
        inner = text(TextKey::noticeNotOpened, { ActionWords::oneLine(file->path) });
    else if (const ShortcutRun* run = action.get<ShortcutRun>())
        inner = text(TextKey::noticeNotRun, { ActionWords::oneLine(run->name) });
    return text(TextKey::noticeTry, { inner });
}

} // namespace quorlin::Wording
