// The recording receiver: an application that takes launch events under the
// signature of the bundle it was copied into and appends a line for each to
// the record file in its bundle (see test_support/recording_receiver.h for
// the lines). It ends on a quit event, or when nothing came for a minute, so
// that a copy a failed test forgot does not stay.

#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/launch_event.h"
#include "platform/events/launch.h"
#include "platform/events/receiver.h"
#include "test_support/record_line.h"

namespace {

namespace ev = platform::events;
namespace fs = std::filesystem;

constexpr int kIdleLimitMillis = 60000;

// Appends one whole line; each line is one write, so a reader never sees
// half of one.
void record(const fs::path& file, const std::string& line)
{
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << line + "\n" << std::flush;
}

}  // namespace

int main()
{
    // <Name>.app/Contents/MacOS/<program>
    const fs::path app = fs::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path();
    const fs::path file = app / "Contents" / "Resources" / "received.log";
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);

    const std::optional<ev::FourCharCode> signature = ev::applicationSignature(app.string());
    int32_t error = 0;
    std::optional<ev::EventReceiver> receiver =
        signature ? ev::EventReceiver::open(
                        *signature, {kernova::launch::kMonitorRecordKind, kernova::launch::kPanelRecordKind}, &error)
                  : std::nullopt;
    if (!receiver) {
        record(file, "open-failed " + std::to_string(error));
        return 3;
    }
    record(file, "started " + std::to_string(::getpid()));
    for (;;) {
        const ev::EventReceiver::Received received = receiver->receive(0);
        switch (received.outcome) {
        case ev::EventReceiver::Outcome::Event:
            if (received.event == ev::quitApplicationEvent()) {
                record(file, "quit");
                return 0;
            }
            record(file, received.event == ev::openApplicationEvent() ? "activated"
                                                                      : test_support::recordLine(received.event));
            continue;
        case ev::EventReceiver::Outcome::Refused:
            record(file, "refused");
            continue;
        case ev::EventReceiver::Outcome::Failed:
            return 4;
        case ev::EventReceiver::Outcome::TimedOut:
            break;
        }
        pollfd waiting{receiver->fd(), POLLIN, 0};
        if (::poll(&waiting, 1, kIdleLimitMillis) <= 0) {
            record(file, "idle");
            return 0;
        }
    }
}
