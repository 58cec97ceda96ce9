// Checks of the interface language: the seven setting cases that the
// translation group ends with (following the system, switching texts, number
// forms and locale, ignoring values that name no offered language, an old
// settings file without a language, change notices, the language menu), and
// the rules of text lookup, formatting, the table readers and language
// matching, each on rigs built from values.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::InterfaceLanguageCheck {

// One entry of the settings window's language menu.
struct LanguageChoice {
    std::optional<std::string> code; // none = follow the system
    std::string title;
};

// What the setting cases need from the settings model and the settings
// window. A case whose service is not given is left out.
struct Hooks {
    // Decodes a settings text: nullopt when it does not decode, else the
    // settings' language (an inner nullopt when it has none).
    std::function<std::optional<std::optional<std::string>>(std::string_view settingsText)> decodeSettingsLanguage;
    // The language menu's entries in the current interface language.
    std::function<std::vector<LanguageChoice>()> languageChoices;
};

// Appends the setting cases to `results`. They change the program's interface
// language and choose the preference that was stored before them at the end.
void languageSettingCases(CheckResults& results, const Hooks& hooks);

// The rules of lookup, formatting, readers and matching. Uses only rigs of its
// own (temporary folders, separate language instances, fresh key logs); the
// program's interface language and key log are left as they were.
CheckResults run();

} // namespace quorlin::InterfaceLanguageCheck
