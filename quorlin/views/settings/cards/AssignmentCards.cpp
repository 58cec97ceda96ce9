/*
 * Shows the assignments of one gesture as a column of cards and writes the edits made in them back
 * to the shared list. CardList does the work on the list: which assignments show, which one is
 * used, adding, changing and removing. AssignmentCards compares the Shape of what should be shown
 * with the Shape it last built: a difference makes the column again, otherwise only the cards
 * whose assignment changed run their updaters. Cards are made in portions by makeMore() as the
 * view nears their end. Edits go from a widget through cardBinding() into the list, and refresh()
 * brings the list back into the widgets.
 */
#include "quorlin/views/settings/cards/AssignmentCards.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_map>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Card.hpp"
#include "quorlin/views/common/EmptyLayout.hpp"
#include "quorlin/views/common/RowDivider.hpp"
#include "quorlin/views/common/SectionLabel.hpp"
#include "quorlin/views/common/SettingsRow.hpp"
#include "quorlin/views/common/TabChain.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/cards/ActionEditor.hpp"
#include "quorlin/views/settings/cards/SuggestionList.hpp"
#include "quorlin/views/settings/cards/Switch.hpp"
#include "quorlin/views/settings/pages/PageParts.hpp"

namespace quorlin {

namespace {

using K = TextKey;
using Mode = AppScope::Mode;

using PageParts::q;

QString words(TextKey key)
{
    return PageParts::text(key);
}

// Group names from the settings file are shown as labels of at most this
// many characters.
constexpr std::size_t groupNameLength = 40;

// The mode menu is filled in this order, and its check mark is placed by the same index, so the
// two must stay in step.
constexpr Mode allModes[] = { Mode::all, Mode::only, Mode::except };

TextKey modeTitle(Mode mode)
{
    switch (mode) {
    case Mode::all:
        return K::scopeModeAll;
    case Mode::only:
        return K::scopeModeOnly;
    case Mode::except:
        return K::scopeModeExcept;
    }
    return K::scopeModeAll;
}

// The parts of a card that take the focus, in the order they were made: the
// same for a card made again. (The Tab chain is no guide: the list orders
// it for itself.)
std::vector<QWidget*> focusable(QWidget* holder)
{
    std::vector<QWidget*> parts;
    // Hidden and disabled parts count too, so a part's index does not shift when another is shown,
    // hidden or switched off.
    for (QWidget* part : holder->findChildren<QWidget*>())
        if (part->focusPolicy() != Qt::NoFocus)
            parts.push_back(part);
    return parts;
}

} // namespace

// ---------------------------------------------------------------------------
// CardList

CardList::CardList(Gesture gesture, Binding<std::vector<Assignment>> assignments)
    : gesture_(std::move(gesture))
    , assignments_(std::move(assignments))
    , touched_(std::make_shared<std::set<UUID>>())
{
}

// Gives the gesture's assignments in list order. With a scope, those it does not show are left
// out, except the ones touched here: an edit that takes a card out of the scope must not make it
// vanish under the user's hands.
std::vector<UUID> CardList::shownIDs(const std::optional<TargetScope>& scope, const std::vector<AppGroup>& groups) const
{
    std::vector<UUID> ids;
    std::optional<std::vector<Assignment>> held;
    for (const Assignment& assignment : assignments_.view(held)) {
        if (!(assignment.gesture == gesture_))
            continue;
        if (!scope || scope->shows(assignment, groups) || touched_->contains(assignment.id))
            ids.push_back(assignment.id);
    }
    return ids;
}

// Tells which of several cards the scope would use. It gives nothing for fewer than two cards or
// without a scope, and then makeMore() draws no used or not-used lines. The pick is made from the
// whole list, not only from the shown ids.
std::optional<UUID> CardList::activeID(
    const std::vector<UUID>& ids, const std::optional<TargetScope>& scope, const std::vector<AppGroup>& groups) const
{
    if (ids.size() < 2 || !scope)
        return std::nullopt;
    std::optional<std::vector<Assignment>> held;
    const std::optional<Assignment> picked = scope->pick(gesture_, assignments_.view(held), groups);
    if (!picked)
        return std::nullopt;
    return picked->id;
}

// Finds the first shown assignment that still waits for its key, in list order. Other kinds of
// action get no suggestions even when the flag is set.
std::optional<Assignment> CardList::needingSuggestions(const std::vector<UUID>& ids) const
{
    std::optional<std::vector<Assignment>> held;
    for (const Assignment& assignment : assignments_.view(held))
        if (assignment.needsKey && assignment.action.kind() == AssignmentAction::Kind::key
            && std::find(ids.begin(), ids.end(), assignment.id) != ids.end())
            return assignment;
    return std::nullopt;
}

std::string CardList::scopeName(const TargetScope& scope, const std::vector<AppGroup>& groups,
    const std::function<std::string(std::string_view)>& appName)
{
    // An application is named by the given function or, without one, by its id on one line.
    if (scope.kind == TargetScope::Kind::app)
        return appName ? appName(scope.id) : ActionWords::oneLine(scope.id);
    const auto group
        = std::find_if(groups.begin(), groups.end(), [&](const AppGroup& each) { return each.id == scope.id; });
    if (group == groups.end())
        return quorlin::tr(K::groupsMissing);
    // Checked after shortening and not before, because it is the label that must have something to
    // see; a name of blanks alone falls back to the words for an unnamed group.
    const std::string name = ActionWords::label(group->name, groupNameLength);
    return hasVisibleText(name) ? name : quorlin::tr(K::groupsUnnamed);
}

std::string CardList::addTitle(bool hasCards, const std::optional<TargetScope>& scope,
    const std::vector<AppGroup>& groups, const std::function<std::string(std::string_view)>& appName)
{
    // Cards already there decide the wording whatever the scope; the scope's name is used only for
    // the first assignment.
    if (hasCards)
        return quorlin::tr(K::inspectorAddAnother);
    if (!scope)
        return quorlin::tr(K::inspectorAssign);
    return quorlin::tr(K::inspectorAssignFor, scopeName(*scope, groups, appName));
}

// Adds an unfinished assignment for the gesture and gives its id. The scope, if there is one,
// supplies the applications it starts with; without one it gets a default AppScope.
UUID CardList::addAssignment(const std::optional<TargetScope>& scope) const
{
    std::vector<Assignment> list = assignments_.get();
    // Switched off and waiting for its key until one is chosen.
    Assignment fresh(UUID::random(), false, gesture_, AssignmentAction(Shortcut("a", { Modifier::command })),
        scope ? scope->newScope() : AppScope(), "", true, false);
    const UUID id = fresh.id;
    // Marked before the list is written, so anything that reads the shown ids during set() already
    // finds the new card.
    touched_->insert(id);
    // The new one goes right after the last assignment of the same gesture, or to the end if there
    // is none. With gestures A, B, A, C and a new A, place ends up before C, giving A, B, A, A, C.
    // The iterator is good only until the insert.
    auto place = list.end();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->gesture == gesture_)
            place = it + 1;
    list.insert(place, std::move(fresh));
    assignments_.set(std::move(list));
    return id;
}

