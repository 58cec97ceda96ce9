#include "quorlin/views/common/AppStyle.hpp"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFocusFrame>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>

#include "quorlin/views/common/FocusRing.hpp"
#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

namespace {

// A button whose whole face opens a menu: the platform style draws its
// small arrow over the label instead of beside it.
bool opensMenuFromFace(const QStyleOptionToolButton& button)
{
    return (button.features & QStyleOptionToolButton::HasMenu)
        && !(button.features & QStyleOptionToolButton::MenuButtonPopup);
}

// Three points joined by a round-capped stroke: the chevron and the tick.
void strokeBend(QPainter& painter, std::initializer_list<QPointF> points, const QColor& ink, qreal width)
{
    QPainterPath path(*points.begin());
    for (auto point = points.begin() + 1; point != points.end(); ++point)
        path.lineTo(*point);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void drawChevron(QPainter& painter, const QRect& room, const QColor& ink)
{
    const QPointF c = QRectF(room).center();
    const qreal half = 3.5;
    strokeBend(painter,
        { { c.x() - half, c.y() - half / 2 }, { c.x(), c.y() + half / 2 }, { c.x() + half, c.y() - half / 2 } }, ink,
        1.5);
}

QRect chevronRoomIn(const QRect& face)
{
    return QRect(face.right() - AppStyle::chevronRoom + 1, face.top(), AppStyle::chevronRoom - 4, face.height());
}

QColor buttonInk(const QStyleOption& option)
{
    return option.palette.color(
        option.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
}

// The handle's length and place along the groove.
QRect sliderIn(const QStyleOptionSlider& bar, const QRect& groove)
{
    const bool across = bar.orientation == Qt::Horizontal;
    const int length = across ? groove.width() : groove.height();
    const int range = bar.maximum - bar.minimum;
    int handle = length;
    if (range > 0)
        handle = std::max(24, int(qint64(length) * bar.pageStep / (range + bar.pageStep)));
    handle = std::min(handle, length);
    const int start = QStyle::sliderPositionFromValue(
        bar.minimum, bar.maximum, bar.sliderPosition, length - handle, bar.upsideDown);
    return across ? QRect(groove.left() + start, groove.top(), handle, groove.height())
                  : QRect(groove.left(), groove.top() + start, groove.width(), handle);
}

bool darkGround(const QStyleOption& option)
{
    return option.palette.color(QPalette::Window).lightnessF() < 0.5;
}

bool isPrimary(const QStyleOption& option)
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option);
    return button && (button->features & QStyleOptionButton::DefaultButton)
        && !(button->features & QStyleOptionButton::Flat);
}

// How much of the accent and of its words a default button keeps while it
// cannot be used: faded, with the words still at 3:1 on the face in both looks.
struct Faded {
    float fill;
    float words;
};
constexpr Faded fadedPrimary(bool dark)
{
    return dark ? Faded { 0.6f, 0.75f } : Faded { 0.5f, 0.7f };
}

// One face for every button and drop-down: the text colour laid thinly over
// whatever is under it, so a face shows alike on a card and on the window;
// the accent for the default button, faded while it waits to be usable, as
// the desktops fade a suggested action, so the dialog's main way out shows
// before it can be taken.
void drawFace(QPainter& painter, const QStyleOption& option, bool primary)
{
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool pressed = option.state & (QStyle::State_Sunken | QStyle::State_On);
    const bool hovered = enabled && (option.state & QStyle::State_MouseOver);
    const bool dark = darkGround(option);
    QColor fill;
    if (primary && !enabled) {
        fill = Theme::accent.in(dark);
        fill.setAlphaF(fadedPrimary(dark).fill);
    } else if (primary) {
        fill = Theme::accent.in(dark);
        if (pressed)
            fill = fill.darker(112);
        else if (hovered)
            fill = fill.lighter(106);
    } else {
        fill = option.palette.color(QPalette::Active, QPalette::WindowText);
        fill.setAlphaF(!enabled ? 0.05f : pressed ? 0.24f : hovered ? 0.15f : 0.1f);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min<qreal>(AppStyle::faceRadius, box.height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

// The keyboard's ring around the control it stands outside of, with the
// control's corners widened by its margin.
void drawRing(QPainter& painter, const QStyleOption& option, const QFocusFrame* frame)
{
    const QWidget* control = frame != nullptr ? frame->widget() : nullptr;
    const bool round = control != nullptr && control->property(FocusRing::roundEnds).toBool();
    const QRectF outer(option.rect);
    // The ring's look is that of what it stands in. The frame takes a copy
    // of the control's palette, and a style sheet fixes a control's palette
    // when it is first shown: after a switch of look both would still be
    // the old one's.
    const QWidget* ground = frame != nullptr ? frame->parentWidget() : nullptr;
    const bool dark = ground != nullptr ? Theme::isDark(*ground) : darkGround(option);
    FocusRing::paint(painter, outer, round ? outer.height() : AppStyle::faceRadius, dark);
}

// A text field: the field colour inside a thin edge, the focus ring's
// colour on its edge while it has the focus.
void drawField(QPainter& painter, const QStyleOption& option)
{
    const bool dark = darkGround(option);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min<qreal>(AppStyle::faceRadius, box.height() / 2);
    QColor edge = option.palette.color(QPalette::Active, QPalette::WindowText);
    edge.setAlphaF(dark ? 0.2f : 0.18f);
    painter.setBrush(option.palette.color(QPalette::Base));
    const bool focused = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Enabled);
    painter.setPen(QPen(focused ? Theme::focusRing.in(dark) : edge, focused ? 2 : 1));
    painter.drawRoundedRect(focused ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box, radius, radius);
    painter.restore();
}

// A tooltip: its card colour inside the same thin edge as a field's, not
// the platform style's edge in the full text colour.
void drawTip(QPainter& painter, const QStyleOption& option)
{
    painter.save();
    painter.fillRect(option.rect, option.palette.color(QPalette::ToolTipBase));
    QColor edge = option.palette.color(QPalette::ToolTipText);
    edge.setAlphaF(darkGround(option) ? 0.2f : 0.18f);
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

// Fusion's menus are a flat sheet with square check boxes and rules from
// edge to edge; the desktops' own menus have an edge of their own, items
// lit by a rounded fill inside the sheet, a plain tick for a chosen item
// and short rules. Over any other style the menus stay that style's.
bool drawsMenusItself(const QStyle* base)
{
    return base && base->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0;
}

constexpr int menuInset = 5;
// The room above a section's heading, its rule in the middle.
constexpr int menuHeadingRule = 9;

// A short rule across the menu at height `y`, inset from its edges.
void drawMenuRule(QPainter& painter, const QStyleOptionMenuItem& item, int y, QColor ink)
{
    ink.setAlphaF(0.14f);
    painter.fillRect(QRect(item.rect.left() + 6, y, item.rect.width() - 12, 1), ink);
}

void drawMenuTick(QPainter& painter, const QRect& room, const QColor& ink)
{
    const QPointF c = QRectF(room).center();
    strokeBend(painter, { { c.x() - 4.5, c.y() + 0.5 }, { c.x() - 1.5, c.y() + 3.5 }, { c.x() + 4.5, c.y() - 3.5 } },
        ink, 1.6);
}

} // namespace

AppStyle::AppStyle(QStyle* base)
    : QProxyStyle(base)
{
}

void AppStyle::install()
{
    // A fresh copy of the current style becomes the base; the application
    // owns the new one and the copy with it.
    FocusRing::install();
    QStyle* current = QApplication::style();
    if (dynamic_cast<AppStyle*>(current))
        return;
    QApplication::setStyle(new AppStyle(QStyleFactory::create(current->name())));
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return scrollBarThickness;
    case PM_ScrollBarSliderMin:
        return 24;
    case PM_MenuButtonIndicator:
        return chevronRoom;
    case PM_FocusFrameHMargin:
    case PM_FocusFrameVMargin:
        return FocusRing::margin;
    case PM_MenuVMargin:
    case PM_MenuHMargin:
        if (drawsMenusItself(baseStyle()))
            return menuInset;
        break;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const
{
    // A click on the track jumps there, as on the desktop's own bars.
    if (hint == SH_ScrollBar_LeftClickAbsolutePosition)
        return 1;
    // GNOME's dialogs name their buttons in words alone.
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    // The keyboard's ring stands over what lies around its control, kept to
    // its band so the control under it shows through.
    if (hint == SH_FocusFrame_AboveWidget)
        return 1;
    if (hint == SH_FocusFrame_Mask && option != nullptr) {
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(data)) {
            mask->region = option->rect;
            mask->region
                -= option->rect.adjusted(FocusRing::margin, FocusRing::margin, -FocusRing::margin, -FocusRing::margin);
        }
        return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, data);
}

QIcon AppStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    // The platform styles draw these in colour of their own (an olive arrow,
    // a red ball, a yellow folder); the desktop's symbols are one colour, the
    // look's text colour.
    static const std::pair<StandardPixmap, const char*> symbols[] {
        { SP_ArrowBack, "go-previous-symbolic" },
        { SP_ArrowForward, "go-next-symbolic" },
        { SP_ArrowLeft, "go-previous-symbolic" },
        { SP_ArrowRight, "go-next-symbolic" },
        { SP_ArrowUp, "go-up-symbolic" },
        { SP_ArrowDown, "go-down-symbolic" },
        { SP_FileDialogToParent, "go-up-symbolic" },
        { SP_FileDialogNewFolder, "folder-new-symbolic" },
        { SP_FileDialogListView, "view-grid-symbolic" },
        { SP_FileDialogDetailedView, "view-list-symbolic" },
        { SP_FileDialogBack, "go-previous-symbolic" },
        { SP_DirHomeIcon, "user-home-symbolic" },
        { SP_DirIcon, "folder-symbolic" },
        { SP_DirClosedIcon, "folder-symbolic" },
        { SP_DirOpenIcon, "folder-open-symbolic" },
        { SP_DirLinkIcon, "folder-symbolic" },
        { SP_FileIcon, "text-x-generic-symbolic" },
        { SP_FileLinkIcon, "text-x-generic-symbolic" },
        { SP_DriveHDIcon, "drive-harddisk-symbolic" },
        { SP_ComputerIcon, "computer-symbolic" },
        { SP_DesktopIcon, "user-desktop-symbolic" },
        { SP_TrashIcon, "user-trash-symbolic" },
        { SP_MessageBoxInformation, "dialog-information-symbolic" },
        { SP_MessageBoxWarning, "dialog-warning-symbolic" },
        { SP_MessageBoxCritical, "dialog-error-symbolic" },
        { SP_MessageBoxQuestion, "dialog-question-symbolic" },
        { SP_BrowserReload, "view-refresh-symbolic" },
        { SP_BrowserStop, "process-stop-symbolic" },
        { SP_LineEditClearButton, "edit-clear-symbolic" },
    };
    for (const auto& [pixmap, name] : symbols) {
        if (pixmap != icon)
            continue;
        const QIcon symbol = Theme::symbolIcon(name);
        if (!symbol.isNull())
            return symbol;
        break;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

QSize AppStyle::sizeFromContents(
    ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const
{
    if (type == CT_MenuItem && drawsMenusItself(baseStyle())) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (item && item->menuItemType == QStyleOptionMenuItem::Separator && !item->text.isEmpty()) {
            // A heading is as tall as an item, with room above for its rule.
            QStyleOptionMenuItem heading = *item;
            heading.menuItemType = QStyleOptionMenuItem::Normal;
            return QProxyStyle::sizeFromContents(type, &heading, size, widget) + QSize(0, menuHeadingRule);
        }
    }
    if (type == CT_PushButton) {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (button && !(button->features & QStyleOptionButton::Flat)) {
            // The contents and the desktop's padding; a menu's chevron after them.
            QSize wanted(size.width() + 2 * facePadding, std::max(size.height() + 8, faceHeight));
            if (!button->icon.isNull() && !button->text.isEmpty())
                wanted.rwidth() += iconGap;
            if (button->features & QStyleOptionButton::HasMenu)
                wanted.rwidth() += chevronRoom;
            return wanted;
        }
    }
    if (type == CT_ComboBox) {
        const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        // The words' field (see SC_ComboBoxEditField) holds the widest
        // choice whole: the label is drawn a pixel in from each side of it,
        // and a width measured in whole pixels may fall short of the words'
        // own by one more.
        if (box && !box->editable) {
            // Qt measures each choice by its ink, which for a closing
            // bracket or a full stop ends well before where the next sign
            // would begin; the words are laid out, and cut, by the latter.
            int contents = size.width();
            if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
                const QFontMetrics metrics(combo->font());
                for (int index = 0; index < combo->count(); ++index) {
                    int words = metrics.horizontalAdvance(combo->itemText(index));
                    if (!combo->itemIcon(index).isNull())
                        words += combo->iconSize().width() + 4;
                    contents = std::max(contents, words);
                }
            }
            return QSize(
                contents + facePadding + chevronRoom + 6 + comboWordsSlack, std::max(size.height() + 8, faceHeight));
        }
    }
    if (type == CT_LineEdit) {
        const auto* field = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (field && field->lineWidth > 0)
            return QSize(size.width() + 2 * fieldPadding, std::max(size.height() + 8, faceHeight));
    }
    QSize wanted = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_ToolButton) {
        const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        const bool framed = button && !(button->state & State_AutoRaise);
        if (framed && button->toolButtonStyle != Qt::ToolButtonIconOnly && !button->text.isEmpty()) {
            wanted.rwidth() += 2 * (facePadding - 6);
            wanted.rheight() = std::max(wanted.height(), faceHeight);
        }
        if (button && opensMenuFromFace(*button) && button->toolButtonStyle != Qt::ToolButtonIconOnly)
            wanted.rwidth() += chevronRoom;
    }
    return wanted;
}

QRect AppStyle::subControlRect(
    ComplexControl control, const QStyleOptionComplex* option, SubControl part, const QWidget* widget) const
{
    if (control == CC_ComboBox) {
        const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (box && !box->editable) {
            const QRect face = box->rect;
            switch (part) {
            case SC_ComboBoxFrame:
                return face;
            case SC_ComboBoxEditField:
                return visualRect(box->direction, face, face.adjusted(facePadding - 1, 2, -(chevronRoom + 6), -2));
            case SC_ComboBoxArrow:
                return visualRect(box->direction, face,
                    QRect(face.right() - chevronRoom - 2, face.top(), chevronRoom, face.height()));
            default:
                break;
            }
        }
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, part, widget);
    // No arrow buttons: the whole bar is the groove.
    const QRect groove = bar->rect;
    const QRect slider = sliderIn(*bar, groove);
    const bool across = bar->orientation == Qt::Horizontal;
    switch (part) {
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine:
        return {};
    case SC_ScrollBarGroove:
        return groove;
    case SC_ScrollBarSlider:
        return slider;
    case SC_ScrollBarSubPage:
        return across ? QRect(groove.left(), groove.top(), slider.left() - groove.left(), groove.height())
                      : QRect(groove.left(), groove.top(), groove.width(), slider.top() - groove.top());
    case SC_ScrollBarAddPage:
        return across ? QRect(slider.right() + 1, groove.top(), groove.right() - slider.right(), groove.height())
                      : QRect(groove.left(), slider.bottom() + 1, groove.width(), groove.bottom() - slider.bottom());
    default:
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
}

void AppStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            // A thin rounded handle over a track that is only there while hovered.
            const bool hovered = bar->state & State_MouseOver;
            const bool pressed = (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken);
            const QColor ink = bar->palette.color(QPalette::WindowText);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            if (hovered) {
                QColor track = ink;
                track.setAlphaF(0.06);
                painter->fillRect(bar->rect, track);
            }
            if (bar->maximum > bar->minimum) {
                QColor handle = ink;
                handle.setAlphaF(pressed ? 0.6 : hovered ? 0.45 : 0.32);
                const QRectF face
                    = QRectF(subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget)).adjusted(2, 2, -2, -2);
                const qreal radius = std::min(face.width(), face.height()) / 2;
                painter->setBrush(handle);
                painter->drawRoundedRect(face, radius, radius);
            }
            painter->restore();
            return;
        }
    }
    if (control == CC_ComboBox) {
        const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (box && !box->editable) {
            // A drop-down is a button with a chevron, as the tool buttons
            // that open a menu are; its words are drawn after.
            drawFace(*painter, *box, false);
            drawChevron(*painter, subControlRect(CC_ComboBox, box, SC_ComboBoxArrow, widget), buttonInk(*box));
            return;
        }
    }
    if (control == CC_ToolButton) {
        const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (button && opensMenuFromFace(*button)) {
            // The face and label as for a plain button, the label kept out
            // of the chevron's room.
            QStyleOptionToolButton face = *button;
            face.features &= ~QStyleOptionToolButton::HasMenu;
            const bool iconOnly = button->toolButtonStyle == Qt::ToolButtonIconOnly || button->text.isEmpty();
            if (iconOnly) {
                QProxyStyle::drawComplexControl(control, &face, painter, widget);
                return;
            }
            face.text.clear();
            face.icon = QIcon();
            QProxyStyle::drawComplexControl(control, &face, painter, widget);
            QStyleOptionToolButton label = *button;
            label.features &= ~QStyleOptionToolButton::HasMenu;
            const int frame = pixelMetric(PM_DefaultFrameWidth, button, widget);
            label.rect = subControlRect(control, &face, SC_ToolButton, widget)
                             .adjusted(frame, frame, -frame - chevronRoom + 4, -frame);
            drawControl(CE_ToolButtonLabel, &label, painter, widget);
            drawChevron(*painter, chevronRoomIn(button->rect.adjusted(0, 0, -frame, 0)), buttonInk(*button));
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void AppStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (element == CE_FocusFrame) {
        drawRing(*painter, *option, qobject_cast<const QFocusFrame*>(widget));
        return;
    }
    // Push buttons with a menu get the same chevron as tool buttons.
    if (element == CE_PushButtonBevel) {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (button && (button->features & QStyleOptionButton::HasMenu)) {
            QStyleOptionButton plain = *button;
            plain.features &= ~QStyleOptionButton::HasMenu;
            QProxyStyle::drawControl(element, &plain, painter, widget);
            drawChevron(*painter, chevronRoomIn(button->rect.adjusted(0, 0, -4, 0)), buttonInk(*button));
            return;
        }
    }
    if (element == CE_PushButtonLabel && isPrimary(*option)) {
        // Dark words on the accent, in both looks.
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        QStyleOptionButton onAccent = *button;
        const bool dark = darkGround(*option);
        const QColor words = Theme::onAccent.in(dark);
        onAccent.palette.setColor(QPalette::ButtonText, words);
        QColor faded = words;
        faded.setAlphaF(fadedPrimary(dark).words);
        onAccent.palette.setColor(QPalette::Disabled, QPalette::ButtonText, faded);
        onAccent.features &= ~QStyleOptionButton::DefaultButton;
        drawControl(element, &onAccent, painter, widget);
        return;
    }
    // An icon and words with room between them, not the platform's 4 px.
    if (element == CE_PushButtonLabel) {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (button && !button->icon.isNull() && !button->text.isEmpty()) {
            const QRect room = button->rect.adjusted(4, 0, -4, 0);
            const int words = button->fontMetrics.horizontalAdvance(button->text);
            const QSize icon = button->iconSize;
            const int left = std::max(room.left(), room.center().x() - (icon.width() + iconGap + words) / 2);
            const bool enabled = button->state & State_Enabled;
            const QPixmap pixmap
                = button->icon.pixmap(icon, painter->device() ? painter->device()->devicePixelRatioF() : 1.0,
                    enabled ? QIcon::Normal : QIcon::Disabled);
            painter->drawPixmap(QRect(QPoint(left, room.center().y() - icon.height() / 2 + 1), icon), pixmap);
            const QRect text(left + icon.width() + iconGap, room.top(),
                room.right() - left - icon.width() - iconGap + 1, room.height());
            drawItemText(painter, text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, button->palette,
                enabled, button->text, QPalette::ButtonText);
            return;
        }
    }
    if (element == CE_MenuItem && drawsMenusItself(baseStyle())) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            drawMenuItem(*item, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppStyle::drawMenuItem(const QStyleOptionMenuItem& item, QPainter* painter, const QWidget* widget) const
{
    const QColor ink = item.palette.color(QPalette::Active, QPalette::WindowText);
    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        if (!item.text.isEmpty()) {
            // A section's heading: dimmed words in line with the items' own,
            // without the base style's rule beside them.
            drawMenuRule(*painter, item, item.rect.top() + menuHeadingRule / 2, ink);
            QStyleOptionMenuItem heading = item;
            heading.rect.setTop(item.rect.top() + menuHeadingRule);
            heading.menuItemType = QStyleOptionMenuItem::Normal;
            heading.state &= ~(State_Enabled | State_Selected);
            heading.palette.setCurrentColorGroup(QPalette::Disabled);
            QProxyStyle::drawControl(CE_MenuItem, &heading, painter, widget);
            return;
        }
        drawMenuRule(*painter, item, item.rect.center().y(), ink);
        return;
    }
    const bool enabled = item.state & State_Enabled;
    if ((item.state & State_Selected) && enabled) {
        QColor lit = ink;
        lit.setAlphaF(0.1f);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(lit);
        painter->drawRoundedRect(QRectF(item.rect).adjusted(0, 0.5, 0, -0.5), faceRadius, faceRadius);
        painter->restore();
    }
    // The words in their usual colour on the faint fill, and no box: the
    // tick alone tells a chosen item.
    QStyleOptionMenuItem plain = item;
    plain.state &= ~State_Selected;
    // A drop-down's list marks its choice by the fill alone, as the base
    // style lays it out.
    if (qobject_cast<const QComboBox*>(widget)) {
        QProxyStyle::drawControl(CE_MenuItem, &plain, painter, widget);
        return;
    }
    const bool ticked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
    plain.checkType = QStyleOptionMenuItem::NotCheckable;
    plain.checked = false;
    QProxyStyle::drawControl(CE_MenuItem, &plain, painter, widget);
    if (ticked && item.icon.isNull()) {
        const QColor tickInk
            = item.palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
        drawMenuTick(*painter, QRect(item.rect.left() + 2, item.rect.top(), 20, item.rect.height()), tickInk);
    }
}

void AppStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    switch (element) {
    case PE_PanelButtonCommand:
        drawFace(*painter, *option, isPrimary(*option));
        return;
    case PE_PanelButtonTool:
        drawFace(*painter, *option, false);
        return;
    case PE_FrameDefaultButton:
        // The default button says so by its accent face alone.
        return;
    case PE_FrameFocusRect:
        // The keyboard's ring stands around every control; only a list's
        // current row keeps the platform's mark inside it.
        if (!qobject_cast<const QAbstractItemView*>(widget))
            return;
        break;
    case PE_PanelLineEdit:
        if (const auto* field = qstyleoption_cast<const QStyleOptionFrame*>(option); field && field->lineWidth > 0) {
            drawField(*painter, *option);
            return;
        }
        break;
    case PE_FrameLineEdit:
        drawField(*painter, *option);
        return;
    case PE_PanelTipLabel:
        drawTip(*painter, *option);
        return;
    case PE_FrameMenu:
        if (drawsMenusItself(baseStyle())) {
            QColor edge = option->palette.color(QPalette::Active, QPalette::WindowText);
            edge.setAlphaF(darkGround(*option) ? 0.28f : 0.2f);
            painter->save();
            painter->setPen(edge);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            painter->restore();
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QRect AppStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    if (element == SE_LineEditContents) {
        // The platform leaves a word 3 px from the field's edge; the desktop
        // gives it room.
        if (const auto* field = qstyleoption_cast<const QStyleOptionFrame*>(option); field && field->lineWidth > 0)
            rect.adjust(fieldPadding - 1, 0, -(fieldPadding - 1), 0);
    }
    return rect;
}

} // namespace quorlin
