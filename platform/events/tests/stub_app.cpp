// The stand-in application of the tests (see stub_watcher.h for its lines).

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/events/launch.h"
#include "platform/events/receiver.h"

namespace {

namespace ev = platform::events;

// Ends a stand-in that its test forgot.
constexpr int kIdleLimitMillis = 60000;

// Returns a connected descriptor for the report lines, or -1, on which main() ends with status 1
// since it would have no way to report.
int connectNotify()
{
    const char* path = std::getenv("VORNA_STUB_NOTIFY");
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The null test must come before strlen(). A path as long as sun_path is refused too, because
    // the terminating zero needs the last place; this is what lets strcpy() fit.
    if (path == nullptr || std::strlen(path) >= sizeof address.sun_path) {
        return -1;
    }
    std::strcpy(address.sun_path, path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return -1;
    }
    return fd;
}

void report(int fd, const std::string& line)
{
    const std::string text = line + "\n";
    // With MSG_NOSIGNAL a closed watcher gives an error instead of a signal that ends the process.
    // The result may be dropped because the poll in main() notices the closed connection.
    [[maybe_unused]] const ssize_t written = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

std::string describe(const ev::Event& event)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char codes[32];
    std::snprintf(codes, sizeof codes, "%08X %08X %zu ", static_cast<unsigned>(event.eventClass),
                  static_cast<unsigned>(event.eventID), event.data.size());
    std::string line = std::string("event ") + codes;
    for (const uint8_t byte : event.data) {
        // High half first, so the byte 0x3F becomes "3F" and each byte takes two digits.
        line.push_back(kDigits[byte >> 4]);
        line.push_back(kDigits[byte & 0x0F]);
    }
    return line;
}

}  // namespace

int main(int argc, char** argv)
{
    const int notify = connectNotify();
    if (notify < 0) {
        return 1;
    }
    // <Name>.app/Contents/MacOS/<program>
    const std::filesystem::path app =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path();
    const std::optional<ev::FourCharCode> signature = ev::applicationSignature(app.string());
    const ev::FourCharCode launchClass = ev::fourCharCode("appl");
    const ev::FourCharCode launchID = ev::fourCharCode("IIDM");
    const ev::FourCharCode keyword = ev::fourCharCode("fmsc");
    const ev::FourCharCode type = ev::fourCharCode("appa");
    // Stays 0 when the bundle yields no signature, as open() is then not called; the report reads
    // "open-failed 0".
    int32_t error = 0;
    std::optional<ev::EventReceiver> receiver =
        signature
            ? ev::EventReceiver::open(
                  *signature,
                  {{launchClass, launchID, keyword, type, 792}, {launchClass, launchID, keyword, type, 1296}}, &error)
            : std::nullopt;
    if (!receiver) {
        report(notify, "open-failed " + std::to_string(error));
        return 3;
    }
    // Sent only once the receiver is open, so a test that has read this line can send events at
    // once.
    report(notify, "started " + std::to_string(::getpid()));
    for (int i = 1; i < argc; ++i) {
        report(notify, "argument " + std::string(argv[i]));
    }
    for (;;) {
        // Takes what is waiting without blocking. Each handled message loops back here, and only
        // an empty queue reaches the poll below.
        const ev::EventReceiver::Received received = receiver->receive(0);
        switch (received.outcome) {
        case ev::EventReceiver::Outcome::Event:
            // Quit and open events are compared before describe() is used, so they get their own
            // short lines instead of an "event" line.
            if (received.event == ev::quitApplicationEvent()) {
                report(notify, "quit");
                return 0;
            }
            report(notify, received.event == ev::openApplicationEvent() ? "activated" : describe(received.event));
            continue;
        case ev::EventReceiver::Outcome::Refused:
            report(notify, "refused");
            continue;
        case ev::EventReceiver::Outcome::Failed:
            return 4;
        case ev::EventReceiver::Outcome::TimedOut:
            // Leaves only the switch and goes on to the poll.
            break;
        }
        pollfd fds[] = {{receiver->fd(), POLLIN, 0}, {notify, POLLIN, 0}};
        // The watcher does not write to this connection, so anything reported on it means the
        // connection has ended. A result of 0 is the idle limit, a negative one an error.
        if (::poll(fds, 2, kIdleLimitMillis) <= 0 || fds[1].revents != 0) {
            return 0;  // forgotten, or the test has gone
        }
    }
}
