#include "quorlin/views/settings/window/AppChoices.hpp"

#include <QCollator>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>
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
    std::stable_sort(apps.begin(), apps.end(), [&collator](const AppChoice& a, const AppChoice& b) {
        return collator.compare(QString::fromStdString(a.second), QString::fromStdString(b.second)) < 0;
    });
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
    std::map<std::string, std::optional<QIcon>> icons;
    for (AppCatalog::Listed& listed : catalog.listed()) {
        const std::string& id = listed.bundleID;
        if (!OpenRules::isBundleID(id) || icons.contains(id) || id == Workspace::ownAppID)
            continue;
        const std::string shown = listed.name ? ActionWords::label(*listed.name, mostNameCharacters) : std::string();
        installed.emplace_back(id, shown.empty() ? id : shown);
        icons.emplace(id, std::move(listed.icon));
    }
    sortByName(installed);
    std::vector<ChooserEntry> entries;
    std::set<std::string, std::less<>> running;
    // The running ones first: the application a user wants is mostly open.
    for (AppChoice& app : runningApps(catalog)) {
        if (app.first == Workspace::ownAppID)
            continue;
        running.insert(app.first);
        const auto icon = icons.find(app.first);
        entries.push_back({ std::move(app.first), std::move(app.second),
            icon != icons.end() ? icon->second : catalog.icon(app.first), true });
    }
    for (AppChoice& app : installed) {
        if (running.contains(app.first))
            continue;
        entries.push_back({ app.first, std::move(app.second), std::move(icons[app.first]), false });
    }
    return entries;
}

namespace {

// A heading of the chooser's list: neither chosen nor found.
QListWidgetItem* heading(QListWidget* list, const QString& words)
{
    auto* item = new QListWidgetItem(words, list);
    item->setFlags(Qt::NoItemFlags);
    QFont font = Theme::calloutFont();
    font.setBold(true);
    item->setFont(font);
    item->setData(Qt::UserRole + 1, true);
    return item;
}

bool isHeading(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole + 1).toBool();
}

// Shows the entries whose name or id holds the typed words, and the heading
// of each group that still shows one; the first shown entry is selected.
void filter(QListWidget* list, const QString& typed)
{
    const QString wanted = typed.trimmed();
    QListWidgetItem* first = nullptr;
    QListWidgetItem* openHeading = nullptr;
    bool headingHasOne = false;
    const auto closeHeading = [&] {
        if (openHeading)
            openHeading->setHidden(!headingHasOne);
    };
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (isHeading(item)) {
            closeHeading();
            openHeading = item;
            headingHasOne = false;
            continue;
        }
        const bool shown = wanted.isEmpty() || item->text().contains(wanted, Qt::CaseInsensitive)
            || item->data(Qt::UserRole).toString().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!shown);
        headingHasOne |= shown;
        if (shown && !first)
            first = item;
    }
    closeHeading();
    QListWidgetItem* current = list->currentItem();
    if (!current || current->isHidden())
        list->setCurrentItem(first);
}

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
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("appList"));
    list->setIconSize(QSize(24, 24));
    list->setSpacing(1);
    column->addWidget(list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QString::fromStdString(tr(TextKey::assignCancel)));
    auto* choose = new QPushButton(QString::fromStdString(tr(TextKey::assignChoosePrompt)));
    choose->setObjectName(QStringLiteral("appChoose"));
    choose->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(choose);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(choose, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    QObject::connect(search, &QLineEdit::returnPressed, &dialog, [&dialog, list] {
        if (list->currentItem() != nullptr)
            dialog.accept();
    });

    const std::vector<ChooserEntry> entries = chooserEntries(catalog);
    const bool grouped = !entries.empty() && entries.front().running;
    bool installedHeading = false;
    if (grouped)
        heading(list, QString::fromStdString(tr(TextKey::assignChooseAppRunning)));
    for (const ChooserEntry& entry : entries) {
        if (grouped && !entry.running && !installedHeading) {
            heading(list, QString::fromStdString(tr(TextKey::assignChooseAppInstalled)));
            installedHeading = true;
        }
        auto* item = new QListWidgetItem(QString::fromStdString(entry.name), list);
        item->setData(Qt::UserRole, QString::fromStdString(entry.id));
        item->setToolTip(QString::fromStdString(ActionWords::oneLine(entry.id)));
        item->setIcon(entry.icon ? *entry.icon : Theme::symbolIcon("app.dashed"));
    }
    choose->setEnabled(false);
    QObject::connect(list, &QListWidget::currentItemChanged, choose,
        [choose](QListWidgetItem* current) { choose->setEnabled(current != nullptr && !isHeading(current)); });
    QObject::connect(search, &QLineEdit::textChanged, list, [list](const QString& typed) { filter(list, typed); });
    search->setFocus();

    if (dialog.exec() != QDialog::Accepted || list->currentItem() == nullptr || list->currentItem()->isHidden())
        return std::nullopt;
    const std::string id = list->currentItem()->data(Qt::UserRole).toString().toStdString();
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
