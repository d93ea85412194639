// SNMP over the host's UDP sockets. Waiting for a reply is measured on the
// platform clock, so that a simulated clock decides when a receive times out.

#include <cerrno>

#include "platform/core/clock.h"
#include "snmp/results.h"
#include "snmp/snmp_access.h"

namespace {

// Exchanges SNMP datagrams with one peer through one socket. SNMPOpen resolves the host and then
// obtains the socket, from the factory if one was given; SendData and RcvData use both until
// SNMPClose drops the socket.
constexpr uint64_t kReceiveTimeoutMs = 1000;

}  // namespace

namespace snmp {
Transport::~Transport() = default;
}  // namespace snmp

SNMPUDPAccess::SNMPUDPAccess(uint16_t port, snmp::SocketFactory factory) : port_(port), factory_(std::move(factory))
{}

SNMPUDPAccess::~SNMPUDPAccess() = default;

int SNMPUDPAccess::LookupHostAddress(const char* host, sockaddr_in* address, uint16_t port)
{
    return snmp::lookupHostAddress(host, address, port);
}

int SNMPUDPAccess::CreateSocketForCommunicationWithHost(std::unique_ptr<snmp::DatagramSocket>& socket)
{
    return snmp::openDatagramSocket(socket);
}

short SNMPUDPAccess::SNMPOpen(const char* host)
{
    if (LookupHostAddress(host, &address_, port_) != 0) {
        return snmp::kCannotOpen;
    }
    int error = 0;
    if (factory_) {
        socket_ = factory_(error);
    } else {
        error = CreateSocketForCommunicationWithHost(socket_);
    }
    // Both are checked because a factory can return no socket and still leave the error at 0.
    return error != 0 || !socket_ ? snmp::kCannotOpen : 0;
}

void SNMPUDPAccess::SNMPClose()
{
    socket_.reset();
}

short SNMPUDPAccess::SendData(uint8_t* data, unsigned long length)
{
    // Without a socket nothing is sent and the result is still 0; the caller learns of it from
    // RcvData's EBADF.
    if (socket_) {
        socket_->sendTo(data, length, address_);
    }
    return 0;
}

short SNMPUDPAccess::RcvData(uint8_t* buffer, unsigned long size, int* offset, unsigned long* received)
{
    *offset = 0;
    *received = 0;
    if (!socket_) {
        return EBADF;
    }
    size_t got = 0;
    // The last argument is a point in time, not a duration: called at 5000 ms, the wait ends at
    // 6000.
    const int result = snmp::receiveFromPeer(*socket_, address_, buffer, size, got,
                                             platform::core::clock().nowMillis() + kReceiveTimeoutMs);
    *received = got;
    return static_cast<short>(result);
}
