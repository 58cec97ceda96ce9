#include "quorlin/views/common/Theme.hpp"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStringList>
#include <QStyle>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace quorlin {

namespace {

QColor grey(double level, double alpha = 1.0)
{
    return QColor::fromRgbF(
        static_cast<float>(level), static_cast<float>(level), static_cast<float>(level), static_cast<float>(alpha));
}

QColor srgb(double red, double green, double blue, double alpha = 1.0)
{
    return QColor::fromRgbF(
        static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue), static_cast<float>(alpha));
}

} // namespace

QColor AdaptiveColour::in(const QWidget& widget) const
{
    return in(Theme::isDark(widget));
}

namespace Theme {

bool isDark(const QWidget& widget)
{
    return widget.palette().color(QPalette::Window).lightnessF() < 0.5;
}

const AdaptiveColour windowBackground { grey(0.94), grey(0.11) };
const AdaptiveColour sidebarBackground { grey(0.972), grey(0.145) };
const AdaptiveColour cardFill { grey(1), grey(0.185) };
const AdaptiveColour cardBorder { grey(0, 0.075), grey(1, 0.075) };
const AdaptiveColour divider { grey(0, 0.08), grey(1, 0.08) };
const AdaptiveColour hoverFill { grey(0, 0.065), grey(1, 0.085) };
const AdaptiveColour accent { srgb(1, 0.765, 0.05), srgb(1, 0.79, 0.2) };
const AdaptiveColour onAccent { grey(0.12), grey(0.12) };
const AdaptiveColour selectionFill { srgb(1, 0.765, 0.05, 0.26), grey(1, 0.09) };
const AdaptiveColour accentText { srgb(0.8, 0.54, 0), srgb(1, 0.79, 0.24) };
const AdaptiveColour noticeFill { grey(0.985, 0.97), grey(0.17, 0.97) };
const AdaptiveColour noticeBorder { grey(0, 0.12), grey(1, 0.14) };
const AdaptiveColour warning { srgb(0.71, 0.13, 0), srgb(1, 0.54, 0.4) };
const AdaptiveColour focusRing { srgb(0.6, 0.36, 0), srgb(1, 0.79, 0.24) };

const std::pair<std::string_view, const AdaptiveColour*> (&palette())[14]
{
    static const std::pair<std::string_view, const AdaptiveColour*> colours[14] {
        { "windowBackground", &windowBackground },
        { "sidebarBackground", &sidebarBackground },
        { "cardFill", &cardFill },
        { "cardBorder", &cardBorder },
        { "divider", &divider },
        { "hoverFill", &hoverFill },
        { "accent", &accent },
        { "onAccent", &onAccent },
        { "selectionFill", &selectionFill },
        { "accentText", &accentText },
        { "noticeFill", &noticeFill },
        { "noticeBorder", &noticeBorder },
        { "warning", &warning },
        { "focusRing", &focusRing },
    };
    return colours;
}

QFont bodyFont()
{
    QFont font;
    font.setPixelSize(bodyPixels);
    return font;
}

QFont calloutFont()
{
    QFont font;
    font.setPixelSize(calloutPixels);
    return font;
}

QString wrappingTip(const QString& words)
{
    constexpr qsizetype oneLine = 80;
    if (words.size() <= oneLine)
        return words;
    return QStringLiteral("<p>") + words.toHtmlEscaped() + QStringLiteral("</p>");
}

QColor textColour(const QWidget& widget, double opacity)
{
    QColor colour = widget.palette().color(QPalette::WindowText);
    colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

void fillChosenRow(QPainter& painter, const QRectF& row, double radius, const QWidget& styleFrom)
{
    QPainterPath back;
    back.addRoundedRect(row, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(back, textColour(styleFrom, chosenRowOpacity));
    painter.restore();
}

void useIconTheme()
{
    // Qt looks for themes where the desktop's platform theme says; on
    // the offscreen platform nowhere. The XDG data folders hold them.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder : QStandardPaths::locateAll(
             QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory)) {
        if (!paths.contains(folder))
            paths.append(folder);
    }
    QIcon::setThemeSearchPaths(paths);
    const QString fallback = QString::fromUtf8(fallbackIconTheme.data(), fallbackIconTheme.size());
    QIcon::setFallbackThemeName(fallback);
    // Without a desktop (offscreen, a bare X server) Qt names no theme
    // at all and would look nowhere.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(fallback);
}

std::span<const SymbolName> symbolNames()
{
    static const SymbolName names[] {
        { "questionmark.circle", "system-help-symbolic" },
        { "xmark.square", "window-close-symbolic" },
        { "arrow.uturn.backward.square", "document-revert-symbolic" },
        { "plus.square", "tab-new-symbolic" },
        { "arrow.right.square", "go-next-symbolic" },
        { "arrow.left.square", "go-previous-symbolic" },
        { "chevron.backward", "go-previous-symbolic" },
        { "chevron.forward", "go-next-symbolic" },
        { "arrow.clockwise", "view-refresh-symbolic" },
        { "link", "insert-link-symbolic" },
        { "arrow.up.to.line", "go-top-symbolic" },
        { "arrow.down.to.line", "go-bottom-symbolic" },
        { "doc.on.doc", "edit-copy-symbolic" },
        { "doc.on.clipboard", "edit-paste-symbolic" },
        { "arrow.uturn.backward", "edit-undo-symbolic" },
        { "arrow.uturn.forward", "edit-redo-symbolic" },
        { "minus.square", "list-remove-symbolic" },
        { "eye.slash", "preferences-system-privacy-symbolic" },
        { "arrow.up.left.and.arrow.down.right", "view-fullscreen-symbolic" },
        { "rectangle.3.group", "view-grid-symbolic" },
        { "macwindow.on.rectangle", "window-new-symbolic" },
        { "arrow.left.to.line", "go-first-symbolic" },
        { "arrow.right.to.line", "go-last-symbolic" },
        { "magnifyingglass", "system-search-symbolic" },
        { "camera.viewfinder", "applets-screenshooter-symbolic" },
        { "return", "go-jump-symbolic" },
        { "lock", "changes-prevent-symbolic" },
        { "hand.tap", "input-touchpad-symbolic" },
        { "scribble", "input-tablet-symbolic" },
        { "clock.arrow.circlepath", "document-open-recent-symbolic" },
        { "gearshape", "preferences-system-symbolic" },
        { "checkmark", "object-select-symbolic" },
        { "square.stack.3d.up", "format-justify-fill-symbolic" },
        { "command", "input-keyboard-symbolic" },
        { "keyboard", "input-keyboard-symbolic" },
        { "character.cursor.ibeam", "insert-text-symbolic" },
        { "arrow.down.doc", "document-save-symbolic" },
        { "macwindow", "window-new-symbolic" },
        { "doc", "text-x-generic-symbolic" },
        { "square.2.layers.3d", "system-run-symbolic" },
        { "plus", "list-add-symbolic" },
        { "trash", "user-trash-symbolic" },
        { "externaldrive.badge.exclamationmark", "drive-harddisk-symbolic" },
        { "pause.circle.fill", "media-playback-pause-symbolic" },
        { "eye.fill", "view-reveal-symbolic" },
        { "exclamationmark.circle.fill", "dialog-error-symbolic" },
        { "exclamationmark.triangle.fill", "dialog-warning-symbolic" },
        { "lock.fill", "changes-prevent-symbolic" },
        { "doc.badge.exclamationmark", "document-properties-symbolic" },
        { "accessibility", "preferences-desktop-accessibility-symbolic" },
        { "rectangle.and.hand.point.up.left", "input-touchpad-symbolic" },
        { "plus.circle.fill", "list-add-symbolic" },
        { "tag", "bookmark-new-symbolic" },
        { "square.grid.2x2", "edit-select-all-symbolic" },
        { "cursorarrow.slash", "input-mouse-symbolic" },
        { "power", "system-shutdown-symbolic" },
        { "checkmark.circle.fill", "object-select-symbolic" },
        { "checkmark.shield", "security-high-symbolic" },
        { "lock.shield", "channel-secure-symbolic" },
        { "rectangle.bottomthird.inset.filled", "preferences-system-notifications-symbolic" },
        { "speaker.wave.2", "audio-volume-high-symbolic" },
        { "circle.lefthalf.filled", "display-brightness-symbolic" },
        { "arrow.triangle.2.circlepath", "view-refresh-symbolic" },
        { "slider.horizontal.3", "preferences-other-symbolic" },
        { "chevron.left", "go-previous-symbolic" },
        { "chevron.right", "go-next-symbolic" },
        { "hand.point.up.left", "input-touchpad-symbolic" },
        { "doc.text", "text-x-generic-symbolic" },
        { "text.bubble", "user-available-symbolic" },
        { "scribble.variable", "document-edit-symbolic" },
        { "info.circle", "dialog-information-symbolic" },
        { "xmark.circle.fill", "edit-clear-symbolic" },
        { "hand.raised", "action-unavailable-symbolic" },
        { "hand.raised.slash", "changes-prevent-symbolic" },
        { "arrow.up.and.down", "object-flip-vertical-symbolic" },
        { "rectangle.dashed", "selection-mode-symbolic" },
        { "app.dashed", "application-x-executable-symbolic" },
        { "eye", "view-reveal-symbolic" },
        { "globe", "preferences-desktop-locale-symbolic" },
        { "envelope", "mail-unread-symbolic" },
        { "sparkles", "x-office-presentation-symbolic" },
        { "shippingbox", "package-x-generic-symbolic" },
        { "minus", "list-remove-symbolic" },
        // Theme names some views use as they are.
        { "window-close", "window-close-symbolic" },
        { "network-wireless", "network-wireless-symbolic" },
        { "application-x-executable", "application-x-executable-symbolic" },
        { "preferences-desktop-keyboard-shortcuts", "preferences-desktop-keyboard-shortcuts-symbolic" },
        { "insert-text", "insert-text-symbolic" },
        { "input-keyboard", "input-keyboard-symbolic" },
        { "insert-link", "insert-link-symbolic" },
        { "text-x-generic", "text-x-generic-symbolic" },
        { "system-run", "system-run-symbolic" },
    };
    return names;
}

QString iconName(std::string_view symbol)
{
    for (const SymbolName& name : symbolNames()) {
        if (name.symbol == symbol)
            return QString::fromUtf8(name.iconName.data(), static_cast<qsizetype>(name.iconName.size()));
    }
    return QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()));
}

