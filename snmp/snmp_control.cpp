// The base class: construction, the round trip and the requests that need
// no job MIB.

#include "snmp/snmp_control.h"

#include <array>
#include <cstring>

#include "mib1_oid_table.h"
#include "snmp/ber.h"
#include "snmp/results.h"
#include "snmp_walk.h"

namespace {

void clearPacket(SNMPPacket* packet)
{
    std::memset(packet, 0, sizeof *packet);
}

}  // namespace

// The OID table is computed from Settings, so Settings must be declared before SNMPOIDData in the
// class: members are initialised in declaration order, not in the order written here.
SNMPControl::SNMPControl()
    : Settings(snmp::readSettings()), SNMPOIDData(snmp::makeMib1OidTable(snmp::privateEnterpriseArc(Settings))),
      ThreadList(std::make_unique<SNMPList>(static_cast<int>(sizeof(SNMPStatusJobList)))),
      ReaderList(std::make_unique<SNMPList>(static_cast<int>(sizeof(SNMPStatusJobList))))
{}

SNMPControl::~SNMPControl()
{
    // Polling has to end before the transports close, or a poll could still be using one. The
    // transports are null when none was opened.
    stopPolling();
    if (Access) {
        Access->SNMPClose();
    }
    if (ThreadAccess) {
        ThreadAccess->SNMPClose();
    }
}

bool SNMPControl::IsOK()
{
    return OpenOK != 0;
}

void SNMPControl::SNMPEnableReserveJob(uint8_t on)
{
    ReserveJob = on;
}

// Opens two transports to the same host, one for ordinary requests and one for the thread
// variants, so that neither takes the other's replies. Failure of either clears OpenOK, yet both
// are kept.
void SNMPControl::openUdpTransports(const char* host, snmp::SocketFactory factory)
{
    OpenOK = 1;
    // The factory is copied here because the second transport still needs it; only the last use
    // may move it.
    auto access = std::make_unique<SNMPUDPAccess>(Settings.agentPort, factory);
    if (access->SNMPOpen(host) != 0) {
        OpenOK = 0;
    }
    auto threadAccess = std::make_unique<SNMPUDPAccess>(Settings.agentPort, std::move(factory));
    if (threadAccess->SNMPOpen(host) != 0) {
        OpenOK = 0;
    }
    Access = std::move(access);
    ThreadAccess = std::move(threadAccess);
}

// Sets up the same pair of channels as the UDP variant, both with the same address, type and
// printer.
void SNMPControl::openXioTransports(const char* address, short ioType, int printerID)
{
    OpenOK = 1;
    auto access = std::make_unique<SNMPXIOAccess>();
    access->SNMPOpen(address, ioType, printerID);
    auto threadAccess = std::make_unique<SNMPXIOAccess>();
    threadAccess->SNMPOpen(address, ioType, printerID);
    Access = std::move(access);
    ThreadAccess = std::move(threadAccess);
}

// ---- transport ----------------------------------------------------------

short SNMPControl::SNMPSend(SNMPPacket* packet, uint8_t* buffer, SNMPInputArray* input, short pduType)
{
    // Uses the current counter as the request id without advancing it; roundTrip does that once
    // the exchange is over.
    return sendOver(Access.get(), RequestCounter, packet, buffer, input, pduType);
}

short SNMPControl::SNMPGet(uint8_t* flag, SNMPPacket* packet, uint8_t* buffer)
{
    return getOver(Access.get(), flag, packet, buffer);
}

short SNMPControl::SNMPSendThread(SNMPPacket* packet, uint8_t* buffer, SNMPInputArray* input, short pduType)
{
    return sendOver(ThreadAccess.get(), ThreadRequestCounter, packet, buffer, input, pduType);
}

short SNMPControl::SNMPGetThread(uint8_t* flag, SNMPPacket* packet, uint8_t* buffer)
{
    return getOver(ThreadAccess.get(), flag, packet, buffer);
}

bool SNMPControl::Alive()
{
    return true;
}

