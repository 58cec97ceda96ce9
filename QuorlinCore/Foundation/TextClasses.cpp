/*
 * Classifies single scalars by utf8proc's Unicode data, cuts UTF-8 text into user-perceived
 * characters, and has a few helpers that change text byte by byte. The two functions that need
 * character boundaries share one walk, which decodes a scalar, asks utf8proc whether a new
 * character starts there and hands the answer to a lambda. Ill-formed bytes reach the classes as
 * U+FFFD.
 */
#include "QuorlinCore/Foundation/TextClasses.hpp"

#include <utf8proc.h>

#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin::TextClasses {

namespace {

const utf8proc_property_t* property(char32_t scalar)
{
    return utf8proc_get_property(static_cast<utf8proc_int32_t>(scalar));
}

utf8proc_category_t category(char32_t scalar)
{
    return utf8proc_category(static_cast<utf8proc_int32_t>(scalar));
}

// Calls visit(scalar, byteOffset, startsCharacter) for every scalar.
template <typename Visitor> void walk(std::string_view text, Visitor&& visit)
{
    // utf8proc remembers earlier scalars in this state (flag pairs, emoji sequences), so one state
    // has to live through the whole text and see each pair in order.
    utf8proc_int32_t state = 0;
    char32_t previous = 0;
    std::size_t offset = 0;
    bool first = true;
    while (offset < text.size()) {
        const Unicode::Decoded decoded = Unicode::decodeAt(text, offset);
        // The first scalar has nothing before it to break from, so it starts a character unasked.
        // "e", U+0301, "x" gives starts at offsets 0 and 3, not at 1.
        const bool starts = first
            || utf8proc_grapheme_break_stateful(
                static_cast<utf8proc_int32_t>(previous), static_cast<utf8proc_int32_t>(decoded.scalar), &state);
        visit(decoded.scalar, offset, starts);
        first = false;
        previous = decoded.scalar;
        offset += decoded.byteCount;
    }
}

} // namespace

bool isControl(char32_t scalar)
{
    return category(scalar) == UTF8PROC_CATEGORY_CC;
}

bool isFormat(char32_t scalar)
{
    return category(scalar) == UTF8PROC_CATEGORY_CF;
}

bool isWhiteSpace(char32_t scalar)
{
    switch (category(scalar)) {
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
        return true;
    default:
        // These controls have category Cc, so the separator cases above miss them.
        return (scalar >= 0x09 && scalar <= 0x0D) || scalar == 0x85;
    }
}

bool isLineOrParagraphSeparator(char32_t scalar)
{
    const auto kind = category(scalar);
    return kind == UTF8PROC_CATEGORY_ZL || kind == UTF8PROC_CATEGORY_ZP;
}

bool isDirectionChanging(char32_t scalar)
{
    const utf8proc_property_t* data = property(scalar);
    switch (data->bidi_class) {
    case UTF8PROC_BIDI_CLASS_LRE:
    case UTF8PROC_BIDI_CLASS_LRO:
    case UTF8PROC_BIDI_CLASS_RLE:
    case UTF8PROC_BIDI_CLASS_RLO:
    case UTF8PROC_BIDI_CLASS_PDF:
    case UTF8PROC_BIDI_CLASS_LRI:
    case UTF8PROC_BIDI_CLASS_RLI:
    case UTF8PROC_BIDI_CLASS_FSI:
    case UTF8PROC_BIDI_CLASS_PDI:
        return true;
    case UTF8PROC_BIDI_CLASS_L:
    case UTF8PROC_BIDI_CLASS_R:
    case UTF8PROC_BIDI_CLASS_AL:
        // Ordinary letters share these classes, so the class alone is not enough: "a" is L but no
        // format character, while U+200E is both.
        return data->category == UTF8PROC_CATEGORY_CF && data->boundclass != UTF8PROC_BOUNDCLASS_PREPEND;
    default:
        return false;
    }
}

std::vector<bool> standaloneFormats(std::string_view text)
{
    std::vector<bool> flags;
    walk(text, [&](char32_t scalar, std::size_t, bool starts) {
        // One flag per scalar, not per byte. U+200B between two letters gives true; a joiner that
        // continues an emoji gives false, since it starts nothing.
        flags.push_back(starts && isFormat(scalar) && property(scalar)->boundclass != UTF8PROC_BOUNDCLASS_PREPEND);
    });
    return flags;
}

std::vector<std::string_view> graphemes(std::string_view text)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    walk(text, [&](char32_t, std::size_t offset, bool starts) {
        // A start closes the piece before it; the offset test keeps the very first scalar from
        // adding an empty piece. The pieces are views into the caller's bytes.
        if (starts && offset > start) {
            pieces.push_back(text.substr(start, offset - start));
            start = offset;
        }
    });
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

std::string asciiLowercased(std::string_view text)
{
    std::string out(text);
    for (char& byte : out) {
        // Bytes of multi-byte scalars are 0x80 or above and never fall in this range, so UTF-8
        // stays intact.
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
    }
    return out;
}

std::string asciiUppercased(std::string_view text)
{
    std::string out(text);
    for (char& byte : out) {
        if (byte >= 'a' && byte <= 'z')
            byte = static_cast<char>(byte - 'a' + 'A');
    }
    return out;
}

std::string replacingAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(text.size());
    std::size_t position = 0;
    while (true) {
        const std::size_t found = text.find(from, position);
        // An empty search text matches everywhere without moving on, so it must leave here or the
        // loop would not end.
        if (found == std::string_view::npos || from.empty()) {
            out.append(text.substr(position));
            return out;
        }
        out.append(text.substr(position, found - position));
        out.append(to);
        // The search goes on behind the match and never enters inserted text: "aaa" with "aa"
        // replaced by "b" becomes "ba".
        position = found + from.size();
    }
}

} // namespace quorlin::TextClasses
