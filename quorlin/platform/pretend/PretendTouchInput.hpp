// A device layer in memory: pads are plugged and unplugged by hand and
// their reports pushed, as the kernel would deliver them.
#pragma once

#include <string>
#include <vector>

#include "quorlin/platform/TouchInput.hpp"

namespace quorlin {

class PretendTouchInput final : public TouchInput {
public:
    struct Pad {
        std::string id;
        std::string name;
        double widthMM = 100;
        double heightMM = 70;
        bool sizeGuessed = false;
        bool readable = true;
        bool touching = false;
    };

    Probe probe() override;
    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    int openPads() const override;

    // A pad appears; while open it is opened at once when readable.
    void plug(Pad pad);
    // A pad goes away.
    void unplug(const std::string& id);
    // Delivers a report from a pad, as reading would: nothing while closed or
    // when the pad is not open.
    void deliver(const std::string& id, const PadReport& report);

    int openings = 0;

private:
    struct Present {
        Pad pad;
        bool isOpen = false;
    };
    Present* find(const std::string& id);
    void openPad(Present& present);

    std::vector<Present> pads_;
    bool open_ = false;
};

} // namespace quorlin
