/*
 * Shows a list of applications, and a list of groups where the caller gives one, as wrapping chips
 * with a plus button at the end. Both lists live behind bindings: an edit reads the current list,
 * changes a copy and hands it back through set. The whole row is then built again from the
 * bindings on a later turn of the event loop, so that a clicked button is not torn down inside its
 * own signal. The plus button's menu is filled whenever it is about to show.
 */
#include "quorlin/views/settings/AppChips.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/FlowLayout.hpp"
#include "quorlin/views/settings/PageParts.hpp"
#include "quorlin/views/settings/SettingsView.hpp"

namespace quorlin {

namespace {

using K = TextKey;

using PageParts::q;
using PageParts::text;

// A capsule of one colour behind a row of pieces.
class Chip : public QWidget {
public:
    explicit Chip(QColor fill)
        : fill_(std::move(fill))
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 3, 6, 3);
        row->setSpacing(4);
    }
    // The cast holds because the constructor installs a QHBoxLayout, and the builders below only
    // add widgets to it.
    QHBoxLayout* row() const { return static_cast<QHBoxLayout*>(layout()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill_);
        const QRectF box(rect());
        // Half the height as radius turns both ends into half circles: a chip 22 high gets a
        // radius of 11.
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }

private:
    QColor fill_;
};

QLabel* words(const QString& shown, const QColor& ink, const QFont& font = Theme::bodyFont())
{
    // The label starts without a parent, so it has to go into a chip's layout, which hands it to
    // the chip.
    auto* label = new QLabel(shown);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ink);
    label->setPalette(palette);
    return label;
}

// Centres a picture of 14 in a square of 16, the size the application icons also get, so that the
// words after either line up. The pixel ratio comes from `owner`, as the new label has no parent
// yet to place it on a screen.
QLabel* symbol(std::string_view name, const QColor& colour, const QWidget& owner)
{
    auto* view = new QLabel;
    view->setPixmap(Theme::symbolPixmap(name, 14, colour, owner.devicePixelRatioF()));
    view->setFixedSize(16, 16);
    view->setAlignment(Qt::AlignCenter);
    return view;
}

// Builds the button only; the caller connects its click. The help text is the same on all chips of
// a kind, so `value`, the name on the chip, goes into the accessible description to tell a screen
// reader which entry would go.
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
    // The alpha is replaced, not multiplied: a colour at 0.5 faded to 0.18 ends at 0.18, not at
    // 0.09.
    colour.setAlphaF(alpha);
    return colour;
}

// Every entry equal to `value` goes; the order of the rest stays.
std::vector<std::string> without(std::vector<std::string> list, const std::string& value)
{
    std::erase(list, value);
    return list;
}

} // namespace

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
    // The height depends on how many lines the chips wrap to. Without the heightForWidth flag a
    // parent layout would not ask for it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // This comes last because it needs flow_, the bindings, the groups and the lookup in place.
    rebuild();
}

int AppChips::heightForWidth(int width) const
{
    return flow_->heightForWidth(width);
}

void AppChips::rebuild()
{
    // An item taken from the layout is ours to delete, but deleting it leaves its widget alive, so
    // the widget goes separately. It is hidden at once because deleteLater waits for the event
    // loop, and the old chips would show among the new ones until then. The old plus button is
    // among these items and takes its child menu along.
    while (QLayoutItem* item = flow_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (groupIDs_)
        for (const std::string& groupID : groupIDs_->get())
            flow_->addWidget(groupChip(groupID));
    for (const std::string& bundleID : bundleIDs_.get())
        flow_->addWidget(appChip(bundleID));

    // Each rebuild makes a new button and menu, so a pointer to the earlier ones must not be kept.
    add_ = new QToolButton;
    add_->setObjectName(QStringLiteral("chipsAdd"));
    add_->setAutoRaise(true);
    add_->setIcon(Theme::symbolIcon("plus"));
    add_->setPopupMode(QToolButton::InstantPopup);
    add_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    const QString help = text(groupIDs_ ? K::groupsAddAppOrGroup : K::assignAddApp);
    add_->setToolTip(help);
    add_->setAccessibleName(help);
    menu_ = new QMenu(add_);
    add_->setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, [this] { fillMenu(); });
    flow_->addWidget(add_);
    updateGeometry();
}

