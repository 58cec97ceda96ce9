#include "quorlin/settings/SettingsDraft.hpp"

namespace quorlin {

WindowDraft::Step WindowDraft::step(
    const Settings& edited, const Settings& draft, const Settings& store, std::int64_t storeRevision) const
{
    switch (decision(edited, draft, store, storeRevision)) {
    case Step::Kind::save:
        return Step::save(shown);
    case Step::Kind::showStore:
        return Step::showStore();
    case Step::Kind::nothing:
        break;
    }
    return Step::nothing();
}

WindowDraft::Step::Kind WindowDraft::decision(
    const Settings& edited, const Settings& draft, const Settings& store, std::int64_t storeRevision) const
{
    // The notification is about a draft that has already been replaced (the
    // draft itself needs no comparing: a long file's would cost a walk).
    if (&edited != &draft && !(edited == draft))
        return Step::Kind::nothing;
    // Nothing in use would change.
    if (edited == store)
        return Step::Kind::nothing;
    // The store moved on since the window last showed its settings: this one
    // change is dropped, whichever of the two reached the window first.
    if (storeRevision != revision)
        return Step::Kind::showStore;
    return Step::Kind::save;
}

} // namespace quorlin
