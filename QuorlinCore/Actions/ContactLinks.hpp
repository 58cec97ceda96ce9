// Web addresses that the program builds itself: the https rule that every
// page it points at must pass, and the links to the maker's contact pages,
// which carry the program's version, the system's version and the kind of
// message, never anything the user wrote (a prepared message goes behind the
// "#", which browsers do not send to the site).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/URL.hpp"

namespace quorlin {

// The running system's version as three numbers.
struct OperatingSystemVersion {
    long majorVersion = 0;
    long minorVersion = 0;
    long patchVersion = 0;

    friend bool operator==(const OperatingSystemVersion&, const OperatingSystemVersion&) = default;
};

namespace HTTPSPlace {

// The link when the text is an https address (scheme in any letter case) with
// a real-looking host: no empty label (no leading, trailing or doubled dot)
// and not under the reserved name "invalid". Nothing is rewritten.
std::optional<URL> real(const std::optional<std::string_view>& text);

} // namespace HTTPSPlace

namespace ContactLink {

// The kinds of message, in the order of the contact menu.
enum class Kind { request, bug, other };

// The host of the contact pages (a setting of the build) and the two pages
// on it: "https://" + host + "/contact" and "https://" + host + "/en/contact".
extern const std::string_view host;
extern const std::string_view japanesePage;
extern const std::string_view englishPage;

// The contact link for the Japanese page when `japanese`, else the English one.
std::optional<URL> url(Kind kind, bool japanese, std::string_view version, const OperatingSystemVersion& system);
// The page followed by "?v=" version "&os=" system "&kind=" kind, the "v"
// item left out when the version is not plain; none when the page is not a
// plain https page (a user, password, port, query or fragment, or failing
// the https rule).
std::optional<URL> url(
    std::string_view page, Kind kind, std::string_view version, const OperatingSystemVersion& system);
// "14.5", or "14.5.1" when the patch number is at least 1; negative numbers as 0.
std::string systemText(const OperatingSystemVersion& system);
// The version when it is 1 to 20 characters of ASCII letters, digits, "."
// and "-"; none otherwise.
std::optional<std::string> plainVersion(std::string_view version);
// "?kind=" + kind + "#text=".
std::string preparedQuery(Kind kind);
// The page, preparedQuery() and the encoded message; none when the page fails
// the https rule or has a query or a fragment.
std::optional<std::string> prepared(Kind kind, bool japanese, std::string_view text);
// Every byte of the text's UTF-8 that is not an ASCII letter or digit as "%XX".
std::string fragmentEncoded(std::string_view text);

} // namespace ContactLink

template <> struct EnumNames<ContactLink::Kind> {
    static constexpr std::array<std::pair<ContactLink::Kind, std::string_view>, 3> table { {
        { ContactLink::Kind::request, "request" },
        { ContactLink::Kind::bug, "bug" },
        { ContactLink::Kind::other, "other" },
    } };
};

} // namespace quorlin
