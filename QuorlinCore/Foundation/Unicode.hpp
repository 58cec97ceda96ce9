// Unicode helpers for UTF-8 text: well-formedness, canonical composition and
// equality, and the lengths the program counts in (user-perceived characters,
// UTF-16 code units, scalars). Every length names its unit; none is in bytes
// unless it says so.
//
// Ill-formed UTF-8 given to any function below (except isWellFormedUTF8) is
// read the way the Unicode standard recommends: each maximal ill-formed
// subpart stands for one U+FFFD REPLACEMENT CHARACTER.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin::Unicode {

// One decoded scalar and the number of bytes it took. An ill-formed subpart
// decodes to U+FFFD with `valid` false.
struct Decoded {
    char32_t scalar = 0;
    std::size_t byteCount = 0;
    bool valid = false;
};

// Decodes the scalar that starts at byte `offset` (which must be below the byte count).
Decoded decodeAt(std::string_view text, std::size_t offset);

// The first offset at or after `offset` that is not inside a scalar's bytes
// (a byte that does not continue one, or the end): where a text can be cut
// without splitting a character.
std::size_t scalarBoundary(std::string_view text, std::size_t offset);

// True when the bytes are well-formed UTF-8 by the Unicode standard: no
// overlong forms, no encoded surrogates, nothing above U+10FFFF, no stray or
// missing continuation bytes.
bool isWellFormedUTF8(std::string_view bytes);

// True when every byte is below 0x80.
bool isASCII(std::string_view bytes);

// The bytes with each ill-formed subpart replaced by U+FFFD; well-formed input
// comes back unchanged.
std::string repairedUTF8(std::string_view bytes);

// Normalization Form C (canonical composition). ASCII comes back unchanged
// without any table look-up.
std::string nfc(std::string_view text);

// True when the two texts are canonically equivalent (equal after NFC).
bool canonicallyEqual(std::string_view a, std::string_view b);

// Unit: user-perceived characters (extended grapheme clusters).
std::size_t graphemeCount(std::string_view text);

// The first `count` user-perceived characters (extended grapheme clusters) of
// the text; the whole text when it has no more than that.
std::string graphemePrefix(std::string_view text, std::size_t count);

// Unit: UTF-16 code units (scalars above U+FFFF count two).
std::size_t utf16Count(std::string_view text);

// Unit: Unicode scalars (code points that are not surrogates).
std::size_t scalarCount(std::string_view text);

// The first `count` Unicode scalars of the text.
std::string prefixScalars(std::string_view text, std::size_t count);

// The text's Unicode scalars in order.
std::vector<char32_t> scalars(std::string_view text);

// Appends the UTF-8 bytes of one scalar. A surrogate or a value above
// U+10FFFF is appended as U+FFFD, so the result stays well-formed.
void appendUTF8(std::string& out, char32_t scalar);

} // namespace quorlin::Unicode
