/*
 * Turns action values into their flat JSON objects and back, and gives them the equality and
 * hashing that containers need. Reading starts at the "type" member, which picks the payload whose
 * own fromJSON then reads its members from the same object; a refused value ends the read through
 * JSONField::fail with a text from ActionMessages. Writing runs the other way, the type name first
 * and then the payload's members. Texts compare under canonical equivalence and are hashed in
 * composed form, so each equality here and its hash have to change together. The editor's path is
 * separate: fitted reshapes typed text instead of refusing it.
 */
#include "QuorlinCore/Actions/Action.hpp"

#include <charconv>
#include <limits>
#include <set>

#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin {

namespace {

// A pasted word thousands of characters long would drown the message.
std::string quotedStart(std::string_view written)
{
    return "\"" + Unicode::graphemePrefix(written, 40) + "\"";
}

// The line breaks and the tab are the only controls a text may carry: they
// are what the user means by lines. Everything else (an escape above all)
// could smuggle terminal sequences into whatever receives the text.
const std::set<char32_t> textControls { U'\n', U'\r', U'\t' };

// Reads the one text member of a target kind: longer than `limit` UTF-16
// units, or holding any control character, is refused with `message`.
std::string limitedText(const JSONField& object, std::string_view name, std::size_t limit, const std::string& message)
{
    // The field is kept beside its string so that a refusal is reported at this member and not at
    // the whole object.
    const JSONField field = object.member(name);
    std::string text = field.string();
    if (Unicode::utf16Count(text) > limit || OpenRules::hasControlCharacter(text))
        field.fail(message);
    // An empty text passes both tests, so a target the user has not filled in yet survives a round
    // trip through the settings file.
    return text;
}

// Folds one more value into a running hash. The shifted copies of the seed make the order count:
// mixing A then B generally gives another result than B then A, which key sequences rely on.
void mix(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Composes the text before hashing, because equality ignores how accents are encoded. "é" as one
// scalar and as "e" plus a combining accent are equal, so they must give the same hash or a hash
// container would miss the match.
std::size_t textHash(std::string_view text)
{
    return std::hash<std::string> {}(Unicode::nfc(text));
}

// These lists back jsonKeys, which returns spans over them; they have static storage, so the spans
// stay valid for the whole run. The fromJSON methods below name their members themselves, so a
// member added there has to be added here too.
constexpr std::array<std::string_view, 4> keyMembers { "type", "key", "modifiers", "keyCode" };
constexpr std::array<std::string_view, 3> textMembers { "type", "text", "method" };
constexpr std::array<std::string_view, 2> keysMembers { "type", "steps" };
constexpr std::array<std::string_view, 2> appMembers { "type", "bundleID" };
constexpr std::array<std::string_view, 2> linkMembers { "type", "url" };
constexpr std::array<std::string_view, 2> fileMembers { "type", "path" };
constexpr std::array<std::string_view, 2> nameMembers { "type", "name" };

} // namespace

// ---------------------------------------------------------------------------
// Messages

namespace ActionMessages {

std::string unknownType(std::string_view written)
{
    return "unknown action type " + quotedStart(written);
}

std::string textTooLong()
{
    // The number comes from the limit itself, so the message follows when the limit changes. The
    // other messages that name a limit work the same way.
    return "the text is longer than " + decimal(ActionLimits::textLength) + " characters";
}

std::string textControlCharacter()
{
    return "the text has a control character (only line breaks and tabs can be sent)";
}

std::string unknownMethod(std::string_view written)
{
    return "unknown method " + quotedStart(written);
}

std::string tooManySteps(std::size_t count)
{
    // Gives the limit and the actual count: for 23 steps it reads "more than 20 steps (23)".
    return "more than " + decimal(ActionLimits::steps) + " steps (" + decimal(static_cast<long long>(count)) + ")";
}

std::string waitsTooLong()
{
    return "the waits add up to more than " + decimal(ActionLimits::totalWaitMS) + " milliseconds";
}

std::string keyAndWait()
{
    return "a step is a key or a wait, not both";
}

std::string waitOutOfRange()
{
    return "a wait is 1 to " + decimal(ActionLimits::waitMS) + " milliseconds";
}

std::string notBundleID()
{
    return "not a bundle identifier (letters, digits, \".\", \"-\" and \"_\")";
}

std::string linkRefused()
{
    // One message names both reasons because limitedText takes a single message for its two tests.
    return "the link is longer than " + decimal(ActionLimits::linkLength) + " characters or has a control character";
}

std::string pathRefused()
{
    return "the path is longer than " + decimal(ActionLimits::pathLength) + " characters or has a control character";
}

std::string nameRefused()
{
    return "the name is longer than " + decimal(ActionLimits::nameLength) + " characters or has a control character";
}

} // namespace ActionMessages

// ---------------------------------------------------------------------------
// TextAction

void TextAction::encode(JSONValue::Object& object) const
{
    object["text"] = JSONValue::string(text);
    // Written even when it is the default, so a saved action does not depend on what a missing
    // "method" means to the reader.
    object["method"] = JSONValue::string(std::string(toString(method)));
}

TextAction TextAction::fromJSON(const JSONField& object)
{
    const JSONField textField = object.member("text");
    TextAction action;
    action.text = textField.string();
    // The length is tested first and fail throws, so a text that is both too long and holds a
    // refused control character is reported as too long.
    if (Unicode::utf16Count(action.text) > static_cast<std::size_t>(ActionLimits::textLength))
        textField.fail(ActionMessages::textTooLong());
    // Line breaks are accepted as they stand, not unified: a CR LF in the file stays CR LF in the
    // model.
    if (OpenRules::hasControlCharacter(action.text, textControls))
        textField.fail(ActionMessages::textControlCharacter());
    // "method" may be left out, which keeps the default of pasting; a method that is present but
    // unknown is refused, not replaced by the default.
    if (const auto methodField = object.optionalMember("method")) {
        const std::string written = methodField->string();
        const auto method = fromString<Method>(written);
        if (!method)
            methodField->fail(ActionMessages::unknownMethod(written));
        action.method = *method;
    }
    return action;
}

bool operator==(const TextAction& a, const TextAction& b)
{
    // Canonical equivalence looks past the encoding of accents only; case, spaces and kinds of
    // line break still tell two texts apart.
    return a.method == b.method && Unicode::canonicallyEqual(a.text, b.text);
}

// ---------------------------------------------------------------------------
// KeySequence

std::optional<int> KeySequence::Step::waitMS() const
{
    if (const int* milliseconds = std::get_if<int>(&value))
        return *milliseconds;
    return std::nullopt;
}

JSONValue KeySequence::Step::toJSON() const
{
    // This tests whether there is a wait, not its value, so a wait of 0 built in code is still
    // written as a wait.
    if (const auto milliseconds = waitMS()) {
        JSONValue::Object object;
        object["wait"] = JSONValue::number(static_cast<long long>(*milliseconds));
        return JSONValue::object(std::move(object));
    }
    // The variant holds a shortcut or a number, so a step without a wait has a shortcut and the
    // pointer is not null.
    return shortcut()->toJSON();
}

KeySequence::Step KeySequence::Step::fromJSON(const JSONField& object)
{
    object.object(); // a step is an object; anything else fails here with the decoder's words
    // The presence of "wait" alone decides the kind of step. It is looked up in the raw value
    // because object.member would treat its absence as an error, and a press has none.
    if (object.value.member("wait") == nullptr)
        return press(Shortcut::fromJSON(object));
    const JSONField waitField = object.member("wait");
    // Only "key" clashes with a wait; "modifiers" or "keyCode" beside it are passed over without
    // an error.
    if (object.value.member("key") != nullptr)
        waitField.fail(ActionMessages::keyAndWait());
    const int milliseconds = waitField.int32();
    // Both ends are included: 1 and 5000 are accepted, 0 and 5001 refused.
    if (milliseconds < 1 || milliseconds > ActionLimits::waitMS)
        waitField.fail(ActionMessages::waitOutOfRange());
    return wait(milliseconds);
}

std::vector<Shortcut> KeySequence::keys() const
{
    std::vector<Shortcut> shortcuts;
    for (const Step& step : steps) {
        if (const Shortcut* shortcut = step.shortcut())
            shortcuts.push_back(*shortcut);
    }
    return shortcuts;
}

long long KeySequence::totalWaitMS() const
{
    // Summed in a wider type than the steps hold, since sequences built in code have no limit on
    // their waits and an int total could overflow.
    long long total = 0;
    for (const Step& step : steps) {
        if (const auto milliseconds = step.waitMS())
            total += *milliseconds;
    }
    return total;
}

bool KeySequence::hasRoom() const
{
    // Strictly fewer, because the question is whether one more step fits: 19 steps have room, 20
    // do not.
    return steps.size() < static_cast<std::size_t>(ActionLimits::steps);
}

bool KeySequence::hasRoom(long long forWaitMS) const
{
    if (!hasRoom())
        return false;
    const long long total = totalWaitMS();
    // A sum that would leave the range of the numbers cannot fit either.
    if (forWaitMS > 0 && total > std::numeric_limits<long long>::max() - forWaitMS)
        return false;
    // Reaching the limit exactly still fits: with 7000 already in the sequence, a wait of 3000 is
    // accepted and one of 3001 is not.
    return total + forWaitMS <= ActionLimits::totalWaitMS;
}

void KeySequence::encode(JSONValue::Object& object) const
{
    JSONValue::Array items;
    items.reserve(steps.size());
    for (const Step& step : steps)
        items.push_back(step.toJSON());
    // The array keeps the order in which the steps are played, and a sequence without steps still
    // writes an empty "steps", which fromJSON requires to be present.
    object["steps"] = JSONValue::array(std::move(items));
}

KeySequence KeySequence::fromJSON(const JSONField& object)
{
    const JSONField stepsField = object.member("steps");
    KeySequence sequence;
    // Each step is read and tested before the sequence as a whole, so a bad step is reported at
    // its own element ahead of any complaint about the count or the total.
    for (const JSONField& element : stepsField.elements())
        sequence.steps.push_back(Step::fromJSON(element));
    if (sequence.steps.size() > static_cast<std::size_t>(ActionLimits::steps))
        stepsField.fail(ActionMessages::tooManySteps(sequence.steps.size()));
    // Waits that are each within range can still add up to too much: two of 5000 are accepted,
    // three are refused.
    if (sequence.totalWaitMS() > ActionLimits::totalWaitMS)
        stepsField.fail(ActionMessages::waitsTooLong());
    return sequence;
}

// ---------------------------------------------------------------------------
// Targets

void AppTarget::encode(JSONValue::Object& object) const
{
    object["bundleID"] = JSONValue::string(bundleID);
}

AppTarget AppTarget::fromJSON(const JSONField& object)
{
    // Unlike the other targets, which are tested for length and control characters by limitedText,
    // an identifier has to satisfy the open rules' own test for its form.
    const JSONField field = object.member("bundleID");
    AppTarget target { field.string() };
    // The empty identifier is the blank action, which is kept but never used.
    if (!target.bundleID.empty() && !OpenRules::isBundleID(target.bundleID))
        field.fail(ActionMessages::notBundleID());
    return target;
}

bool operator==(const AppTarget& a, const AppTarget& b)
{
    return Unicode::canonicallyEqual(a.bundleID, b.bundleID);
}

void LinkTarget::encode(JSONValue::Object& object) const
{
    object["url"] = JSONValue::string(url);
}

LinkTarget LinkTarget::fromJSON(const JSONField& object)
{
    // Neither the scheme nor the form of the link is looked at here, so a link that reads without
    // error may still be turned down when it is opened.
    return { limitedText(object, "url", ActionLimits::linkLength, ActionMessages::linkRefused()) };
}

bool operator==(const LinkTarget& a, const LinkTarget& b)
{
    // Links compare as text, not as addresses: two spellings that lead to the same page, such as a
    // scheme in capitals and one in small letters, are different.
    return Unicode::canonicallyEqual(a.url, b.url);
}

void FileTarget::encode(JSONValue::Object& object) const
{
    object["path"] = JSONValue::string(path);
}

FileTarget FileTarget::fromJSON(const JSONField& object)
{
    // The path is stored as written: "~" is not expanded and nothing checks that the file exists,
    // so settings can name a file that is absent for now.
    return { limitedText(object, "path", ActionLimits::pathLength, ActionMessages::pathRefused()) };
}

bool operator==(const FileTarget& a, const FileTarget& b)
{
    return Unicode::canonicallyEqual(a.path, b.path);
}

void ShortcutRun::encode(JSONValue::Object& object) const
{
    object["name"] = JSONValue::string(name);
}

ShortcutRun ShortcutRun::fromJSON(const JSONField& object)
{
    return { limitedText(object, "name", ActionLimits::nameLength, ActionMessages::nameRefused()) };
}

bool operator==(const ShortcutRun& a, const ShortcutRun& b)
{
    return Unicode::canonicallyEqual(a.name, b.name);
}

// ---------------------------------------------------------------------------
// AssignmentAction

AssignmentAction AssignmentAction::empty(Kind kind)
{
    // The returned payloads become actions through the implicit constructors. Only the key action
    // starts out filled in, since isFilledIn counts any shortcut as content; the other kinds start
    // blank.
    switch (kind) {
    case Kind::key:
        return Shortcut("a", { Modifier::command });
    case Kind::text:
        return TextAction {};
    case Kind::keys:
        return KeySequence {};
    case Kind::openApp:
        return AppTarget {};
    case Kind::openURL:
        return LinkTarget {};
    case Kind::openFile:
        return FileTarget {};
    case Kind::runShortcut:
        return ShortcutRun {};
    }
    return TextAction {};
}

bool AssignmentAction::isFilledIn() const
{
    // One overload for each payload type: a new alternative in the variant does not compile until
    // it is decided here what counts as filled in.
    struct Visitor {
        bool operator()(const Shortcut&) const { return true; }
        bool operator()(const TextAction& text) const { return !text.text.empty(); }
        // Asks for presses, not steps, so a sequence holding a single wait of 500 counts as blank.
        bool operator()(const KeySequence& keys) const { return !keys.keys().empty(); }
        bool operator()(const AppTarget& app) const { return !app.bundleID.empty(); }
        bool operator()(const LinkTarget& link) const { return !link.url.empty(); }
        bool operator()(const FileTarget& file) const { return !file.path.empty(); }
        bool operator()(const ShortcutRun& run) const { return !run.name.empty(); }
    };
    return std::visit(Visitor {}, payload);
}

std::optional<Shortcut> AssignmentAction::shortcut() const
{
    if (const Shortcut* key = get<Shortcut>())
        return *key;
    return std::nullopt;
}

void AssignmentAction::encode(JSONValue::Object& object) const
{
    // The name comes from kind(), which is the payload's index cast to Kind. The enum and the
    // variant must therefore keep the same order: a TextAction sits at index 1 and is written as
    // "text" only because Kind::text is 1 as well.
    object["type"] = JSONValue::string(std::string(toString(kind())));
    // The payload writes into the same object, not a nested one, so no payload may use a member
    // called "type"; it would overwrite the name just stored.
    std::visit([&object](const auto& value) { value.encode(object); }, payload);
}

JSONValue AssignmentAction::toJSON() const
{
    JSONValue::Object object;
    encode(object);
    return JSONValue::object(std::move(object));
}

AssignmentAction AssignmentAction::fromJSON(const JSONField& object)
{
    const JSONField typeField = object.member("type");
    const std::string written = typeField.string();
    const auto kind = fromString<Kind>(written);
    if (!kind)
        typeField.fail(ActionMessages::unknownType(written));
    // Each reader gets the whole action object and picks out its own members, which is why members
    // left over from another kind do no harm.
    switch (*kind) {
    case Kind::key:
        return Shortcut::fromJSON(object);
    case Kind::text:
        return TextAction::fromJSON(object);
    case Kind::keys:
        return KeySequence::fromJSON(object);
    case Kind::openApp:
        return AppTarget::fromJSON(object);
    case Kind::openURL:
        return LinkTarget::fromJSON(object);
    case Kind::openFile:
        return FileTarget::fromJSON(object);
    case Kind::runShortcut:
        return ShortcutRun::fromJSON(object);
    }
    // Every Kind has returned above, so this only closes the function for a value outside the
    // enum; fail throws, so no action has to be made up.
    typeField.fail(ActionMessages::unknownType(written));
}

std::span<const std::string_view> jsonKeys(AssignmentAction::Kind kind)
{
    switch (kind) {
    case AssignmentAction::Kind::key:
        return keyMembers;
    case AssignmentAction::Kind::text:
        return textMembers;
    case AssignmentAction::Kind::keys:
        return keysMembers;
    case AssignmentAction::Kind::openApp:
        return appMembers;
    case AssignmentAction::Kind::openURL:
        return linkMembers;
    case AssignmentAction::Kind::openFile:
        return fileMembers;
    case AssignmentAction::Kind::runShortcut:
        return nameMembers;
    }
    return {};
}

// ---------------------------------------------------------------------------
// Limits

namespace ActionLimits {

std::string fitted(std::string_view text, std::size_t length, bool lines)
{
    // CR LF has to go first. Replacing lone CRs first would turn one line break into two, making
    // "a\r\nb" into "a\n\nb" instead of "a\nb".
    const std::string unified = TextClasses::replacingAll(TextClasses::replacingAll(text, "\r\n", "\n"), "\r", "\n");
    std::string kept;
    kept.reserve(unified.size());
    for (const char32_t scalar : Unicode::scalars(unified)) {
        // CR is not listed because none is left by now. Without `lines` the line feeds are dropped
        // and not replaced by spaces, so "a\nb" becomes "ab".
        const bool allowedControl = lines && (scalar == U'\n' || scalar == U'\t');
        if (TextClasses::isControl(scalar) && !allowedControl)
            continue;
        Unicode::appendUTF8(kept, scalar);
    }
    // Dropping whole characters from the end until the rest fits is keeping
    // the longest run of whole characters from the start that fits.
    std::string result;
    std::size_t units = 0;
    // Characters are split only after the controls are gone, since removing a scalar can join its
    // neighbours into one character.
    for (const std::string_view character : TextClasses::graphemes(kept)) {
        units += Unicode::utf16Count(character);
        // Stops at the first character that does not fit, so that no later, shorter one slips in
        // behind the gap. With a length of 5, "abcd" and an emoji of two units come to 6, and
        // "abcd" is kept.
        if (units > length)
            break;
        result.append(character);
    }
    return result;
}

} // namespace ActionLimits

} // namespace quorlin