// Gives a binding to one assignment inside the list, found by id at each read and write, so it
// stays right when the list is reordered. The lambdas hold copies and the shared touched set, not
// this object, and so may outlive the CardList.
Binding<Assignment> CardList::cardBinding(const UUID& id) const
{
    const Binding<std::vector<Assignment>> all = assignments_;
    const std::shared_ptr<std::set<UUID>> touched = touched_;
    const Gesture gesture = gesture_;
    return { [all, id, gesture] {
                std::optional<std::vector<Assignment>> held;
                for (const Assignment& assignment : all.view(held))
                    if (assignment.id == id)
                        return assignment;
                // The assignment may be gone while a widget still holds its binding. The read must
                // give something, so it gives a made-up assignment under a fresh random id, which
                // is not added to the list.
                return Assignment(
                    UUID::random(), true, gesture, AssignmentAction(Shortcut("a")), AppScope(), "", false, false);
            },
        [all, id, touched](Assignment next) {
            // Touching comes first, so a card whose edit takes it out of the scope still counts as
            // shown while set() runs. With the id gone from the list, the loop finds nothing and
            // set() is not called.
            touched->insert(id);
            std::vector<Assignment> list = all.get();
            for (Assignment& assignment : list)
                if (assignment.id == id) {
                    assignment = std::move(next);
                    all.set(std::move(list));
                    return;
                }
        } };
}

