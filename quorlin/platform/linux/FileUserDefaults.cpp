/*
 * Keeps user defaults as one JSON object in a file, with nothing cached between calls. Setting a
 * key reads the whole object back, changes that one member and rewrites the file, so the other
 * keys survive.
 */
#include "quorlin/platform/linux/FileUserDefaults.hpp"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/linux/AtomicFile.hpp"

namespace quorlin {

namespace {

// The object a file's bytes hold, or none.
std::optional<UserDefaults::Domain> objectIn(const std::optional<std::string>& bytes)
{
    if (!bytes)
        return std::nullopt;
    try {
        JSONValue tree = JSONValue::parse(*bytes);
        // Text can parse and still hold no object, an array for example: that ends as none, just
        // as a parse error does.
        if (JSONValue::Object* members = tree.mutableMembers())
            return std::move(*members);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

} // namespace

FileUserDefaults::FileUserDefaults(std::string path)
    : path_(std::move(path))
{
}

std::string FileUserDefaults::path() const
{
    return path_ ? *path_ : AppFiles::file(fileName);
}

std::optional<UserDefaults::Domain> FileUserDefaults::domain() const
{
    return objectIn(AtomicFile::read(path(), maxBytes));
}

bool FileUserDefaults::set(std::string_view key, JSONValue value)
{
    // Worked out once, so the check, the read and the write all concern the same file.
    const std::string at = path();
    Domain domain;
    std::error_code error;
    // The link itself is looked at, not its target: a link leading nowhere counts as present and
    // must pass the read below.
    const auto status = std::filesystem::symlink_status(at, error);
    if (status.type() != std::filesystem::file_type::not_found) {
        // Something is there (or cannot even be looked at): only an object
        // read whole may be rewritten.
        std::optional<Domain> stored = objectIn(AtomicFile::read(at, maxBytes));
        if (!stored)
            return false;
        domain = std::move(*stored);
    }
    domain.insert_or_assign(std::string(key), std::move(value));
    try {
        AppFiles::makeFolder(AppFiles::folderOf(at));
        AppFiles::write(JSONValue::object(std::move(domain)).serialized(), at);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace quorlin
