#include "quorlin/text/LanguageChoices.hpp"

#include <string_view>

#include "quorlin/text/Localization.hpp"
#include "quorlin/text/TextKey.hpp"

namespace quorlin::LanguageChoices {

std::vector<Item> items()
{
    std::vector<Item> list;
    list.reserve(InterfaceLanguage::offered.size() + 1);
    // The system's language is named in its own words, whatever language the
    // sentence around it is in, so that a user who cannot read the current
    // interface still finds the way back.
    list.push_back(Item { std::nullopt,
        tr(TextKey::generalLanguageFollowMac, InterfaceLanguage::nativeName(InterfaceLanguage::macLanguage())) });
    for (const std::string_view code : InterfaceLanguage::offered)
        list.push_back(Item { std::string(code), InterfaceLanguage::nativeName(code) });
    return list;
}

} // namespace quorlin::LanguageChoices