// Each hash feeds the case and then the fields that equality compares, texts
// in their composed form, so that equal values hash alike.

std::size_t std::hash<quorlin::TextAction>::operator()(const quorlin::TextAction& text) const noexcept
{
    std::size_t seed = quorlin::textHash(text.text);
    quorlin::mix(seed, static_cast<std::size_t>(text.method));
    return seed;
}

std::size_t std::hash<quorlin::KeySequence::Step>::operator()(const quorlin::KeySequence::Step& step) const noexcept
{
    // Starting from the index keeps the two kinds of step apart: 0 for a press, 1 for a wait.
    std::size_t seed = step.value.index();
    if (const auto* shortcut = step.shortcut())
        quorlin::mix(seed, std::hash<quorlin::Shortcut> {}(*shortcut));
    else
        quorlin::mix(seed, static_cast<std::size_t>(*step.waitMS()));
    return seed;
}

std::size_t std::hash<quorlin::KeySequence>::operator()(const quorlin::KeySequence& keys) const noexcept
{
    // The steps are mixed in order after their count, matching the equality, which compares the
    // steps one by one in sequence.
    std::size_t seed = keys.steps.size();
    for (const auto& step : keys.steps)
        quorlin::mix(seed, std::hash<quorlin::KeySequence::Step> {}(step));
    return seed;
}

std::size_t std::hash<quorlin::AppTarget>::operator()(const quorlin::AppTarget& target) const noexcept
{
    // Only the text is hashed, so an application and a link with the same text hash alike here;
    // the action's hash tells them apart by the payload's index.
    return quorlin::textHash(target.bundleID);
}

std::size_t std::hash<quorlin::LinkTarget>::operator()(const quorlin::LinkTarget& target) const noexcept
{
    return quorlin::textHash(target.url);
}

std::size_t std::hash<quorlin::FileTarget>::operator()(const quorlin::FileTarget& target) const noexcept
{
    return quorlin::textHash(target.path);
}

std::size_t std::hash<quorlin::ShortcutRun>::operator()(const quorlin::ShortcutRun& run) const noexcept
{
    return quorlin::textHash(run.name);
}

std::size_t std::hash<quorlin::AssignmentAction>::operator()(const quorlin::AssignmentAction& action) const noexcept
{
    std::size_t seed = action.payload.index();
    // The decayed type of the held value selects that payload's own hash, so every alternative of
    // the variant needs a std::hash specialization.
    quorlin::mix(seed,
        std::visit(
            [](const auto& value) { return std::hash<std::decay_t<decltype(value)>> {}(value); }, action.payload));
    return seed;
}
