/*
 * Reads touch sequences written as text into frames and press events, and uses them to test how a
 * gesture recognizer treats clicks and tip taps. Each row of the table is parsed and paired with
 * the click configuration and the codes it must yield, which makes a case. The checks cover what a
 * row cannot say: a changed configuration, a look at the recognizer between two frames, or several
 * timings of one shape. Text that cannot be read is counted, and the count swaps the codes for a
 * special mark, so a typing slip does not pass as a sequence that gives nothing.
 */
#include "QuorlinCore/SelfTest/ClickCases.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "QuorlinCore/Gestures/GestureRecognizer.hpp"

namespace quorlin {

namespace {

using Codes = std::vector<std::string>;
using Results = std::vector<RecognizedGesture>;

// Splits at every `separator` (or either of two), dropping empty pieces.
std::vector<std::string_view> pieces(std::string_view text, char separator, char other)
{
    // The pieces are views into `text`, so they hold only as long as the characters behind it do.
    std::vector<std::string_view> result;
    std::size_t begin = 0;
    // Runs one step past the last character, so that the end of the text closes the final piece
    // just as a separator would.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator || text[i] == other) {
            // Two separators in a row add nothing, so "1::2,3" still splits into three pieces.
            if (i > begin)
                result.push_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return result;
}

// A whole word as a finite number; anything after the number spoils it.
std::optional<double> readNumber(std::string_view word)
{
    double value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, error] = std::from_chars(word.data(), end, value);
    // from_chars accepts "inf" and "nan" as numbers, hence the finite test. It stops at the first
    // character it cannot use, so "0.0s" leaves `ptr` short of `end` and is refused. A value too
    // large for a double comes back as an error.
    if (error != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A whole word as a 64-bit integer. "1.5" is refused because reading stops at the point, and a
// number beyond 64 bits is refused as an error.
std::optional<std::int64_t> readInteger(std::string_view word)
{
    std::int64_t value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, error] = std::from_chars(word.data(), end, value);
    if (error != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// "12:30.5,40" or "12,30.5:40", with a trailing "r" for a resting touch.
std::optional<TouchPoint> readTouch(std::string_view item)
{
    bool resting = false;
    // The mark has to come off before the split, or "40r" would fail as a number. A capital R is
    // not removed and therefore spoils the item.
    if (!item.empty() && item.back() == 'r') {
        resting = true;
        item.remove_suffix(1);
    }
    // Both separators count the same in either place, so only the order id, x, y matters. The size
    // test below also guards the three indexes.
    const auto parts = pieces(item, ':', ',');
    if (parts.size() != 3)
        return std::nullopt;
    const auto id = readInteger(parts[0]);
    const auto x = readNumber(parts[1]);
    const auto y = readNumber(parts[2]);
    if (!id || !x || !y)
        return std::nullopt;
    return TouchPoint { *id, *x, *y, resting };
}

// Every click case and check runs on the pad the recordings were made on.
RecognizerConfig clickConfig()
{
    RecognizerConfig config;
    // Only the pad size is set. The waiting times keep their defaults, and the times in the rows
    // and checks are chosen around those: 15 ms before a tip tap is confirmed, 0.3 s after a
    // press.
    config.padWidthMM = 156;
    config.padHeightMM = 110;
    return config;
}

// Puts a newline between lines but none at the end, so a caller that adds more lines has to bring
// its own.
std::string joined(const std::vector<std::string_view>& lines)
{
    std::string text;
    for (const auto line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

// The codes a text gives under `config`, or the unreadable mark.
Codes runText(std::string_view text, const RecognizerConfig& config = clickConfig())
{
    const SelfTest::TouchText read = SelfTest::frames(text);
    // Stops before the recognizer runs. Many checks expect no codes at all, and a misspelled touch
    // could otherwise meet that by accident; the mark is never an empty list.
    if (read.unreadable > 0)
        return SelfTest::unreadableMark();
    return SelfTest::codes(SelfTest::recognize(read.frames, config, read.presses));
}

// Adds `more` at the end, keeping the order in which results came out. The two must be different
// vectors, since insert may not read from the vector it is growing.
void append(Results& into, const Results& more)
{
    into.insert(into.end(), more.begin(), more.end());
}

// One code per result, in order and with repeats kept, so two equal taps in a row show up as two
// codes.
Codes codesOf(const Results& results)
{
    Codes codes;
    for (const auto& result : results)
        codes.push_back(result.gesture.code());
    return codes;
}

// A finger rests at (90, 70); a second lands on its left at 1.000 s and is
// gone in the frame at 1.080 s.
constexpr std::string_view restingTap = "0.000 1:90,70\n1.000 1:90,70 2:60,68\n1.080 1:90,70";

// Feeds the resting tap to a fresh recognizer with the click configuration.
struct FedRestingTap {
    // The constructor feeds frames only and calls neither tick nor finish, so the tip tap lifted
    // at 1.080 s is still waiting when it ends. Tests can then step in before the confirm time
    // runs out.
    GestureRecognizer recognizer { clickConfig() };
    Results results;
    // False if any part of the text was refused; users test it first, because the state of the
    // recognizer then proves nothing.
    bool readable = false;

    FedRestingTap()
    {
        const SelfTest::TouchText read = SelfTest::frames(restingTap);
        readable = read.unreadable == 0;
        for (const auto& frame : read.frames)
            append(results, recognizer.feed(frame));
    }
};

// After the resting tap, `interrupt` runs where a click, a lost touch
// stream or a pause would come; then a tick and finish. The tip tap must
// have been waiting before and must be gone after, and nothing may come out.
bool droppedBy(const std::function<void(GestureRecognizer&)>& interrupt)
{
    FedRestingTap fed;
    if (!fed.readable)
        return false;
    // Taken before the interruption, so that the test cannot pass merely because no tip tap was
    // ever waiting.
    const bool waitedBefore = fed.recognizer.waitingTipTap().has_value();
    interrupt(fed.recognizer);
    const bool waitsAfter = fed.recognizer.waitingTipTap().has_value();
    // 1.2 s lies well past the 1.095 s at which the tap would be confirmed, so a tap that survived
    // the interruption would come out here or in finish. The waiting state is read before this,
    // since a tick could clear it too.
    append(fed.results, fed.recognizer.tick(1.2));
    append(fed.results, fed.recognizer.finish());
    return waitedBefore && !waitsAfter && fed.results.empty();
}

// One line of the table. `name` is only a view and is given string literals; `text` owns its
// characters because some rows build it with joined(). An empty `expect` means that nothing may be
// recognized.
struct ClickRow {
    std::string_view name;
    std::string text;
    Codes expect;
};

// The cases are touch sequences pasted as text, one case per row; they stay
// whole on their lines so that they read like the recordings they came from.
// clang-format off
std::vector<ClickRow> clickRows()
{
    // clickChecks takes rows.front() and needs it to be a recording that turns into a tip tap once
    // the wait after a press is almost zero. A row placed ahead of the first one would break that
    // check.
    std::vector<ClickRow> rows;
    // Recorded on a real trackpad.
    rows.push_back({ "2 本指のクリック（実機）: 押し込みの間に隠れた指が、離した 1 ms 後に戻って先に離れても、置いたままのタップにも 2 本指のタップにもしない",
        joined({
            "0.000 30:84.5,79.0 31:56.7,72.5",
            "0.016 30:84.5,79.0 31:56.7,72.5",
            "0.016 30:84.5,79.0 31:56.7,72.5",
            "0.031 30:84.5,79.0 31:56.7,72.5",
            "P 0.076 1",
            "0.077 30:84.5,79.0",
            "0.089 30:84.5,79.0 32:56.7,72.5",
            "0.089 30:84.5,79.0",
            "0.091 30:84.5,79.0",
            "0.106 30:84.5,79.0",
            "0.122 30:84.5,79.0",
            "0.136 30:84.6,79.1",
            "0.166 30:84.6,79.1",
            "P 0.211 0",
            "0.211 30:84.6,79.1",
            "0.212 30:84.6,79.1 33:56.7,72.5",
            "0.226 30:84.6,79.1",
            "0.226",
        }),
        {} });
    // Release and return share the time 0.224 here, so the gap is zero. Several frames also share
    // one time, and only the order of the lines tells them apart: at 0.241 finger 55 goes first,
    // then 53.
    rows.push_back(
        { "2 本指のクリック（実機）: 隠れた指が、離したのと同じミリ秒に戻って先に離れても、置いたままのタップにも 2 本指のタップにもしない",
            joined({
                "0.000 53:89.8,73.2 54:62.5,69.2",
                "0.016 53:89.8,73.2 54:62.5,69.2",
                "0.031 53:89.8,73.2 54:62.5,69.2",
                "P 0.076 1",
                "0.076 53:89.8,73.2 54:62.5,69.2",
                "0.076 53:89.8,73.4",
                "0.076 53:89.8,73.4",
                "0.091 53:89.8,73.4",
                "0.106 53:89.8,73.4",
                "0.120 53:89.8,73.4",
                "0.136 53:89.8,73.4",
                "0.151 53:89.8,73.6",
                "0.166 53:89.8,73.6",
                "P 0.224 0",
                "0.224 53:89.8,73.6",
                "0.224 53:89.8,73.6 55:62.6,69.3",
                "0.224 53:89.8,73.6 55:62.6,69.3",
                "0.241 53:89.8,73.6",
                "0.241",
            }),
            {} });
    // The hidden finger comes back under a new id each time, 49, then 50, then 51, so each return
    // looks like a fresh landing. At the end the roles swap: 48 lifts at 0.240 and the returned 51
    // is the last one down.
    rows.push_back(
        { "2 本指のクリック（実機）: 2 本目が 15 ms 遅れて置かれ、隠れた指が押し込みの間に一瞬だけ戻り、離したあとは残っていた指が先に離れる（何も出さない）",
            joined({
                "0.000 48:76.8,68.9",
                "0.015 48:76.8,68.9 49:50.8,63.1",
                "0.030 48:76.8,68.9 49:50.8,63.1",
                "0.044 48:76.8,68.9 49:50.8,63.1",
                "0.060 48:76.8,68.9 49:50.8,63.1",
                "P 0.120 1",
                "0.121 48:76.8,68.9",
                "0.127 48:76.8,68.9 50:50.8,63.1",
                "0.128 48:76.8,68.9",
                "0.135 48:77.0,68.9",
                "0.135 48:77.0,68.9",
                "0.150 48:77.0,68.9",
                "0.150 48:77.0,68.9",
                "0.165 48:77.0,68.9",
                "0.180 48:77.0,68.9",
                "P 0.225 0",
                "0.225 48:77.0,68.9",
                "0.225 48:77.0,68.9 51:51.0,62.9",
                "0.225 48:77.0,68.9 51:51.0,62.9",
                "0.240 51:51.0,62.9",
                "0.255",
            }),
            {} });
    // No third id appears: finger 36 vanishes at 0.139, the time of the press, and stays away. Its
    // loss alone looks like a finger that tapped beside a resting one.
    rows.push_back({ "2 本指のクリック（実機）: 隠れた指が戻らないまま、指が離れる（何も出さない）",
        joined({
            "0.000 35:92.1,72.4",
            "0.015 35:92.1,72.4",
            "0.031 35:92.1,72.4 36:64.7,68.7",
            "0.046 35:92.1,72.4 36:64.7,68.7",
            "0.060 35:92.1,72.4 36:64.7,68.7",
            "0.076 35:92.1,72.4 36:64.7,68.7",
            "0.102 35:92.1,72.4 36:64.7,68.7",
            "P 0.139 1",
            "0.139 35:92.1,72.4 36:64.7,68.7",
            "0.139 35:92.1,72.4",
            "0.150 35:92.1,72.4",
            "0.152 35:92.1,72.4",
            "0.167 35:92.1,72.4",
            "0.179 35:92.1,72.4",
            "0.179 35:92.1,72.4",
            "0.196 35:92.1,72.4",
            "0.210 35:92.1,72.4",
            "P 0.256 0",
            "0.256 35:92.1,72.4",
            "0.256 35:92.1,72.4",
            "0.256 35:92.1,72.4",
            "0.269",
        }),
        {} });
    // The tap must count because finger 61 lands at 1.980, 0.872 s after the release at 1.108 and
    // so past the 0.3 s wait. It is gone in the frame at 2.275, a contact of 0.295 s, and its x of
    // 66.9 against 97.2 makes it a left tap.
    rows.push_back({ "置いたままのタップ（実機）: 1 本指のクリックの 0.9 秒後に、置いた指の左を 0.3 秒弱たたく",
        joined({
            "0.000 59:67.1,70.2",
            "0.314 59:67.1,70.3",
            "0.374 59:67.1,70.2",
            "0.690 59:67.1,70.2",
            "0.720 59:67.1,70.3",
            "0.795 59:67.1,70.2",
            "0.885 59:67.1,70.2",
            "0.885 59:67.1,70.2",
            "0.900 59:67.1,70.2",
            "0.915 59:67.1,70.2",
            "0.930 59:67.1,70.2",
            "0.960 59:67.1,70.2",
            "P 0.992 1",
            "0.992 59:67.1,70.2",
            "0.992 59:67.1,70.2",
            "1.005 59:67.1,70.2",
            "1.005 59:67.1,70.2",
            "1.020 59:67.1,70.2",
            "1.035 59:67.1,70.2",
            "1.035 59:67.1,70.2",
            "1.050 59:67.2,70.1",
            "1.065 59:67.2,70.1",
            "1.079 59:67.2,70.1",
            "P 1.108 0",
            "1.108 59:67.2,70.1",
            "1.108 59:67.2,70.1",
            "1.155",
            "1.650 60:97.1,75.1",
            "1.680 60:97.1,75.1",
            "1.696 60:97.1,75.1",
            "1.710 60:97.2,74.9",
            "1.725 60:97.2,74.9",
            "1.800 60:97.2,74.9",
            "1.830 60:97.2,74.8",
            "1.860 60:97.2,74.8",
            "1.890 60:97.2,74.8",
            "1.905 60:97.2,74.8",
            "1.920 60:97.2,74.8",
            "1.935 60:97.2,74.8",
            "1.950 60:97.2,74.8",
            "1.965 60:97.2,74.8",
            "1.980 60:97.2,74.8 61:66.9,70.8",
            "2.010 60:97.2,74.8 61:66.9,70.8",
            "2.010 60:97.2,74.8 61:66.9,70.8",
            "2.025 60:97.2,74.8 61:66.9,70.8",
            "2.055 60:97.2,74.8 61:66.9,70.8",
            "2.066 60:97.2,74.8 61:66.9,70.8",
            "2.085 60:97.1,75.2 61:66.9,70.8",
            "2.085 60:97.1,75.2 61:66.9,70.8",
            "2.099 60:97.1,75.2 61:66.9,70.8",
            "2.115 60:97.1,75.2 61:66.9,70.8",
            "2.174 60:97.1,75.3 61:66.9,70.8",
            "2.190 60:97.1,75.3 61:66.9,70.8",
            "2.205 60:97.1,75.3 61:66.9,70.8",
            "2.235 60:97.1,75.3 61:66.9,70.8",
            "2.251 60:97.1,75.3 61:66.9,70.8",
            "2.251 60:97.1,75.3 61:66.9,70.8",
            "2.275 60:97.1,75.3",
            "2.281 60:97.1,75.1",
            "2.310 60:97.1,75.1",
            "2.325 60:97.1,75.0",
            "2.325 60:97.1,74.9",
            "2.341 60:97.1,74.9",
            "2.341 60:97.2,74.8",
            "2.384 60:97.2,74.8",
            "2.427 60:97.3,74.8",
            "2.443 60:97.3,74.8",
            "2.535 60:97.3,74.8",
            "2.565 60:97.3,74.8",
            "2.625 60:97.3,74.8",
            "2.715 60:97.3,74.8",
            "2.759 60:97.3,74.8",
            "2.925 60:97.3,74.8",
            "3.058 60:97.3,74.8",
            "3.149 60:97.2,74.8",
            "3.166 60:97.2,74.8",
            "3.177 60:97.2,74.8",
            "3.195 60:97.2,74.8",
            "3.207",
        }),
        { "tipTap-left" } });
    // No press occurs here, so no wait applies. Finger 67 is down from 0.572 to 0.620, and the
    // small drift of finger 66 in the meantime must not spoil the tap.
    rows.push_back({ "置いたままのタップ（実機）: 置いた指の左を 0.05 秒たたく",
        joined({
            "0.000 66:95.4,73.7",
            "0.030 66:95.4,73.7",
            "0.030 66:95.4,73.7",
            "0.060 66:95.3,73.7",
            "0.075 66:95.3,73.7",
            "0.152 66:95.3,73.7",
            "0.153 66:95.3,73.7",
            "0.255 66:95.4,73.6",
            "0.272 66:95.4,73.6",
            "0.346 66:95.3,73.6",
            "0.362 66:95.4,73.6",
            "0.392 66:95.4,73.6",
            "0.405 66:95.4,73.6",
            "0.422 66:95.4,73.6",
            "0.433 66:95.4,73.6",
            "0.482 66:95.4,73.6",
            "0.512 66:95.4,73.6",
            "0.524 66:95.4,73.6",
            "0.544 66:95.4,73.6",
            "0.556 66:95.4,73.6",
            "0.572 66:95.4,73.6 67:66.5,70.0",
            "0.585 66:95.4,73.8 67:66.5,70.0",
            "0.602 66:95.4,73.9 67:66.5,70.0",
            "0.620 66:95.4,73.9",
            "0.663 66:95.4,73.9",
            "0.676 66:95.4,73.8",
            "0.677 66:95.4,73.7",
            "0.692 66:95.4,73.7",
            "0.692 66:95.4,73.6",
            "0.706 66:95.5,73.5",
            "0.975 66:95.5,73.4",
            "1.034 66:95.5,73.4",
            "1.096 66:95.4,73.4",
            "1.112 66:95.4,73.4",
            "1.126 66:95.4,73.4",
            "1.142 66:95.4,73.4",
            "1.156 66:95.4,73.4",
            "1.172 66:95.4,73.4",
            "1.186",
        }),
        { "tipTap-left" } });

    // Written by hand.
    rows.push_back({ "2 本指の速いクリック: 2 本同時に置いて 0.2 秒で押し込んで離しても、2 本指のタップにしない",
        "0.000 1:85,75 2:57,70\nP 0.060 1\nP 0.150 0\n0.200", {} });
    rows.push_back(
        { "2 本指の速いクリック: 押し込みの知らせが、指が置かれたのと同じ時刻に届いても、2 本指のタップにしない",
            "P 0.000 1\n0.000 1:85,75 2:57,70\nP 0.100 0\n0.180", {} });
    // The lone 1.400 is a frame without fingers. It carries time 0.78 s past the last lift, which
    // leaves room for a late tap or double tap to show itself.
    rows.push_back({ "2 本指の速いクリック: 続けて 2 回（0.3 秒おき）でも、2 本指のダブルタップにしない",
        "0.000 1:85,75 2:57,70\nP 0.050 1\nP 0.120 0\n0.160\n0.460 3:85,75 4:57,70\nP 0.510 1\nP 0.580 0\n0.620\n1.400",
        {} });
    // The click must not serve as the first half of a double tap, yet the light tap after it has
    // to survive on its own. The next row tests the same pair in reverse order.
    rows.push_back(
        { "2 本指の速いクリックのすぐあと（0.3 秒後）の軽い 2 本指のタップは、タップ 1 回（ダブルタップにしない）",
            "0.000 1:85,75 2:57,70\nP 0.050 1\nP 0.120 0\n0.160\n0.460 3:85,75 4:57,70\n0.540\n1.400", { "tap2" } });
    rows.push_back(
        { "軽い 2 本指のタップのすぐあと（0.3 秒後）の 2 本指の速いクリックは、タップ 1 回（ダブルタップにしない）",
            "0.000 1:85,75 2:57,70\n0.080\n0.380 3:85,75 4:57,70\nP 0.430 1\nP 0.500 0\n0.540\n1.400", { "tap2" } });
    rows.push_back({ "押し込まない軽い 2 本指のタップは、今までどおり 2 本指のタップ",
        "0.000 1:85,75 2:57,70\n0.090\n1.000", { "tap2" } });
    // The counterpart of the double click above: the same two fingers land twice, but with no P
    // lines, and the result is a double tap. It shows that the presses are what silences the click
    // rows.
    rows.push_back({ "押し込まない軽い 2 本指のタップを続けて 2 回は、今までどおり 2 本指のダブルタップ",
        "0.000 1:85,75 2:57,70\n0.080\n0.300 3:85,75 4:57,70\n0.380\n1.200", { "doubleTap2" } });
    rows.push_back({ "3 本指の速いクリックは、今までどおり 3 本指のタップ（数えないのは 2 本指だけ）",
        "0.000 1:85,75 2:57,70 3:110,72\nP 0.060 1\nP 0.150 0\n0.200\n1.000", { "tap3" } });
    // The press begins at 0.040, before the second finger lands at 0.100, so looking only for
    // presses that start with both fingers down would miss this click.
    rows.push_back(
        { "1 本指で押し込んでいる間に 2 本目が短く触れて一緒に離れても（速いクリック）、2 本指のタップにしない",
            "0.000 1:85,75\nP 0.040 1\n0.100 1:85,75 2:57,70\nP 0.180 0\n0.220\n1.000", {} });
    rows.push_back({ "2 本指のクリック: 指を 1 本置いたまま（1 秒）、左に 1 本足して押し込む（足した指が隠れ、離すと戻って先に離れる）",
        "0.000 1:90,70\n1.000 1:90,70 2:60,68\nP 1.080 1\n1.081 1:90,70\nP 1.200 0\n1.201 1:90,70 3:60,68\n1.215 1:90,70\n1.600",
        {} });
    rows.push_back({ "2 本指のクリック: 同じ形で、先に置いてあった指のほうが隠れ、離すと戻って先に離れる",
        "0.000 1:90,70\n1.000 1:90,70 2:60,68\nP 1.080 1\n1.081 2:60,68\nP 1.300 0\n1.301 2:60,68 3:90,70\n1.315 2:60,68\n1.600",
        {} });
    rows.push_back({ "2 本指のクリック: メニューを出したまま 1.6 秒押し込んでから離す（戻った指が先に離れる）",
        "0.000 1:85,75 2:57,70\nP 0.080 1\n0.081 1:85,75\nP 1.700 0\n1.701 1:85,75 3:57,70\n1.740 1:85,75\n1.760",
        {} });
    // Finger 3 lands at 1.195 while the press still holds and lifts after the release at 1.200. A
    // landing during a press therefore has to be refused as well, not only one that follows the
    // release.
    rows.push_back({ "2 本指のクリック: 戻った指のほうが、離した知らせより 5 ms 早く届く",
        "0.000 1:90,70\n1.000 1:90,70 2:60,68\nP 1.080 1\n1.081 1:90,70\n1.195 1:90,70 3:60,68\nP 1.200 0\n1.215 1:90,70\n1.600",
        {} });
    rows.push_back({ "2 本指のクリック: 離した知らせが届かないまま、隠れた指が戻って先に離れる",
        "0.000 1:90,70\n1.000 1:90,70 2:60,68\nP 1.080 1\n1.081 1:90,70\n1.201 1:90,70 3:60,68\n1.215 1:90,70\n1.600",
        {} });
    rows.push_back(
        { "2 本指のクリック: 離して 0.2 秒後に現れてすぐ離れた指も、置いたままのタップにしない（離して 0.3 秒まで）",
            "0.000 1:90,70\n1.000 1:90,70 2:60,68\nP 1.080 1\n1.081 1:90,70\nP 1.200 0\n1.201 1:90,70 3:60,68\n1.215 1:90,70\n1.400 1:90,70 4:60,68\n1.480 1:90,70\n2.200",
            {} });
    // The frame without finger 2 comes at 1.079 and the press at 1.080, so at the lift nothing yet
    // tells a click from a tap. The tap has to be held back until the confirm time has passed.
    rows.push_back({ "2 本指のクリック: 置いた指の左に足した指が消えたフレームが、押し込みの知らせより 1 ms 先に届く",
        "0.000 1:90,70\n1.000 1:90,70 2:60,68\n1.079 1:90,70\nP 1.080 1\nP 1.200 0\n1.201 1:90,70 3:60,68\n1.215 1:90,70\n1.600",
        {} });
    rows.push_back({ "2 本指のクリック: 同じ形で、押し込みの知らせが 10 ms 遅れて届く",
        "0.000 1:90,70\n1.000 1:90,70 2:60,68\n1.079 1:90,70\nP 1.089 1\nP 1.200 0\n1.201 1:90,70 3:60,68\n1.215 1:90,70\n1.600",
        {} });
    // The press comes 40 ms after the lift at 1.080. The tap was confirmed at 1.095, so the later
    // click can no longer take it back.
    rows.push_back({ "クリックの前でも効く: たたいた指が離れて 40 ms 後に、置いた指でクリックする",
        "0.000 1:90,70\n1.000 1:90,70 2:60,68\n1.080 1:90,70\nP 1.120 1\nP 1.240 0\n1.300 1:90,70\n1.600",
        { "tipTap-left" } });
    // Finger 4 lands at 1.600, 0.4 s after the release and past the 0.3 s wait. Finger 3, which
    // landed 1 ms after the release, still gives nothing, so exactly one tap is expected.
    rows.push_back({ "2 本指のクリックのあとでも効く: 指を 1 本置いたまま、離して 0.4 秒後の軽いタップ",
        "0.000 1:90,70\n1.000 1:90,70 2:60,68\nP 1.080 1\n1.081 1:90,70\nP 1.200 0\n1.201 1:90,70 3:60,68\n1.215 1:90,70\n1.600 1:90,70 4:60,68\n1.680 1:90,70\n2.200",
        { "tipTap-left" } });
    rows.push_back({ "1 本指のクリックのあとでも効く: 置いた指でクリックして 0.35 秒後の軽いタップ",
        "0.000 1:90,70\nP 0.300 1\nP 0.400 0\n0.750 1:90,70 2:60,68\n0.830 1:90,70\n1.500", { "tipTap-left" } });
    return rows;
}
// clang-format on

} // namespace

// Reads one line at a time into two lists, frames and presses. How a P line stands to the frame
// lines around it is kept only through their times, while each list keeps the order of its own
// lines.
SelfTest::TouchText SelfTest::frames(std::string_view text)
{
    TouchText read;
    std::size_t begin = 0;
    // `begin` may equal the size, which reads the empty line after a final newline; the last line
    // then sets it to size + 1 and ends the loop.
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            end = text.size();
        // Only spaces part the words, so the same character is passed twice. A tab stays inside
        // its word and makes it unreadable.
        const auto words = pieces(text.substr(begin, end - begin), ' ', ' ');
        begin = end + 1;
        // A blank line is neither a frame nor an error. A frame without fingers needs at least its
        // time.
        if (words.empty())
            continue;

        if (words.front() == "P") {
            // The word count is tested before any index is used. A wrong count leaves both values
            // empty, so the line adds one to the unreadable count, however many words it has.
            const auto time = words.size() == 3 ? readNumber(words[1]) : std::nullopt;
            const auto stage = words.size() == 3 ? readInteger(words[2]) : std::nullopt;
            // The stage is read as 64 bits and must fit an int before the cast. Without the test,
            // 4294967297 would turn into 1 where int has 32 bits and pass as an ordinary press.
            if (time && stage && *stage >= std::numeric_limits<int>::min() && *stage <= std::numeric_limits<int>::max())
                read.presses.push_back(TouchPress { *time, static_cast<int>(*stage) });
            else
                ++read.unreadable;
            continue;
        }

        // Without a time the whole line is dropped and counted once; its touches are not looked
        // at, so "x 1:1,2 2:3,4" counts as one.
        const auto time = readNumber(words.front());
        if (!time) {
            ++read.unreadable;
            continue;
        }
        TouchFrame frame { *time, {} };
        // A bad touch adds one to the count but does not drop the frame, which keeps its time and
        // its good touches.
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (const auto touch = readTouch(words[i]))
                frame.touches.push_back(*touch);
            else
                ++read.unreadable;
        }
        read.frames.push_back(std::move(frame));
    }
    return read;
}

// Takes the place of a list of codes when some text could not be read. It must stay different from
// an empty list and from any real gesture code, or a broken text could match an expectation.
std::vector<std::string> SelfTest::unreadableMark()
{
    return { "読めない行があります" };
}

// Turns each row into a case that stands on its own: the name is copied into a string, and the
// text is reduced to frames and presses.
std::vector<SelfTest::Case> SelfTest::clickCases()
{
    std::vector<Case> cases;
    // The temporary vector lives until the loop ends, so the expectation can be moved out of each
    // row instead of copied.
    for (auto& row : clickRows()) {
        TouchText read = frames(row.text);
        // For an unreadable row the mark becomes the expected result, which the codes from the
        // remaining frames should not match, so the case fails instead of testing half a sequence.
        Codes expect = read.unreadable > 0 ? unreadableMark() : std::move(row.expect);
        cases.push_back(Case {
            std::string(row.name), std::move(expect), std::move(read.frames), clickConfig(), std::move(read.presses) });
    }
    return cases;
}

// Several of these checks run one sequence twice, with a time or setting on each side of a limit,
// so that both the silence and the tap are proved.
CheckResults SelfTest::clickChecks()
{
    CheckList checks;
    // The first check refers to this vector instead of copying it, so it has to stay alive for as
    // long as that check may run.
    const std::vector<ClickRow> rows = clickRows();

    checks.add(
        "2 本指のクリック: 実機の記録は、押し込みのあとの待ち時間が無ければ置いたままのタップになる（直す前の形）",
        [&rows] {
            RecognizerConfig config = clickConfig();
            // Must be shorter than the 1 ms between the release at 0.211 and the return at 0.212
            // in the first row. At 0.5 ms the returned finger falls outside the wait and reads as
            // a tap beside finger 30.
            config.tipTapAfterPressSeconds = 0.0005;
            return runText(rows.front().text, config) == Codes { "tipTap-left" };
        });

    checks.add("2 本指のクリック: 戻った指が、離した知らせと同じ時刻でも、0.1 ms 後でも、60 ms 後でも、5 ms "
               "前でも、置いたままのタップにしない",
        [] {
            const std::string before = "0.000 1:90,70\n1.000 1:90,70 2:60,68\nP 1.080 1\n1.081 1:90,70\n";
            const std::string after = "\n1.215 1:90,70\n1.600";
            // The gaps from release to landing are 0 ms, 0.1 ms, 60 ms and minus 5 ms. The pieces
            // carry no newline at either end, because `before` and `after` bring them.
            for (const std::string_view middle : {
                     "P 1.200 0\n1.200 1:90,70 3:60,68",
                     "P 1.2001 0\n1.2002 1:90,70 3:60,68",
                     "P 1.150 0\n1.210 1:90,70 3:60,68",
                     "1.195 1:90,70 3:60,68\nP 1.200 0",
                 }) {
                if (!runText(before + std::string(middle) + after).empty())
                    return false;
            }
            return true;
        });

    checks.add("2 本指のクリック: 15 ms "
               "の待ちが無ければ、消えたフレームが先に届いたクリックは置いたままのタップになる（直す前の形）",
        [] {
            const std::string_view text
                = "0.000 1:90,70\n1.000 1:90,70 2:60,68\n1.079 1:90,70\nP 1.080 1\nP 1.200 0\n1.600";
            RecognizerConfig noWait = clickConfig();
            noWait.tipTapConfirmSeconds = 0;
            // The press comes 1 ms after the lift. The default wait is still running then and the
            // tap is dropped; with no wait it is already out. Both halves are needed to show that
            // the wait makes the difference.
            return runText(text).empty() && runText(text, noWait) == Codes { "tipTap-left" };
        });

    checks.add(
        "置いたままのタップ: 指が離れたフレームでは出さず、15 ms 後に出す（その時刻に見に来るよう知らせる）", [] {
            FedRestingTap fed;
            GestureRecognizer& recognizer = fed.recognizer;
            if (!fed.readable || !fed.results.empty() || !recognizer.waitingTipTap())
                return false;
            const auto deadline = recognizer.nextDeadline();
            const double expected = recognizer.waitingTipTap()->lifted + recognizer.config.tipTapConfirmSeconds;
            // The first comparison is exact because both sides should come from the same sum. The
            // second checks that sum against the written 1.080 + 0.015 = 1.095 and needs a
            // tolerance, as these decimals have no exact binary form.
            if (!deadline || *deadline != expected || std::abs(*deadline - 1.095) > 1e-9)
                return false;
            if (!recognizer.tick(1.09).empty())
                return false;
            // A tick at exactly the deadline has to be enough: a caller that wakes at the time it
            // was given must not need a second wake.
            if (codesOf(recognizer.tick(*deadline)) != Codes { "tipTap-left" })
                return false;
            // Once the tap is out, no deadline may remain and a later tick may not repeat it.
            return !recognizer.nextDeadline() && recognizer.tick(2.0).empty();
        });

    checks.add(
        "置いたままのタップ: 15 ms のうちに置いた指も離れても、1 回だけ出す（短い接触でも 2 本指のタップにはしない）",
        [] {
            // The second finger lifts at 0.250 and the resting one at 0.255, 10 ms before the tap
            // would be confirmed at 0.265. The lift of the last finger must neither lose the
            // waiting tap nor turn it into a two-finger tap.
            return runText("0.000 1:90,70\n0.200 1:90,70 2:60,68\n0.250 1:90,70\n0.255") == Codes { "tipTap-left" };
        });

    // pressure takes the stage first and the time second, the reverse of a P line. The press at
    // 1.081 is 1 ms after the lift.
    checks.add("置いたままのタップ: 15 ms のうちに押し込みの知らせが届けば出さない（待っている時刻も消える）",
        [] { return droppedBy([](GestureRecognizer& recognizer) { recognizer.pressure(1, 1.081); }); });

    checks.add("置いたままのタップ: 出す前にトラックパッドの知らせが途切れたら、出さない",
        [] { return droppedBy([](GestureRecognizer& recognizer) { recognizer.dropWaitingTipTap(); }); });

    checks.add("置いたままのタップ: 出す前に止められたら（一時停止・スリープ）、出さない",
        [] { return droppedBy([](GestureRecognizer& recognizer) { recognizer.reset(); }); });

    checks.add("1 本指のクリック: 離して 0.25 秒後に置かれた指のタップは数えない（0.3 秒から数える）", [] {
        // Finger 2 lands at 0.650, 0.25 s after the release at 0.400. The last table row has the
        // same shape with a landing at 0.750 and does give a tap.
        return runText("0.000 1:90,70\nP 0.300 1\nP 0.400 0\n0.650 1:90,70 2:60,68\n0.730 1:90,70\n1.500").empty();
    });

    checks.add("置いたままのタップ: 指が離れて 14 ms 後の押し込みの知らせでは出さず、17 ms 後なら出す", [] {
        const auto text = [](std::string_view press) {
            return std::string(restingTap) + "\n" + std::string(press) + "\nP 1.200 0\n1.300 1:90,70\n1.600";
        };
        // The lift at 1.080 plus 15 ms makes 1.095, so a press at 1.094 cancels the tap and one at
        // 1.097 comes too late.
        return runText(text("P 1.094 1")).empty() && runText(text("P 1.097 1")) == Codes { "tipTap-left" };
    });

    checks.add("置いたままのタップ: 15 ms のうちに次のタップが来ても、2 回とも順に出す", [] {
        // The second tap lands at 1.085 and lifts at 1.090, both before the first is confirmed at
        // 1.095. A new tap must therefore not overwrite or cancel the one that is still waiting.
        return runText(
                   "0.000 1:90,70\n1.000 1:90,70 2:60,68\n1.080 1:90,70\n1.085 1:90,70 3:60,68\n1.090 1:90,70\n1.600")
            == Codes { "tipTap-left", "tipTap-left" };
    });

    checks.add("置いたままのタップ: "
               "タップのあと同じ接触でクリックして指を動かしても、どちらの知らせが先でも同じ結果（タップ 1 回だけ）",
        [] {
            const auto text = [](std::string_view press) {
                return "0.000 1:90,70\n1.000 1:90,70 2:60,68\n1.080 1:90,70\n1.500 1:90,70 3:60,68\n1.579 1:90,70\n"
                    + std::string(press)
                    + "\nP 1.700 0\n1.701 1:90,70 4:60,68\n1.800 1:95,70 4:65,68\n1.900 1:110,70 4:80,68\n"
                      "2.000 1:125,70 4:95,68\n2.100";
            };
            // The one tap expected is that of finger 2, lifted at 1.080. Finger 3 lifts at 1.579,
            // and a press 1 ms later or 1 ms earlier has to cancel it alike. The steps to the
            // right by both fingers after the release may not give a gesture either.
            return runText(text("P 1.580 1")) == Codes { "tipTap-left" }
            && runText(text("P 1.578 1")) == Codes { "tipTap-left" };
        });

    checks.add("押し込み: 離した知らせが届かなかったときは、指が全部離れた時刻から 0.3 秒を数える（0.25 "
               "秒後は数えず、0.31 秒後は効く）",
        [] {
            // The text has no release line. The press counts as over when all fingers are gone at
            // 1.000, so a landing at 1.250 is 0.25 s later and refused, while one at 1.310 is 0.31
            // s later and counts.
            const auto text = [](std::string_view landing, std::string_view lift) {
                return "0.000 1:90,70\nP 0.500 1\n1.000\n1.010 1:90,70\n" + std::string(landing) + " 1:90,70 2:60,68\n"
                    + std::string(lift) + " 1:90,70\n2.000";
            };
            return runText(text("1.250", "1.330")).empty()
                && runText(text("1.310", "1.390")) == Codes { "tipTap-left" };
        });

    checks.add("置いたままのタップが描き始めの合図のとき: 15 ms "
               "のあと最初に届いたのが次の接触のフレームでも、その接触を線として取る",
        [] {
            RecognizerConfig config = clickConfig();
            config.drawTrigger = DrawTrigger { DrawTrigger::Mode::afterGesture, Gesture::tipTap(TipSide::left) };
            // All fingers are up at 1.085, before the tap is confirmed at 1.095, and no tick is
            // called. The feed at 1.4 must therefore settle the waiting tap before it handles the
            // new contact, or the stroke would start without its trigger.
            TouchText read = frames(std::string(restingTap) + "\n1.085");
            if (read.unreadable > 0)
                return false;
            // 21 frames 20 ms apart, from 1.4 s to 1.8 s, draw a straight line from x = 50 to x =
            // 90.
            for (int j = 0; j <= 20; ++j)
                read.frames.push_back(TouchFrame { 1.4 + 0.02 * j, { TouchPoint { 5, 50.0 + 2 * j, 50, false } } });
            read.frames.push_back(TouchFrame { 1.9, {} });
            GestureRecognizer recognizer(config);
            bool quiet = true;
            int strokes = 0;
            for (const auto& frame : read.frames) {
                if (!recognizer.feed(frame).empty())
                    quiet = false;
                // Asked after each frame, so a stroke reported in two frames would count twice and
                // fail the check.
                if (recognizer.finishedStroke())
                    ++strokes;
            }
            return quiet && strokes == 1;
        });

    checks.add("試験の列の書き方: タッチ・休めた指の印・指の無いフレーム・押し込みを読める", [] {
        const TouchText read = frames("0.000 1:10,20 2:30.5,40r\nP 0.010 1\n0.020");
        // This name hides the function frames() from here on, so the text has to be read before
        // it.
        const std::vector<TouchFrame> frames {
            { 0, { TouchPoint { 1, 10, 20, false }, TouchPoint { 2, 30.5, 40, true } } },
            { 0.02, {} },
        };
        return read.frames == frames && read.presses == std::vector<TouchPress> { { 0.01, 1 } } && read.unreadable == 0;
    });

    checks.add("試験の列の書き方: 読めない行・タッチ・押し込みを数える（その列の例は必ず落ちる）", [] {
        const TouchText read = frames("0.000 1:10\nx 1:10,20\nP 0.1\n0.2 1:10,20");
        // The three are the touch "1:10" with two parts, the line that starts with x, and the
        // press without a stage; the last line is good. In the second text ";" does not separate,
        // so "1;90,70" has two parts and is refused.
        return read.unreadable == 3 && runText("0.000 1;90,70") == unreadableMark();
    });

    return checks.take();
}

// Tests the text reader alone, without a recognizer, by comparing whole TouchText values. That way
// an extra frame, press or count fails a check as surely as a missing one.
CheckResults SelfTest::touchTextChecks()
{
    CheckList checks;

    checks.add("試験の列の書き方: 空の列と空白だけの列は何も無く、時刻だけの行は指の無いフレーム", [] {
        const TouchText nothing;
        return frames("") == nothing && frames("\n \n  \n") == nothing
            && frames("0.020") == TouchText { { TouchFrame { 0.02, {} } }, {}, 0 };
    });

    checks.add("試験の列の書き方: 区切りを入れ替えても読み、小文字の r だけが休めた指の印", [] {
        const TouchText swapped = frames("0.5 1,10:20 2:3,4r");
        const TouchText capital = frames("0.5 1:10,20R 2:3,4");
        // In "1,10:20" the pieces keep their order, giving id 1 at (10, 20). In the second text
        // the R is left over after 20, so that touch is counted as unreadable while its neighbour
        // and the frame stay.
        return swapped
            == TouchText { { TouchFrame { 0.5, { TouchPoint { 1, 10, 20, false }, TouchPoint { 2, 3, 4, true } } } },
                   {}, 0 }
        && capital == TouchText { { TouchFrame { 0.5, { TouchPoint { 2, 3, 4, false } } } }, {}, 1 };
    });

    checks.add("試験の列の書き方: 語の数が違う押し込み・小文字の p・タブ・数のあとの文字・分かれ方の違うタッチを 1 "
               "つずつ数える",
        [] {
            // `frames` is the number of frames that must be kept, and `touches` the number of
            // touches in the first of them; without a frame the latter is not compared.
            struct Row {
                std::string_view text;
                std::size_t frames;
                std::size_t touches;
            };
            // Each text has exactly one unreadable line or item; a frame line
            // whose time reads is kept with its good touches.
            const std::vector<Row> rows {
                { "P 0.1", 0, 0 },
                { "P 0.1 1 2", 0, 0 },
                { "p 0.1 1", 0, 0 },
                { "0.0\t1:1,2", 0, 0 },
                { "x 1:1,2 2:3,4", 0, 0 },
                { "0.0s 1:1,2", 0, 0 },
                { "0.0 1:1,2x", 1, 0 },
                { "0.0 1:1 2:3,4", 1, 1 },
                { "0.0 1:1,2,3 2:3,4", 1, 1 },
                { "0.0 1.5:1,2", 1, 0 },
            };
            return std::all_of(rows.begin(), rows.end(), [](const Row& row) {
                const TouchText read = frames(row.text);
                // No row may yield a press, which also covers the P lines with too few or too many
                // words. The empty test must come before front(), which needs at least one frame.
                return read.unreadable == 1 && read.presses.empty() && read.frames.size() == row.frames
                    && (read.frames.empty() || read.frames.front().touches.size() == row.touches);
            });
        });

    checks.add("試験の列の書き方: 時刻が戻っても行の順のまま読み、押し込みは別の列に行の順で並ぶ", [] {
        // Times run backwards in both lists on purpose: sorting by time in the reader would swap
        // 0.5 with 0.2 and 0.7 with 0.1, and fail here.
        const TouchText read = frames("0.5 1:1,1\nP 0.7 1\n0.2\nP 0.1 0");
        return read
            == TouchText { { TouchFrame { 0.5, { TouchPoint { 1, 1, 1, false } } }, TouchFrame { 0.2, {} } },
                   { TouchPress { 0.7, 1 }, TouchPress { 0.1, 0 } }, 0 };
    });

    return checks.take();
}

} // namespace quorlin
