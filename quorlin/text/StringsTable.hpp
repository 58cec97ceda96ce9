// Readers of the two text-table formats of a language folder:
// "Localizable.strings", the old-style property-list text of "key" = "text";
// entries, and "Localizable.stringsdict", an XML property list holding the
// counted texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quorlin/text/TextFormat.hpp"

namespace quorlin {

// A value of a property list.
struct PlistValue {
    enum class Kind { string, integer, real, boolean, data, date, array, dictionary };

    Kind kind = Kind::string;
    std::string text; // string, data (raw bytes), date (as written)
    std::int64_t integer = 0;
    double real = 0;
    bool boolean = false;
    std::vector<PlistValue> elements; // array elements, or dictionary values
    std::vector<std::string> keys; // dictionary keys, in file order, beside `elements`

    bool isString() const { return kind == Kind::string; }
    bool isDictionary() const { return kind == Kind::dictionary; }
    // The value of a dictionary member; the last one written wins. nullptr
    // when absent or when this is not a dictionary.
    const PlistValue* member(std::string_view key) const;

    friend bool operator==(const PlistValue&, const PlistValue&) = default;
};

namespace StringsTable {

// The text of a table file: UTF-8 (a byte-order mark is dropped) or, with a
// UTF-16 byte-order mark or when the bytes are not UTF-8 but read as UTF-16,
// UTF-16 converted to UTF-8. nullopt when neither reading works.
std::optional<std::string> decodeText(std::string_view bytes);

// The entries of a strings file, in file order, every entry kept (a key
// written twice appears twice). Reads "key" = "value"; with /* */ and //
// comments, unquoted words, the escapes \n \t \r \" \\ \' \a \b \f \v, \Uxxxx
// and octal \nnn, an optional pair of outer braces, and the short form
// "key"; (the value is the key). nullopt when the text is not such a table
// of text to text.
std::optional<std::vector<std::pair<std::string, std::string>>> readStringsEntries(std::string_view bytes);

// The same as a table: the last of two entries for one key wins.
std::optional<std::vector<std::pair<std::string, std::string>>> readStrings(std::string_view bytes);

// An XML property list (the root element "plist" holding one value).
std::optional<PlistValue> readPlist(std::string_view bytes);

// The counted text of one entry of a plural table: nullopt when the value is
// not a dictionary with a text format and dictionaries of forms.
std::optional<PluralEntry> pluralEntry(const PlistValue& value);

} // namespace StringsTable

} // namespace quorlin