void SNMPControl::Retry()
{}

// With no transport nothing is sent and the result is still 0. getOver does likewise and leaves
// its flag at 0, so a round trip then ends with 0 and a zeroed packet.
short SNMPControl::sendOver(snmp::Transport* transport, uint16_t requestId, SNMPPacket* packet, uint8_t* buffer,
                            SNMPInputArray* input, short pduType)
{
    if (transport == nullptr) {
        return 0;
    }
    SNMPSetpacketTable(packet, requestId, input, pduType);
    uint16_t length = 0;
    // A packet the coder refuses is not sent at all.
    const short encoded = SNMPEncode(packet, buffer, &length);
    if (encoded != 0) {
        return encoded;
    }
    return transport->SendData(buffer, length);
}

// A result of 0 alone does not mean a reply: the flag becomes 1 only after a message has been
// decoded.
short SNMPControl::getOver(snmp::Transport* transport, uint8_t* flag, SNMPPacket* packet, uint8_t* buffer)
{
    *flag = 0;
    if (transport == nullptr) {
        return 0;
    }
    int offset = 0;
    unsigned long received = 0;
    const short result = transport->RcvData(buffer, snmp::kWorkBufferSize, &offset, &received);
    if (result != 0) {
        return result;
    }
    uint16_t messageLength = 0;
    // The message may start some way into the buffer. The offset is checked before the
    // subtraction, which would otherwise wrap: 100 octets received with offset 20 leave 80 to
    // decode, while offset 120 is refused.
    if (offset < 0 || static_cast<unsigned long>(offset) > received ||
        SNMPDecode(packet, buffer + offset, static_cast<uint32_t>(received - static_cast<unsigned long>(offset)),
                   &messageLength) != 0) {
        return snmp::kNoValidReply;
    }
    *flag = 1;
    return 0;
}

// Sends once and receives at most twice. The ordinary and the thread variants differ in their
// transport and in their counter, so their ids run independently.
short SNMPControl::roundTrip(bool onThread, SNMPInputArray* input, SNMPPacket* packet, short pduType)
{
    uint16_t& counter = onThread ? ThreadRequestCounter : RequestCounter;
    // Kept for comparing with the reply. It equals the id sent because the send functions read the
    // same counter, which must therefore not move before the end.
    const uint16_t requestId = counter;
    std::array<uint8_t, snmp::kWorkBufferSize> buffer{};
    short result = onThread ? SNMPSendThread(packet, buffer.data(), input, pduType)
                            : SNMPSend(packet, buffer.data(), input, pduType);
    if (result == 0) {
        uint8_t replied = 0;
        // Packet and buffer are cleared before each try, so the second receive sees nothing of the
        // first.
        auto receive = [&] {
            clearPacket(packet);
            buffer.fill(0);
            return onThread ? SNMPGetThread(&replied, packet, buffer.data()) : SNMPGet(&replied, packet, buffer.data());
        };
        result = receive();
        // No reply in time, or not ours (a late reply to an earlier
        // request): the reply may still come, so receive once more.
        if (result != 0 || (replied != 0 && !snmp::ber::replyIdMatches(packet->RequestID, requestId))) {
            // The request is not sent again. This outcome replaces the first one: a matching reply
            // gives 0, another stray kNoValidReply, and a transport failure its own code.
            result = receive();
            if (result == 0 && replied != 0 && !snmp::ber::replyIdMatches(packet->RequestID, requestId)) {
                result = snmp::kNoValidReply;
            }
        }
    }
    if (result != 0) {
        clearPacket(packet);
    }
    // Advanced after failures too, so a late reply to request 7 is not taken for the answer to
    // request 8. After 65535 comes 0.
    ++counter;
    return result;
}

// The callback is accepted but not called.
short SNMPControl::SNMPDoObject(SNMPInputArray* input, SNMPPacket* packet, short pduType, SNMPCallback)
{
    return roundTrip(false, input, packet, pduType);
}

