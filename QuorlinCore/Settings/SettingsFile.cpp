#include "QuorlinCore/Settings/SettingsFile.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <utf8proc.h>

#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"

namespace quorlin {

namespace {

constexpr std::uint64_t fnvPrime = 0x100000001b3ULL;
constexpr std::uint64_t fnvBasis = 0xcbf29ce484222325ULL;
// The standard basis with its two 32-bit halves swapped.
constexpr std::uint64_t fnvSwappedBasis = 0x84222325cbf29ce4ULL;

std::string readErrorText(SettingsFile::ReadError::Kind kind, std::int64_t count)
{
    switch (kind) {
    case SettingsFile::ReadError::Kind::notAnObject:
        return "the file has to be one object, written between { and }";
    case SettingsFile::ReadError::Kind::tooManyAssignments:
        return "\"assignments\" has " + decimal(count) + " items; more than "
            + decimal(static_cast<long long>(SettingsFile::maxAssignments)) + " are not read";
    }
    return {};
}

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The decoder's faults, worded for people who edit the file by hand.
std::string decodingReason(const JSONDecodeError& error)
{
    enum class Fault { wrongKind, missing, refused };
    Fault fault = Fault::refused;
    if (const auto* settingsError = dynamic_cast<const SettingsDecodeError*>(&error)) {
        fault = settingsError->kind == SettingsDecodeError::Kind::missing ? Fault::missing : Fault::refused;
    } else if (endsWith(error.problem, ", but this member is missing")) {
        fault = Fault::missing;
    } else if (error.problem.find(" is expected, found ") != std::string::npos
        && error.problem.rfind("a whole number from", 0) != 0) {
        // "a whole number from … to … is expected" is a range, not a kind.
        fault = Fault::wrongKind;
    }
    switch (fault) {
    case Fault::wrongKind:
        return error.path.empty() ? "it has the wrong kind of value"
                                  : "\"" + error.path + "\" has the wrong kind of value";
    case Fault::missing:
        return "\"" + error.path + "\" is missing";
    case Fault::refused:
        if (error.path.empty())
            return error.problem;
        if (error.problem.empty())
            return error.path;
        return error.path + ": " + error.problem;
    }
    return "it cannot be read";
}

bool isHidden(char32_t scalar)
{
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(scalar))) {
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
        return true;
    default:
        return false;
    }
}

// Details in the order they arise: at most maxDetails listed, the rest counted.
class DetailLines {
public:
    void add(std::string_view text)
    {
        if (lines_.size() < SettingsFile::maxDetails)
            lines_.push_back(SettingsFile::plain(text));
        else
            ++leftOff_;
    }

    std::vector<std::string> take()
    {
        if (leftOff_ > 0)
            lines_.push_back("… and " + decimal(leftOff_) + " more");
        return std::move(lines_);
    }

private:
    std::vector<std::string> lines_;
    long long leftOff_ = 0;
};

std::string notUsed(std::size_t index, std::string_view why)
{
    return "assignments[" + decimal(static_cast<long long>(index))
        + "] is not used (it stays in the file as it is): " + std::string(why);
}

// Whether a "shortcut" beside a key action names another key. The key code
// is not compared: the same key recorded on another keyboard stays the same key.
bool namesAnotherKey(const JSONValue& shortcutValue, const Shortcut& used)
{
    try {
        const Shortcut written = Shortcut::fromJSON(root(shortcutValue));
        return !sameText(written.key, used.key) || written.modifiers != used.modifiers;
    } catch (const JSONDecodeError&) {
        return true;
    }
}

// The nine top-level names of the settings' JSON form.
constexpr std::string_view settingsNames[] = { "version", "tuning", "assignments", "drawing", "language", "appearance",
    "onboardingDone", "feedback", "appGroups" };

} // namespace

// ---------------------------------------------------------------------------
// ReadError