// Reached only while groupIDs_ holds a binding, which the click handler relies on. An id that
// matches no group still gets a chip, in orange with a warning, so that it can be seen and
// removed; mode_ only picks the words that explain it.
QWidget* AppChips::groupChip(const std::string& groupID)
{
    const auto group
        = std::find_if(groups_.begin(), groups_.end(), [&](const AppGroup& each) { return each.id == groupID; });
    const bool found = group != groups_.end();
    const QColor orange(255, 149, 0);
    auto* chip = new Chip(faded(found ? Theme::accent.in(*this) : orange, found ? 0.18 : 0.12));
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
        chip->row()->addWidget(symbol("exclamationmark.triangle.fill", orange, *this));
        chip->row()->addWidget(words(name, Theme::textColour(*this, Theme::secondaryOpacity)));
        const QString why = text(mode_ == AppScope::Mode::except ? K::groupsMissingExcept : K::groupsMissingOnly);
        chip->setToolTip(why);
        chip->setAccessibleDescription(why);
    }
    QToolButton* remove = removeButton(text(K::groupsRemove), name, *this);
    // The id is captured by value, since the parameter refers into the temporary list that rebuild
    // loops over. The click reads the list afresh, so [a, b, a] without a becomes [b]. The zero
    // timer lets this button's signal finish before rebuild disposes of it, and with `this` as
    // context it does not fire once the view is gone.
    connect(remove, &QToolButton::clicked, this, [this, groupID] {
        groupIDs_->set(without(groupIDs_->get(), groupID));
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    chip->row()->addWidget(remove);
    chip->setObjectName(QStringLiteral("groupChip"));
    return chip;
}

QWidget* AppChips::appChip(const std::string& bundleID)
{
    const bool installed = apps_.isInstalled(bundleID);
    auto* chip = new Chip(faded(Theme::textColour(*this), 0.06));
    const QIcon icon = apps_.icon(bundleID);
    // This test is apart from `installed`: an installed application can lack an icon too, and then
    // gets the general symbol.
    if (!icon.isNull()) {
        auto* view = new QLabel;
        view->setPixmap(icon.pixmap(QSize(16, 16), devicePixelRatioF()));
        view->setFixedSize(16, 16);
        chip->row()->addWidget(view);
    } else {
        chip->row()->addWidget(
            symbol("application-x-executable", Theme::textColour(*this, Theme::secondaryOpacity), *this));
    }
    const QString name = q(apps_.displayName(bundleID));
    chip->row()->addWidget(
        words(name, installed ? Theme::textColour(*this) : Theme::textColour(*this, Theme::secondaryOpacity)));
    // The identifier comes from the settings file: one visible line.
    const std::string shownID = ActionWords::oneLine(bundleID);
    chip->setToolTip(installed ? q(shownID) : q(quorlin::tr(K::mapMissingApp, shownID)));
    chip->setAccessibleName(name);
    QToolButton* remove = removeButton(text(K::assignRemoveApp), name, *this);
    connect(remove, &QToolButton::clicked, this, [this, bundleID] {
        bundleIDs_.set(without(bundleIDs_.get(), bundleID));
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    chip->row()->addWidget(remove);
    chip->setObjectName(QStringLiteral("appChip"));
    return chip;
}

// Fills the menu as opening it would, but does not show it. The pointer is good until the next
// rebuild.
QMenu* AppChips::addMenu()
{
    fillMenu();
    return menu_;
}

void AppChips::fillMenu()
{
    // The menu may have been filled before, and without clearing it every entry would appear again
    // at the next opening.
    menu_->clear();
    if (groupIDs_) {
        const std::vector<std::string> named = groupIDs_->get();
        bool any = false;
        for (const AppGroup& group : groups_) {
            if (std::find(named.begin(), named.end(), group.id) != named.end())
                continue;
            // The title waits for the first group not yet listed. With groups a, b and c and a
            // already listed, it stands before b; with all three listed there is neither title nor
            // separator.
            if (!any)
                menu_->addSection(text(K::groupsTitle));
            any = true;
            const std::string groupID = group.id;
            menu_->addAction(q(groupShownName(group.name)), this, [this, groupID] {
                std::vector<std::string> list = groupIDs_->get();
                list.push_back(groupID);
                groupIDs_->set(std::move(list));
                QTimer::singleShot(0, this, [this] { rebuild(); });
            });
        }
        if (any)
            menu_->addSeparator();
    }
    const std::vector<std::string> listed = bundleIDs_.get();
    // Copied into the actions below, which outlive this call. It looks at the current list instead
    // of `listed`, which only decides what the menu offers: the chooser can return an application
    // that is already there, and then nothing is set or rebuilt.
    const auto append = [this](const std::string& bundleID) {
        std::vector<std::string> list = bundleIDs_.get();
        if (std::find(list.begin(), list.end(), bundleID) != list.end())
            return;
        list.push_back(bundleID);
        bundleIDs_.set(std::move(list));
        QTimer::singleShot(0, this, [this] { rebuild(); });
    };
    for (const AppLookup::Running& running : apps_.runningApps()) {
        if (std::find(listed.begin(), listed.end(), running.bundleID) != listed.end())
            continue;
        const std::string bundleID = running.bundleID;
        menu_->addAction(q(running.name), this, [append, bundleID] { append(bundleID); });
    }
    menu_->addSeparator();
    menu_->addAction(text(K::assignChooseApp), this, [this, append] {
        if (const std::optional<std::string> chosen = apps_.chooseApp())
            append(*chosen);
    });
}

} // namespace quorlin
