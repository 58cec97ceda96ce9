// The settings window's banners with every trouble of keys and the touchpad
// at once, at the size a laptop screen opens the window: one strip of one
// line that names both troubles, holds their remedies in its tooltip and
// leads to the touch check; the sidebar's box does not say it all again.
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The key sender names a member after a word Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include "quorlin/app/Snapshots.hpp"
#include "quorlin/engine/Engine.hpp"
#pragma pop_macro("emit")

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/app/AppDelegate.hpp"
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/engine/AccessState.hpp"
#include "quorlin/engine/TouchSource.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"
#include "tests/x11/X11Support.hpp"

namespace {

using namespace quorlin;

using quorlin::testing::laptopScreen;

// Sets the troubles as a preview state, then builds a new window for each language and measures
// what it shows. The status text the strip should carry is computed from the same troubles, so the
// test holds whatever the translation says.
TEST(Banners, EveryTroubleOfKeysAndTheTouchpadInOneLineThatLeadsToTheTouchCheck)
{
    quorlin::testing::x11Application();
    QtScheduler scheduler;
    // The names and the language are shared by the whole process, so both are put back at the end
    // for the tests that follow.
    useFixedAppNames(&Snapshots::sampleNames());
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    const AccessState troubles { KeysAccess::noModule, TouchpadAccess::locked, true };
    engine->source().usePreviewState(troubles);
    for (const std::string language : { "en", "de" }) {
        SCOPED_TRACE(language);
        // Chosen before the window is built and before the expected words are looked up, so both
        // are in the same language.
        InterfaceLanguage::shared().choose(language);
        // Counted anew for each language, so the one click below must give exactly 1. It is
        // declared before the window, which therefore goes first.
        int opened = 0;
        ShellActions actions;
        actions.openTouchCheck = [&opened] { ++opened; };
        std::unique_ptr<SettingsWindow> window(
            engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop(), actions));
        window->resize(fittedWindowSize(windowFrame(ShellWindow::settings), laptopScreen));
        window->model().setSection(WindowModel::Section::general);
        window->refresh();
        window->show();
        // Sizes mean something only once the window is on the screen and its pending layout events
        // have run, hence the wait and then the processing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), quorlin::testing::windowPatienceMS));
        QCoreApplication::processEvents();

        const QList<Banner*> banners = window->findChildren<Banner*>();
        ASSERT_EQ(banners.size(), 1) << "one strip for both troubles";
        Banner& banner = *banners.front();
        auto* words = banner.findChild<QLabel*>(QStringLiteral("bannerWords"));
        ASSERT_NE(words, nullptr);
        EXPECT_FALSE(words->wordWrap());
        // The drawn width of the text is compared with the room inside the label; one pixel is
        // allowed for rounding.
        EXPECT_LE(words->fontMetrics().horizontalAdvance(words->text()), words->contentsRect().width() + 1);
        const QString named = QString::fromStdString(accessStatusText(troubles));
        // The words are either whole or shortened at the end with an ellipsis (U+2026). Without
        // that last character a shortened text must be the beginning of the whole one: "Keys and
        // to…" passes for "Keys and touchpad", while words left out in the middle do not.
        EXPECT_TRUE(words->text() == named
            || (words->text().endsWith(QChar(0x2026)) && named.startsWith(words->text().chopped(1))))
            << words->text().toStdString();
        // With a font 17 px high the limit is 2 * 17 + 12 = 46 px, margins and button included.
        EXPECT_LE(banner.height(), 2 * words->fontMetrics().height() + 12) << "the strip is more than one line";
        // The strip may shorten its words, so the tooltip has to hold each sentence in full.
        for (const std::string& sentence : accessSentences(troubles))
            EXPECT_TRUE(banner.toolTip().contains(QString::fromStdString(sentence))) << sentence;

        ASSERT_NE(banner.button(), nullptr);
        EXPECT_EQ(banner.button()->text().toStdString(), tr(TextKey::bannerHowToFix));
        QTest::mouseClick(banner.button(), Qt::LeftButton);
        EXPECT_EQ(opened, 1) << "the button does not open the touch check";

        // The sidebar's box says that something needs the user; the strip
        // beside it names what.
        bool attention = false;
        // Hidden labels and the strip's own are passed over; of the rest, none may repeat the
        // strip's text and at least one must say that attention is needed.
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisible() || label == words)
                continue;
            EXPECT_NE(label->text(), named) << "the troubles named twice";
            attention |= label->text().toStdString() == tr(TextKey::statusNeedsAttention);
        }
        EXPECT_TRUE(attention) << "the sidebar does not say that something needs attention";
    }
    engine->source().usePreviewState();
    InterfaceLanguage::shared().choose(std::nullopt);
    useFixedAppNames(nullptr);
}

