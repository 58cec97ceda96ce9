// The trackpad map: the drawn slab with one spot per gesture of the finger
// count. One painted widget, because the spots follow the perspective of the
// tilted pad, which widgets cannot; clicks and tooltips are hit-tested on the
// projected spot rectangles.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "QuorlinCore/Approvals/SystemGestures.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/settings/MapLayout.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/common/PaintedText.hpp"
#include "quorlin/views/common/TrackpadSlab.hpp"

namespace quorlin {

class PadMap : public QWidget, public LookAudit::DrawnTexts {
    Q_OBJECT

public:
    struct Inputs {
        std::function<int()> fingers;
        std::function<const std::vector<Assignment>&()> assignments;
        std::function<Gesture()> selected;
        std::function<std::optional<Gesture>()> flash;
        std::function<std::vector<SystemGestures::Overlap>(const Gesture&)> overlaps;
        std::function<void(const Gesture&)> select;
        // Whether the assignment runs only in applications none of which is
        // installed here; none: every one may run.
        std::function<bool(const Assignment&)> reachesNoApp;
    };

    explicit PadMap(Inputs inputs, QWidget* parent = nullptr);

    // The most a map that holds its spots beside the middle block asks for
    // as its least height: where a lower, flatter pad still holds them whole,
    // grown to their texts, it asks for that lower height. A narrower map
    // stacks them in rows on a pad as tall as they need, and is as high as
    // that pad.
    static constexpr int wideHeight = 560;
    // The narrowest map: its spots stack, and the inspector beside it has
    // the room its rows need.
    static constexpr int leastWidth = 280;

    // The tilt without the pointer's turn, and whether the pointer turns it.
    MapAngle angle { 20, 0 };
    bool followsPointer = true;

    // One spot as drawn: its gesture, flat rectangle and projected rectangle.
    struct Drawn {
        Gesture gesture;
        MapRect flat;
        MapRect shown;
    };
    std::vector<Drawn> layout() const;
    MapAngle effectiveAngle() const;
    // Whether the spots stand in the compact list of rows rather than around
    // the middle block: what the map's size allows now.
    bool spotsStack() const;

    // What one spot shows apart from where: all of it that the assignments,
    // the selection and the highlight decide.
    struct SpotLook {
        enum class Tone { secondary, primary, warning };

        Gesture gesture;
        bool selected = false;
        bool flashing = false;
        bool free = true;
        bool dimmed = false;
        bool overlapped = false;
        QString title;
        QString second;
        Tone tone = Tone::secondary;

        friend bool operator==(const SpotLook&, const SpotLook&) = default;
    };
    // The spots' looks now, in the order of layout().
    std::vector<SpotLook> looks() const;
    // Where the spots of these looks are drawn: each as tall as its texts need.
    std::vector<Drawn> layout(const std::vector<SpotLook>& looks) const;
    // Draws again the spots whose look changed since the last refresh, or
    // the whole map when the finger count brings other spots or a changed
    // spot moves the others or the pad: a change of one assignment in a
    // long file leaves most spots, or all, as they are.
    void refresh();
    // How many texts the map has broken onto lines since it was made: a
    // paint with nothing changed breaks none again.
    std::size_t textsBroken() const { return texts_.breaks(); }
    const std::vector<LookAudit::FittedText>& fittedTexts() const override { return fitted_; }
    // The spot the keyboard is on while the map has the focus: the arrow
    // keys move it from spot to spot, Space or Enter chooses it. It starts
    // on the chosen one; none while the focus is elsewhere.
    std::optional<Gesture> keyboardSpot() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The pad as drawn, and the spots on it.
    struct Placed {
        MapRect pad;
        std::vector<Drawn> spots;
    };
    Placed place(const std::vector<SpotLook>& looks) const;
    // At a map of that size; `leaning`: with the pointer's lean.
    Placed place(const std::vector<SpotLook>& looks, MapSize map, bool leaning) const;
    // The spots beside the middle block, on a pad grown to their texts as
    // far as the map leaves room.
    Placed widePlace(const std::vector<SpotLook>& looks, MapSize map, bool leaning) const;
    // Whether every spot of a pad that does not stack keeps inside it, its
    // words whole.
    bool holdsItsSpots(const Placed& placed, const std::vector<SpotLook>& looks) const;
    // The lowest map of the present width that keeps the spots beside the
    // middle block and holds them.
    double wideNeededHeight(const std::vector<SpotLook>& looks) const;
    // The pad at the map's room and at least its usual height, which says
    // whether the spots stack.
    MapRect usualPad() const;
    // The width of the scroll bar beside the map, while one shows there.
    int barBeside() const;
    // The stacked spots on a flat pad of that width, grown to hold them.
    Placed stackedPlace(MapRect pad, const std::vector<SpotLook>& looks, MapSize map) const;
    double neededHeight(const std::vector<SpotLook>& looks) const;
    // Asks for the height the spots need at the map's width.
    void fitHeight();
    // Fits the height once the resizes under way are done, if the width
    // changed since the last fit.
    void fitHeightLater();
    std::vector<Drawn> spotsOn(
        const MapRect& pad, const std::vector<SpotLook>& looks, MapAngle tilt, MapSize map) const;
    // The pad's face as drawn at that tilt, less the little a spot keeps
    // inside its edge.
    QPolygonF faceOf(const MapRect& pad, MapAngle tilt) const;
    std::optional<Gesture> spotAt(QPointF point) const;
    // Every pixel a spot's drawing can touch, selected or not.
    static QRect reach(const Drawn& spot);
    void movePointer(std::optional<QPointF> target, int milliseconds);

    // Moves the keyboard to the spot of `gesture` and brings it into view.
    void keyTo(const Gesture& gesture);

    Inputs inputs_;
    // The spot the keyboard was last moved to, and whether its ring shows:
    // as for every control, only once the keyboard has moved the focus.
    std::optional<Gesture> keyed_;
    bool ringShown_ = false;
    std::optional<QPointF> pointer_;
    QVariantAnimation pointerAnimation_;
    SlabPicture slab_;
    // The looks the last refresh asked the screen to show.
    std::vector<SpotLook> refreshed_;
    // The words under the pad as last refreshed: they follow the language.
    QString refreshedHint_;
    // Where the last paint put the pad and the spots.
    Placed painted_;
    // Each spot's lines as last drawn, for the spots a partial paint leaves.
    struct Lines {
        Gesture gesture;
        std::vector<LookAudit::FittedText> fitted;
    };
    std::vector<Lines> lines_;
    // The spots' and the hint's lines as the last paint left them.
    std::vector<LookAudit::FittedText> fitted_;
    // The spots' and the hint's lines as the last paints broke them: laying
    // out finds the same texts at the same widths in every paint.
    mutable PaintedText::Memo texts_;
    // The last wide height found, and the width, tilt, spots and words it
    // was found for.
    struct WideFit {
        int width = -1;
        MapAngle angle;
        QStringList words;
        double height = 0;
    };
    mutable WideFit wideFit_;
    // The widths of the last two fits, and whether a fit is under way or
    // waiting.
    int fittedWidth_ = -1;
    int widthBefore_ = -1;
    bool fitting_ = false;
    bool fitWaiting_ = false;
};

} // namespace quorlin
