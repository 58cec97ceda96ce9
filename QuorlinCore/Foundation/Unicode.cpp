/*
 * Decodes, checks, repairs, normalizes, measures and cuts UTF-8 text. Nearly everything rests on
 * one decoder that reports a scalar, its byte count and whether it was well-formed; the counting
 * and cutting functions visit its results in order through a shared loop. Offsets refer to the
 * original bytes, so a prefix is cut first and repaired afterwards. Pure ASCII takes shortcuts
 * past decoding and normalization where the result is already certain.
 */
#include "QuorlinCore/Foundation/Unicode.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utf8proc.h>

namespace quorlin::Unicode {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// Length of the run of ASCII bytes at the start, eight bytes at a time.
std::size_t asciiPrefixLength(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i + 8 <= size) {
        std::uint64_t chunk = 0;
        // Copied rather than read through a cast pointer, because the bytes need not be aligned
        // for a 64-bit read.
        std::memcpy(&chunk, data + i, 8);
        // A set top bit in any of the eight bytes ends the fast loop, whatever the byte order. The
        // loop below then finds the exact byte, and also handles a tail shorter than eight.
        if (chunk & 0x8080808080808080ULL)
            break;
        i += 8;
    }
    while (i < size && data[i] < 0x80)
        ++i;
    return i;
}

// Visits the scalars of the text (ill-formed subparts as U+FFFD) with the byte
// offset of each; stops early when the visitor returns false.
template <typename Visitor> void forEachScalar(std::string_view text, Visitor&& visit)
{
    std::size_t offset = 0;
    while (offset < text.size()) {
        const Decoded decoded = decodeAt(text, offset);
        if (!visit(decoded.scalar, offset))
            return;
        offset += decoded.byteCount;
    }
}

struct FreeDeleter {
    void operator()(utf8proc_uint8_t* pointer) const { std::free(pointer); }
};

} // namespace

// An ill-formed result covers just the bytes that still formed a possible beginning, so the next
// call starts at the byte that broke it. E2 82 41 gives U+FFFD for two bytes, then "A". The count
// is at least 1, which is what lets every loop over the text end.
Decoded decodeAt(std::string_view text, std::size_t offset)
{
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t available = text.size() - offset;
    const unsigned char lead = data[offset];
    if (lead < 0x80)
        return { lead, 1, true };

    // The well-formed ranges of the second byte depend on the lead byte; the
    // narrow ones are what exclude overlong forms, surrogates and values above
    // U+10FFFF.
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    char32_t scalar = 0;
    // C0 and C1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        scalar = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        scalar = lead & 0x0F;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        scalar = lead & 0x07;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        // A continuation byte without a lead, or a byte that no well-formed text contains; it is
        // replaced alone.
        return { replacementCharacter, 1, false };
    }

    for (std::size_t k = 1; k < length; ++k) {
        // The text ends inside the sequence; the k bytes present become one replacement.
        if (k >= available)
            return { replacementCharacter, k, false };
        const unsigned char byte = data[offset + k];
        const unsigned char low = k == 1 ? secondLow : 0x80;
        const unsigned char high = k == 1 ? secondHigh : 0xBF;
        if (byte < low || byte > high)
            return { replacementCharacter, k, false };
        // Each continuation byte adds six bits. E2 82 AC starts with 2, becomes 0x82 and ends as
        // 0x20AC.
        scalar = (scalar << 6) | (byte & 0x3F);
    }
    return { scalar, length, true };
}

bool isWellFormedUTF8(std::string_view bytes)
{
    std::size_t offset = asciiPrefixLength(bytes);
    while (offset < bytes.size()) {
        if (static_cast<unsigned char>(bytes[offset]) < 0x80) {
            ++offset;
            continue;
        }
        const Decoded decoded = decodeAt(bytes, offset);
        // The flag decides, not the scalar: a properly encoded U+FFFD in the text is well-formed.
        if (!decoded.valid)
            return false;
        offset += decoded.byteCount;
    }
    return true;
}

bool isASCII(std::string_view bytes)
{
    return asciiPrefixLength(bytes) == bytes.size();
}

std::string repairedUTF8(std::string_view bytes)
{
    if (isWellFormedUTF8(bytes))
        return std::string(bytes);
    std::string out;
    // The text can grow, since U+FFFD takes three bytes and may replace a single one.
    out.reserve(bytes.size() + 8);
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const Decoded decoded = decodeAt(bytes, offset);
        if (decoded.valid)
            out.append(bytes.substr(offset, decoded.byteCount));
        else
            appendUTF8(out, replacementCharacter);
        offset += decoded.byteCount;
    }
    return out;
}

