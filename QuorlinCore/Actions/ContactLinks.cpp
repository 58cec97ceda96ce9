/*
 * Builds links to two contact pages in two shapes. The url() functions return a parsed link whose
 * query holds the version, the system and the kind of message, while prepared() returns text with
 * the kind in the query and the message behind the "#". Both paths first pass the page through
 * HTTPSPlace::real() and give nothing when it refuses, so callers must handle an empty result. The
 * only shared data are the constant page texts fixed at build time.
 */
#include "QuorlinCore/Actions/ContactLinks.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "QuorlinCore/Actions/ContactHost.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"

namespace quorlin {

namespace HTTPSPlace {

std::optional<URL> real(const std::optional<std::string_view>& text)
{
    if (!text)
        return std::nullopt;
    std::optional<URL> url = URL::parse(*text);
    if (!url || !url->scheme || TextClasses::asciiLowercased(*url->scheme) != "https")
        return std::nullopt;
    if (!url->host)
        return std::nullopt;
    const std::string host = TextClasses::asciiLowercased(*url->host);
    if (host.empty())
        return std::nullopt;
    // The split keeps empty labels: "a..b" gives "a", "" and "b", and "example.com." ends in an
    // empty one, so both are refused below. The views point into host, which must stay unchanged
    // while they are in use.
    std::vector<std::string_view> labels;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        labels.push_back(
            std::string_view(host).substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (std::any_of(labels.begin(), labels.end(), [](std::string_view label) { return label.empty(); }))
        return std::nullopt;
    // Only the last label counts: "shop.INVALID" is refused, as host is already lowercased, but
    // "invalid.example.com" passes.
    if (labels.back() == "invalid")
        return std::nullopt;
    return url;
}

} // namespace HTTPSPlace

namespace ContactLink {

namespace {

// The setting must be a quoted string literal without scheme or path, because the two page texts
// join it to their neighbours at compile time.
constexpr char pageHost[] = QUORLIN_CONTACT_HOST;
constexpr char japanesePageText[] = "https://" QUORLIN_CONTACT_HOST "/contact";
constexpr char englishPageText[] = "https://" QUORLIN_CONTACT_HOST "/en/contact";

bool isASCIILetterOrDigit(char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
}

} // namespace

// The extern declarations in the header give these constants external linkage; without them, const
// would keep them private to this file.
const std::string_view host = pageHost;
const std::string_view japanesePage = japanesePageText;
const std::string_view englishPage = englishPageText;

std::optional<URL> url(Kind kind, bool japanese, std::string_view version, const OperatingSystemVersion& system)
{
    return url(japanese ? japanesePage : englishPage, kind, version, system);
}

std::optional<URL> url(std::string_view page, Kind kind, std::string_view version, const OperatingSystemVersion& system)
{
    const std::optional<URL> pageLink = HTTPSPlace::real(page);
    if (!pageLink)
        return std::nullopt;
    const std::optional<URL> components = URL::parse(page);
    if (!components || components->user || components->password || components->port || components->query
        || components->fragment)
        return std::nullopt;

    // The order here is the order in the link: version "1.2" on system 14.5.0 with kind bug gives
    // "v=1.2&os=14.5&kind=bug".
    std::vector<std::pair<std::string, std::string>> items;
    if (const auto plain = plainVersion(version))
        items.emplace_back("v", *plain);
    items.emplace_back("os", systemText(system));
    items.emplace_back("kind", std::string(toString(kind)));
    std::string query;
    for (const auto& [name, value] : items) {
        if (!query.empty())
            query += '&';
        query += percentEncoded(name, unreservedCharacters) + "=" + percentEncoded(value, unreservedCharacters);
    }

    // The rebuilt link must still be the page it was built on.
    std::optional<URL> rebuilt = URL::parse(std::string(page) + "?" + query);
    if (!rebuilt || rebuilt->scheme != std::optional<std::string>("https") || rebuilt->host != pageLink->host
        || rebuilt->path != pageLink->path)
        return std::nullopt;
    return rebuilt;
}

std::string systemText(const OperatingSystemVersion& system)
{
    // Clamping comes before formatting, so -1 becomes "0"; a negative patch number is left out
    // altogether by the test below.
    const auto part = [](long number) { return decimal(std::max(number, 0L)); };
    std::string text = part(system.majorVersion) + "." + part(system.minorVersion);
    if (system.patchVersion >= 1)
        text += "." + part(system.patchVersion);
    return text;
}

std::optional<std::string> plainVersion(std::string_view version)
{
    // The empty text needs its own test, since all_of is true for an empty range.
    if (version.empty() || version.size() > 20)
        return std::nullopt;
    const bool plain = std::all_of(version.begin(), version.end(),
        [](char byte) { return isASCIILetterOrDigit(byte) || byte == '.' || byte == '-'; });
    if (!plain)
        return std::nullopt;
    return std::string(version);
}

std::string preparedQuery(Kind kind)
{
    return "?kind=" + std::string(toString(kind)) + "#text=";
}

std::optional<std::string> prepared(Kind kind, bool japanese, std::string_view text)
{
    const std::optional<URL> page = HTTPSPlace::real(japanese ? japanesePage : englishPage);
    // With a query or fragment already there, the appended "?kind=" would not start the query.
    if (!page || page->query || page->fragment)
        return std::nullopt;
    return page->absoluteString + preparedQuery(kind) + fragmentEncoded(text);
}

std::string fragmentEncoded(std::string_view text)
{
    // Leaving out even "-" and "." means that "&", "=", "#" and "%" in a message are encoded too
    // and cannot be read as link syntax: "a&b" becomes "a%26b".
    static constexpr std::string_view lettersAndDigits
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    return percentEncoded(text, lettersAndDigits);
}

} // namespace ContactLink

} // namespace quorlin
