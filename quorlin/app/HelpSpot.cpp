/*
 * Turns a help place into the strings that name it and lists the places there are. A spot holds
 * either a topic or a tip, and both string forms branch on which one the variant holds. Topic
 * names come from toString, tip names from the switch in caseName, so a tip's id depends on the
 * spelling there.
 */
#include "quorlin/app/HelpSpot.hpp"

namespace quorlin {

std::string_view caseName(HelpTip tip)
{
    switch (tip) {
    case HelpTip::assign:
        return "assign";
    case HelpTip::target:
        return "target";
    case HelpTip::keys:
        return "keys";
    case HelpTip::hold:
        return "hold";
    case HelpTip::sensitivity:
        return "sensitivity";
    case HelpTip::overlap:
        return "overlap";
    case HelpTip::shapes:
        return "shapes";
    case HelpTip::history:
        return "history";
    case HelpTip::holdClicks:
        return "holdClicks";
    case HelpTip::accessibility:
        return "accessibility";
    case HelpTip::language:
        return "language";
    case HelpTip::theme:
        return "theme";
    case HelpTip::autoCheck:
        return "autoCheck";
    case HelpTip::file:
        return "file";
    case HelpTip::aiGuide:
        return "aiGuide";
    case HelpTip::kinds:
        return "kinds";
    case HelpTip::text:
        return "text";
    case HelpTip::keyList:
        return "keyList";
    case HelpTip::open:
        return "open";
    case HelpTip::runShortcut:
        return "runShortcut";
    case HelpTip::tryMode:
        return "tryMode";
    case HelpTip::onScreen:
        return "onScreen";
    case HelpTip::haptic:
        return "haptic";
    case HelpTip::sound:
        return "sound";
    case HelpTip::groups:
        return "groups";
    case HelpTip::contact:
        return "contact";
    }
    // Reached only by a value that no case above names. A new tip needs its own case, or it would
    // share the id "tip.assign" with the real one.
    return "assign";
}

std::string HelpSpot::id() const
{
    if (const HelpTopic* topic = std::get_if<HelpTopic>(&place))
        return "topic." + std::string(toString(*topic));
    // The null result of get_if above means that the variant holds a tip, so this get finds its
    // type.
    return "tip." + std::string(caseName(std::get<HelpTip>(place)));
}

std::string HelpSpot::caseText() const
{
    if (const HelpTopic* topic = std::get_if<HelpTopic>(&place))
        return "topic(" + std::string(toString(*topic)) + ")";
    return "tip(" + std::string(caseName(std::get<HelpTip>(place))) + ")";
}

std::vector<HelpSpot> HelpSpot::all()
{
    std::vector<HelpSpot> spots;
    for (const HelpTopic topic : Help::allTopics())
        spots.push_back(HelpSpot::topic(topic));
    // Tips follow topics here as they do in comparison, where the variant's first alternative,
    // HelpTopic, sorts lower.
    for (const HelpTip tip : Help::allTips())
        spots.push_back(HelpSpot::tip(tip));
    return spots;
}

} // namespace quorlin
