#include "quorlin/views/settings/map/TargetApps.hpp"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <optional>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Dialogs.hpp"
#include "quorlin/views/common/EmptyLayout.hpp"
#include "quorlin/views/common/FocusRing.hpp"
#include "quorlin/views/common/TabChain.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/cards/AppChips.hpp"
#include "quorlin/views/settings/cards/GroupEditor.hpp"
#include "quorlin/views/settings/pages/PageParts.hpp"
#include "quorlin/views/settings/window/SettingsView.hpp"

namespace quorlin {

namespace {

using K = TextKey;

using PageParts::q;
using PageParts::text;

// The chip colours of an unselected pill. References, not copies: the
// theme's colours live in another library, whose globals may be set up after
// this file's.
const AdaptiveColour& chipFill = Theme::cardFill;
const AdaptiveColour& chipBorder = Theme::cardBorder;

QLabel* symbolView(std::string_view symbol, const QColor& colour, const QWidget& owner)
{
    auto* view = new QLabel;
    view->setPixmap(Theme::symbolPixmap(symbol, 14, colour, owner.devicePixelRatioF()));
    view->setFixedSize(16, 16);
    view->setAlignment(Qt::AlignCenter);
    return view;
}

// An icon and a name on one line, 5 points apart.
QWidget* iconAndName(QWidget* icon, const QString& name, const QColor& ink)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(icon);
    auto* words = new QLabel(name);
    words->setFont(Theme::bodyFont());
    if (ink.isValid()) {
        QPalette palette = words->palette();
        palette.setColor(QPalette::WindowText, ink);
        words->setPalette(palette);
    }
    row->addWidget(words);
    return box;
}

QToolButton* smallButton(std::string_view symbol, const QString& help, const QWidget& owner)
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(QIcon(
        Theme::symbolPixmap(symbol, 14, Theme::textColour(owner, Theme::secondaryOpacity), owner.devicePixelRatioF())));
    button->setIconSize(QSize(14, 14));
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    return button;
}

QWidget* pair(QWidget* first, QWidget* second)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(first);
    if (second)
        row->addWidget(second);
    return box;
}

} // namespace

// ---------------------------------------------------------------------------
// Pill

Pill::Pill(bool on, std::function<void()> action, QWidget* label, QWidget* parent)
    : QAbstractButton(parent)
    , on_(on)
    , label_(label)
{
    setCheckable(true);
    setChecked(on);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setProperty(FocusRing::roundEnds, true);
    label_->setParent(this);
    // The whole capsule takes the click.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (on) {
        // Dark grey on the amber in both looks. A style sheet, not the
        // palette: the strip's style sheet polishes the words again later
        // and would give them the look's own text colour.
        const QString ink = QStringLiteral("color: %1;").arg(Theme::onAccent.in(*this).name());
        QList<QLabel*> words = label_->findChildren<QLabel*>();
        if (auto* itself = qobject_cast<QLabel*>(label_))
            words.append(itself);
        for (QLabel* each : words)
            each->setStyleSheet(ink);
    }
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QMargins Pill::padding() const
{
    // The trailing button stands where the capsule's right padding would.
    return trailing_ ? QMargins(10, 4, 4, 4) : QMargins(10, 4, 10, 4);
}

void Pill::setTrailing(QWidget* button)
{
    trailing_ = button;
    trailing_->setParent(this);
    trailing_->show();
    updateGeometry();
    place();
}

QSize Pill::sizeHint() const
{
    QSize inside = label_->sizeHint();
    if (trailing_) {
        const QSize button = trailing_->sizeHint();
        inside = QSize(inside.width() + 4 + button.width(), std::max(inside.height(), button.height()));
    }
    return inside.grownBy(padding());
}

QSize Pill::minimumSizeHint() const
{
    return sizeHint();
}

void Pill::nextCheckState()
{
    // The target decides what is on; a click on a pill that is on leaves it on.
}

void Pill::place()
{
    const QRect inside = rect().marginsRemoved(padding());
    if (!trailing_) {
        label_->setGeometry(inside);
        return;
    }
    const QSize button = trailing_->sizeHint();
    trailing_->setGeometry(inside.right() - button.width() + 1, inside.center().y() - button.height() / 2 + 1,
        button.width(), button.height());
    label_->setGeometry(inside.adjusted(0, 0, -(button.width() + 4), 0));
}

void Pill::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    place();
}

