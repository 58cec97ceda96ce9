// The interface language and the lookup of interface texts.
//
// Every text the program shows is a TextKey looked up at the moment it is
// shown, in the text table of the current interface language:
//   tr(TextKey::menuQuit)                      plain text
//   tr(TextKey::storeKept, 3)                  filled with arguments
//   trCount(TextKey::fingersCount, 3)          counted ("3 fingers")
// A translation whose placeholders differ from the English text is replaced by
// the English text when the table is built; a call whose arguments do not fit
// the text shows the text unfilled and notes the key in KeyLog; a key that no
// table has shows its own name.
//
// The tables lie beside the program: <resources>/<code>.lproj/
// Localizable.strings and Localizable.stringsdict, where <resources> is the
// "resources" folder next to the executable (the build tree) or
// <prefix>/share/quorlin (installed).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QObject>

// Qt 6.4's moc reads the standard concepts header without the compiler's
// own macros and stops on it; the class it reads needs none of it.
#ifndef Q_MOC_RUN
#include <concepts>
#endif

#include "quorlin/text/TextFormat.hpp"
#include "quorlin/text/TextKey.hpp"

namespace quorlin {

// One text per key, for one language; the counted keys never have an entry.
class TextTable {
public:
    const std::string* find(TextKey key) const;
    void set(TextKey key, std::string text);
    void erase(TextKey key);
    // The number of keys that have a text.
    std::size_t size() const;

    friend bool operator==(const TextTable&, const TextTable&) = default;

private:
    std::array<std::optional<std::string>, TextKeys::count> entries_ {};
};

// One language folder, read whole: its strings table and its plural table.
class LanguageBundle {
public:
    // The folder's tables; nullopt when the folder does not exist. A table
    // file that is missing or cannot be read counts as empty.
    static std::optional<LanguageBundle> open(const std::filesystem::path& folder);

    const std::filesystem::path& folder() const { return folder_; }

    // The text of a key: the plural table's format for a counted key, else
    // the strings table's text, else `defaultValue`.
    std::string localizedString(std::string_view key, std::string_view defaultValue) const;
    // The plural table's entry of a key, or nullptr.
    const PluralEntry* pluralEntry(std::string_view key) const;

private:
    std::filesystem::path folder_;
    std::unordered_map<std::string, std::string> strings_;
    std::map<std::string, PluralEntry, std::less<>> plurals_;
};

// The record of keys whose text did not fit the arguments of a filled or
// counted lookup: each key once, in the order first noted. The shared record
// only grows; fresh records serve checks as change recorders.
class KeyLog {
public:
    static KeyLog& shared();

    void note(TextKey key);
    std::vector<TextKey> keys() const;
    bool empty() const;

private:
    mutable std::mutex lock_;
    std::vector<TextKey> keys_;
};

class InterfaceLanguage final : public QObject {
    Q_OBJECT

public:
    // The state, replaced whole on every change.
    struct Current {
        std::optional<std::string> preference; // as chosen; none = follow the system
        std::string language; // the resolved code
        InterfaceLocale locale;
        std::shared_ptr<const TextTable> texts;
        // The tables the counted texts are read from: the language's and English.
        std::shared_ptr<const LanguageBundle> bundle;
        std::shared_ptr<const LanguageBundle> englishBundle;
    };

    // What an instance works from: where the tables are, which languages are
    // there, the system's language and region. The running program's setup is
    // worked out once from the system; checks give their own.
    struct Setup {
        std::optional<std::filesystem::path> resourceFolder;
        std::vector<std::string> available; // codes of the .lproj folders, ascending
        std::string macLanguage; // the system's language among `available`, or "en"
        std::string region; // of the user's locale; may be empty
    };

    // The eight languages offered, in the order the settings window lists them.
    static constexpr std::array<std::string_view, 8> offered { "en", "ja", "zh-Hans", "zh-Hant", "ko", "de", "fr",
        "es" };
    // Each offered language's name in that language.
    static const std::map<std::string, std::string, std::less<>>& nativeNames();
    // The own name of a code, or the code itself when it has none.
    static std::string nativeName(std::string_view code);

    // The one instance of the running program, made on first use in the
    // system's language.
    static InterfaceLanguage& shared();

    explicit InterfaceLanguage(Setup setup);
    InterfaceLanguage(const InterfaceLanguage&) = delete;
    InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;

    // Makes the preference the interface language. A preference equal to the
    // stored one changes nothing and signals nothing; any other one rebuilds
    // the locale and the table (reading the files again) and then signals
    // `changed` once.
    void choose(std::optional<std::string> preference);

