/*
 * Translates between Mac layout ids and keyboard descriptions, in both directions, from one
 * constant table. Going forward, the row found hands its JIS flag on in the source, and that flag
 * together with the keyboard type later decides whether the Japanese layout is used. Going back,
 * the rows are searched in order, so moving a row can change which Mac layout a shared description
 * is named after.
 */
#include "quorlin/platform/linux/LayoutCounterparts.hpp"

#include "QuorlinCore/Actions/KeyCodes.hpp"

namespace quorlin {

bool KeyboardType::isJIS(std::uint32_t type)
{
    return type == jis || type == jisLaptop;
}

namespace LayoutCounterparts {

namespace {

// The name is the id without its prefix. The views point at string literals, which lets the table
// be a constant, and a row that omits the flag gets false.
struct Counterpart {
    std::string_view name;
    std::string_view layout;
    std::string_view variant;
    bool jisOnJISBoard = false;
};

// In lookup order: where one description stands for several Mac layouts, the
// first is the one the layout in use is named after. ABC-QWERTZ, Spanish and
// Polish have none. Spanish-ISO is the plain "es": its "mac" variant was only
// that layout under another name and is gone from newer keyboard data.
constexpr Counterpart table[] = {
    { "US", "us", "", true },
    { "ABC", "us", "", true },
    { "Dvorak", "us", "dvorak" },
    { "British", "gb", "mac" },
    { "German", "de", "mac" },
    { "Austrian", "at", "mac" },
    { "Swedish", "se", "mac" },
    { "Finnish", "fi", "mac" },
    { "Norwegian", "no", "mac" },
    { "Danish", "dk", "mac" },
    { "Icelandic", "is", "mac" },
    { "Spanish-ISO", "es", "" },
    { "Portuguese", "pt", "mac" },
    { "Italian", "it", "mac" },
    { "French", "fr", "mac" },
    { "ABC-AZERTY", "fr", "mac" },
    { "French-numerical", "fr", "mac" },
    { "SwissGerman", "ch", "de_mac" },
    { "SwissFrench", "ch", "fr_mac" },
    { "Italian-Pro", "it", "" },
    { "French-PC", "fr", "" },
    { "Swedish-Pro", "se", "" },
    { "NorwegianExtended", "no", "" },
    { "Faroese", "fo", "" },
    { "Belgian", "be", "" },
    { "Maltese", "mt", "" },
    { "LatinAmerican", "latam", "" },
    { "Czech", "cz", "" },
    { "Slovak", "sk", "" },
    { "Hungarian", "hu", "" },
    { "Croatian", "hr", "" },
    { "Croatian-PC", "hr", "" },
    { "Slovenian", "si", "" },
    { "Turkish-QWERTY-PC", "tr", "" },
    { "Azeri", "az", "" },
    { "Turkmen", "tm", "" },
    { "Czech-QWERTY", "cz", "qwerty" },
    { "Slovak-QWERTY", "sk", "qwerty" },
    { "Hungarian-QWERTY", "hu", "qwerty" },
    { "SwedishSami-PC", "se", "smi" },
    { "FinnishSami-PC", "fi", "smi" },
    { "NorwegianSami-PC", "no", "smi" },
    { "NorthernSami", "no", "smi" },
    { "Sami-PC", "no", "smi" },
    { "FinnishExtended", "fi", "classic" },
    { "German-DIN-2137", "de", "e1" },
    { "Canadian-CSA", "ca", "multix" },
    { "Serbian-Latin", "rs", "latin" },
    { "Turkish", "tr", "f" },
    { "Turkish-Standard", "tr", "f" },
    { "Kurdish-Kurmanji", "tr", "ku" },
};

std::string idOf(std::string_view name)
{
    return std::string(KeyCodes::appleLayoutPrefix) + std::string(name);
}

} // namespace

std::optional<InputSource> source(std::string_view id)
{
    if (!id.starts_with(KeyCodes::appleLayoutPrefix))
        return std::nullopt;
    // The rest must match a row exactly, case included: "com.apple.keylayout.German" gives layout
    // "de" with variant "mac".
    const std::string_view name = id.substr(KeyCodes::appleLayoutPrefix.size());
    for (const Counterpart& entry : table) {
        if (entry.name == name)
            return InputSource { idOf(entry.name), std::string(entry.layout), std::string(entry.variant),
                entry.jisOnJISBoard };
    }
    return std::nullopt;
}

std::string model(std::uint32_t keyboardType)
{
    if (KeyboardType::isJIS(keyboardType))
        return "jp106";
    // A type that is neither JIS nor ISO, an unknown one included, counts as pc104.
    return keyboardType == KeyboardType::iso ? "pc105" : "pc104";
}

std::string layout(const InputSource& source, std::uint32_t keyboardType)
{
    // On a JIS board US becomes "jp", while German stays "de". The variant is not changed here,
    // which works because both flagged rows have an empty one.
    if (source.jisOnJISBoard && KeyboardType::isJIS(keyboardType))
        return "jp";
    return source.layout;
}

std::optional<std::string> id(std::string_view layout, std::string_view variant)
{
    // The Japanese layout is what US and ABC are on a JIS board.
    const auto sameLayout
        = [&](const Counterpart& entry) { return entry.layout == layout || (entry.jisOnJISBoard && layout == "jp"); };
    // The exact pair goes first over the whole table: "us" with "dvorak" gives Dvorak although US
    // stands earlier, and "fr" with "mac" gives French, the first of three such rows.
    for (const Counterpart& entry : table) {
        if (sameLayout(entry) && entry.variant == variant)
            return idOf(entry.name);
    }
    // A variant the table lacks falls back to the layout's first row, so "us" with "intl" gives
    // US.
    for (const Counterpart& entry : table) {
        if (sameLayout(entry))
            return idOf(entry.name);
    }
    return std::nullopt;
}

} // namespace LayoutCounterparts

} // namespace quorlin
