/*
 * Builds the problems met while loading settings and puts them into words. The named constructors
 * fill just the fields their kind uses and leave the rest zero or empty; text then reads those
 * same fields back, so the two must agree for each kind. The interface language is consulted only
 * in text, so a stored problem follows a later language switch.
 */
#include "quorlin/text/LoadProblem.hpp"

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "quorlin/text/Localization.hpp"

namespace quorlin {

LoadProblem LoadProblem::tooLarge(std::int64_t kb, std::int64_t maxKB)
{
    return { Kind::tooLarge, kb, maxKB, {}, {} };
}

LoadProblem LoadProblem::notJSON(std::string path, std::string detail)
{
    return { Kind::notJSON, 0, 0, std::move(path), std::move(detail) };
}

LoadProblem LoadProblem::missing(std::string path)
{
    return { Kind::missing, 0, 0, std::move(path), {} };
}

LoadProblem LoadProblem::wrongType(std::string path)
{
    return { Kind::wrongType, 0, 0, std::move(path), {} };
}

LoadProblem LoadProblem::other(std::string text)
{
    return { Kind::other, 0, 0, {}, std::move(text) };
}

LoadProblem LoadProblem::kept(std::int64_t count)
{
    return { Kind::kept, count, 0, {}, {} };
}

LoadProblem LoadProblem::twoKeys(std::int64_t count)
{
    return { Kind::twoKeys, count, 0, {}, {} };
}

LoadProblem LoadProblem::missingGroups(std::int64_t count)
{
    return { Kind::missingGroups, count, 0, {}, {} };
}

LoadProblem LoadProblem::newer()
{
    return { Kind::newer, 0, 0, {}, {} };
}

LoadProblem LoadProblem::fromTooLargeReading(std::uint64_t bytes)
{
    // The division drops the remainder: 2,000,999 bytes give 2000, the same number as the limit.
    return tooLarge(static_cast<std::int64_t>(bytes / 1000), maxKB);
}

LoadProblem LoadProblem::fromFailedReading(std::string text)
{
    return other(std::move(text));
}

LoadProblem LoadProblem::fromError(const std::exception& error)
{
    // The cast must come before the general case, since a caught ParseError arrives here as a
    // plain std::exception.
    if (const auto* parse = dynamic_cast<const JSONValue::ParseError*>(&error))
        return notJSON({}, parse->description());
    return other(error.what());
}

std::string LoadProblem::contextPath(const std::vector<PathKey>& keys)
{
    std::string path;
    // For the keys "drawing", "shapes", 1 the path grows from ".drawing" to ".drawing.shapes" to
    // ".drawing.shapes[1]".
    for (const PathKey& key : keys) {
        if (const auto* index = std::get_if<std::int64_t>(&key))
            path += "[" + std::to_string(*index) + "]";
        else
            path += "." + std::get<std::string>(key);
    }
    return path;
}

bool LoadProblem::isBroken() const
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added.
    switch (kind) {
    case Kind::tooLarge:
    case Kind::notJSON:
    case Kind::missing:
    case Kind::wrongType:
    case Kind::other:
        return true;
    case Kind::kept:
    case Kind::twoKeys:
    case Kind::missingGroups:
    case Kind::newer:
        break;
    }
    return false;
}

std::string LoadProblem::text() const
{
    switch (kind) {
    case Kind::tooLarge:
        return tr(TextKey::storeTooLarge, first, second);
    case Kind::notJSON: {
        // An empty path would leave two blanks where it stands.
        std::string text = tr(TextKey::storeNotJSON, path, detail);
        // The search resumes at the place of the erased blank, so three blanks in a row shrink to
        // two and then to one.
        for (std::size_t at = text.find("  "); at != std::string::npos; at = text.find("  ", at))
            text.erase(at, 1);
        return text;
    }
    case Kind::missing:
        return tr(TextKey::storeMissing, path);
    case Kind::wrongType:
        return tr(TextKey::storeWrongType, path);
    case Kind::other:
        return detail;
    case Kind::kept:
        return tr(TextKey::storeKept, first);
    case Kind::twoKeys:
        return tr(TextKey::storeTwoKeys, first);
    case Kind::missingGroups:
        return tr(TextKey::storeMissingGroups, first);
    case Kind::newer:
        return tr(TextKey::storeNewer);
    }
    return detail;
}

} // namespace quorlin