// An id that is not in the list changes nothing, though the list is still written back.
void CardList::remove(const UUID& id) const
{
    std::vector<Assignment> list = assignments_.get();
    std::erase_if(list, [&](const Assignment& assignment) { return assignment.id == id; });
    assignments_.set(std::move(list));
}

// Carries out a chosen suggestion on the assignment with this id. The offer may be clicked after
// its assignment was deleted, in which case nothing is written.
void CardList::apply(const UUID& id, Suggestions::Action action) const
{
    const auto has = [&] {
        const std::vector<Assignment> list = assignments_.get();
        return std::any_of(list.begin(), list.end(), [&](const Assignment& each) { return each.id == id; });
    };
    if (!has())
        return;
    // Each step is its own write, as an edit of the card would be; the
    // window saves them once.
    const auto change = [&](const std::function<void(Assignment&)>& step) {
        // Read again for each step, so that a step builds on what the one before it wrote and does
        // not overwrite it with an older copy.
        std::vector<Assignment> list = assignments_.get();
        for (Assignment& assignment : list)
            if (assignment.id == id)
                step(assignment);
        assignments_.set(std::move(list));
    };
    for (const SuggestionStep step : suggestionSteps())
        change([&](Assignment& a) { step(a, action); });
    touched_->insert(id);
}

// ---------------------------------------------------------------------------
// AssignmentCards

AssignmentCards::AssignmentCards(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , inputs_(std::move(inputs))
    , list_(inputs_.gesture, inputs_.assignments)
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    // Must be set before refresh() below, because the first rebuild() already calls it.
    fillSoon_ = queuedOnce(this, [this] { fillView(); });
    // Tab reaches past the made cards only once more are made: coming to the
    // last one makes the next.
    const std::function<void()> makeNext = queuedOnce(this, [this] { makeMore(cardsAtOnce); });
    connect(qApp, &QApplication::focusChanged, this, [this, makeNext](QWidget*, QWidget* now) {
        if (now && lastMade_ && !complete() && (now == lastMade_ || lastMade_->isAncestorOf(now)))
            makeNext();
    });
    refresh();
}

// Collects whatever decides which widgets exist: the ids in order, the one in use, the one waiting
// for a key, the modes and the words built into the lines and the add button. A value that changes
// a card's structure must be part of this, or refresh() will not make the card again.
AssignmentCards::Shape AssignmentCards::currentShape() const
{
    const std::vector<AppGroup> groups = inputs_.groups ? inputs_.groups() : std::vector<AppGroup> {};
    const std::optional<TargetScope> scope = inputs_.scope ? inputs_.scope() : std::nullopt;
    Shape shape;
    shape.ids = list_.shownIDs(scope, groups);
    shape.active = list_.activeID(shape.ids, scope, groups);
    if (const std::optional<Assignment> waiting = list_.needingSuggestions(shape.ids))
        shape.suggested = waiting->id;
    // One pass over the list, not a search of it for every card.
    std::unordered_map<UUID, Mode> modes;
    std::optional<std::vector<Assignment>> held;
    // A repeated id keeps its first entry, the same one that cardBinding() reads.
    for (const Assignment& assignment : inputs_.assignments.view(held))
        if (assignment.gesture == list_.gesture())
            modes.emplace(assignment.id, assignment.apps.mode);
    // modes runs parallel to ids: the same index means the same card. The mode is here because
    // card() adds the application chips only when it is not "all".
    for (const UUID& id : shape.ids) {
        const auto found = modes.find(id);
        shape.modes.push_back(found == modes.end() ? Mode::all : found->second);
    }
    shape.addTitle = CardList::addTitle(!shape.ids.empty(), scope, groups, inputs_.services.appName);
    shape.scopeName = scope ? CardList::scopeName(*scope, groups, inputs_.services.appName) : std::string();
    return shape;
}

