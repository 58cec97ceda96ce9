/*
 * Finds the program's text folders, picks the interface language and answers lookups of texts and
 * counts in it. At first use the environment and the folders beside the program are read into a
 * Setup, from which the shared instance builds its current state: language, locale, bundles and a
 * table of checked texts. Lookups take what they need from that state under a lock, while choose
 * builds a whole new state, swaps it in and then announces the change. Bundles and tables of the
 * program's own folder are kept in a map shared by all instances, under a lock of its own.
 */
#include "quorlin/text/Localization.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "quorlin/platform/InstalledLayout.hpp"
#include "quorlin/text/StringsTable.hpp"

namespace quorlin {

namespace {

// Asked for as the value of a missing key: no real text is this one control
// character, so getting it back means the table lacks the key.
constexpr std::string_view missingMarker = "\x01";

// An empty file gives an empty string, not nullopt: inserting nothing sets the fail bit on bytes,
// while the check below looks at file.
std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return std::move(bytes).str();
}

// A language identifier taken apart for matching: "zh-TW" → zh, Hant, TW.
struct LanguageParts {
    std::string language;
    std::string script;
    std::string region;
};

// A script named in the identifier wins; the region is consulted only when there is none. Plain
// "zh" has neither and becomes Hans, "zh-HK" becomes Hant.
LanguageParts partsOf(std::string_view identifier)
{
    const InterfaceLocale locale = InterfaceLocale::fromIdentifier(identifier);
    LanguageParts parts { locale.language, locale.script, locale.region };
    if (parts.language == "zh" && parts.script.empty()) {
        // Chinese is told apart by script; the regions that write traditional
        // characters imply Hant, every other one Hans.
        const bool traditional = parts.region == "TW" || parts.region == "HK" || parts.region == "MO";
        parts.script = traditional ? "Hant" : "Hans";
    }
    return parts;
}

// "de_DE.UTF-8@euro" → "de-DE"; nullopt for the C locale and for nothing.
std::optional<std::string> identifierFromLocaleName(std::string_view name)
{
    // Without a dot or an at sign, cut is npos and substr keeps the whole name. "C.UTF-8" is cut
    // to "C" first, so the test below catches it too.
    const std::size_t cut = name.find_first_of(".@");
    std::string base(name.substr(0, cut));
    if (base.empty() || base == "C" || base == "POSIX")
        return std::nullopt;
    std::replace(base.begin(), base.end(), '_', '-');
    return base;
}

// A variable set to nothing counts as not set, so an empty LC_ALL lets the next name in the list
// decide.
std::optional<std::string> firstSet(
    const InterfaceLanguage::Environment& environment, std::initializer_list<std::string_view> names)
{
    for (const std::string_view name : names) {
        if (std::optional<std::string> value = environment(name); value && !value->empty())
            return value;
    }
    return std::nullopt;
}

InterfaceLanguage::Environment processEnvironment()
{
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise, hence the
        // temporary copy. The value is copied as well, because the environment owns the memory
        // behind the pointer.
        const char* value = std::getenv(std::string(name).c_str());
        if (!value)
            return std::nullopt;
        return std::string(value);
    };
}

} // namespace

// ---------------------------------------------------------------------------
// TextTable

const std::string* TextTable::find(TextKey key) const
{
    // The pointer leads into the table itself, so it must not be used after the entry is set again
    // or erased, or after the table is gone. An index beyond the entries counts as a missing text.
    const std::size_t index = TextKeys::index(key);
    if (index >= entries_.size() || !entries_[index])
        return nullptr;
    return &*entries_[index];
}

void TextTable::set(TextKey key, std::string text)
{
    const std::size_t index = TextKeys::index(key);
    if (index < entries_.size())
        entries_[index] = std::move(text);
}

void TextTable::erase(TextKey key)
{
    const std::size_t index = TextKeys::index(key);
    if (index < entries_.size())
        entries_[index].reset();
}

std::size_t TextTable::size() const
{
    // Counts the filled entries, not the slots, so a table without texts has size 0.
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) { return entry.has_value(); }));
}

// ---------------------------------------------------------------------------
// LanguageBundle

