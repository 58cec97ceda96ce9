// Keeping the Tab order of views that make their parts as they come into
// sight: a widget parented later goes to the end of its window's Tab order,
// after everything that stands below it.
#pragma once

#include <vector>

class QWidget;

namespace quorlin {

// The widgets Tab stops at in `block` (it and its descendants), in their
// order, for a block that was just parented and so still stands whole.
std::vector<QWidget*> tabStops(QWidget* block);
// The nearest widget Tab stops at before `widget`, outside it; none when
// `widget` is a window of its own or nothing before it takes focus.
QWidget* tabStopBefore(QWidget* widget);
// Puts `stops` one after another straight after `after` in the Tab order,
// so what followed `after` follows the last of them. Gives the last, or
// `after` when there are none.
QWidget* chainAfter(QWidget* after, const std::vector<QWidget*>& stops);

} // namespace quorlin