// Brings the widgets in line with the list. A changed note leaves the Shape equal, so only that
// card's updaters run; a mode going from "all" to "only" changes the Shape, and the column is made
// again with the chips.
void AssignmentCards::refresh()
{
    const Shape shape = currentShape();
    if (!shown_ || !(*shown_ == shape)) {
        rebuild(shape);
        return;
    }
    updateChanged(0);
}

std::vector<UUID> AssignmentCards::madeIDs() const
{
    std::vector<UUID> ids;
    for (const Made& each : made_)
        ids.push_back(each.id);
    return ids;
}

// Throws the column away and makes it again for the given Shape. The number of cards to make and
// the place of the focus depend on the old cards, so both are worked out before anything is
// cleared.
void AssignmentCards::rebuild(const Shape& shape)
{
    // The cards made before are made again, so the view keeps its place; a
    // complete list stays complete, so a card just added at its end shows.
    const std::size_t wanted = complete() ? shape.ids.size() : std::max(made_.size(), cardsAtOnce);
    // The focus in a card goes to the same place in that card made again,
    // so typing or tabbing goes on where it was. The window's own focus
    // counts too: a question asked before a card goes holds the keyboard
    // while the list is made again.
    struct Kept {
        // The id and part find the same place in the same card. Position, name and kind serve when
        // that card is gone, to find a matching part in the card now standing at its position.
        UUID id;
        std::size_t part = 0;
        std::size_t position = 0;
        QString name;
        QByteArray kind;
    };
    std::optional<Kept> focus;
    if (QWidget* now = window()->focusWidget(); now && isAncestorOf(now)) {
        for (std::size_t position = 0; position < made_.size(); ++position) {
            const Made& each = made_[position];
            if (!each.holder || !each.holder->isAncestorOf(now))
                continue;
            const std::vector<QWidget*> parts = focusable(each.holder);
            // The focus may sit in a child of a part, so a part that contains it counts as well.
            // With no match focus stays empty, and the keyboard is not moved afterwards.
            const auto at = std::find_if(
                parts.begin(), parts.end(), [now](QWidget* part) { return part == now || part->isAncestorOf(now); });
            if (at != parts.end())
                focus = Kept { each.id, static_cast<std::size_t>(at - parts.begin()), position, (*at)->accessibleName(),
                    (*at)->metaObject()->className() };
            break;
        }
    }
    // Set before makeMore(), which works from shown_ and not from the argument.
    shown_ = shape;
    // The updaters hold bare pointers to widgets of the old cards, so they are dropped before the
    // layout is emptied. The tail's flag and button are reset with them, or makeMore() would leave
    // out the add button.
    made_.clear();
    updaters_.clear();
    tailMade_ = false;
    addButton_ = nullptr;
    emptyLayout(column_);
    // Made again while in a window, the list's parts would go to the end of
    // its Tab order: they are put back where the list stands.
    tabEnd_ = tabStopBefore(this);
    auto* heading = new SectionLabel(words(K::inspectorKeys), words(K::helpTipKinds));
    column_->addWidget(heading);
    keepTabOrder(heading);
    makeMore(wanted);
    if (focus) {
        QWidget* target = nullptr;
        const auto card
            = std::find_if(made_.begin(), made_.end(), [&focus](const Made& each) { return each.id == focus->id; });
        if (card != made_.end() && card->holder) {
            const std::vector<QWidget*> parts = focusable(card->holder);
            // A card made again with fewer parts may not reach the old index; then there is no
            // target and the focus is left alone.
            if (focus->part < parts.size())
                target = parts[focus->part];
        } else if (focus->position < made_.size() && made_[focus->position].holder) {
            // The card is gone, deleted from its own button or no longer
            // shown: the keyboard stays in the list, on the same part of the
            // card that came up in its place.
            const std::vector<QWidget*> parts = focusable(made_[focus->position].holder);
            const auto same = std::find_if(parts.begin(), parts.end(), [&focus](QWidget* part) {
                return part->accessibleName() == focus->name && focus->kind == part->metaObject()->className();
            });
            // Deleting the second of three cards from its trash button lands on the trash button
            // of the former third card, now at position 1. If that card has no such part, its
            // first one is taken.
            target = same != parts.end() ? *same : parts.empty() ? nullptr : parts.front();
        } else {
            // It was the last: the list's add button comes next.
            target = addButton_;
        }
        if (target != nullptr) {
            // After the layout has shown the new card's parts.
            onNextTurn(target, [target] { target->setFocus(Qt::OtherFocusReason); });
        }
    }
    // The cards made may not fill the view yet, so that is looked at once more.
    fillSoon_();
}

