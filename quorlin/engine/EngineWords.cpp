// The words of outcomes, from the interface's wording helpers.
#include "quorlin/engine/EngineSeams.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin::Wording {

// The unqualified label finds the helper in the enclosing namespace, since this one declares no
// label of its own.
std::string gestureLabel(const Gesture& gesture, const std::vector<Shape>& shapes)
{
    return label(gesture, shapes);
}

std::string shortcutLabel(const Shortcut& shortcut)
{
    return label(shortcut);
}

std::string keysText(const KeySequence& keys, std::size_t first)
{
    return quorlin::keysText(keys, static_cast<std::int64_t>(first));
}

std::string percentText(double fraction)
{
    // The qualifier is needed: a bare percentText would find this very function and call itself
    // without end.
    return quorlin::percentText(fraction);
}

std::optional<std::string> holdEndLabel(HoldEnd end)
{
    return label(end);
}

std::string heldText(const Shortcut& key, double seconds, HoldEnd why)
{
    // The helper takes the reason first and the key already as words.
    return quorlin::heldText(why, label(key), seconds);
}

std::string notOpenedText(OpenRefusal refusal)
{
    return quorlin::notOpenedText(refusal);
}

std::string notDoneText(const AssignmentAction& action)
{
    return quorlin::notDoneText(action);
}

} // namespace quorlin::Wording
