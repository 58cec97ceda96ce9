/*
 * Translates an action into the flat list of steps that carries it out. The action's kind picks
 * the way: a shortcut becomes one key step, a text a clipboard loan around the paste key or a run
 * of typed pieces, a key sequence its presses and waits, and a target one open request. Pauses are
 * put in here as steps of their own, except the delay that the clipboard's return carries itself.
 */
#include "QuorlinCore/Actions/ActionPlan.hpp"

#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin {

bool operator==(const ActionStep::Type& a, const ActionStep::Type& b)
{
    // Written out because a defaulted comparison would compare the bytes; ActionStep's own
    // defaulted equality reaches this one through its variant.
    return Unicode::canonicallyEqual(a.text, b.text);
}

bool operator==(const ActionStep::LendClipboard& a, const ActionStep::LendClipboard& b)
{
    return Unicode::canonicallyEqual(a.text, b.text);
}

namespace ActionPlan {

namespace {

// Looks at the first scalar only, which is enough because CR LF is a single character: it gives
// one Return, not two.
bool isLineBreak(char32_t firstScalar)
{
    switch (firstScalar) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// One character's steps: Return, Tab, or the character in pieces that one
// keyboard event can carry. A character longer than that (a letter under
// dozens of combining marks) is cut between scalars, never inside one.
void characterSteps(std::string_view character, std::vector<ActionStep>& out)
{
    const std::vector<char32_t> scalars = Unicode::scalars(character);
    if (scalars.empty())
        return;
    if (isLineBreak(scalars.front())) {
        out.push_back(ActionStep::key(Shortcut("return")));
        return;
    }
    if (character == "\t") {
        out.push_back(ActionStep::key(Shortcut("tab")));
        return;
    }
    if (Unicode::utf16Count(character) <= static_cast<std::size_t>(typedPiece)) {
        out.push_back(ActionStep::type(std::string(character)));
        return;
    }
    std::string piece;
    std::size_t units = 0;
    for (const char32_t scalar : scalars) {
        // Scalars above U+FFFF take a surrogate pair in UTF-16.
        const std::size_t scalarUnits = scalar > 0xFFFF ? 2 : 1;
        // The piece is sent before it would overflow: at 19 units a scalar of two would make 21,
        // so the 19 go out and the scalar starts the next piece.
        if (units + scalarUnits > static_cast<std::size_t>(typedPiece) && !piece.empty()) {
            out.push_back(ActionStep::type(piece));
            piece.clear();
            units = 0;
        }
        Unicode::appendUTF8(piece, scalar);
        units += scalarUnits;
    }
    if (!piece.empty())
        out.push_back(ActionStep::type(piece));
}

} // namespace

std::vector<ActionStep> typingSteps(std::string_view text)
{
    std::vector<ActionStep> pieces;
    for (const std::string_view character : TextClasses::graphemes(text))
        characterSteps(character, pieces);
    std::vector<ActionStep> plan;
    // Three pieces need two gaps, five steps in all. The empty case is apart because 0 * 2 - 1
    // wraps around to a huge unsigned size.
    plan.reserve(pieces.empty() ? 0 : pieces.size() * 2 - 1);
    for (ActionStep& piece : pieces) {
        if (!plan.empty())
            plan.push_back(ActionStep::wait(typingGap));
        plan.push_back(std::move(piece));
    }
    return plan;
}

namespace {

std::vector<ActionStep> pastePlan(const std::string& text)
{
    // The order matters: the text must be on the clipboard before the key is pressed, and a return
    // that came too early would let the application paste the user's old contents.
    return {
        ActionStep::lendClipboard(text),
        ActionStep::wait(beforePaste),
        ActionStep::key(pasteShortcut()),
        ActionStep::returnClipboard(clipboardBack),
    };
}

std::vector<ActionStep> keySequencePlan(const KeySequence& sequence)
{
    std::vector<ActionStep> plan;
    for (const KeySequence::Step& step : sequence.steps) {
        if (const auto milliseconds = step.waitMS()) {
            plan.push_back(ActionStep::wait(static_cast<double>(*milliseconds) / 1000.0));
            continue;
        }
        // The gap is added only between neighbouring presses; a wait written by the user replaces
        // it. A, B becomes A, 0.03 s, B, while A, 250 ms, B becomes A, 0.25 s, B.
        if (!plan.empty() && plan.back().kind() == ActionStep::Kind::key)
            plan.push_back(ActionStep::wait(keyGap));
        plan.push_back(ActionStep::key(*step.shortcut()));
    }
    // Waiting after the last key delays nothing but the runner's own end.
    while (!plan.empty() && plan.back().kind() == ActionStep::Kind::wait)
        plan.pop_back();
    // A sequence of waits alone ends up empty here, which means nothing to do.
    return plan;
}

} // namespace

Shortcut pasteShortcut()
{
    return Shortcut("v", { Modifier::command });
}

std::vector<ActionStep> steps(const AssignmentAction& action)
{
    switch (action.kind()) {
    case AssignmentAction::Kind::key:
        return { ActionStep::key(*action.get<Shortcut>()) };
    case AssignmentAction::Kind::text: {
        const TextAction& text = *action.get<TextAction>();
        // Without this, pasting an empty text would still borrow the clipboard and press the paste
        // key.
        if (text.text.empty())
            return {};
        return text.method == TextAction::Method::paste ? pastePlan(text.text) : typingSteps(text.text);
    }
    case AssignmentAction::Kind::keys:
        return keySequencePlan(*action.get<KeySequence>());
    case AssignmentAction::Kind::openApp:
        // Blank targets are not filtered here: an empty identifier still gives an open step.
        return { ActionStep::open(OpenRequest::app(action.get<AppTarget>()->bundleID)) };
    case AssignmentAction::Kind::openURL:
        return { ActionStep::open(OpenRequest::link(action.get<LinkTarget>()->url)) };
    case AssignmentAction::Kind::openFile:
        return { ActionStep::open(OpenRequest::file(action.get<FileTarget>()->path)) };
    case AssignmentAction::Kind::runShortcut:
        return { ActionStep::open(OpenRequest::shortcut(action.get<ShortcutRun>()->name)) };
    }
    return {};
}

bool staysInApp(const AssignmentAction& action)
{
    return action.kind() == AssignmentAction::Kind::text;
}

} // namespace ActionPlan

} // namespace quorlin
