#include "quorlin/views/common/EmptyLayout.hpp"

#include <QApplication>
#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace quorlin {

namespace {

// Whether `part` or a widget between it and `root` was hidden on purpose:
// taken away (and not deleted yet), or not shown where it stands.
bool hiddenWithin(const QWidget& part, const QWidget& root)
{
    for (const QWidget* widget = &part; widget != nullptr && widget != &root; widget = widget->parentWidget())
        if (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return true;
    return false;
}

// The parts of `root` that take the focus, in the order they were made: the
// same for a part made again. (The Tab chain is no guide: views order it for
// themselves.) Parts taken away, there until the event loop deletes them,
// do not count, nor parts hidden where they stand.
std::vector<QWidget*> focusable(const QWidget& root)
{
    std::vector<QWidget*> parts;
    for (QWidget* part : root.findChildren<QWidget*>())
        if (part->focusPolicy() != Qt::NoFocus && !hiddenWithin(*part, root))
            parts.push_back(part);
    return parts;
}

QString nameOf(const QWidget& part)
{
    return part.objectName().isEmpty() ? part.accessibleName() : part.objectName();
}

// Whether the keyboard can be put on `part`: a greyed one cannot take it.
bool takesFocus(const QWidget& part)
{
    return part.isEnabled();
}

} // namespace

void takeAway(QWidget* part)
{
    // The window's focus, not only the application's: a question asked
    // over the window holds the keyboard while the window's part goes.
    QWidget* focus = part->window()->focusWidget();
    if (focus == nullptr)
        focus = QApplication::focusWidget();
    if (focus != nullptr && (focus == part || part->isAncestorOf(focus)))
        focus->clearFocus();
    part->hide();
    part->deleteLater();
}

void emptyLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        // The view that makes its parts anew puts the keyboard back itself.
        if (QWidget* widget = item->widget())
            takeAway(widget);
        if (QLayout* inner = item->layout())
            emptyLayout(inner);
        delete item;
    }
}

std::optional<FocusPlace> FocusPlace::within(const QWidget& part)
{
    const QWidget* focus = part.window()->focusWidget();
    if (focus == nullptr || !part.isAncestorOf(focus))
        return std::nullopt;
    const std::vector<QWidget*> parts = focusable(part);
    const auto at = std::find_if(parts.begin(), parts.end(),
        [focus](const QWidget* each) { return each == focus || each->isAncestorOf(focus); });
    if (at == parts.end())
        return std::nullopt;
    FocusPlace place;
    place.position_ = static_cast<std::size_t>(at - parts.begin());
    place.kind_ = (*at)->metaObject()->className();
    place.name_ = nameOf(**at);
    return place;
}

void FocusPlace::restoreIn(QWidget& successor) const
{
    const std::vector<QWidget*> parts = focusable(successor);
    const auto sameKind = [this](const QWidget* part) { return kind_ == part->metaObject()->className(); };
    QWidget* target = nullptr;
    // What is named stays with its name though others came or went before
    // it (an application's pill in a row sorted by name); of several of one
    // name, the one nearest the place.
    if (!name_.isEmpty()) {
        std::optional<std::size_t> nearest;
        for (std::size_t index = 0; index < parts.size(); ++index) {
            const std::size_t off = index > position_ ? index - position_ : position_ - index;
            if (sameKind(parts[index]) && nameOf(*parts[index]) == name_ && takesFocus(*parts[index])
                && (!nearest || off < *nearest)) {
                nearest = off;
                target = parts[index];
            }
        }
    }
    if (target == nullptr && position_ < parts.size() && sameKind(parts[position_]) && takesFocus(*parts[position_]))
        target = parts[position_];
    if (target == nullptr) {
        const auto first
            = std::find_if(parts.begin(), parts.end(), [](const QWidget* part) { return takesFocus(*part); });
        target = first != parts.end() ? *first : nullptr;
    }
    // At once, though the layout shows the new parts only on the next turn:
    // the keyboard is never without a place in between, where another view
    // made anew would find nothing to keep.
    if (target != nullptr)
        target->setFocus(Qt::OtherFocusReason);
}

} // namespace quorlin