std::optional<LanguageBundle> LanguageBundle::open(const std::filesystem::path& folder)
{
    // Only a missing folder makes open fail. A strings file that cannot be read or parsed leaves
    // its part of the bundle empty, and lookups then fall back key by key. The error_code overload
    // keeps a file system error from throwing.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return std::nullopt;
    LanguageBundle bundle;
    bundle.folder_ = folder;
    if (const auto bytes = readFile(folder / "Localizable.strings")) {
        if (const auto entries = StringsTable::readStrings(*bytes)) {
            for (const auto& [key, value] : *entries)
                bundle.strings_[key] = value;
        }
    }
    if (const auto bytes = readFile(folder / "Localizable.stringsdict")) {
        if (const auto plist = StringsTable::readPlist(*bytes); plist && plist->isDictionary()) {
            // keys and elements run side by side: the name at i belongs to the element at i. An
            // element that does not form a plural entry is passed over and the others still load.
            for (std::size_t i = 0; i < plist->keys.size(); ++i) {
                if (auto entry = StringsTable::pluralEntry(plist->elements[i]))
                    bundle.plurals_[plist->keys[i]] = std::move(*entry);
            }
        }
    }
    return bundle;
}

std::string LanguageBundle::localizedString(std::string_view key, std::string_view defaultValue) const
{
    // Plurals are searched first, so a key present in both files answers with its plural format.
    // formatCount relies on this when it compares the text with the entry's format.
    if (const auto plural = plurals_.find(key); plural != plurals_.end())
        return plural->second.format;
    if (const auto found = strings_.find(std::string(key)); found != strings_.end())
        return found->second;
    return std::string(defaultValue);
}

const PluralEntry* LanguageBundle::pluralEntry(std::string_view key) const
{
    const auto found = plurals_.find(key);
    return found == plurals_.end() ? nullptr : &found->second;
}

std::optional<std::string> bundleText(const LanguageBundle* bundle, TextKey key)
{
    if (!bundle)
        return std::nullopt;
    // Asking with the marker as default tells a missing key from one whose text is empty: the
    // empty text is returned as a real answer. A missing bundle is treated like a missing key, so
    // callers need to handle only nullopt.
    std::string text = bundle->localizedString(TextKeys::name(key), missingMarker);
    if (text == missingMarker)
        return std::nullopt;
    return text;
}

std::optional<std::string> pluralFormat(TextKey key, const LanguageBundle* bundle)
{
    return bundleText(bundle, key);
}

std::string formatCount(
    TextKey key, std::string_view text, const LanguageBundle* bundle, std::int64_t count, const InterfaceLocale& locale)
{
    if (bundle) {
        const PluralEntry* entry = bundle->pluralEntry(TextKeys::name(key));
        // The plural rules apply only if text really is the format of this bundle's entry. A plain
        // text, or the bare "%lld" that countText passes without a bundle, is filled in directly.
        if (entry && entry->format == text)
            return formatPlural(*entry, count, locale);
    }
    return formatText(text, { FormatArgument(count) }, locale);
}

// ---------------------------------------------------------------------------
// KeyLog

KeyLog& KeyLog::shared()
{
    static KeyLog log;
    return log;
}

void KeyLog::note(TextKey key)
{
    const std::lock_guard guard(lock_);
    // Each key is kept once, in the order of first notice, however often its lookup goes wrong.
    if (std::find(keys_.begin(), keys_.end(), key) == keys_.end())
        keys_.push_back(key);
}

std::vector<TextKey> KeyLog::keys() const
{
    const std::lock_guard guard(lock_);
    // Returns a copy made under the lock, so the caller can go through it while other threads note
    // more keys.
    return keys_;
}

bool KeyLog::empty() const
{
    const std::lock_guard guard(lock_);
    return keys_.empty();
}

// ---------------------------------------------------------------------------
// InterfaceLanguage: data

const std::map<std::string, std::string, std::less<>>& InterfaceLanguage::nativeNames()
{
    // The transparent comparison std::less<> lets nativeName search with a string_view without
    // building a string.
    static const std::map<std::string, std::string, std::less<>> names {
        { "en", "English" },
        { "ja", "日本語" },
        { "zh-Hans", "简体中文" },
        { "zh-Hant", "繁體中文" },
        { "ko", "한국어" },
        { "de", "Deutsch" },
        { "fr", "Français" },
        { "es", "Español" },
    };
    return names;
}

std::string InterfaceLanguage::nativeName(std::string_view code)
{
    const auto& names = nativeNames();
    const auto found = names.find(code);
    return found == names.end() ? std::string(code) : found->second;
}

// ---------------------------------------------------------------------------
// InterfaceLanguage: the rules on values