void Pill::paintEvent(QPaintEvent*)
{
    place();
    QPainter painter(this);
    drawCapsule(painter, *this, rect(), on_);
}

// ---------------------------------------------------------------------------
// RowEdge

RowEdge::RowEdge(bool atStart, QWidget* parent)
    : QAbstractButton(parent)
    , atStart_(atStart)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(atStart ? QStringLiteral("rowStart") : QStringLiteral("rowEnd"));
    hide();
}

void RowEdge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The page's ground, from clear at the row's side to solid at the edge.
    const QColor ground = Theme::windowBackground.in(*this);
    QColor clear = ground;
    clear.setAlphaF(0);
    QLinearGradient fade(atStart_ ? QPointF(width, 0) : QPointF(0, 0), atStart_ ? QPointF(0, 0) : QPointF(width, 0));
    fade.setColorAt(0, clear);
    fade.setColorAt(0.55, ground);
    fade.setColorAt(1, ground);
    painter.fillRect(rect(), fade);
    // A round button with the chevron, so the sign reads as something to press.
    const qreal side = std::min(22, height() - 2);
    const QRectF knob(atStart_ ? 2 : rect().width() - side - 2, (height() - side) / 2.0, side, side);
    QColor face = Theme::textColour(*this);
    face.setAlphaF(underMouse() ? 0.18f : 0.1f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawEllipse(knob);
    const QPointF centre = knob.center();
    const qreal half = 3.5;
    const qreal toward = atStart_ ? -1 : 1;
    QPainterPath chevron;
    chevron.moveTo(centre.x() - toward * half / 2, centre.y() - half);
    chevron.lineTo(centre.x() + toward * half / 2, centre.y());
    chevron.lineTo(centre.x() - toward * half / 2, centre.y() + half);
    painter.setPen(QPen(Theme::textColour(*this), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
}

void Pill::drawCapsule(QPainter& painter, const QWidget& owner, const QRect& rect, bool on)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(on ? Theme::accent.in(owner) : chipFill.in(owner));
    painter.drawRoundedRect(box, radius, radius);
    QColor border = on ? Theme::accentText.in(owner) : chipBorder.in(owner);
    if (on)
        border.setAlphaF(0.55);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

QWidget* groupLabel(const AppGroup& group, const QColor& ink)
{
    auto* probe = new QWidget;
    QLabel* symbol = symbolView("square.stack.3d.up", ink.isValid() ? ink : Theme::textColour(*probe), *probe);
    delete probe;
    return iconAndName(symbol, q(groupShownName(group.name)), ink);
}

// ---------------------------------------------------------------------------
// TargetApps

TargetApps::TargetApps(TargetStrip::Inputs inputs, Scheduler& scheduler, AppLookup apps, QWidget* parent)
    : QScrollArea(parent)
    , strip_(std::move(inputs), scheduler)
    , apps_(std::move(apps))
{
    confirm = confirmWithDialog;
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The chosen application's or group's pill stays in sight, however long
    // the row: when the choice changes, and when the row's room does.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { showChoiceLater(); });
    // A row of hundreds of applications makes its pills as they come near.
    fillSoon_ = queuedOnce(this, [this] { fillRow(); });
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fillSoon_(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { fillSoon_(); });
    // Tab reaches past the made pills only once more are made: coming to the
    // last one makes the next.
    const std::function<void()> makeNext = queuedOnce(this, [this] { makeMore(pillsAtOnce); });
    connect(qApp, &QApplication::focusChanged, this, [this, makeNext](QWidget*, QWidget* now) {
        if (now && lastMade_ && !groupsMade_ && (now == lastMade_ || lastMade_->isAncestorOf(now)))
            makeNext();
    });
    row_ = new QWidget;
    row_->setAutoFillBackground(false);
    auto* outer = new QHBoxLayout(row_);
    outer->setContentsMargins(0, 2, 0, 2);
    outer->setSpacing(6);
    auto* itemsBox = new QWidget;
    items_ = new QHBoxLayout(itemsBox);
    items_->setContentsMargins(0, 0, 0, 0);
    items_->setSpacing(6);
    outer->addWidget(itemsBox);
    add_ = new QToolButton;
    add_->setObjectName(QStringLiteral("targetAdd"));
    add_->setAutoRaise(true);
    add_->setIcon(Theme::symbolIcon("plus"));
    add_->setToolTip(text(K::mapAddApp));
    add_->setAccessibleName(text(K::mapAddApp));
    add_->setPopupMode(QToolButton::InstantPopup);
    add_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    menu_ = new QMenu(add_);
    add_->setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, [this] { fillMenu(); });
    outer->addWidget(add_);
    outer->addStretch(1);
    setWidget(row_);
    // The page's own background shows through the row.
    Theme::showGroundThrough(*this);

    startEdge_ = new RowEdge(true, this);
    endEdge_ = new RowEdge(false, this);
    connect(startEdge_, &QAbstractButton::clicked, this, [this] { page(true); });
    connect(endEdge_, &QAbstractButton::clicked, this, [this] { page(false); });
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { placeEdges(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEdges(); });

    connect(&strip_, &TargetStrip::changed, this, &TargetApps::stateChanged);
    refresh();
}

void TargetApps::placeEdges()
{
    const QScrollBar* bar = horizontalScrollBar();
    const QRect view = viewport()->geometry();
    startEdge_->setGeometry(view.left(), view.top(), RowEdge::width, view.height());
    endEdge_->setGeometry(view.right() - RowEdge::width + 1, view.top(), RowEdge::width, view.height());
    startEdge_->setVisible(bar->value() > bar->minimum());
    endEdge_->setVisible(bar->value() < bar->maximum());
    startEdge_->raise();
    endEdge_->raise();
}

void TargetApps::page(bool towardsStart)
{
    QScrollBar* bar = horizontalScrollBar();
    // Most of a view, less what the signs cover, so the chip cut at the
    // edge comes whole into sight.
    const int step = std::max(RowEdge::width, viewport()->width() - 3 * RowEdge::width);
    bar->setValue(bar->value() + (towardsStart ? -step : step));
}

TargetApps::~TargetApps()
{
    disconnect(&strip_, nullptr, this, nullptr);
    if (popup_)
        delete popup_.data();
}

QMenu* TargetApps::addMenu()
{
    fillMenu();
    return menu_;
}

TargetApps::Drawn TargetApps::current(const std::vector<std::string>& apps)
{
    const std::optional<TargetScope> scope = strip_.inputs().scope.get();
    const std::string kept = scope && scope->kind == TargetScope::Kind::app ? scope->id : std::string();
    if (!named_ || named_->apps != apps || named_->kept != kept) {
        auto named = std::make_shared<Named>();
        named->apps = apps;
        named->kept = kept;
        // Several desktop ids of one application share one pill; the
        // defaults' alternatives that are not installed share a note.
        AppLookup::Shown shown = apps_.shown(apps, kept);
        named->chips = std::move(shown.applications);
        named->notInstalled = std::move(shown.notInstalled);
        const auto isInstalled = [this](const std::string& id) { return apps_.isInstalled(id); };
        for (const AppLookup::Application& chip : named->chips)
            named->installed.push_back(std::any_of(chip.ids.begin(), chip.ids.end(), isInstalled));
        named_ = std::move(named);
    }
    Drawn drawn;
    drawn.dark = Theme::isDark(*this);
    drawn.allOn = !scope;
    drawn.named = named_;
    const bool appChosen = scope && scope->kind == TargetScope::Kind::app;
    drawn.on.reserve(named_->chips.size());
    for (const AppLookup::Application& chip : named_->chips)
        drawn.on.push_back(appChosen && std::find(chip.ids.begin(), chip.ids.end(), scope->id) != chip.ids.end());
    drawn.groups = strip_.inputs().groups.get();
    for (const AppGroup& group : drawn.groups)
        drawn.groupsOn.push_back(scope && *scope == TargetScope::group(group.id));
    return drawn;
}

void TargetApps::refresh()
{
    // A change elsewhere in the draft (a switch, a note) leaves the row as it
    // is: with an application for each of a long file's assignments, making
    // its pills again would cost every change a redraw of them all.
    const std::vector<std::string>& apps = strip_.inputs().apps();
    Drawn drawn = current(apps);
    const QString chosen = selectedItemName(apps);
    if (!drawn_ || !(*drawn_ == drawn)) {
        drawn_ = std::move(drawn);
        draw(*drawn_);
    }
    if (chosen != shownChoice_) {
        shownChoice_ = chosen;
        showChoiceLater();
    }
    stateChanged();
}

void TargetApps::draw(const Drawn& drawn)
{
    // The pills made again keep the keyboard on the same application's pill
    // and the row scrolled where it was: as many are made as were before.
    QWidget& itemsBox = *items_->parentWidget();
    const std::optional<FocusPlace> focus = FocusPlace::within(itemsBox);
    const std::size_t madeBefore = madeChips_;
    emptyLayout(items_);
    editButton_ = nullptr;

    auto* all = new QLabel(text(K::mapAllApps));
    all->setFont(Theme::bodyFont());
    auto* allPill = new Pill(
        drawn.allOn, [this] { strip_.selectAll(); }, all);
    allPill->setObjectName(QStringLiteral("targetAll"));
    allPill->setAccessibleName(text(K::mapAllApps));
    items_->addWidget(allPill);
    // Made again while in a window, the pills would go to the end of its Tab
    // order: they are put back before the add button.
    tabEnd_ = tabStopBefore(add_);
    keepTabOrder(allPill);

    madeChips_ = 0;
    groupsMade_ = false;
    // The chosen pill is made, so the row can be brought to it (the groups
    // come after every application).
    const auto chosen = std::find(drawn.on.begin(), drawn.on.end(), true);
    std::size_t wanted = chosen == drawn.on.end() ? 0 : static_cast<std::size_t>(chosen - drawn.on.begin()) + 1;
    if (std::find(drawn.groupsOn.begin(), drawn.groupsOn.end(), true) != drawn.groupsOn.end())
        wanted = drawn.named->chips.size();
    makeMore(std::max({ wanted, pillsAtOnce, madeBefore }));
    // Shown at once, not on the layout's next turn: laid out between the old
    // pills going and the new ones showing, the row would shrink to nothing
    // and lose its scrolling.
    for (int index = 0; index < items_->count(); ++index)
        if (QWidget* item = items_->itemAt(index)->widget())
            item->show();
    if (focus)
        focus->restoreIn(itemsBox);
}

void TargetApps::fillRow()
{
    if (!drawn_ || groupsMade_ || !isVisible())
        return;
    // A row whose made pills all fit cannot scroll, so no scrolling would
    // ever ask for the rest: it fills until it can, or is whole.
    const QScrollBar* bar = horizontalScrollBar();
    const int width = std::max(bar->pageStep(), viewport()->width());
    if (bar->maximum() > 0 && bar->maximum() - bar->value() >= 2 * width)
        return;
    makeMore(pillsAtOnce);
}

void TargetApps::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    fillSoon_();
}

