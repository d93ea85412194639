#pragma once
// Test side of the stand-in application: places copies of it into bundles
// and reads the lines that the running copies report.
//
// Lines: "started <pid>" (then "argument <text>" for each argument),
// "activated", "event <class> <id> <length> <hex>",
// "refused", "quit", "open-failed <code>"; "closed" when a copy's report
// connection ends (the copy has ended).

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/events/events.h"
#include "test_support/scoped_env.h"

namespace events_test {

// Makes <appPath>/Contents/Info.plist (executable name and signature) and
// copies the stand-in program to Contents/MacOS/<executable>.
void installStubApp(const std::filesystem::path& appPath, const std::string& executable, const std::string& signature);

// Listens in the folder for the stand-ins' reports (named to them through the
// environment). Copies end when the watcher goes away.
class StubWatcher {
public:
    explicit StubWatcher(const std::filesystem::path& folder);
    ~StubWatcher();
    StubWatcher(const StubWatcher&) = delete;
    StubWatcher& operator=(const StubWatcher&) = delete;

    // The next reported line, waiting for it within a child's wait budget;
    // nullopt (and what it waited for on standard error) when none came.
    std::optional<std::string> nextLine();

private:
    struct Connection {
        int fd;
        std::string pending;
    };
    void readFrom(Connection& connection);

    int listenFd_ = -1;
    std::vector<Connection> connections_;
    std::deque<std::string> lines_;
    std::optional<test_support::ScopedEnv> env_;
};

// The bytes as upper-case hexadecimal digits, as the stand-in reports them.
std::string hex(const void* data, size_t size);

// The event as it goes over the wire.
std::string encodedEvent(const platform::events::Event& event);

// The path of the signature's socket, opened so far that another user can
// connect to it (the root folder, the runtime folder and the socket), so
// that only the receiver's own check stands in the way.
std::string socketOpenToOtherUsers(const std::filesystem::path& root, platform::events::FourCharCode signature);

// From a child process running as the user "nobody", connects to the socket
// and sends the bytes. 0 when it connected; 2 when the socket could not be
// reached; 3 when the user could not be changed (needs root).
int sendAsOtherUser(const std::string& socket, const std::string& bytes);

}  // namespace events_test
