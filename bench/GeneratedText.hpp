// Pieces of the documents the benchmarks generate: the same bytes on every run.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

namespace quorlin::bench {

// A fixed pseudo-random sequence, so every run reads the same bytes.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed)
        : state_(seed)
    {
    }
    std::uint32_t next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    std::uint32_t below(std::uint32_t bound) { return next() % bound; }

private:
    std::uint64_t state_;
};

inline void appendNumber(std::string& out, long long value)
{
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// An id in the 36-character form of the settings file, without quotes.
inline void appendID(std::string& out, Sequence& sequence)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            out.push_back('-');
        out.push_back(hex[sequence.below(16)]);
    }
}

// A settings file at its size limit (2,000,000 bytes, 2000 assignments) in
// the forms a hand-edited file holds.
inline constexpr std::size_t settingsSizeLimit = 2'000'000;
inline constexpr int settingsAssignmentCount = 2000;

inline constexpr std::string_view settingsGestures[] = { "swipe3-left", "swipe3-right", "tap3", "doubleTap4",
    "pinch2-open", "rotate2-right", "corner-topRight", "swipe4-up" };

// One assignment object of about `size` bytes, in one of the forms a
// hand-edited file holds: the present form with an id, one without an id, the
// first form, and now and then one that cannot be read.
inline std::string settingsAssignment(int index, Sequence& sequence, std::size_t size)
{
    std::string out = "    {";
    const int form = index % 10;
    if (form != 3 && form != 7) {
        out += "\"id\": \"";
        appendID(out, sequence);
        out += "\", ";
    }
    out += "\"gesture\": \"";
    out += form == 9 ? std::string_view("swipe9-left") : settingsGestures[sequence.below(std::size(settingsGestures))];
    out += "\", ";
    if (form == 5) {
        out += R"("shortcut": {"key": "[", "modifiers": ["cmd", "shift"]}, )";
    } else if (form % 2 == 0) {
        out += R"("action": {"type": "key", "key": "w", "modifiers": ["command"], "futureAction": 1}, )";
        out += R"("shortcut": {"key": "w", "modifiers": ["command"]}, )";
    } else {
        out += R"("action": {"type": "text", "method": "paste", "text": "Best regards,\nTaro \u2014 )";
        appendNumber(out, index);
        out += R"("}, )";
    }
    out += R"("apps": {"mode": "only", "bundleIDs": ["com.apple.Safari", "org.example.app)";
    appendNumber(out, index);
    out += R"("], "futureApps": [1, 2.50]}, "enabled": )";
    out += sequence.below(4) != 0 ? "true" : "false";
    out += R"(, "note": ")";
    // The note fills the object up to its share of the file.
    const std::size_t tail = 3;
    const std::string_view filler = "Zurück zur vorigen Seite — 戻る ";
    while (out.size() + tail + filler.size() <= size)
        out += filler;
    if (out.size() + tail < size)
        out.append(size - tail - out.size(), '.');
    out += "\"}";
    return out;
}

inline std::string limitSizedSettingsFile()
{
    Sequence sequence(0x5e77);
    const std::string head = "{\n  \"version\": 2,\n  \"tuning\": {\"swipeMinDistanceMM\": 18, \"pinchMinMM\": 12.5},\n"
                             "  \"appGroups\": [{\"id\": \"browsers\", \"name\": \"Browsers\", \"bundleIDs\": "
                             "[\"com.apple.Safari\", \"org.mozilla.firefox\"]}],\n  \"futureTop\": {\"a\": [1, 2]},\n"
                             "  \"assignments\": [\n";
    const std::string tail = "\n  ]\n}\n";
    const std::size_t share = (settingsSizeLimit - head.size() - tail.size()) / settingsAssignmentCount - 2;
    std::string out = head;
    out.reserve(settingsSizeLimit);
    for (int i = 0; i < settingsAssignmentCount; ++i) {
        if (i > 0)
            out += ",\n";
        out += settingsAssignment(i, sequence, share);
    }
    out += tail;
    if (out.size() > settingsSizeLimit) {
        std::fprintf(stderr, "the sample file has %zu bytes, over the limit\n", out.size());
        std::abort();
    }
    return out;
}

// A valid settings file of `count` assignments filling about `bytes`: every
// assignment in the present form with an id, its own application and a note
// that fills its share, so the store reads it without a problem to report.
inline std::string validSettingsFile(int count, std::size_t bytes)
{
    Sequence sequence(0xa5516);
    const std::string head = "{\n  \"version\": 2,\n  \"assignments\": [\n";
    const std::string tail = "\n  ]\n}\n";
    const std::size_t share = (bytes - head.size() - tail.size()) / static_cast<std::size_t>(count) - 2;
    std::string out = head;
    out.reserve(bytes);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ",\n";
        std::string item = "    {\"id\": \"";
        appendID(item, sequence);
        item += "\", \"gesture\": \"";
        item += settingsGestures[sequence.below(std::size(settingsGestures))];
        item += "\", ";
        if (i % 2 == 0)
            item += R"("action": {"type": "key", "key": "w", "modifiers": ["command"]}, )";
        else {
            item += R"("action": {"type": "text", "method": "paste", "text": "Best regards,\nTaro )";
            appendNumber(item, i);
            item += R"("}, )";
        }
        item += R"("apps": {"mode": "only", "bundleIDs": ["org.example.app)";
        appendNumber(item, i);
        item += R"("]}, "enabled": )";
        item += sequence.below(4) != 0 ? "true" : "false";
        item += R"(, "note": ")";
        const std::string_view filler = "Zurück zur vorigen Seite — 戻る ";
        while (item.size() + 2 + filler.size() <= share)
            item += filler;
        if (item.size() + 2 < share)
            item.append(share - 2 - item.size(), '.');
        item += "\"}";
        out += item;
    }
    out += tail;
    return out;
}

} // namespace quorlin::bench
