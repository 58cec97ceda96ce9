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

namespace {

// Of each of `count` elements, the assignment the earlier file read from it,
// for the elements the tree keeps unchanged (`known`: the earlier place of
// each); each is taken once.
std::vector<Assignment*> assignmentsReadBefore(std::size_t count, const std::vector<std::size_t>& earlierIndices,
    std::vector<Assignment>& earlierAssignments, const std::vector<std::optional<std::size_t>>& known)
{
    std::vector<Assignment*> readBefore(count, nullptr);
    if (known.size() != count)
        return readBefore;
    // By place in the earlier list: the index of the assignment read there.
    std::vector<std::optional<std::size_t>> byPlace;
    for (std::size_t k = 0; k < earlierIndices.size(); ++k) {
        const std::size_t place = earlierIndices[k];
        if (place >= byPlace.size())
            byPlace.resize(place + 1);
        byPlace[place] = k;
    }
    std::vector<bool> taken(earlierAssignments.size(), false);
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<std::size_t> place = known[i];
        const std::optional<std::size_t> k
            = place && *place < byPlace.size() ? byPlace[*place] : std::optional<std::size_t>();
        if (k && *k < taken.size() && !taken[*k]) {
            taken[*k] = true;
            readBefore[i] = &earlierAssignments[*k];
        }
    }
    return readBefore;
}

// What the "assignments" list gave.
struct AssignmentsRead {
    // Where each assignment read stands in the list.
    std::vector<std::size_t> indices;
    std::vector<Assignment> assignments;
    // Elements left as they are, and elements whose "shortcut" names another
    // key than their action.
    std::int64_t kept = 0;
    std::int64_t twoKeys = 0;
};

// Reads the "assignments" list in place. An element without a usable id of
// its own is read with a derived one written in; the id it had goes back
// when it cannot be read.
class AssignmentsReader {
public:
    AssignmentsReader(JSONValue::Array& elements, std::vector<Assignment*> readBefore, DetailLines& details)
        : elements_(elements)
        , readBefore_(std::move(readBefore))
        , details_(details)
    {
    }

    AssignmentsRead read();

private:
    // A derived id written into an element, and what it was made from.
    struct Derived {
        std::optional<JSONValue> writtenID;
        std::string content;
        UUID id;
        std::uint64_t occurrence = 0;
    };

    void takeHeldIDs();
    void readElement(std::size_t i);
    Derived writeDerivedID(JSONValue& element, JSONValue::Object& members);
    void noteTwoKeys(std::size_t i, const JSONValue& element, const Assignment& assignment);

    JSONValue::Array& elements_;
    const std::vector<Assignment*> readBefore_;
    DetailLines& details_;
    std::unordered_set<UUID> taken_;
    std::vector<bool> usable_;
    // Content without its id → the next occurrence number of that content.
    std::unordered_map<std::string, std::uint64_t> occurrences_;
    AssignmentsRead read_;
};

AssignmentsRead AssignmentsReader::read()
{
    takeHeldIDs();
    read_.indices.reserve(elements_.size());
    read_.assignments.reserve(elements_.size());
    for (std::size_t i = 0; i < elements_.size(); ++i)
        readElement(i);
    return std::move(read_);
}

// The ids the file holds itself, each to the first element that holds it,
// are taken before any id is derived, so a derived id never equals one
// written further down.
void AssignmentsReader::takeHeldIDs()
{
    taken_.reserve(elements_.size());
    usable_.assign(elements_.size(), false);
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        // An element read before holds the id text it was read with (a
        // derived one written in), so that text reads as its id.
        std::optional<UUID> read;
        if (readBefore_[i] != nullptr) {
            read = readBefore_[i]->id;
        } else {
            const JSONValue* id = elements_[i].member("id");
            const std::string* text = id != nullptr ? id->text() : nullptr;
            read = text != nullptr ? UUID::fromString(*text) : std::nullopt;
        }
        usable_[i] = read && taken_.insert(*read).second;
    }
}