std::optional<std::filesystem::path> InterfaceLanguage::findResourceFolder(
    const std::vector<std::filesystem::path>& candidates)
{
    // The order of the candidates is their rank: the first that holds the English strings wins.
    // English is the test because buildTexts falls back on it for every other language.
    for (const auto& candidate : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate / "en.lproj" / "Localizable.strings", error))
            return candidate;
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> InterfaceLanguage::resourceFolderCandidates(const std::filesystem::path& executable)
{
    return InstalledLayout::resourceFolderCandidates(executable);
}

std::vector<std::string> InterfaceLanguage::listLanguages(const std::optional<std::filesystem::path>& folder)
{
    std::vector<std::string> codes;
    if (!folder)
        return codes;
    std::error_code error;
    std::filesystem::directory_iterator entries(*folder, error);
    if (error)
        return codes;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        constexpr std::string_view ending = ".lproj";
        // The size must exceed the ending, so a folder named just ".lproj" does not yield an empty
        // code. "ja.lproj" has 8 characters, and taking off 6 leaves "ja".
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            codes.push_back(name.substr(0, name.size() - ending.size()));
    }
    // Directory order is unspecified; sorting makes the first match in matchLanguage the same on
    // every run.
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::vector<std::string> InterfaceLanguage::systemPreferredLanguages(const Environment& environment)
{
    std::vector<std::string> languages;
    // Collects names in order of preference, dropping the C locale, empty names and repeats.
    auto add = [&](std::string_view name) {
        if (auto identifier = identifierFromLocaleName(name);
            identifier && std::find(languages.begin(), languages.end(), *identifier) == languages.end())
            languages.push_back(std::move(*identifier));
    };
    if (const std::optional<std::string> list = environment("LANGUAGE")) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= list->size(); ++i) {
            // The loop runs one step past the last character so that the final piece, which no
            // colon follows, is added too. "de:en_GB" gives the pieces at 0 to 2 and 3 to 8, hence
            // "de" and "en-GB".
            if (i == list->size() || (*list)[i] == ':') {
                add(std::string_view(*list).substr(start, i - start));
                start = i + 1;
            }
        }
    }
    // Comes after LANGUAGE, so it ranks lower, and only the first variable that is set counts.
    // With LANGUAGE "de:en_GB" and only LANG set, to "de_DE.UTF-8", the result is de, en-GB,
    // de-DE.
    if (const auto messages = firstSet(environment, { "LC_ALL", "LC_MESSAGES", "LANG" }))
        add(*messages);
    return languages;
}

std::string InterfaceLanguage::systemRegion(const Environment& environment)
{
    // Asks for the variable of number formats, not of messages, so the region can differ from the
    // language: LANG "en_US" with LC_NUMERIC "de_DE" gives an English interface with region DE.
    const auto name = firstSet(environment, { "LC_ALL", "LC_NUMERIC", "LANG" });
    if (!name)
        return {};
    const auto identifier = identifierFromLocaleName(*name);
    if (!identifier)
        return {};
    return InterfaceLocale::fromIdentifier(*identifier).region;
}

std::optional<std::string> InterfaceLanguage::matchLanguage(
    const std::vector<std::string>& available, const std::vector<std::string>& preferences)
{
    // Preferences are tried one at a time, so a loose match for an earlier one beats an exact
    // match for a later one: with "de-AT" then "en" wanted and "de" and "en" available, the answer
    // is "de". The result is spelled as in available, because it is used to name a folder.
    for (const std::string& preference : preferences) {
        // An exact folder first ("en-GB" when there were one), then the same
        // language and script.
        for (const std::string& code : available) {
            if (TextClasses::asciiLowercased(code) == TextClasses::asciiLowercased(preference))
                return code;
        }
        const LanguageParts wanted = partsOf(preference);
        if (wanted.language.empty())
            continue;
        for (const std::string& code : available) {
            const LanguageParts have = partsOf(code);
            if (have.language != wanted.language)
                continue;
            // Scripts rule a folder out only when both sides have one. partsOf gives Chinese a
            // script in any case, so "zh-TW" passes over "zh-Hans" and takes "zh-Hant", while
            // "ko-KR" simply matches "ko".
            if (!have.script.empty() && !wanted.script.empty() && have.script != wanted.script)
                continue;
            return code;
        }
    }
    return std::nullopt;
}

