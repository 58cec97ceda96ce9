// What the program says about itself: the "?" tips beside settings and the
// topics of the help page with their fact rows, as plain data. The help page
// draws them; the general page takes its tips' texts from here, and the
// documentation tools list them, so the case lists are complete and their
// order is fixed. Every text is looked up anew, in the current language.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "quorlin/text/TextKey.hpp"

namespace quorlin {

enum class HelpTip {
    assign,
    target,
    keys,
    hold,
    sensitivity,
    overlap,
    shapes,
    history,
    holdClicks,
    accessibility,
    language,
    theme,
    autoCheck,
    file,
    aiGuide,
    kinds,
    text,
    keyList,
    open,
    runShortcut,
    tryMode,
    onScreen,
    haptic,
    sound,
    groups,
    contact,
};

enum class HelpTopic { start, gestures, menuBar, trouble, privacy };

// The four looks of the menu-bar icon that the help page explains.
enum class HelpMenuState { running, paused, trying, attention };

// One row of a topic: a symbol name and texts already in the interface language.
struct HelpFact {
    std::string symbol;
    std::string title;
    std::string text;

    friend bool operator==(const HelpFact&, const HelpFact&) = default;
};

namespace Help {

const std::array<HelpTip, 26>& allTips();
const std::array<HelpTopic, 5>& allTopics();
const std::array<HelpMenuState, 4>& allMenuStates();

// The key whose text a tip shows; several share theirs with a row elsewhere.
TextKey key(HelpTip tip);
std::string text(HelpTip tip);

TextKey title(HelpTopic topic);
// Built anew on each call: start 3, gestures none, menuBar none, trouble 8,
// privacy 4.
std::vector<HelpFact> facts(HelpTopic topic);

struct MenuLook {
    bool paused = false;
    bool trying = false;
    bool attention = false;
    TextKey words;
};
MenuLook look(HelpMenuState state);

} // namespace Help

template <> struct EnumNames<HelpTopic> {
    static constexpr std::array<std::pair<HelpTopic, std::string_view>, 5> table { {
        { HelpTopic::start, "start" },
        { HelpTopic::gestures, "gestures" },
        { HelpTopic::menuBar, "menuBar" },
        { HelpTopic::trouble, "trouble" },
        { HelpTopic::privacy, "privacy" },
    } };
};

} // namespace quorlin