// Several strips at once in German, the longest words: each as high as the
// others, its words on one line inside it, and each button it offers shown
// whole inside the strip.
TEST(Banners, StackedStripsInGermanShareOneHeightAndKeepTheirButtons)
{
    quorlin::testing::x11Application();
    QtScheduler scheduler;
    useFixedAppNames(&Snapshots::sampleNames());
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    // The access troubles, the pause, the trying mode and the missing tray are all set together,
    // so that their strips stand in one stack.
    engine->source().usePreviewState({ KeysAccess::noModule, TouchpadAccess::locked, true });
    engine->setPaused(true);
    engine->setTrying(true);
    InterfaceLanguage::shared().choose("de");
    ShellActions actions;
    actions.openTouchCheck = [] {};
    actions.quit = [] {};
    actions.trayMissing = []() -> std::optional<TrayGap> { return TrayGap::gnome; };
    // The width a laptop screen gives, and 900 px; the resize below raises either to the window's
    // minimum, so no size is asked for that the window would refuse.
    for (const int width : { fittedWindowSize(windowFrame(ShellWindow::settings), laptopScreen).width(), 900 }) {
        SCOPED_TRACE(width);
        std::unique_ptr<SettingsWindow> window(
            engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop(), actions));
        window->resize(std::max(width, window->minimumWidth()),
            fittedWindowSize(windowFrame(ShellWindow::settings), laptopScreen).height());
        window->model().setSection(WindowModel::Section::general);
        window->refresh();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), quorlin::testing::windowPatienceMS));
        QCoreApplication::processEvents();

        const QList<Banner*> banners = window->findChildren<Banner*>();
        // An assertion and not an expectation, since the next line takes the first strip, which an
        // empty list does not have.
        ASSERT_GE(banners.size(), 3) << "the access, paused, trying and tray strips";
        // The first strip is the measure for the others, so no fixed height has to be known here.
        const int height = banners.front()->height();
        int withButton = 0;
        for (Banner* banner : banners) {
            auto* words = banner->findChild<QLabel*>(QStringLiteral("bannerWords"));
            ASSERT_NE(words, nullptr);
            EXPECT_EQ(banner->height(), height) << "“" << words->accessibleName().toStdString() << "” is "
                                                << banner->height() << " px high, the first " << height;
            // The strip's rectangle in its own coordinates. Labels and buttons may sit in nested
            // widgets, so their corners are mapped to the strip before they are compared with it.
            const QRect inside = banner->rect();
            EXPECT_TRUE(inside.contains(QRect(words->mapTo(banner, QPoint(0, 0)), words->size())))
                << "“" << words->accessibleName().toStdString() << "” is cut";
            // Lying inside the strip is not enough: a label squeezed flat would pass that check
            // and still cut its letters.
            EXPECT_GE(words->height(), words->fontMetrics().height()) << "the words are cut in height";
            EXPECT_LE(words->fontMetrics().horizontalAdvance(words->text()), words->contentsRect().width() + 1)
                << words->text().toStdString();
            for (const QPushButton* button : banner->findChildren<QPushButton*>()) {
                ++withButton;
                EXPECT_TRUE(button->isVisible()) << button->text().toStdString() << " is hidden";
                EXPECT_TRUE(inside.contains(QRect(button->mapTo(banner, QPoint(0, 0)), button->size())))
                    << button->text().toStdString() << " is cut";
                // The size hint is the width the button asks for with its present text; a narrower
                // one would cut the words.
                EXPECT_GE(button->width(), button->sizeHint().width())
                    << button->text().toStdString() << " is narrower than its words";
            }
        }
        // Counted over all strips, because the checks in the loop above pass without a word when
        // there is no button to look at.
        EXPECT_GE(withButton, 3) << "a strip lost its button";
        window->hide();
    }
    // Undone in full: the pause and the trying mode on this engine, then the language and the
    // names that other tests share.
    engine->setPaused(false);
    engine->setTrying(false);
    engine->source().usePreviewState();
    InterfaceLanguage::shared().choose(std::nullopt);
    useFixedAppNames(nullptr);
}

