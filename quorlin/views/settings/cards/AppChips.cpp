/*
 * Shows a list of applications, and optionally of groups, as removable capsules in a wrapping row
 * that ends with an add button. The lists live behind bindings: a remove button or a menu entry
 * reads the current list, writes back a changed copy, then asks for a rebuild on the next turn. A
 * rebuild empties the row and makes every chip again from the bindings, so the chips keep no state
 * that could drift from the lists. Across it are carried the place in the window's Tab order and
 * the keyboard focus, found through the list of tab stops gathered while placing. The add menu is
 * filled when it is asked for, leaving out what is already listed.
 */
#include "quorlin/views/settings/cards/AppChips.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QWidgetAction>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/EmptyLayout.hpp"
#include "quorlin/views/common/TabChain.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/ToneLabel.hpp"
#include "quorlin/views/settings/cards/FlowLayout.hpp"
#include "quorlin/views/settings/pages/PageParts.hpp"
#include "quorlin/views/settings/window/SettingsView.hpp"

namespace quorlin {

namespace {

using K = TextKey;

using PageParts::q;
using PageParts::text;

// A capsule of one colour behind a row of pieces.
class Chip : public QWidget {
public:
    // The row is installed as the widget's layout here, which is what lets row() cast layout()
    // without a check. Setting another kind of layout on a chip would break that cast.
    explicit Chip(QColor fill)
        : fill_(std::move(fill))
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 3, 6, 3);
        row->setSpacing(4);
    }
    QHBoxLayout* row() const { return static_cast<QHBoxLayout*>(layout()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill_);
        const QRectF box(rect());
        // A radius of half the height makes the ends full half circles: a chip 22 high gets a
        // radius of 11, whatever its width.
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }

private:
    QColor fill_;
};

// The label is made without a parent; adding it to a chip's row gives it one. Only the WindowText
// role is changed, the one a label draws its text with.
QLabel* words(const QString& shown, const QColor& ink, const QFont& font = Theme::bodyFont())
{
    auto* label = new QLabel(shown);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ink);
    label->setPalette(palette);
    return label;
}

// The pixel ratio comes from `owner` because the new label has no parent yet and so isn't on the
// screen where it will be shown. The 14 pixel symbol is centred in a 16 pixel box, the size
// appChip also gives real icons, so names line up from chip to chip.
QLabel* symbol(std::string_view name, const QColor& colour, const QWidget& owner)
{
    auto* view = new QLabel;
    view->setPixmap(Theme::symbolPixmap(name, 14, colour, owner.devicePixelRatioF()));
    view->setFixedSize(16, 16);
    view->setAlignment(Qt::AlignCenter);
    return view;
}

// Makes the button without connecting it; the chip's builder adds the click. The help text is the
// same for every chip of a kind, so `value`, the name shown on the chip, goes into the accessible
// description to tell one button from another.
QToolButton* removeButton(const QString& help, const QString& value, const QWidget& owner)
{
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("chipRemove"));
    button->setAutoRaise(true);
    button->setIcon(QIcon(Theme::symbolPixmap(
        "window-close", 12, Theme::textColour(owner, Theme::secondaryOpacity), owner.devicePixelRatioF())));
    button->setIconSize(QSize(12, 12));
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setAccessibleDescription(value);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    return button;
}

QColor faded(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

// A count of what is folded away that unfolds on a click or a key: pointing
// shows the names too, but a keyboard or touch user has no pointer to rest.
class FoldedNote : public ToneLabel {
public:
    FoldedNote(const QString& shown, QString unfolded)
        : ToneLabel(shown, Theme::secondaryOpacity, Theme::calloutFont())
        , unfolded_(std::move(unfolded))
    {
        setCursor(Qt::PointingHandCursor);
        // Strong focus lets Tab as well as a click reach the note; without focus the key handling
        // below would never run.
        setFocusPolicy(Qt::StrongFocus);
        setContentsMargins(2, 1, 2, 1);
    }

protected:
    // The press is the note's, or the window's ground would take it for the
    // start of a move and the click would never arrive.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            event->accept();
        else
            ToneLabel::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release outside the note opens nothing, so a press can be called off by dragging away
        // before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            unfold();
        else
            ToneLabel::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            unfold();
        else
            ToneLabel::keyPressEvent(event);
    }
    void enterEvent(QEnterEvent* event) override
    {
        underline(true);
        ToneLabel::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        underline(false);
        ToneLabel::leaveEvent(event);
    }

private:
    void underline(bool on)
    {
        QFont shown = font();
        shown.setUnderline(on);
        setFont(shown);
    }

    void unfold()
    {
        // The menu deletes itself on closing, which sets this guarded pointer back to null. A
        // non-null value therefore means the names are still unfolded, and a second click or key
        // adds no second menu.
        if (menu_)
            return;
        menu_ = new QMenu(this);
        menu_->setAttribute(Qt::WA_DeleteOnClose);
        auto* names = new QLabel(unfolded_);
        names->setWordWrap(true);
        names->setTextFormat(Qt::PlainText);
        names->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        names->setContentsMargins(12, 8, 12, 8);
        // The 24 covers the left and right margins of 12 each. The width is kept between 160 and
        // 360: a text 100 wide gives 124 and is raised to 160, while one 500 wide is held at 360
        // and wraps.
        const int widest = std::min(fontMetrics().horizontalAdvance(unfolded_) + 24, 360);
        names->setFixedWidth(std::max(widest, 160));
        names->setAccessibleName(unfolded_);
        auto* holder = new QWidgetAction(menu_);
        holder->setDefaultWidget(names);
        menu_->addAction(holder);
        menu_->popup(mapToGlobal(QPoint(0, height())));
    }

    QString unfolded_;
    QPointer<QMenu> menu_;
};

