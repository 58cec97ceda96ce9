/*
 * Builds the possible outcomes of a disk read; each factory sets only the fields its outcome needs
 * and leaves the rest at their defaults, which equality also compares.
 */
#include "QuorlinCore/Settings/SettingsDisk.hpp"

#include <utility>

namespace quorlin {

SettingsDisk::Reading SettingsDisk::Reading::data(std::string bytes)
{
    Reading reading;
    reading.kind = Kind::data;
    reading.bytes = std::move(bytes);
    return reading;
}

SettingsDisk::Reading SettingsDisk::Reading::tooLarge(std::int64_t size)
{
    Reading reading;
    reading.kind = Kind::tooLarge;
    reading.size = size;
    return reading;
}

SettingsDisk::Reading SettingsDisk::Reading::failed(std::string reason)
{
    Reading reading;
    reading.kind = Kind::failed;
    reading.reason = std::move(reason);
    return reading;
}

SettingsDisk::Reading SettingsDisk::Reading::missing()
{
    return Reading {};
}

SettingsDisk::Reading SettingsDisk::Reading::linkToNothing(std::string what)
{
    Reading reading;
    // The kind stays at its default, missing, so a dead link differs from an empty place only by
    // this reason.
    reading.reason = std::move(what);
    return reading;
}

} // namespace quorlin