void AssignmentsReader::readElement(std::size_t i)
{
    JSONValue& element = elements_[i];
    JSONValue::Object* members = element.mutableMembers();
    if (members == nullptr) {
        details_.add(notUsed(i, "it is not an object"));
        ++read_.kept;
        return;
    }

    std::optional<Derived> derived;
    if (!usable_[i])
        derived = writeDerivedID(element, *members);

    std::optional<Assignment> assignment;
    try {
        // Unchanged and with its id still its own, it reads as before.
        if (readBefore_[i] != nullptr && usable_[i])
            assignment = std::move(*readBefore_[i]);
        else
            assignment = SettingsFile::decodeAssignment(element);
    } catch (const JSONDecodeError& error) {
        // Left exactly as written: no id is written in, counted or taken.
        if (derived) {
            if (derived->writtenID)
                members->insert_or_assign("id", *std::move(derived->writtenID));
            else
                members->erase("id");
        }
        details_.add(notUsed(i, SettingsFile::reason(error)));
        ++read_.kept;
        return;
    }
    if (derived) {
        occurrences_.insert_or_assign(std::move(derived->content), derived->occurrence + 1);
        taken_.insert(derived->id);
    }

    noteTwoKeys(i, element, *assignment);
    read_.indices.push_back(i);
    read_.assignments.push_back(*std::move(assignment));
}

AssignmentsReader::Derived AssignmentsReader::writeDerivedID(JSONValue& element, JSONValue::Object& members)
{
    Derived derived;
    if (const auto id = members.find("id"); id != members.end()) {
        derived.writtenID = std::move(id->second);
        members.erase(id);
    }
    derived.content = element.serialized();
    const auto [first, second] = SettingsFile::contentHashes(derived.content);
    if (const auto found = occurrences_.find(derived.content); found != occurrences_.end())
        derived.occurrence = found->second;
    derived.id = SettingsFile::stableID(first, second, derived.occurrence);
    while (taken_.contains(derived.id))
        derived.id = SettingsFile::stableID(first, second, ++derived.occurrence);
    members.insert_or_assign("id", JSONValue::string(derived.id.text()));
    return derived;
}

void AssignmentsReader::noteTwoKeys(std::size_t i, const JSONValue& element, const Assignment& assignment)
{
    const JSONValue* action = element.member("action");
    const JSONValue* shortcut = element.member("shortcut");
    if (action == nullptr || shortcut == nullptr)
        return;
    if (const auto used = assignment.shortcut(); used && namesAnotherKey(*shortcut, *used)) {
        ++read_.twoKeys;
        details_.add("assignments[" + decimal(static_cast<long long>(i))
            + "]: \"action\" and \"shortcut\" name different keys; \"action\" is the one that is used");
    }
}

// The assignments whose scope names a group the file does not hold, one
// line each.
void addMissingGroupDetails(const Settings& settings, const std::vector<std::size_t>& readIndices, DetailLines& details)
{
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

} // namespace

void SettingsFile::readTree(JSONValue tree, SettingsFile* earlier, const std::vector<std::optional<std::size_t>>* known)
{
    // The tree is read where it stands, and changed only where a derived id
    // is written in: copies of a large file's subtrees would double the
    // memory that reading it touches.
    JSONValue::Object* top = tree.mutableMembers();
    if (top == nullptr)
        throw ReadError::notAnObject();

    DetailLines details;
    AssignmentsRead read;
    const auto assignmentsMember = top->find("assignments");
    JSONValue* assignmentsValue = assignmentsMember != top->end() ? &assignmentsMember->second : nullptr;
    JSONValue::Array* elements = assignmentsValue != nullptr ? assignmentsValue->mutableItems() : nullptr;
    if (elements != nullptr) {
        if (elements->size() > maxAssignments)
            throw ReadError::tooManyAssignments(static_cast<std::int64_t>(elements->size()));
        std::vector<Assignment*> readBefore = earlier != nullptr && known != nullptr
            ? assignmentsReadBefore(elements->size(), earlier->readIndices_, earlier->settings_.assignments, *known)
            : std::vector<Assignment*>(elements->size(), nullptr);
        read = AssignmentsReader(*elements, std::move(readBefore), details).read();
    }

    // The other members, by the settings rules; the assignments were read
    // above, so an empty list stands in for them meanwhile.
    Settings settings;
    if (elements != nullptr) {
        JSONValue held = std::exchange(*assignmentsValue, JSONValue::array({}));
        settings = Settings::fromJSON(root(tree));
        *assignmentsValue = std::move(held);
        settings.assignments = std::move(read.assignments);
    } else {
        settings = Settings::fromJSON(root(tree));
    }

    std::vector<Note> notes;
    if (read.kept > 0)
        notes.push_back(Note::kept(read.kept));
    if (read.twoKeys > 0)
        notes.push_back(Note::twoKeys(read.twoKeys));
    const std::size_t namingMissing = TargetAppList::namingMissingGroups(settings.assignments, settings.appGroups);
    if (namingMissing > 0) {
        notes.push_back(Note::missingGroups(static_cast<std::int64_t>(namingMissing)));
        addMissingGroupDetails(settings, read.indices, details);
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
    readIndices_ = std::move(read.indices);
}

} // namespace quorlin