int drawnLineWidth(int side)
{
    const double wanted = side / 9.0;
    int line = std::max(1, int(std::lround(wanted)));
    if ((side - line) % 2 != 0)
        line = line > 1 && wanted - (line - 1) <= line + 1 - wanted ? line - 1 : line + 1;
    return line;
}

namespace {

// The themes' "list-remove" is a bare minus, easily read as a dash beside a
// list's numbers, and their clocks ("appointment-soon") wear badges or
// belong to settings panels: these two are drawn here instead, in device
// pixels so that their straight lines stay crisp at every size and ratio.
QPixmap drawnSymbol(std::string_view symbol, int pixels, const QColor& colour, qreal devicePixelRatio)
{
    if (std::find(std::begin(drawnSymbols), std::end(drawnSymbols), symbol) == std::end(drawnSymbols))
        return {};
    const int side = std::max(1, int(std::lround(pixels * devicePixelRatio)));
    const int line = drawnLineWidth(side);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawn opaque and coloured afterwards: where lines meet, a
        // translucent colour would darken.
        const double middle = side / 2.0;
        // A little air around the ring, as the theme's symbols keep.
        const double ring = middle - line / 2.0 - side / 16.0;
        painter.setPen(QPen(Qt::black, line));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(middle, middle), ring, ring);
        // The first pixel of a line through the middle.
        const int across = (side - line) / 2;
        if (symbol == "minus.circle") {
            const int left = int(std::lround(middle - ring / 2));
            painter.fillRect(QRect(left, across, side - 2 * left, line), Qt::black);
        } else {
            // Ten past: the long hand up, the short one to the right.
            const int top = int(std::lround(middle - ring * 0.62));
            const int right = int(std::lround(middle + ring * 0.48));
            painter.fillRect(QRect(across, top, line, across + line - top), Qt::black);
            painter.fillRect(QRect(across, across, right - across, line), Qt::black);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), colour);
    }
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

