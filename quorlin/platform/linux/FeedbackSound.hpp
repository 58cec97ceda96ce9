// The feedback sound of a fired gesture: the sound theme's short volume
// click, played through libcanberra on the desktop's sound system.
#pragma once

struct ca_context;

namespace quorlin {

class FeedbackSound {
public:
    // The freedesktop sound-theme event that is played.
    static constexpr const char* eventID = "audio-volume-change";

    FeedbackSound() = default;
    ~FeedbackSound();
    FeedbackSound(const FeedbackSound&) = delete;
    FeedbackSound& operator=(const FeedbackSound&) = delete;

    // Plays the sound from the start, cutting short the one still playing.
    // Without a sound system nothing plays, and the next call tries again.
    // Answers whether the sound system took the sound.
    bool play();

private:
    bool open();

    ca_context* context_ = nullptr;
};

} // namespace quorlin
