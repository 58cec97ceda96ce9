// The settings window as a new user first sees it, on a desktop where one of
// the default assignments' browsers and one of their file managers are
// installed: those two by the names and icons their desktop files give, the
// defaults' other alternatives folded into one note, and no warning.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#pragma push_macro("emit")
#undef emit
#include "quorlin/app/Snapshots.hpp"
#include "quorlin/engine/Engine.hpp"
#pragma pop_macro("emit")
#include "quorlin/app/AppDelegate.hpp"
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/linux/DesktopAppNames.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/settings/map/TargetApps.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"
#include "tests/x11/X11Support.hpp"

namespace {

using namespace quorlin;

// The colour of the first picture among the widget's labels, at its middle;
// invalid when it shows none.
QColor iconColour(const QWidget& holder)
{
    for (const QLabel* label : holder.findChildren<QLabel*>()) {
        const QPixmap picture = label->pixmap();
        if (picture.isNull())
            continue;
        const QImage image = picture.toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
    return {};
}

TEST(FirstStart, ShowsTheInstalledBrowserAndFileManagerByNameAndIconWithoutWarnings)
{
    if (quorlin::testing::ranInAProcessOfItsOwn())
        return;
    quorlin::testing::OwnDesktop desktop;
    ASSERT_TRUE(desktop.ready());
    // Each application's icon a picture of one colour of its own.
    struct Installed {
        QString id;
        QString name;
        QColor colour;
    };
    const std::vector<Installed> installed { { "firefox-esr", "Firefox ESR", QColor(200, 40, 40) },
        { "org.gnome.Nautilus", "Files", QColor(40, 90, 200) } };
    std::map<std::string, QColor> colourOf;
    for (const Installed& each : installed) {
        QImage icon(48, 48, QImage::Format_ARGB32);
        icon.fill(each.colour);
        const QString iconPath = desktop.path(each.id + ".png");
        ASSERT_TRUE(icon.save(iconPath));
        ASSERT_TRUE(desktop.add(each.id, each.name, iconPath));
        colourOf[each.name.toStdString()] = each.colour;
    }
    desktop.use();
    quorlin::testing::x11Application();

    QtScheduler scheduler;
    useFixedAppNames(nullptr);
    static const DesktopAppNames desktopNames;
    useSystemAppNames(&desktopNames);
    ASSERT_EQ(appDisplayName("firefox-esr"), "Firefox ESR") << "the desktop's own file is not read";
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    InterfaceLanguage::shared().choose("en");
    Settings settings = SettingsStore::localizedDefaults();
    settings.language = "en";
    Snapshots::fillPreviewState(*engine, settings);

    std::unique_ptr<SettingsWindow> window(engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop()));
    window->resize(1280, 700);
    window->show();
    window->model().setSection(WindowModel::Section::assignments);
    const std::set<std::string> expected { "Firefox ESR", "Files" };
    bool anyNamed = false;
    for (const Assignment& assignment : engine->store().settings().assignments) {
        if (assignment.apps.bundleIDs.empty())
            continue;
        anyNamed = true;
        const std::string where = assignment.gesture.code();
        window->model().setFingers(assignment.gesture.fingers());
        window->model().setSelected(assignment.gesture);
        window->refresh();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The "For" row: every application the assignments name that is
        // installed, and nothing else.
        const auto* row = window->findChild<TargetApps*>();
        ASSERT_NE(row, nullptr) << where;
        std::set<std::string> pills;
        for (const Pill* pill : row->findChildren<Pill*>()) {
            if (!pill->objectName().startsWith(QStringLiteral("app-")))
                continue;
            const std::string name = pill->accessibleName().toStdString();
            pills.insert(name);
            ASSERT_TRUE(colourOf.count(name)) << where << ": the row shows " << name;
            EXPECT_EQ(iconColour(*pill), colourOf[name]) << where << ": the icon of " << name;
        }
        EXPECT_EQ(pills, expected) << where;

        // The inspector's "Only in" list: the installed ones it names.
        std::set<std::string> chips;
        for (const QWidget* chip : window->findChildren<QWidget*>(QStringLiteral("appChip"))) {
            if (!chip->isVisibleTo(window.get()))
                continue;
            const std::string name = chip->accessibleName().toStdString();
            chips.insert(name);
            ASSERT_TRUE(colourOf.count(name)) << where << ": the inspector shows " << name;
            EXPECT_EQ(iconColour(*chip), colourOf[name]) << where << ": the icon of " << name;
        }
        EXPECT_FALSE(chips.empty()) << where << ": the inspector names no application";

        // No warning anywhere: nothing offers to remove an application that
        // is gone, and the others are one note.
        for (const QWidget* each : window->findChildren<QWidget*>(QStringLiteral("removeMissing")))
            EXPECT_FALSE(each->isVisibleTo(window.get()))
                << where << ": " << each->accessibleDescription().toStdString();
        const QString missing = QString::fromStdString(tr(TextKey::mapMissingApp, std::string()));
        for (const QWidget* each : window->findChildren<QWidget*>()) {
            if (each->isVisibleTo(window.get()) && !each->toolTip().isEmpty()) {
                EXPECT_FALSE(each->toolTip().contains(missing.trimmed()))
                    << where << ": " << each->toolTip().toStdString();
            }
        }
        bool noted = false;
        for (const QLabel* note : window->findChildren<QLabel*>(QStringLiteral("notInstalled")))
            noted = noted || note->isVisibleTo(window.get());
        EXPECT_TRUE(noted) << where << ": the alternatives that are not installed are not noted";
    }
    EXPECT_TRUE(anyNamed) << "no default assignment names applications";
    window.reset();
    InterfaceLanguage::shared().choose(std::nullopt);
}

} // namespace
