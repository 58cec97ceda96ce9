#include "quorlin/views/common/HelpMark.hpp"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

namespace {

// The mark is drawn at the size of 12-pixel text; the whole square takes clicks.
constexpr int markPixels = 14;
constexpr int popupPadding = 12;

} // namespace

HelpMark::HelpMark(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
    , text_(text)
{
    setToolTip(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &HelpMark::toggle);
}

HelpMark::~HelpMark()
{
    if (popup_) {
        popup_->removeEventFilter(this);
        delete popup_;
    }
}

QSize HelpMark::sizeHint() const
{
    return { markPixels, markPixels };
}

void HelpMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = Theme::textColour(*this, Theme::tertiaryOpacity);
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(colour, 1.2));
    painter.drawEllipse(circle);
    QFont font = Theme::calloutFont();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(circle, Qt::AlignCenter, QStringLiteral("?"));
}

void HelpMark::toggle()
{
    if (shown_) {
        if (popup_)
            popup_->close();
        setShown(false);
    } else {
        open();
    }
}

void HelpMark::open()
{
    if (!popup_) {
        // A popup closes itself on any press outside it, which is how the
        // mark learns that it is closed again.
        auto* frame = new QFrame(nullptr, Qt::Popup);
        // The press that closes the popup on the mark must not open it again.
        frame->setAttribute(Qt::WA_NoMouseReplay);
        frame->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(popupPadding, popupPadding, popupPadding, popupPadding);
        auto* label = new QLabel(text_, frame);
        label->setWordWrap(true);
        label->setFont(Theme::calloutFont());
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        layout->addWidget(label);
        frame->setFixedWidth(popupWidth);
        frame->installEventFilter(this);
        popup_ = frame;
    }
    popup_->adjustSize();
    // Above the mark, centred on it, its bottom edge at the mark's top.
    const QPoint top = mapToGlobal(QPoint(width() / 2, 0));
    popup_->move(top.x() - popup_->width() / 2, top.y() - popup_->height());
    setShown(true);
    popup_->show();
}

bool HelpMark::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == popup_ && event->type() == QEvent::Hide)
        setShown(false);
    return QAbstractButton::eventFilter(watched, event);
}

void HelpMark::hideEvent(QHideEvent* event)
{
    // Taken off screen, the mark closes its popup: it starts closed next time.
    if (popup_)
        popup_->close();
    setShown(false);
    QAbstractButton::hideEvent(event);
}

void HelpMark::setShown(bool shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    emit shownChanged(shown);
}

} // namespace quorlin