// Every entry equal to `value` goes; the order of the rest stays.
std::vector<std::string> without(std::vector<std::string> list, const std::string& value)
{
    std::erase(list, value);
    return list;
}

} // namespace

// Returns null when there is nothing to fold, so callers must test the result before placing it.
// Otherwise the note has no parent until it is added to a layout. The label shows the count, while
// the joined names go to the tooltip, the accessible description and the menu that unfolds.
QLabel* notInstalledNote(const std::vector<AppLookup::Application>& notInstalled)
{
    if (notInstalled.empty())
        return nullptr;
    QStringList names;
    for (const AppLookup::Application& application : notInstalled)
        names.append(q(application.name));
    const QString list = q(quorlin::tr(K::mapNotInstalledList, names.join(QStringLiteral(", ")).toStdString()));
    auto* note = new FoldedNote(q(quorlin::trCount(K::mapNotInstalled, std::int64_t(notInstalled.size()))), list);
    note->setObjectName(QStringLiteral("notInstalled"));
    note->setToolTip(Theme::wrappingTip(list));
    note->setAccessibleDescription(list);
    return note;
}

// An absent `groupIDs` turns groups off altogether: no group chips, no group section in the menu,
// and a different help text on the add button. The flow layout has to exist before rebuild(),
// which empties and fills it.
AppChips::AppChips(Binding<std::vector<std::string>> bundleIDs,
    std::optional<Binding<std::vector<std::string>>> groupIDs, std::vector<AppGroup> groups, AppScope::Mode mode,
    AppLookup apps, QWidget* parent)
    : QWidget(parent)
    , bundleIDs_(std::move(bundleIDs))
    , groupIDs_(std::move(groupIDs))
    , groups_(std::move(groups))
    , mode_(mode)
    , apps_(std::move(apps))
{
    flow_ = new FlowLayout(this, 6);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The chips wrap, so a narrower widget needs more height. This flag makes a parent layout ask
    // heightForWidth(), which passes the question to the flow.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rebuild();
}

int AppChips::heightForWidth(int width) const
{
    return flow_->heightForWidth(width);
}

