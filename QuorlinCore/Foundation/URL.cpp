/*
 * Takes a URI reference apart and converts percent escapes in both directions. Parsing lets
 * uriparser accept or refuse the whole text first; scheme, user info, host and port are then
 * copied from its ranges, while path, query and fragment are cut from the text at their
 * delimiters. Components stay encoded until the query is split into items.
 */
#include "QuorlinCore/Foundation/URL.hpp"

#include <memory>
#include <uriparser/Uri.h>

namespace quorlin {

namespace {

struct UriMembers {
    // Released when the scope ends, so that parsing can return from any point.
    UriUriA uri {};
    ~UriMembers() { uriFreeUriMembersA(&uri); }
};

struct QueryListDeleter {
    void operator()(UriQueryListA* list) const { uriFreeQueryListA(list); }
};

std::optional<std::string> rangeText(const UriTextRangeA& range)
{
    // A null start means absent; an empty component has a start and gives an empty string.
    if (range.first == nullptr)
        return std::nullopt;
    return std::string(range.first, range.afterLast);
}

} // namespace

std::optional<URL> URL::parse(std::string_view text)
{
    UriMembers parsed;
    const char* const first = text.data();
    const char* const afterLast = text.data() + text.size();
    const char* errorPosition = nullptr;
    // An empty view may carry a null pointer, which the parser refuses to read.
    static const char empty[] = "";
    if (uriParseSingleUriExA(
            &parsed.uri, text.empty() ? empty : first, text.empty() ? empty : afterLast, &errorPosition)
        != URI_SUCCESS)
        return std::nullopt;
    const UriUriA& uri = parsed.uri;

    URL url;
    url.absoluteString = std::string(text);
    url.scheme = rangeText(uri.scheme);
    if (const auto userInfo = rangeText(uri.userInfo)) {
        // Only the first colon separates: "a:b:c" gives user "a" and password "b:c". "a:" has an
        // empty password, "a" has none.
        const auto colon = userInfo->find(':');
        url.user = userInfo->substr(0, colon);
        if (colon != std::string::npos)
            url.password = userInfo->substr(colon + 1);
    }
    url.host = rangeText(uri.hostText);
    url.port = rangeText(uri.portText);

    // The parser validated the grammar, so the delimiters below can only be
    // the ones it read: "?" and "#" never occur inside a path, and "/", "?"
    // or "#" ends an authority.
    std::size_t pathStart = 0;
    if (uri.scheme.first != nullptr)
        pathStart = static_cast<std::size_t>(uri.scheme.afterLast - first) + 1;
    if (uri.hostText.first != nullptr) {
        // Without this step the search would stop at the authority's own slashes.
        pathStart += 2; // "//"
        pathStart = text.find_first_of("/?#", pathStart);
        if (pathStart == std::string_view::npos)
            pathStart = text.size();
    }
    std::size_t pathEnd = text.find_first_of("?#", pathStart);
    if (pathEnd == std::string_view::npos)
        pathEnd = text.size();
    url.path = std::string(text.substr(pathStart, pathEnd - pathStart));
    // The path ends at whichever delimiter comes first, so a "?" behind "#" belongs to the
    // fragment: "p#a?b" has no query.
    if (pathEnd < text.size() && text[pathEnd] == '?') {
        const std::size_t hash = text.find('#', pathEnd);
        url.query = std::string(
            text.substr(pathEnd + 1, (hash == std::string_view::npos ? text.size() : hash) - pathEnd - 1));
    }
    if (const std::size_t hash = text.find('#', pathStart); hash != std::string_view::npos)
        url.fragment = std::string(text.substr(hash + 1));
    return url;
}

std::vector<URL::QueryItem> URL::queryItems() const
{
    std::vector<QueryItem> items;
    if (!query || query->empty())
        return items;
    UriQueryListA* raw = nullptr;
    int count = 0;
    // The two options keep "+" as it is and leave decoded line breaks unconverted.
    if (uriDissectQueryMallocExA(
            &raw, &count, query->data(), query->data() + query->size(), URI_FALSE, URI_BR_DONT_TOUCH)
        != URI_SUCCESS)
        return items;
    const std::unique_ptr<UriQueryListA, QueryListDeleter> list(raw);
    for (const UriQueryListA* item = list.get(); item != nullptr; item = item->next) {
        QueryItem entry;
        // "a=1&b&c=" gives "1" for a, no value for b and an empty value for c.
        entry.name = item->key != nullptr ? item->key : "";
        if (item->value != nullptr)
            entry.value = std::string(item->value);
        items.push_back(std::move(entry));
    }
    return items;
}

std::string percentDecoded(std::string_view text)
{
    std::string buffer(text);
    // Decoding works on a zero-terminated buffer and never lengthens it, so it can be done in
    // place.
    buffer.push_back('\0');
    const char* end = uriUnescapeInPlaceExA(buffer.data(), URI_FALSE, URI_BR_DONT_TOUCH);
    // Drops the terminator and the leftover tail: "a%20b" shrinks from five bytes to three.
    buffer.resize(static_cast<std::size_t>(end - buffer.data()));
    return buffer;
}

std::string percentEncoded(std::string_view text, std::string_view kept)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char byte : text) {
        // "%" is escaped too unless it is kept, so text that already has escapes gets them encoded
        // again: "%20" becomes "%2520".
        if (kept.find(byte) != std::string_view::npos) {
            encoded.push_back(byte);
            continue;
        }
        // A plain char may be negative, which would make the shifted value a bad index. The byte
        // 0xC3 gives 12 and 3, written "%C3".
        const auto value = static_cast<unsigned char>(byte);
        encoded.push_back('%');
        encoded.push_back(hex[value >> 4]);
        encoded.push_back(hex[value & 0x0F]);
    }
    return encoded;
}

} // namespace quorlin