// Symbolic icons come in one dark grey; recolouring keeps them legible in
// the dark appearance and lets them take the secondary style.
QPixmap tinted(const QIcon& drawing, int pixels, const QColor& colour, qreal devicePixelRatio)
{
    QPixmap pixmap = drawing.pixmap(QSize(pixels, pixels), devicePixelRatio);
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

QPixmap symbolIn(std::string_view symbol, const QIcon& drawing, int pixels, const QColor& colour, qreal ratio)
{
    QPixmap drawn = drawnSymbol(symbol, pixels, colour, ratio);
    return drawn.isNull() ? tinted(drawing, pixels, colour, ratio) : drawn;
}

} // namespace

QIcon symbolIcon(std::string_view symbol)
{
    // Buttons and menus draw the icon as it is: in the text colour of the
    // current look, dimmed where they are disabled.
    const QPalette colours = QApplication::palette();
    const QIcon drawing = QIcon::fromTheme(iconName(symbol));
    QIcon icon;
    for (const int pixels : { 16, 20, 24, 32 }) {
        for (const qreal ratio : { 1.0, 2.0 }) {
            icon.addPixmap(
                symbolIn(symbol, drawing, pixels, colours.color(QPalette::Active, QPalette::ButtonText), ratio),
                QIcon::Normal);
            icon.addPixmap(
                symbolIn(symbol, drawing, pixels, colours.color(QPalette::Disabled, QPalette::ButtonText), ratio),
                QIcon::Disabled);
        }
    }
    return icon;
}