std::string InterfaceLanguage::resolve(const std::optional<std::string>& preference,
    const std::vector<std::string>& available, std::string_view macLanguage)
{
    // A stored code counts only if it is both offered and present as a folder, compared exactly.
    // Otherwise the system's language is used, so a settings file naming an unknown language still
    // gives a working interface.
    if (preference) {
        const bool isOffered = std::find(offered.begin(), offered.end(), *preference) != offered.end();
        const bool isAvailable = std::find(available.begin(), available.end(), *preference) != available.end();
        if (isOffered && isAvailable)
            return *preference;
    }
    return std::string(macLanguage);
}

namespace {

// The program's own text tables do not change while it runs, and the
// interface language is switched often (the language menu, the checks that
// go through all eight): each language's bundle and table are made once
// there. Tables in any other folder are read every time they are asked for.
struct OwnTables {
    // Null until it has been read with success. The objects are const and shared, so a state in
    // use keeps its own hold on them.
    std::shared_ptr<const LanguageBundle> bundle;
    std::shared_ptr<const TextTable> texts;
};

// Guards the map and the entries in it. It is not recursive, so no function may call sharedBundle
// while holding it.
std::mutex ownTablesLock;

std::map<std::string, OwnTables, std::less<>>& ownTables()
{
    static std::map<std::string, OwnTables, std::less<>> tables;
    return tables;
}

bool isOwnFolder(const std::optional<std::filesystem::path>& folder)
{
    // Paths are compared by their text, not by the folder they lead to; another spelling of the
    // same folder is read afresh. Having no folder is never a match.
    return folder && folder == InterfaceLanguage::resourceFolder();
}

// Only a plain code names a folder: "../en" or "ja.lproj/.." must not
// reach outside the resource folder.
bool namesAFolder(std::string_view language)
{
    return !language.empty() && language.find('/') == std::string_view::npos && language != "." && language != "..";
}

std::optional<LanguageBundle> readBundle(std::string_view language, const std::optional<std::filesystem::path>& folder)
{
    if (!folder || !namesAFolder(language))
        return std::nullopt;
    return LanguageBundle::open(*folder / (std::string(language) + ".lproj"));
}

std::shared_ptr<const LanguageBundle> sharedRead(
    std::string_view language, const std::optional<std::filesystem::path>& folder)
{
    std::optional<LanguageBundle> read = readBundle(language, folder);
    return read ? std::make_shared<const LanguageBundle>(std::move(*read)) : nullptr;
}

std::shared_ptr<const LanguageBundle> sharedBundle(
    std::string_view language, const std::optional<std::filesystem::path>& folder)
{
    if (!isOwnFolder(folder))
        return sharedRead(language, folder);
    const std::lock_guard guard(ownTablesLock);
    // The lock is held while reading, so two threads that want the same language read its files
    // once. A failed read leaves the entry null, and the next call tries again.
    OwnTables& own = ownTables()[std::string(language)];
    if (!own.bundle)
        own.bundle = sharedRead(language, folder);
    return own.bundle;
}

} // namespace

std::optional<LanguageBundle> InterfaceLanguage::bundle(
    std::string_view language, const std::optional<std::filesystem::path>& resourceFolder)
{
    if (!isOwnFolder(resourceFolder))
        return readBundle(language, resourceFolder);
    const std::shared_ptr<const LanguageBundle> shared = sharedBundle(language, resourceFolder);
    if (!shared)
        return std::nullopt;
    // Hands out a copy, so a caller can do what it likes with it and the shared bundle stays as
    // read.
    return *shared;
}

TextTable InterfaceLanguage::buildTexts(const LanguageBundle* english, const LanguageBundle* language)
{
    TextTable table;
    for (const TextKey key : TextKeys::all()) {
        // Plural keys stay out of the table; countText takes their formats straight from the
        // bundles.
        if (TextKeys::isPlural(key))
            continue;
        const std::optional<std::string> base = bundleText(english, key);
        const std::optional<std::string> translated = bundleText(language, key);
        if (translated) {
            const std::optional<SpecifierMap> translatedSpecifiers = formatSpecifiers(*translated);
            if (translatedSpecifiers) {
                if (!base) {
                    table.set(key, *translated);
                    continue;
                }
                const std::optional<SpecifierMap> baseSpecifiers = formatSpecifiers(*base);
                // A translation is used only if its placeholders equal those of the English text,
                // since callers pass arguments to suit these. One that lacks a placeholder gives
                // way to the English text. With no English text to compare, it is enough that the
                // placeholders can be read.
                if (baseSpecifiers && *baseSpecifiers == *translatedSpecifiers) {
                    table.set(key, *translated);
                    continue;
                }
            }
        }
        // With neither text usable the key stays unset, and text(key) then answers with the key's
        // name.
        if (base)
            table.set(key, *base);
    }
    return table;
}

