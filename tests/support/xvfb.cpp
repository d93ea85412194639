// Xvfb on a free display number, with a cookie of its own.

#include "test_support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/core/unique_fd.h"
#include "test_support/harness_files.h"
#include "test_support/run_command.h"

namespace test_support {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
// Display numbers are tried from a base that differs between processes,
// far above the ones desktops use.
constexpr int kFirstDisplay = 200;
constexpr int kDisplaySpread = 600;
constexpr int kTries = 20;

std::string randomCookie()
{
    unsigned char bytes[16] = {};
    std::ifstream("/dev/urandom", std::ios::binary).read(reinterpret_cast<char*>(bytes), sizeof bytes);
    std::string hex;
    char pair[3];
    for (const unsigned char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        hex += pair;
    }
    return hex;
}

}  // namespace

Xvfb::Xvfb()
{
    dir_ = makeTempFolder("vorna-xvfb");
    if (dir_.empty()) {
        error_ = "no temporary folder";
        return;
    }
    authority_ = dir_ / "Xauthority";
    const int base = kFirstDisplay + static_cast<int>(::getpid() % kDisplaySpread);
    for (int i = 0; i < kTries && !ok(); ++i) {
        const int number = base + i;
        // A lock file or socket means another server has the number.
        if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
            std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
            continue;
        }
        startOn(number);
    }
    if (!ok() && error_.empty()) {
        error_ = "no free display number";
    }
}

Xvfb::~Xvfb()
{
    stop();
    if (!dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

std::vector<std::string> Xvfb::environment() const
{
    // A program on the private server stays off the user's session bus (and
    // libdbus does not try to start one).
    return {"DISPLAY=" + display_, "XAUTHORITY=" + authority_.string(), "DBUS_SESSION_BUS_ADDRESS=disabled:"};
}

std::vector<std::string> Xvfb::smokeEnvironment() const
{
    std::vector<std::string> environment = this->environment();
    // The programs link both common libraries, as the filter does; stacks
    // are unwound fully so that the leaks of the libraries below Qt can be
    // told by name.
    environment.insert(environment.end(),
                       {"QT_QPA_PLATFORM=xcb", "QT_QPA_PLATFORMTHEME=", "VORNA_UI_SMOKE=1",
                        "ASAN_OPTIONS=detect_leaks=1:detect_odr_violation=0:fast_unwind_on_malloc=0",
                        "LSAN_OPTIONS=suppressions=" + std::string(VORNA_UI_SMOKE_SUPPRESSIONS)});
    return environment;
}

bool Xvfb::startOn(int number)
{
    const std::string display = ":" + std::to_string(number);
    const CommandResult added =
        runCommand({"xauth", "-q", "-f", authority_.string(), "add", display, ".", randomCookie()});
    if (added.exitCode != 0) {
        error_ = "xauth failed: " + added.err;
        return false;
    }
    // The server writes its display number to this pipe once it takes
    // clients.
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        error_ = "no pipe";
        return false;
    }
    const platform::core::UniqueFd readEnd(ready[0]);
    platform::core::UniqueFd writeEnd(ready[1]);
    const std::string fd = std::to_string(ready[1]);
    const std::string log = (dir_ / "xvfb.log").string();
    std::vector<std::string> args = {kXvfb,       display, "-displayfd", fd,  "-auth",       authority_.string(),
                                     "-nolisten", "tcp",   "-screen",    "0", "1280x1024x24"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        error_ = "cannot start Xvfb";
        return false;
    }
    if (child == 0) {
        // The server ends with the test even when the test crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) {
            ::_exit(1);
        }
        ::fcntl(ready[1], F_SETFD, 0);
        const int null = ::open("/dev/null", O_RDWR);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(null, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execv(kXvfb, argv.data());
        ::_exit(127);
    }
    writeEnd.reset();
    pid_ = child;
    // Ready when the number arrives; failed when the pipe closes first (the
    // server ended) or the start budget has run out.
    std::string answer;
    const WaitBudget budget(WaitKind::ServerStart);
    while (answer.find('\n') == std::string::npos) {
        pollfd waiting{readEnd.get(), POLLIN, 0};
        if (budget.ranOut() || ::poll(&waiting, 1, budget.leftMillis()) <= 0) {
            error_ = budget.ranOutMessage("Xvfb to report its display") + ": " + readTextFile(log);
            stop();
            return false;
        }
        char buffer[32];
        const ssize_t n = ::read(readEnd.get(), buffer, sizeof buffer);
        if (n <= 0) {
            error_ = "Xvfb ended at start: " + readTextFile(log);
            stop();
            return false;
        }
        answer.append(buffer, static_cast<size_t>(n));
    }
    display_ = display;
    error_.clear();
    return true;
}

void Xvfb::stop()
{
    if (pid_ <= 0) {
        return;
    }
    endProcess(pid_);
    pid_ = -1;
}

}  // namespace test_support
