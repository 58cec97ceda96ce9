#include "QuorlinCore/Actions/DisplayWords.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include <utf8proc.h>

#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin::ActionWords {

namespace {

constexpr std::string_view returnSymbol = "↩";
constexpr std::string_view tabSymbol = "⇥";
constexpr std::string_view replacement = "\uFFFD";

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

// The ways outside text is made safe, each a superset of the one before.
enum class Form {
    // Separators as line feeds; controls, direction changes and lone format characters marked.
    shown,
    // CR LF unified first, then shown, each line feed as "↩" plus the line feed, each tab as "⇥".
    marked,
    // CR LF unified first, then shown, line feeds as "↩", tabs as "⇥", blanks trimmed at both ends.
    oneLine,
    // oneLine, and also every format character marked, runs of blank-looking
    // characters one blank, box-drawing lines hyphens.
    label,
};

// One pass over the text for every form: names from outside can be megabytes
// long, so nothing is copied whole or walked twice. Each scalar maps to its
// own piece, so the pieces of a text's beginning are the beginning of the
// whole text's pieces.
std::string rendered(std::string_view text, Form form)
{
    const bool unify = form != Form::shown;
    // Whether a format character stands on its own depends on the characters
    // around it; the grapheme walk that tells is made only for a text that has one.
    std::optional<std::vector<bool>> standalone;
    const auto standsAlone = [&](std::size_t index) {
        if (!standalone)
            standalone = TextClasses::standaloneFormats(
                unify ? TextClasses::replacingAll(text, "\r\n", "\n") : std::string(text));
        return index < standalone->size() && (*standalone)[index];
    };

    std::string out;
    out.reserve(form == Form::label ? std::min<std::size_t>(text.size(), 4096) : text.size());
    // The end of the last piece that is not a blank: trailing blanks are cut there.
    std::size_t solidEnd = 0;
    bool blankWaiting = false;
    const auto emit = [&](std::string_view piece, bool blank) {
        if (form == Form::oneLine && blank) {
            if (!out.empty())
                out += piece;
            return;
        }
        if (form == Form::label && blank) {
            blankWaiting = !out.empty();
            return;
        }
        if (blankWaiting) {
            out.push_back(' ');
            blankWaiting = false;
        }
        out += piece;
        solidEnd = out.size();
    };
    // Characters that pass unchanged are appended a run at a time.
    std::size_t runStart = 0;
    std::size_t runEnd = 0;
    const auto flush = [&] {
        if (runEnd > runStart)
            emit(text.substr(runStart, runEnd - runStart), false);
        runStart = runEnd = 0;
    };
    const auto put = [&](std::string_view piece, bool blank) {
        flush();
        emit(piece, blank);
    };
    std::size_t index = 0;
    for (std::size_t offset = 0; offset < text.size(); ++index) {
        const std::size_t start = offset;
        char32_t scalar = static_cast<unsigned char>(text[offset]);
        std::size_t length = 1;
        bool valid = true;
        if (scalar >= 0x80) {
            const Unicode::Decoded decoded = Unicode::decodeAt(text, offset);
            scalar = decoded.scalar;
            length = decoded.byteCount;
            valid = decoded.valid;
        } else if (unify && scalar == U'\r' && offset + 1 < text.size() && text[offset + 1] == '\n') {
            scalar = U'\n';
            length = 2;
        } else if (form == Form::marked && scalar == U'\r') {
            // A lone carriage return ends a line here too.
            scalar = U'\n';
        }
        offset += length;
        const auto putOwn = [&](bool blank) {
            if (!valid) {
                put(replacement, blank);
            } else if (blank) {
                put(text.substr(start, length), blank);
            } else if (runEnd > runStart && runEnd == start) {
                runEnd = offset;
            } else {
                flush();
                runStart = start;
                runEnd = offset;
            }
        };

        if (scalar >= 0x20 && scalar < 0x7F) {
            putOwn(scalar == U' ' && form >= Form::oneLine);
            continue;
        }
        // Most characters of most texts are none of the kinds below: one
        // look-up of the character's properties tells.
        const utf8proc_property_t* const property = utf8proc_get_property(static_cast<utf8proc_int32_t>(scalar));
        const bool special = scalar < 0x80 || property->category == UTF8PROC_CATEGORY_CC
            || property->category == UTF8PROC_CATEGORY_CF || property->category == UTF8PROC_CATEGORY_ZS
            || property->category == UTF8PROC_CATEGORY_ZL || property->category == UTF8PROC_CATEGORY_ZP
            || TextClasses::isDirectionChanging(scalar);
        if (!special) {
            if (form == Form::label && isBlankLooking(scalar))
                put({}, true);
            else if (form == Form::label && isBoxDrawing(scalar))
                put("-", false);
            else
                putOwn(false);
            continue;
        }
        if (scalar == U'\n' || TextClasses::isLineOrParagraphSeparator(scalar)) {
            if (form == Form::shown)
                put("\n", false);
            else if (form == Form::marked)
                put("↩\n", false);
            else
                put(returnSymbol, false);
            continue;
        }
        if (scalar == U'\t') {
            put(form == Form::shown ? std::string_view("\t") : tabSymbol, false);
            continue;
        }
        if (TextClasses::isControl(scalar) || TextClasses::isDirectionChanging(scalar)) {
            put(mark(scalar), false);
            continue;
        }
        if (TextClasses::isFormat(scalar)) {
            // A label marks every format character; the other forms only those standing alone.
            if (form == Form::label || standsAlone(index))
                put(mark(scalar), false);
            else
                putOwn(false);
            continue;
        }
        // A space separator.
        if (form == Form::label)
            put({}, true);
        else
            putOwn(form == Form::oneLine);
    }
    flush();
    if (form == Form::oneLine)
        out.resize(solidEnd);
    return out;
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
    return rendered(text, Form::shown);
}

std::string marked(std::string_view text)
{
    return rendered(text, Form::marked);
}

std::size_t lines(std::string_view text)
{
    std::size_t count = 1;
    for (std::size_t offset = 0; offset < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[offset]);
        if (byte < 0x80) {
            // CR LF is one break.
            if (byte == '\r' && offset + 1 < text.size() && text[offset + 1] == '\n')
                ++offset;
            if (byte >= 0x0A && byte <= 0x0D)
                ++count;
            ++offset;
            continue;
        }
        const Unicode::Decoded decoded = Unicode::decodeAt(text, offset);
        if (decoded.scalar == 0x85 || decoded.scalar == 0x2028 || decoded.scalar == 0x2029)
            ++count;
        offset += decoded.byteCount;
    }
    return count;
}

std::string oneLine(std::string_view text)
{
    return rendered(text, Form::oneLine);
}

std::string label(std::string_view text, std::size_t most)
{
    // The label of a beginning of the text is the beginning of the whole
    // text's label; once it holds one character more than the cut, the rest
    // of the text cannot change what is shown. So a huge name is read only
    // as far as its label reaches.
    for (std::size_t taken = 4 * most + 64;; taken *= 4) {
        if (most >= text.size() / 4 || taken >= text.size()) {
            const std::string whole = rendered(text, Form::label);
            if (Unicode::graphemeCount(whole) > most)
                return Unicode::graphemePrefix(whole, most) + "…";
            return whole;
        }
        // Cut where a scalar starts, and never between a CR and its LF.
        std::size_t cut = Unicode::scalarBoundary(text, taken);
        if (cut < text.size() && text[cut] == '\n' && text[cut - 1] == '\r')
            ++cut;
        const std::string part = rendered(text.substr(0, cut), Form::label);
        if (Unicode::graphemeCount(part) > most)
            return Unicode::graphemePrefix(part, most) + "…";
    }
}

} // namespace quorlin::ActionWords
