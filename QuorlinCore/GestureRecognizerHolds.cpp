// Holds and drawing capture.
//
// Placeholder bodies: holds and drawing capture are not built yet. Until they
// are, no contact draws or holds, no stroke is finished and the drawing
// trigger takes nothing out of the results. The whole file is replaced when
// that handling lands; the rest of the recognizer calls only these members.
#include "QuorlinCore/GestureRecognizer.hpp"

namespace quorlin {

void GestureRecognizer::cancelCapturedDrawing() { }

void GestureRecognizer::beginDrawingAtContactStart() { }

bool GestureRecognizer::drawingTakesFrame(Point)
{
    return false;
}

void GestureRecognizer::finishDrawingAtContactEnd(double) { }

void GestureRecognizer::directAndCircleAtContactEnd(double) { }

bool GestureRecognizer::holdCanStart() const
{
    return false;
}

void GestureRecognizer::startHoldIfDue(double, Results&) { }

void GestureRecognizer::applyDrawTrigger(Results&, std::size_t) { }

} // namespace quorlin