// Makes up to count further cards after those already there, and the tail once the last card
// stands. With 10 ids, 4 cards made and a count of 4, it makes cards 5 to 8; the next call stops
// at 10 and adds the tail. With no ids the tail comes at once, so an empty list still has its add
// button.
void AssignmentCards::makeMore(std::size_t count)
{
    if (!shown_)
        return;
    const Shape& shape = *shown_;
    const std::size_t from = made_.size();
    const std::size_t to = std::min(shape.ids.size(), from + count);
    for (std::size_t index = from; index < to; ++index) {
        const UUID& id = shape.ids[index];
        // Only with several cards competing in a scope does each get a line above it saying
        // whether it is the one used there.
        if (shape.active) {
            const bool used = *shape.active == id;
            auto* line = new QWidget;
            auto* row = new QHBoxLayout(line);
            row->setContentsMargins(4, 0, 4, 0);
            row->setSpacing(6);
            // A green dark enough for words on the light card.
            const QColor green = Theme::isDark(*this) ? QColor(48, 209, 88) : QColor(27, 112, 48);
            const QColor tone = used ? green : Theme::textColour(*this, Theme::secondaryOpacity);
            auto* symbol = new QLabel;
            symbol->setPixmap(
                Theme::symbolPixmap(used ? "checkmark.circle.fill" : "minus.circle", 13, tone, devicePixelRatioF()));
            row->addWidget(symbol);
            auto* words
                = new QLabel(q(quorlin::tr(used ? K::inspectorUsedIn : K::inspectorNotUsedIn, shape.scopeName)));
            words->setFont(Theme::calloutFont());
            words->setWordWrap(true);
            QPalette palette = words->palette();
            palette.setColor(QPalette::WindowText, tone);
            words->setPalette(palette);
            if (!used)
                line->setToolTip(q(quorlin::tr(K::assignSameGestureHelp)));
            row->addWidget(words, 1);
            column_->addWidget(line);
            keepTabOrder(line);
        }
        auto* holder = new Card;
        // card() leaves its updaters in updaters_, which must be empty at this point, or a card
        // would take over those of another.
        holder->add(card(id));
        column_->addWidget(holder);
        keepTabOrder(holder);
        lastMade_ = holder;
        // The empty third value means no assignment has been shown in this card yet, so
        // updateChanged() below runs its updaters and fills in the controls. updaters_ is cleared
        // because a moved-from vector is not promised to be empty.
        made_.push_back({ id, std::move(updaters_), std::nullopt, holder });
        updaters_.clear();
    }
    // tailMade_ keeps the suggestions and the add button from being made twice when a later call
    // finds no cards left to make.
    if (to == shape.ids.size() && !tailMade_) {
        tailMade_ = true;
        if (shape.suggested && inputs_.suggestions) {
            const UUID id = *shape.suggested;
            // Copied into the callback, so a click on an offer does not depend on this widget. The
            // copy shares the touched set with list_.
            const CardList list = list_;
            const Assignment waiting = list_.cardBinding(id).get();
            if (QWidget* offers = inputs_.suggestions(waiting, inputs_.assignments.get(),
                    inputs_.groups ? inputs_.groups() : std::vector<AppGroup> {},
                    [list, id](Suggestions::Action action) { list.apply(id, action); })) {
                column_->addWidget(offers);
                keepTabOrder(offers);
            }
        }
        auto* add = new QPushButton(q(shape.addTitle));
        addButton_ = add;
        add->setObjectName(QStringLiteral("addAssignment"));
        add->setIcon(Theme::symbolIcon("plus"));
        // The scope is asked for at the click, so the new assignment gets the one in force then,
        // not the one the button was built under.
        connect(add, &QPushButton::clicked, this,
            [this] { list_.addAssignment(inputs_.scope ? inputs_.scope() : std::nullopt); });
        column_->addWidget(add, 0, Qt::AlignLeft);
        keepTabOrder(add);
    }
    updateChanged(from);
}

