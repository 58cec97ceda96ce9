/*
 * Turns the raw bytes of strings files and XML property lists into key and text pairs, value trees
 * and plural entries. Bytes of a strings file are first decoded to UTF-8, then read by a small
 * recursive reader that moves one position through the text, and finally merged so that each key
 * is left once. XML goes through Qt's stream reader into a tree of values, from which a plural
 * entry is then picked out. The parse functions keep no state between calls. A syntax error
 * anywhere makes the whole result nullopt, so a caller does not get half a table.
 */
#include "quorlin/text/StringsTable.hpp"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <charconv>
#include <system_error>
#include <utility>

#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin {

// Relies on `keys` and `elements` running in parallel, one element per key. The search runs from
// the back, so of two equal keys the later one wins. The pointer leads into this value and lasts
// only while its elements stay unchanged.
const PlistValue* PlistValue::member(std::string_view key) const
{
    if (kind != Kind::dictionary)
        return nullptr;
    // Counting from size down to 1 and indexing with i - 1 keeps the unsigned index from wrapping
    // below zero, also for an empty dictionary.
    for (std::size_t i = keys.size(); i > 0; --i) {
        if (keys[i - 1] == key)
            return &elements[i - 1];
    }
    return nullptr;
}

namespace StringsTable {

namespace {

// Strict decoding: an odd byte count or a surrogate without its partner refuses the whole text
// instead of putting a replacement character in it.
std::optional<std::string> decodeUTF16(std::string_view bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(bytes.size());
    auto unitAt = [&](std::size_t i) {
        // The cast to unsigned char comes before the shift, since a plain char of 0x80 or more may
        // be negative and would spoil the upper bits.
        const auto high = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        const auto low = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        return static_cast<char32_t>((high << 8) | low);
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The second half of a pair occupies bytes i + 2 and i + 3, so both must exist before
            // it is read.
            if (i + 3 >= bytes.size())
                return std::nullopt;
            const char32_t next = unitAt(i + 2);
            if (next < 0xDC00 || next > 0xDFFF)
                return std::nullopt;
            // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            Unicode::appendUTF8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
            // Skips the second half; the loop's own step skips the first.
            i += 2;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return std::nullopt;
        } else {
            Unicode::appendUTF8(out, unit);
        }
    }
    return out;
}

// The slash belongs to this set, so two slashes inside an unquoted word are part of the word. They
// begin a comment only where skipSpace() meets them, between tokens.
bool isUnquotedCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

// The character a backslash and a letter stand for; \" \' \\ and any other
// character stand for themselves.
char escaped(char letter)
{
    // The octal and \U escapes are not listed because readQuoted() handles them before it asks
    // this table.
    static constexpr std::pair<char, char> escapes[]
        = { { 'a', '\a' }, { 'b', '\b' }, { 'f', '\f' }, { 'n', '\n' }, { 'r', '\r' }, { 't', '\t' }, { 'v', '\v' } };
    for (const auto& [written, meant] : escapes) {
        if (written == letter)
            return meant;
    }
    return letter;
}

// The old-style property-list reader, enough for strings files: strings,
// dictionaries, arrays and data, with comments.
class OldStyleReader {
public:
    // The reader keeps a view, so the text must outlive it.
    explicit OldStyleReader(std::string_view text)
        : text_(text)
    {
    }

