// What the settings window keeps beside its draft to decide, for each change,
// whether it is saved, ignored or replaced by the settings in use. A change is
// always counted from the content the window showed before it: counting it
// from whatever preceded it could drop an outside edit, or pass the outside
// edit's assignments off as made in the window (and so let them run without
// the approval outside assignments need).
#pragma once

#include <cstdint>
#include <utility>

#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin {

struct WindowDraft {
    // The decision for one change.
    struct Step {
        enum class Kind {
            save, // save the edit; `from` is the value it is counted from
            nothing, // do nothing
            showStore, // do not save; show the store's settings instead
        };

        Kind kind = Kind::nothing;
        Settings from; // save only

        static Step save(Settings from) { return { Kind::save, std::move(from) }; }
        static Step nothing() { return { Kind::nothing, {} }; }
        static Step showStore() { return { Kind::showStore, {} }; }

        friend bool operator==(const Step&, const Step&) = default;
    };

    // The settings the window last showed or saved.
    Settings shown;
    // The store's revision those settings belong to.
    std::int64_t revision = 0;

    // `edited` is the value the window's change notification reports, `draft`
    // the window's draft at the moment of deciding, `store` and
    // `storeRevision` the store's settings and revision.
    Step step(const Settings& edited, const Settings& draft, const Settings& store, std::int64_t storeRevision) const;
    // The same decision without the copy of `shown` a save step carries.
    Step::Kind decision(
        const Settings& edited, const Settings& draft, const Settings& store, std::int64_t storeRevision) const;

    void markShown(Settings settings) { shown = std::move(settings); }
    void markShown(Settings settings, std::int64_t newRevision)
    {
        shown = std::move(settings);
        revision = newRevision;
    }

    friend bool operator==(const WindowDraft&, const WindowDraft&) = default;
};

} // namespace quorlin
