#include "quorlin/views/settings/window/AppChoices.hpp"

#include <QAbstractListModel>
#include <QCollator>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>
#include <set>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Dialogs.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/cards/ActionFields.hpp"

namespace quorlin {

namespace {

// As many characters of a desktop file's name as the lists show.
constexpr std::size_t mostNameCharacters = 100;

// Takes a file or a folder. Opening a folder from the list still goes into
// it (double click); the confirm button takes the folder as it is selected.
class FileOrFolderDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    QString chosen;

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return;
        const QFileInfo info(files.first());
        if (!info.exists())
            return;
        chosen = info.absoluteFilePath();
        QDialog::accept();
    }
};

} // namespace

void sortByName(std::vector<AppChoice>& apps)
{
    // The interface language's order, with numbers by value even where the
    // process runs in the C locale, which has no collation of its own.
    QCollator collator { QLocale(QString::fromStdString(InterfaceLanguage::shared().currentLanguage())) };
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each name's key is made once: a desktop may list many thousands of
    // applications, and comparing the names themselves converts and
    // collates both at every comparison.
    std::vector<std::pair<QCollatorSortKey, std::size_t>> keys;
    keys.reserve(apps.size());
    for (std::size_t i = 0; i < apps.size(); ++i)
        keys.emplace_back(collator.sortKey(QString::fromStdString(apps[i].second)), i);
    std::stable_sort(
        keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    std::vector<AppChoice> sorted;
    sorted.reserve(apps.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(apps[key.second]));
    apps = std::move(sorted);
}

std::vector<AppChoice> runningAppsFrom(const std::vector<Workspace::FrontApp>& windows)
{
    std::vector<AppChoice> apps;
    std::set<std::string, std::less<>> seen;
    for (const Workspace::FrontApp& window : windows) {
        if (!window.bundleID || !OpenRules::isBundleID(*window.bundleID))
            continue;
        if (!seen.insert(*window.bundleID).second)
            continue;
        const std::string name = window.name ? ActionWords::label(*window.name, mostNameCharacters) : std::string();
        apps.emplace_back(*window.bundleID, name.empty() ? *window.bundleID : name);
    }
    sortByName(apps);
    return apps;
}

std::vector<AppChoice> runningApps(const AppCatalog& apps)
{
    return runningAppsFrom(apps.windowApps());
}

bool appIsInstalled(std::string_view bundleID, const AppNames& names)
{
    return OpenRules::isBundleID(bundleID) && names.installedName(bundleID).has_value();
}

bool appIsInstalled(std::string_view bundleID)
{
    return appIsInstalled(bundleID, shownAppNames());
}

std::optional<QIcon> appIcon(const AppCatalog& apps, std::string_view bundleID)
{
    // Fixed names stand for applications that need not be installed.
    if (usesFixedAppNames() || !OpenRules::isBundleID(bundleID))
        return std::nullopt;
    return apps.icon(bundleID);
}

std::vector<ChooserEntry> chooserEntries(const AppCatalog& catalog)
{
    // The applications a menu of the desktop would show, once each.
    std::vector<AppChoice> installed;
    std::set<std::string, std::less<>> listed;
    for (AppCatalog::Listed& app : catalog.listed()) {
        const std::string& id = app.bundleID;
        if (!OpenRules::isBundleID(id) || id == Workspace::ownAppID || !listed.insert(id).second)
            continue;
        const std::string shown = app.name ? ActionWords::label(*app.name, mostNameCharacters) : std::string();
        installed.emplace_back(id, shown.empty() ? id : shown);
    }
    sortByName(installed);
    std::vector<ChooserEntry> entries;
    entries.reserve(installed.size());
    std::set<std::string, std::less<>> running;
    // The running ones first: the application a user wants is mostly open.
    for (AppChoice& app : runningApps(catalog)) {
        if (app.first == Workspace::ownAppID)
            continue;
        running.insert(app.first);
        entries.push_back({ std::move(app.first), std::move(app.second), true });
    }
    for (AppChoice& app : installed) {
        if (running.contains(app.first))
            continue;
        entries.push_back({ std::move(app.first), std::move(app.second), false });
    }
    return entries;
}

namespace {

// The chooser's rows: the entries under their headings, of which a search
// shows those whose name or id holds the typed words, with the heading of
// each group that still shows one. A row's icon is looked up when the row is
// first drawn, so a desktop with thousands of applications costs only the
// icons on screen.
class ChooserModel final : public QAbstractListModel {
public:
    ChooserModel(const AppCatalog& catalog, std::vector<ChooserEntry> entries, QObject* parent)
        : QAbstractListModel(parent)
        , catalog_(catalog)
    {
        const bool grouped = !entries.empty() && entries.front().running;
        bool installedHeading = false;
        rows_.reserve(entries.size() + 2);
        if (grouped)
            rows_.push_back(headingRow(quorlin::tr(TextKey::assignChooseAppRunning)));
        for (ChooserEntry& entry : entries) {
            if (grouped && !entry.running && !installedHeading) {
                rows_.push_back(headingRow(quorlin::tr(TextKey::assignChooseAppInstalled)));
                installedHeading = true;
            }
            Row row;
            row.name = QString::fromStdString(entry.name);
            row.idText = QString::fromStdString(entry.id);
            row.id = std::move(entry.id);
            rows_.push_back(std::move(row));
        }
        shown_.resize(rows_.size());
        std::iota(shown_.begin(), shown_.end(), 0);
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(shown_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount({}))
            return {};
        const Row& row = rows_[shown_[static_cast<std::size_t>(index.row())]];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return row.name;
        case Qt::DecorationRole:
            if (row.heading)
                return {};
            if (!row.icon)
                row.icon = catalog_.icon(row.id).value_or(Theme::symbolIcon("app.dashed"));
            return *row.icon;
        case Qt::ToolTipRole:
            return row.heading ? QVariant() : QString::fromStdString(ActionWords::oneLine(row.id));
        case Qt::FontRole:
            if (!row.heading)
                return {};
            return headingFont();
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid() || isHeading(index))
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    bool isHeading(const QModelIndex& index) const
    {
        return index.isValid() && index.row() < rowCount({})
            && rows_[shown_[static_cast<std::size_t>(index.row())]].heading;
    }

    std::string idAt(const QModelIndex& index) const
    {
        if (!index.isValid() || index.row() >= rowCount({}))
            return {};
        return rows_[shown_[static_cast<std::size_t>(index.row())]].id;
    }

    QModelIndex indexOf(const std::string& id) const
    {
        for (std::size_t row = 0; row < shown_.size(); ++row) {
            const Row& shown = rows_[shown_[row]];
            if (!shown.heading && shown.id == id)
                return index(static_cast<int>(row));
        }
        return {};
    }

    // Shows the rows that hold the typed words; the first entry shown, or an
    // invalid index when none is.
    QModelIndex filter(const QString& typed)
    {
        const QString wanted = typed.trimmed();
        std::vector<std::size_t> shown;
        shown.reserve(rows_.size());
        // The heading of the group being walked while none of its entries
        // has shown yet.
        constexpr std::size_t none = static_cast<std::size_t>(-1);
        std::size_t openHeading = none;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const Row& row = rows_[i];
            if (row.heading) {
                openHeading = i;
                continue;
            }
            if (!wanted.isEmpty() && !row.name.contains(wanted, Qt::CaseInsensitive)
                && !row.idText.contains(wanted, Qt::CaseInsensitive))
                continue;
            // A group's heading shows with its first entry shown.
            if (openHeading != none) {
                shown.push_back(openHeading);
                openHeading = none;
            }
            shown.push_back(i);
        }
        beginResetModel();
        shown_ = std::move(shown);
        endResetModel();
        for (int row = 0; row < rowCount({}); ++row) {
            if (!isHeading(index(row)))
                return index(row);
        }
        return {};
    }

private:
    struct Row {
        std::string id;
        QString name;
        QString idText;
        bool heading = false;
        mutable std::optional<QIcon> icon;
    };

    static Row headingRow(const std::string& words)
    {
        Row row;
        row.name = QString::fromStdString(words);
        row.heading = true;
        return row;
    }

    static QFont headingFont()
    {
        QFont font = Theme::calloutFont();
        font.setBold(true);
        return font;
    }

    const AppCatalog& catalog_;
    std::vector<Row> rows_;
    // The rows shown, as indexes into rows_.
    std::vector<std::size_t> shown_;
};

// The chosen row wears the desktops' faint neutral fill, rounded, as the
// sidebar's does, not the style's full highlight.
class ChooserRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        if (option.state & QStyle::State_Selected) {
            const QWidget& view = option.widget ? *option.widget : *qobject_cast<QWidget*>(parent());
            Theme::fillChosenRow(*painter, QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, view);
            plain.state &= ~QStyle::State_Selected;
        }
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

} // namespace