    // The entries of the whole file; nullopt on any syntax error or when a
    // value is not a text.
    std::optional<std::vector<std::pair<std::string, std::string>>> readTable()
    {
        // Entries stay in file order with duplicates kept; readStrings() is what merges them.
        std::vector<std::pair<std::string, std::string>> entries;
        if (!skipSpace())
            return std::nullopt;
        // The outer braces are optional. Once opened they must be closed, and after the closing
        // one only white space and comments may follow.
        bool braced = false;
        if (peek() == '{') {
            braced = true;
            ++at_;
        }
        while (true) {
            if (!skipSpace())
                return std::nullopt;
            // Without braces the end of the text is the normal end, so an empty file or one of
            // comments alone gives an empty table.
            if (atEnd()) {
                if (braced)
                    return std::nullopt;
                break;
            }
            if (braced && peek() == '}') {
                ++at_;
                if (!skipSpace() || !atEnd())
                    return std::nullopt;
                break;
            }
            std::optional<std::string> key = readString();
            if (!key || !skipSpace())
                return std::nullopt;
            if (peek() == ';') {
                // The short form of a strings file: the key is its own text.
                ++at_;
                entries.emplace_back(*key, *key);
                continue;
            }
            if (peek() != '=')
                return std::nullopt;
            ++at_;
            if (!skipSpace())
                return std::nullopt;
            bool isText = false;
            std::optional<std::string> value = readValue(isText);
            // The semicolon is required after the last entry too. Arrays, dictionaries and data
            // are parsed to their end and then refused here through `isText`.
            if (!value || !isText || !skipSpace() || peek() != ';')
                return std::nullopt;
            ++at_;
            entries.emplace_back(std::move(*key), std::move(*value));
        }
        return entries;
    }

private:
    bool atEnd() const { return at_ >= text_.size(); }
    // The zero character at the end matches none of the punctuation tested for, so callers can
    // compare without checking for the end first.
    char peek() const { return atEnd() ? '\0' : text_[at_]; }