void TargetApps::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    placeEdges();
    fillSoon_();
}

bool TargetApps::event(QEvent* event)
{
    // Every widget of a window that becomes active hears of it, also a row
    // that is not a window of its own.
    if (event->type() == QEvent::WindowActivate && named_)
        lookUpAgain();
    return QScrollArea::event(event);
}

void TargetApps::lookUpAgain()
{
    named_.reset();
    refresh();
}

void TargetApps::keepTabOrder(QWidget* item)
{
    const std::vector<QWidget*> stops = tabStops(item);
    if (tabEnd_)
        chainAfter(tabEnd_, stops);
    if (!stops.empty())
        tabEnd_ = stops.back();
    // The add button, made before any pill, follows the last of them.
    if (tabEnd_)
        QWidget::setTabOrder(tabEnd_, add_);
}

void TargetApps::makeMore(std::size_t count)
{
    if (!drawn_ || groupsMade_)
        return;
    const Drawn& drawn = *drawn_;
    const std::vector<AppLookup::Application>& chips = drawn.named->chips;
    const std::size_t to = std::min(chips.size(), madeChips_ + count);
    for (std::size_t index = madeChips_; index < to; ++index) {
        const AppLookup::Application& chip = chips[index];
        const auto isInstalled = [this](const std::string& id) { return apps_.isInstalled(id); };
        const auto isOn = [this](const std::string& id) { return strip_.appIsOn(id); };
        const bool installed = drawn.named->installed[index];
        const auto onID = std::find_if(chip.ids.begin(), chip.ids.end(), isOn);
        const bool on = onID != chip.ids.end();
        const auto firstInstalled = std::find_if(chip.ids.begin(), chip.ids.end(), isInstalled);
        // The pill chooses the id shown on, else an installed one, else the first.
        const std::string bundleID = on ? *onID : firstInstalled != chip.ids.end() ? *firstInstalled : chip.ids.front();
        const QIcon icon = installed ? apps_.firstIcon(chip) : QIcon();
        QWidget* iconView = nullptr;
        if (!icon.isNull()) {
            auto* view = new QLabel;
            view->setPixmap(icon.pixmap(QSize(16, 16), devicePixelRatioF()));
            view->setFixedSize(16, 16);
            iconView = view;
        } else if (installed) {
            iconView = symbolView("application-x-executable", Theme::textColour(*this), *this);
        } else {
            // Not installed: marked the one way the window marks it everywhere.
            iconView
                = symbolView(Theme::missingAppSymbol, on ? Theme::onAccent.in(*this) : Theme::warning.in(*this), *this);
        }
        const QString name = q(chip.name);
        QWidget* label = iconAndName(
            iconView, name, installed || on ? QColor() : Theme::textColour(*this, Theme::secondaryOpacity));
        auto* pill = new Pill(
            on, [this, bundleID] { strip_.selectApp(bundleID); }, label);
        pill->setObjectName(QStringLiteral("app-") + q(bundleID));
        pill->setAccessibleName(name);
        // The identifiers come from the settings file: one visible line each.
        QStringList shownIDs;
        for (const std::string& id : chip.ids)
            shownIDs.append(q(ActionWords::oneLine(id)));
        const QString missing = q(quorlin::tr(K::mapMissingApp, shownIDs.join(QStringLiteral(", ")).toStdString()));
        pill->setToolTip(installed ? shownIDs.join(QStringLiteral(", ")) : missing);
        pill->setAccessibleDescription(installed ? QString() : missing);
        QToolButton* remove = nullptr;
        if (!installed) {
            remove = smallButton("window-close", text(K::mapRemoveMissing), *this);
            remove->setObjectName(QStringLiteral("removeMissing"));
            remove->setAccessibleDescription(name);
            const std::vector<std::string> ids = chip.ids;
            connect(remove, &QToolButton::clicked, this, [this, ids] {
                for (const std::string& id : ids)
                    strip_.removeMissing(id);
            });
            pill->setTrailing(remove);
        }
        QWidget* item = pair(pill, nullptr);
        items_->addWidget(item);
        keepTabOrder(item);
        lastMade_ = item;
    }
    madeChips_ = to;
    // The row learns its new width after its layout: until then, and while
    // its end is still near, look again.
    fillSoon_();
    if (madeChips_ < chips.size()) {
        row_->adjustSize();
        return;
    }
    groupsMade_ = true;

    for (std::size_t index = 0; index < drawn.groups.size(); ++index) {
        const AppGroup& group = drawn.groups[index];
        const bool on = drawn.groupsOn[index];
        QWidget* label = groupLabel(group, on ? Theme::onAccent.in(*this) : Theme::textColour(*this));
        const std::string groupID = group.id;
        auto* pill = new Pill(
            on, [this, groupID] { strip_.selectGroup(groupID); }, label);
        pill->setAccessibleName(q(groupSpokenName(group.name)));
        pill->setToolTip(q(appNamesText(group.bundleIDs, apps_.displayName)));
        QToolButton* edit = nullptr;
        if (on) {
            edit = smallButton("scribble.variable", text(K::groupsEdit), *this);
            edit->setObjectName(QStringLiteral("groupEdit"));
            edit->setAccessibleDescription(q(groupShownName(group.name)));
            connect(edit, &QToolButton::clicked, this, [this, groupID] { strip_.setEditing(groupID); });
            editButton_ = edit;
        }
        QWidget* item = pair(pill, edit);
        item->setObjectName(QStringLiteral("group-") + q(group.id));
        items_->addWidget(item);
        keepTabOrder(item);
    }
    if (QLabel* note = notInstalledNote(drawn.named->notInstalled)) {
        items_->addWidget(note);
        // It unfolds by a key too, and is read where it stands: after the
        // pills, before the add button.
        keepTabOrder(note);
    }
    row_->adjustSize();
}

