// The program's own small palette, its text sizes and symbol images, and the
// chrome every window gets. Each colour has a light and a dark value and
// follows the appearance of the widget that draws it, so one set of views
// serves both appearances.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QString>

#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "QuorlinCore/Settings/Settings.hpp"

class QAbstractScrollArea;
class QWidget;

class QPainter;
class QRectF;

namespace quorlin {

struct AdaptiveColour {
    QColor light;
    QColor dark;

    QColor in(bool darkAppearance) const { return darkAppearance ? dark : light; }
    // The value under the widget's appearance.
    QColor in(const QWidget& widget) const;
};

namespace Theme {

// Qt cannot tell the desktop's dark mode: the widget is dark when its
// palette's window colour has a lightness below one half.
bool isDark(const QWidget& widget);

// The background of the onboarding window, the touch-check window and the
// settings window's page area.
extern const AdaptiveColour windowBackground;
// The settings window's sidebar.
extern const AdaptiveColour sidebarBackground;
// Cards and card-like boxes, and the one-pixel line inside their edge.
extern const AdaptiveColour cardFill;
extern const AdaptiveColour cardBorder;
// One-pixel rules between rows, beside section labels, between panes.
extern const AdaptiveColour divider;
// A suggestion row under the pointer.
extern const AdaptiveColour hoverFill;
// The amber of controls, primary buttons and selected pills: what is chosen.
extern const AdaptiveColour accent;
// Text and symbols on an accent fill: the same in both appearances.
extern const AdaptiveColour onAccent;
// The selected item of the settings window's sidebar.
extern const AdaptiveColour selectionFill;
// Accent-coloured text, symbols and strokes on ordinary surfaces.
extern const AdaptiveColour accentText;
// The notice panel and the line inside its edge.
extern const AdaptiveColour noticeFill;
extern const AdaptiveColour noticeBorder;
// Text and symbols that warn (something is missing, cannot work, is not
// set): one colour everywhere, a red far from the accent's amber so that
// "chosen" and "wrong" never look alike, 4.5:1 on every ground of its look.
extern const AdaptiveColour warning;
// The ring around the control that has the keyboard's focus, drawn outside
// its edge with a gap: 3:1 against every ground of its look, so that it
// reads around a chosen chip as around a plain button.
extern const AdaptiveColour focusRing;

// The fourteen colours with their names, in the order above.
const std::pair<std::string_view, const AdaptiveColour*> (&palette())[14];

// A switch that cannot be used: its outline and knob in hairlines, lighter
// than a switch that is only off, in either look, while they keep 3:1
// against the card so that its state still reads.
void paintDisabledSwitch(QPainter& painter, const QWidget& control, const QRectF& track, bool on);

// The program's palette for the light or the dark look: the window, card
// and text colours above, text fields on the card's colour. The pictures
// and the running program both use it.
QPalette lookPalette(bool dark);

// Text sizes in device-independent pixels.
inline constexpr int bodyPixels = 13;
inline constexpr int calloutPixels = 12;
// The smallest text: a caption under a title, never smaller.
inline constexpr int captionPixels = 11;
QFont bodyFont();
QFont calloutFont();

// Secondary text is the text colour at 60 % opacity, still 4.5:1 against
// every ground of both looks; tertiary fainter still.
inline constexpr double secondaryOpacity = 0.6;
// The chosen row of a sidebar or list: the desktops' own faint neutral fill,
// the text colour at this opacity.
inline constexpr double chosenRowOpacity = 0.1;
// Paints a list's chosen row: that fill in a rounded rectangle, in the text
// colour of `styleFrom`.
void fillChosenRow(QPainter& painter, const QRectF& row, double radius, const QWidget& styleFrom);
inline constexpr double tertiaryOpacity = 0.26;
QColor textColour(const QWidget& widget, double opacity = 1.0);

// A tooltip of more than a line's words, as Qt breaks it into lines: only
// rich text is; plain text stays on one line however long.
QString wrappingTip(const QString& words);

// The icon theme that names every symbol, wherever the desktop's own theme
// lacks one; installed with the program's packages.
inline constexpr std::string_view fallbackIconTheme = "Adwaita";
// Names the fallback theme; called once before any window is made.
void useIconTheme();

// Symbol names as the views use them ("questionmark.circle") → the
// freedesktop icon names that draw them, always the one-colour "-symbolic"
// ones: themes keep those (current Adwaita has no others), and recoloured a
// full-colour icon would be a silhouette. A name without an entry is taken
// as a freedesktop name itself.
struct SymbolName {
    std::string_view symbol;
    std::string_view iconName;
};
std::span<const SymbolName> symbolNames();
QString iconName(std::string_view symbol);
QIcon symbolIcon(std::string_view symbol);
// The symbol drawn in one colour, as the views show symbols.
QPixmap symbolPixmap(std::string_view symbol, int pixels, const QColor& colour, qreal devicePixelRatio = 1.0);

// How an application that is not installed is marked wherever it is named
// (the target row, an assignment's chips): this symbol in the warning
// colour where its icon would be, its name in secondary text.
inline constexpr std::string_view missingAppSymbol = "exclamationmark.triangle.fill";

// The running program's palette for an appearance: system follows the
// desktop's, light and dark set their own. Set only when it changes; every
// open window takes it at once.
void showAppearance(Appearance appearance);
// What the desktop's colour scheme asks for, as it changes while the program
// runs (none where it says nothing): system shows the program's own light or
// dark palette for it, or the desktop's palette where it asks for neither.
void followDesktopScheme(std::optional<bool> dark);

// Symbols no icon theme's names draw, drawn by the program itself:
// "minus.circle" (a minus in a ring, for taking an item out of a list) and
// "clock" (for a pause). Every straight line lies on whole device pixels.
inline constexpr std::string_view drawnSymbols[] { "minus.circle", "clock" };
// The width of those symbols' lines in device pixels for a square of `side`
// device pixels: about a ninth of it, and of the side's parity, so that a
// line through the middle covers whole pixels.
int drawnLineWidth(int side);

// Lets the ground of what holds a scroll area show through it: neither it,
// its viewport nor the widget it scrolls (a scroll area sets that one to
// fill) paints a background. Called once its widget is set. A style sheet
// saying "transparent" would do the same, but it fixes the palette of
// everything inside at the moment each is polished, so that a later change
// of look passes them by.
void showGroundThrough(QAbstractScrollArea& scroll);

} // namespace Theme

// Title, maximise and close buttons: the windows move by their drag areas
// and resize at their edges, but cannot be minimised (the tray brings them
// back) or made full screen. Applying
// it again changes nothing. Changing a window's flags hides it, so a window
// that was shown is shown again.
void applyWindowChrome(QWidget& window);

} // namespace quorlin