// The strip that stands in for the tray icon says why (no tray, GNOME
// without its extension, no session bus) in words that fit whole beside its
// button at the window's least width, in every language, on two lines at
// the most: the words cut there were the ones that mattered.
TEST(Banners, TheTrayStripsWordsStandWholeAtTheLeastWidthInEveryLanguage)
{
    quorlin::testing::x11Application();
    QtScheduler scheduler;
    useFixedAppNames(&Snapshots::sampleNames());
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    // Each reason for a missing tray with the text its strip must show; every pair is tried in
    // every offered language.
    const std::pair<TrayGap, TextKey> gaps[] = {
        { TrayGap::noTray, TextKey::bannerNoTray },
        { TrayGap::gnome, TextKey::bannerNoTrayGnome },
        { TrayGap::noSessionBus, TextKey::bannerNoTrayNoBus },
    };
    for (const auto& [gap, why] : gaps) {
        ShellActions actions;
        actions.openTouchCheck = [] {};
        actions.quit = [] {};
        // Copied under its own name: a structured binding cannot be captured directly before
        // C++20, and the copy does not depend on the loop's variable.
        actions.trayMissing = [gap = gap]() -> std::optional<TrayGap> { return gap; };
        for (const std::string_view language : InterfaceLanguage::offered) {
            // A failure names both the language and the text, since the same checks run for every
            // combination of the two.
            SCOPED_TRACE(std::string(language) + " " + std::string(TextKeys::name(why)));
            InterfaceLanguage::shared().choose(std::string(language));
            std::unique_ptr<SettingsWindow> window(
                engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop(), actions));
            // Only the width is at its least; the height stays that of a laptop screen less 100
            // px.
            window->resize(window->minimumWidth(), laptopScreen.height() - 100);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), quorlin::testing::windowPatienceMS));
            QCoreApplication::processEvents();
            const QString wanted = QString::fromStdString(tr(why));
            const QLabel* words = nullptr;
            // The strip is found by its accessible name, compared with the full sentence, because
            // the visible text may carry a line break and would not match it.
            for (const Banner* banner : window->findChildren<Banner*>())
                if (auto* each = banner->findChild<QLabel*>(QStringLiteral("bannerWords"));
                    each && each->accessibleName() == wanted)
                    words = each;
            ASSERT_NE(words, nullptr) << "no tray strip";
            // Whole, on one line or, in a narrow window, two.
            const auto bare = [](QString shown) { return shown.remove(QRegularExpression(QStringLiteral("\\s"))); };
            // Compared without white space, as a wrapped line has a break where the sentence has a
            // space: "no tray\nhere" and "no tray here" both become "notrayhere". A missing word
            // or an ellipsis still makes them differ.
            EXPECT_EQ(bare(words->text()).toStdString(), bare(wanted).toStdString())
                << "cut at " << window->width() << " px";
            // One line break means two lines, the most that is allowed.
            EXPECT_LE(words->text().count(QLatin1Char('\n')), 1);
            window->hide();
        }
    }
    InterfaceLanguage::shared().choose(std::nullopt);
    useFixedAppNames(nullptr);
}

} // namespace
