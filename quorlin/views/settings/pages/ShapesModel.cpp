/*
 * Adds, samples, tries, renames and deletes drawn shapes in a settings draft reached through two
 * bindings, one for the drawing settings and one for the assignments. An edit takes a whole copy,
 * changes it and writes it back with set. A request for a sample or a try records a wait and
 * starts the capture; the stroke comes back later through sampleIntake or tryIntake, which end the
 * wait and leave words or scores for the page to read. The changed signal tells the page to read
 * again. The trigger functions at the end use the same copy and write for the way a drawing
 * begins.
 */
#include "quorlin/views/settings/pages/ShapesModel.hpp"

#include <algorithm>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin {

using K = TextKey;

namespace ShapesWords {

// The title follows from two tests: whether the shape's own samples match, and whether the nearest
// other shape stays clear of the threshold. With minScore 0.80 another shape at 0.70 is clear and
// one at 0.78 is not. The title names the near shape only when nearName is given; without it the
// title speaks of spread instead.
ShapesModel::Summary summarize(
    const ShapeMatcher::Reliability& r, double minScore, const std::optional<std::string>& nearName)
{
    // Another shape within five points of the threshold is too close to be
    // told apart reliably once the hand draws a little differently.
    const bool clear = r.closestOtherScore < minScore - 0.05;
    // A missing weakest score counts as 1.0, so it cannot fail this test by itself.
    const bool good = r.correct == r.tested && clear && r.weakestOwnScore.value_or(1.0) >= minScore;
    ShapesModel::Summary summary;
    summary.good = good;
    summary.detail
        = tr(K::shapesReliabilityTested, static_cast<std::int64_t>(r.correct), static_cast<std::int64_t>(r.tested));
    if (r.weakestOwnScore)
        summary.detail += "\n" + tr(K::shapesReliabilityWeakest, percentText(*r.weakestOwnScore));
    if (nearName)
        summary.detail += "\n" + tr(K::shapesReliabilityNearest, *nearName, percentText(r.closestOtherScore));
    if (good)
        summary.title = tr(K::shapesReliableGood);
    else if (clear || !nearName)
        summary.title = tr(K::shapesReliableSpread);
    else
        summary.title = tr(K::shapesReliableNear, *nearName);
    return summary;
}

std::string cutName(std::string_view name, std::size_t most)
{
    // Counting graphemes keeps an accented letter or a joined emoji whole, where cutting by bytes
    // could leave broken UTF-8.
    const std::vector<std::string_view> characters = TextClasses::graphemes(name);
    if (characters.size() <= most)
        return std::string(name);
    std::string cut;
    for (std::size_t i = 0; i < most; ++i)
        cut += characters[i];
    return cut;
}

} // namespace ShapesWords

ShapesModel::ShapesModel(
    Binding<DrawingSettings> drawing, Binding<std::vector<Assignment>> assignments, DrawingCapture* capture)
    : drawing_(std::move(drawing))
    , assignments_(std::move(assignments))
    , capture_(capture)
{
}

bool ShapesModel::waitsForSample(std::string_view id) const
{
    if (!waiting_)
        return false;
    const Sample* sample = std::get_if<Sample>(&*waiting_);
    return sample && sample->shapeID == id;
}

bool ShapesModel::waitsForTry() const
{
    return waiting_ && std::holds_alternative<TryDrawing>(*waiting_);
}

std::optional<Shape> ShapesModel::selectedShape() const
{
    if (!selection_)
        return std::nullopt;
    // The selection can name a shape that has left the draft; the lookup then gives none.
    return drawing_.get().shape(*selection_);
}

void ShapesModel::appeared()
{
    // Coming back on screen keeps the earlier choice; only a page without one takes the first
    // shape.
    if (selection_)
        return;
    const DrawingSettings drawing = drawing_.get();
    if (!drawing.shapes.empty())
        setSelection(drawing.shapes.front().id);
}

void ShapesModel::setSelection(std::optional<std::string> id)
{
    // Choosing the same shape again sends no signal and lets a running wait go on.
    if (selection_ == id)
        return;
    selection_ = std::move(id);
    // A sample wait belongs to its shape; a try wait to no shape.
    if (waiting_) {
        const Sample* sample = std::get_if<Sample>(&*waiting_);
        if (sample && (!selection_ || sample->shapeID != *selection_)) {
            waiting_.reset();
            stopCapture();
        }
    }
    emit changed();
}

void ShapesModel::stopCapture()
{
    if (capture_ && capture_->isCapturingDrawing())
        capture_->stopCapturingDrawing();
}

