#include "quorlin/platform/linux/FeedbackSound.hpp"

#include <canberra.h>

#include <cstdint>
#include <string>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"

namespace quorlin {

namespace {
// One id for every feedback sound, so a new one can cancel the last.
constexpr std::uint32_t soundID = 1;
} // namespace

FeedbackSound::~FeedbackSound()
{
    if (context_)
        ca_context_destroy(context_);
}

bool FeedbackSound::open()
{
    if (context_)
        return true;
    ca_context* context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS)
        return false;
    const std::string id(QuorlinInfo::appID);
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Quorlin", CA_PROP_APPLICATION_ID, id.c_str(), nullptr);
    if (ca_context_open(context) != CA_SUCCESS) {
        ca_context_destroy(context);
        return false;
    }
    context_ = context;
    return true;
}

bool FeedbackSound::play()
{
    if (!open())
        return false;
    ca_context_cancel(context_, soundID);
    const int result = ca_context_play(context_, soundID, CA_PROP_EVENT_ID, eventID, CA_PROP_EVENT_DESCRIPTION,
        "Gesture feedback", CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
    if (result == CA_SUCCESS)
        return true;
    // A sound system that went away is looked for again next time; a sound
    // the theme lacks stays missing and needs no new connection.
    if (result != CA_ERROR_NOTFOUND) {
        ca_context_destroy(context_);
        context_ = nullptr;
    }
    return false;
}

} // namespace quorlin
