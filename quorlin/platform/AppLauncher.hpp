// The desktop's applications: finding them by their desktop-file id (the
// file name without ".desktop"), their names, starting them with a file or a
// link, and showing a file in the file manager. The running program
// launches through GIO (GioAppLauncher); the checks and the snapshots record
// instead (RecordingAppLauncher).
#pragma once

#include <optional>
#include <string>

namespace quorlin {

class AppLauncher {
public:
    virtual ~AppLauncher() = default;

    // The display name (the desktop file's Name, in the interface language
    // where the file has that translation) of an installed application; none
    // when no application has that id.
    virtual std::optional<std::string> appName(const std::string& id) const = 0;
    // The id of the application that opens folders; empty when there is none.
    virtual std::string folderHandler() const = 0;
    // Starts the application; false when it could not be started.
    virtual bool launch(const std::string& id) = 0;
    // Starts the application on one file, named by its path.
    virtual bool launch(const std::string& id, const std::string& path) = 0;
    // Opens a link with the desktop's default application for its scheme.
    virtual bool openLink(const std::string& uri) = 0;
    // Shows the file selected in the desktop's file manager.
    virtual bool reveal(const std::string& path) = 0;
};

} // namespace quorlin
