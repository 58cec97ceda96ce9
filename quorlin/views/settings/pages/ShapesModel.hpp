// The shapes page's state and decisions, without widgets: adding, naming,
// sampling, trying and deleting shapes through the window's draft, the waits
// for a drawing borrowed from the engine, and each shape's reliability in
// words. The page draws it and hands the user's actions to it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <QObject>

#include "QuorlinCore/Gestures/Shape.hpp"
#include "QuorlinCore/Gestures/ShapeMatcher.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/settings/Binding.hpp"
#include "quorlin/text/TextKey.hpp"

namespace quorlin {

// The engine's drawing capture: each start hands over exactly one stroke.
// The engine's capture of drawn strokes.
class DrawingCapture {
public:
    virtual ~DrawingCapture() = default;
    virtual bool isCapturingDrawing() const = 0;
    // Hands each drawn stroke to `handler` until stopped.
    virtual void startCapturingDrawing(std::function<void(const Stroke&)> handler) = 0;
    virtual void stopCapturingDrawing() = 0;
    // Why no drawing can arrive now (no touchpad is read), in words; none
    // while one can.
    virtual std::optional<std::string> drawingUnread() const = 0;
};

class ShapesModel final : public QObject {
    Q_OBJECT

public:
    struct Sample {
        std::string shapeID;
        friend bool operator==(const Sample&, const Sample&) = default;
    };
    struct TryDrawing {
        friend bool operator==(const TryDrawing&, const TryDrawing&) = default;
    };
    using Waiting = std::variant<Sample, TryDrawing>;

    struct Summary {
        bool good = false;
        std::string title;
        std::string detail;
    };

    // The most a shape name shows in lists, titles and result lines.
    static constexpr std::size_t labelLength = 40;

    // None for `capture`: nothing is drawn, the waits never end by a stroke.
    ShapesModel(
        Binding<DrawingSettings> drawing, Binding<std::vector<Assignment>> assignments, DrawingCapture* capture);

    const std::optional<std::string>& selection() const { return selection_; }
    const std::optional<std::string>& removalCandidate() const { return removalCandidate_; }
    const std::optional<Waiting>& waiting() const { return waiting_; }
    const std::optional<std::string>& message() const { return message_; }
    const std::optional<std::string>& tryResult() const { return tryResult_; }
    const std::optional<double>& lastTryScore() const { return lastTryScore_; }
    const std::optional<bool>& lastTryMatched() const { return lastTryMatched_; }
    bool waitsForSample(std::string_view id) const;
    bool waitsForTry() const;

    DrawingSettings drawing() const { return drawing_.get(); }
    // The selected shape when it is still in the draft.
    std::optional<Shape> selectedShape() const;

    // The page came on screen.
    void appeared();
    void setSelection(std::optional<std::string> id);
    bool canAdd() const;
    void addShape();
    bool canAddSample() const;
    void startSample();
    void sampleIntake(const std::string& id, const Stroke& stroke);
    bool canTry() const;
    void startTry();
    void tryIntake(const Stroke& stroke);
    void cancelWait();
    // The engine's capture ended for any reason.
    void captureEnded();
    void removeSample(std::size_t index);
    // Writes the typed name, cut at the file's 100 characters.
    void rename(const std::string& name);
    // The minus button: deletes at once, or asks when assignments use the shape.
    void requestDelete();
    void confirmDelete();
    void cancelDelete();

    // The shape's name as every label shows it (the id when no shape has it).
    std::string displayName(std::string_view id) const;
    // How many assignments the shape's gesture has.
    std::size_t uses(std::string_view id) const;
    // None for fewer than 2 samples.
    std::optional<Summary> summary(const Shape& shape) const;
    // A shape the direct mode cannot use: the header says so.
    bool notUsableDirect(const Shape& shape) const;

signals:
    // After every change of the page's own state.
    void changed();

private:
    void stopCapture();
    void startCapture(Waiting waiting);
    void deleteShape(const std::string& id);

    Binding<DrawingSettings> drawing_;
    Binding<std::vector<Assignment>> assignments_;
    DrawingCapture* capture_ = nullptr;
    std::optional<std::string> selection_;
    std::optional<std::string> removalCandidate_;
    std::optional<Waiting> waiting_;
    std::optional<std::string> message_;
    std::optional<std::string> tryResult_;
    std::optional<double> lastTryScore_;
    std::optional<bool> lastTryMatched_;
};

namespace ShapesWords {

// The reliability summary from the matcher's figures, the threshold and the
// nearest shape's shown name.
ShapesModel::Summary summarize(
    const ShapeMatcher::Reliability& r, double minScore, const std::optional<std::string>& nearName);
// A typed name cut at `most` user-perceived characters.
std::string cutName(std::string_view name, std::size_t most = Shape::maxNameLength);

} // namespace ShapesWords

// How the trigger row and the signal picker read and write the draft.
namespace TriggerLogic {

// The signal gesture offered when none is stored.
Gesture defaultSignal();
// The menu's modes: the first group, then the other section.
const std::vector<DrawTrigger::Mode>& firstModes();
const std::vector<DrawTrigger::Mode>& otherModes();
TextKey modeText(DrawTrigger::Mode mode);
// Writes the mode; the first choice of afterGesture also writes tap4.
void setMode(const Binding<DrawingSettings>& drawing, DrawTrigger::Mode mode);
Gesture signal(const DrawingSettings& drawing);
void setSignal(const Binding<DrawingSettings>& drawing, const Gesture& gesture);

// The kinds the picker offers, and the finger counts each offers: its whole
// range, or none when the kind has one count only.
const std::vector<Gesture::Kind>& pickerKinds();
std::vector<int> fingerCounts(Gesture::Kind kind);
Gesture withKind(const Gesture& gesture, Gesture::Kind kind);
Gesture withFingers(const Gesture& gesture, int fingers);
Gesture withVariant(const Gesture& gesture, std::string_view variant);

} // namespace TriggerLogic

} // namespace quorlin
