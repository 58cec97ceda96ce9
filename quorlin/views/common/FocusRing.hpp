// The ring that shows which control the keyboard is on. The desktops draw
// it only once the keyboard moves the focus, and around every control
// alike; Qt's styles leave that to each control, and a control the program
// draws itself showed nothing, or a hairline of the accent on the accent.
// One ring, in a widget of its own above the control, serves them all.
#pragma once

class QPainter;
class QRectF;

namespace quorlin::FocusRing {

// How far the ring stands outside the control's edge, the gap included,
// and how thick it is.
inline constexpr int margin = 3;
inline constexpr double thickness = 2.0;

// A property a control carries (true) whose ends are half circles: its
// ring follows them.
inline constexpr const char* roundEnds = "quorlinFocusRoundEnds";
// A property a control carries (true) that draws its focus itself in the
// ring's colour, as a text field does on its edge.
inline constexpr const char* ownFocus = "quorlinShowsOwnFocus";

// Follows the focus in every window from now on: a focus moved by Tab,
// Shift+Tab or a shortcut shows the ring, a click takes it away until the
// keyboard moves the focus again. Called once after the style is put in
// place; calling it again changes nothing.
void install();

// Whether the focus last came by the keyboard, so that a ring shows: a
// control that rings a part of itself (ownFocus) draws it only then.
bool cameByKeyboard();

// Draws the ring in the colour of the look, `dark` or light, inside `outer`:
// the edge of what it goes round grown by the margin. Its corners are those
// of a control with corners of `cornerRadius`, widened by the margin.
void paint(QPainter& painter, const QRectF& outer, double cornerRadius, bool dark);

} // namespace quorlin::FocusRing
