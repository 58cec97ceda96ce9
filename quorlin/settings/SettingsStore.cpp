#include "quorlin/settings/SettingsStore.hpp"

#include <cstdio>
#include <exception>
#include <functional>
#include <utility>

#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Settings/SettingsMerge.hpp"
#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin {

namespace {

void writeToStandardError(const std::string& line)
{
    const std::string text = "Quorlin: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::function<void(Appearance)>& appearanceShower()
{
    static std::function<void(Appearance)> shower;
    return shower;
}

void showInRunningProgram(const Settings& settings)
{
    InterfaceLanguage::shared().choose(settings.language);
    if (appearanceShower())
        appearanceShower()(settings.appearance);
}

} // namespace

// --- TooLargeToWrite ------------------------------------------------------

SettingsStore::TooLargeToWrite::TooLargeToWrite(std::int64_t bytes)
    : std::runtime_error(quorlin::tr(TextKey::storeTooLarge, bytes / 1000, LoadProblem::maxKB))
    , bytes(bytes)
{
}

// --- Making -----------------------------------------------------------------

SettingsStore::SettingsStore(std::unique_ptr<SettingsDisk> disk, const Clock& clock, QObject* parent)
    : QObject(parent)
    , settings_(localizedDefaults())
    , ownDisk_(std::move(disk))
    , disk_(*ownDisk_)
    , showInterface_(&showInRunningProgram)
    , clock_(clock)
    , url_(AppFiles::settingsURL())
    , report_(&writeToStandardError)
{
}

SettingsStore::SettingsStore(std::string url, SettingsDisk& disk, const Clock& clock, ShowInterface showInterface,
    Report report, QObject* parent)
    : QObject(parent)
    , settings_(localizedDefaults())
    , disk_(disk)
    , showInterface_(std::move(showInterface))
    , clock_(clock)
    , url_(std::move(url))
    , report_(std::move(report))
{
}

Settings SettingsStore::localizedDefaults()
{
    Settings settings = Settings::defaults();
    // A new file is made from these: its first-run guide is still to come.
    settings.onboardingDone = false;
    for (Assignment& assignment : settings.assignments)
        if (const std::optional<TextKey> key = defaultNoteKey(assignment.gesture))
            assignment.note = quorlin::tr(*key);
    return settings;
}

void SettingsStore::showAppearancesWith(std::function<void(Appearance)> shower)
{
    appearanceShower() = std::move(shower);
}

// --- Observed values ----------------------------------------------------------

void SettingsStore::setSettings(const Settings& settings)
{
    // Equal settings (by their own equality, which ignores the version and
    // the skipped count) are stored without telling anyone. Assigned over the
    // ones in use, a long list reuses the room its texts already have.
    const bool differs = !(settings == settings_);
    settings_ = settings;
    if (differs) {
        emit settingsChanged();
        emit changed();
    }
}

void SettingsStore::setShownSettings(const Settings& settings)
{
    setSettings(settings);
    showInterface_(settings_);
}

void SettingsStore::setLoadProblems(std::vector<LoadProblem> problems)
{
    if (problems == loadProblems_)
        return;
    loadProblems_ = std::move(problems);
    emit changed();
}

void SettingsStore::setLoadDetails(std::vector<std::string> details)
{
    if (details == loadDetails_)
        return;
    loadDetails_ = std::move(details);
    emit changed();
}

void SettingsStore::setFileIsBroken(bool broken)
{
    if (broken == fileIsBroken_)
        return;
    fileIsBroken_ = broken;
    emit changed();
}

void SettingsStore::setKeptAside(std::vector<std::string> places)
{
    if (places == keptAside_)
        return;
    keptAside_ = std::move(places);
    emit changed();
}

void SettingsStore::setHasLoadedFile(bool loaded)
{
    if (loaded == hasLoadedFile_)
        return;
    hasLoadedFile_ = loaded;
    emit changed();
}

void SettingsStore::setSaveError(std::optional<std::string> error)
{
    // Every failed save is told, also one failing as the last did.
    if (error && report_)
        report_(url_ + ": the settings could not be saved: " + *error);
    if (error == saveError_)
        return;
    saveError_ = std::move(error);
    emit changed();
}

void SettingsStore::setCreatedOnThisLaunch(bool created)
{
    if (created == createdOnThisLaunch_)
        return;
    createdOnThisLaunch_ = created;
    emit changed();
}

void SettingsStore::addUnreadableNotice()
{
    ++unreadableNotices_;
    emit changed();
}

void SettingsStore::raiseRevision()
{
    ++revision_;
    emit revisionChanged();
    emit changed();
}

std::vector<std::string> SettingsStore::problemTexts() const
{
    std::vector<std::string> texts;
    texts.reserve(loadProblems_.size());
    for (const LoadProblem& problem : loadProblems_)
        texts.push_back(problem.text());
    return texts;
}

// --- Problems -------------------------------------------------------------------

LoadProblem SettingsStore::problemFrom(const std::exception& error)
{
    if (dynamic_cast<const JSONValue::ParseError*>(&error) != nullptr)
        return LoadProblem::fromError(error);
    // JSON, but not a settings object: never called unreadable JSON.
    if (dynamic_cast<const SettingsFile::ReadError*>(&error) != nullptr)
        return LoadProblem::other(SettingsFile::reason(error));
    if (const auto* decoding = dynamic_cast<const JSONDecodeError*>(&error)) {
        const std::string path
            = decoding->path.empty() || decoding->path.front() == '[' ? decoding->path : "." + decoding->path;
        const auto* settingsError = dynamic_cast<const SettingsDecodeError*>(&error);
        const bool absent = settingsError != nullptr ? settingsError->kind == SettingsDecodeError::Kind::missing
                                                     : decoding->problem.ends_with("but this member is missing");
        return absent ? LoadProblem::missing(path) : LoadProblem::wrongType(path);
    }
    return LoadProblem::fromError(error);
}

std::vector<LoadProblem> SettingsStore::problemsFrom(const SettingsFile& file)
{
    std::vector<LoadProblem> problems;
    for (const SettingsFile::Note& note : file.notes()) {
        switch (note.kind) {
        case SettingsFile::Note::Kind::kept:
            problems.push_back(LoadProblem::kept(note.count));
            break;
        case SettingsFile::Note::Kind::twoKeys:
            problems.push_back(LoadProblem::twoKeys(note.count));
            break;
        case SettingsFile::Note::Kind::newer:
            problems.push_back(LoadProblem::newer());
            break;
        case SettingsFile::Note::Kind::missingGroups:
            problems.push_back(LoadProblem::missingGroups(note.count));
            break;
        }
    }
    return problems;
}

bool SettingsStore::isUnreadable(const SettingsDisk::Reading& reading)
{
    return reading.kind == SettingsDisk::Reading::Kind::tooLarge || reading.kind == SettingsDisk::Reading::Kind::failed;
}

// --- Reading ----------------------------------------------------------------------

void SettingsStore::start()
{
    if (disk_.read().kind == SettingsDisk::Reading::Kind::missing) {
        setCreatedOnThisLaunch(true);
        save(firstStart ? firstStart(localizedDefaults()) : localizedDefaults());
        return;
    }
    // Read again after the stamp is taken, so a change in between is seen
    // by the next poll rather than lost.
    reload();
}

void SettingsStore::reload()
{
    lastStamp_ = disk_.stamp();
    take(disk_.read());
}

bool SettingsStore::poll()
{
    const std::optional<SettingsDisk::Stamp> stamp = disk_.stamp();
    // A file that could not be opened is tried again at every poll: the
    // cause (a lock, a permission) may pass without the file changing.
    const bool lastFailed = lastReading_ && lastReading_->kind == SettingsDisk::Reading::Kind::failed;
    if (stamp == lastStamp_ && !lastFailed)
        return false;
    lastStamp_ = stamp;
    SettingsDisk::Reading reading = disk_.read();
    // A new modification date over the same content changes nothing.
    if (lastReading_ && reading == *lastReading_)
        return false;
    const bool missing = reading.kind == SettingsDisk::Reading::Kind::missing;
    take(reading);
    return !missing;
}

void SettingsStore::keepFileState(const SettingsFile* file)
{
    setLoadProblems(file != nullptr ? problemsFrom(*file) : std::vector<LoadProblem> {});
    setLoadDetails(file != nullptr ? file->details() : std::vector<std::string> {});
}

void SettingsStore::take(const SettingsDisk::Reading& reading)
{
    lastReading_ = reading;
    switch (reading.kind) {
    case SettingsDisk::Reading::Kind::data: {
        std::optional<SettingsFile> read;
        try {
            read = SettingsFile::read(reading.bytes);
        } catch (const std::exception& error) {
            becomeBroken(problemFrom(error));
            return;
        }
        file_ = std::move(read);
        setShownSettings(file_->settings());
        setFileIsBroken(false);
        noticeSince_.reset();
        setHasLoadedFile(true);
        setSaveError(std::nullopt);
        keepFileState(&*file_);
        raiseRevision();
        return;
    }
    case SettingsDisk::Reading::Kind::tooLarge:
        becomeBroken(LoadProblem::fromTooLargeReading(static_cast<std::uint64_t>(reading.size)));
        return;
    case SettingsDisk::Reading::Kind::failed:
        becomeBroken(LoadProblem::fromFailedReading(reading.reason));
        return;
    case SettingsDisk::Reading::Kind::missing:
        // A file that vanished is no problem: the settings and the kept file
        // stay, and the next save writes it again. An unreadable one that
        // vanished takes its notice with it.
        if (fileIsBroken_) {
            setFileIsBroken(false);
            noticeSince_.reset();
            keepFileState(file_ ? &*file_ : nullptr);
        }
        return;
    }
}

void SettingsStore::becomeBroken(LoadProblem problem)
{
    // The settings in use, the kept file, the save error and the revision
    // stay: the program goes on with the last settings it could read.
    if (report_)
        report_(url_ + ": the settings file could not be read: " + problem.text());
    setFileIsBroken(true);
    // The news is now this file; an earlier one set aside stays where it went.
    setKeptAside({});
    setLoadProblems({ std::move(problem) });
    setLoadDetails({});
    noticeSince_.reset();
    addUnreadableNotice();
}

void SettingsStore::noteNoticeShown()
{
    if (fileIsBroken_ && !noticeSince_)
        noticeSince_ = clock_.now();
}

void SettingsStore::restartNoticeWait()
{
    noticeSince_.reset();
}

// --- Saving -------------------------------------------------------------------------

void SettingsStore::restoreFile()
{
    // The file in use was built on by a save that failed: it is what the
    // last reading holds, so it is read from those bytes again (tidying
    // marks aside, which only spare the next save work).
    try {
        if (lastReading_ && lastReading_->kind == SettingsDisk::Reading::Kind::data) {
            file_ = SettingsFile::read(lastReading_->bytes);
            return;
        }
    } catch (const std::exception&) {
    }
    file_.reset();
}

void SettingsStore::save(const Settings& edited)
{
    // A window holding an older copy cannot make the first-run guide undone.
    std::optional<Settings> guideDone;
    if (settings_.onboardingDone && !edited.onboardingDone) {
        guideDone = edited;
        guideDone->onboardingDone = true;
    }
    const Settings& draft = guideDone ? *guideDone : edited;

    std::optional<SaveBase> base = saveBase();
    if (!base)
        return;
    std::optional<SettingsFile> next = merged(*base, draft);
    if (!next)
        return;
    write(*base, std::move(*next));
}

std::optional<SettingsStore::SaveBase> SettingsStore::saveBase()
{
    SaveBase base;
    base.stamp = disk_.stamp();
    base.reading = disk_.read();
    const SettingsDisk::Reading& reading = base.reading;
    base.same = lastReading_ && reading == *lastReading_;

    bool unreadable = isUnreadable(reading);
    switch (reading.kind) {
    case SettingsDisk::Reading::Kind::missing:
        base.file = file_;
        break;
    case SettingsDisk::Reading::Kind::data:
        if (base.same && file_ && !fileIsBroken_) {
            base.onOwnFile = true;
            break;
        }
        try {
            SettingsFile current = SettingsFile::read(reading.bytes);
            if (!file_) {
                // Readable again after being unreadable since launch: the
                // file is used as it was found and the edit of the defaults
                // is dropped.
                lastStamp_ = base.stamp;
                take(reading);
                return std::nullopt;
            }
            base.file = std::move(current);
        } catch (const std::exception&) {
            unreadable = true;
        }
        break;
    case SettingsDisk::Reading::Kind::tooLarge:
    case SettingsDisk::Reading::Kind::failed:
        break;
    }

    if (unreadable) {
        if (!base.same) {
            lastStamp_ = base.stamp;
            take(reading);
            raiseRevision();
            return std::nullopt;
        }
        if (!noticeSince_ || clock_.now() - *noticeSince_ < noticeWaitSeconds) {
            raiseRevision();
            return std::nullopt;
        }
        base.file = file_;
        base.keepAside = true;
    }
    return base;
}

std::optional<SettingsFile> SettingsStore::merged(SaveBase& base, const Settings& draft)
{
    std::optional<SettingsFile> next;
    try {
        const Settings& old = file_ ? file_->settings() : settings_;
        if (base.onOwnFile)
            next = SettingsMerge::applying(std::move(*file_), old, draft);
        else
            next = base.file ? SettingsMerge::applying(*base.file, old, draft) : SettingsFile(draft);
    } catch (const std::exception& error) {
        if (base.onOwnFile)
            restoreFile();
        setShownSettings(draft);
        setSaveError(dynamic_cast<const SettingsFile::ReadError*>(&error) != nullptr ? SettingsFile::reason(error)
                                                                                     : std::string(error.what()));
        return std::nullopt;
    }

    setShownSettings(next->settings());
    // What the window's value becomes once written and read back: rounding
    // in the file (drawn points) alone is not a change the window must show.
    // A draft the file now holds as it is needs no reading back, which would
    // cost a long file's every save a write and a read of the whole draft.
    if (!(settings_ == draft)) {
        Settings roundTrip = draft;
        try {
            roundTrip = Settings::decode(draft.toJSON().serialized());
        } catch (const std::exception&) {
            roundTrip = draft;
        }
        if (!(settings_ == roundTrip))
            raiseRevision();
    }
    return next;
}

void SettingsStore::write(const SaveBase& base, SettingsFile next)
{
    // One change leaves the text about as long as it was: room for that, and
    // a little more, spares the walk that sizes a long file's text.
    const std::size_t lastSize = base.reading.bytes.size();
    std::string bytes
        = base.same ? SettingsMerge::data(next, lastSize + lastSize / 16 + 4096) : SettingsMerge::data(next);
    if (static_cast<std::int64_t>(bytes.size()) > writeLimit) {
        if (base.onOwnFile)
            restoreFile();
        setSaveError(std::string(TooLargeToWrite(static_cast<std::int64_t>(bytes.size())).what()));
        return;
    }

    try {
        if (base.keepAside) {
            const std::vector<std::string> places = disk_.setAside();
            if (report_ && !places.empty())
                report_(url_ + ": the unreadable settings file is kept as " + places.front()
                    + (places.size() > 1 ? " (the one kept there before is now " + places[1] + ")" : ""));
            // Set aside even if the write below fails: the window says where.
            if (!places.empty())
                setKeptAside(places);
        }
        disk_.write(bytes);
    } catch (const std::exception& error) {
        if (base.onOwnFile)
            restoreFile();
        setSaveError(std::string(error.what()));
        return;
    }

    file_ = std::move(next);
    lastReading_ = SettingsDisk::Reading::data(std::move(bytes));
    // The stamp of the store's own write, so the next poll does not read it back.
    lastStamp_ = disk_.stamp();
    setFileIsBroken(false);
    noticeSince_.reset();
    setSaveError(std::nullopt);
    keepFileState(&*file_);
}

} // namespace quorlin
