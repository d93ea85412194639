// The receiving side of application events: the signature's socket, the
// event a launch handed over, and the reading of one message per sender.

#include "platform/events/receiver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "launch_handover.h"
#include "platform/core/clock.h"
#include "wire.h"

namespace platform::events {

namespace {

using detail::Fd;

// A sender writes its whole message at once: one that has not finished it
// within this time from the connection's start is given up, however it
// spreads its bytes.
constexpr uint64_t kMessageLimitMillis = 5000;
// The longest single wait on the socket, so that the limit is looked at
// again on the platform clock.
constexpr int kWaitSliceMillis = 250;
constexpr int kBacklog = 16;

bool matches(const EventKind& kind, const detail::Header& header)
{
    return kind.eventClass == header.eventClass && kind.eventID == header.eventID && kind.keyword == header.keyword &&
           kind.type == header.type &&
           (header.length == kind.length || (header.length > kind.length && header.length <= kind.maxLength));
}

// The event socket that a launch handed over, named in the environment; the
// name is taken out so that the application's own children do not see it.
Fd takeLaunchSocket()
{
    const char* text = std::getenv(detail::kLaunchSocketVariable);
    if (text == nullptr) {
        return {};
    }
    const std::string_view value(text);
    int fd = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), fd);
    ::unsetenv(detail::kLaunchSocketVariable);
    struct stat info {};
    if (error != std::errc() || end != value.data() + value.size() || fd < 0 || ::fstat(fd, &info) != 0 ||
        !S_ISSOCK(info.st_mode)) {
        return {};
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return Fd(fd);
}

uint64_t nowMillis()
{
    return core::clock().nowMillis();
}

// Waits until the connection has bytes or its end to read, or the deadline
// passes: false then.
bool readableBefore(int fd, uint64_t deadline)
{
    for (;;) {
        const uint64_t now = nowMillis();
        if (now >= deadline) {
            return false;
        }
        struct pollfd waiting {
            fd, POLLIN, 0
        };
        const auto slice = static_cast<int>(std::min<uint64_t>(deadline - now, kWaitSliceMillis));
        const int ready = ::poll(&waiting, 1, slice);
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

// Reads exactly size bytes before the deadline; false when the sender ends,
// fails or is late.
bool readBefore(int fd, void* buffer, size_t size, uint64_t deadline)
{
    auto* out = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        if (!readableBefore(fd, deadline)) {
            return false;
        }
        const ssize_t got = ::recv(fd, out, size, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        out += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// True when the sender ends its message here (closes its side) before the
// deadline.
bool endsBefore(int fd, uint64_t deadline)
{
    for (;;) {
        if (!readableBefore(fd, deadline)) {
            return false;
        }
        uint8_t extra = 0;
        const ssize_t got = ::recv(fd, &extra, 1, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        return got == 0;
    }
}

}  // namespace

std::optional<EventReceiver> EventReceiver::open(FourCharCode signature, std::vector<EventKind> accepted,
                                                 int32_t* error)
{
    int32_t ignored = 0;
    int32_t& result = error != nullptr ? *error : ignored;
    result = kConnectionInvalid;
    if (!detail::ensureRuntimeFolder()) {
        return std::nullopt;
    }
    EventReceiver receiver;
    receiver.accepted_ = std::move(accepted);
    receiver.accepted_.push_back({kCoreEventClass, kOpenApplication, 0, 0, 0});
    receiver.accepted_.push_back({kCoreEventClass, kQuitApplication, 0, 0, 0});
    receiver.socketPath_ = detail::socketPath(signature);

    // The lock tells a live holder of the signature from a socket left behind
    // by one that ended without cleaning up.
    Fd lock(::open((receiver.socketPath_ + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock.valid()) {
        return std::nullopt;
    }
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            result = kAlreadyRunning;
        }
        return std::nullopt;
    }
    struct sockaddr_un address {};
    if (!detail::socketAddress(receiver.socketPath_, address)) {
        return std::nullopt;
    }
    Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    ::unlink(receiver.socketPath_.c_str());
    if (!listener.valid() || ::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), kBacklog) != 0) {
        return std::nullopt;
    }
    receiver.lockFd_ = lock.release();
    receiver.listenFd_ = listener.release();
    receiver.launchFd_ = takeLaunchSocket().release();
    result = 0;
    return receiver;
}

EventReceiver::EventReceiver(EventReceiver&& other) noexcept
    : listenFd_(std::exchange(other.listenFd_, -1)), lockFd_(std::exchange(other.lockFd_, -1)),
      launchFd_(std::exchange(other.launchFd_, -1)), socketPath_(std::move(other.socketPath_)),
      accepted_(std::move(other.accepted_))
{}

EventReceiver& EventReceiver::operator=(EventReceiver&& other) noexcept
{
    if (this != &other) {
        close();
        listenFd_ = std::exchange(other.listenFd_, -1);
        lockFd_ = std::exchange(other.lockFd_, -1);
        launchFd_ = std::exchange(other.launchFd_, -1);
        socketPath_ = std::move(other.socketPath_);
        accepted_ = std::move(other.accepted_);
    }
    return *this;
}

EventReceiver::~EventReceiver()
{
    close();
}

void EventReceiver::close()
{
    if (listenFd_ >= 0) {
        // Removed while the lock is still held, so no successor's socket goes.
        ::unlink(socketPath_.c_str());
        ::close(listenFd_);
        listenFd_ = -1;
    }
    for (int* fd : {&launchFd_, &lockFd_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

EventReceiver::Received EventReceiver::receive(int timeoutMillis)
{
    if (launchFd_ >= 0) {
        const Fd connection(std::exchange(launchFd_, -1));
        return readEvent(connection.get());
    }
    if (listenFd_ < 0) {
        return {Outcome::Failed, {}};
    }
    struct pollfd waiting {
        listenFd_, POLLIN, 0
    };
    const int ready = ::poll(&waiting, 1, timeoutMillis < 0 ? 0 : timeoutMillis);
    if (ready == 0 || (ready < 0 && errno == EINTR)) {
        return {Outcome::TimedOut, {}};
    }
    if (ready < 0) {
        return {Outcome::Failed, {}};
    }
    const Fd connection(::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection.valid()) {
        return {errno == EAGAIN || errno == ECONNABORTED || errno == EINTR ? Outcome::TimedOut : Outcome::Failed, {}};
    }
    return readEvent(connection.get());
}

EventReceiver::Received EventReceiver::readEvent(int connection) const
{
    if (!detail::peerIsSameUser(connection)) {
        return {Outcome::Refused, {}};
    }
    const uint64_t deadline = nowMillis() + kMessageLimitMillis;

    uint8_t headerBytes[detail::kHeaderSize];
    if (!readBefore(connection, headerBytes, sizeof headerBytes, deadline)) {
        return {Outcome::Refused, {}};
    }
    const detail::Header header = detail::decodeHeader(headerBytes);
    bool known = false;
    for (const EventKind& kind : accepted_) {
        known = known || matches(kind, header);
    }
    if (!known || header.length > detail::kMaxParameterLength) {
        return {Outcome::Refused, {}};
    }
    Event event{header.eventClass, header.eventID, header.keyword, header.type, std::vector<uint8_t>(header.length)};
    if (!readBefore(connection, event.data.data(), event.data.size(), deadline)) {
        return {Outcome::Refused, {}};
    }
    // The message must end here: a longer one is not of the announced length.
    if (!endsBefore(connection, deadline)) {
        return {Outcome::Refused, {}};
    }
    return {Outcome::Event, std::move(event)};
}

}  // namespace platform::events
