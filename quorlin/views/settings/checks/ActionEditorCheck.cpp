/*
 * Checks the action editor from two sides: through its widgets, and through the field accessors
 * beneath them. For the first, a Stage hosts real rows over an assignment, Field sends key and
 * input method events to the text area, and settle() delivers the refresh that a write queues
 * before anything is judged. For the second, a Counting box takes the host's place and counts
 * writes, so an unwanted write shows as a number. The typing cases build on one another's text, so
 * their order matters.
 */
#include "quorlin/views/settings/checks/ActionEditorCheck.hpp"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/settings/cards/ActionRows.hpp"
#include "quorlin/views/settings/cards/ActionTextArea.hpp"

namespace quorlin::ActionEditorCheck {

namespace {

const std::string prefix = "入力の欄: ";

Assignment sample(AssignmentAction action)
{
    return Assignment(UUID::random(), true, Gesture::tap(3), std::move(action), AppScope(), "", false, false);
}

const TextAction* textOf(const Assignment& assignment)
{
    return assignment.action.get<TextAction>();
}

// A non-text action gives a fixed phrase instead of a null dereference, so a lost text shows up as
// a plain mismatch.
std::string reportedText(const Assignment& assignment)
{
    const TextAction* text = textOf(assignment);
    return text ? text->text : std::string("(not a text action)");
}

// The editor as a settings card hosts it: the assignment lives in the host,
// and the rows are drawn again, after the event that changed it, from what
// the host holds.
struct Stage {
    // Shared with the getter of the binding, which holds its own reference to the box. The setter
    // captures this instead, so a Stage has to stay where it was built: moving it would leave the
    // setter with a stale address.
    std::shared_ptr<Assignment> item;
    Assignment latest;
    std::unique_ptr<QWidget> window;
    ActionRows* rows = nullptr;

    explicit Stage(const Assignment& start, ActionEditorServices services = {})
        : item(std::make_shared<Assignment>(start))
        , latest(start)
    {
        window = std::make_unique<QWidget>();
        window->setAttribute(Qt::WA_DontShowOnScreen);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        Binding<Assignment> binding { [box = item] { return *box; },
            [this](Assignment next) {
                *item = std::move(next);
                latest = *item;
                // Refreshing here directly would redraw the editor while its own event handler is
                // still on the stack; putting it off lets that handler finish first.
                onNextTurn(window.get(), [this] { rows->refresh(); });
            } };
        rows = new ActionRows(binding, std::move(services));
        layout->addWidget(rows);
        layout->addStretch(1);
        window->setGeometry(0, 0, 320, 420);
    }

    // One layout pass, every posted event (a queued refresh posts a rebuild,
    // which posts layout requests) until none is left, and another pass.
    void settle()
    {
        // Nothing shows this window, so its layout is run by hand to give the children their
        // geometry.
        window->layout()->activate();
        for (int round = 0; round < 8; ++round) {
            QCoreApplication::sendPostedEvents();
            // Deferred deletions normally wait for control to return to the event loop, so the
            // general call above can pass them over. Left alone, widgets given to deleteLater
            // would still turn up in findChildren.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        window->layout()->activate();
    }
};

// Sends input to the text area and reads back its state. It neither owns the area nor looks it up
// again, so refreshes have to keep the same widget; the typing cases use one Field from start to
// end.
struct Field {
    ActionTextArea* view;

    int location() const { return view->textCursor().position(); }
    void select(int location) const
    {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(location);
        view->setTextCursor(cursor);
    }
    bool composing() const { return view->isComposing(); }
    // Where the composition stands and how long it is, in UTF-16 units.
    std::pair<int, int> markedRange() const
    {
        // Text being composed is not part of the document yet; Qt keeps it in the layout of the
        // cursor's block, at a position relative to that block. With に composed after テストabc in
        // the first block, the answer is 0 + 6 and length 1; with nothing composed it is -1 and 0.
        const QTextCursor cursor = view->textCursor();
        const QTextLayout* layout = cursor.block().layout();
        if (layout == nullptr || layout->preeditAreaText().isEmpty())
            return { -1, 0 };
        return { cursor.block().position() + layout->preeditAreaPosition(),
            static_cast<int>(layout->preeditAreaText().size()) };
    }
    std::string string() const { return view->shownText().toStdString(); }

