// A reading handed in by the checks; change() stands for a source changing.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quorlin/platform/SystemPreferences.hpp"

namespace quorlin {

class PretendSystemPreferences final : public SystemPreferences {
public:
    SystemReading read() override
    {
        ++reads;
        return reading;
    }
    std::optional<std::string> settingsApp() override { return app; }
    // Succeeds only while an app is set: each success appends its name to `opened`, and with none
    // set nothing is recorded.
    bool openSettings() override
    {
        if (!app)
            return false;
        opened.push_back(*app);
        return true;
    }
    void change(SystemReading next)
    {
        // Stored before the signal goes out, so a directly connected slot that calls read() gets
        // the new reading.
        reading = std::move(next);
        Q_EMIT changed();
    }

    SystemReading reading;
    std::optional<std::string> app;
    int reads = 0;
    std::vector<std::string> opened;
};

} // namespace quorlin
