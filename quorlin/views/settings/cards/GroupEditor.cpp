/*
 * Builds a fixed-width column of name field, application chips, use count and delete button for
 * one group, and writes edits straight through the group's binding. Typing goes through setName(),
 * which cuts the text to what may be kept and stores it only when it differs; the chips write
 * through a narrower binding made from the same group. The delete button leads to askToDelete(),
 * which calls the handed-in callback only after a yes. The editor holds no copy of the group, so
 * each edit starts from the binding's current value.
 */
#include "quorlin/views/settings/cards/GroupEditor.hpp"

#include <cstdint>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/HelpMark.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/cards/AppChips.hpp"
#include "quorlin/views/settings/map/TargetApps.hpp"
#include "quorlin/views/settings/pages/PageParts.hpp"
#include "quorlin/views/settings/window/SettingsView.hpp"

namespace quorlin {

namespace {

using K = TextKey;

using PageParts::q;
using PageParts::text;

QLabel* secondary(const QString& words, const QFont& font, const QWidget& owner)
{
    auto* label = new QLabel(words);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::textColour(owner, Theme::secondaryOpacity));
    label->setPalette(palette);
    return label;
}

} // namespace

GroupEditor::GroupEditor(
    Binding<AppGroup> group, std::size_t uses, std::function<void()> deleteGroup, AppLookup apps, QWidget* parent)
    : QWidget(parent)
    , group_(std::move(group))
    , uses_(uses)
    , delete_(std::move(deleteGroup))
{
    // A public member with a default, so a caller can put another way of asking in its place after
    // construction.
    confirm = TargetApps::confirmWithDialog;
    // This is the class's own constant, which hides QWidget::width().
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* symbol = new QLabel;
    symbol->setPixmap(Theme::symbolPixmap("square.stack.3d.up", 15, Theme::accentText.in(*this), devicePixelRatioF()));
    header->addWidget(symbol);
    auto* title = new QLabel(text(K::groupsEditor));
    QFont headline = Theme::bodyFont();
    headline.setWeight(QFont::DemiBold);
    title->setFont(headline);
    header->addWidget(title);
    header->addWidget(new HelpMark(text(K::helpTipGroups)));
    header->addStretch(1);
    column->addLayout(header);

    // Only this field shows the stored name itself.
    name_ = new QLineEdit(q(group_.get().name));
    name_->setObjectName(QStringLiteral("groupName"));
    name_->setPlaceholderText(text(K::groupsNamePlaceholder));
    name_->setAccessibleName(text(K::groupsName));
    // textEdited comes from typing only, not from setText(), so the correction setName() writes
    // into the field does not call it again.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& typed) { setName(typed.toStdString()); });
    column->addWidget(name_);

    column->addWidget(secondary(text(K::assignApps), Theme::calloutFont(), *this));
    // A view of the list of applications alone: writing through it replaces bundleIDs and leaves
    // the group's name as it is.
    const Binding<std::vector<std::string>> bundleIDs
        = group_.part<std::vector<std::string>>([](const AppGroup& g) { return g.bundleIDs; },
            [](AppGroup& g, std::vector<std::string> next) { g.bundleIDs = std::move(next); });
    column->addWidget(new AppChips(bundleIDs, std::nullopt, {}, AppScope::Mode::only, std::move(apps)));

    auto* bottom = new QHBoxLayout;
    QFont caption = Theme::calloutFont();
    caption.setPixelSize(11);
    // Wraps rather than being cut where a language's words outgrow the
    // room the delete button leaves.
    QLabel* usedBy = secondary(q(quorlin::trCount(K::groupsUses, static_cast<std::int64_t>(uses_))), caption, *this);
    usedBy->setWordWrap(true);
    bottom->addWidget(usedBy, 1);
    auto* remove = new QPushButton(text(K::groupsDelete));
    remove->setObjectName(QStringLiteral("groupDelete"));
    QPalette palette = remove->palette();
    palette.setColor(QPalette::ButtonText, Theme::warning.in(*this));
    remove->setPalette(palette);
    connect(remove, &QPushButton::clicked, this, [this] { askToDelete(); });
    bottom->addWidget(remove);
    column->addLayout(bottom);
    // Room left over goes below the parts: their gaps stay even.
    column->addStretch(1);
}

void GroupEditor::setName(const std::string& typed)
{
    // The field is rewritten only when something was cut, because setText() also moves the cursor
    // to the end, which would disturb typing in the middle of a name.
    const std::string kept = keptGroupName(typed);
    if (kept != typed && name_ != nullptr)
        name_->setText(q(kept));
    // Read anew from the binding, so that applications changed through the chips meanwhile are
    // written back unchanged with the new name.
    AppGroup group = group_.get();
    // Typing past the limit can leave the kept name the same; the draft is then not written at
    // all.
    if (group.name == kept)
        return;
    group.name = kept;
    group_.set(std::move(group));
}

void GroupEditor::askToDelete()
{
    const std::string message = uses_ > 0 ? quorlin::tr(K::groupsDeleteMessage, static_cast<std::int64_t>(uses_))
                                          : quorlin::tr(K::groupsDeleteUnused);
    // The dialog runs a loop of its own, in which the popup around this
    // editor may close and go: what the answer needs is kept here.
    const std::function<void()> deleteGroup = delete_;
    // Copied for the same reason as the callback: the function being run must outlive the editor
    // that owns it.
    const auto ask = confirm;
    // Inside a popup the dialog belongs to the window the popup came from, since the popup itself
    // may close. An editor that is its own window passes null.
    QWidget* host = window() != this ? window()->parentWidget() : nullptr;
    // The title is read before the dialog opens; after it returns, only local copies may be used,
    // not members.
    if (ask(host, groupDeleteTitle(group_.get().name), message, quorlin::tr(K::groupsDelete), quorlin::tr(K::mapCancel))
        && deleteGroup)
        deleteGroup();
}

} // namespace quorlin
