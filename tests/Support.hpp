// What the GoogleTest files share: a folder of the test's own, and running the
// program as a user's shell would.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quorlin::testing {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A folder under the system's temporary folder named after the process and
// the test, so tests run side by side never meet; removed afterwards.
class FolderTest : public ::testing::Test {
protected:
    explicit FolderTest(std::string prefix)
        : prefix_(std::move(prefix))
    {
    }

    void SetUp() override
    {
        // A test that starts again from an empty folder keeps its path.
        if (!folder_.empty()) {
            fs::remove_all(folder_);
            fs::create_directory(folder_);
            return;
        }
        // Short and made fresh: a socket's whole path must fit in 107 bytes,
        // and a test's name can take most of them.
        std::string name = (fs::temp_directory_path() / ("quorlin-" + prefix_ + "-XXXXXX")).string();
        if (::mkdtemp(name.data()) == nullptr)
            FAIL() << "cannot make a folder for the test at " << name << ": " << std::strerror(errno);
        folder_ = name;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string at(const std::string& name) const { return (folder_ / name).string(); }
    void put(const std::string& name, const std::string& bytes) const { writeBytes(folder_ / name, bytes); }
    std::string slurp(const std::string& name) const { return readBytes(folder_ / name); }

    fs::path folder_;

private:
    std::string prefix_;
};

struct Outcome {
    int status = -1; // the exit code, or -1 when the program did not exit by itself
    std::string out;
    std::string err;
};

// Runs the program with `arguments`, its output caught in files of `scratch`.
// With `home`, HOME and XDG_CONFIG_HOME point there (the latter at
// `configHome`, or home/config); `environment` adds variables of its own.
// Only a hang ends the wait early: the bound is ten minutes.
// Starts the program as runProgram does and gives its process id at once;
// finishProgram waits for it. Runs with different scratch folders may overlap.
inline pid_t spawnProgram(const std::vector<std::string>& arguments, const fs::path& scratch, const fs::path& home = {},
    const fs::path& configHome = {}, const std::vector<std::pair<std::string, std::string>>& environment = {})
{
    const fs::path outPath = scratch / "stdout", errPath = scratch / "stderr";
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (!home.empty()) {
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (configHome.empty() ? home / "config" : configHome).c_str(), 1);
        }
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv { const_cast<char*>(QUORLIN_PROGRAM) };
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(QUORLIN_PROGRAM, argv.data());
        ::_exit(127);
    }
    return child;
}

// The address of the Unix socket at `path`, as the program's own socket is
// reached.
inline sockaddr_un unixAddress(const fs::path& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// A socket listening at `path`, standing in for a running Quorlin's; -1 when
// it could not be made.
inline int listenAt(const fs::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = unixAddress(path);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(fd, 4) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// The bound of every wait for another process in the tests: far beyond what
// a loaded two-core machine needs, so only a hang reaches it, and then the
// test fails instead of waiting for the CI's own limit.
inline constexpr int generousWaitSeconds = 600;

// Waits for the child to end; one that outlives the bound is killed, so the
// wait ends either way. False when it had to be killed.
inline bool waitWithin(pid_t child, int* status, int seconds = generousWaitSeconds)
{
    int ignored = 0;
    int* const into = status ? status : &ignored;
    // Checked every 10 ms: the count of checks stands for the time.
    for (long checks = 0; checks < long(seconds) * 100; ++checks) {
        const pid_t done = ::waitpid(child, into, WNOHANG);
        if (done == child || done < 0)
            return done == child;
        ::poll(nullptr, 0, 10);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, into, 0);
    ADD_FAILURE() << "process " << child << " still ran after " << seconds << " s and was killed";
    return false;
}

// One line from the pipe, without its line end; empty when nothing came
// within the bound or the pipe closed first.
inline std::string readLineWithin(int fd, int seconds = generousWaitSeconds)
{
    std::string line;
    pollfd wait { fd, POLLIN, 0 };
    char c = 0;
    while (::poll(&wait, 1, seconds * 1000) > 0 && ::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return c == '\n' ? line : std::string();
}

// A private session bus: a dbus-daemon of the test's own, its process id and
// its address (empty when it could not start).
struct PrivateBus {
    pid_t daemon = -1;
    std::string address;
};

inline PrivateBus startPrivateBus()
{
    int pipeFDs[2];
    if (::pipe(pipeFDs) != 0)
        return {};
    PrivateBus bus;
    bus.daemon = ::fork();
    if (bus.daemon == 0) {
        ::close(pipeFDs[0]);
        const std::string fd = "--print-address=" + std::to_string(pipeFDs[1]);
        ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", fd.c_str(),
            static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFDs[1]);
    bus.address = readLineWithin(pipeFDs[0]);
    ::close(pipeFDs[0]);
    return bus;
}

inline Outcome finishProgram(pid_t child, const fs::path& scratch)
{
    int status = 0;
    if (!waitWithin(child, &status))
        status = -1;
    return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, readBytes(scratch / "stdout"),
        readBytes(scratch / "stderr") };
}

inline Outcome runProgram(const std::vector<std::string>& arguments, const fs::path& scratch, const fs::path& home = {},
    const fs::path& configHome = {}, const std::vector<std::pair<std::string, std::string>>& environment = {})
{
    return finishProgram(spawnProgram(arguments, scratch, home, configHome, environment), scratch);
}

// The program the tests start: the build's, or an installed one named by
// QUORLIN_INSTALLED_PROGRAM, so that the same tests try the installed layout.
inline const char* programUnderTest()
{
    const char* installed = std::getenv("QUORLIN_INSTALLED_PROGRAM");
    return installed != nullptr && installed[0] != '\0' ? installed : QUORLIN_PROGRAM;
}

// Starts the program (with `arguments`, none by default) as a session would and gives its
// process id at once: standard input and output are /dev/null, standard error
// goes to `errors`, HOME is `home` (XDG_CONFIG_HOME home/config) and
// XDG_RUNTIME_DIR `runtime`; `environment` adds variables of its own, and
// the variables named in `unset` are not set at all (Qt takes a variable set
// to nothing for one that is set).
inline pid_t startProgram(const fs::path& errors, const fs::path& home, const fs::path& runtime,
    const std::vector<std::pair<std::string, std::string>>& environment = {},
    const std::vector<std::string>& arguments = {}, const std::vector<std::string>& unset = {})
{
    const char* program = programUnderTest();
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        for (const std::string& name : unset)
            ::unsetenv(name.c_str());
        std::vector<char*> argv { const_cast<char*>(program) };
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(program, argv.data());
        ::_exit(127);
    }
    return child;
}

} // namespace quorlin::testing
