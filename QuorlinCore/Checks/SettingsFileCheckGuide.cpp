// The settings guide against the program's real rules: every gesture name it
#include "QuorlinCore/Foundation/Decimal.hpp"
// teaches is what the reader accepts, every example reads back as what it
// claims, every key, value and limit is listed as reading applies it, and its
// part on requests the program cannot fulfil points only at the contact pages.
#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "QuorlinCore/Actions/KeyCodes.hpp"
#include "QuorlinCore/Checks/SettingsFileCheck.hpp"
#include "QuorlinCore/Checks/SettingsFileCheckGroups.hpp"
#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/URL.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "QuorlinCore/Settings/SettingsGuide.hpp"

namespace quorlin::SettingsFileCheck {

namespace {

// Values are compared with == after a trip through the settings JSON, with no tolerance, so each
// number must be written exactly as the reader ends up holding it.
struct TuningRow {
    std::string_view key;
    double lowest = 0;
    double highest = 0;
    double standard = 0;
};

// The ranges and defaults the guide must teach, written out here so that a
// change on either side shows.
constexpr std::array<TuningRow, 8> tuningRows { {
    { "swipeMinDistanceMM", 8, 40, 15 },
    { "doubleTapInterval", 0.2, 0.8, 0.4 },
    { "tapMaxDuration", 0.1, 0.8, 0.3 },
    { "tapMaxMovementMM", 1, 20, 6 },
    { "pinchMinMM", 4, 30, 10 },
    { "rotateMinDegrees", 10, 90, 25 },
    { "edgeWidthMM", 2, 15, 6 },
    { "cornerSizeMM", 5, 30, 15 },
} };

// The guide must carry this sentence twice: as a plain line indented by four spaces, and
// percent-encoded after "text=" in a contact link. Its +, &, brackets, hyphens and closing full
// stop are what the link check looks for in encoded form, so a rewording has to keep them and be
// made in the guide as well.
constexpr std::string_view exampleRequest = "Please add mouse clicks: a middle click on a three-finger tap & "
                                            "Ctrl+click on a four-finger tap (for links).";

// An empty `part` is found in any text, so a caller that could pass one has to rule that out
// itself.
bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// substr shortens the count to what is there, so a text shorter than `start` simply compares
// unequal.
bool startsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// The length test has to come first: with a shorter text the unsigned subtraction would wrap round
// and substr would throw.
bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The quotes are part of the search, so "key" is not satisfied by "keyCode". Missing words come
// back in the order given, and a word listed twice is reported twice.
std::vector<std::string> missingQuoted(const std::vector<std::string>& words, std::string_view text)
{
    std::vector<std::string> missing;
    for (const std::string& word : words) {
        if (!contains(text, "\"" + word + "\""))
            missing.push_back(word);
    }
    return missing;
}

// Expands the first <...> pair only: "a<b|c>d" gives "abd" and "acd". A name with no complete pair
// comes back unchanged as the single entry.
std::vector<std::string> expandAlternatives(const std::string& name)
{
    const std::size_t open = name.find('<');
    const std::size_t close = open == std::string::npos ? std::string::npos : name.find('>', open);
    if (close == std::string::npos)
        return { name };
    const std::string inside = name.substr(open + 1, close - open - 1);
    std::vector<std::string> names;
    // The last alternative has no bar after it, so npos is cut down to the length and the next
    // start lies past the end. With "up|down" (7 characters) the starts are 0, 3 and 8, and 8 ends
    // the loop. Because of <=, empty brackets still give one name.
    for (std::size_t start = 0; start <= inside.size();) {
        const std::size_t bar = std::min(inside.find('|', start), inside.size());
        names.push_back(name.substr(0, open) + inside.substr(start, bar - start) + name.substr(close + 1));
        start = bar + 1;
    }
    return names;
}

// Counts braces and returns the outermost blocks whole, nested ones inside them: "x{a{b}}y{c}"
// gives "{a{b}}" and "{c}". Braces within quoted strings count too, a stray closing brace is
// ignored, and a block that never closes is dropped.
std::vector<std::string> topLevelBlocks(std::string_view text)
{
    std::vector<std::string> blocks;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            if (depth == 0)
                start = i;
            ++depth;
        } else if (text[i] == '}' && depth > 0) {
            if (--depth == 0)
                blocks.emplace_back(text.substr(start, i - start + 1));
        }
    }
    return blocks;
}

