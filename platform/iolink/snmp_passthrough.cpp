// SNMP pass-through: the framework carries an already encoded message to the
// printer's agent and hands back whatever the agent answers.

#include "snmp_passthrough.h"

#include <cerrno>
#include <memory>

#include "platform/core/clock.h"
#include "platform/iolink/snmp_agent.h"
#include "platform/iolink/udp_socket.h"

namespace platform::iolink {
namespace {

// The largest payload of one UDP datagram.
constexpr uint64_t kMaxDatagram = 65507;

// Checks the record before any field is changed. The request must fit one datagram, and zero tries
// is refused because the send loop would then never run.
bool wellFormed(const XIOSNMPPassThroughRecord* record)
{
    return record != nullptr && record->request != nullptr && record->requestLength > 0 &&
           record->requestLength <= kMaxDatagram && record->response != nullptr && record->responseSize > 0 &&
           record->tries > 0;
}

}  // namespace

int32_t snmpPassThrough(const DeviceUri& device, XIOSNMPPassThroughRecord* record)
{
    if (!wellFormed(record)) {
        return kXIOParamErr;
    }
    // responseSize goes in as the buffer's capacity and comes out as the answer's length. The
    // capacity is saved before the reset, so every failure after this point reports length 0.
    const uint64_t size = record->responseSize;
    record->responseSize = 0;
    if (device.kind != DeviceKind::Socket) {
        return kXIOUnimpErr;
    }
    sockaddr_in agent{};
    if (lookupHostAddress(device.host.c_str(), &agent, snmpAgentPort()) != 0) {
        return kXIOErr;
    }
    std::unique_ptr<DatagramSocket> socket;
    if (openDatagramSocket(socket) != 0) {
        return kXIOIoErr;
    }
    const auto* request = static_cast<const uint8_t*>(record->request);
    auto* response = static_cast<uint8_t*>(record->response);
    for (uint64_t attempt = 0; attempt < record->tries; ++attempt) {
        if (socket->sendTo(request, record->requestLength, agent) != 0) {
            return kXIOIoErr;
        }
        // Each attempt sends the request again and gets a fresh deadline: 3 tries with a timeoutMs
        // of 500 wait up to about 1500 ms in all.
        const uint64_t deadline = core::clock().nowMillis() + record->timeoutMs;
        size_t received = 0;
        const int result = receiveFromPeer(*socket, agent, response, size, received, deadline);
        if (result == 0) {
            record->responseSize = received;
            return kXIONoErr;
        }
        // EAGAIN means that the deadline passed without an answer and leads to the next try; any
        // other error ends the exchange at once.
        if (result != EAGAIN) {
            return kXIOIoErr;
        }
    }
    return kXIOErr;
}

}  // namespace platform::iolink