TextTable InterfaceLanguage::loadTexts(
    std::string_view language, const std::optional<std::filesystem::path>& resourceFolder)
{
    const std::optional<LanguageBundle> english = bundle("en", resourceFolder);
    std::optional<LanguageBundle> translated;
    // For English the second bundle stays empty, so buildTexts takes the English texts as they
    // are.
    if (language != "en")
        translated = bundle(language, resourceFolder);
    return buildTexts(english ? &*english : nullptr, translated ? &*translated : nullptr);
}

InterfaceLanguage::Setup InterfaceLanguage::systemSetup()
{
    Setup setup;
    std::error_code error;
    // On Linux this link leads to the running executable, wherever it was started from. If it
    // cannot be read, the folder stays unset, the list of languages is empty, nothing matches and
    // the language becomes "en".
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        setup.resourceFolder = findResourceFolder(resourceFolderCandidates(executable));
    setup.available = listLanguages(setup.resourceFolder);
    const Environment environment = processEnvironment();
    setup.macLanguage = matchLanguage(setup.available, systemPreferredLanguages(environment)).value_or("en");
    setup.region = systemRegion(environment);
    return setup;
}

// ---------------------------------------------------------------------------
// InterfaceLanguage: the running program's values

namespace {

const InterfaceLanguage::Setup& programSetup()
{
    // Worked out once, at first use; later changes to the environment or the folders are not seen.
    // systemSetup must not lead back here through resourceFolder, available or macLanguage,
    // because entering a static's initialization again from within is undefined.
    static const InterfaceLanguage::Setup setup = InterfaceLanguage::systemSetup();
    return setup;
}

} // namespace

const std::optional<std::filesystem::path>& InterfaceLanguage::resourceFolder()
{
    return programSetup().resourceFolder;
}

const std::vector<std::string>& InterfaceLanguage::available()
{
    return programSetup().available;
}

const std::string& InterfaceLanguage::macLanguage()
{
    return programSetup().macLanguage;
}

std::string InterfaceLanguage::preferredLanguage(const std::optional<std::vector<std::string>>& preferences)
{
    if (!preferences)
        return macLanguage();
    // A given list that matches nothing, even an empty one, ends in English and not in the
    // system's language. That is used only when no list is given.
    return matchLanguage(available(), *preferences).value_or("en");
}

std::string InterfaceLanguage::resolve(const std::optional<std::string>& preference)
{
    return resolve(preference, available(), macLanguage());
}

std::optional<LanguageBundle> InterfaceLanguage::bundle(std::string_view language)
{
    return bundle(language, resourceFolder());
}

TextTable InterfaceLanguage::loadTexts(std::string_view language)
{
    return loadTexts(language, resourceFolder());
}

InterfaceLanguage& InterfaceLanguage::shared()
{
    static InterfaceLanguage instance(programSetup());
    return instance;
}

// ---------------------------------------------------------------------------
// InterfaceLanguage: the instance

InterfaceLanguage::InterfaceLanguage(Setup setup)
    : setup_(std::move(setup))
    , stored_(makeState(std::nullopt))
{
}

// Builds a complete state without touching stored_, so it needs no lock_. It reads setup_, which
// must therefore be initialized before the constructor calls this.
InterfaceLanguage::Current InterfaceLanguage::makeState(std::optional<std::string> preference) const
{
    Current state;
    // Must come before the next line, which moves preference away.
    state.language = resolved(preference);
    state.preference = std::move(preference);
    state.locale = InterfaceLocale::make(state.language, setup_.region);
    state.englishBundle = sharedBundle("en", setup_.resourceFolder);
    // English shares one bundle for both roles. The build step below then passes no translation,
    // so English is not checked against itself.
    state.bundle = state.language == "en" ? state.englishBundle : sharedBundle(state.language, setup_.resourceFolder);
    const auto build = [&state] {
        const LanguageBundle* translated = state.language == "en" ? nullptr : state.bundle.get();
        return std::make_shared<const TextTable>(buildTexts(state.englishBundle.get(), translated));
    };
    // A bundle that could not be read is tried again at the next switch,
    // so only tables built from what was read are kept.
    const bool whole = state.englishBundle && (state.language == "en" || state.bundle);
    if (!isOwnFolder(setup_.resourceFolder) || !whole) {
        state.texts = build();
        return state;
    }
    // Taken only now, because sharedBundle above locks the same mutex. The build under the lock
    // uses just the bundles already held in state.
    const std::lock_guard guard(ownTablesLock);
    OwnTables& own = ownTables()[state.language];
    if (!own.texts)
        own.texts = build();
    state.texts = own.texts;
    return state;
}

