// Writing to the maker: the contact page in the default browser, with the
// kind of message, the program's version and the system's version in the
// link, and nothing the user wrote.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "QuorlinCore/Foundation/URL.hpp"

namespace quorlin::ContactAuthor {

using OpenLink = std::function<void(const std::string& link)>;

// The system's version from os-release text: VERSION_ID read as up to three
// dot-separated numbers ("12" → 12.0.0, "24.04" → 24.4.0); zeros when there
// is none.
OperatingSystemVersion systemVersion(std::string_view osRelease);
// The running system's, from /etc/os-release (else /usr/lib/os-release).
OperatingSystemVersion systemVersion();

// The link for a kind under an interface language: the Japanese page for
// "ja", the English page for every other language.
std::optional<URL> link(ContactLink::Kind kind, std::string_view language, const OperatingSystemVersion& system);

// Opens the page for the kind in the current interface language; nothing
// when no link can be made.
void openContactPage(ContactLink::Kind kind, const OpenLink& openLink);
// The contact submenu's action: the item's word ("request", "bug",
// "other") opens the page; any other word does nothing. Gives whether it did.
bool contact(std::string_view word, const OpenLink& openLink);

} // namespace quorlin::ContactAuthor
