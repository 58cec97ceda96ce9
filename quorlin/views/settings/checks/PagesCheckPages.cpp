/*
 * Fills a CheckList with named cases for the general page, the help texts, the drawn shapes and
 * the draw trigger. The add function hands the list to four group functions, which append closures
 * that capture nothing, so a case builds whatever pretend clock, engine, bindings and model it
 * needs itself. A case drives the model or page, then joins its expectations with &&, so the first
 * one that fails skips the rest. State that a later step would overwrite is first saved in a local
 * bool.
 */
#include "quorlin/views/settings/checks/PagesCheckPages.hpp"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/CopyField.hpp"
#include "quorlin/views/common/RemedyList.hpp"
#include "quorlin/views/settings/checks/PretendWindowEngine.hpp"
#include "quorlin/views/settings/pages/GeneralPage.hpp"
#include "quorlin/views/settings/pages/HelpPage.hpp"
#include "quorlin/views/settings/pages/HelpTopics.hpp"
#include "quorlin/views/settings/pages/ShapesModel.hpp"

namespace quorlin::PagesCheckPages {

namespace {

using K = TextKey;

// A binding over a value that counts its writes.
template <class T> struct Counted {
    // Shared with the functions that binding() returns, so a case can read here what a model wrote
    // through its binding.
    std::shared_ptr<T> value;
    std::shared_ptr<int> writes;

    explicit Counted(T start)
        : value(std::make_shared<T>(std::move(start)))
        , writes(std::make_shared<int>(0))
    {
    }
    // Captures copies of the two pointers instead of this, so bindings made from one Counted see
    // the same value and counter, and stay usable even after the Counted itself is gone.
    Binding<T> binding() const
    {
        auto box = value;
        auto count = writes;
        // The reader returns a copy. Changing that copy alters nothing until a whole new value
        // goes through the writer.
        return { [box] { return *box; },
            [box, count](T next) {
                *box = std::move(next);
                // Counts calls, not changes: writing a value equal to the old one still adds one.
                ++*count;
            } };
    }
};

// Each call draws a new random id, so two assignments for the same gesture remain separate
// entries.
Assignment assignmentFor(Gesture gesture)
{
    return Assignment(UUID::random(), true, std::move(gesture), AssignmentAction(Shortcut("a", { Modifier::command })),
        AppScope(), "", false, false);
}

// Sets only the id and the name; a case that needs samples adds them itself.
Shape shapeNamed(std::string id, std::string name)
{
    Shape shape;
    shape.id = std::move(id);
    shape.name = std::move(name);
    return shape;
}

void generalCases(CheckList& list)
{
    // The clicks fall at 0 s and 1 s. A wait left over from the first click would end at 2 s, so
    // still reading copied at 2.5 s proves that the second click restarted it. At 3 s, exactly 2 s
    // after the second click, the mark must already be gone.
    list.add("一般のページ: ガイドのコピーは最後の押下から 2 秒「コピーしました」のまま（1 秒あけた 2 度押し）", [] {
        PretendClock clock;
        PretendWindowEngine services;
        services.settingsFile = "/home/kim/.config/Quorlin/settings.json";
        services.home = "/home/kim";
        GeneralModel model(services, clock, false);
        model.copyGuide();
        clock.advance(1.0);
        model.copyGuide();
        // The comma operator moves the clock before the model is read. Advances add up (1.0 + 1.5
        // = 2.5, then 3.0), so these two lines can't change places.
        const bool afterFirstWait = (clock.advance(1.5), model.copied());
        const bool atTheEnd = (clock.advance(0.5), model.copied());
        const std::vector<std::string>& copied = services.copied;
        return expect(!copied.empty() && copied.front().find("~/.config/Quorlin/settings.json") != std::string::npos,
                   "the copied guide does not name the file as ~/.config/Quorlin/settings.json")
            && expectEqual("copies", std::int64_t { 2 }, model.copies())
            && expect(afterFirstWait, "2.5 s after the first click (1.5 s after the second) it no longer reads copied")
            && expect(!atTheEnd, "2 s after the second click it still reads copied");
    });
    list.add("一般のページ: ログインの登録に失敗すると本当の状態に戻り、次の成功でヒントが消える", [] {
        PretendClock clock;
        PretendWindowEngine services;
        services.loginFailure = "read-only autostart folder";
        GeneralModel model(services, clock, false);
        model.toggleLogin(true);
        // Saved before the second toggle, which changes both values. The same model is kept on
        // purpose: a new one would have no hint to clear.
        const bool failedOff = model.loginFailed() && !model.loginOn();
        services.loginFailure.reset();
        model.toggleLogin(true);
        return expect(failedOff, "a failed registration does not show failed and off")
            && expect(!model.loginFailed() && model.loginOn(), "a later success does not clear the hint");
    });
    list.add("一般のページ: 自動起動を読まないデスクトップでは、ログインのスイッチがその設定に書く行を言う", [] {
        PretendClock clock;
        const LoginItem::OwnStartup sway { "Sway", "exec quorlin", "~/.config/sway/config" };
        // Builds a new page on each call and searches the text of its labels for the words, so the
        // same test serves a desktop with its own startup line and one without.
        const auto shows = [&clock](std::optional<LoginItem::OwnStartup> own, const std::string& words) {
            PretendWindowEngine services;
            services.ownStartupNeeded = own;
            GeneralPage page(Binding<Settings>::constant(Settings()), services, clock, false);
            for (const QLabel* label : page.findChildren<QLabel*>())
                if (label->text().toStdString().find(words) != std::string::npos)
                    return true;
            return false;
        };
        // Built from the same text key and arguments as the page is expected to use, so the
        // comparison doesn't depend on the interface language. The first expectation below checks
        // that the line and the file are in the sentence, because a translation that dropped them
        // would otherwise still match itself.
        const std::string said = tr(K::generalLoginOwnStartup, sway.desktop, sway.line, sway.file);
        // An entry left in the autostart folder (from another desktop) is
        // no registration here: no switch shows it on, and a toggle writes none.
        const auto switchShown = [&clock](std::optional<LoginItem::OwnStartup> own) {
            PretendWindowEngine services;
            services.ownStartupNeeded = own;
            services.login = LoginItem::Status::enabled;
            GeneralPage page(Binding<Settings>::constant(Settings()), services, clock, false);
            const auto* login = page.findChild<QAbstractButton*>(QStringLiteral("login"));
            // Asks isHidden() because the page is never shown here, and isVisible() would be false
            // for any of its children. A button that can't be found also gives false; the
            // expectation without own startup needs it present, and so catches a changed object
            // name.
            return login != nullptr && !login->isHidden() && login->isChecked();
        };
        const auto writes = [&clock](std::optional<LoginItem::OwnStartup> own) {
            PretendWindowEngine services;
            services.ownStartupNeeded = own;
            GeneralModel model(services, clock, false);
            model.toggleLogin(true);
            // True if either the engine or the model reports the login as on, so the expectation
            // under Sway holds only when both stay off.
            return services.login == LoginItem::Status::enabled || model.loginOn();
        };
        return expect(said.find("exec quorlin") != std::string::npos
                       && said.find("~/.config/sway/config") != std::string::npos,
                   "the sentence leaves out the line or the file: " + said)
            && expect(shows(sway, said), "the page does not say it under Sway")
            && expect(!shows(std::nullopt, "exec quorlin"), "the page says it where the desktop runs the folder")
            && expect(!switchShown(sway), "the login switch shows on under Sway")
            && expect(switchShown(std::nullopt), "the login switch is missing where the desktop runs the folder")
            && expect(!writes(sway), "the switch writes an autostart entry under Sway")
            && expect(writes(std::nullopt), "the switch writes nothing where the desktop runs the folder");
    });
    list.add("一般のページ: アクセスの問題はそれぞれの文の下にコマンドを別に置き、ボタンでそのままコピーする", [] {
        PretendClock clock;
        PretendWindowEngine services;
        services.accessState = { KeysAccess::noModule, TouchpadAccess::locked, true };
        GeneralPage page(Binding<Settings>::constant(Settings()), services, clock, false);
        const auto* remedies = page.findChild<RemedyList*>(QStringLiteral("accessRemedies"));
        if (!expect(remedies != nullptr, "the access row has no remedies under it"))
            return false;
        std::string sentences;
        std::vector<std::string> commands;
        // Expected texts come from the same remedies the page is built on. Sentences are joined by
        // line breaks without a leading one, and remedies without a command are left out, so the
        // two lists may differ in length.
        for (const AccessRemedy& remedy : accessRemedies(services.accessState)) {
            sentences += (sentences.empty() ? "" : "\n") + remedy.sentence;
            if (!remedy.command.empty())
                commands.push_back(remedy.command);
        }
        std::vector<std::string> shown;
        for (const QString& command : remedies->commands())
            shown.push_back(command.toStdString());
        if (!expectEqual("the sentences", sentences, remedies->sentences().toStdString())
            || !expectEqual("the commands", commands, shown))
            return false;
        for (const QLabel* label : page.findChildren<QLabel*>())
            for (const std::string& command : commands)
                if (!expect(label->text().toStdString().find(command) == std::string::npos,
                        "a label still holds the command: " + label->text().toStdString()))
                    return false;
        // Clicks the button of the last field and expects the last command, so the fields must be
        // created in the order of the commands. The access state chosen above must yield at least
        // one command, since back() needs a list that isn't empty.
        remedies->findChildren<CopyField*>().back()->copyButton()->click();
        return expectEqual("copied", std::vector<std::string> { commands.back() }, services.copied);
    });
    list.add("一般のページ: 触覚のスイッチは haptic だけを書き、画面と音はそのまま", [] {
        // The middle flag is the haptic one. One row has only the first flag set and the other
        // only the third, so clearing or swapping an outer flag shows up in at least one of them.
        const std::vector<std::pair<Feedback, Feedback>> rows {
            { Feedback(true, false, false), Feedback(true, true, false) },
            { Feedback(false, false, true), Feedback(false, true, true) },
        };
        for (const auto& row : eachRow(rows))
            if (!expect(GeneralWords::with(row.first, Feedback::Kind::haptic, true) == row.second,
                    "switching haptic on changed another field"))
                return false;
        return true;
    });
    // Entry 0 stands for no chosen language, which puts the eight languages at 1 to 8, with "es"
    // last. The lookup is exact: "EN" differs in case and "it" isn't offered, so both give 0
    // instead of an error.
    list.add("一般のページ: 言語のメニューは 8 つのどれかだけを選び、\"it\" や \"EN\" は先頭を見せる", [] {
        return expectEqual("none", 0, LanguagePicker::entryFor(std::nullopt))
            && expectEqual("ja", 2, LanguagePicker::entryFor(std::string("ja")))
            && expectEqual("es", 8, LanguagePicker::entryFor(std::string("es")))
            && expectEqual("it", 0, LanguagePicker::entryFor(std::string("it")))
            && expectEqual("EN", 0, LanguagePicker::entryFor(std::string("EN")));
    });
    list.add("一般のページ: ファイルの道筋はホームを ~ に、ホームの外はそのまま", [] {
        return expectEqual("inside", std::string("~/.config/Quorlin/settings.json"),
                   GeneralWords::abbreviated("/home/kim/.config/Quorlin/settings.json", "/home/kim"))
            && expectEqual("outside", std::string("/srv/settings.json"),
                GeneralWords::abbreviated("/srv/settings.json", "/home/kim"))
            && expectEqual("a longer name", std::string("/home/kimberly/s.json"),
                GeneralWords::abbreviated("/home/kimberly/s.json", "/home/kim"));
    });
}

void helpCases(CheckList& list)
{
    // Fact counts follow the order of allTopics(), so "gestures" and "menuBar" are the two with
    // none. Adding or removing a tip, topic or fact means changing the numbers here too.
    list.add("ヘルプ: ヒントは 26、話題は 5 つで、事実は 3, 0, 0, 8, 4", [] {
        std::vector<std::size_t> counts;
        for (const HelpTopic topic : Help::allTopics())
            counts.push_back(Help::facts(topic).size());
        std::vector<std::string> order;
        for (const HelpTopic topic : Help::allTopics())
            order.push_back(std::string(toString(topic)));
        return expectEqual("tips", std::size_t { 26 }, Help::allTips().size())
            && expectEqual("topics", std::size_t { 5 }, Help::allTopics().size())
            && expectEqual(
                "order", std::vector<std::string> { "start", "gestures", "menuBar", "trouble", "privacy" }, order)
            && expectEqual("facts", std::vector<std::size_t> { 3, 0, 0, 8, 4 }, counts)
            && expectEqual("language tip", tr(K::generalLanguageDetail), Help::text(HelpTip::language))
            && expectEqual("sensitivity tip", tr(K::meterZoneHint), Help::text(HelpTip::sensitivity))
            && expectEqual("last tip", K::helpTipContact, Help::key(Help::allTips().back()));
    });
    // Four starts at three in a row fit 10 to 12 samples. The last row begins at index 9.
    list.add("ヘルプ: 動きの種類は 3 つずつ 4 段で、最後の段は長押しだけ", [] {
        const std::vector<std::size_t> starts = HelpLayout::rowStarts(HelpLayout::samples().size(), 3);
        return expectEqual("starts", std::vector<std::size_t> { 0, 3, 6, 9 }, starts)
            && expect(HelpLayout::samples().back() == Gesture::hold(5), "the last sample is not the five-finger hold");
    });
    list.add("ヘルプ: メニューの 4 つの見え方は旗と言葉が表のとおり", [] {
        std::vector<std::string> flags;
        for (const HelpMenuState state : Help::allMenuStates()) {
            const Help::MenuLook look = Help::look(state);
            // Packs the three flags into fixed positions, a dash meaning off, so one comparison
            // covers all flags and the order of the states. A state with two flags set would show
            // up as "pt-", for example.
            flags.push_back(
                std::string(look.paused ? "p" : "-") + (look.trying ? "t" : "-") + (look.attention ? "a" : "-"));
        }
        return expectEqual("flags", std::vector<std::string> { "---", "p--", "-t-", "--a" }, flags)
            && expectEqual("attention words", K::onbMenuAttention, Help::look(HelpMenuState::attention).words);
    });
}

void shapeCases(CheckList& list)
{
    list.add("図形: しきい値 0.8 で一番近いほかの図形が 0.75 なら良くない、0.7499 なら良い", [] {
        ShapeMatcher::Reliability close;
        // All samples are right and the weakest own score equals the threshold of 0.8, so only the
        // score of the closest other shape can decide the result.
        close.correct = 4;
        close.tested = 4;
        close.closestOther = "s00000002";
        close.closestOtherScore = 0.75;
        close.weakestOwnScore = 0.8;
        // A copy that differs in one field, which pins the boundary: 0.75 is already too near,
        // 0.7499 is not.
        ShapeMatcher::Reliability clear = close;
        clear.closestOtherScore = 0.7499;
        const ShapesModel::Summary near = ShapesWords::summarize(close, 0.8, std::string("Circle"));
        // Without a name for the other shape, the title that mentions it can't be formed, and the
        // summary falls back to the spread title.
        const ShapesModel::Summary nameless = ShapesWords::summarize(close, 0.8, std::nullopt);
        const ShapesModel::Summary good = ShapesWords::summarize(clear, 0.8, std::string("Circle"));
        return expect(!near.good, "0.75 counts as good")
            && expectEqual("near title", tr(K::shapesReliableNear, std::string("Circle")), near.title)
            && expectEqual("nameless title", tr(K::shapesReliableSpread), nameless.title)
            && expect(good.good, "0.7499 with all samples right and the weakest at 0.8 is not good")
            && expectEqual("good title", tr(K::shapesReliableGood), good.title);
    });
    list.add("図形: 名前は一覧や題で 40 文字の安全な表示、打った名前は 100 文字で切る", [] {
        Counted<DrawingSettings> drawing(DrawingSettings {});
        drawing.value->shapes.push_back(shapeNamed("s00000001", std::string(45, 'a') + "\u202e"));
        Counted<std::vector<Assignment>> assignments(std::vector<Assignment> {});
        ShapesModel model(drawing.binding(), assignments.binding(), {});
        // rename() takes no id, so it works on the model's current shape. The model is told it
        // appeared first, with a single shape in the list, and the new name is then read from that
        // shape.
        model.appeared();
        std::string typed;
        // 120 characters are 240 scalars here. The limit of 100 must count what a reader sees as
        // characters: counting scalars would keep only 50, and counting bytes could cut an accent
        // from its letter.
        for (int i = 0; i < 120; ++i)
            typed += "e\u0301"; // one character of two scalars
        model.rename(typed);
        const std::string stored = drawing.value->shapes.front().name;
        const std::string shown = model.displayName("s00000001");
        // The two limits are separate: 100 characters are stored, while the displayed name is cut
        // to 40. An id that no shape has is shown as it is.
        return expectEqual("characters kept", std::size_t { 100 }, TextClasses::graphemes(stored).size())
            && expectEqual("label", ActionWords::label(stored, 40), shown)
            && expectEqual("unknown id", std::string("s0000000f"), model.displayName("s0000000f"));
    });
    list.add("図形: 2 つの割り当てがある図形は尋ねてから消し、割り当ても消え、最後の図形が選ばれる", [] {
        Counted<DrawingSettings> drawing(DrawingSettings {});
        drawing.value->shapes = { shapeNamed("s00000001", "A"), shapeNamed("s00000002", "B") };
        // The tap stands between the two assignments of the shape, so removal must pick out both
        // and keep what lies between: three become one.
        Counted<std::vector<Assignment>> assignments(
            std::vector<Assignment> { assignmentFor(Gesture::shape("s00000002")), assignmentFor(Gesture::tap(3)),
                assignmentFor(Gesture::shape("s00000002")) });
        ShapesModel model(drawing.binding(), assignments.binding(), {});
        model.setSelection("s00000002");
        model.requestDelete();
        // Saved before confirmDelete(): the request may only name the candidate and must leave
        // both shapes in place.
        const bool asked
            = model.removalCandidate() == std::optional<std::string>("s00000002") && drawing.value->shapes.size() == 2;
        model.confirmDelete();
        return expect(asked, "deleting a used shape did not ask first")
            && expectEqual("shapes left", std::size_t { 1 }, drawing.value->shapes.size())
            && expectEqual("assignments left", std::size_t { 1 }, assignments.value->size())
            && expect(
                model.selection() == std::optional<std::string>("s00000001"), "the new last shape is not selected");
    });
    list.add("図形: 見本を待つ間に選択を移すと待ちと捕捉が止まり、試しの待ちは止まらない", [] {
        Counted<DrawingSettings> drawing(DrawingSettings {});
        Counted<std::vector<Assignment>> assignments(std::vector<Assignment> {});
        // Declared before the model, which gets its address, so that it is destroyed after the
        // model.
        PretendWindowEngine capture;
        ShapesModel model(drawing.binding(), assignments.binding(), &capture);
        model.addShape();
        model.addShape();
        const bool waitsSecond = model.waitsForSample(drawing.value->shapes[1].id);
        model.setSelection(drawing.value->shapes[0].id);
        // Exactly one stop also covers the second addShape(): starting to wait for another shape's
        // sample must not count as a stop of its own.
        const bool stopped = !model.waiting() && capture.drawingStops == 1;
        drawing.value->shapes[0].samples.push_back(Stroke(64));
        model.startTry();
        model.setSelection(drawing.value->shapes[1].id);
        // The count must still be 1 after the second move. A try isn't tied to the selected shape,
        // unlike a sample, which belongs to the shape being waited for.
        return expect(waitsSecond, "adding a shape does not wait for its first sample")
            && expect(stopped, "moving the selection did not end the sample wait")
            && expect(model.waitsForTry() && capture.drawingStops == 1, "moving the selection ended a try wait");
    });
}

void triggerCases(CheckList& list)
{
    // Choosing the mode is one write, and filling in the missing gesture is a second. With
    // swipe3-up already stored only the mode is written, so the count is 1 and the gesture
    // survives.
    list.add("描き始め: 初めて「動きのあと」を選ぶと 2 度目の書き込みで tap4、あるものはそのまま", [] {
        Counted<DrawingSettings> fresh(DrawingSettings {});
        TriggerLogic::setMode(fresh.binding(), DrawTrigger::Mode::afterGesture);
        DrawingSettings stored;
        stored.trigger.gesture = Gesture::swipe(3, SwipeDirection::up);
        Counted<DrawingSettings> kept(stored);
        TriggerLogic::setMode(kept.binding(), DrawTrigger::Mode::afterGesture);
        return expectEqual("fresh writes", 2, *fresh.writes)
            && expect(fresh.value->trigger.gesture && fresh.value->trigger.gesture->code() == "tap4",
                "the signal is not tap4")
            && expect(fresh.value->trigger.mode == DrawTrigger::Mode::afterGesture, "the mode is not afterGesture")
            && expectEqual("kept writes", 1, *kept.writes)
            && expectEqual("kept", std::string("swipe3-up"), kept.value->trigger.gesture->code());
    });
    // A new kind keeps what it can from the old gesture and replaces the rest. From a three-finger
    // left swipe, the pinch keeps 3 fingers but takes "open" as its direction, while the edge
    // swipe keeps "left" but drops to 2 fingers.
    list.add("描き始め: 合図の種類を変えると make で指の数と向きが整う", [] {
        const Gesture swipe = Gesture::swipe(3, SwipeDirection::left);
        return expectEqual(
                   "pinch", std::string("pinch3-open"), TriggerLogic::withKind(swipe, Gesture::Kind::pinch).code())
            && expectEqual(
                "edge", std::string("edge2-left"), TriggerLogic::withKind(swipe, Gesture::Kind::edgeSwipe).code())
            && expectEqual("hold counts", std::vector<int> { 3, 4, 5 }, TriggerLogic::fingerCounts(Gesture::Kind::hold))
            && expect(TriggerLogic::fingerCounts(Gesture::Kind::cornerTap).empty(), "corner taps offer finger counts");
    });
}

} // namespace

// The only function here visible outside the unnamed namespace. A new group of cases has to be
// called from it to reach the list.
void add(CheckList& list)
{
    generalCases(list);
    helpCases(list);
    shapeCases(list);
    triggerCases(list);
}

} // namespace quorlin::PagesCheckPages
