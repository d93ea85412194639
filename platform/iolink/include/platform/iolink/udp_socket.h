#pragma once
// UDP sockets to a printer's SNMP agent, shared by the I/O framework's
// pass-through and both SNMP libraries. The socket is behind an interface so
// that tests can put a scripted agent in its place; waiting is measured on
// the platform clock.

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform::iolink {

// One UDP socket bound to a local port.
class DatagramSocket {
public:
    virtual ~DatagramSocket() = default;
    // 0 or an error number.
    virtual int sendTo(const uint8_t* data, size_t length, const sockaddr_in& to) = 0;
    // Waits up to timeoutMs for one datagram: 0 with its length and sender,
    // EAGAIN when none came in time, or another error number.
    virtual int receiveFrom(uint8_t* buffer, size_t size, size_t& received, sockaddr_in& from, uint32_t timeoutMs) = 0;
};

// Makes a socket, or returns null with an error number.
using SocketFactory = std::function<std::unique_ptr<DatagramSocket>(int& error)>;

// The agent's address for a dotted IPv4 address or a host name: 0, EINVAL
// for a null host or address, EHOSTUNREACH for a name that does not resolve
// to an IPv4 address.
int lookupHostAddress(const char* host, sockaddr_in* address, uint16_t port);

// A datagram socket of the host bound to any local address and port, with
// a 51200-byte receive buffer; 0 or an error number.
int openDatagramSocket(std::unique_ptr<DatagramSocket>& socket);

// Receives one datagram from peer (datagrams from anyone else are dropped)
// until the platform clock reaches deadlineMillis: 0 with its length, EAGAIN
// when the time is up, or another error number.
int receiveFromPeer(DatagramSocket& socket, const sockaddr_in& peer, uint8_t* buffer, size_t size, size_t& received,
                    uint64_t deadlineMillis);

}  // namespace platform::iolink
