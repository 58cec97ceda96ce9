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

// A beginning of the text that holds its first `characters` characters and
// two more, or the whole text when it is not that long. What follows such a
// beginning can change neither those characters nor whether more come, so
// names from outside are never copied or walked whole.
std::string_view leading(std::string_view text, std::size_t characters)
{
    for (std::size_t bytes = 4 * characters + 64; bytes < text.size(); bytes *= 4) {
        const std::string_view part = text.substr(0, Unicode::scalarBoundary(text, bytes));
        if (Unicode::graphemeCount(part) >= characters + 2)
            return part;
    }
    return text;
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
    constexpr std::size_t titleTaken = 320;
    Notice notice;
    notice.gesture = gesture;

    std::string_view base = baseText;
    std::string tried;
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
            tried = language.text(TextKey::noticeTry, { FormatArgument(std::string(leading(base, titleTaken))) });
            base = tried;
        } else {
            notice.tone = Tone::notDone;
        }
        break;
    }

    notice.title = oneLineCut(base, titleTaken, 160);
    const std::string noteLine = oneLineCut(note, 120, 60);
    if (noteShown && !noteLine.empty() && noteLine != base)
        notice.name = language.text(TextKey::quoted, { FormatArgument(noteLine) });

    constexpr std::size_t detailTaken = 200;
    std::string detail(leading(gestureName, detailTaken));
    if (!appName.empty() && appName != "?" && detail.size() == gestureName.size()) {
        if (!detail.empty())
            detail += language.text(TextKey::listDot);
        detail += leading(appName, detailTaken);
    }
    notice.detail = oneLineCut(detail, detailTaken, 100);
    return notice;
}

FeedbackOutput FeedbackOutput::silent()
{
    return { [](const Notice&) {}, [] {}, [] {} };
}

} // namespace quorlin
