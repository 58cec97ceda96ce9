#include "quorlin/text/KeyWordTexts.hpp"

#include <cstddef>

#include "quorlin/text/Localization.hpp"

namespace quorlin::KeyWordTexts {

namespace {

constexpr std::size_t position(TextKey key)
{
    return static_cast<std::size_t>(key);
}

// The family must stay whole and in KeyWord's order for textKey() to count.
static_assert(position(TextKey::keyWordDown) - position(TextKey::keyWordCtrl) + 1 == EnumNames<KeyWord>::table.size());
static_assert(
    position(TextKey::keyWordSuper) - position(TextKey::keyWordCtrl) == static_cast<std::size_t>(KeyWord::super));
static_assert(
    position(TextKey::keyWordPageDown) - position(TextKey::keyWordCtrl) == static_cast<std::size_t>(KeyWord::pageDown));

} // namespace

TextKey textKey(KeyWord word)
{
    return static_cast<TextKey>(position(TextKey::keyWordCtrl) + static_cast<std::size_t>(word));
}

std::string text(KeyWord word)
{
    return tr(textKey(word));
}

const KeyWordNamer& namer()
{
    static const KeyWordNamer named = [](KeyWord word) { return text(word); };
    return named;
}

} // namespace quorlin::KeyWordTexts
