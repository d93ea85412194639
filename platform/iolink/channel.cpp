// The byte stream of an open device: non-blocking writes that report a
// device that takes nothing for a moment as busy, and the back channel
// handed out as raw bytes or as status lines.

#include "channel.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "device_open.h"
#include "platform/core/clock.h"
#include "platform/core/errors.h"

// The interface's C enum cannot name the platform's constants; it must
// keep their values.
static_assert(kXIOIoErr == platform::core::kIoErr && kXIOParamErr == platform::core::kParamErr);

namespace platform::iolink {
namespace {

// How long one call waits for the device before it answers busy or
// "nothing yet"; callers repeat the call within their own time limits.
constexpr int kWriteWaitMs = 100;
constexpr int kReadWaitMs = 100;
constexpr int kStatusWaitMs = 1000;
constexpr int kCloseDrainMs = 5000;
// The job-language status request that printers answer with one line.
constexpr std::string_view kStatusRequest{"\x1b\x01@ZRK RQ STATUS=1\r\n", 20};
// The back channel is not read further while this much waits unread.
constexpr size_t kInboundLimit = 64 * 1024;

}  // namespace

int32_t Channel::open()
{
    if (isOpen()) {
        return kXIONoErr;
    }
    Opened opened;
    switch (device_.kind) {
    case DeviceKind::Socket:
        opened = connectSocket(device_);
        break;
    case DeviceKind::File:
        opened = openCaptureFile(device_);
        break;
    case DeviceKind::Usb:
        opened = openUsbPrinter(device_);
        break;
    case DeviceKind::Other:
        return kXIOErr;
    }
    if (!opened.fd.valid()) {
        return opened.result;
    }
    fd_ = std::move(opened.fd);
    inbound_.clear();
    peerClosed_ = false;
    return kXIONoErr;
}

void Channel::close()
{
    if (isOpen() && device_.kind == DeviceKind::Socket) {
        // Unread answers at close would make the kernel reset the
        // connection and drop what the printer has not taken yet: end our
        // side, then read until the printer closes its own.
        ::shutdown(fd_.get(), SHUT_WR);
        platform::core::Clock& clock = platform::core::clock();
        const uint64_t deadline = clock.nowMillis() + kCloseDrainMs;
        char sink[4096];
        while (clock.nowMillis() < deadline && waitFor(POLLIN, kReadWaitMs)) {
            const ssize_t got = ::read(fd_.get(), sink, sizeof sink);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
                break;
            }
        }
    }
    fd_.reset();
    inbound_.clear();
}

void Channel::cancel()
{
    if (isOpen() && device_.kind == DeviceKind::Socket) {
        // A reset instead of an orderly close: unsent bytes are dropped.
        const linger abort{1, 0};
        ::setsockopt(fd_.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    fd_.reset();
    inbound_.clear();
}

bool Channel::waitFor(short events, int timeoutMs) const
{
    // On the platform clock: a simulated one spends its own time, not ours.
    return platform::core::clock().waitDescriptor(fd_.get(), events, static_cast<uint64_t>(std::max(timeoutMs, 0)));
}

int32_t Channel::write(const char* data, long* length)
{
    if (!isOpen()) {
        return kXIOErr;
    }
    if (data == nullptr || length == nullptr || *length < 0) {
        return kXIOParamErr;
    }
    const auto wanted = static_cast<size_t>(*length);
    *length = 0;
    if (wanted == 0) {
        return kXIONoErr;
    }
    // The write is tried first: a device with room never costs a wait, one
    // without is waited for once before the call answers busy.
    ssize_t written = writeOnce(data, wanted);
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!waitFor(POLLOUT, kWriteWaitMs)) {
            return kXIOBusy;
        }
        written = writeOnce(data, wanted);
    }
    if (written < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK ? kXIOBusy : kXIOIoErr;
    }
    *length = static_cast<long>(written);
    return kXIONoErr;
}

