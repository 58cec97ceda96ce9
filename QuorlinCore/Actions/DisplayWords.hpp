// Safe words for text that reaches the screen from outside the program: the
// text of a text action, names of applications, groups and shortcuts, links
// and paths from the settings file, hand-written notes. Nothing of it is
// shown raw: characters that would be invisible, would turn the direction of
// the text around them or would break a one-line label become visible marks
// such as ⟨U+202E⟩, and line breaks and tabs show as ↩ and ⇥.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorlin::ActionWords {

// "⟨U+" + upper-case hexadecimal without leading zeros + "⟩".
std::string mark(char32_t scalar);

// Line and paragraph separators become line feeds; controls other than line
// feed and tab, direction-changing characters and format characters standing
// on their own become their marks. Format characters inside a visible
// character (the joiners of an emoji sequence) stay, so emoji survive.
std::string shown(std::string_view text);

// For multi-line display: line endings unified to line feeds, shown(), each
// line feed as "↩" plus the line feed, each tab as "⇥".
std::string marked(std::string_view text);

// 1 plus the number of line breaks (CR LF counted once); the empty text has one line.
std::size_t lines(std::string_view text);

// On one line, for badges and notices: line feeds as "↩", tabs as "⇥",
// blanks trimmed at both ends. A lone carriage return shows as ⟨U+D⟩.
std::string oneLine(std::string_view text);

// A safe one-line label of at most `most` characters (grapheme clusters),
// followed by "…" when cut: also every format character marked, runs of
// blank-looking characters made one blank, box-drawing lines made hyphens.
std::string label(std::string_view text, std::size_t most);

} // namespace quorlin::ActionWords