    // Skips white space and comments; false on an unterminated block comment.
    bool skipSpace()
    {
        // Loops because spaces and comments may follow each other in any order. A slash that opens
        // no comment ends the loop and is left for readString().
        while (!atEnd()) {
            const char c = text_[at_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++at_;
            } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
                // A line comment on the last line may lack its newline; it then runs to the end of
                // the text.
                const std::size_t end = text_.find('\n', at_);
                at_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '*') {
                const std::size_t end = text_.find("*/", at_ + 2);
                if (end == std::string_view::npos)
                    return false;
                at_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // An unquoted word needs at least one character, while a quoted string may be empty. Nothing
    // is consumed when nullopt comes from finding no word.
    std::optional<std::string> readString()
    {
        if (peek() == '"' || peek() == '\'')
            return readQuoted();
        const std::size_t begin = at_;
        while (!atEnd() && isUnquotedCharacter(text_[at_]))
            ++at_;
        if (at_ == begin)
            return std::nullopt;
        return std::string(text_.substr(begin, at_ - begin));
    }

    // Must be called with the position on the opening quote. That same character closes the
    // string; the other kind of quote is plain text inside it. Bytes of multi-byte UTF-8
    // characters are copied through one at a time.
    std::optional<std::string> readQuoted()
    {
        const char quote = text_[at_++];
        std::string out;
        // A high surrogate from a \U escape waits here for the low one in the next escape. Zero
        // means none is waiting, and everything else that adds to the text must flush it first to
        // keep the order.
        char32_t pendingHigh = 0;
        auto flushHigh = [&] {
            if (pendingHigh != 0) {
                Unicode::appendUTF8(out, pendingHigh); // a lone half becomes U+FFFD
                pendingHigh = 0;
            }
        };
        while (true) {
            if (atEnd())
                return std::nullopt;
            const char c = text_[at_++];
            if (c == quote) {
                flushHigh();
                return out;
            }
            if (c != '\\') {
                flushHigh();
                out.push_back(c);
                continue;
            }
            if (atEnd())
                return std::nullopt;
            const char e = text_[at_++];
            if (e == 'U' || e == 'u') {
                char32_t value = 0;
                int digits = 0;
                // Takes up to four hex digits and accepts fewer: \U00e9 gives U+00E9, and \U41
                // before a non-hex character gives the letter A.
                while (digits < 4 && !atEnd() && TextClasses::hexDigitValue(text_[at_]) >= 0) {
                    value = value * 16 + static_cast<char32_t>(TextClasses::hexDigitValue(text_[at_++]));
                    ++digits;
                }
                // With no digit after it, the letter stands for itself.
                if (digits == 0) {
                    flushHigh();
                    out.push_back(e);
                    continue;
                }
                // A second high half in a row flushes the first one before taking its place.
                if (value >= 0xD800 && value <= 0xDBFF) {
                    flushHigh();
                    pendingHigh = value;
                } else if (value >= 0xDC00 && value <= 0xDFFF && pendingHigh != 0) {
                    Unicode::appendUTF8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (value - 0xDC00));
                    pendingHigh = 0;
                } else {
                    flushHigh();
                    Unicode::appendUTF8(out, value);
                }
                continue;
            }
            flushHigh();
            // One to three octal digits make a code point, not a raw byte. \351 is 3 * 64 + 5 * 8
            // + 1 = 233, written as the two UTF-8 bytes of U+00E9. The mask keeps the low eight
            // bits, so \777 (511) becomes 255.
            if (e >= '0' && e <= '7') {
                unsigned value = static_cast<unsigned>(e - '0');
                int digits = 1;
                while (digits < 3 && !atEnd() && text_[at_] >= '0' && text_[at_] <= '7') {
                    value = value * 8 + static_cast<unsigned>(text_[at_++] - '0');
                    ++digits;
                }
                Unicode::appendUTF8(out, static_cast<char32_t>(value & 0xFF));
                continue;
            }
            out.push_back(escaped(e));
        }
    }

    // A value of any kind; `isText` tells whether it was a text. Returns the
    // text (empty for the other kinds), or nullopt on a syntax error.
    std::optional<std::string> readValue(bool& isText)
    {
        isText = false;
        const char c = peek();
        if (c == '{') {
            ++at_;
            while (true) {
                if (!skipSpace())
                    return std::nullopt;
                if (peek() == '}') {
                    ++at_;
                    return std::string();
                }
                // Filled by the nested call and then ignored, since a value of any kind may stand
                // inside a dictionary.
                bool keyIsText = false;
                if (!readString() || !skipSpace() || peek() != '=')
                    return std::nullopt;
                ++at_;
                if (!skipSpace() || !readValue(keyIsText) || !skipSpace() || peek() != ';')
                    return std::nullopt;
                ++at_;
            }
        }
        if (c == '(') {
            ++at_;
            if (!skipSpace())
                return std::nullopt;
            if (peek() == ')') {
                ++at_;
                return std::string();
            }
            while (true) {
                bool elementIsText = false;
                if (!skipSpace() || !readValue(elementIsText) || !skipSpace())
                    return std::nullopt;
                // A comma may be followed directly by the closing parenthesis, so "(a, b,)" is
                // accepted like "(a, b)".
                if (peek() == ',') {
                    ++at_;
                    if (!skipSpace())
                        return std::nullopt;
                    if (peek() == ')') {
                        ++at_;
                        return std::string();
                    }
                    continue;
                }
                if (peek() == ')') {
                    ++at_;
                    return std::string();
                }
                return std::nullopt;
            }
        }
        if (c == '<') {
            const std::size_t end = text_.find('>', at_);
            if (end == std::string_view::npos)
                return std::nullopt;
            // Only hex digits and white space may stand between the angle brackets; a comment is
            // not recognised there.
            for (std::size_t i = at_ + 1; i < end; ++i) {
                const char d = text_[i];
                if (TextClasses::hexDigitValue(d) < 0 && d != ' ' && d != '\t' && d != '\n' && d != '\r')
                    return std::nullopt;
            }
            at_ = end + 1;
            return std::string();
        }
        std::optional<std::string> text = readString();
        isText = text.has_value();
        return text;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Declared ahead because values and dictionaries read each other recursively.
std::optional<PlistValue> readXMLValue(QXmlStreamReader& xml);

// Expects the reader on the opening "dict" tag and leaves it on the closing one, which lets the
// caller's own loop go on from there. Duplicate keys are kept; member() settles which one counts.
std::optional<PlistValue> readXMLDictionary(QXmlStreamReader& xml)
{
    PlistValue value;
    value.kind = PlistValue::Kind::dictionary;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        const QString key = xml.readElementText();
        // A key with no value after it fails here, because the next thing found is the end of the
        // dictionary rather than a start tag.
        if (xml.hasError() || !xml.readNextStartElement())
            return std::nullopt;
        std::optional<PlistValue> member = readXMLValue(xml);
        if (!member)
            return std::nullopt;
        value.keys.push_back(key.toStdString());
        value.elements.push_back(std::move(*member));
    }
    // The loop ends in the same way at the closing tag and at malformed XML; this check tells the
    // two apart. The array branch below needs it for the same reason.
    if (xml.hasError())
        return std::nullopt;
    return value;
}

// Reads the element the reader stands on and, on success, leaves the reader on its closing tag. An
// unknown element name gives nullopt.
std::optional<PlistValue> readXMLValue(QXmlStreamReader& xml)
{
    const auto name = xml.name();
    PlistValue value;
    if (name == QLatin1String("dict"))
        return readXMLDictionary(xml);
    if (name == QLatin1String("array")) {
        value.kind = PlistValue::Kind::array;
        while (xml.readNextStartElement()) {
            std::optional<PlistValue> element = readXMLValue(xml);
            if (!element)
                return std::nullopt;
            value.elements.push_back(std::move(*element));
        }
        if (xml.hasError())
            return std::nullopt;
        return value;
    }
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        value.kind = PlistValue::Kind::boolean;
        value.boolean = name == QLatin1String("true");
        // Moves to the closing tag, as the other branches do by reading their content.
        xml.skipCurrentElement();
        return xml.hasError() ? std::nullopt : std::optional<PlistValue>(value);
    }
    // The kind is settled before the content is read, because `name` is a view into the reader's
    // data, which reading on may change.
    const bool isString = name == QLatin1String("string");
    const bool isInteger = name == QLatin1String("integer");
    const bool isReal = name == QLatin1String("real");
    const bool isData = name == QLatin1String("data");
    const bool isDate = name == QLatin1String("date");
    if (!isString && !isInteger && !isReal && !isData && !isDate)
        return std::nullopt;
    const QString content = xml.readElementText();
    if (xml.hasError())
        return std::nullopt;
    if (isString) {
        value.kind = PlistValue::Kind::string;
        value.text = content.toStdString();
    } else if (isInteger) {
        const std::string digits = content.trimmed().toStdString();
        value.kind = PlistValue::Kind::integer;
        // The conversion must use up every digit: "12x", "+5", an empty element and a number out
        // of range are all refused. Trimming comes first because from_chars does not skip white
        // space.
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value.integer);
        if (ec != std::errc {} || ptr != digits.data() + digits.size())
            return std::nullopt;
    } else if (isReal) {
        const std::string digits = content.trimmed().toStdString();
        value.kind = PlistValue::Kind::real;
        // from_chars ignores the locale, so "1.5" reads the same where the user's decimal sign is
        // a comma.
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value.real);
        if (ec != std::errc {} || ptr != digits.data() + digits.size())
            return std::nullopt;
    } else if (isData) {
        value.kind = PlistValue::Kind::data;
        // Qt's decoder skips characters outside the Base64 alphabet by default, so line breaks and
        // indentation in the element do no harm.
        const QByteArray decoded = QByteArray::fromBase64(content.toLatin1());
        // Copied by length, since the decoded bytes may contain zeros.
        value.text.assign(decoded.constData(), static_cast<std::size_t>(decoded.size()));
    } else {
        value.kind = PlistValue::Kind::date;
        // A date stays as written and is not checked.
        value.text = content.trimmed().toStdString();
    }
    return value;
}

} // namespace