// Puts the block's Tab stops after those of the blocks before it. Blocks must therefore be passed
// in the order they stand in the column. One without stops leaves tabEnd_ where it was.
void AssignmentCards::keepTabOrder(QWidget* block)
{
    const std::vector<QWidget*> stops = tabStops(block);
    // Alone, the list's own order is already the order its parts were made in.
    if (tabEnd_)
        chainAfter(tabEnd_, stops);
    if (!stops.empty())
        tabEnd_ = stops.back();
}

// Runs the updaters of the cards from index from onwards whose assignment differs from the copy
// last shown. makeMore() passes the first new card and refresh() passes 0 for all of them.
void AssignmentCards::updateChanged(std::size_t from)
{
    if (from >= made_.size())
        return;
    // One pass builds the table, so the cards need no search each. Its pointers lead into the
    // viewed list and are used only within this call.
    std::unordered_map<UUID, const Assignment*> current;
    std::optional<std::vector<Assignment>> held;
    for (const Assignment& assignment : inputs_.assignments.view(held))
        if (assignment.gesture == list_.gesture())
            current.emplace(assignment.id, &assignment);
    for (std::size_t index = from; index < made_.size(); ++index) {
        Made& each = made_[index];
        const auto found = current.find(each.id);
        const Assignment* now = found == current.end() ? nullptr : found->second;
        if (now && each.shown && *each.shown == *now)
            continue;
        for (const auto& update : each.updaters)
            update();
        // Kept as a copy, since the next comparison comes when the list may have been replaced.
        each.shown = now ? std::optional<Assignment>(*now) : std::nullopt;
    }
}

void AssignmentCards::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QAbstractScrollArea* area = nullptr;
    // Looks for the nearest scroll area above. This is done at each showing because the widget may
    // be put into one, or moved to another, after it was made.
    for (QWidget* up = parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(up);
    if (area != scrolling_) {
        // Only the old bar's connections to this widget are cut; without that, scrolling the
        // former area would go on asking for cards.
        if (scrolling_)
            disconnect(scrolling_->verticalScrollBar(), nullptr, this, nullptr);
        scrolling_ = area;
        if (area) {
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fillSoon_(); });
            // The range changes when the content grows or the view is resized, which can bring the
            // end of the made cards into reach without any scrolling.
            connect(area->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fillSoon_(); });
        }
    }
    fillSoon_();
}

void AssignmentCards::fillView()
{
    if (!shown_ || complete())
        return;
    // Alone, with nothing to scroll, the list shows whole.
    if (!scrolling_) {
        // The count is more than is left when some cards exist already; makeMore() stops at the
        // last id.
        if (isVisible())
            makeMore(shown_->ids.size());
        return;
    }
    // A hidden list makes no further cards; showEvent() asks again when it appears.
    if (!isVisible())
        return;
    const QScrollBar* bar = scrolling_->verticalScrollBar();
    const int page = std::max(bar->pageStep(), scrolling_->viewport()->height());
    // Enough is made while two pages still lie below the view. With a page of 600 and a maximum of
    // 2000, a value of 500 leaves 1500 and nothing is made; at 900 only 1100 is left, under 1200,
    // and the next portion follows.
    if (bar->maximum() - bar->value() >= 2 * page)
        return;
    makeMore(cardsAtOnce);
    // The scroll area learns the new height after its layout: until then,
    // and when the view still reaches past the made cards, look again.
    fillSoon_();
}