SettingsFile::ReadError::ReadError(Kind kind, std::int64_t count)
    : std::runtime_error(readErrorText(kind, count))
    , kind(kind)
    , count(count)
{
}

SettingsFile::ReadError SettingsFile::ReadError::tooManyAssignments(std::int64_t count)
{
    return ReadError(Kind::tooManyAssignments, count);
}

SettingsFile::ReadError SettingsFile::ReadError::notAnObject()
{
    return ReadError(Kind::notAnObject, 0);
}

// ---------------------------------------------------------------------------
// Texts

std::string SettingsFile::reason(const std::exception& error)
{
    std::string text = "it cannot be read";
    if (const auto* parseError = dynamic_cast<const JSONValue::ParseError*>(&error))
        text = parseError->description();
    else if (const auto* readError = dynamic_cast<const ReadError*>(&error))
        text = readErrorText(readError->kind, readError->count);
    else if (const auto* decodeError = dynamic_cast<const JSONDecodeError*>(&error))
        text = decodingReason(*decodeError);
    return plain(text);
}

std::string SettingsFile::plain(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const Unicode::Decoded decoded = Unicode::decodeAt(text, offset);
        if (isHidden(decoded.scalar))
            out.push_back('?');
        else
            Unicode::appendUTF8(out, decoded.scalar);
        offset += decoded.byteCount;
    }
    // Texts of up to 240 bytes have at most 240 characters: no count needed.
    if (out.size() > 240 && Unicode::graphemeCount(out) > 240)
        return Unicode::graphemePrefix(out, 240) + "…";
    return out;
}

// ---------------------------------------------------------------------------
// Derived ids and the version

std::pair<std::uint64_t, std::uint64_t> SettingsFile::contentHashes(std::string_view bytes)
{
    std::uint64_t first = fnvBasis;
    std::uint64_t second = fnvSwappedBasis;
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        first = (first ^ byte) * fnvPrime;
        second = (second ^ byte) * fnvPrime;
    }
    return { first, second };
}

UUID SettingsFile::stableID(std::uint64_t first, std::uint64_t second, std::uint64_t index)
{
    for (int k = 0; k < 8; ++k) {
        const auto byte = static_cast<std::uint8_t>(index >> (8 * k));
        first = (first ^ byte) * fnvPrime;
        second = (second ^ byte) * fnvPrime;
    }
    UUID id;
    for (int k = 0; k < 8; ++k) {
        id.bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(first >> (56 - 8 * k));
        id.bytes[static_cast<std::size_t>(8 + k)] = static_cast<std::uint8_t>(second >> (56 - 8 * k));
    }
    id.bytes[6] = static_cast<std::uint8_t>(0x80 | (id.bytes[6] & 0x0F));
    id.bytes[8] = static_cast<std::uint8_t>(0x80 | (id.bytes[8] & 0x3F));
    return id;
}

std::optional<std::int64_t> SettingsFile::newerVersion(const JSONValue::Object& members)
{
    const auto found = members.find("version");
    if (found == members.end() || found->second.numberText() == nullptr)
        return std::nullopt;
    const std::optional<double> value = saturatedDouble(*found->second.numberText());
    if (!value || !(*value > static_cast<double>(Settings::currentVersion)))
        return std::nullopt;
    constexpr double cap = 1e15;
    return static_cast<std::int64_t>(std::min(std::floor(*value), cap));
}

Assignment SettingsFile::decodeAssignment(const JSONValue& element)
{
    return Assignment::fromJSON(root(element));
}

// ---------------------------------------------------------------------------
// Reading

SettingsFile SettingsFile::read(std::string_view bytes)
{
    return SettingsFile(JSONValue::parse(bytes));
}

SettingsFile::SettingsFile(const Settings& settings)
{
    readTree(settings.toJSON());
}

SettingsFile::SettingsFile(JSONValue tree)
{
    readTree(std::move(tree));
}