std::optional<std::string> chooseApp(const AppCatalog& catalog, QWidget* parent)
{
    QDialog dialog(Dialogs::parentFor(parent));
    dialog.setObjectName(QStringLiteral("appChooser"));
    // A window's title names what it is for; the ellipsis belongs to the
    // command that opens it.
    dialog.setWindowTitle(QString::fromStdString(withoutEllipsis(tr(TextKey::assignChooseApp))));
    dialog.setModal(true);
    dialog.resize(420, 520);
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* search = new QLineEdit;
    search->setObjectName(QStringLiteral("appSearch"));
    search->setPlaceholderText(QString::fromStdString(tr(TextKey::assignChooseAppSearch)));
    search->setAccessibleName(search->placeholderText());
    search->setClearButtonEnabled(true);
    search->addAction(Theme::symbolIcon("magnifyingglass"), QLineEdit::LeadingPosition);
    column->addWidget(search);
    auto* list = new QListView;
    list->setObjectName(QStringLiteral("appList"));
    list->setIconSize(QSize(24, 24));
    list->setSpacing(1);
    // Every row is one line of the same height; laying them out one by one
    // would measure thousands of rows.
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setItemDelegate(new ChooserRowDelegate(list));
    auto* model = new ChooserModel(catalog, chooserEntries(catalog), list);
    list->setModel(model);
    column->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QString::fromStdString(tr(TextKey::assignCancel)));
    auto* choose = new QPushButton(QString::fromStdString(tr(TextKey::assignChoosePrompt)));
    choose->setObjectName(QStringLiteral("appChoose"));
    choose->setDefault(true);
    choose->setEnabled(false);
    buttons->addWidget(cancel);
    buttons->addWidget(choose);
    column->addLayout(buttons);
    const auto chosen = [list, model] {
        const QModelIndex current = list->currentIndex();
        return current.isValid() && !model->isHeading(current);
    };
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(choose, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(list, &QListView::activated, &dialog, [&dialog, model](const QModelIndex& index) {
        if (!model->isHeading(index))
            dialog.accept();
    });
    QObject::connect(search, &QLineEdit::returnPressed, &dialog, [&dialog, chosen] {
        if (chosen())
            dialog.accept();
    });
    // The model is reset by each search, which leaves the selection model
    // with no current row: the button follows both.
    const auto followCurrent = [choose, chosen] { choose->setEnabled(chosen()); };
    QObject::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, choose, followCurrent);
    QObject::connect(model, &QAbstractItemModel::modelReset, choose, followCurrent);
    // The chosen entry stays chosen while it still shows; otherwise the
    // first one shown is.
    QObject::connect(search, &QLineEdit::textChanged, list, [list, model, chosen](const QString& typed) {
        const std::string before = chosen() ? model->idAt(list->currentIndex()) : std::string();
        const QModelIndex first = model->filter(typed);
        const QModelIndex kept = before.empty() ? QModelIndex() : model->indexOf(before);
        if (kept.isValid() || first.isValid())
            list->setCurrentIndex(kept.isValid() ? kept : first);
    });
    search->setFocus();

    if (dialog.exec() != QDialog::Accepted || !chosen())
        return std::nullopt;
    const std::string id = model->idAt(list->currentIndex());
    if (!OpenRules::isBundleID(id))
        return std::nullopt;
    return id;
}

std::optional<std::string> chooseFile(QWidget* parent)
{
    FileOrFolderDialog dialog(Dialogs::parentFor(parent));
    dialog.setWindowTitle(QString::fromStdString(tr(TextKey::doesFile)));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(tr(TextKey::assignChoosePrompt)));
    dialog.setDirectory(QDir::homePath());
    if (dialog.exec() != QDialog::Accepted || dialog.chosen.isEmpty())
        return std::nullopt;
    return keptFilePath(dialog.chosen.toStdString(), QDir::homePath().toStdString());
}

} // namespace quorlin