void AppChips::rebuild()
{
    // Made again while in a window, the chips would go to the end of its Tab
    // order, after everything below them: they are put back where they stand.
    QWidget* before = tabStopBefore(this);
    // The keyboard stays where it was among the chips: on the add button,
    // from which another may be added, or on the chip that takes the place
    // of the one taken away, else the add button.
    std::optional<std::size_t> focusAt;
    bool focusOnAdd = false;
    if (QWidget* focus = window()->focusWidget(); focus != nullptr && isAncestorOf(focus)) {
        focusOnAdd = focus == add_;
        const auto at = std::find(stops_.begin(), stops_.end(), focus);
        // The position is an index into the old stops, taken before they are cleared. A focused
        // descendant that isn't among them counts as position 0.
        focusAt = at != stops_.end() ? std::size_t(at - stops_.begin()) : 0;
    }
    emptyLayout(flow_);
    stops_.clear();
    // Blocks go through here in the order they are shown, so `stops_` ends up in that same order.
    // Both the Tab chain and the focus index depend on it; a block added straight to the flow
    // would be missed by both.
    const auto place = [this](QWidget* block) {
        flow_->addWidget(block);
        for (QWidget* stop : tabStops(block))
            stops_.emplace_back(stop);
    };
    if (groupIDs_)
        for (const std::string& groupID : groupIDs_->get())
            place(groupChip(groupID));
    // Several desktop ids of one application share one chip, as in the
    // target strip.
    const AppLookup::Shown shown = apps_.shown(bundleIDs_.get());
    for (const AppLookup::Application& application : shown.applications)
        place(appChip(application));
    if (QLabel* note = notInstalledNote(shown.notInstalled))
        place(note);

    add_ = new QToolButton;
    add_->setObjectName(QStringLiteral("chipsAdd"));
    add_->setAutoRaise(true);
    add_->setIcon(Theme::symbolIcon("plus"));
    const QString help = text(groupIDs_ ? K::groupsAddAppOrGroup : K::assignAddApp);
    add_->setToolTip(help);
    add_->setAccessibleName(help);
    // The menu is a child of the add button and shares its lifetime, so each rebuild makes a new
    // pair.
    menu_ = new QMenu(add_);
    // A menu of one command is no choice: the chooser opens at once.
    connect(add_, &QToolButton::clicked, this, [this] {
        // Filled at each click, so the entries follow the applications running now and the lists
        // as they stand. Section headings are separators too and don't count as commands: with
        // nothing left to offer but the chooser, one command remains and is triggered directly.
        fillMenu();
        std::vector<QAction*> commands;
        for (QAction* action : menu_->actions())
            if (!action->isSeparator() && action->isEnabled())
                commands.push_back(action);
        if (commands.size() == 1)
            commands.front()->trigger();
        else
            menu_->popup(add_->mapToGlobal(QPoint(0, add_->height())));
    });
    place(add_);
    if (before != nullptr)
        chainAfter(before, std::vector<QWidget*>(stops_.begin(), stops_.end()));
    // The old index now names the chip that moved up. With stops A, B, add, removing A (0) focuses
    // B, now at 0; removing B (1) leaves A, add, and index 1 is the add button. The min covers an
    // index past the new end.
    if (focusAt) {
        // Once the layout has shown the new chips.
        QWidget* target = focusOnAdd ? add_ : stops_[std::min(*focusAt, stops_.size() - 1)].data();
        onNextTurn(target, [target] { target->setFocus(Qt::OtherFocusReason); });
    }
    // The number of rows may have changed, so the parent layout is told to ask for the size again.
    updateGeometry();
}

// Called only while `groupIDs_` is set, which the remove handler relies on when it dereferences
// it. An id with no matching group still gets a chip, in the warning colour, so it stays visible
// and can be removed. Its tooltip depends on the mode.
QWidget* AppChips::groupChip(const std::string& groupID)
{
    const auto group
        = std::find_if(groups_.begin(), groups_.end(), [&](const AppGroup& each) { return each.id == groupID; });
    const bool found = group != groups_.end();
    const QColor warning = Theme::warning.in(*this);
    auto* chip = new Chip(faded(found ? Theme::accent.in(*this) : warning, found ? 0.18 : 0.1));
    QString name;
    if (found) {
        name = q(groupShownName(group->name));
        chip->row()->addWidget(symbol("square.stack.3d.up", Theme::accentText.in(*this), *this));
        chip->row()->addWidget(words(name, Theme::textColour(*this)));
        QFont count = Theme::calloutFont();
        count.setPixelSize(11);
        count.setWeight(QFont::DemiBold);
        // Stronger than secondary text: the count stands on the amber tint.
        chip->row()->addWidget(words(QString::number(group->bundleIDs.size()), Theme::textColour(*this, 0.75), count));
        const QString apps = q(appNamesText(group->bundleIDs, apps_.displayName));
        chip->setToolTip(apps);
        chip->setAccessibleDescription(apps);
    } else {
        name = text(K::groupsMissing);
        chip->row()->addWidget(symbol(Theme::missingAppSymbol, warning, *this));
        chip->row()->addWidget(words(name, Theme::textColour(*this, Theme::secondaryOpacity)));
        const QString why = text(mode_ == AppScope::Mode::except ? K::groupsMissingExcept : K::groupsMissingOnly);
        chip->setToolTip(why);
        chip->setAccessibleDescription(why);
    }
    QToolButton* remove = removeButton(text(K::groupsRemove), name, *this);
    connect(remove, &QToolButton::clicked, this, [this, groupID] {
        groupIDs_->set(without(groupIDs_->get(), groupID));
        // The rebuild waits a turn because it empties the row holding the very button whose click
        // is still being handled. The other handlers that change a list wait for the same reason.
        onNextTurn(this, [this] { rebuild(); });
    });
    chip->row()->addWidget(remove);
    chip->setObjectName(QStringLiteral("groupChip"));
    return chip;
}