// The wait is recorded before the capture is looked at, so without a capture the page still shows
// a wait, which lasts until something other than a stroke ends it. The handler holds a bare this,
// so the capture must be stopped before the model goes; the page's destructor does that through
// cancelWait.
void ShapesModel::startCapture(Waiting waiting)
{
    waiting_ = waiting;
    if (!capture_)
        return;
    if (const Sample* sample = std::get_if<Sample>(&waiting)) {
        // The handler outlives this call, so it carries its own copy of the id.
        const std::string id = sample->shapeID;
        capture_->startCapturingDrawing([this, id](const Stroke& stroke) { sampleIntake(id, stroke); });
    } else {
        capture_->startCapturingDrawing([this](const Stroke& stroke) { tryIntake(stroke); });
    }
}

bool ShapesModel::canAdd() const
{
    return drawing_.get().shapes.size() < DrawingSettings::maxShapes;
}

// The new shape is in the draft before it becomes the selection, and its first sample wait starts
// at once. The default name takes its number from the count, so a draft of three shapes gives the
// new one 4. After deletions a number can come up twice; lookups go by id, not by name.
void ShapesModel::addShape()
{
    if (!canAdd())
        return;
    DrawingSettings drawing = drawing_.get();
    const std::int64_t n = static_cast<std::int64_t>(drawing.shapes.size()) + 1;
    Shape shape;
    shape.id = Shape::newID();
    shape.name = quorlin::tr(K::shapesDefaultName, n);
    const std::string id = shape.id;
    drawing.shapes.push_back(std::move(shape));
    drawing_.set(std::move(drawing));
    // Set directly and not through setSelection, which would send a signal before the new wait has
    // begun.
    selection_ = id;
    message_.reset();
    startCapture(Sample { id });
    emit changed();
}

bool ShapesModel::canAddSample() const
{
    const std::optional<Shape> shape = selectedShape();
    return shape && shape->samples.size() < Shape::maxSamples;
}

void ShapesModel::startSample()
{
    const std::optional<Shape> shape = selectedShape();
    if (!shape || shape->samples.size() >= Shape::maxSamples)
        return;
    message_.reset();
    startCapture(Sample { shape->id });
    emit changed();
}

// The wait ends before the stroke is judged, so a stroke that cannot be normalized ends it as
// well. The shape is searched for again by id because the draft may have changed since the wait
// began: if the shape is gone or full, nothing is stored and only the signal goes out.
void ShapesModel::sampleIntake(const std::string& id, const Stroke& stroke)
{
    waiting_.reset();
    const std::optional<Stroke> normalized = ShapeMatcher::normalize(stroke);
    if (!normalized) {
        message_ = quorlin::tr(K::shapesTooShort);
        emit changed();
        return;
    }
    DrawingSettings drawing = drawing_.get();
    const auto found = std::find_if(
        drawing.shapes.begin(), drawing.shapes.end(), [&](const Shape& shape) { return shape.id == id; });
    if (found != drawing.shapes.end() && found->samples.size() < Shape::maxSamples) {
        found->samples.push_back(*normalized);
        drawing_.set(std::move(drawing));
        message_ = quorlin::tr(K::shapesAdded);
    }
    emit changed();
}

bool ShapesModel::canTry() const
{
    const DrawingSettings drawing = drawing_.get();
    return std::any_of(
        drawing.shapes.begin(), drawing.shapes.end(), [](const Shape& shape) { return !shape.samples.empty(); });
}

void ShapesModel::startTry()
{
    if (!canTry())
        return;
    // The last result goes before the new wait starts, so a stroke that turns out too short leaves
    // no old score for the meter.
    tryResult_.reset();
    lastTryScore_.reset();
    lastTryMatched_.reset();
    startCapture(TryDrawing {});
    emit changed();
}

void ShapesModel::tryIntake(const Stroke& stroke)
{
    waiting_.reset();
    // Normalizing serves only as a check here; recognize gets the stroke as it was drawn.
    if (!ShapeMatcher::normalize(stroke)) {
        tryResult_ = quorlin::tr(K::shapesTooShort);
        emit changed();
        return;
    }
    const DrawingSettings drawing = drawing_.get();
    const ShapeMatcher::Recognition recognition = ShapeMatcher::recognize(stroke, drawing.shapes, drawing.minScore);
    // The front candidate is taken as the best one, so this relies on recognize putting the
    // highest score first.
    const std::optional<ShapeMatcher::Candidate> best = recognition.candidates.empty()
        ? std::nullopt
        : std::optional<ShapeMatcher::Candidate>(recognition.candidates.front());
    lastTryScore_ = best ? std::optional<double>(best->score) : std::nullopt;
    // False, not empty, when a drawing was tried and no shape was accepted; empty means there is
    // no try to show.
    lastTryMatched_ = recognition.shapeID.has_value();
    if (recognition.shapeID)
        tryResult_ = "\u2713 "
            + quorlin::tr(K::shapesMatched, displayName(*recognition.shapeID), percentText(best ? best->score : 0));
    else if (best)
        tryResult_ = shapeMatchText(displayName(best->shapeID), best->score);
    else
        tryResult_ = shapeMatchText(std::nullopt, 0);
    emit changed();
}

