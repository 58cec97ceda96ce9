#include "QuorlinCore/Actions/DisplayWords.hpp"

#include <vector>

#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin::ActionWords {

namespace {

constexpr std::string_view returnSymbol = "↩";
constexpr std::string_view tabSymbol = "⇥";

// The Hangul fillers and the blank Braille pattern draw nothing, like blanks.
bool isBlankLooking(char32_t scalar)
{
    return TextClasses::isWhiteSpace(scalar) || scalar == 0x115F || scalar == 0x1160 || scalar == 0x2800
        || scalar == 0x3164 || scalar == 0xFFA0;
}

bool isBoxDrawing(char32_t scalar)
{
    return scalar >= 0x2500 && scalar <= 0x259F;
}

// Blanks that do not break a line, at both ends.
std::string trimmedBlanks(std::string_view text)
{
    const std::vector<char32_t> scalars = Unicode::scalars(text);
    std::size_t begin = 0;
    std::size_t end = scalars.size();
    while (begin < end && TextClasses::isSpaceOrTab(scalars[begin]))
        ++begin;
    while (end > begin && TextClasses::isSpaceOrTab(scalars[end - 1]))
        --end;
    std::string out;
    for (std::size_t i = begin; i < end; ++i)
        Unicode::appendUTF8(out, scalars[i]);
    return out;
}

std::string unifiedLineEnds(std::string_view text)
{
    return TextClasses::replacingAll(TextClasses::replacingAll(text, "\r\n", "\n"), "\r", "\n");
}

// CR LF as one line feed, shown(), line feeds and tabs as symbols, blanks trimmed.
std::string oneLineShown(std::string_view text)
{
    std::string out = shown(TextClasses::replacingAll(text, "\r\n", "\n"));
    out = TextClasses::replacingAll(out, "\n", returnSymbol);
    out = TextClasses::replacingAll(out, "\t", tabSymbol);
    return trimmedBlanks(out);
}

} // namespace

std::string mark(char32_t scalar)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string digits;
    do {
        digits.insert(digits.begin(), hex[scalar & 0xF]);
        scalar >>= 4;
    } while (scalar != 0);
    return "⟨U+" + digits + "⟩";
}

std::string shown(std::string_view text)
{
    const std::vector<char32_t> scalars = Unicode::scalars(text);
    const std::vector<bool> standalone = TextClasses::standaloneFormats(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < scalars.size(); ++i) {
        const char32_t scalar = scalars[i];
        if (TextClasses::isLineOrParagraphSeparator(scalar))
            out.push_back('\n');
        else if (TextClasses::isControl(scalar) && scalar != U'\n' && scalar != U'\t')
            out += mark(scalar);
        else if (TextClasses::isDirectionChanging(scalar) || standalone[i])
            out += mark(scalar);
        else
            Unicode::appendUTF8(out, scalar);
    }
    return out;
}

std::string marked(std::string_view text)
{
    std::string out = shown(unifiedLineEnds(text));
    out = TextClasses::replacingAll(out, "\n", std::string(returnSymbol) + "\n");
    return TextClasses::replacingAll(out, "\t", tabSymbol);
}

std::size_t lines(std::string_view text)
{
    std::size_t count = 1;
    for (const char32_t scalar : Unicode::scalars(TextClasses::replacingAll(text, "\r\n", "\n"))) {
        switch (scalar) {
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x85:
        case 0x2028:
        case 0x2029:
            ++count;
            break;
        default:
            break;
        }
    }
    return count;
}

std::string oneLine(std::string_view text)
{
    return oneLineShown(text);
}

std::string label(std::string_view text, std::size_t most)
{
    const std::string line = oneLineShown(text);
    std::string collapsed;
    bool inBlanks = false;
    for (const char32_t scalar : Unicode::scalars(line)) {
        if (isBlankLooking(scalar)) {
            if (!inBlanks)
                collapsed.push_back(' ');
            inBlanks = true;
            continue;
        }
        inBlanks = false;
        if (TextClasses::isFormat(scalar))
            collapsed += mark(scalar);
        else if (isBoxDrawing(scalar))
            collapsed.push_back('-');
        else
            Unicode::appendUTF8(collapsed, scalar);
    }
    const std::string result = trimmedBlanks(collapsed);
    if (Unicode::graphemeCount(result) > most)
        return Unicode::graphemePrefix(result, most) + "…";
    return result;
}

} // namespace quorlin::ActionWords
