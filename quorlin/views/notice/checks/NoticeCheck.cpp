/*
 * Builds the notice panel, the notice view and the tray picture in memory and compares their
 * flags, sizes and pixels with what a notice needs, without putting anything on a screen. Most
 * cases join their expectations with & and not &&, so that one failing expectation does not keep
 * the others from being evaluated and the failure names each thing that is off. The last function
 * appends the groups that drive the engine and this file's own group to one list. Views and panels
 * are real widgets, so a QApplication must exist before the panel's cases run.
 */
#include "quorlin/views/notice/checks/NoticeCheck.hpp"

#include "QuorlinCore/SelfTest/ShapeSamples.hpp"
#include "quorlin/engine/NoticeGiver.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/notice/NoticePanel.hpp"
#include "quorlin/views/notice/NoticeView.hpp"

#include "quorlin/views/shell/StatusIcon.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>
#include <set>
#include <string>

namespace quorlin::NoticeCheck {

namespace {

std::string sizeText(QSize size)
{
    return "(" + std::to_string(size.width()) + ", " + std::to_string(size.height()) + ")";
}

// std::to_string prints a double with six decimals, so a left edge of 560 reads 560.000000 in a
// failure text.
std::string rectText(QRectF rect)
{
    return "(" + std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + ", " + std::to_string(rect.width()) + ", "
        + std::to_string(rect.height()) + ")";
}

// The tray picture of 18 by 18 for these flags, as PNG bytes; empty when it
// could not be drawn or encoded.
QByteArray iconBytes(const QIcon& icon, bool paused, bool trying, bool attention)
{
    constexpr int side = 18;
    // A new QImage holds uninitialised pixels. Without the transparent fill two equal icons could
    // give different bytes, and the comparison of states would mean nothing.
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        // The painter has to end before the picture is saved, which is what the inner braces are
        // for. On the early return it also goes first, being declared after the picture it paints
        // on.
        QPainter painter(&picture);
        if (!StatusIcon::draw(painter, icon, QRectF(0, 0, side, side), paused, trying, attention))
            return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, so nothing has to be copied out of it afterwards. An
    // encoder that fails gives the same empty result as a drawing that fails, and the caller tests
    // only for empty.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return {};
    return bytes;
}

// Takes the edges of the screen as limits, both ends included, so a frame that touches an edge
// still counts. For a screen to the left of the main one minX is negative, for example -1920 with
// maxX 0.
bool within(QRectF frame, double minX, double maxX, double minY)
{
    return frame.left() >= minX && frame.left() + frame.width() <= maxX && frame.top() >= minY;
}

} // namespace

CheckResults panelChecks()
{
    CheckList checks;
    // The panel as the notices get it, read and never shown.
    std::unique_ptr<QWidget> panel = NoticePanel::makePanel();
    // The flags are a copy taken once, while focus policy, attributes and visibility are asked of
    // the widget itself. Nothing here may show the panel, since the first case also expects that
    // making it left it hidden.
    const Qt::WindowFlags flags = panel->windowFlags();

    checks.add("キーボードを受けるウィンドウにも、メインのウィンドウにもならず、出してもアプリを前面にしない", [&] {
        return expect(flags.testFlag(Qt::WindowDoesNotAcceptFocus), "the panel accepts the keyboard focus")
            & expect(panel->focusPolicy() == Qt::NoFocus, "the panel takes focus")
            & expect(panel->testAttribute(Qt::WA_ShowWithoutActivating), "showing the panel activates it")
            & expect(flags.testFlag(Qt::FramelessWindowHint), "the panel has a title bar")
            & expect(panel->windowType() == Qt::Tool, "the panel is an application window")
            & expect(!panel->isVisible(), "the panel is visible");
    });
    checks.add("クリックを受けない（下のウィンドウに届く）", [&] {
        // Two layers have to let a click through: the window flag makes the window system pass it
        // to the window below, and the attribute keeps Qt from delivering it inside this program.
        return expect(flags.testFlag(Qt::WindowTransparentForInput), "the window system gives the panel clicks")
            & expect(panel->testAttribute(Qt::WA_TransparentForMouseEvents), "the panel takes mouse events");
    });
    checks.add(
        "どのデスクトップでも、フルスクリーンのアプリの上でも出る設定で、ほかのアプリのウィンドウより上にある", [&] {
            // A widget with WA_DeleteOnClose deletes itself when closed, which would free it a
            // second time under an owner such as the unique_ptr above. WA_QuitOnClose would let
            // closing a notice end the program when no other such window is open.
            return expect(flags.testFlag(Qt::WindowStaysOnTopHint), "the panel is not kept above other windows")
                & expect(!panel->testAttribute(Qt::WA_DeleteOnClose), "closing the panel deletes it")
                & expect(!panel->testAttribute(Qt::WA_QuitOnClose), "closing the panel quits the program");
        });
    checks.add("ダイアログ（確かめの問い・パスワードの入力など）の上には重ならない高さにある", [&] {
        // Bypassing the window manager would put the panel over its dialogs.
        return expect(panel->windowModality() == Qt::NonModal, "the panel is modal")
            & expect(!flags.testFlag(Qt::X11BypassWindowManagerHint), "the panel bypasses the window manager")
            & expect(panel->windowType() != Qt::Popup && panel->windowType() != Qt::Dialog,
                "the panel is a popup or a dialog");
    });
    // The cases above hold the panel by reference, so it may go only after the last of them. The
    // cases below work on the static frame function and on views of their own.
    panel.reset();

    checks.add(
        "画面の下寄りの中央に出て、画面からはみ出さない（広すぎるとき・左にある 2 台目の画面・とても小さい画面）", [] {
            // Screens are given as x, y, width, height. A is the ordinary case: the screen runs
            // from 0 to 1440, so the centre must lie within 1 of 720 and the size of 320 by 96
            // must come back unchanged.
            const QRectF a = NoticePanel::frame({ 320, 96 }, { 0, 70, 1440, 800 });
            // B asks for 5000 on a screen 1440 wide, so the width has to shrink. C is a screen
            // from -1920 to 0, which catches a placement that takes 0 for the left edge. D is
            // smaller than the notice both ways, 200 by 60 against 320 by 96, and the frame must
            // still lie between 0 and 200 across.
            const QRectF b = NoticePanel::frame({ 5000, 96 }, { 0, 70, 1440, 800 });
            const QRectF c = NoticePanel::frame({ 320, 96 }, { -1920, 200, 1920, 1080 });
            const QRectF d = NoticePanel::frame({ 320, 96 }, { 0, 0, 200, 60 });
            return expect(std::abs(a.center().x() - 720) <= 1 && a.top() > 70 && a.top() + a.height() < 470
                           && a.width() == 320 && a.height() == 96,
                       "A " + rectText(a))
                & expect(b.left() >= 0 && b.left() + b.width() <= 1440, "B " + rectText(b))
                & expect(within(c, -1920, 0, 200), "C " + rectText(c))
                & expect(within(d, 0, 200, 0), "D " + rectText(d));
        });

    {
        const std::string name
            = "とても長い文でも、決まった幅に収まり、題は 2 行まで（短い文では、文の幅と 1 行の高さ）";
        // The sizes are worked out ahead of the verdict, and the result goes in through record and
        // not add, so that the failure text can quote both sizes.
        const QSize proposal(NoticePanel::proposalWidth, NoticePanel::proposalHeight);
        Notice longNotice;
        longNotice.gesture = Gesture::tap(3);
        // Four hundred letters without a space leave no word boundary to wrap at, so the view must
        // break or cut inside the word to stay within the proposed width.
        longNotice.title = std::string(400, 'W');
        longNotice.name = std::string(400, 'N');
        longNotice.detail = std::string(400, 'd');
        longNotice.tone = Notice::Tone::notDone;
        Notice shortNotice;
        shortNotice.gesture = Gesture::swipe(3, SwipeDirection::left);
        shortNotice.title = "⌘T";
        shortNotice.name = "New Tab";
        shortNotice.detail = "Three fingers · Safari";
        shortNotice.tone = Notice::Tone::done;
        const QSize longSize = NoticeView(longNotice).sizeFor(proposal);
        const QSize shortSize = NoticeView(shortNotice).sizeFor(proposal);
        // The short notice sets the height of one line. The long one must be more than 10 and less
        // than 30 taller, which leaves room for a second line but not for a third. If the short
        // one is 80 high, the long one passes from 91 to 109.
        const bool holds = shortSize.height() < 110 && longSize.height() > shortSize.height() + 10
            && longSize.height() < shortSize.height() + 30 && shortSize.width() > 100 && shortSize.width() < 400
            && longSize.width() > 580 && longSize.width() <= 621;
        const std::string sizes = " 長い文 " + sizeText(longSize) + " 短い文 " + sizeText(shortSize);
        checks.record(name, holds, "the notice sizes are off:" + sizes);
    }

    checks.add("割り当てのメモは、どの言語でも切らない（題と 1 行に並ばなければ、題とともに 2 行まで折り返す）", [] {
        const Shortcut reopen("t", { Modifier::control, Modifier::shift });
        const std::vector<TextKey> notes { TextKey::snapshotNoteReopenTab, TextKey::snapshotNoteAddressBar,
            TextKey::snapshotNoteTalk, TextKey::snapshotNoteNewTab };
        const QSize proposal(NoticePanel::proposalWidth, NoticePanel::proposalHeight);
        bool whole = true;
        // The choice of language is shared by the whole program, and the title and notes are
        // looked up after it. They must therefore be built inside the loop, or each round would
        // measure the texts of the language before it.
        for (const std::string_view language : InterfaceLanguage::offered) {
            InterfaceLanguage::shared().choose(std::string(language));
            const std::string title = tr(TextKey::noticeTry, tr(TextKey::noticeNotSent, label(reopen)));
            // Every sample note alone shows whole with the whole title; all of
            // them as one long note still show whole, the title giving way.
            std::vector<std::string> tried;
            std::string all;
            for (const TextKey note : notes) {
                tried.push_back(tr(note));
                // The joined note gets a space between two notes but none in front of the first.
                // It is tried as a fifth note after the four single ones.
                all += (all.empty() ? "" : " ") + tr(note);
            }
            tried.push_back(all);
            for (const std::string& note : tried) {
                const Notice notice = Notice::make(Gesture::shape("triangle"), Notice::Showing::triedWithNote, title,
                    note, tr(TextKey::snapshotTriangle), "Firefox", true);
                const NoticeView view(notice);
                const QSize size = view.sizeFor(proposal);
                const NoticeView::Whole shown = view.wholeTexts(proposal.width());
                // Only the joined note may cost the title its end. The note and the detail must
                // stay whole in each round.
                const bool titleWhole = shown.title || note == all;
                // The &= evaluates expect in each round, so one cut note does not hide those of
                // later languages, and the text names the language and the note.
                whole &= expect(shown.note && titleWhole && shown.detail && size.width() <= proposal.width(),
                    std::string(language) + ": the notice of the note " + note + " is cut (title "
                        + (shown.title ? "whole" : "cut") + ", note " + (shown.note ? "whole" : "cut")
                        + ") or too wide at " + sizeText(size));
            }
        }
        // Choosing nothing takes back the loop's last choice, which would otherwise stay in force
        // for the cases that follow.
        InterfaceLanguage::shared().choose(std::nullopt);
        return whole;
    });

    checks.add(
        "描いた形の表示は、その形の最初の見本を描く（形ごとに違い、見本のない形や他のジェスチャーの絵とも違う）", [] {
            // Shapes a and b come with samples, c is known but has none, and z, used below, is not
            // in the list at all.
            const std::vector<Shape> shapes { SelfTest::previewShape("triangle", "a", "A"),
                SelfTest::previewShape("circle", "b", "B"), Shape { "c", "C", {} } };
            const auto picture = [&](const Gesture& gesture) {
                Notice notice;
                notice.gesture = gesture;
                // Each picture has the same title, tone and empty detail, so a difference between
                // two images can only come from the glyph.
                notice.title = "T";
                notice.tone = Notice::Tone::done;
                notice.drawing = noticeDrawing(gesture, shapes);
                NoticeView view(notice);
                // A widget that was never shown has no size of its own making, so it takes its
                // hint first. render then paints it into the image without a window.
                view.resize(view.sizeHint());
                QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                view.render(&image);
                return image;
            };
            const QImage a = picture(Gesture::shape("a"));
            const QImage b = picture(Gesture::shape("b"));
            const QImage none = picture(Gesture::shape("c"));
            const QImage unknown = picture(Gesture::shape("z"));
            // QImage compares pixel by pixel. The two equalities on noticeDrawing test the data,
            // the image comparisons test that the view really draws from it, and c and z must fall
            // back to one and the same glyph.
            return expect(noticeDrawing(Gesture::shape("a"), shapes) == shapes[0].samples.front(),
                       "the first shape's notice does not carry its first drawing")
                & expect(noticeDrawing(Gesture::shape("c"), shapes).empty(), "a shape without drawings has one")
                & expect(noticeDrawing(Gesture::tap(3), shapes).empty(), "a tap carries a drawing")
                & expect(a != b, "two shapes show the same glyph")
                & expect(a != none && b != none, "a drawn shape shows the glyph of a shape without drawings")
                & expect(none == unknown, "a shape without drawings and an unknown one look different");
        });

    checks.add(
        "メニューバーのアイコン: 試しモードの絵は、動作中・一時停止中・注意の絵のどれとも違う（注意と重なっても違う）",
        [] {
            struct State {
                const char* name;
                bool paused;
                bool trying;
                bool attention;
            };
            const State states[] = {
                { "running", false, false, false },
                { "paused", true, false, false },
                { "attention", false, false, true },
                { "trying", false, true, false },
                { "trying with attention", false, true, true },
            };
            const QIcon icon = StatusIcon::trayIcon();
            // Equal pixels from the same encoder give equal bytes, so the set's size counts the
            // different looks. Five states must give 5, and two that look alike would give 4.
            std::set<QByteArray> distinct;
            bool drawn = true;
            for (const State& state : states) {
                const QByteArray bytes = iconBytes(icon, state.paused, state.trying, state.attention);
                // A failed picture is an empty array, which would still enter the set as one more
                // entry. This is why drawing is tested apart from the count.
                drawn &= expect(!bytes.isEmpty(), std::string("no picture for ") + state.name);
                distinct.insert(bytes);
            }
            return drawn & expectEqual("different pictures", std::size_t { 5 }, distinct.size());
        });
    return checks.take();
}

// The order here is the order of the results. The on-screen and wording groups share one prefix
// and so read as one group in the list.
CheckResults run()
{
    CheckList checks;
    checks.append(tryModeChecks(), "試しモード: ");
    checks.append(onScreenChecks(), "画面の表示: ");
    checks.append(wordingChecks(), "画面の表示: ");
    checks.append(feedbackChecks(), "触覚と音: ");
    checks.append(panelChecks(), "表示のパネル: ");
    return checks.take();
}

} // namespace quorlin::NoticeCheck
