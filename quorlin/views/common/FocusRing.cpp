#include "quorlin/views/common/FocusRing.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "quorlin/views/common/Theme.hpp"

namespace quorlin::FocusRing {

namespace {

// The control a focus belongs to: a drop-down or a number field hands its
// focus to the text field inside it, and the ring goes around the whole.
// A dialog's row of buttons hands its focus to its default button, but is
// no control of its own: the ring stays on the button, not round the row.
QWidget* controlOf(QWidget* widget)
{
    for (QWidget* outer = widget->parentWidget();
         outer != nullptr && outer->focusProxy() == widget && qobject_cast<QDialogButtonBox*>(outer) == nullptr;
         outer = widget->parentWidget())
        widget = outer;
    return widget;
}

bool byKeyboard(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

// Whether a control shows its focus by itself, so the ring leaves it alone:
// a framed text field, whose edge takes the ring's colour while it has the
// focus, as the desktops' fields do, and a control that says so.
bool showsItsOwnFocus(const QWidget& control)
{
    if (control.property(ownFocus).toBool())
        return true;
    const auto* field = qobject_cast<const QLineEdit*>(&control);
    return field != nullptr && field->hasFrame();
}

// A scroll area shows the control Tab brings the focus to only when the
// focus came from inside it: Shift+Tab from the sidebar lands on a page's
// last control, out of sight below, and its ring with it. Every scroll area
// around the control brings it into view, the innermost first.
void bringIntoView(QWidget* control)
{
    for (QWidget* outer = control->parentWidget(); outer != nullptr && !outer->isWindow();
         outer = outer->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(outer);
            area != nullptr && area->widget() != nullptr && area->widget()->isAncestorOf(control))
            area->ensureWidgetVisible(control);
}

class Follower final : public QObject {
public:
    using QObject::QObject;

    bool keyboard() const { return keyboard_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A focus given back to a window, or after a menu, keeps the
            // way the last one came.
            if (byKeyboard(reason)) {
                keyboard_ = true;
                bringIntoView(static_cast<QWidget*>(watched));
            } else if (reason == Qt::MouseFocusReason) {
                keyboard_ = false;
            }
            ring(keyboard_ ? controlOf(static_cast<QWidget*>(watched)) : nullptr);
            break;
        }
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                && QApplication::focusWidget() == nullptr)
                ring(nullptr);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            keyboard_ = false;
            ring(nullptr);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void ring(QWidget* control)
    {
        if (control != nullptr && (control->isWindow() || showsItsOwnFocus(*control)))
            control = nullptr;
        if (control == nullptr) {
            if (frame_)
                frame_->setWidget(nullptr);
            return;
        }
        // The frame is the child of the scroll area or window it shows in,
        // and goes with it: a new one stands in.
        if (!frame_)
            frame_ = new QFocusFrame(control);
        frame_->setWidget(control);
        // A control out of its scroll area's view when it takes the focus
        // leaves the ring hidden, and the area brings the control into view
        // only afterwards: once it has, the ring is placed again.
        QTimer::singleShot(0, frame_, [frame = frame_, shown = QPointer<QWidget>(control)] {
            if (frame && shown && frame->widget() == shown && !frame->isVisible() && shown->isVisible()) {
                frame->setWidget(nullptr);
                frame->setWidget(shown);
            }
        });
    }

    QPointer<QFocusFrame> frame_;
    bool keyboard_ = false;
};

QPointer<Follower> follower;

} // namespace

void install()
{
    if (follower)
        return;
    follower = new Follower(qApp);
    qApp->installEventFilter(follower);
}

bool cameByKeyboard()
{
    return follower && follower->keyboard();
}

void paint(QPainter& painter, const QRectF& outer, double cornerRadius, bool dark)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = thickness / 2;
    const QRectF box = outer.adjusted(half, half, -half, -half);
    const qreal radius = std::min<qreal>(cornerRadius + margin - half, box.height() / 2);
    painter.setPen(QPen(Theme::focusRing.in(dark), thickness));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

} // namespace quorlin::FocusRing
