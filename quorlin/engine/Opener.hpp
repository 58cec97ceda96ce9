// Opens what the open actions name (an application by its desktop-file id, a
// link, a file with its default application) after judging it by the open
// rules on the facts the system gives, and judges requests without opening
// anything for the action editor. Shortcuts of the Mac's Shortcuts app do not
// exist here: running one is refused as failed.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "QuorlinCore/Actions/OpenRules.hpp"
#include "quorlin/platform/AppLauncher.hpp"

namespace quorlin {

class Opener {
public:
    // Both must outlive the opener. `home` is the user's home folder.
    Opener(AppLauncher& launcher, const OpenRules::FileSystem& files, std::string home);

    // Why the request would be refused; none when it may be opened.
    std::optional<OpenRefusal> refusal(const OpenRequest& request) const;
    OpenResult open(const OpenRequest& request);
    // The path an open-file action leads to, and the facts of what is there.
    std::pair<std::string, OpenRules::FileFacts> fileFacts(const std::string& written) const;
    // Opens one of the program's own links; anything but an https link is
    // refused. Gives whether the system opened it.
    bool openLink(const std::string& link);

    // The user's home folder from $HOME, else the password database.
    static std::string userHome();

private:
    AppLauncher& launcher_;
    const OpenRules::FileSystem& files_;
    std::string home_;
};

} // namespace quorlin