std::string InterfaceLanguage::resolved(const std::optional<std::string>& preference) const
{
    return resolve(preference, setup_.available, setup_.macLanguage);
}

void InterfaceLanguage::choose(std::optional<std::string> preference)
{
    {
        const std::lock_guard guard(lock_);
        // Compares the stored choice, not the resulting language: going from following a German
        // system to choosing "de" still counts as a change and is announced.
        if (stored_.preference == preference)
            return;
    }
    // The files are read without the lock, so lookups made meanwhile keep
    // answering in the old language; the switch itself is one replacement.
    Current next = makeState(std::move(preference));
    {
        const std::lock_guard guard(lock_);
        stored_ = std::move(next);
    }
    // Sent after the lock is released, since slots that run at once will look up texts and take
    // lock_ themselves. By then they get the new language.
    emit changed();
}

InterfaceLanguage::Current InterfaceLanguage::current() const
{
    const std::lock_guard guard(lock_);
    // The copy shares the bundles and the table with the stored state and keeps them alive, so a
    // caller can go on working with it after a switch.
    return stored_;
}

std::optional<std::string> InterfaceLanguage::currentPreference() const
{
    const std::lock_guard guard(lock_);
    return stored_.preference;
}

std::string InterfaceLanguage::currentLanguage() const
{
    const std::lock_guard guard(lock_);
    return stored_.language;
}

std::string InterfaceLanguage::text(TextKey key) const
{
    std::shared_ptr<const TextTable> texts;
    {
        const std::lock_guard guard(lock_);
        // Only the pointer is copied under the lock. The search runs outside it, on a table that
        // cannot change and that this copy keeps alive even if choose replaces the state
        // meanwhile.
        texts = stored_.texts;
    }
    if (texts) {
        if (const std::string* found = texts->find(key))
            return *found;
    }
    return std::string(TextKeys::name(key));
}

std::string InterfaceLanguage::text(TextKey key, const FormatArguments& arguments, KeyLog& log) const
{
    const std::string format = text(key);
    // Arguments that do not suit the format are not filled in: the caller gets the raw format, and
    // the key is noted in the log.
    if (!formatFits(format, arguments)) {
        log.note(key);
        return format;
    }
    InterfaceLocale locale;
    {
        const std::lock_guard guard(lock_);
        locale = stored_.locale;
    }
    return formatText(format, arguments, locale);
}

std::string InterfaceLanguage::countText(TextKey key, std::int64_t count, KeyLog& log) const
{
    // One snapshot serves the whole call, so format, bundle and locale belong together. It also
    // keeps the bundles alive behind the plain pointer source.
    const Current state = current();
    const LanguageBundle* source = state.bundle.get();
    std::optional<std::string> format = pluralFormat(key, source);
    if (!format) {
        // source moves along with format, because formatCount looks for the plural entry in the
        // bundle the format came from. The order is the current language, then English, then the
        // bare number.
        source = state.englishBundle.get();
        format = pluralFormat(key, source);
    }
    if (!format) {
        source = nullptr;
        format = "%lld";
    }
    // The plural format is let through without the check, as formatCount resolves it through its
    // entry. Any other format must fit a single count; if it does not, the key is noted and a
    // count of 3 is shown as "3".
    if (*format != "%#@n@" && !formatFits(*format, { FormatArgument(count) })) {
        log.note(key);
        return std::to_string(count);
    }
    return formatCount(key, *format, source, count, state.locale);
}

// ---------------------------------------------------------------------------
// Lookups in the program's interface language

std::string tr(TextKey key)
{
    // The first use of shared() in the program reads the text files; later lookups only search the
    // table in memory.
    return InterfaceLanguage::shared().text(key);
}

std::string tr(TextKey key, const FormatArguments& arguments)
{
    return InterfaceLanguage::shared().text(key, arguments);
}

std::string trCount(TextKey key, std::int64_t count)
{
    return InterfaceLanguage::shared().countText(key, count);
}

} // namespace quorlin