void ShapesModel::cancelWait()
{
    // Cleared before the capture stops: should stopping lead to captureEnded, that finds no wait
    // and sends no second signal.
    waiting_.reset();
    stopCapture();
    emit changed();
}

void ShapesModel::captureEnded()
{
    if (!waiting_)
        return;
    waiting_.reset();
    emit changed();
}

void ShapesModel::removeSample(std::size_t index)
{
    if (!selection_)
        return;
    DrawingSettings drawing = drawing_.get();
    for (Shape& shape : drawing.shapes)
        if (shape.id == *selection_) {
            // An index past the end changes nothing. After a removal the later samples move down
            // by one, so an index is good only for the list it was taken from.
            if (index >= shape.samples.size())
                return;
            shape.samples.erase(shape.samples.begin() + static_cast<std::ptrdiff_t>(index));
            drawing_.set(std::move(drawing));
            emit changed();
            return;
        }
}

// Sends no changed signal of its own, and leaves the draft alone when the cut name equals the
// stored one. An empty name is stored as it is.
void ShapesModel::rename(const std::string& name)
{
    if (!selection_)
        return;
    DrawingSettings drawing = drawing_.get();
    for (Shape& shape : drawing.shapes)
        if (shape.id == *selection_) {
            std::string cut = ShapesWords::cutName(name);
            if (shape.name == cut)
                return;
            shape.name = std::move(cut);
            drawing_.set(std::move(drawing));
            return;
        }
}

std::size_t ShapesModel::uses(std::string_view id) const
{
    const Gesture gesture = Gesture::shape(std::string(id));
    const std::vector<Assignment> all = assignments_.get();
    return static_cast<std::size_t>(std::count_if(
        all.begin(), all.end(), [&](const Assignment& assignment) { return assignment.gesture == gesture; }));
}

// A shape that no assignment uses is deleted at once. Otherwise only the candidate is recorded;
// the page then asks and answers with confirmDelete or cancelDelete.
void ShapesModel::requestDelete()
{
    if (!selectedShape())
        return;
    const std::string id = *selection_;
    if (uses(id) > 0) {
        removalCandidate_ = id;
        emit changed();
        return;
    }
    deleteShape(id);
}

// Deletes the shape that was asked about, even if the selection has moved on since. deleteShape
// sends its own signal while the candidate is still set, so a listener that acts at once still
// sees the question open.
void ShapesModel::confirmDelete()
{
    if (!removalCandidate_)
        return;
    const std::string id = *removalCandidate_;
    deleteShape(id);
    removalCandidate_.reset();
    emit changed();
}

void ShapesModel::cancelDelete()
{
    removalCandidate_.reset();
    emit changed();
}

void ShapesModel::deleteShape(const std::string& id)
{
    DrawingSettings drawing = drawing_.get();
    const auto found = std::find_if(
        drawing.shapes.begin(), drawing.shapes.end(), [&](const Shape& shape) { return shape.id == id; });
    if (found == drawing.shapes.end())
        return;
    const std::size_t i = static_cast<std::size_t>(found - drawing.shapes.begin());
    // The wait ends whichever shape it was for, a try included.
    waiting_.reset();
    stopCapture();
    // A deleted shape's actions go with it: kept, they could never fire.
    const Gesture gesture = Gesture::shape(id);
    std::vector<Assignment> assignments = assignments_.get();
    const auto before = assignments.size();
    std::erase_if(assignments, [&](const Assignment& assignment) { return assignment.gesture == gesture; });
    // Written only when something was removed, so deleting an unused shape leaves the assignments
    // untouched.
    if (assignments.size() != before)
        assignments_.set(std::move(assignments));
    drawing.shapes.erase(found);
    // The shape that moves into the gap is selected, or else the new last one. Of three shapes,
    // deleting index 1 selects the old index 2, now at 1; deleting index 2 gives min(2, 1) = 1.
    // With no shapes left size() - 1 would wrap round, so that case comes first.
    if (drawing.shapes.empty())
        selection_.reset();
    else
        selection_ = drawing.shapes[std::min(i, drawing.shapes.size() - 1)].id;
    drawing_.set(std::move(drawing));
    emit changed();
}

std::string ShapesModel::displayName(std::string_view id) const
{
    const std::optional<Shape> shape = drawing_.get().shape(id);
    return ActionWords::label(shape ? std::string_view(shape->name) : id, labelLength);
}

