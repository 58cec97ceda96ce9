// The character classes that the action limits, the open rules and the
// display words judge outside text by, all read from utf8proc's Unicode data
// (general category, bidirectional class, grapheme-cluster breaks), so that a
// new Unicode version cannot slip a character past a hand-made list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorlin::TextClasses {

// General category Cc: U+0000–U+001F and U+007F–U+009F.
bool isControl(char32_t scalar);
// General category Cf.
bool isFormat(char32_t scalar);
// The White_Space property: the separators (Zs, Zl, Zp) and the five line and
// tab controls U+0009–U+000D and U+0085.
bool isWhiteSpace(char32_t scalar);
// U+2028 and U+2029, the line and paragraph separators (categories Zl, Zp).
bool isLineOrParagraphSeparator(char32_t scalar);
// Characters that change the direction of the text around them: the explicit
// embeddings, overrides, isolates and their pops (by their bidirectional
// class), and the invisible marks of a strong direction (U+061C, U+200E,
// U+200F: format characters whose bidirectional class is L, R or AL, apart
// from the prepended number signs, which are visible).
bool isDirectionChanging(char32_t scalar);
// A format character is invisible when it stands as a user-perceived
// character of its own (a zero-width space, a word joiner, a byte-order
// mark); one that belongs to a visible character (the joiner inside an emoji
// sequence, the tags of a flag, a non-joiner after a letter) is part of how
// that character is drawn.
std::vector<bool> standaloneFormats(std::string_view text);

// The text's user-perceived characters (extended grapheme clusters) in order;
// a carriage return followed by a line feed is one character.
std::vector<std::string_view> graphemes(std::string_view text);

// The text with ASCII letters lowered; every other byte unchanged.
std::string asciiLowercased(std::string_view text);
// The text with ASCII letters raised; every other byte unchanged.
std::string asciiUppercased(std::string_view text);

// The value of an ASCII hexadecimal digit (either case); -1 for any other byte.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Every occurrence of `from` replaced by `to`.
std::string replacingAll(std::string_view text, std::string_view from, std::string_view to);

} // namespace quorlin::TextClasses
