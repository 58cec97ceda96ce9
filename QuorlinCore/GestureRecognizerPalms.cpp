// Touch following, palm parking, anchors and tip taps.
//
// Placeholder bodies: palm and tip-tap handling is not built yet. Until it is,
// no touch is followed or parked, no contact is palm-only, no anchor is found
// and no tip tap is recognised. The whole file is replaced when that handling
// lands; the rest of the recognizer calls only these members.
#include "QuorlinCore/GestureRecognizer.hpp"

namespace quorlin {

void GestureRecognizer::followTouches(const TouchFrame&, double)
{
    parkedNow_.clear();
}

void GestureRecognizer::takeOutOfContact(const std::vector<TouchID>&) { }

bool GestureRecognizer::isPalmOnly() const
{
    return false;
}

void GestureRecognizer::findAnchors(const std::vector<TouchPoint>&)
{
    anchors_.clear();
}

void GestureRecognizer::parkAnchors() { }

void GestureRecognizer::noteRestedBeside(TouchID, double) { }

void GestureRecognizer::checkTipTap(TouchID, const TouchPoint&, double, Results&) { }

} // namespace quorlin