void paintDisabledSwitch(QPainter& painter, const QWidget& control, const QRectF& track, bool on)
{
    // Hairlines where the usable switch has fills, as the desktop draws what
    // cannot be used: lighter than a switch that is merely off, in either
    // look, yet its outline and knob keep 3:1 against the card so that the
    // state still reads. The text's own colour at half strength, not the
    // palette's for what is off, which is already faint.
    QColor grey = control.palette().color(QPalette::Active, QPalette::WindowText);
    grey.setAlphaF(grey.alphaF() * 0.5f);
    const qreal line = 1;
    const QRectF ring = track.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    const qreal radius = ring.height() / 2;
    painter.setPen(QPen(grey, line));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, radius, radius);
    const qreal knob = track.height() - 8;
    const qreal x = on ? track.right() - 4 - knob : track.left() + 4;
    const QRectF dot(x, track.top() + 4, knob, knob);
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(grey);
        painter.drawEllipse(dot);
    } else {
        painter.drawEllipse(dot.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    }
}

QPixmap symbolPixmap(std::string_view symbol, int pixels, const QColor& colour, qreal devicePixelRatio)
{
    return symbolIn(symbol, QIcon::fromTheme(iconName(symbol)), pixels, colour, devicePixelRatio);
}

void showGroundThrough(QAbstractScrollArea& scroll)
{
    scroll.setAutoFillBackground(false);
    scroll.viewport()->setAutoFillBackground(false);
    if (auto* area = qobject_cast<QScrollArea*>(&scroll); area && area->widget())
        area->widget()->setAutoFillBackground(false);
}

} // namespace Theme

void applyWindowChrome(QWidget& window)
{
    const bool wasVisible = window.isVisible();
    // The windows follow a screen of any size: the user may resize and
    // maximise them, never shrink them below their minimum.
    const Qt::WindowFlags removed = Qt::WindowMinimizeButtonHint | Qt::WindowFullscreenButtonHint
        | Qt::WindowContextHelpButtonHint | Qt::WindowShadeButtonHint;
    const Qt::WindowFlags flags = (window.windowFlags() & ~removed) | Qt::Window | Qt::CustomizeWindowHint
        | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint;
    if (flags != window.windowFlags())
        window.setWindowFlags(flags);
    if (wasVisible && !window.isVisible())
        window.show();
}

