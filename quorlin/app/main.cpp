// The Qt program: the `quorlin` command starts it, with its own arguments,
// for the modes that need Qt and for the application itself.
#include <cstdio>
#include <string>
#include <vector>

#include "quorlin/app/DocsManifest.hpp"
#include "quorlin/app/NormalStart.hpp"
#include "quorlin/app/SelfTestMode.hpp"
#include "quorlin/app/Snapshots.hpp"
#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/views/common/Theme.hpp"

namespace {

using namespace quorlin;

// A mode whose output could not be written (a full disk, a closed pipe) has
// not done its job, whatever it found.
int finished(int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return status != 0 ? status : 1;
    return status;
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// Qt's Wayland client leaves the compositor's globals (wl_compositor, wl_shm,
// the seat's devices) to the end of the process instead of destroying them
// when the application goes. Those reports are Qt's; left in, they would fail
// every sanitizer run that quits on Wayland and hide a leak of our own.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6WaylandClient.so\n";
}
#endif

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Whatever runs here shows the appearance its settings ask for.
    SettingsStore::showAppearancesWith(&Theme::showAppearance);

    // The command has refused unknown options already, and ran the modes that
    // need no Qt; the others (CommandLine::modes() without a function) run here.
    if (!arguments.empty()) {
        const std::string& option = arguments.front();
        if (option == "--selftest")
            return finished(runSelfTest(arguments, argc > 0 ? argv[0] : const_cast<char*>("quorlin")));
        if (option == "--snapshot")
            return finished(Snapshots::run(arguments, argc > 0 ? argv[0] : const_cast<char*>("quorlin")));
        if (option == "--docs-manifest")
            return finished(DocsManifest::run());
    }

    return runNormalStart(argc, argv);
}
