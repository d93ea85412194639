// Sessions, the round trip and the coder of the function library.

#include <array>
#include <cerrno>
#include <cstring>
#include <new>

#include "netquery_session.h"
#include "platform/core/clock.h"
#include "snmp/ber.h"

namespace netquery {
namespace {

// The printer has this long to answer a request.
constexpr uint64_t kReplyWaitMs = 5000;

// Zeroes the packet whole, so a caller sees no leftovers of a request or of a half-decoded reply.
void clearPacket(SNMPPacket& packet)
{
    std::memset(&packet, 0, sizeof packet);
}

}  // namespace

// Each early return frees the half-built handle through the unique_ptr. On success the caller owns
// the handle and gives it back with VORNANetqueryClose.
SNMPHandle* openSession(const char* host, const snmp::SocketFactory& factory)
{
    if (host == nullptr) {
        return nullptr;
    }
    // The settings are read once for each session, and the handle's OIDs are built from them.
    std::unique_ptr<SNMPHandle> handle(new (std::nothrow) SNMPHandle(snmp::readSettings()));
    if (!handle || snmp::lookupHostAddress(host, &handle->address, handle->settings.agentPort) != 0) {
        return nullptr;
    }
    int error = 0;
    if (factory) {
        handle->socket = factory(error);
    } else {
        error = snmp::openDatagramSocket(handle->socket);
    }
    // A factory may give no socket and yet leave error at 0, so both are tested.
    if (error != 0 || !handle->socket) {
        return nullptr;
    }
    return handle.release();
}

// The packet serves first as the request and then as the reply. A result of 0 means only that a
// matching reply was decoded; callers must still look at its ErrorStatus.
int roundTrip(SNMPHandle& handle, SNMPInputArray* input, SNMPPacket* packet, int16_t pduType)
{
    // The counter moves on even when the request is refused or fails, so a late reply does not
    // match the next request. The id wraps: counter 65537 gives id 1.
    const auto requestId = static_cast<uint16_t>(handle.counter++);
    std::array<uint8_t, snmp::kWorkBufferSize> buffer{};
    snmp::ber::setPacketTable(*packet, requestId, *input, pduType, handle.settings.writeCommunity);
    uint16_t length = 0;
    // A packet the coder refuses is not sent at all.
    if (const int refused = snmp::ber::encode(*packet, buffer, length); refused != 0) {
        clearPacket(*packet);
        return refused;
    }
    // A lost send shows as the wait for the reply running out.
    handle.socket->sendTo(buffer.data(), length, handle.address);
    clearPacket(*packet);
    // Fixed once, outside the loop, so stray datagrams do not lengthen the wait: after one at 4000
    // ms, 1000 ms remain.
    const uint64_t deadline = platform::core::clock().nowMillis() + kReplyWaitMs;
    bool strayed = false;
    for (;;) {
        buffer.fill(0);
        size_t received = 0;
        const int result =
            snmp::receiveFromPeer(*handle.socket, handle.address, buffer.data(), buffer.size(), received, deadline);
        if (result != 0) {
            clearPacket(*packet);
            // Running out of time after a stray is told apart from plain silence, which keeps
            // EAGAIN. Other errors pass through unchanged.
            return result == EAGAIN && strayed ? snmp::kNoValidReply : result;
        }
        uint16_t messageLength = 0;
        if (snmp::ber::decode(*packet, {buffer.data(), received}, messageLength) == 0 &&
            snmp::ber::replyIdMatches(packet->RequestID, requestId)) {
            return 0;
        }
        // Not a reply to this request (a late one, or not a message at all).
        strayed = true;
        // A stray may have been decoded in full, so its content is removed before the next
        // receive.
        clearPacket(*packet);
    }
}

}  // namespace netquery

using platform::core::kParamErr;

extern "C" {

SNMPHandle* VORNANetqueryOpen(const char* host)
{
    return netquery::openSession(host, {});
}

void VORNANetqueryClose(SNMPHandle* handle)
{
    // Deleting the handle also destroys its socket; a null handle does nothing.
    std::unique_ptr<SNMPHandle> closing(handle);
}

int VORNANetqueryDoObject(SNMPHandle* handle, SNMPInputArray* input, netquery::SNMPPacket* packet, short pduType,
                          NetqueryCallback)
{
    if (handle == nullptr || input == nullptr || packet == nullptr) {
        return kParamErr;
    }
    return netquery::roundTrip(*handle, input, packet, pduType);
}

char* SNMPManagerStrCopy(char* destination, const char* source)
{
    if (destination == nullptr || source == nullptr) {
        return nullptr;
    }
    // Returns the address of the terminator written, so copies can be chained: "AB" gives
    // destination + 2. The destination must have room for the whole source.
    return ::stpcpy(destination, source);
}

// There is no session here, so a Set reads the settings afresh on each call.
void SNMPSetpacketTable(netquery::SNMPPacket* packet, uint16_t requestId, const SNMPInputArray* input, short pduType)
{
    if (packet == nullptr || input == nullptr) {
        return;
    }
    // Only Sets carry the write community.
    const std::string community = pduType == snmp::kSetRequest ? snmp::readSettings().writeCommunity : "";
    snmp::ber::setPacketTable(*packet, requestId, *input, pduType, community);
}

int SNMPEncode(const netquery::SNMPPacket* packet, uint8_t* buffer, uint16_t* length)
{
    if (packet == nullptr || buffer == nullptr || length == nullptr) {
        return kParamErr;
    }
    // The coder is told that the buffer has kWorkBufferSize octets, so the caller must provide
    // that many.
    return snmp::ber::encode(*packet, {buffer, snmp::kWorkBufferSize}, *length);
}

int SNMPDecode(netquery::SNMPPacket* packet, const uint8_t* buffer, uint16_t* messageLength)
{
    if (packet == nullptr || buffer == nullptr || messageLength == nullptr) {
        return kParamErr;
    }
    // No received length is given, so the whole work buffer counts as input and must be readable
    // to its end.
    return snmp::ber::decode(*packet, {buffer, snmp::kWorkBufferSize}, *messageLength);
}

void CharCopy(uint8_t* destination, const uint8_t* source)
{
    if (destination != nullptr && source != nullptr) {
        snmp::ber::charCopy(destination, source);
    }
}

bool CheckOID(uint32_t count, const uint32_t* a, const uint32_t* b, uint32_t limit)
{
    return a != nullptr && b != nullptr && snmp::ber::checkOID2(count, a, b, limit);
}

}  // extern "C"