QWidget* AppChips::appChip(const AppLookup::Application& application)
{
    const std::vector<std::string>& ids = application.ids;
    // One installed id is enough for the whole application to count as installed. An installed
    // application without an icon gets a generic symbol rather than the warning one.
    const bool installed
        = std::any_of(ids.begin(), ids.end(), [this](const std::string& id) { return apps_.isInstalled(id); });
    auto* chip = new Chip(faded(Theme::textColour(*this), 0.06));
    const QIcon icon = installed ? apps_.firstIcon(application) : QIcon();
    if (!installed) {
        // Marked as the target row marks an application that is not installed.
        chip->row()->addWidget(symbol(Theme::missingAppSymbol, Theme::warning.in(*this), *this));
    } else if (!icon.isNull()) {
        auto* view = new QLabel;
        view->setPixmap(icon.pixmap(QSize(16, 16), devicePixelRatioF()));
        view->setFixedSize(16, 16);
        chip->row()->addWidget(view);
    } else {
        chip->row()->addWidget(
            symbol("application-x-executable", Theme::textColour(*this, Theme::secondaryOpacity), *this));
    }
    const QString name = q(application.name);
    chip->row()->addWidget(
        words(name, installed ? Theme::textColour(*this) : Theme::textColour(*this, Theme::secondaryOpacity)));
    // The identifiers come from the settings file: one visible line each.
    QStringList shownIDs;
    for (const std::string& id : ids)
        shownIDs.append(q(ActionWords::oneLine(id)));
    const QString shown = shownIDs.join(QStringLiteral(", "));
    chip->setToolTip(installed ? shown : q(quorlin::tr(K::mapMissingApp, shown.toStdString())));
    chip->setAccessibleName(name);
    QToolButton* remove = removeButton(text(K::assignRemoveApp), name, *this);
    // Removing the application removes all its ids.
    connect(remove, &QToolButton::clicked, this, [this, ids] {
        std::vector<std::string> list = bundleIDs_.get();
        for (const std::string& id : ids)
            list = without(std::move(list), id);
        bundleIDs_.set(std::move(list));
        onNextTurn(this, [this] { rebuild(); });
    });
    chip->row()->addWidget(remove);
    chip->setObjectName(QStringLiteral("appChip"));
    return chip;
}

// Fills the menu without opening it. The pointer is the current menu only until the next rebuild,
// which makes another.
QMenu* AppChips::addMenu()
{
    fillMenu();
    return menu_;
}

void AppChips::fillMenu()
{
    menu_->clear();
    if (groupIDs_) {
        const std::vector<std::string> named = groupIDs_->get();
        bool any = false;
        for (const AppGroup& group : groups_) {
            if (std::find(named.begin(), named.end(), group.id) != named.end())
                continue;
            // The heading waits for the first group that is really offered, so no empty section
            // appears when every group is already listed.
            if (!any)
                menu_->addSection(text(K::groupsTitle));
            any = true;
            const std::string groupID = group.id;
            menu_->addAction(q(groupShownName(group.name)), this, [this, groupID] {
                std::vector<std::string> list = groupIDs_->get();
                list.push_back(groupID);
                groupIDs_->set(std::move(list));
                onNextTurn(this, [this] { rebuild(); });
            });
        }
        if (any)
            menu_->addSeparator();
    }
    const std::vector<std::string> listed = bundleIDs_.get();
    // Reads the list again when the entry is triggered instead of using `listed`, which is a
    // snapshot from filling time. An id added in between is then kept, and a duplicate is dropped
    // without a write or a rebuild. Both the running applications and the chooser add through it.
    const auto append = [this](const std::string& bundleID) {
        std::vector<std::string> list = bundleIDs_.get();
        if (std::find(list.begin(), list.end(), bundleID) != list.end())
            return;
        list.push_back(bundleID);
        bundleIDs_.set(std::move(list));
        onNextTurn(this, [this] { rebuild(); });
    };
    // An application already listed under another of its ids is not offered.
    std::vector<std::string> listedNames;
    // Matching by name catches what the id test can't: if an application is listed under id a and
    // runs under id b, b isn't in the list, but both show the same name, so it is skipped.
    for (const AppLookup::Application& application : apps_.byApplication(listed))
        listedNames.push_back(application.name);
    for (const AppLookup::Running& running : apps_.runningApps()) {
        if (std::find(listed.begin(), listed.end(), running.bundleID) != listed.end()
            || std::find(listedNames.begin(), listedNames.end(), apps_.displayName(running.bundleID))
                != listedNames.end())
            continue;
        const std::string bundleID = running.bundleID;
        // The icon the application's chip will wear once it is added.
        QAction* offered = menu_->addAction(q(running.name), this, [append, bundleID] { append(bundleID); });
        offered->setIcon(apps_.icon(bundleID));
    }
    menu_->addSeparator();
    menu_->addAction(text(K::assignChooseApp), this, [this, append] {
        // An empty result from the chooser leaves the list as it was.
        if (const std::optional<std::string> chosen = apps_.chooseApp())
            append(*chosen);
    });
}

} // namespace quorlin
