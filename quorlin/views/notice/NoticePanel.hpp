// The floating panel that shows one notice at a time near the bottom of the
// screen under the pointer, for 1.3 seconds, and then fades it out. It never
// takes the keyboard, clicks pass through it, it stays above ordinary windows
// on every desktop, and it is never modal.
#pragma once

#include "quorlin/engine/Notice.hpp"
#include "quorlin/platform/PanelWindows.hpp"
#include "quorlin/platform/Scheduler.hpp"

#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <memory>

class QWidget;

namespace quorlin {

class NoticeView;

class NoticePanel {
public:
    static constexpr double showSeconds = 1.3;
    static constexpr double showToleranceSeconds = 0.05;
    static constexpr double fadeSeconds = 0.25;
    // The room the view is offered.
    static constexpr int proposalWidth = 620;
    static constexpr int proposalHeight = 400;

    // Both must outlive the panel.
    NoticePanel(Scheduler& scheduler, const PanelWindows& windows);
    ~NoticePanel();
    NoticePanel(const NoticePanel&) = delete;
    NoticePanel& operator=(const NoticePanel&) = delete;

    // Shows the notice at full opacity in place of the one shown, and hides
    // the panel 1.3 seconds later unless a newer notice came.
    void show(const Notice& notice);

    // Where a panel of the wanted size sits in a screen's visible frame, with
    // y growing upwards: centred, 12 % of the height above the bottom (at
    // least 16), never wider than the frame less 32, never below its bottom.
    static QRectF frame(QSizeF size, QRectF visibleFrame);
    // The same place in Qt's screen coordinates (y growing downwards).
    static QRect placed(QSizeF size, QRect availableGeometry);

    // A top-level window with the panel's settings; it is never shown here.
    static std::unique_ptr<QWidget> makePanel();

    // For the tests: the panel once made, and the notices shown so far.
    QWidget* panel() const { return panel_.get(); }
    NoticeView* view() const { return view_; }
    std::uint64_t shown() const { return shown_; }

private:
    void hide(std::uint64_t token);
    void fadeStep(std::uint64_t token, double startedAt);

    Scheduler& scheduler_;
    const PanelWindows& windows_;
    std::unique_ptr<QWidget> panel_;
    NoticeView* view_ = nullptr;
    Timer timer_;
    Timer fade_;
    std::uint64_t shown_ = 0;
};

} // namespace quorlin
