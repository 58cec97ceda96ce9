// Pieces of the documents the benchmarks generate: the same bytes on every run.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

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

} // namespace quorlin::bench