// Goes through toJSON so that a value is looked up by the same key the settings file uses. A
// missing key, a value that is not a number, or a number that does not parse to its last character
// gives none.
std::optional<double> tuningValue(const Tuning& tuning, std::string_view key)
{
    const JSONValue tree = tuning.toJSON();
    // Points into `tree`, as does the number text taken from it below, so the tree must stay a
    // named local until the parsing is done.
    const JSONValue* value = tree.member(key);
    if (value == nullptr || value->numberText() == nullptr)
        return std::nullopt;
    double read = 0;
    const std::string& text = *value->numberText();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return read;
}

// Both trial values lie outside every range in the table, so what comes back shows the limits the
// reader applies. For swipeMinDistanceMM, -1000 must become 8, 1000 must become 40, and an
// untouched Tuning must hold 15. The expected numbers are wrapped in optionals so that an absent
// value counts as a mismatch, and an exception fails the row.
bool tuningRowHolds(const TuningRow& row)
{
    try {
        const std::string key(row.key);
        const Settings low = Settings::decode(R"({"tuning":{")" + key + R"(":-1000}})");
        const Settings high = Settings::decode(R"({"tuning":{")" + key + R"(":1000}})");
        return tuningValue(low.tuning, row.key) == std::optional<double>(row.lowest)
            && tuningValue(high.tuning, row.key) == std::optional<double>(row.highest)
            && tuningValue(Tuning(), row.key) == std::optional<double>(row.standard);
    } catch (...) {
        return false;
    }
}

// Parses, writes out and parses again before reading the action, so an example must also survive
// being saved. The action itself is dropped; what counts is that none of the steps throws.
bool actionExampleReads(const std::string& example)
{
    try {
        const JSONValue written = JSONValue::parse(JSONValue::parse(example).serialized());
        AssignmentAction::fromJSON(root(written));
        return true;
    } catch (...) {
        return false;
    }
}

// Reads each assignment example in a small file of its own, so one bad example cannot hide or
// spoil another. Every group example goes into each of these files, because an assignment may
// refer to a group by name.
std::vector<std::string> unreadableAssignmentExamples(
    const std::vector<std::string>& examples, const std::vector<std::string>& groups)
{
    std::string groupList;
    for (const std::string& group : groups)
        groupList += (groupList.empty() ? "" : ", ") + group;
    // The guide may show the same group more than once. Identical text is counted once here, so
    // two equal blocks must read as one group; blocks that differ even in spacing count as two.
    const std::size_t distinctGroups = std::set<std::string>(groups.begin(), groups.end()).size();
    std::vector<std::string> unreadable;
    for (const std::string& example : examples) {
        const auto file = readText(R"({"appGroups": [)" + groupList + R"(], "assignments": [)" + example + "]}");
        // Reading without failure is not enough: there must be no notes, and the assignment must
        // be enabled, filled in and not waiting for a key. The size test stands before the uses of
        // assignments[0] because a dropped example leaves the list empty.
        const bool readable = file && file->settings().assignments.size() == 1 && file->notes().empty()
            && file->settings().assignments[0].enabled && !file->settings().assignments[0].needsKey
            && file->settings().assignments[0].action.isFilledIn()
            && file->settings().appGroups.size() == distinctGroups;
        if (!readable)
            unreadable.push_back(example);
    }
    return unreadable;
}

// The example must stand in the guide character for character, spacing included, before it is
// tried. It is then placed as the "apps" member of a minimal assignment, and the mode that was
// read decides.
bool scopeExampleReads(AppScope::Mode mode, std::string_view example, std::string_view guide)
{
    if (!contains(guide, example))
        return false;
    const auto file = readText(R"({"assignments": [{"gesture": "tap3", "action": {"type": "key", "key": "a"}, )"
        + std::string(example) + "}]}");
    return file && !file->settings().assignments.empty() && file->settings().assignments[0].apps.mode == mode;
}

// Looks for the bare phrase without adding quotes. A phrase that the guide breaks over two lines
// is not found, so rewrapping the guide can make an entry here go missing.
std::vector<std::string> missingPhrases(const std::vector<std::string>& phrases, std::string_view guide)
{
    std::vector<std::string> missing;
    for (const std::string& phrase : phrases) {
        if (!contains(guide, phrase))
            missing.push_back(phrase);
    }
    return missing;
}

// Strips spaces and tabs only, at both ends; a line made of nothing else becomes empty.
std::string trimmed(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = line.find_last_not_of(" \t");
    return std::string(line.substr(first, last - first + 1));
}

