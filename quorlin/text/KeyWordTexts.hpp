// Key names in the interface language. The core names keys in English
// ("Ctrl+Shift+K"); on screen each key word is looked up here, so a German
// interface shows "Strg+Umschalt+K", as German desktops do.
#pragma once

#include <string>

#include "QuorlinCore/Actions/Shortcut.hpp"
#include "quorlin/text/TextKey.hpp"

namespace quorlin::KeyWordTexts {

// The text key of a key word.
TextKey textKey(KeyWord word);

// The word in the current interface language.
std::string text(KeyWord word);

// Names key words in the current interface language, for Shortcut::display:
// shortcut.display(KeyWordTexts::namer()). A modifier key alone is worded
// with the left-side and right-side texts around text(word(modifier(key))).
const KeyWordNamer& namer();

} // namespace quorlin::KeyWordTexts
