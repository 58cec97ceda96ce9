// A link taken apart by uriparser, an RFC 3986 parser, so that every rule that
// vets a link (the open rules, the https rule, the contact links) judges the
// same components that the parser saw, never a hand-made reading of the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin {

struct URL {
    // The text exactly as parsed; nothing is rewritten.
    std::string absoluteString;
    // Each component as written (still percent-encoded), without its
    // delimiters. An absent component has no value, which is not the same as
    // an empty one: "https:///x" has an empty host, "mailto:a@b" none.
    std::optional<std::string> scheme;
    std::optional<std::string> user;
    std::optional<std::string> password;
    // An IP literal without its square brackets.
    std::optional<std::string> host;
    std::optional<std::string> port;
    // Empty when there is none; begins with "/" after an authority.
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    struct QueryItem {
        std::string name;
        // None for an item written without "=".
        std::optional<std::string> value;

        friend bool operator==(const QueryItem&, const QueryItem&) = default;
    };

    // Any RFC 3986 URI reference, relative ones included; none when the text
    // does not follow the grammar (blanks, backslashes, non-ASCII characters,
    // a bad percent escape ...).
    static std::optional<URL> parse(std::string_view text);

    // The query split at "&" and "=", names and values percent-decoded; "+"
    // stays a plus sign. Empty when there is no query.
    std::vector<QueryItem> queryItems() const;

    friend bool operator==(const URL&, const URL&) = default;
};

// Percent escapes decoded into bytes; a "%" not followed by two hexadecimal
// digits stays as it is.
std::string percentDecoded(std::string_view text);

// The text's UTF-8 bytes with every byte that is not in `kept` written as "%"
// and two upper-case hexadecimal digits.
std::string percentEncoded(std::string_view text, std::string_view kept);

// The unreserved characters of RFC 3986, which never need an escape.
inline constexpr std::string_view unreservedCharacters
    = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

} // namespace quorlin
