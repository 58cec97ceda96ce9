// What the settings window's tests share: the pretend engine over a real
// settings store.
#pragma once

#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/settings/WindowModel.hpp"
#include "quorlin/views/settings/checks/PretendWindowEngine.hpp"

namespace quorlin::testing {

// The window's store over `store`: it reads the store and saves the edit
// into it.
inline WindowStore linkedStore(SettingsStore& store)
{
    return { [&store]() -> const Settings& { return store.settings(); }, [&store] { return store.revision(); },
        [&store](const Settings& edited, const Settings&) { store.save(edited); } };
}

} // namespace quorlin::testing
