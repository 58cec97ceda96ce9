/*
 * Shows a notice in one reused window and takes it away again by timer. show() fills the view,
 * measures it, places the window and starts the timer; hide() then begins the fade, which
 * fadeStep() carries on by queueing itself again. Each shown notice gets a new number in shown_,
 * and the callbacks carry the number they were made for, so one left over from an earlier notice
 * does nothing.
 */
#include "quorlin/views/notice/NoticePanel.hpp"

#include "quorlin/views/notice/NoticeView.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace quorlin {

namespace {

// The fade's steps: often enough to look smooth, few enough to cost nothing.
constexpr double fadeStepSeconds = 1.0 / 60;

QScreen* screenForNotice()
{
    // No screen lies under the pointer when its position falls outside them all, hence the
    // fallbacks; null means there is no screen.
    if (QScreen* underPointer = QGuiApplication::screenAt(QCursor::pos()))
        return underPointer;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary;
    const auto screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.front();
}

} // namespace

NoticePanel::NoticePanel(Scheduler& scheduler, const PanelWindows& windows)
    : scheduler_(scheduler)
    , windows_(windows)
{
}

// Defined here, where QWidget is a complete type, because the header only declares it and
// unique_ptr needs the whole type to delete it.
NoticePanel::~NoticePanel() = default;

std::unique_ptr<QWidget> NoticePanel::makePanel()
{
    auto panel = std::make_unique<QWidget>(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
            | Qt::WindowTransparentForInput);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The unique_ptr owns the window, so closing it must not delete it as well.
    panel->setAttribute(Qt::WA_DeleteOnClose, false);
    panel->setAttribute(Qt::WA_QuitOnClose, false);
    panel->setFocusPolicy(Qt::NoFocus);
    panel->setWindowModality(Qt::NonModal);
    panel->setWindowTitle(QStringLiteral("Quorlin"));
    auto* layout = new QVBoxLayout(panel.get());
    layout->setContentsMargins(0, 0, 0, 0);
    return panel;
}

QRectF NoticePanel::frame(QSizeF size, QRectF visibleFrame)
{
    const double room = visibleFrame.width() - 32;
    const double width = std::ceil(std::min(size.width(), std::max(room, 0.0)));
    const double height = std::ceil(size.height());
    const double x = std::round(visibleFrame.center().x() - width / 2);
    const double bottom = std::round(visibleFrame.top() + std::max(0.12 * visibleFrame.height(), 16.0));
    // QRectF's top() is the minimum y; here y grows upwards, so it is the bottom edge.
    const double topLimit = std::max(visibleFrame.top(), visibleFrame.top() + visibleFrame.height() - height);
    // A panel taller than the frame starts at the frame's bottom and runs out over the top, as the
    // height is not limited.
    return { x, std::min(topLimit, bottom), width, height };
}

QRect NoticePanel::placed(QSizeF size, QRect availableGeometry)
{
    const QRectF upwards(availableGeometry.x(), 0, availableGeometry.width(), availableGeometry.height());
    const QRectF at = frame(size, upwards);
    // With the frame's bottom at 0, at.y() is the distance above the screen's lower edge. For an
    // area from y = 40, 1000 high, and a panel 60 high, that is 120, so the top is 40 + 1000 - 120
    // - 60 = 860.
    const double top = availableGeometry.y() + availableGeometry.height() - at.y() - at.height();
    return QRectF(at.x(), top, at.width(), at.height()).toRect();
}

void NoticePanel::show(const Notice& notice)
{
    QScreen* screen = screenForNotice();
    // Leaves before shown_ changes, so a notice already up still hides on time.
    if (!screen)
        return;
    if (!panel_) {
        panel_ = makePanel();
        windows_.showOnEveryDesktop(*panel_);
    }
    if (!view_) {
        // The panel is the view's parent and deletes it; view_ only points to it.
        view_ = new NoticeView(notice, panel_.get());
        panel_->layout()->addWidget(view_);
    } else {
        view_->setNotice(notice);
    }

    const QSize wanted = view_->sizeFor({ proposalWidth, proposalHeight });
    const QRect at = placed(QSizeF(wanted), screen->availableGeometry());
    // The geometry is set before the mask, which is cut from the panel's new rectangle.
    panel_->setGeometry(at);
    if (!windows_.composited()) {
        // Without a compositor the window cannot be translucent: its shape
        // gives the rounded corners instead.
        QPainterPath card;
        card.addRoundedRect(
            QRectF(panel_->rect())
                .adjusted(NoticeView::margin, NoticeView::margin, -NoticeView::margin, -NoticeView::margin),
            NoticeView::cornerRadius, NoticeView::cornerRadius);
        panel_->setMask(QRegion(card.toFillPolygon().toPolygon()));
    } else {
        panel_->clearMask();
    }
    view_->update();

    const std::uint64_t token = ++shown_;
    fade_.cancel();
    // An interrupted fade may have left the window partly transparent.
    panel_->setWindowOpacity(1.0);
    panel_->show();
    panel_->raise();

    timer_ = Timer(scheduler_, scheduler_.once(showSeconds, showToleranceSeconds, [this, token] { hide(token); }));
}

void NoticePanel::hide(std::uint64_t token)
{
    if (token != shown_ || !panel_)
        return;
    if (!windows_.composited()) {
        panel_->hide();
        return;
    }
    fadeStep(token, scheduler_.now());
}

void NoticePanel::fadeStep(std::uint64_t token, double startedAt)
{
    if (token != shown_ || !panel_)
        return;
    // Measured from the start time, not by counting steps, so late timers do not lengthen the
    // fade: 0.1 s in, progress is 0.4 and opacity 0.6.
    const double progress = std::clamp((scheduler_.now() - startedAt) / fadeSeconds, 0.0, 1.0);
    panel_->setWindowOpacity(1.0 - progress);
    if (progress >= 1.0) {
        panel_->hide();
        return;
    }
    fade_ = Timer(
        scheduler_, scheduler_.once(fadeStepSeconds, 0, [this, token, startedAt] { fadeStep(token, startedAt); }));
}

} // namespace quorlin