// Keeps empty lines, and a text that ends in a newline yields a last empty one: "a\nb\n" gives
// "a", "b" and "".
std::vector<std::string> linesOf(std::string_view text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

// The guide is produced once, for the standard path, and the cases share it. Their lambdas capture
// locals by reference, some from an inner block, so a case has to run before those locals go out
// of scope.
CheckResults guideChecks(const std::vector<std::string>& languages)
{
    CheckList list;
    const std::string guide = SettingsGuide::text(SettingsGuide::standardPath, languages);
    const std::string host(ContactLink::host);
    const auto has = [&](std::string_view part) { return contains(guide, part); };

    // Compares in both directions: a name the guide teaches but the reader refuses fails, and so
    // does an accepted name the guide leaves out.
    list.add("ジェスチャーの書き方の表は、読める名前とちょうど同じ（全部の種類）", [&] {
        std::vector<std::string> failing;
        for (const Gesture::Kind kind : allCases<Gesture::Kind>()) {
            // Shape names are not listed one by one; for this kind the case only requires, at its
            // end, that the pattern itself appears in the guide.
            if (kind == Gesture::Kind::shape)
                continue;
            const std::string pattern = SettingsGuide::gestureNames(kind);
            std::vector<std::string> names { pattern };
            const std::size_t open = pattern.find('<');
            const std::size_t close = open == std::string::npos ? std::string::npos : pattern.find('>', open);
            if (close != std::string::npos) {
                const std::string inside = pattern.substr(open + 1, close - open - 1);
                // A dash without a bar marks a range of finger counts, not a list of words. It is
                // replaced by each number fingerRange allows, so a pattern like "x<3-5>" with a
                // range of 3 to 5 becomes x3, x4 and x5. A second bracket pair after the digits is
                // left for expandAlternatives.
                if (contains(inside, "-") && !contains(inside, "|")) {
                    names.clear();
                    const FingerRange range = fingerRange(kind);
                    for (int fingers = range.lowest; fingers <= range.highest; ++fingers)
                        names.push_back(pattern.substr(0, open) + decimal(fingers) + pattern.substr(close + 1));
                }
            }
            // Sets on both sides make the comparison independent of order and repetition.
            std::set<std::string> listedNames;
            bool allRead = true;
            for (const std::string& name : names) {
                for (const std::string& expanded : expandAlternatives(name)) {
                    listedNames.insert(expanded);
                    const auto read = Gesture::fromCode(expanded);
                    // Being readable is not enough: the name must also come back as the kind whose
                    // row it stands in.
                    allRead = allRead && read && read->kind() == kind;
                }
            }
            // Taken from the program's own full list of gestures, so a newly added gesture fails
            // this case until the guide's pattern covers it.
            std::set<std::string> accepted;
            for (const Gesture& gesture : Gesture::all()) {
                if (gesture.kind() == kind)
                    accepted.insert(gesture.code());
            }
            if (listedNames != accepted || !has(pattern) || !allRead)
                failing.push_back(pattern);
        }
        return expect(failing.empty(), "differ: " + JSONValue::quotedList(failing))
            && expect(has(SettingsGuide::gestureNames(Gesture::Kind::shape)), "the shapes' names are not listed");
    });

    // Builds one code per kind, and the guide must contain exactly that code. Where a kind has
    // variants the first one is used, so reordering them changes which example the guide has to
    // show.
    list.add("ジェスチャーの例は、どれもその種類として読める", [&] {
        for (const Gesture::Kind kind : allCases<Gesture::Kind>()) {
            std::string code;
            if (kind == Gesture::Kind::shape) {
                code = "shape-s1a2b3c4";
            } else if (kind == Gesture::Kind::hold) {
                code = "hold5";
            } else {
                const auto words = variants(kind);
                // Two fingers for edge swipes and tip taps, one for corner taps and three for the
                // rest. The guide's examples have to use the same counts.
                const int fingers = kind == Gesture::Kind::edgeSwipe || kind == Gesture::Kind::tipTap ? 2
                    : kind == Gesture::Kind::cornerTap                                                ? 1
                                                                                                      : 3;
                code = Gesture::make(
                    kind, fingers, words.empty() ? std::optional<std::string_view>() : std::optional(words.front()))
                           .code();
            }
            const auto read = Gesture::fromCode(code);
            if (!read || read->kind() != kind || !has(code))
                return false;
        }
        return true;
    });

    list.add("キーの名前・修飾キー・左右のある修飾キーが全部載っている", [&] {
        std::vector<std::string> missing;
        for (const auto& named : KeyCodes::named()) {
            // The space before and the comma or newline after keep a name from being found inside
            // a longer one: "delete" is not satisfied by "forwarddelete,".
            if (!has(" " + named.first + ",") && !has(" " + named.first + "\n"))
                missing.push_back(named.first);
        }
        for (const std::string& modifier : missingQuoted({ "control", "option", "shift", "command" }, guide))
            missing.push_back(modifier);
        // These names are searched for without quotes, unlike the four plain modifiers above.
        for (const ModifierKey key : allCases<ModifierKey>()) {
            if (!has(toString(key)))
                missing.emplace_back(toString(key));
        }
        // The names come from three sources; sorting gives the failure message one steady order.
        std::sort(missing.begin(), missing.end());
        return expect(missing.empty(), "missing: " + JSONValue::quotedList(missing));
    });

    list.add("ファイルの項目・割り当ての項目・対象アプリの種類・送るものの種類・言語・反応のしやすさの値"
             "が全部載っている",
        [&] {
            std::vector<std::string> words = { "version", "tuning", "assignments", "drawing", "language", "appearance",
                "onboardingDone", "feedback", "appGroups", "id", "enabled", "gesture", "action", "shortcut", "apps",
                "note", "needsKey", "blockClicks", "mode", "bundleIDs", "groups", "all", "only", "except", "key",
                "text", "keys", "openApp", "openURL", "openFile", "runShortcut" };
            // Language codes are treated like the other words, so the guide must show each in
            // double quotes.
            words.insert(words.end(), languages.begin(), languages.end());
            for (const std::string_view word : { "type", "key", "modifiers", "keyCode" })
                words.emplace_back(word);
            std::vector<std::string> missing = missingQuoted(words, guide);
            for (const TuningRow& row : tuningRows) {
                // Tuning keys are expected at the start of an explanation row: four spaces, the
                // bare key, a colon and a space.
                if (!has("    " + std::string(row.key) + ": "))
                    missing.emplace_back(row.key);
            }
            // Equal sizes are checked first, which keeps the index within both lists. A tuning
            // member added without a row in the table fails here, as does one that was moved.
            bool keysInOrder = tuningRows.size() == Tuning::members().size();
            for (std::size_t i = 0; keysInOrder && i < tuningRows.size(); ++i)
                keysInOrder = tuningRows[i].key == Tuning::members()[i].name;
            return expect(missing.empty(), "missing: " + JSONValue::quotedList(missing))
                && expect(keysInOrder, "the tuning rows are not the tuning's members in order");
        });

    list.add("反応のしやすさの範囲と既定の値は、読むときの決まりと同じ",
        [] { return std::all_of(tuningRows.begin(), tuningRows.end(), tuningRowHolds); });

    {
        // Gathered outside the lambda because the name of the case carries the number of
        // assignment examples.
        std::vector<std::string> assignments;
        std::vector<std::string> groups;
        std::vector<std::string> actions;
        for (const std::string& block : topLevelBlocks(guide)) {
            // The quote after the word is left out on purpose of the search, so any key beginning
            // with "gesture" marks an assignment. An action inside an assignment is not collected
            // separately, since only outermost blocks are returned; the action list holds blocks
            // that stand alone.
            const bool gesture = contains(block, "\"gesture");
            if (gesture)
                assignments.push_back(block);
            if (!gesture && contains(block, "\"bundleIDs\"") && contains(block, "\"name\""))
                groups.push_back(block);
            if (!gesture && contains(block, "\"type\""))
                actions.push_back(block);
        }
        list.add("説明に書いてある割り当ての例（" + decimal(static_cast<long long>(assignments.size()))
                + " 件）と action の例は、そのまま読めて使える",
            [&] {
                const std::vector<std::string> unreadable = unreadableAssignmentExamples(assignments, groups);
                // The minimum counts keep the case from passing on nothing: with no examples
                // found, the list of unreadable ones would be empty too.
                return expect(assignments.size() >= 3, "fewer than 3 assignment examples")
                    && expect(unreadable.empty(), "unreadable: " + JSONValue::quotedList(unreadable))
                    && expect(!groups.empty(), "no group example") && expect(!actions.empty(), "no action example")
                    && expect(std::all_of(actions.begin(), actions.end(), actionExampleReads),
                        "an action example does not read");
            });
    }

    list.add("対象アプリの例は、どれもその種類として読める", [&] {
        return scopeExampleReads(AppScope::Mode::all, R"("apps": { "mode": "all" })", guide)
            && scopeExampleReads(
                AppScope::Mode::only, R"("apps": { "mode": "only", "bundleIDs": ["firefox-esr"] })", guide)
            && scopeExampleReads(
                AppScope::Mode::except, R"("apps": { "mode": "except", "bundleIDs": ["org.gnome.Nautilus"] })", guide);
    });

    list.add("ファイルの場所・確かめのコマンド・今の版の番号が載っている（場所は渡したものに替わる）", [&] {
        // A second guide for another path shows that the path is really filled in: the new one
        // must appear and the standard one must be gone from the whole text.
        const std::string elsewhere = SettingsGuide::text("~/elsewhere/settings.json", languages);
        return has("  " + std::string(SettingsGuide::standardPath) + "\n")
            && has("    " + std::string(SettingsGuide::checkCommand) + "\n")
            && has("format version " + decimal(Settings::currentVersion)) && endsWith(guide, "\n")
            && !endsWith(guide, "\n\n") && contains(elsewhere, "  ~/elsewhere/settings.json\n")
            && !contains(elsewhere, SettingsGuide::standardPath);
    });

    list.add("説明はこのコンピューター（Linux）のこと: 修飾の言葉はどのキーか、アプリはデスクトップファイルの"
             "名前、デスクトップのジェスチャー、runShortcut は使えない",
        [&] {
            // Collected with &= and not &&, so the loops go on after a failure and every wrong or
            // missing phrase is reported in one run.
            bool passed = true;
            // The search minds upper and lower case and ignores word limits: "Mac" would also
            // catch "Machine" but not "machine".
            for (const std::string_view mac :
                { "macOS", "Mac", "com.apple", "Safari", "osascript", "System Settings > Trackpad", "Mission Control",
                    "AppleScript", "Command-", "Command+", "Option key", "trackpad" }) {
                passed &= expect(!has(std::string(mac)), "says " + std::string(mac));
            }
            for (const std::string_view needed :
                { R"("control" is the Ctrl key, "option" Alt, "shift" Shift and "command")",
                    "Super, the key with the system's logo", "desktop-file id", R"("firefox-esr")",
                    R"("org.gnome.Nautilus")", "It is not available on this system",
                    "GNOME: Settings > Mouse & Touchpad",
                    R"("delete" is the Backspace key and "forwarddelete" the Delete key)" }) {
                passed &= expect(has(std::string(needed)), "missing: " + std::string(needed));
            }
            return passed;
        });

    list.add("説明は半角の文字だけ（どの AI にもそのまま渡せる）で、毎回同じ", [&] {
        // The guide is built a second time from the same input and must match the first byte for
        // byte.
        return Unicode::isASCII(guide) && SettingsGuide::text(SettingsGuide::standardPath, languages) == guide;
    });

    list.add("できないことを頼まれたとき: 作者に連絡のページの住所（日英）と種類の 3 "
             "つが載っていて、送るのは使う人（自分のメールで）だと書いてある",
        [&] {
            // The leading newline and four spaces demand that the address opens its own indented
            // line. The text goes after the #, in the fragment, which a browser does not send to
            // the server.
            const std::string english = "\n    https://" + host + "/en/contact?kind=request#text=";
            const std::string japanese = "\n    https://" + host + "/contact?kind=request#text=";
            // Either form would put the text in the query, which does travel with the request, so
            // neither may occur anywhere in the guide.
            if (!has(english) || !has(japanese) || has("&text=") || has("?text="))
                return false;
            for (const ContactLink::Kind kind : allCases<ContactLink::Kind>()) {
                if (!has("    " + std::string(toString(kind)) + ": "))
                    return false;
            }
            return has("send it themselves, from their own email") && has("Do not invent");
        });

    list.add("できないことを頼まれたとき: 見せるだけ・どの道具でも開かない・ほかの住所や項目を使わない・"
             "符号の書き方・文は「#"
             "」の後ろ（サイトには届かない・作者に届くのは使う人がメールを送ったとき）、が書いてある",
        [&] {
            // Exact wording is checked, since these sentences are the instructions themselves;
            // changing one in the guide means changing it here too.
            const std::vector<std::string> missing = missingPhrases(
                {
                    "show it to the person",
                    "Only show the link. Do not open, fetch or submit it yourself with any tool",
                    "a command such as open or curl",
                    "Use these two addresses and no other, and add no other field",
                    "unless they ask for it to be included",
                    "on a line of its",
                    "a space is %20 (not +), + is %2B, & is %26, # is %23, % is %25",
                    "Your text comes after the # in the link",
                    "a browser keeps that part to itself",
                    "The text never reaches the Quorlin site",
                    "an email to the author laid out",
                    "reaches the author only if the person sends it",
                    "Never put any of the text before the #",
                },
                guide);
            return expect(missing.empty(), "missing: " + JSONValue::quotedList(missing));
        });

    list.add("できないことを頼まれたとき: 例の住所は " + host
            + " の連絡のページで、文はそのまま戻る（+ と & と括弧は符号で書いてある）。行の頭の https "
              "の住所は、どれも連絡のページのもの",
        [&] {
            std::vector<std::string> linkLines;
            std::optional<URL> example;
            for (const std::string& line : linesOf(guide)) {
                const std::string text = trimmed(line);
                if (!startsWith(text, "https://"))
                    continue;
                linkLines.push_back(text);
                const auto link = URL::parse(text);
                // Keeps the first link whose fragment decodes to "text=" plus the sample request.
                // Decoding turns %26 back into & and %2B into +, so a wrongly encoded character
                // makes the comparison fail.
                if (!example && link && link->fragment
                    && percentDecoded(*link->fragment) == "text=" + std::string(exampleRequest))
                    example = link;
            }
            if (!example || example->host != std::optional<std::string>(host) || example->path != "/en/contact")
                return false;
            // The query may hold the kind and nothing else; an extra or repeated item makes the
            // list differ from the single expected name.
            std::vector<std::string> itemNames;
            for (const URL::QueryItem& item : example->queryItems())
                itemNames.push_back(item.name);
            // One link must show all of these escapes at once: + as %2B, & as %26, the brackets as
            // %28 and %29, the hyphen as %2D, and the closing full stop as %2E at the very end.
            // The hex letters must be capitals.
            const bool encoded = std::any_of(linkLines.begin(), linkLines.end(), [](const std::string& line) {
                return contains(line, "%2B") && contains(line, "%26") && contains(line, "%28") && contains(line, "%29")
                    && contains(line, "%2D") && endsWith(line, "%2E");
            });
            // all_of is true for an empty list, hence the test that there are links at all. The
            // question mark in each prefix keeps out longer paths that merely begin with
            // "contact".
            const bool onlyContactPages
                = !linkLines.empty() && std::all_of(linkLines.begin(), linkLines.end(), [&](const std::string& line) {
                      return startsWith(line, "https://" + host + "/en/contact?")
                          || startsWith(line, "https://" + host + "/contact?");
                  });
            return itemNames == std::vector<std::string> { "kind" } && contains(exampleRequest, "+")
                && contains(exampleRequest, "&") && contains(exampleRequest, "(") && encoded
                && has("    " + std::string(exampleRequest) + "\n") && onlyContactPages;
        });

    list.add(
        "説明の中の " + host + " の住所は、連絡のページの 2 つだけ（AI がほかのページへ送る手がかりを置かない）", [&] {
            // With an empty host, find would match at the same place each time and `start` would
            // never move on, so the loop below would not end.
            if (host.empty())
                return false;
            std::vector<std::string> pieces;
            // Cuts the guide at each mention of the host, so that a piece after the first begins
            // with whatever follows the host. The rest of the text is added as the last piece
            // before the loop stops.
            for (std::size_t start = 0;;) {
                const std::size_t found = guide.find(host, start);
                pieces.push_back(guide.substr(start, found == std::string::npos ? std::string::npos : found - start));
                if (found == std::string::npos)
                    break;
                start = found + host.size();
            }
            // Four pieces mean the host is mentioned exactly three times. The first piece is the
            // text before any mention and is skipped; the size test before it also makes begin() +
            // 1 valid. A new link to the site in the guide needs this number raised.
            return pieces.size() == 4 && std::all_of(pieces.begin() + 1, pieces.end(), [](const std::string& piece) {
                return startsWith(piece, "/contact?") || startsWith(piece, "/en/contact?");
            });
        });

    return list.take();
}

} // namespace quorlin::SettingsFileCheck