void TargetApps::scrollTo(const QString& itemName)
{
    if (QWidget* item = row_->findChild<QWidget*>(itemName))
        ensureWidgetVisible(item, 0, 0);
}

QString TargetApps::selectedItemName() const
{
    return selectedItemName(strip_.inputs().apps());
}

QString TargetApps::selectedItemName(const std::vector<std::string>& apps) const
{
    const std::optional<TargetScope> scope = strip_.inputs().scope.get();
    if (!scope)
        return {};
    if (scope->kind == TargetScope::Kind::app) {
        if (std::find(apps.begin(), apps.end(), scope->id) == apps.end())
            return {};
        return QStringLiteral("app-") + q(scope->id);
    }
    for (const AppGroup& group : strip_.inputs().groups.get())
        if (group.id == scope->id)
            return QStringLiteral("group-") + q(group.id);
    return {};
}

void TargetApps::showChoiceLater()
{
    // The row has its new size only once the event loop has laid it out.
    onNextTurn(this, [this] {
        if (const QString chosen = selectedItemName(); !chosen.isEmpty())
            scrollTo(chosen);
    });
}

void TargetApps::fillMenu()
{
    menu_->clear();
    const std::vector<std::string> shown = strip_.inputs().apps();
    for (const AppLookup::Running& running : apps_.runningApps()) {
        if (std::find(shown.begin(), shown.end(), running.bundleID) != shown.end())
            continue;
        const std::string bundleID = running.bundleID;
        // The icon the application's pill will wear once it is added.
        QAction* offered = menu_->addAction(q(running.name), this, [this, bundleID] { strip_.add(bundleID); });
        offered->setIcon(apps_.icon(bundleID));
    }
    menu_->addSeparator();
    menu_->addAction(text(K::assignChooseApp), this, [this] {
        if (const std::optional<std::string> chosen = apps_.chooseApp())
            strip_.add(*chosen);
    });
    menu_->addSeparator();
    QAction* fresh = menu_->addAction(text(K::groupsNew), this, [this] { strip_.newGroup(); });
    fresh->setObjectName(QStringLiteral("groupsNew"));
    fresh->setEnabled(strip_.canAddGroup());
}

