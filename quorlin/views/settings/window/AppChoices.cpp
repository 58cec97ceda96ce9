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
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/platform/ClientWindows.hpp"
#include "quorlin/platform/Gio.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/settings/cards/ActionFields.hpp"

namespace quorlin {

namespace {

// As many characters of a desktop file's name as the lists show.
constexpr std::size_t mostNameCharacters = 100;

std::string withoutDesktopSuffix(std::string id)
{
    constexpr std::string_view suffix = ".desktop";
    if (id.size() > suffix.size() && id.ends_with(suffix))
        id.resize(id.size() - suffix.size());
    return id;
}

std::unique_ptr<GDesktopAppInfo, GObjectRelease> desktopApp(std::string_view bundleID)
{
    if (!OpenRules::isBundleID(bundleID))
        return nullptr;
    const std::string desktopID = std::string(bundleID) + ".desktop";
    return std::unique_ptr<GDesktopAppInfo, GObjectRelease>(g_desktop_app_info_new(desktopID.c_str()));
}

std::optional<QIcon> iconOf(GIcon* icon)
{
    if (icon == nullptr)
        return std::nullopt;
    if (G_IS_THEMED_ICON(icon)) {
        for (const char* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); name && *name; ++name) {
            const QString themed = QString::fromUtf8(*name);
            if (QIcon::hasThemeIcon(themed))
                return QIcon::fromTheme(themed);
        }
        return std::nullopt;
    }
    if (G_IS_FILE_ICON(icon)) {
        char* path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
        const QString file = path ? QString::fromUtf8(path) : QString();
        g_free(path);
        if (!file.isEmpty() && QFileInfo(file).isFile())
            return QIcon(file);
    }
    return std::nullopt;
}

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

std::vector<AppChoice> runningApps()
{
    std::vector<Workspace::FrontApp> windows;
    // Windows of one class ask the desktop files once.
    std::map<std::pair<std::string, std::string>, Workspace::FrontApp> matched;
    for (const ClientWindow& window : clientWindows()) {
        if (!window.regular)
            continue;
        if (window.own) {
            windows.push_back({ std::string(Workspace::ownAppID), std::string(QuorlinInfo::productName) });
            continue;
        }
        const std::pair key { window.instance, window.windowClass };
        auto found = matched.find(key);
        if (found == matched.end())
            found = matched.emplace(key, appForWindowClass(window.instance, window.windowClass)).first;
        windows.push_back(found->second);
    }
    return runningAppsFrom(windows);
}

bool appIsInstalled(std::string_view bundleID, const AppNames& names)
{
    return OpenRules::isBundleID(bundleID) && names.installedName(bundleID).has_value();
}

bool appIsInstalled(std::string_view bundleID)
{
    return appIsInstalled(bundleID, shownAppNames());
}

std::optional<QIcon> appIcon(std::string_view bundleID)
{
    // Fixed names stand for applications that need not be installed.
    if (usesFixedAppNames())
        return std::nullopt;
    const auto info = desktopApp(bundleID);
    if (!info)
        return std::nullopt;
    return iconOf(g_app_info_get_icon(G_APP_INFO(info.get())));
}

std::optional<std::string> chooseApp(QWidget* parent)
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
    GList* all = g_app_info_get_all();
    for (GList* entry = all; entry != nullptr; entry = entry->next) {
        auto* info = G_APP_INFO(entry->data);
        if (!g_app_info_should_show(info) || g_app_info_get_id(info) == nullptr)
            continue;
        const std::string id = withoutDesktopSuffix(g_app_info_get_id(info));
        if (!OpenRules::isBundleID(id) || icons.contains(id))
            continue;
        const char* name = g_app_info_get_display_name(info);
        const std::string shown = name ? ActionWords::label(name, mostNameCharacters) : std::string();
        apps.emplace_back(id, shown.empty() ? id : shown);
        icons.emplace(id, iconOf(g_app_info_get_icon(info)));
    }
    g_list_free_full(all, g_object_unref);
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