// The order of the tests matters: a UTF-16 byte order mark first, then UTF-8, and a guess at
// unmarked UTF-16 last.
std::optional<std::string> decodeText(std::string_view bytes)
{
    // The bytes FE and FF do not occur in UTF-8, so testing for these marks first cannot misread a
    // UTF-8 text.
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFE && b1 == 0xFF)
            return decodeUTF16(bytes.substr(2), true);
        if (b0 == 0xFF && b1 == 0xFE)
            return decodeUTF16(bytes.substr(2), false);
    }
    // A mark left in place would stand before the first key, where the reader accepts neither
    // white space nor a word beginning with it.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (Unicode::isWellFormedUTF8(bytes))
        return std::string(bytes);
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    // No mark: guess the byte order from where the zero bytes of ASCII text fall.
    std::size_t zerosEven = 0;
    std::size_t zerosOdd = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0')
            (i % 2 == 0 ? zerosEven : zerosOdd) += 1;
    }
    // With no zero byte there is nothing to judge the order by, so the text is refused.
    if (zerosEven == 0 && zerosOdd == 0)
        return std::nullopt;
    // In big-endian order the letter A is 00 41, with its zero at an even index; in little-endian
    // order it falls at an odd one. A tie reads as little-endian.
    return decodeUTF16(bytes, zerosEven > zerosOdd);
}

