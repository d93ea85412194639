#pragma once
// How a control object's datagrams reach the printer: over a UDP socket of
// the host, or through the SNMP pass-through of the I/O framework.

#include <netinet/in.h>

#include <cstdint>
#include <memory>

#include "netquery2_core_export.h"
#include "snmp/udp_socket.h"
#include "snmp/xio_snmp.h"

namespace snmp {

// A channel that carries one request out and brings its reply back.
class NETQUERY2_EXPORT Transport {
public:
    virtual ~Transport();
    virtual void SNMPClose() = 0;
    // Sends one encoded request; 0 or an error number.
    virtual short SendData(uint8_t* data, unsigned long length) = 0;
    // Receives one reply into buffer (at most size octets); on 0 the reply
    // starts at *offset and *received holds the number of octets received.
    virtual short RcvData(uint8_t* buffer, unsigned long size, int* offset, unsigned long* received) = 0;
};

}  // namespace snmp

// SNMP over UDP to one printer. Only datagrams from the printer's address
// and port are taken as replies.
class NETQUERY2_EXPORT SNMPUDPAccess : public snmp::Transport {
public:
    // port: the agent's port (161 outside tests). Without a factory the
    // host's UDP sockets are used.
    explicit SNMPUDPAccess(uint16_t port, snmp::SocketFactory factory = {});
    ~SNMPUDPAccess() override;

    // Resolves the host (dotted IPv4 address or name) and opens the socket;
    // 0, or -1 when either fails.
    virtual short SNMPOpen(const char* host);
    void SNMPClose() override;
    // Always 0: a lost send shows as the time-out of the receive.
    short SendData(uint8_t* data, unsigned long length) override;
    // Waits up to one second of the platform clock; EAGAIN after that.
    short RcvData(uint8_t* buffer, unsigned long size, int* offset, unsigned long* received) override;

    // snmp::lookupHostAddress and snmp::openDatagramSocket.
    static int LookupHostAddress(const char* host, sockaddr_in* address, uint16_t port);
    static int CreateSocketForCommunicationWithHost(std::unique_ptr<snmp::DatagramSocket>& socket);

private:
    uint16_t port_;
    snmp::SocketFactory factory_;
    sockaddr_in address_{};
    std::unique_ptr<snmp::DatagramSocket> socket_;
};

// SNMP through the I/O framework's pass-through: SendData carries the
// request and brings the reply back, RcvData hands the stored reply out.
class NETQUERY2_EXPORT SNMPXIOAccess : public snmp::Transport {
public:
    SNMPXIOAccess();
    ~SNMPXIOAccess() override;

    // Opens the channel; always 0 (a channel that did not open makes every
    // request fail with -1).
    virtual short SNMPOpen(const char* address, short ioType, int printerID);
    void SNMPClose() override;
    short SendData(uint8_t* data, unsigned long length) override;
    short RcvData(uint8_t* buffer, unsigned long size, int* offset, unsigned long* received) override;
    SNMPXIOHandle* GetContextPtr() const { return handle_; }

private:
    SNMPXIOHandle* handle_ = nullptr;
    decltype(&SNMPSendAndGetDataWithXIO) sendAndGet_ = nullptr;
    decltype(&SNMPCloseWithXIO) close_ = nullptr;
    std::unique_ptr<uint8_t[]> reply_;
    uint32_t replyLength_ = 0;
};