    Current current() const;
    std::optional<std::string> currentPreference() const;
    std::string currentLanguage() const;
    const Setup& setup() const { return setup_; }

    // The language a preference stands for under this instance's setup.
    std::string resolved(const std::optional<std::string>& preference) const;

    // The lookups, in this instance's current language.
    std::string text(TextKey key) const;
    std::string text(TextKey key, const FormatArguments& arguments, KeyLog& log = KeyLog::shared()) const;
    std::string countText(TextKey key, std::int64_t count, KeyLog& log = KeyLog::shared()) const;

    // --- The running program's setup, each worked out once -----------------
    static const std::optional<std::filesystem::path>& resourceFolder();
    static const std::vector<std::string>& available();
    static const std::vector<std::string>& supported() { return available(); }
    static const std::string& macLanguage();
    // The available language that the given preferred languages pick ("en"
    // when none does); none = the system's own preferred languages.
    static std::string preferredLanguage(const std::optional<std::vector<std::string>>& preferences);
    static std::string resolve(const std::optional<std::string>& preference);
    static std::optional<LanguageBundle> bundle(std::string_view language);
    static TextTable loadTexts(std::string_view language);

    // --- The rules, on given values -----------------------------------------
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;

    // The first candidate holding en.lproj/Localizable.strings.
    static std::optional<std::filesystem::path> findResourceFolder(
        const std::vector<std::filesystem::path>& candidates);
    // Next to the executable ("resources"), then, installed, the prefix's share/quorlin.
    static std::vector<std::filesystem::path> resourceFolderCandidates(const std::filesystem::path& executable);
    // The codes of the .lproj folders in a folder, ascending; empty when it
    // cannot be listed.
    static std::vector<std::string> listLanguages(const std::optional<std::filesystem::path>& folder);
    // The user's preferred languages as identifiers ("de-AT"): LANGUAGE
    // (colon-separated), then the locale of messages (LC_ALL, else
    // LC_MESSAGES, else LANG); "C" and "POSIX" name none.
    static std::vector<std::string> systemPreferredLanguages(const Environment& environment);
    // The region of the user's locale (LC_ALL, else LC_NUMERIC, else LANG).
    static std::string systemRegion(const Environment& environment);
    // The first preferred language that has a table: regions fold into the
    // language, Chinese regions map to their script.
    static std::optional<std::string> matchLanguage(
        const std::vector<std::string>& available, const std::vector<std::string>& preferences);
    static std::string resolve(const std::optional<std::string>& preference, const std::vector<std::string>& available,
        std::string_view macLanguage);
    static std::optional<LanguageBundle> bundle(
        std::string_view language, const std::optional<std::filesystem::path>& resourceFolder);
    static TextTable loadTexts(std::string_view language, const std::optional<std::filesystem::path>& resourceFolder);
    // A language's table from its bundle and the English one (either may be
    // missing): the translation where its specifiers agree with English,
    // else English.
    static TextTable buildTexts(const LanguageBundle* english, const LanguageBundle* language);
    static Setup systemSetup();

signals:
    // After every change, on the thread that chose.
    void changed();

private:
    Current makeState(std::optional<std::string> preference) const;

    Setup setup_;
    mutable std::mutex lock_;
    Current stored_;
};

// A key's text read from one bundle, or nullopt when the bundle lacks it (an
// entry that is exactly U+0001 counts as lacking).
std::optional<std::string> bundleText(const LanguageBundle* bundle, TextKey key);

// The key's counted text in a bundle ("%#@n@" for a plural-table entry), or
// nullopt when there is no bundle or it lacks the key.
std::optional<std::string> pluralFormat(TextKey key, const LanguageBundle* bundle);

// Fills a text found in a bundle with a count: a plural-table format picks its
// form by the count's plural category, any other text is filled as printf does.
std::string formatCount(TextKey key, std::string_view text, const LanguageBundle* bundle, std::int64_t count,
    const InterfaceLocale& locale);

// --- Lookups in the program's interface language ----------------------------

std::string tr(TextKey key);
std::string tr(TextKey key, const FormatArguments& arguments);

template <class... Arguments>
requires(sizeof...(Arguments) > 0 && (std::constructible_from<FormatArgument, Arguments&&> && ...)) std::string
    tr(TextKey key, Arguments&&... arguments)
{
    return tr(key, FormatArguments { FormatArgument(std::forward<Arguments>(arguments))... });
}

std::string trCount(TextKey key, std::int64_t count);

} // namespace quorlin