std::optional<std::vector<std::pair<std::string, std::string>>> readStringsEntries(std::string_view bytes)
{
    const std::optional<std::string> text = decodeText(bytes);
    if (!text)
        return std::nullopt;
    // `text` has to stay alive until readTable() returns, as the reader only views it.
    OldStyleReader reader(*text);
    return reader.readTable();
}

// Each key appears once, at the place of its first entry but with the value of its last: a=1, b=2,
// a=3 gives a=3, b=2. The scan through the table for each entry makes the cost grow with the
// square of the entry count.
std::optional<std::vector<std::pair<std::string, std::string>>> readStrings(std::string_view bytes)
{
    auto entries = readStringsEntries(bytes);
    if (!entries)
        return std::nullopt;
    std::vector<std::pair<std::string, std::string>> table;
    table.reserve(entries->size());
    for (auto& [key, value] : *entries) {
        bool replaced = false;
        for (auto& existing : table) {
            if (existing.first == key) {
                existing.second = value;
                replaced = true;
                break;
            }
        }
        // The key and value are moved out only now, after the search has finished comparing the
        // key.
        if (!replaced)
            table.emplace_back(std::move(key), std::move(value));
    }
    return table;
}

// The root must be "plist" with exactly one value inside; an empty root gives nullopt.
std::optional<PlistValue> readPlist(std::string_view bytes)
{
    QXmlStreamReader xml(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return std::nullopt;
    if (!xml.readNextStartElement())
        return std::nullopt;
    std::optional<PlistValue> value = readXMLValue(xml);
    if (!value)
        return std::nullopt;
    // Nothing but the end of "plist" may follow.
    if (xml.readNextStartElement())
        return std::nullopt;
    // Reading on to the end brings out errors that come after the value, such as a missing closing
    // tag, before the result is handed over.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return std::nullopt;
    return value;
}

// The format text is required. Every member that is itself a dictionary becomes a variable under
// its key; other members, the format among them, are passed over.
std::optional<PluralEntry> pluralEntry(const PlistValue& value)
{
    if (!value.isDictionary())
        return std::nullopt;
    const PlistValue* format = value.member("NSStringLocalizedFormatKey");
    if (!format || !format->isString())
        return std::nullopt;
    PluralEntry entry;
    entry.format = format->text;
    for (std::size_t i = 0; i < value.keys.size(); ++i) {
        const PlistValue& member = value.elements[i];
        if (!member.isDictionary())
            continue;
        PluralVariable variable;
        // A missing or non-text setting leaves the variable's field at its default and does not
        // refuse the entry.
        if (const PlistValue* spec = member.member("NSStringFormatSpecTypeKey"); spec && spec->isString())
            variable.specType = spec->text;
        if (const PlistValue* type = member.member("NSStringFormatValueTypeKey"); type && type->isString())
            variable.valueType = type->text;
        for (std::size_t j = 0; j < member.keys.size(); ++j) {
            const std::string& name = member.keys[j];
            // rfind with position 0 tests for a prefix. Keys that start this way are settings, and
            // the remaining text members, such as "one" and "other", are the plural forms.
            if (name.rfind("NSStringFormat", 0) == 0 || !member.elements[j].isString())
                continue;
            variable.forms[name] = member.elements[j].text;
        }
        // A repeated variable name replaces the earlier one, in line with member() taking the last
        // duplicate.
        entry.variables[value.keys[i]] = std::move(variable);
    }
    return entry;
}

} // namespace StringsTable

} // namespace quorlin
