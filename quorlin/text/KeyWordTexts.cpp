/*
 * Turns a key word into the text a user reads for it. textKey picks the text's key, text looks
 * that key up in the interface language, and namer wraps text in a function object that can be
 * handed to code which words whole shortcuts. No words are stored here, so a change of language
 * shows at the next call.
 */
#include "quorlin/text/KeyWordTexts.hpp"

#include "quorlin/text/Localization.hpp"

namespace quorlin::KeyWordTexts {

TextKey textKey(KeyWord word)
{
    switch (word) {
    case KeyWord::ctrl:
        return TextKey::keyWordCtrl;
    case KeyWord::alt:
        return TextKey::keyWordAlt;
    case KeyWord::shift:
        return TextKey::keyWordShift;
    case KeyWord::super:
        return TextKey::keyWordSuper;
    case KeyWord::enter:
        return TextKey::keyWordReturn;
    case KeyWord::tab:
        return TextKey::keyWordTab;
    case KeyWord::space:
        return TextKey::keyWordSpace;
    case KeyWord::backspace:
        return TextKey::keyWordBackspace;
    case KeyWord::escape:
        return TextKey::keyWordEsc;
    case KeyWord::deleteForward:
        return TextKey::keyWordDelete;
    case KeyWord::home:
        return TextKey::keyWordHome;
    case KeyWord::end:
        return TextKey::keyWordEnd;
    case KeyWord::pageUp:
        return TextKey::keyWordPageUp;
    case KeyWord::pageDown:
        return TextKey::keyWordPageDown;
    case KeyWord::left:
        return TextKey::keyWordLeft;
    case KeyWord::right:
        return TextKey::keyWordRight;
    case KeyWord::up:
        return TextKey::keyWordUp;
    case KeyWord::down:
        return TextKey::keyWordDown;
    }
    // A value that matches none of the cases above ends here and is worded like ctrl.
    return TextKey::keyWordCtrl;
}

std::string text(KeyWord word)
{
    return tr(textKey(word));
}

const KeyWordNamer& namer()
{
    // Made once and returned by reference. It holds only the function, so it stays right after a
    // language switch.
    static const KeyWordNamer named = [](KeyWord word) { return text(word); };
    return named;
}

} // namespace quorlin::KeyWordTexts
