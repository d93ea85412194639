// The host's UDP sockets and the wait for a printer's datagram.

#include "platform/iolink/udp_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/clock.h"

namespace platform::iolink {
namespace {

constexpr int kReceiveBufferSize = 51200;

class UdpSocket final : public DatagramSocket {
public:
    // Takes ownership of the descriptor, which the destructor closes. Copying is disabled because
    // two owners would close it twice.
    explicit UdpSocket(int fd) : fd_(fd) {}
    ~UdpSocket() override { ::close(fd_); }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    int sendTo(const uint8_t* data, size_t length, const sockaddr_in& to) override
    {
        const ssize_t sent = ::sendto(fd_, data, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        return sent < 0 ? errno : 0;
    }

    // Returns 0 or an errno value, with EAGAIN for a wait that ran out. The length and the sender
    // are meaningful only after 0. An empty datagram is a success with length 0, and one longer
    // than the buffer is cut to its size.
    int receiveFrom(uint8_t* buffer, size_t size, size_t& received, sockaddr_in& from, uint32_t timeoutMs) override
    {
        // On the platform clock, so that a silent printer's waits can be
        // simulated.
        if (!platform::core::clock().waitDescriptor(fd_, POLLIN, timeoutMs)) {
            return EAGAIN;
        }
        socklen_t fromLength = sizeof from;
        // A descriptor reported readable may still have nothing to give, for instance when the
        // datagram is discarded for a bad checksum. MSG_DONTWAIT keeps the call from blocking past
        // the timeout in that case.
        const ssize_t got =
            ::recvfrom(fd_, buffer, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got < 0) {
            return errno;
        }
        received = static_cast<size_t>(got);
        return 0;
    }

private:
    int fd_;
};

bool samePeer(const sockaddr_in& a, const sockaddr_in& b)
{
    // Compares field by field, since a comparison of the raw structures would also take in their
    // padding bytes.
    return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

}  // namespace

int lookupHostAddress(const char* host, sockaddr_in* address, uint16_t port)
{
    if (host == nullptr || address == nullptr) {
        return EINVAL;
    }
    std::memset(address, 0, sizeof *address);
    address->sin_family = AF_INET;
    address->sin_port = htons(port);
    // A dotted IPv4 address is settled here without asking the resolver, so it works without name
    // service and costs no delay.
    if (::inet_pton(AF_INET, host, &address->sin_addr) == 1) {
        return 0;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing the same address once for each type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        return EHOSTUNREACH;
    }
    // Only the IP address is taken over. The lookup was made without a service, so its port is 0
    // and would overwrite the one set above.
    address->sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return 0;
}

int openDatagramSocket(std::unique_ptr<DatagramSocket>& socket)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0) {
        return errno;
    }
    // The size is a request: if the system refuses it, the socket keeps its default buffer and is
    // still used.
    const int bufferSize = kReceiveBufferSize;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof bufferSize);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Accepts datagrams on all interfaces. The port is left at 0, so the system chooses a free one
    // to which the printer's answers come back.
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        // Saved first, because close may change errno.
        const int error = errno;
        ::close(fd);
        return error;
    }
    socket = std::make_unique<UdpSocket>(fd);
    return 0;
}

// The deadline is a point in time and the remaining wait is worked out anew each round, so
// interruptions and strangers' datagrams cannot prolong it. With a deadline of 5000, a round
// starting at 4200 waits up to 800 ms; if a foreign datagram ends it at 4700, the next waits up to
// 300.
int receiveFromPeer(DatagramSocket& socket, const sockaddr_in& peer, uint8_t* buffer, size_t size, size_t& received,
                    uint64_t deadlineMillis)
{
    received = 0;
    core::Clock& clock = core::clock();
    for (;;) {
        const uint64_t now = clock.nowMillis();
        if (now >= deadlineMillis) {
            return EAGAIN;
        }
        size_t got = 0;
        sockaddr_in from{};
        const int result = socket.receiveFrom(buffer, size, got, from, static_cast<uint32_t>(deadlineMillis - now));
        if (result == EINTR) {
            continue;
        }
        if (result != 0) {
            return result;
        }
        // Anyone but the printer may have sent it; such datagrams are dropped.
        if (samePeer(from, peer)) {
            // Set only for the peer's datagram. After an error the length is still 0, though the
            // buffer may hold bytes of a datagram that was dropped.
            received = got;
            return 0;
        }
    }
}

}  // namespace platform::iolink
