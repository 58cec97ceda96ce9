// A device layer in memory: pads and mice are plugged and unplugged by hand
// and the pads' reports pushed, as the kernel would deliver them.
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
        int vendor = 0;
        int product = 0;
    };

    Probe probe() override;
    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    int openPads() const override;
    int externalMice() const override { return open_ ? int(mice_.size()) : 0; }

    // A pad appears; while open it is opened at once when readable.
    void plug(Pad pad);
    // A pad goes away.
    void unplug(const std::string& id);
    // Delivers a report from a pad, as reading would: nothing while closed or
    // when the pad is not open.
    void deliver(const std::string& id, const PadReport& report);
    // An external mouse appears or goes; heard while open.
    void plugMouse(const std::string& id);
    void unplugMouse(const std::string& id);

    int openings = 0;

private:
    struct Present {
        Pad pad;
        bool isOpen = false;
    };
    Present* find(const std::string& id);
    void openPad(Present& present);

    void miceChanged();

    std::vector<Present> pads_;
    std::vector<std::string> mice_;
    bool open_ = false;
};

} // namespace quorlin