    void send(QEvent& event) const { QCoreApplication::sendEvent(view, &event); }
    void commit(const QString& text) const
    {
        // An empty composition together with a commit string ends whatever is being composed and
        // inserts the final text at the cursor.
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        send(event);
    }
    void mark(const QString& text, int cursorInside) const
    {
        // Each such event replaces the whole composition, so going from に to にほ sends both
        // characters. The cursor attribute places the caret inside the composition, and its length
        // of 1 keeps the caret visible.
        QInputMethodEvent event(text, { { QInputMethodEvent::Cursor, cursorInside, 1, QVariant() } });
        send(event);
    }
    void key(int key) const
    {
        // The event carries no text, so this suits keys that act by their code, such as Return and
        // Backspace. Letters have to go through commit().
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        send(press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        send(release);
    }
};

std::string locations(const std::vector<int>& list)
{
    std::string text = "[";
    for (std::size_t i = 0; i < list.size(); ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(list[i]);
    return text + "]";
}

void windowCases(CheckList& list)
{
    Stage stage(sample(TextAction { "テスト1\nテスト2", TextAction::Method::paste }));
    stage.settle();
    ActionTextArea* area = stage.rows->findChild<ActionTextArea*>();
    if (area == nullptr) {
        list.record("割り当てのカード: テキストの欄がある", false, "the editor of a text action has no text area");
        return;
    }
    const Field field { area };
    // Settles after each letter, so the refresh caused by one write runs before the next letter
    // arrives. Otherwise a cursor moved by the redraw could go unnoticed.
    const auto type = [&](const QString& text) {
        field.commit(text);
        stage.settle();
    };

    {
        // Place 3 lies between ト and 1. Each letter moves the cursor by one, giving 4, 5 and 6; a
        // jump to the end after a would put b and c behind テスト2.
        field.select(3);
        std::vector<int> places;
        for (const QString& letter : { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }) {
            type(letter);
            places.push_back(field.location());
        }
        const std::string expected = "テストabc1\nテスト2";
        const bool passed = field.string() == expected && places == std::vector<int> { 4, 5, 6 }
            && reportedText(stage.latest) == expected;
        list.record("テキストの欄: 途中に続けて打った文字が、打った所に順に入る（2 "
                    "文字目から末尾へ飛ばない）。打つたびに設定に入る 欄="
                + ActionWords::oneLine(field.string()) + " 位置=" + locations(places),
            passed, passed ? "" : "reported " + ActionWords::oneLine(reportedText(stage.latest)));
    }

    {
        // Place 6 is right after the c typed above. The stage settles in mid-composition, which
        // gives a pending redraw its chance to break the composition off.
        field.select(6);
        field.mark(QStringLiteral("に"), 1);
        stage.settle();
        const bool firstAnswer = field.composing();
        const auto firstRange = field.markedRange();
        const std::string firstString = field.string();
        field.mark(QStringLiteral("にほ"), 2);
        stage.settle();
        const bool secondAnswer = field.composing();
        const auto secondRange = field.markedRange();
        const std::string secondString = field.string();
        field.commit(QStringLiteral("日本"));
        stage.settle();
        // 日本 takes the place of にほ and is two units long, so the cursor ends at 6 + 2 = 8.
        const std::string expected = "テストabc日本1\nテスト2";
        const bool passed = firstAnswer && firstRange == std::pair { 6, 1 } && firstString == "テストabcに1\nテスト2"
            && secondAnswer && secondRange == std::pair { 6, 2 } && secondString == "テストabcにほ1\nテスト2"
            && !field.composing() && field.string() == expected && field.location() == 8
            && reportedText(stage.latest) == expected;
        list.record("テキストの欄: 日本語入力で変換している間、変換中の文字が途切れず、確定した文字が打った所に入る 欄="
                + ActionWords::oneLine(field.string()) + " 変換中=" + (firstAnswer ? "true" : "false") + ","
                + (secondAnswer ? "true" : "false") + " 位置=" + std::to_string(field.location()),
            passed,
            passed
                ? ""
                : "while composing " + ActionWords::oneLine(firstString) + " then " + ActionWords::oneLine(secondString)
                    + ", reported " + ActionWords::oneLine(reportedText(stage.latest)));
    }

    {
        // Return at 3 splits the line and leaves the cursor at 4, x moves it to 5, Backspace takes
        // it back to 4 and y ends at 5. The tail abc日本1 has to move to the new line unharmed.
        field.select(3);
        field.key(Qt::Key_Return);
        stage.settle();
        type(QStringLiteral("x"));
        field.key(Qt::Key_Backspace);
        stage.settle();
        type(QStringLiteral("y"));
        const std::string expected = "テスト\nyabc日本1\nテスト2";
        const bool passed
            = field.string() == expected && field.location() == 5 && reportedText(stage.latest) == expected;
        list.record("テキストの欄: 途中で改行して打ち、1 文字消して打ち直しても、その場所のまま 欄="
                + ActionWords::oneLine(field.string()) + " 位置=" + std::to_string(field.location()),
            passed, passed ? "" : "reported " + ActionWords::oneLine(reportedText(stage.latest)));
    }
}

// A binding that counts its writes.
struct Counting {
    std::shared_ptr<Assignment> box;
    std::shared_ptr<int> counter = std::make_shared<int>(0);

    explicit Counting(Assignment start)
        : box(std::make_shared<Assignment>(std::move(start)))
    {
    }

    Binding<Assignment> binding() const
    {
        return { [box = box] { return *box; },
            [box = box, counter = counter](Assignment next) {
                *box = std::move(next);
                ++*counter;
            } };
    }
    // Changes the stored action without going through the binding, so the counter stays as it is.
    void put(AssignmentAction action) const { box->action = std::move(action); }
};

const Shortcut commandC = Shortcut("c", { Modifier::command }, std::nullopt);
const Shortcut commandV = Shortcut("v", { Modifier::command }, std::nullopt);
// The link field keeps this trailing space but drops the leading one of paddedLink, so the padded
// form is stored as exactly this text.
const std::string sampleLink = "https://example.com/a ";
const std::string paddedLink = " " + sampleLink;
const std::string bareLink = "https://example.com";

void pasteWayCases(CheckList& list)
{
    list.add(
        "貼る方法では、このデスクトップでテキストがどう届くか（クリップボードで貼る・デスクトップが認めなければ打つ・"
        "打つ）を出す。打つ方法では出さない",
        [] {
            struct Case {
                PasteWay way;
                TextKey said;
            };
            const Case cases[] = { { PasteWay::clipboard, TextKey::methodWayClipboard },
                { PasteWay::clipboardElseTyping, TextKey::methodWayConfirmed },
                { PasteWay::typing, TextKey::methodWayTyping } };
            bool passed = true;
            // Results are combined with &= instead of returning at the first failure, so the
            // remaining ways are still tried.
            for (const Case& c : cases) {
                ActionEditorServices services;
                services.pasteWay = c.way;
                Stage stage(sample(TextAction { "a", TextAction::Method::paste }), services);
                stage.settle();
                const QString words = QString::fromStdString(tr(c.said));
                const auto shown = [&] {
                    std::vector<QString> lines;
                    for (const QLabel* label : stage.rows->findChildren<QLabel*>()) {
                        // isVisible() would be false for children of a window never shown;
                        // isVisibleTo() tells whether the label would be seen if the window were.
                        if (label->isVisibleTo(stage.window.get())
                            && (label->text() == QString::fromStdString(tr(TextKey::methodWayClipboard))
                                || label->text() == QString::fromStdString(tr(TextKey::methodWayConfirmed))
                                || label->text() == QString::fromStdString(tr(TextKey::methodWayTyping))))
                            lines.push_back(label->text());
                    }
                    return lines;
                };
                const std::vector<QString> pasting = shown();
                passed &= expect(pasting == std::vector { words },
                    std::to_string(static_cast<int>(c.way)) + ": " + std::to_string(pasting.size())
                        + " lines of the way, not \"" + words.toStdString() + "\"");
                stage.rows->fields().setTextMethod(TextAction::Method::type);
                stage.settle();
                passed &= expect(shown().empty(), std::to_string(static_cast<int>(c.way)) + ": shown for typing");
            }
            return passed;
        });
}

// The cases share one box, one set of fields and one counter. Their bodies refer to these locals,
// so they have to run before this function returns.
void bindingCases(CheckList& list)
{
    const Counting counting(sample(TextAction { "a", TextAction::Method::type }));
    const ActionFields fields(counting.binding());
    int& counter = *counting.counter;

    list.add("入力の欄の読み書き（テキスト）: "
             "打った直後にたずねても、打ったあとの文字を答える。同じ中身なら書かない。送り方を変えても文字は今のまま",
        [&] {
            // The count is 1 after ab, stays 1 for the same text and the same method, then goes to
            // 2 for the change to paste and 3 for the last text. That text is fitted on the way
            // in: \r\n becomes \n and the bell character is dropped.
            fields.setTextValue("ab");
            const std::string firstRead = fields.textValue();
            const AssignmentAction firstAction = counting.box->action;
            const int firstCount = counter;
            fields.setTextValue("ab");
            fields.setTextMethod(TextAction::Method::type);
            const int secondCount = counter;
            fields.setTextMethod(TextAction::Method::paste);
            fields.setTextValue("abc\r\nd\a");
            return expectEqual("first read", std::string("ab"), firstRead)
                && expect(firstAction == AssignmentAction(TextAction { "ab", TextAction::Method::type }),
                    "the first write is not the text “ab” typed")
                && expectEqual("first count", 1, firstCount) && expectEqual("second count", 1, secondCount)
                && expect(counting.box->action == AssignmentAction(TextAction { "abc\nd", TextAction::Method::paste }),
                    "the last write is not the fitted text pasted")
                && expectEqual("read", std::string("abc\nd"), fields.textValue()) && expectEqual("count", 3, counter);
        });

    list.add("入力の欄の読み書き（リンク・ショートカットの名前）: "
             "打った直後にたずねても、打ったあとの文字を答える。欄と同じ中身なら書かない（残さない文字を打ったときは、"
             "欄を描き直すために書く）",
        [&] {
            counting.put(LinkTarget { "" });
            counter = 0;
            fields.setLinkValue(paddedLink);
            const std::string firstRead = fields.linkValue("stale");
            const int firstCount = counter;
            fields.setLinkValue(sampleLink);
            const int secondCount = counter;
            // This differs from the stored text although it is fitted to the same value. It still
            // writes, so that the field is redrawn without the dropped space, and the count goes
            // from 1 to 2.
            fields.setLinkValue(paddedLink);
            const int thirdCount = counter;
            const std::string secondRead = fields.linkValue("stale");
            counting.put(ShortcutRun { "" });
            const int base = counter;
            fields.setShortcutName("Start Focus");
            const std::string thirdRead = fields.shortcutName("stale");
            const int difference = counter - base;
            fields.setShortcutName("Start Focus");
            return expectEqual("first read", sampleLink, firstRead) && expectEqual("first count", 1, firstCount)
                && expectEqual("second count", 1, secondCount) && expectEqual("third count", 2, thirdCount)
                && expectEqual("second read", sampleLink, secondRead)
                && expectEqual("third read", std::string("Start Focus"), thirdRead)
                && expectEqual("difference", 1, difference) && expectEqual("count", base + 1, counter)
                && expect(counting.box->action == AssignmentAction(ShortcutRun { "Start Focus" }),
                    "the name stored is not “Start Focus”");
        });

    list.add("入力の欄の読み書き: "
             "種類の違う欄からは書かない。渡された文字をそのまま返しただけでは書かない（書き方が変わる文字でも。割り当"
             "てを書き換えるのは、その人が打ったときだけ）",
        [&] {
            counting.put(LinkTarget { bareLink });
            counter = 0;
            fields.setTextValue("typed into the wrong field");
            fields.setTextMethod(TextAction::Method::type);
            fields.setShortcutName("x");
            fields.setKeySequence(KeySequence { { KeySequence::Step::wait(100) } });
            const int count = counter;
            const AssignmentAction after = counting.box->action;
            // put() stores the text unfitted, with \r\n. The same text handed back has to be
            // compared before fitting; compared afterwards, it would differ from the box and
            // rewrite the assignment.
            counting.put(TextAction { "first\r\nsecond", TextAction::Method::paste });
            fields.setTextValue("first\r\nsecond");
            return expectEqual("count", 0, count)
                && expect(after == AssignmentAction(LinkTarget { bareLink }), "a field of another kind wrote")
                && expectEqual("count after handing back", 0, counter)
                && expect(counting.box->action
                        == AssignmentAction(TextAction { "first\r\nsecond", TextAction::Method::paste }),
                    "handing back the stored text rewrote it");
        });

    list.add(
        "入力の欄の読み書き（キーの連続）: 続けて 2 つ足しても、どちらも入る（描いたときの古い並びに足さない）", [&] {
            counting.put(KeySequence { { KeySequence::Step::press(commandC) } });
            counter = 0;
            // An empty sequence plays the outdated list a row was drawn with. Used as the base, it
            // would make the second addition wipe out the first; read from the box, the steps grow
            // from 1 to 2 to 3.
            const KeySequence drawn {};
            KeySequence sequence = fields.keySequence(drawn);
            sequence.steps.push_back(KeySequence::Step::wait(300));
            fields.setKeySequence(sequence);
            sequence = fields.keySequence(drawn);
            sequence.steps.push_back(KeySequence::Step::press(commandV));
            fields.setKeySequence(sequence);
            fields.setKeySequence(fields.keySequence(drawn));
            const KeySequence last = fields.keySequence(drawn);
            const KeySequence expected { { KeySequence::Step::press(commandC), KeySequence::Step::wait(300),
                KeySequence::Step::press(commandV) } };
            return expectEqual("steps", std::size_t { 3 }, last.steps.size()) && expectEqual("count", 2, counter)
                && expect(
                    counting.box->action == AssignmentAction(expected), "the stored sequence is not ⌘C, 300 ms, ⌘V");
        });
}

} // namespace

CheckResults run()
{
    CheckList list;
    windowCases(list);
    pasteWayCases(list);
    bindingCases(list);
    CheckResults results = list.take();
    // Added at the end, the prefix covers recorded results and added cases alike.
    for (CheckResult& result : results)
        result.name = prefix + result.name;
    return results;
}

} // namespace quorlin::ActionEditorCheck
