/*
 * Turns a contact word into a link and passes it to the caller's opener. The word becomes a kind;
 * the interface language and the system version, parsed from os-release text, are then read anew
 * for each request and go into the link with the program's version.
 */
#include "quorlin/app/ContactAuthor.hpp"

#include <charconv>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/platform/linux/AtomicFile.hpp"
#include "quorlin/text/Localization.hpp"

namespace quorlin::ContactAuthor {

OperatingSystemVersion systemVersion(std::string_view osRelease)
{
    OperatingSystemVersion version;
    std::size_t start = 0;
    while (start < osRelease.size()) {
        // Without a final newline, find gives npos, and the minimum ends the line at the end of
        // the text.
        const std::size_t end = std::min(osRelease.find('\n', start), osRelease.size());
        std::string_view line = osRelease.substr(start, end - start);
        start = end + 1;
        if (!line.starts_with("VERSION_ID="))
            continue;
        line.remove_prefix(std::string_view("VERSION_ID=").size());
        // The length test keeps a lone quote from counting as both ends.
        if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front())
            line = line.substr(1, line.size() - 2);
        long* parts[] = { &version.majorVersion, &version.minorVersion, &version.patchVersion };
        const char* cursor = line.data();
        const char* const last = line.data() + line.size();
        // Reads up to three numbers: 24.04 gives 24 and 4 and does not touch the patch number. A
        // word such as rolling stops at the first, and a negative or overflowing number becomes 0.
        for (long* part : parts) {
            const auto [next, error] = std::from_chars(cursor, last, *part);
            if (error != std::errc() || *part < 0) {
                *part = 0;
                break;
            }
            cursor = next;
            if (cursor == last || *cursor != '.')
                break;
            ++cursor;
        }
    }
    return version;
}

OperatingSystemVersion systemVersion()
{
    for (const char* path : { "/etc/os-release", "/usr/lib/os-release" })
        if (const auto text = AtomicFile::read(path, 64 * 1024))
            return systemVersion(*text);
    return {};
}

std::optional<URL> link(ContactLink::Kind kind, std::string_view language, const OperatingSystemVersion& system)
{
    return ContactLink::url(kind, language == "ja", QuorlinInfo::version, system);
}

void openContactPage(ContactLink::Kind kind, const OpenLink& openLink)
{
    const std::optional<URL> found = link(kind, InterfaceLanguage::shared().currentLanguage(), systemVersion());
    if (found && openLink)
        openLink(found->absoluteString);
}

// True means that the word named a kind, not that a link was opened.
bool contact(std::string_view word, const OpenLink& openLink)
{
    const std::optional<ContactLink::Kind> kind = fromString<ContactLink::Kind>(word);
    if (!kind)
        return false;
    openContactPage(*kind, openLink);
    return true;
}

} // namespace quorlin::ContactAuthor