int32_t Channel::drained()
{
    if (!isOpen()) {
        return kXIOErr;
    }
    if (device_.kind != DeviceKind::Socket) {
        return kXIONoErr;
    }
    // The bytes a printer has not acknowledged: its own buffer is full, or
    // it reads nothing at all.
    const auto unacknowledged = [this](int* count) {
        tcp_info info{};
        socklen_t size = sizeof info;
        if (::getsockopt(fd_.get(), IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || info.tcpi_state == TCP_CLOSE ||
            ::ioctl(fd_.get(), SIOCOUTQ, count) != 0) {
            return false;
        }
        return true;
    };
    int count = 0;
    if (!unacknowledged(&count)) {
        return kXIOIoErr;
    }
    if (count == 0) {
        return kXIONoErr;
    }
    // No event tells of acknowledgements; an error or hang-up ends the wait.
    waitFor(0, kWriteWaitMs);
    if (!unacknowledged(&count)) {
        return kXIOIoErr;
    }
    return count == 0 ? kXIONoErr : kXIOBusy;
}

ssize_t Channel::writeOnce(const char* data, size_t length) const
{
    ssize_t written = 0;
    do {
        written = device_.kind == DeviceKind::Socket ? ::send(fd_.get(), data, length, MSG_NOSIGNAL)
                                                     : ::write(fd_.get(), data, length);
    } while (written < 0 && errno == EINTR);
    return written;
}

bool Channel::receive(int timeoutMs)
{
    if (peerClosed_) {
        return false;
    }
    if (inbound_.size() >= kInboundLimit || !waitFor(POLLIN, timeoutMs)) {
        return true;
    }
    char chunk[4096];
    ssize_t got = 0;
    do {
        got = ::read(fd_.get(), chunk, sizeof chunk);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        inbound_.append(chunk, static_cast<size_t>(got));
        return true;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return true;
    }
    peerClosed_ = true;
    return false;
}

int32_t Channel::read(char* buffer, long* length)
{
    if (!isOpen()) {
        return kXIOErr;
    }
    if (buffer == nullptr || length == nullptr || *length < 0) {
        return kXIOParamErr;
    }
    const auto room = static_cast<size_t>(*length);
    *length = 0;
    if (!twoWay()) {
        return kXIONoErr;
    }
    if (inbound_.empty()) {
        receive(kReadWaitMs);
    }
    if (inbound_.empty()) {
        return peerClosed_ ? kXIOIoErr : kXIONoErr;
    }
    const size_t count = std::min(room, inbound_.size());
    std::memcpy(buffer, inbound_.data(), count);
    inbound_.erase(0, count);
    *length = static_cast<long>(count);
    return kXIONoErr;
}

int32_t Channel::status(char* text)
{
    if (text == nullptr) {
        return kXIOParamErr;
    }
    text[0] = '\0';
    if (!isOpen()) {
        return kXIOErr;
    }
    if (!twoWay()) {
        return kXIONoErr;
    }
    if (askForStatus_ && device_.kind == DeviceKind::Socket) {
        return statusOnOwnConnection(text);
    }
    if (askForStatus_) {
        long length = static_cast<long>(kStatusRequest.size());
        write(kStatusRequest.data(), &length);
    }
    platform::core::Clock& clock = platform::core::clock();
    const uint64_t deadline = clock.nowMillis() + kStatusWaitMs;
    while (inbound_.find('\n') == std::string::npos && inbound_.size() < XIO_STATUS_TEXT_MAX) {
        const uint64_t now = clock.nowMillis();
        if (now >= deadline || !receive(static_cast<int>(deadline - now))) {
            break;
        }
    }
    const size_t lineFeed = inbound_.find('\n');
    size_t count = lineFeed == std::string::npos ? inbound_.size() : lineFeed + 1;
    count = std::min<size_t>(count, XIO_STATUS_TEXT_MAX);
    if (count == 0) {
        return peerClosed_ ? kXIOIoErr : kXIONoErr;
    }
    std::memcpy(text, inbound_.data(), count);
    text[count] = '\0';
    inbound_.erase(0, count);
    return kXIONoErr;
}

int32_t Channel::statusOnOwnConnection(char* text)
{
    Channel asking(device_);
    if (asking.open() != kXIONoErr) {
        // Nothing to say yet; the caller asks again.
        return kXIONoErr;
    }
    long length = static_cast<long>(kStatusRequest.size());
    if (asking.write(kStatusRequest.data(), &length) != kXIONoErr ||
        length != static_cast<long>(kStatusRequest.size())) {
        return kXIONoErr;
    }
    const int32_t result = asking.status(text);
    return result == kXIOIoErr ? kXIONoErr : result;
}

int32_t Channel::deviceID(XIODeviceIDRecord* record)
{
    if (record == nullptr || record->buffer == nullptr) {
        return kXIOParamErr;
    }
    if (device_.kind != DeviceKind::Usb) {
        return kXIOUnimpErr;
    }
    if (!isOpen()) {
        return kXIOErr;
    }
    size_t delivered = 0;
    const int32_t result = usbDeviceID(fd_.get(), record->buffer, record->size, &delivered);
    record->size = delivered;
    return result;
}

int16_t Channel::channelKind() const
{
    switch (device_.kind) {
    case DeviceKind::Socket:
        return kXIOChannelNetwork;
    case DeviceKind::Usb:
        return kXIOChannelUSB;
    case DeviceKind::File:
    case DeviceKind::Other:
        break;
    }
    return kXIOChannelOneWay;
}

}  // namespace platform::iolink
