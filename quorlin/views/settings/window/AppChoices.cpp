#include "quorlin/views/settings/window/AppChoices.hpp"

#include <QCollator>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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

std::optional<std::string> chooseApp(const AppCatalog& catalog, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QString::fromStdString(tr(TextKey::assignChooseApp)));
    dialog.setModal(true);
    dialog.resize(420, 480);
    auto* column = new QVBoxLayout(&dialog);
    auto* list = new QListWidget;
    list->setIconSize(QSize(20, 20));
    list->setUniformItemSizes(true);
    column->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromStdString(tr(TextKey::assignChoosePrompt)));
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);

    // The applications a menu of the desktop would show.
    std::vector<AppChoice> apps;
    std::map<std::string, std::optional<QIcon>> icons;
    for (AppCatalog::Listed& listed : catalog.listed()) {
        const std::string& id = listed.bundleID;
        if (!OpenRules::isBundleID(id) || icons.contains(id))
            continue;
        const std::string shown = listed.name ? ActionWords::label(*listed.name, mostNameCharacters) : std::string();
        apps.emplace_back(id, shown.empty() ? id : shown);
        icons.emplace(id, std::move(listed.icon));
    }
    sortByName(apps);
    for (const auto& [id, name] : apps) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), list);
        item->setData(Qt::UserRole, QString::fromStdString(id));
        item->setToolTip(QString::fromStdString(ActionWords::oneLine(id)));
        const std::optional<QIcon>& icon = icons[id];
        item->setIcon(icon ? *icon : QIcon::fromTheme(QStringLiteral("application-x-executable")));
    }
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    QObject::connect(list, &QListWidget::currentItemChanged, buttons,
        [buttons](QListWidgetItem* current) { buttons->button(QDialogButtonBox::Ok)->setEnabled(current != nullptr); });

    if (dialog.exec() != QDialog::Accepted || list->currentItem() == nullptr)
        return std::nullopt;
    const std::string id = list->currentItem()->data(Qt::UserRole).toString().toStdString();
    if (!OpenRules::isBundleID(id))
        return std::nullopt;
    return id;
}

std::optional<std::string> chooseFile(QWidget* parent)
{
    FileOrFolderDialog dialog(parent);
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
