#include "quorlin/engine/Notice.hpp"

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "quorlin/text/Localization.hpp"

#include <cstddef>

namespace quorlin {

namespace {

// At most `most` characters of one line of text; longer lines keep
// `most` − 1 and end in "…". Only the first `taken` characters are
// looked at, so a huge text costs no more than a long one.
std::string oneLineCut(std::string_view text, std::size_t taken, std::size_t most)
{
    std::string line = ActionWords::oneLine(Unicode::graphemePrefix(text, taken));
    if (Unicode::graphemeCount(line) <= most)
        return line;
    return Unicode::graphemePrefix(line, most - 1) + "…";
}

} // namespace

std::string Notice::summary() const
{
    std::string joined;
    for (const std::string* part : { &title, &name, &detail }) {
        if (part->empty())
            continue;
        if (!joined.empty())
            joined += ", ";
        joined += *part;
    }
    return joined;
}

Notice Notice::make(const Gesture& gesture, Showing showing, std::string_view baseText, std::string_view note,
    std::string_view gestureName, std::string_view appName, bool trying)
{
    const InterfaceLanguage& language = InterfaceLanguage::shared();
    Notice notice;
    notice.gesture = gesture;

    std::string base(baseText);
    bool noteShown = false;
    switch (showing) {
    case Showing::doneWithNote:
        notice.tone = Tone::done;
        noteShown = true;
        break;
    case Showing::doneWithoutNote:
        notice.tone = Tone::done;
        break;
    case Showing::triedWithNote:
        notice.tone = Tone::tried;
        noteShown = true;
        break;
    case Showing::triedWithoutNote:
        notice.tone = Tone::tried;
        break;
    case Showing::notDone:
        if (trying) {
            notice.tone = Tone::tried;
            base = language.text(TextKey::noticeTry, { FormatArgument(base) });
        } else {
            notice.tone = Tone::notDone;
        }
        break;
    }

    notice.title = oneLineCut(base, 320, 160);
    const std::string noteLine = oneLineCut(note, 120, 60);
    if (noteShown && !noteLine.empty() && noteLine != base)
        notice.name = language.text(TextKey::quoted, { FormatArgument(noteLine) });

    std::string detail(gestureName);
    if (!appName.empty() && appName != "?") {
        if (!detail.empty())
            detail += language.text(TextKey::listDot);
        detail += appName;
    }
    notice.detail = oneLineCut(detail, 200, 100);
    return notice;
}

FeedbackOutput FeedbackOutput::silent()
{
    return { [](const Notice&) {}, [] {}, [] {} };
}

} // namespace quorlin
