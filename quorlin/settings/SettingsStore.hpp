// The owner of the settings in use and of settings.json's life: reads the
// file at start (making it from the defaults when there is none), notices
// outside edits when polled, and saves the settings window's edits by merging
// them into the file as it is on disk, so hand edits, unknown members and
// unreadable assignments survive. It never writes over a file it cannot read
// until the user has seen the notice about it for 5 seconds, and then keeps
// the unreadable file as settings.broken.json first. All file access goes
// through a SettingsDisk; views observe the signals.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QObject>

#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/SettingsDisk.hpp"
#include "QuorlinCore/Settings/SettingsFile.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/text/LoadProblem.hpp"

namespace quorlin {

class SettingsStore final : public QObject {
    Q_OBJECT

public:
    using ShowInterface = std::function<void(const Settings&)>;
    // Tells one line about a failed read or save, or a file set aside, where
    // it can be seen besides the window: the running program's store writes
    // it to standard error (the journal when started from autostart).
    using Report = std::function<void(const std::string& line)>;

    // A file whose text holds more bytes is never written.
    static constexpr std::int64_t writeLimit = 2'000'000; // bytes
    // How long the unreadable-file notice must have been on screen before a
    // save may replace that file: long enough to read it, so a file the user
    // is still typing into is not taken away.
    static constexpr double noticeWaitSeconds = 5.0;

    // The settings the store would write are too large.
    class TooLargeToWrite : public std::runtime_error {
    public:
        explicit TooLargeToWrite(std::int64_t bytes);
        std::int64_t bytes; // the size of the text that was not written
    };

    // The running program's store: settings.json in the application folder
    // through the disk given, the clock given (the system's uptime; it must
    // outlive the store), and the interface language and appearance of the
    // settings shown as they change. Nothing is read yet.
    SettingsStore(std::unique_ptr<SettingsDisk> disk, const Clock& clock, QObject* parent = nullptr);
    // The same with its parts given (the checks give a pretend disk and clock).
    // The disk and the clock must outlive the store; an empty report tells
    // nobody.
    SettingsStore(std::string url, SettingsDisk& disk, const Clock& clock, ShowInterface showInterface,
        Report report = {}, QObject* parent = nullptr);

    // The first load, once, when the engine starts.
    void start();
    // Where set, what a first start writes is the defaults passed through it
    // (the engine moves them off the desktop's own gestures). A file that
    // exists is read as it is and never rewritten by it.
    std::function<Settings(Settings)> firstStart;
    // Looks for an outside change; true when a new reading was taken (the
    // caller applies the settings again).
    bool poll();
    // Reads the file now and takes what it finds.
    void reload();
    // Saves a whole settings value (the window's edit, an approval answer, ...).
    void save(const Settings& edited);
    // The settings window shows its unreadable-file notice: the wait starts
    // unless it is running.
    void noteNoticeShown();
    // The notice left the screen (or the window closed): the wait starts over
    // the next time it is shown.
    void restartNoticeWait();

    const Settings& settings() const { return settings_; }
    // Replaces the settings in use without saving and without a new revision
    // (the engine's checks and window snapshots).
    void setSettings(const Settings& settings);
    const std::vector<LoadProblem>& loadProblems() const { return loadProblems_; }
    const std::vector<std::string>& loadDetails() const { return loadDetails_; }
    bool fileIsBroken() const { return fileIsBroken_; }
    // Where the last unreadable file was set aside before a save wrote over
    // it, then where the one kept there before moved; empty when none was, or
    // once the file became unreadable again.
    const std::vector<std::string>& keptAside() const { return keptAside_; }
    std::int64_t unreadableNotices() const { return unreadableNotices_; }
    bool hasLoadedFile() const { return hasLoadedFile_; }
    const std::optional<std::string>& saveError() const { return saveError_; }
    std::int64_t revision() const { return revision_; }
    // Tells a window holding a draft to show the settings in use again.
    void raiseRevision();
    bool createdOnThisLaunch() const { return createdOnThisLaunch_; }
    const std::string& url() const { return url_; }

    // The problems' texts in the interface language.
    std::vector<std::string> problemTexts() const;

    // The default settings with the default assignments' notes in the
    // interface language, the first-run guide not yet done: what a new file
    // is made from and what runs before any file was read.
    static Settings localizedDefaults();

    // How the running program shows the appearance of the settings it runs
    // with; the views' theme knows the palettes (Theme::showAppearance). The
    // program sets it at start; without it no appearance is shown.
    static void showAppearancesWith(std::function<void(Appearance)> shower);

signals:
    // Any observed value changed.
    void changed();
    void settingsChanged();
    void revisionChanged();

private:
    // What a save builds on: the file on disk as it was read, and the file
    // the edit is merged into.
    struct SaveBase {
        std::optional<SettingsDisk::Stamp> stamp;
        SettingsDisk::Reading reading;
        // The reading is the one the store last took or wrote.
        bool same = false;
        // The file the edit is merged into; none for a file made from the edit.
        std::optional<SettingsFile> file;
        // The file in use is the base, and is built on rather than copied: a
        // long file's save would otherwise copy all of it.
        bool onOwnFile = false;
        // The file on disk is unreadable and is kept aside before the write.
        bool keepAside = false;
    };
    // The three stages of a save. Each of the first two answers none when
    // the save ends there, having said why.
    std::optional<SaveBase> saveBase();
    std::optional<SettingsFile> merged(SaveBase& base, const Settings& draft);
    void write(const SaveBase& base, SettingsFile next);

    void take(const SettingsDisk::Reading& reading);
    void becomeBroken(LoadProblem problem);
    void keepFileState(const SettingsFile* file);
    void restoreFile();
    static LoadProblem problemFrom(const std::exception& error);
    static std::vector<LoadProblem> problemsFrom(const SettingsFile& file);
    static bool isUnreadable(const SettingsDisk::Reading& reading);

    void setShownSettings(const Settings& settings);
    void setLoadProblems(std::vector<LoadProblem> problems);
    void setLoadDetails(std::vector<std::string> details);
    void setFileIsBroken(bool broken);
    void setKeptAside(std::vector<std::string> places);
    void setHasLoadedFile(bool loaded);
    void setSaveError(std::optional<std::string> error);
    void setCreatedOnThisLaunch(bool created);
    void addUnreadableNotice();

    Settings settings_;
    std::vector<LoadProblem> loadProblems_;
    std::vector<std::string> loadDetails_;
    bool fileIsBroken_ = false;
    std::vector<std::string> keptAside_;
    std::int64_t unreadableNotices_ = 0;
    bool hasLoadedFile_ = false;
    std::optional<std::string> saveError_;
    std::int64_t revision_ = 0;
    bool createdOnThisLaunch_ = false;
    // The running program's own disk; none when the disk is given.
    std::unique_ptr<SettingsDisk> ownDisk_;
    SettingsDisk& disk_;
    ShowInterface showInterface_;
    const Clock& clock_;
    std::optional<SettingsFile> file_;
    std::optional<SettingsDisk::Reading> lastReading_;
    std::optional<SettingsDisk::Stamp> lastStamp_;
    std::optional<double> noticeSince_;
    std::string url_;
    Report report_;
};

} // namespace quorlin
