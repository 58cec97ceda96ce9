// The looks the window snapshots give the settings window: the pad map at a
// fixed tilt, every shortcut recorder drawn as recording, and the general
// page's advanced part.
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// The key sender names a member after a word Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include "quorlin/app/Snapshots.hpp"
#include "quorlin/engine/Engine.hpp"
#pragma pop_macro("emit")
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/settings/cards/ShortcutRecorder.hpp"
#include "quorlin/views/settings/map/PadMap.hpp"
#include "tests/x11/X11Support.hpp"

namespace {

TEST(SnapshotLooks, SettingsWindowTakesThem)
{
    using quorlin::WindowModel;
    quorlin::testing::x11Application();
    quorlin::QtScheduler scheduler;
    const std::unique_ptr<quorlin::Engine> engine = quorlin::Snapshots::previewEngine(scheduler);
    quorlin::Snapshots::fillPreviewState(*engine, quorlin::Snapshots::sampleSettings(quorlin::Settings::defaults()));
    std::unique_ptr<quorlin::SettingsWindow> window(
        quorlin::engineSettingsWindow(*engine, scheduler, quorlin::Snapshots::previewDesktop()));
    window->model().setFingers(5);
    window->model().setSelected(*quorlin::Gesture::fromCode("hold5"));
    window->refresh();

    // A tilt set before or after the map is built holds, and the pointer does not turn it.
    window->setMapAngle({ 20, 16 }, false);
    ASSERT_NE(window->padMap(), nullptr);
    EXPECT_EQ(window->padMap()->angle, (quorlin::MapAngle { 20, 16 }));
    EXPECT_EQ(window->padMap()->effectiveAngle(), (quorlin::MapAngle { 20, 16 }));
    window->model().setFingers(2);
    window->refresh();
    EXPECT_EQ(window->padMap()->angle, (quorlin::MapAngle { 20, 16 }));
    EXPECT_FALSE(window->padMap()->followsPointer);
    window->model().setFingers(5);
    window->model().setSelected(*quorlin::Gesture::fromCode("hold5"));
    window->refresh();

    // Every recorder shown draws the recording look, and none records.
    window->setShowsRecording(true);
    window->show();
    QCoreApplication::processEvents();
    const QString recording = QString::fromStdString(quorlin::tr(quorlin::TextKey::assignRecording));
    const QList<quorlin::ShortcutRecorder*> recorders = window->findChildren<quorlin::ShortcutRecorder*>();
    ASSERT_FALSE(recorders.isEmpty());
    int shown = 0;
    for (const quorlin::ShortcutRecorder* recorder : recorders) {
        if (!recorder->isVisible())
            continue;
        ++shown;
        EXPECT_EQ(recorder->text(), recording);
        EXPECT_FALSE(recorder->isRecording());
    }
    EXPECT_GE(shown, 1);
    EXPECT_FALSE(quorlin::ShortcutRecorder::isRecordingAnywhere());

    // The general page opens on its advanced part.
    window->model().setSection(WindowModel::Section::general);
    window->refresh();
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("back")), nullptr);
    window->setShowsAdvanced(true);
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("back")), nullptr);
    window->hide();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