std::optional<ShapesModel::Summary> ShapesModel::summary(const Shape& shape) const
{
    if (shape.samples.size() < 2)
        return std::nullopt;
    const DrawingSettings drawing = drawing_.get();
    const ShapeMatcher::Reliability r = ShapeMatcher::reliability(shape, drawing.shapes, drawing.minScore);
    std::optional<std::string> nearName;
    // The nearest shape is named only while the draft holds it; displayName alone would fall back
    // to the raw id.
    if (r.closestOther && drawing.shape(*r.closestOther))
        nearName = displayName(*r.closestOther);
    return ShapesWords::summarize(r, drawing.minScore, nearName);
}

bool ShapesModel::notUsableDirect(const Shape& shape) const
{
    return drawing_.get().trigger.mode == DrawTrigger::Mode::direct && !shape.samples.empty()
        && !DirectDrawing::usable(shape);
}

// --- The trigger row ---------------------------------------------------------

namespace TriggerLogic {

Gesture defaultSignal()
{
    return Gesture::tap(4);
}

const std::vector<DrawTrigger::Mode>& firstModes()
{
    static const std::vector<DrawTrigger::Mode> modes { DrawTrigger::Mode::off, DrawTrigger::Mode::afterCircle,
        DrawTrigger::Mode::direct };
    return modes;
}

const std::vector<DrawTrigger::Mode>& otherModes()
{
    static const std::vector<DrawTrigger::Mode> modes { DrawTrigger::Mode::afterGesture, DrawTrigger::Mode::cornerStart,
        DrawTrigger::Mode::restingFinger };
    return modes;
}

TextKey modeText(DrawTrigger::Mode mode)
{
    switch (mode) {
    case DrawTrigger::Mode::off:
        return K::triggerOff;
    case DrawTrigger::Mode::afterCircle:
        return K::triggerAfterCircle;
    case DrawTrigger::Mode::direct:
        return K::triggerDirect;
    case DrawTrigger::Mode::afterGesture:
        return K::triggerAfterGesture;
    case DrawTrigger::Mode::cornerStart:
        return K::triggerCornerStart;
    case DrawTrigger::Mode::restingFinger:
        return K::triggerRestingFinger;
    }
    // Reached only by a value outside the listed modes, such as a bad cast, which then reads as
    // off.
    return K::triggerOff;
}

void setMode(const Binding<DrawingSettings>& drawing, DrawTrigger::Mode mode)
{
    DrawingSettings value = drawing.get();
    value.trigger.mode = mode;
    drawing.set(value);
    // The draft is read again after the first write, so the signal is added to what is now stored.
    // A gesture chosen earlier stays through a change to another mode and back.
    if (mode == DrawTrigger::Mode::afterGesture && !drawing.get().trigger.gesture) {
        DrawingSettings again = drawing.get();
        again.trigger.gesture = defaultSignal();
        drawing.set(std::move(again));
    }
}

// Reading does not store the default; the draft stays without a gesture until setMode or setSignal
// writes one.
Gesture signal(const DrawingSettings& drawing)
{
    return drawing.trigger.gesture.value_or(defaultSignal());
}

void setSignal(const Binding<DrawingSettings>& drawing, const Gesture& gesture)
{
    DrawingSettings value = drawing.get();
    value.trigger.gesture = gesture;
    drawing.set(std::move(value));
}

const std::vector<Gesture::Kind>& pickerKinds()
{
    static const std::vector<Gesture::Kind> kinds { Gesture::Kind::swipe, Gesture::Kind::tap, Gesture::Kind::doubleTap,
        Gesture::Kind::pinch, Gesture::Kind::rotate, Gesture::Kind::edgeSwipe, Gesture::Kind::cornerTap,
        Gesture::Kind::tipTap };
    return kinds;
}

std::vector<int> fingerCounts(Gesture::Kind kind)
{
    // A kind made with one count only has nothing to choose.
    const FingerRange range = quorlin::fingerRange(kind);
    if (range.lowest == range.highest)
        return {};
    std::vector<int> counts;
    // Both ends are included: a range of 3 to 5 gives 3, 4 and 5.
    for (int n = range.lowest; n <= range.highest; ++n)
        counts.push_back(n);
    return counts;
}

Gesture withKind(const Gesture& gesture, Gesture::Kind kind)
{
    // The local copy must outlive the call, because make receives only a view into its text.
    const std::optional<std::string> variant = gesture.variant();
    return Gesture::make(kind, gesture.fingers(), variant ? std::optional<std::string_view>(*variant) : std::nullopt);
}

Gesture withFingers(const Gesture& gesture, int fingers)
{
    const std::optional<std::string> variant = gesture.variant();
    return Gesture::make(gesture.kind(), fingers, variant ? std::optional<std::string_view>(*variant) : std::nullopt);
}

Gesture withVariant(const Gesture& gesture, std::string_view variant)
{
    return Gesture::make(gesture.kind(), gesture.fingers(), variant);
}

} // namespace TriggerLogic

} // namespace quorlin
