#include "quorlin/settings/SettingsDraft.hpp"

namespace quorlin {

WindowDraft::Step WindowDraft::step(
    const Settings& edited, const Settings& draft, const Settings& store, std::int64_t storeRevision) const
{
    // The notification is about a draft that has already been replaced.
    if (!(edited == draft))
        return Step::nothing();
    // Nothing in use would change.
    if (edited == store)
        return Step::nothing();
    // The store moved on since the window last showed its settings: this one
    // change is dropped, whichever of the two reached the window first.
    if (storeRevision != revision)
        return Step::showStore();
    return Step::save(shown);
}

} // namespace quorlin
