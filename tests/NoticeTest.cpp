// The notice built from a fired gesture: tone, title, name and detail, and
// where each is cut, counted in characters as the user sees them.
#include "quorlin/engine/Notice.hpp"
#include "quorlin/text/Localization.hpp"

#include "QuorlinCore/Foundation/Unicode.hpp"

#include <gtest/gtest.h>

namespace quorlin {
namespace {

// Fills the pattern for key in the shared interface language, so the expectations below aren't
// tied to the quotes or wording of one language.
std::string text(TextKey key, std::string argument)
{
    return InterfaceLanguage::shared().text(key, { FormatArgument(std::move(argument)) });
}

const Gesture threeTap = Gesture::tap(3);

TEST(Notice, ToneAndNoteFollowTheOutcome)
{
    using S = Notice::Showing;
    struct Row {
        S showing;
        bool trying;
        Notice::Tone tone;
        bool named;
    };
    // The trying flag decides the tone only for notDone: the same outcome gives notDone outside
    // try mode and tried inside it, while doneWithNote stays done either way.
    const Row rows[] = {
        { S::doneWithNote, false, Notice::Tone::done, true },
        { S::doneWithNote, true, Notice::Tone::done, true },
        { S::doneWithoutNote, false, Notice::Tone::done, false },
        { S::triedWithNote, true, Notice::Tone::tried, true },
        { S::triedWithoutNote, true, Notice::Tone::tried, false },
        { S::notDone, false, Notice::Tone::notDone, false },
        { S::notDone, true, Notice::Tone::tried, false },
    };
    for (const Row& row : rows) {
        // Every row passes the note "New Tab", so an empty name comes from the outcome and not
        // from an absent note. The note must also differ from the title, since a repeated one is
        // dropped.
        const Notice notice
            = Notice::make(threeTap, row.showing, "Ctrl+T", "New Tab", "3 fingers", "Editor", row.trying);
        EXPECT_EQ(notice.tone, row.tone) << static_cast<int>(row.showing) << " trying " << row.trying;
        EXPECT_EQ(notice.name, row.named ? text(TextKey::quoted, "New Tab") : "") << static_cast<int>(row.showing);
        EXPECT_EQ(notice.gesture, threeTap);
    }
}

TEST(Notice, NothingAssignedInTryModeSaysSoInTheTryWords)
{
    // A note is passed on purpose: notDone leaves the name empty even in try mode, and only the
    // title is wrapped in the try pattern.
    const Notice notice
        = Notice::make(threeTap, Notice::Showing::notDone, "Nothing assigned", "note", "3 fingers", "Editor", true);
    EXPECT_EQ(notice.tone, Notice::Tone::tried);
    EXPECT_EQ(notice.title, text(TextKey::noticeTry, "Nothing assigned"));
    EXPECT_EQ(notice.name, "");
    // Outside try mode the base words stand alone.
    EXPECT_EQ(Notice::make(threeTap, Notice::Showing::notDone, "Nothing assigned", "", "", "", false).title,
        "Nothing assigned");
}

TEST(Notice, ANoteThatRepeatsTheTitleIsNotShownTwice)
{
    // The outcome asks for the note, yet the name stays empty because its text equals the title.
    const Notice notice = Notice::make(threeTap, Notice::Showing::doneWithNote, "Ctrl+T", "Ctrl+T", "", "", false);
    EXPECT_EQ(notice.title, "Ctrl+T");
    EXPECT_EQ(notice.name, "");
}

TEST(Notice, LongTextsAreCutInCharactersAsTheUserSeesThem)
{
    // Three emoji held together by two joiners: five scalars and 18 bytes in UTF-8, but one
    // grapheme.
    const std::string family = "👨‍👩‍👧"; // one character of several scalars
    // The note at 60, the title at 160, the detail at 100.
    const std::string note80(80, 'n');
    // The ellipsis counts towards the limit: 80 characters become 59 plus "…", which is 60. The
    // quotes are added after the cut and don't count. Exactly 60 characters, as in the next case,
    // stay whole.
    const Notice cutNote = Notice::make(threeTap, Notice::Showing::doneWithNote, "Ctrl+T", note80, "", "", false);
    EXPECT_EQ(cutNote.name, text(TextKey::quoted, std::string(59, 'n') + "…"));
    const Notice sixty
        = Notice::make(threeTap, Notice::Showing::doneWithNote, "Ctrl+T", std::string(60, 'n'), "", "", false);
    EXPECT_EQ(sixty.name, text(TextKey::quoted, std::string(60, 'n')));

    std::string longTitle;
    for (int i = 0; i < 200; ++i)
        longTitle += family;
    // 200 families are 1000 scalars, so a limit counted in scalars or bytes would keep far fewer
    // of them. Counted in graphemes, 159 whole families and the ellipsis make 160.
    const Notice cutTitle = Notice::make(threeTap, Notice::Showing::notDone, longTitle, "", "", "", false);
    EXPECT_EQ(Unicode::graphemeCount(cutTitle.title), 160u);
    EXPECT_EQ(cutTitle.title, Unicode::graphemePrefix(longTitle, 159) + "…");

    // The limit applies to the joined detail. The 150 letters of the gesture fill it alone, so the
    // separator and "Editor" fall away and 99 letters plus "…" remain.
    const Notice cutDetail
        = Notice::make(threeTap, Notice::Showing::notDone, "t", "", std::string(150, 'g'), "Editor", false);
    EXPECT_EQ(cutDetail.detail, std::string(99, 'g') + "…");
}

TEST(Notice, TextsAreMadeOneLine)
{
    // Outer spaces are trimmed, while an inner line break or tab turns into a visible sign instead
    // of vanishing.
    const Notice notice = Notice::make(
        threeTap, Notice::Showing::doneWithNote, "  first\nsecond ", "a\tb", "3 fingers", "Ed\nitor", false);
    EXPECT_EQ(notice.title, "first↩second");
    EXPECT_EQ(notice.name, text(TextKey::quoted, "a⇥b"));
    EXPECT_EQ(notice.detail.find('\n'), std::string::npos);
}

TEST(Notice, DetailNamesTheGestureAndAKnownApplication)
{
    const std::string dot = InterfaceLanguage::shared().text(TextKey::listDot);
    EXPECT_EQ(Notice::make(threeTap, Notice::Showing::notDone, "t", "", "3 fingers", "Editor", false).detail,
        "3 fingers" + dot + "Editor");
    // "?" stands for an unknown application and is left out along with the separator, which
    // appears only between two present parts.
    EXPECT_EQ(Notice::make(threeTap, Notice::Showing::notDone, "t", "", "3 fingers", "?", false).detail, "3 fingers");
    EXPECT_EQ(Notice::make(threeTap, Notice::Showing::notDone, "t", "", "", "Editor", false).detail, "Editor");
    EXPECT_EQ(Notice::make(threeTap, Notice::Showing::notDone, "t", "", "", "", false).detail, "");
}

TEST(Notice, SummaryJoinsTheTextsThatAreThere)
{
    Notice notice;
    notice.title = "Ctrl+T";
    notice.detail = "3 fingers";
    EXPECT_EQ(notice.summary(), "Ctrl+T, 3 fingers");
    // The summary's order is fixed as title, name, detail, and empty texts add no comma. The name
    // is taken as it is, with its quotes already in place.
    notice.name = "“New Tab”";
    EXPECT_EQ(notice.summary(), "Ctrl+T, “New Tab”, 3 fingers");
    EXPECT_EQ(Notice {}.summary(), "");
}

} // namespace
} // namespace quorlin