SettingsFile::SettingsFile(JSONValue tree, SettingsFile&& earlier, const std::vector<std::optional<std::size_t>>& known)
{
    readTree(std::move(tree), &earlier, &known);
}

void SettingsFile::readTree(JSONValue tree, SettingsFile* earlier, const std::vector<std::optional<std::size_t>>* known)
{
    // The tree is read where it stands, and changed only where a derived id
    // is written in: copies of a large file's subtrees would double the
    // memory that reading it touches.
    JSONValue::Object* top = tree.mutableMembers();
    if (top == nullptr)
        throw ReadError::notAnObject();

    DetailLines details;
    std::vector<std::size_t> readIndices;
    std::vector<Assignment> assignments;
    std::int64_t kept = 0;
    std::int64_t twoKeys = 0;

    const auto assignmentsMember = top->find("assignments");
    JSONValue* assignmentsValue = assignmentsMember != top->end() ? &assignmentsMember->second : nullptr;
    JSONValue::Array* elements = assignmentsValue != nullptr ? assignmentsValue->mutableItems() : nullptr;
    if (elements != nullptr) {
        if (elements->size() > maxAssignments)
            throw ReadError::tooManyAssignments(static_cast<std::int64_t>(elements->size()));

        // The assignment the earlier file read from each element it holds,
        // for the elements the tree keeps unchanged; each is taken once.
        std::vector<Assignment*> readBefore(elements->size(), nullptr);
        if (earlier != nullptr && known != nullptr && known->size() == elements->size()) {
            // By place in the earlier list: the index of the assignment read there.
            std::vector<std::optional<std::size_t>> byPlace;
            for (std::size_t k = 0; k < earlier->readIndices_.size(); ++k) {
                const std::size_t place = earlier->readIndices_[k];
                if (place >= byPlace.size())
                    byPlace.resize(place + 1);
                byPlace[place] = k;
            }
            std::vector<bool> taken(earlier->settings_.assignments.size(), false);
            for (std::size_t i = 0; i < elements->size(); ++i) {
                const std::optional<std::size_t> place = (*known)[i];
                const std::optional<std::size_t> k
                    = place && *place < byPlace.size() ? byPlace[*place] : std::optional<std::size_t>();
                if (k && *k < taken.size() && !taken[*k]) {
                    taken[*k] = true;
                    readBefore[i] = &earlier->settings_.assignments[*k];
                }
            }
        }

        // First pass: the ids the file holds itself, each to the first
        // element that holds it, are taken before any id is derived, so a
        // derived id never equals one written further down.
        std::unordered_set<UUID> taken;
        taken.reserve(elements->size());
        std::vector<bool> usable(elements->size(), false);
        for (std::size_t i = 0; i < elements->size(); ++i) {
            // An element read before holds the id text it was read with (a
            // derived one written in), so that text reads as its id.
            std::optional<UUID> read;
            if (readBefore[i] != nullptr) {
                read = readBefore[i]->id;
            } else {
                const JSONValue* id = (*elements)[i].member("id");
                const std::string* text = id != nullptr ? id->text() : nullptr;
                read = text != nullptr ? UUID::fromString(*text) : std::nullopt;
            }
            usable[i] = read && taken.insert(*read).second;
        }

        readIndices.reserve(elements->size());
        assignments.reserve(elements->size());
        // Content without its id → the next occurrence number of that content.
        std::unordered_map<std::string, std::uint64_t> occurrences;
        for (std::size_t i = 0; i < elements->size(); ++i) {
            JSONValue& element = (*elements)[i];
            JSONValue::Object* members = element.mutableMembers();
            if (members == nullptr) {
                details.add(notUsed(i, "it is not an object"));
                ++kept;
                continue;
            }

            // An element without a usable id is read with a derived one
            // written in; the id it had goes back when it cannot be read.
            std::optional<JSONValue> writtenID;
            std::string content;
            UUID derivedID;
            std::uint64_t occurrence = 0;
            if (!usable[i]) {
                if (const auto id = members->find("id"); id != members->end()) {
                    writtenID = std::move(id->second);
                    members->erase(id);
                }
                content = element.serialized();
                const auto [first, second] = contentHashes(content);
                if (const auto found = occurrences.find(content); found != occurrences.end())
                    occurrence = found->second;
                derivedID = stableID(first, second, occurrence);
                while (taken.contains(derivedID))
                    derivedID = stableID(first, second, ++occurrence);
                members->insert_or_assign("id", JSONValue::string(derivedID.text()));
            }

            std::optional<Assignment> assignment;
            try {
                // Unchanged and with its id still its own, it reads as before.
                if (readBefore[i] != nullptr && usable[i])
                    assignment = std::move(*readBefore[i]);
                else
                    assignment = decodeAssignment(element);
            } catch (const JSONDecodeError& error) {
                // Left exactly as written: no id is written in, counted or taken.
                if (!usable[i]) {
                    if (writtenID)
                        members->insert_or_assign("id", *std::move(writtenID));
                    else
                        members->erase("id");
                }
                details.add(notUsed(i, reason(error)));
                ++kept;
                continue;
            }
            if (!usable[i]) {
                occurrences.insert_or_assign(std::move(content), occurrence + 1);
                taken.insert(derivedID);
            }

            const JSONValue* action = element.member("action");
            const JSONValue* shortcut = element.member("shortcut");
            if (action != nullptr && shortcut != nullptr) {
                if (const auto used = assignment->shortcut(); used && namesAnotherKey(*shortcut, *used)) {
                    ++twoKeys;
                    details.add("assignments[" + decimal(static_cast<long long>(i))
                        + "]: \"action\" and \"shortcut\" name different keys; \"action\" is the one that is used");
                }
            }

            readIndices.push_back(i);
            assignments.push_back(*std::move(assignment));
        }
    }

    // The other members, by the settings rules; the assignments were read
    // above, so an empty list stands in for them meanwhile.
    Settings settings;
    if (elements != nullptr) {
        JSONValue read = std::exchange(*assignmentsValue, JSONValue::array({}));
        settings = Settings::fromJSON(root(tree));
        *assignmentsValue = std::move(read);
        settings.assignments = std::move(assignments);
    } else {
        settings = Settings::fromJSON(root(tree));
    }

    std::vector<Note> notes;
    if (kept > 0)
        notes.push_back(Note::kept(kept));
    if (twoKeys > 0)
        notes.push_back(Note::twoKeys(twoKeys));
    const std::size_t namingMissing = TargetAppList::namingMissingGroups(settings.assignments, settings.appGroups);
    if (namingMissing > 0) {
        notes.push_back(Note::missingGroups(static_cast<std::int64_t>(namingMissing)));
        for (std::size_t k = 0; k < readIndices.size(); ++k) {
            const AppScope& scope = settings.assignments[k].apps;
            if (scope.mode == AppScope::Mode::all)
                continue;
            for (const std::string& id : scope.missingGroups(settings.appGroups)) {
                details.add("assignments[" + decimal(static_cast<long long>(readIndices[k]))
                    + "].apps: there is no group with the id \"" + id + "\" under \"appGroups\", so "
                    + (scope.mode == AppScope::Mode::only ? "it does not work in the apps of that group"
                                                          : "it works in no app (what to leave out is not known)"));
            }
        }
    }
    if (const auto newer = newerVersion(*top)) {
        notes.push_back(Note::newer(*newer));
        details.add("\"version\" is " + *tree.member("version")->numberText()
            + ", from a newer Quorlin than this one (which writes " + decimal(Settings::currentVersion)
            + "): what this one does not know stays in the file as it is");
    }

    tree_ = std::move(tree);
    settings_ = std::move(settings);
    notes_ = std::move(notes);
    details_ = details.take();
    readIndices_ = std::move(readIndices);
}

} // namespace quorlin
