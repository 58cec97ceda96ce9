/*
 * Holds a scroll area at a fixed width that fits its content's minimum width plus a scroll bar,
 * kept between usual and widest. follow() watches the current content and must be called again
 * when that content is replaced; its layout requests then lead to fit(). setBelow(true) lifts the
 * fixed width and suspends fitting until it is turned off.
 */
#include "quorlin/views/settings/window/InspectorWidth.hpp"

#include <QEvent>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace quorlin {

InspectorWidth::InspectorWidth(QScrollArea* scroll)
    : QObject(scroll)
    , scroll_(scroll)
{
    scroll_->setFixedWidth(usual);
    connect(scroll, &QObject::destroyed, this, [this] {
        stopFollowing();
        scroll_ = nullptr;
    });
}

void InspectorWidth::follow()
{
    if (!scroll_)
        return;
    if (QWidget* content = scroll_->widget(); content && content != followed_) {
        stopFollowing();
        followed_ = content;
        content->installEventFilter(this);
        connect(content, &QObject::destroyed, this, [this](QObject* gone) {
            if (gone == followed_)
                followed_ = nullptr;
        });
    }
    fit();
}

bool InspectorWidth::eventFilter(QObject* watched, QEvent* event)
{
    if (followed_ && watched == followed_ && event->type() == QEvent::LayoutRequest)
        fit();
    // False lets the content still handle its own layout request.
    return false;
}

void InspectorWidth::stopFollowing()
{
    if (!followed_)
        return;
    followed_->removeEventFilter(this);
    disconnect(followed_, &QObject::destroyed, this, nullptr);
    followed_ = nullptr;
}

int InspectorWidth::wanted() const
{
    const QWidget* content = scroll_ ? scroll_->widget() : nullptr;
    if (!content)
        return usual;
    const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    return std::clamp(content->minimumSizeHint().width() + bar, usual, widest);
}

void InspectorWidth::setBelow(bool below)
{
    if (below == below_ || !scroll_)
        return;
    below_ = below;
    if (below_) {
        // Both limits are reset because setFixedWidth() had set both.
        scroll_->setMinimumWidth(0);
        scroll_->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        // Measured afresh, as fit() ignored layout requests while below_ was set.
        scroll_->setFixedWidth(wanted());
    }
}

void InspectorWidth::fit()
{
    // Content swapped in without follow() is not fitted here.
    if (!scroll_ || below_ || !followed_ || scroll_->widget() != followed_)
        return;
    if (const int width = wanted(); scroll_->width() != width)
        scroll_->setFixedWidth(width);
}

} // namespace quorlin
