// Opening TCP printers, capture files and usblp printers.

#include "device_open.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/clock.h"

namespace platform::iolink {
namespace {

// Turns a parsed DeviceUri into a non-blocking descriptor and a result code, by separate routes
// for TCP, capture files and usblp nodes. connectSocket tries the resolved addresses in turn
// through connectOne. openUsbPrinter opens the node a URI names, or else probes numbered nodes and
// lets matches compare their device IDs, which usbDeviceID reads. The routes share no state; the
// descriptor travels to the caller inside Opened, and it is valid only when the result is
// kXIONoErr.
constexpr uint64_t kConnectWaitMs = 3000;
constexpr int kUsbNodes = 16;
constexpr size_t kDeviceIDBytes = 1024;

// The usblp driver's request for the IEEE 1284 device ID.
constexpr unsigned long usbGetDeviceIDRequest(size_t length)
{
    return _IOC(_IOC_READ, 'P', 1, length);
}

struct AddrInfoDeleter {
    void operator()(addrinfo* list) const noexcept { ::freeaddrinfo(list); }
};

// Connects one address; kXIONoErr with the descriptor, else kXIOBusy.
Opened connectOne(const addrinfo& address)
{
    Opened opened;
    opened.result = kXIOBusy;
    base::UniqueFd fd(::socket(address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) {
        opened.result = kXIOIoErr;
        return opened;
    }
    if (::connect(fd.get(), address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            return opened;
        }
        // A non-blocking connect is still under way here. Writability only says that the attempt
        // has ended, well or badly, so SO_ERROR must be read afterwards to tell a connection from
        // a refusal.
        const bool ready = platform::core::clock().waitDescriptor(fd.get(), POLLOUT, kConnectWaitMs);
        int error = 0;
        socklen_t size = sizeof error;
        if (!ready || ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
            return opened;
        }
    }
    // Requests are small and wait for their answers: send them at once.
    const int on = 1;
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The descriptor is handed over only on this path, so the early returns above leave opened.fd
    // invalid, which connectSocket takes as the sign to try the next address.
    opened.fd = std::move(fd);
    opened.result = kXIONoErr;
    return opened;
}

// Strips spaces only, not tabs or line ends; text made up of spaces becomes empty.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

struct DeviceIdentity {
    std::string make;
    std::string model;
    std::string serial;
};

// "KEY:value;" fields of an IEEE 1284 device ID, long or short key names.
DeviceIdentity identityOf(std::string_view id)
{
    DeviceIdentity identity;
    while (!id.empty()) {
        const size_t end = id.find(';');
        const std::string_view field = id.substr(0, end);
        // The npos test is needed for a last field without a semicolon: npos + 1 wraps to 0, so
        // substr would return the same text again and the loop would never end.
        id = end == std::string_view::npos ? std::string_view() : id.substr(end + 1);
        const size_t colon = field.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmed(field.substr(0, colon));
        // Only the first colon separates key and value, so "MDL:A:B" gives the model "A:B". A key
        // that occurs twice keeps its last value.
        const std::string value(trimmed(field.substr(colon + 1)));
        if (key == "MFG" || key == "MANUFACTURER") {
            identity.make = value;
        } else if (key == "MDL" || key == "MODEL") {
            identity.model = value;
        } else if (key == "SN" || key == "SERN" || key == "SERIALNUMBER") {
            identity.serial = value;
        }
    }
    return identity;
}

bool matches(const DeviceUri& device, int fd)
{
    std::array<char, kDeviceIDBytes> id{};
    size_t length = 0;
    // The count includes the two length bytes, so anything shorter than 2 holds no ID text and
    // would make length - 2 wrap around.
    if (usbDeviceID(fd, id.data(), id.size(), &length) != kXIONoErr || length < 2) {
        return false;
    }
    const DeviceIdentity identity = identityOf(std::string_view(id.data() + 2, length - 2));
    // Make and model must be equal, case included. A URI without a serial accepts any unit of that
    // model, so the lowest-numbered matching node wins.
    return identity.make == device.make && identity.model == device.model &&
           (device.serial.empty() || identity.serial == device.serial);
}

}  // namespace

Opened connectSocket(const DeviceUri& device)
{
    Opened opened;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(device.port);
    // A name that does not resolve keeps the default kXIOErr, unlike a refused connection, which
    // reports kXIOBusy.
    if (::getaddrinfo(device.host.c_str(), port.c_str(), &hints, &found) != 0) {
        return opened;
    }
    const std::unique_ptr<addrinfo, AddrInfoDeleter> list(found);
    opened.result = kXIOBusy;
    for (const addrinfo* address = list.get(); address != nullptr; address = address->ai_next) {
        // Each attempt replaces the previous result, so when all fail the last address decides
        // what is reported. The 3000 ms wait applies per address: two silent ones can take about 6
        // seconds.
        opened = connectOne(*address);
        if (opened.fd.valid()) {
            break;
        }
    }
    return opened;
}

Opened openCaptureFile(const DeviceUri& device)
{
    Opened opened;
    opened.fd.reset(
        ::open(device.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
    opened.result = opened.fd.valid() ? kXIONoErr : kXIOErr;
    return opened;
}

Opened openUsbPrinter(const DeviceUri& device)
{
    Opened opened;
    opened.result = kXIOBusy;
    if (!device.node.empty()) {
        // usblp allows one open at a time: a node in use answers busy.
        opened.fd.reset(::open(device.node.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (opened.fd.valid()) {
            opened.result = kXIONoErr;
        } else if (errno != EBUSY) {
            // Only EBUSY keeps the kXIOBusy set above; a missing node or a denied permission
            // becomes kXIOErr.
            opened.result = kXIOErr;
        }
        return opened;
    }
    for (int node = 0; node < kUsbNodes; ++node) {
        const std::string path = "/dev/usb/lp" + std::to_string(node);
        base::UniqueFd fd(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        // Nodes that cannot be opened are passed over like those that do not match, so a search
        // that finds nothing reports kXIOBusy, whatever the cause.
        if (fd.valid() && matches(device, fd.get())) {
            opened.fd = std::move(fd);
            opened.result = kXIONoErr;
            break;
        }
    }
    return opened;
}

int32_t usbDeviceID(int fd, char* buffer, size_t size, size_t* delivered)
{
    *delivered = 0;
    // The request encodes the size in 14 bits.
    const size_t asked = std::min<size_t>(size, 0x3FFF);
    if (asked < 2 || ::ioctl(fd, usbGetDeviceIDRequest(asked), buffer) < 0) {
        return kXIOIoErr;
    }
    // The length is big-endian: bytes 0x01 0x2C give 1 * 256 + 44 = 300. The casts to unsigned
    // char stop bytes from 0x80 up from being sign-extended. The device may announce more than was
    // asked for, so the count delivered is capped at the request.
    const size_t length =
        (static_cast<size_t>(static_cast<unsigned char>(buffer[0])) << 8) | static_cast<unsigned char>(buffer[1]);
    *delivered = std::min(length, asked);
    return kXIONoErr;
}

}  // namespace platform::iolink