std::string nfc(std::string_view text)
{
    if (isASCII(text))
        return std::string(text);
    // utf8proc refuses ill-formed input, so the text is repaired before it is mapped.
    const std::string wellFormed = repairedUTF8(text);
    utf8proc_uint8_t* mapped = nullptr;
    // The length is passed and no option for zero-terminated input is set, so a zero byte inside
    // the text does not end it.
    const utf8proc_ssize_t length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(wellFormed.data()),
        static_cast<utf8proc_ssize_t>(wellFormed.size()), &mapped,
        static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    // utf8proc allocates the result with malloc, hence the deleter that calls free.
    const std::unique_ptr<utf8proc_uint8_t, FreeDeleter> owner(mapped);
    // Only an allocation failure can make this fail on well-formed input;
    // the text is then kept as it is rather than lost.
    if (length < 0 || mapped == nullptr)
        return wellFormed;
    return std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
}

bool canonicallyEqual(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    // Different ASCII texts are never equivalent. Both must be ASCII for this answer: U+212A, the
    // Kelvin sign, is equivalent to a plain "K".
    if (isASCII(a) && isASCII(b))
        return false;
    // Normalizing also repairs, so two texts that differ only in which stray byte they hold, such
    // as FF and FE, compare equal.
    return nfc(a) == nfc(b);
}

namespace {

// Byte offset at which the `count`-th user-perceived character ends (or the
// byte count), and how many characters the text has up to that point.
struct GraphemeWalk {
    std::size_t endOffset = 0;
    std::size_t characters = 0;
};

GraphemeWalk walkGraphemes(std::string_view text, std::size_t limit)
{
    GraphemeWalk walk;
    utf8proc_int32_t state = 0;
    char32_t previous = 0;
    bool first = true;
    forEachScalar(text, [&](char32_t scalar, std::size_t offset) {
        const bool startsCharacter = first
            || utf8proc_grapheme_break_stateful(
                static_cast<utf8proc_int32_t>(previous), static_cast<utf8proc_int32_t>(scalar), &state);
        first = false;
        previous = scalar;
        if (startsCharacter) {
            // The end of the last wanted character shows only when the next one starts, so the
            // marks that follow it are included. With "e", U+0301, "x" and a limit of 1, the walk
            // stops at "x" with end offset 3.
            if (walk.characters == limit) {
                walk.endOffset = offset;
                return false;
            }
            ++walk.characters;
        }
        // Holds if no further character starts; the walk then covers the whole text.
        walk.endOffset = text.size();
        return true;
    });
    return walk;
}

} // namespace

std::size_t graphemeCount(std::string_view text)
{
    // The largest possible limit is never reached, so the walk runs to the end.
    return walkGraphemes(text, static_cast<std::size_t>(-1)).characters;
}

std::string graphemePrefix(std::string_view text, std::size_t count)
{
    if (count == 0)
        return {};
    const GraphemeWalk walk = walkGraphemes(text, count);
    // The cut falls between decoded units, so repairing the prefix gives the same replacements
    // that the walk counted.
    return repairedUTF8(text.substr(0, walk.endOffset));
}

std::size_t utf16Count(std::string_view text)
{
    std::size_t units = 0;
    forEachScalar(text, [&](char32_t scalar, std::size_t) {
        // Scalars above U+FFFF need a surrogate pair in UTF-16: U+1F600 counts two, U+20AC one.
        units += scalar > 0xFFFF ? 2 : 1;
        return true;
    });
    return units;
}

std::size_t scalarBoundary(std::string_view text, std::size_t offset)
{
    // Continuation bytes have the top bits 10. In a two-byte "é", offset 1 moves to 2, while
    // offset 0 stays.
    while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80)
        ++offset;
    // An offset beyond the end comes back as the byte count.
    return std::min(offset, text.size());
}

std::size_t scalarCount(std::string_view text)
{
    std::size_t count = 0;
    forEachScalar(text, [&](char32_t, std::size_t) {
        ++count;
        return true;
    });
    return count;
}

std::string prefixScalars(std::string_view text, std::size_t count)
{
    std::size_t end = text.size();
    std::size_t seen = 0;
    forEachScalar(text, [&](char32_t, std::size_t offset) {
        // Stops at the first scalar that is too many; if the text is shorter, the end stays at the
        // byte count. A count of zero stops at once and gives an empty text.
        if (seen == count) {
            end = offset;
            return false;
        }
        ++seen;
        return true;
    });
    return repairedUTF8(text.substr(0, end));
}

std::vector<char32_t> scalars(std::string_view text)
{
    std::vector<char32_t> out;
    // Every scalar takes at least one byte, so this is enough room for all of them.
    out.reserve(text.size());
    forEachScalar(text, [&](char32_t scalar, std::size_t) {
        out.push_back(scalar);
        return true;
    });
    return out;
}

void appendUTF8(std::string& out, char32_t scalar)
{
    // Replaced before the length is chosen, so the branches below see only values that UTF-8 can
    // encode.
    if (scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF))
        scalar = replacementCharacter;
    // One to four bytes hold 7, 11, 16 and 21 bits. U+20AC takes the three-byte branch and gives
    // E2 82 AC, the reverse of the decoding above.
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

} // namespace quorlin::Unicode
