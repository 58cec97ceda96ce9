/*
 * Keeps the list of answers in memory and hands it to the writer when it changes. Each change is
 * made on a copy, which keep() compares with the current list before replacing it. The static
 * functions do the file work apart from any store and report a failed write as false.
 */
#include "quorlin/engine/ApprovalStore.hpp"

#include <utility>

#include "quorlin/platform/AppFiles.hpp"

namespace quorlin {

ApprovalStore::ApprovalStore(std::optional<Approvals::MachineMark> machine, const Reader& read, Writer write)
    : machine_(std::move(machine))
    , write_(std::move(write))
{
    if (!machine_)
        return;
    // When the reader yields nothing, the list stays default-constructed, just as it does without
    // a mark.
    if (const std::optional<std::string> bytes = read())
        list_ = Approvals(*bytes, *machine_);
}

// The lambda may hold the bytes by reference because the reader is called only during construction
// and is not stored.
ApprovalStore::ApprovalStore(
    std::optional<Approvals::MachineMark> machine, const std::optional<std::string>& file, Writer write)
    : ApprovalStore(
        std::move(machine), [&file] { return file; }, std::move(write))
{
}

bool ApprovalStore::covers(const Assignment& assignment, const std::vector<AppGroup>& groups) const
{
    return list_.covers(assignment, groups);
}

void ApprovalStore::agree(const Assignment& assignment, const std::vector<AppGroup>& groups)
{
    Approvals copy = list_;
    copy.agree(assignment, groups);
    keep(std::move(copy));
}

void ApprovalStore::forget(const UUID& id)
{
    Approvals copy = list_;
    copy.forget(id);
    keep(std::move(copy));
}

void ApprovalStore::windowChanged(const Settings& from, const Settings& to, const Settings* inUse)
{
    Approvals copy = list_;
    copy.windowChanged(from, to, inUse);
    keep(std::move(copy));
}

void ApprovalStore::keep(Approvals changed)
{
    // A change that leaves the list equal to the current one causes no write.
    if (changed == list_)
        return;
    list_ = std::move(changed);
    // A failed write keeps the answers in memory; the next change writes the
    // whole list again.
    if (machine_ && write_)
        write_(list_.data(*machine_));
}

std::optional<std::string> ApprovalStore::readFile()
{
    return readFile(AppFiles::approvedURL());
}

std::optional<std::string> ApprovalStore::readFile(const std::string& path)
{
    return AppFiles::read(path, ApprovalsFile::maxBytes);
}

bool ApprovalStore::writeFile(const std::string& bytes)
{
    return writeFile(bytes, AppFiles::approvedURL());
}

bool ApprovalStore::writeFile(const std::string& bytes, const std::string& path)
{
    try {
        AppFiles::makeFolder(AppFiles::folderOf(path));
    } catch (const std::exception&) {
        // The write below reports the folder's trouble.
    }
    try {
        AppFiles::write(bytes, path);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace quorlin
