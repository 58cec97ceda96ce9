/*
 * Wraps items into as many rows as the given width needs. Flow::arrange turns plain sizes into
 * frames without touching a widget; the layout feeds it the size hints collected by sizes(), takes
 * only the total from it in heightForWidth() and sizeHint(), and applies the frames in
 * setGeometry(). Measuring and placing share this one calculation, so the height announced for a
 * width is the one the rows then take. Frames are matched to items by position alone.
 */
#include "quorlin/views/settings/cards/FlowLayout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QWidget>

namespace quorlin {

namespace Flow {

Arrangement arrange(const std::vector<Size>& children, double spacing, std::optional<double> width)
{
    const double most = width.value_or(std::numeric_limits<double>::infinity());
    Arrangement arrangement;
    double x = 0;
    double y = 0;
    double rowHeight = 0;
    double widest = 0;
    std::size_t rowStart = 0;
    // A lower child, a note beside the chips, stands in the middle of its
    // row, so its words line up with theirs.
    const auto centreRow = [&] {
        // Rounded down to keep whole positions: a child 17 high in a row of 24 moves down by 3,
        // not 3.5.
        for (std::size_t index = rowStart; index < arrangement.frames.size(); ++index)
            arrangement.frames[index].y += std::floor((rowHeight - arrangement.frames[index].height) / 2);
    };
    // With three children 40 wide, a spacing of 6 and a width of 90, the second ends at 86 and
    // stays, while the third would end at 132 and opens a new row; the width taken is 86.
    for (const Size& child : children) {
        // A child at the start of a row is placed even when it is too wide, or an empty row would
        // be left above it.
        if (x > 0 && x + child.width > most) {
            // Must come before the resets below, while rowHeight and rowStart still describe the
            // finished row.
            centreRow();
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
            rowStart = arrangement.frames.size();
        }
        arrangement.frames.push_back({ x, y, child.width, child.height });
        x += child.width + spacing;
        rowHeight = std::max(rowHeight, child.height);
        // x already includes the gap after this child, which is no part of the row's width.
        widest = std::max(widest, x - spacing);
    }
    centreRow();
    if (!children.empty())
        arrangement.size = { std::min(most, widest), y + rowHeight };
    return arrangement;
}

} // namespace Flow

FlowLayout::FlowLayout(QWidget* parent, int spacing)
    : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt() gives null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

int FlowLayout::count() const
{
    return int(items_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

std::vector<Flow::Size> FlowLayout::sizes() const
{
    std::vector<Flow::Size> list;
    for (QLayoutItem* item : items_) {
        // Hidden widgets take no room and no gap. setGeometry() has to skip by the same test, or
        // its frames would shift to the wrong items.
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        list.push_back({ double(hint.width()), double(hint.height()) });
    }
    return list;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const double inner = std::max(0, width - margins.left() - margins.right());
    return int(std::ceil(Flow::arrange(sizes(), spacing(), inner).size.height)) + margins.top() + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const Flow::Size size = Flow::arrange(sizes(), spacing(), std::nullopt).size;
    return QSize(int(std::ceil(size.width)), int(std::ceil(size.height))).grownBy(margins);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest child: everything else can wrap.
    QSize size;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint());
    return size.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const Flow::Arrangement arrangement = Flow::arrange(sizes(), spacing(), double(area.width()));
    std::size_t index = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        const Flow::Frame& frame = arrangement.frames[index++];
        // The casts lose nothing: hints and spacing are whole numbers, and centring rounds down.
        item->setGeometry(QRect(area.x() + int(frame.x), area.y() + int(frame.y), int(frame.width), int(frame.height)));
    }
}

} // namespace quorlin