// --- Appearance ----------------------------------------------------------------

namespace Theme {

QPalette lookPalette(bool dark)
{
    QPalette colours = QApplication::style()->standardPalette();
    auto set
        = [&colours](QPalette::ColorRole role, const QColor& colour) { colours.setColor(QPalette::All, role, colour); };
    set(QPalette::Window, windowBackground.in(dark));
    // Fields, lists and buttons lie on cards: the card's own colour, never
    // a near-black box on a grey card.
    set(QPalette::Base, cardFill.in(dark));
    set(QPalette::AlternateBase, sidebarBackground.in(dark));
    set(QPalette::Button, cardFill.in(dark));
    set(QPalette::Highlight, accent.in(dark));
    set(QPalette::HighlightedText, onAccent.in(dark));
    // Tooltips are small cards, as both desktops draw them; Qt's own are a
    // yellow box from another era.
    set(QPalette::ToolTipBase, cardFill.in(dark));
    if (dark) {
        const QColor text(0xf2, 0xf2, 0xf2);
        for (const QPalette::ColorRole role :
            { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText, QPalette::ToolTipText })
            set(role, text);
        set(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
        set(QPalette::Light, QColor(0x58, 0x58, 0x5c));
        set(QPalette::Midlight, QColor(0x48, 0x48, 0x4c));
        set(QPalette::Mid, QColor(0x3a, 0x3a, 0x3c));
        set(QPalette::Dark, QColor(0x1c, 0x1c, 0x1e));
        set(QPalette::Shadow, QColor(0, 0, 0));
        set(QPalette::Link, QColor(0x6c, 0xa8, 0xff));
        colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x7c, 0x7c, 0x80));
        colours.setColor(QPalette::Disabled, QPalette::Text, QColor(0x7c, 0x7c, 0x80));
        colours.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x7c, 0x7c, 0x80));
    }
    return colours;
}

namespace {

struct Shown {
    // What the settings ask for, once they have said it.
    std::optional<Appearance> asked;
    std::optional<bool> desktopDark;
    // The look the program set, dark or light; none while the desktop's
    // palette is shown.
    std::optional<bool> current;
    std::optional<QPalette> desktopPalette;
};

Shown& shown()
{
    static Shown state;
    return state;
}

// Where the compositor leaves the frames to the program (GNOME), Qt's
// Wayland client draws them in the colours the application had when the
// window was first shown, and keeps them: a dark window would wear a light
// title bar. Taking the frame away and giving it back makes Qt draw a new
// one in the current colours, with the window's place, size and content
// unchanged. Windows the compositor frames have no margins and stay as they
// are.
void repaintOwnFrames()
{
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        const Qt::WindowFlags flags = window->flags();
        if (window->handle() == nullptr || (flags & Qt::FramelessWindowHint) || window->frameMargins().isNull())
            continue;
        window->setFlags(flags | Qt::FramelessWindowHint);
        window->setFlags(flags);
    }
}

void showWanted()
{
    Shown& state = shown();
    if (!state.asked)
        return;
    const std::optional<bool> wanted = *state.asked == Appearance::system
        ? state.desktopDark
        : std::optional<bool>(*state.asked == Appearance::dark);
    if (wanted == state.current)
        return;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    if (!state.current)
        state.desktopPalette = QGuiApplication::palette();
    state.current = wanted;
    // Every widget hears of the application's new palette and takes it; the
    // windows whose parts hold colours of their own make them again.
    if (!wanted)
        QGuiApplication::setPalette(state.desktopPalette ? *state.desktopPalette : QPalette());
    else
        QGuiApplication::setPalette(lookPalette(*wanted));
    // Qt keeps the tooltips' colours apart, from their first showing on.
    QToolTip::setPalette(QGuiApplication::palette());
    repaintOwnFrames();
}

} // namespace

void showAppearance(Appearance appearance)
{
    shown().asked = appearance;
    showWanted();
}

void followDesktopScheme(std::optional<bool> dark)
{
    shown().desktopDark = dark;
    showWanted();
}

} // namespace Theme

} // namespace quorlin
