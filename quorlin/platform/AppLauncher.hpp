// The desktop's applications: finding them by their desktop-file id (the
// file name without ".desktop"), their names, starting them with a file or a
// link, and showing a file in the file manager. Launching goes through GIO, which turns a desktop file's Exec
// line into an argument list and starts the program directly, never through a
// shell, so a file or link reaches the program as one argument, unchanged.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorlin {

class AppLauncher {
public:
    virtual ~AppLauncher() = default;

    // The display name (the desktop file's Name) of an installed application;
    // none when no application has that id.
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

// The running program's launcher, on the user's desktop. Only the running
// program makes one: the checks and the snapshots record instead.
class GioAppLauncher final : public AppLauncher {
public:
    std::optional<std::string> appName(const std::string& id) const override;
    std::string folderHandler() const override;
    bool launch(const std::string& id) override;
    bool launch(const std::string& id, const std::string& path) override;
    bool openLink(const std::string& uri) override;
    bool reveal(const std::string& path) override;
};

// Knows the applications it is given and records what it is asked to start;
// it starts nothing. `startsSucceed` stands for the desktop's answer.
class RecordingAppLauncher final : public AppLauncher {
public:
    std::optional<std::string> appName(const std::string& id) const override;
    std::string folderHandler() const override { return folders; }
    bool launch(const std::string& id) override;
    bool launch(const std::string& id, const std::string& path) override;
    bool openLink(const std::string& uri) override;
    bool reveal(const std::string& path) override;

    // Installed applications: id to name.
    std::map<std::string, std::string> apps;
    std::string folders;
    bool startsSucceed = true;
    // "app <id>", "file <id> <path>", "link <uri>" or "reveal <path>", in order.
    std::vector<std::string> started;
};

} // namespace quorlin