short SNMPControl::SNMPDoObjectThread(SNMPInputArray* input, SNMPPacket* packet, short pduType, SNMPCallback)
{
    return roundTrip(true, input, packet, pduType);
}

// ---- requests without a job MIB ----------------------------------------

short SNMPControl::SNMPGetJobCount(uint32_t* count)
{
    *count = 0;
    // The column's rows are column.1.n.
    snmp::ColumnWalk walk(oidEntry(snmp::kEntryJobColumn1), 14, 14, 16);
    SNMPPacket reply;
    const auto getNext = [&](SNMPInputArray* request) {
        return SNMPDoObject(request, &reply, snmp::kGetNextRequest, nullptr);
    };
    // Any step other than a row ends the count, a failed request included. The result is 0 in each
    // case and count holds the rows met.
    while (walk.next(getNext, reply) == snmp::WalkStep::Row) {
        ++*count;
    }
    return 0;
}

short SNMPControl::SNMPGetStatus(char* text)
{
    SNMPInputArray request{};
    request.ObjectCount = 1;
    request.Object[0] = oidEntry(snmp::kEntryStatusText);
    SNMPPacket reply;
    if (SNMPDoObject(&request, &reply, snmp::kGetRequest, nullptr) != 0 || reply.ErrorStatus != snmp::kNoError) {
        return snmp::kRequestFailed;
    }
    // No size is passed along, so the caller's text must have room for the status text.
    CharCopy(reinterpret_cast<uint8_t*>(text), reply.Object[0].ValueString);
    return 0;
}

short SNMPControl::SNMPDoBJCCommand(short index)
{
    // The index comes from the caller and is checked before it is used on the table.
    if (index < 0 || index >= kOidTableSize) {
        return snmp::kCannotAsk;
    }
    SNMPInputArray request{};
    request.ObjectCount = 1;
    // Entries go out as the table holds them; a job entry asks for job 1 unless its job arc has
    // been changed.
    request.Object[0] = oidEntry(index);
    SNMPPacket reply;
    if (SNMPDoObject(&request, &reply, snmp::kGetRequest, nullptr) != 0 || reply.ErrorStatus != snmp::kNoError) {
        return snmp::kRequestFailed;
    }
    return 0;
}

int SNMPControl::VORNAGetIPAddressFromEntity(uint32_t*, char**)
{
    return 0;
}

// ---- job operations of the base class: success without data ------------

short SNMPControl::SNMPGetJobList(SNMPList*, SNMPCallback)
{
    // The list is left as it was, so a caller cannot tell an empty queue from this default by the
    // result.
    return 0;
}

short SNMPControl::SNMPGetStatusJobList(SNMPList*, SNMPCallback)
{
    return 0;
}

short SNMPControl::SNMPGetJobInfo(uint32_t, SNMPJobList*, SNMPCallback)
{
    return 0;
}

short SNMPControl::SNMPGetTotalSheets(uint32_t, uint32_t*, SNMPCallback)
{
    // The output is not written, so the caller must set it beforehand; the other defaults here
    // with an output argument behave the same.
    return 0;
}

short SNMPControl::SNMPJobCancel(uint32_t)
{
    return 0;
}

short SNMPControl::SNMPJobControl(uint32_t, uint32_t)
{
    // Nothing is sent to the printer, although the result is 0.
    return 0;
}

short SNMPControl::SNMPJobCollationRequest(uint32_t, uint32_t*, uint32_t, uint32_t)
{
    return 0;
}

short SNMPControl::SNMPGetJobNumber(uint8_t*, uint32_t*)
{
    // The job number stays unset, so 0 here does not mean that the name was found.
    return 0;
}

short SNMPControl::SNMPGetRelationJobNo(uint32_t, uint32_t*, SNMPCallback)
{
    return 0;
}

void SNMPControl::SetJobNameMibMode(uint8_t)
{}

short SNMPControl::SNMPGetControlSupport(uint32_t, uint32_t*)
{
    // The support value is not filled in either.
    return 0;
}
