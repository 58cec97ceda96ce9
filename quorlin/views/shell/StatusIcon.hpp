// The tray icon: the program's one-colour symbol, white on a dark badge in
// the tray so that it reads on any panel, in the panel's or the page's ink
// where a picture shows it; dimmed while gestures are paused or only tried,
// with a blue dot while trying and an orange dot when something needs the
// user (a missing permission, a broken settings file, a waiting update).
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>

class QPainter;

namespace quorlin::StatusIcon {

// The dots' colours: the desktop-neutral orange and blue of the status icon.
inline const QColor attentionColour { 255, 149, 0 };
inline const QColor tryingColour { 0, 122, 255 };
inline constexpr double dimmedOpacity = 0.4;
// The icon is drawn a tenth of the width larger on every side; a dot is this
// part of the width, with a white ring of this part of the dot around it.
inline constexpr double iconGrowth = 0.1;
inline constexpr double dotPart = 0.42;
inline constexpr double ringPart = 0.14;

// Draws the icon into `r`. The attention dot sits at the bottom right, the
// trying dot at the bottom left; a null icon draws only the dots. Gives true.
bool draw(QPainter& painter, const QIcon& icon, const QRectF& r, bool paused, bool trying, bool attention);

// The icon as a square image of `pixels` on a transparent ground.
QImage image(const QIcon& icon, int pixels, bool paused, bool trying, bool attention);

// The program's one-colour symbol in `ink`, at the tray's sizes; null when
// the symbol cannot be read.
QIcon symbolicIcon(const QColor& ink);

// The colour of the panel's symbols: light on GNOME's top bar, which is dark
// in both looks; elsewhere the panel follows the look, so its text colour.
QColor panelInk();

// The tray's icon: the symbol in the panel's colour, else the program's icon.
QIcon trayIcon();

// The tray's own form, which reads on a panel of any colour without being
// told it: the symbol in white on a dark badge the shape of the pad. Paused
// or trying, the symbol is greyed (never so far that it stops reading); the
// dots are those of draw().
inline const QColor badgeColour { 32, 32, 32 };
inline const QColor badgeInk { 255, 255, 255 };
inline constexpr double dimmedInk = 0.55;
void drawBadge(QPainter& painter, const QRectF& r, bool paused, bool trying, bool attention);
QImage badgeImage(int pixels, bool paused, bool trying, bool attention);
// Where drawBadge puts the symbol's 16-unit square within `r`.
QRectF badgeSymbolRect(const QRectF& r);
// The tray's icon in one state, at the sizes trays ask for.
QIcon badgeIcon(bool paused, bool trying, bool attention);

// The program's icon: the application's window icon, else the one built
// into the program (the touchpad symbol of the icon theme only if that is
// missing).
QIcon programIcon();

} // namespace quorlin::StatusIcon