// Builds one card and leaves in updaters_ the functions that bring its controls up to date. Most
// controls start without a value and get it when makeMore() runs those updaters. The handlers read
// the assignment afresh, change one field and write it back, so an edit in one control does not
// undo one made in another.
QWidget* AssignmentCards::card(const UUID& id)
{
    const Binding<Assignment> item = list_.cardBinding(id);
    // Used for the card's structure and the first note only; later values come through item.
    const Assignment now = item.get();
    auto* box = new QWidget;
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    auto* editor = new ActionRows(item, inputs_.services);
    rows->addWidget(editor);
    updaters_.push_back([editor] { editor->refresh(); });

    rows->addWidget(new RowDivider);
    auto* note = new QLineEdit(q(shownNote(now)));
    note->setPlaceholderText(words(K::assignMemoPlaceholder));
    note->setAccessibleName(words(K::inspectorName));
    note->setFrame(false);
    note->setAlignment(Qt::AlignRight);
    note->setMaximumWidth(150);
    // textEdited comes only from the user's typing, not from setText(), so the updater below does
    // not write back what it shows.
    connect(note, &QLineEdit::textEdited, note, [item](const QString& text) {
        Assignment assignment = item.get();
        assignment.note = text.toStdString();
        item.set(assignment);
    });
    updaters_.push_back([note, item] {
        const QString value = q(shownNote(item.get()));
        // Setting equal text would still send the cursor to the end, so it is left alone while the
        // user types. When the text does change, the cursor stays where it was or at the new end:
        // position 8 in a text now 5 long becomes 5.
        if (value != note->text()) {
            const int position = note->cursorPosition();
            note->setText(value);
            note->setCursorPosition(std::min(position, static_cast<int>(value.size())));
        }
    });
    rows->addWidget(new SettingsRow({ "tag", words(K::inspectorName), std::nullopt, std::nullopt }, note));

    rows->addWidget(new RowDivider);
    auto* mode = new QToolButton;
    mode->setPopupMode(QToolButton::InstantPopup);
    mode->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mode->setAccessibleName(words(K::assignApps));
    auto* menu = new QMenu(mode);
    for (const Mode each : allModes) {
        QAction* choice = menu->addAction(words(modeTitle(each)));
        connect(choice, &QAction::triggered, mode, [item, each] {
            Assignment assignment = item.get();
            // Choosing the mode already set writes nothing, so the list is not marked as edited
            // for it.
            if (assignment.apps.mode == each)
                return;
            assignment.apps.mode = each;
            item.set(assignment);
        });
    }
    mode->setMenu(menu);
    updaters_.push_back([mode, menu, item] {
        const Mode current = item.get().apps.mode;
        mode->setText(words(modeTitle(current)));
        for (int index = 0; index < 3; ++index)
            menu->actions()[index]->setIcon(allModes[index] == current ? Theme::symbolIcon("checkmark") : QIcon());
    });
    rows->addWidget(new SettingsRow({ "square.grid.2x2", words(K::assignApps), std::nullopt, std::nullopt }, mode));
    // Chips are added only for a mode that names applications, and only if the factory is there
    // and gives a widget. Because this is decided once per card, a change of mode has to go
    // through rebuild().
    if (now.apps.mode != Mode::all && inputs_.appChips) {
        if (QWidget* chips = inputs_.appChips(item, inputs_.groups ? inputs_.groups() : std::vector<AppGroup> {})) {
            auto* inset = new QWidget;
            auto* layout = new QVBoxLayout(inset);
            layout->setContentsMargins(SettingsRow::titleStart, 0, 14, 10);
            layout->addWidget(chips);
            // "Only in" with no application works nowhere: the card says so,
            // as the settings check does, while the user picks one.
            auto* nowhere = new QLabel(words(K::scopeWorksNowhere));
            nowhere->setObjectName(QStringLiteral("scopeWorksNowhere"));
            nowhere->setWordWrap(true);
            nowhere->setFont(Theme::calloutFont());
            nowhere->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::warning.in(*this).name()));
            layout->addWidget(nowhere);
            const std::function<std::vector<AppGroup>()> groups = inputs_.groups;
            updaters_.push_back([nowhere, item, groups] {
                // Worked out from the groups as they are now, since a group may supply the
                // applications. "Only" with a single empty group shows the warning; adding an
                // application to that group hides it at the next update.
                const AppScope scope = item.get().apps;
                nowhere->setVisible(
                    scope.mode == Mode::only && scope.apps(groups ? groups() : std::vector<AppGroup> {}).empty());
            });
            rows->addWidget(inset);
        }
    }

    if (now.gesture.kind() == Gesture::Kind::hold) {
        rows->addWidget(new RowDivider);
        // The touchpad is only read, never held, so its clicks reach the
        // desktop whatever the switch says: it shows off and cannot be
        // turned on, and the file's flag stays as it was written.
        auto* clicks = new Switch;
        clicks->setObjectName(QStringLiteral("holdClicks"));
        clicks->setAccessibleName(words(K::assignHoldClicks));
        clicks->setAccessibleDescription(words(K::assignHoldClicksLinux));
        clicks->setChecked(false);
        clicks->setEnabled(false);
        rows->addWidget(new SettingsRow({ "cursorarrow.slash", words(K::assignHoldClicks),
                                            words(K::assignHoldClicksLinux), words(K::helpTipHoldClicks) },
            clicks));
    }

    rows->addWidget(new RowDivider);
    auto* end = new QWidget;
    auto* endRow = new QHBoxLayout(end);
    endRow->setContentsMargins(0, 0, 0, 0);
    endRow->setSpacing(10);
    auto* remove = new QToolButton;
    remove->setIcon(Theme::symbolIcon("trash"));
    remove->setAutoRaise(true);
    remove->setToolTip(words(K::inspectorDeleteHelp));
    remove->setAccessibleName(words(K::inspectorDelete));
    // A click gives it the keyboard, as Tab would have: once the card has
    // gone the keyboard stays in the list however the delete was chosen,
    // never left behind on the sidebar.
    remove->setFocusPolicy(Qt::StrongFocus);
    const CardList list = list_;
    // One that still waits for its key holds nothing to lose.
    // The question runs a loop of its own, in which the card and this
    // button may be made anew: what the answer needs is kept here first.
    connect(remove, &QToolButton::clicked, remove, [list, id, item, remove, confirm = inputs_.confirmDelete] {
        // The captures belong to the connection and go when the button does, which may happen
        // during the question. These copies on the stack outlast it, so after ask() nothing but
        // them may be used.
        const CardList kept = list;
        const UUID keptID = id;
        const auto ask = confirm;
        const Assignment assignment = item.get();
        if (!assignment.needsKey && ask && !ask(remove, assignment))
            return;
        kept.remove(keptID);
    });
    endRow->addWidget(remove);
    auto* enabled = new Switch;
    enabled->setObjectName(QStringLiteral("enabled"));
    enabled->setAccessibleName(words(K::assignEnabled));
    connect(enabled, &Switch::toggled, enabled, [item](bool on) {
        Assignment assignment = item.get();
        // A toggle to the value already stored causes no write.
        if (assignment.enabled == on)
            return;
        assignment.enabled = on;
        item.set(assignment);
    });
    updaters_.push_back([enabled, item] {
        // setChecked() would otherwise send toggled, and showing a value would come round as if
        // the user had switched it.
        const QSignalBlocker quiet(enabled);
        enabled->setChecked(item.get().enabled);
    });
    endRow->addWidget(enabled);
    rows->addWidget(new SettingsRow({ "power", words(K::assignEnabled), std::nullopt, std::nullopt }, end));
    return box;
}

} // namespace quorlin