void TargetApps::stateChanged()
{
    if (strip_.removalCandidate() && !asking_) {
        // Asked once the click that asked has been handled.
        asking_ = true;
        onNextTurn(this, [this] {
            const std::optional<std::string> candidate = strip_.removalCandidate();
            if (!candidate) {
                asking_ = false;
                return;
            }
            const bool remove = confirm(this, quorlin::tr(K::mapRemoveMissingTitle, apps_.displayName(*candidate)),
                quorlin::tr(K::mapRemoveMissingMessage, static_cast<std::int64_t>(strip_.candidateUses())),
                quorlin::tr(K::mapRemoveMissing), quorlin::tr(K::mapCancel));
            asking_ = false;
            if (remove)
                strip_.confirmRemoval();
            else
                strip_.cancelRemoval();
        });
    }
    if (strip_.editing() && popupGroup_ != strip_.editing())
        showEditor();
    else if (!strip_.editing() && popup_)
        closeEditor();
}

void TargetApps::showEditor()
{
    closeEditor();
    const std::string groupID = *strip_.editing();
    popupGroup_ = groupID;
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setObjectName(QStringLiteral("groupEditorPopup"));
    popup->setFrameShape(QFrame::StyledPanel);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(popup);
    column->setContentsMargins(0, 0, 0, 0);
    const Guard<TargetApps> self = lifeline_.guard();
    auto* editor = new GroupEditor(
        strip_.binding(groupID), strip_.uses(groupID),
        [self, groupID] {
            if (self)
                self->strip_.deleteGroup(groupID);
        },
        apps_);
    column->addWidget(editor);
    popup_ = popup;
    connect(popup, &QObject::destroyed, this, [self, popup] {
        if (!self || self->popup_ != popup)
            return;
        self->popupGroup_.reset();
        self->strip_.setEditing(std::nullopt);
    });
    popup->adjustSize();
    QWidget* anchor = editButton_ ? editButton_.data() : static_cast<QWidget*>(this);
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    popup->move(below.x() - popup->width() / 2, below.y() + 4);
    popup->show();
    // Typing names the group at once, as a desktop's rename field takes
    // the keyboard with its words selected.
    editor->nameField()->setFocus(Qt::PopupFocusReason);
    editor->nameField()->selectAll();
}

void TargetApps::closeEditor()
{
    popupGroup_.reset();
    if (QWidget* popup = std::exchange(popup_, nullptr)) {
        popup->close();
        popup->deleteLater();
    }
}

bool TargetApps::confirmWithDialog(QWidget* parent, const std::string& title, const std::string& message,
    const std::string& destructive, const std::string& cancel)
{
    return Dialogs::confirm(parent, q(title), q(message), q(destructive), q(cancel));
}

} // namespace quorlin
