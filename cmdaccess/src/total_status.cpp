// The total status by SNMP: the two private objects that hold it, read over
// UDP or through the I/O framework.

#include "cmdaccess/total_status.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "cmdaccess/snmp_xio.h"
#include "results.h"
#include "snmp/snmp_settings.h"

namespace {

// Reads the total status objects from a printer's SNMP agent and copies their values to the
// caller. Each entry point opens a session or an I/O channel, wraps it in a RoundTrip and passes
// it to readSingle or readBoth, which therefore need not know the transport. readSingle copies the
// raw value with its header; readBoth strips the headers and joins two texts behind one length.
// The handle is closed by its unique_ptr when the entry point returns.
constexpr short kGetRequest = 160;
constexpr size_t kHeaderBytes = 4;  // the length in the record, a header in each value
constexpr size_t kPartTextBytes = TOTAL_STATUS_VALUE_BYTES - kHeaderBytes;

SNMPInputArray partRequest(uint32_t part)
{
    SNMPInputArray input{};
    input.ObjectCount = 1;
    SNMPInputObject& object = input.Object[0];
    const auto enterprise = snmp::privateEnterpriseArc(snmp::readSettings());
    const uint32_t tail[] = {1, 2, 2, 40, 1, 1, 2, 4, 8, 0, 1, part};
    std::copy(enterprise.begin(), enterprise.end(), object.Object);
    std::copy(std::begin(tail), std::end(tail), object.Object + enterprise.size());
    // The length counts arcs, not bytes: those of the enterprise prefix plus the 12 of the tail,
    // whose last arc selects part 1 or 2.
    object.OIDLength = static_cast<uint32_t>(enterprise.size() + std::size(tail));
    object.ValueType = snmp::kTypeNull;
    return input;
}

// One road to the agent: a round trip of a request into a cleared packet.
using RoundTrip = std::function<int32_t(SNMPInputArray&, netquery::SNMPPacket&)>;

// A round trip can succeed and still bring back an error from the agent, so both must be checked
// before the value is used.
bool answered(int32_t result, const netquery::SNMPPacket& packet)
{
    return result == 0 && packet.ErrorStatus == snmp::kNoError;
}

int32_t readSingle(void* out, bool ask, const RoundTrip& roundTrip)
{
    auto packet = std::make_unique<netquery::SNMPPacket>();
    SNMPInputArray input = partRequest(1);
    // Without asking, the caller gets a zeroed value and success, and nothing is sent.
    if (!ask) {
        std::memset(out, 0, TOTAL_STATUS_VALUE_BYTES);
        return 0;
    }
    const int32_t result = roundTrip(input, *packet);
    if (answered(result, *packet)) {
        std::memcpy(out, packet->Object[0].ValueString, TOTAL_STATUS_VALUE_BYTES);
    }
    // This is the round trip's result alone; an error status from the agent leaves out unwritten
    // but does not change it.
    return result;
}

// The text of a value behind its header, up to its terminator.
size_t partText(const netquery::SNMPPacket& packet, const uint8_t*& text)
{
    text = packet.Object[0].ValueString + kHeaderBytes;
    // The bound matters because a full value may have no terminator; the text is then taken as 508
    // characters.
    return strnlen(reinterpret_cast<const char*>(text), kPartTextBytes);
}

int32_t readBoth(int32_t* out, bool ask, const RoundTrip& roundTrip)
{
    auto* record = reinterpret_cast<uint8_t*>(out);
    uint8_t* text = record + kHeaderBytes;
    auto packet = std::make_unique<netquery::SNMPPacket>();
    SNMPInputArray input = partRequest(1);
    size_t length = 0;
    // When nothing is asked, the packet stays zeroed and its text has length 0, so the record ends
    // up as an empty string with length 0.
    int32_t result = ask ? roundTrip(input, *packet) : 0;
    if (answered(result, *packet)) {
        const uint8_t* first = nullptr;
        length = partText(*packet, first);
        std::memmove(text, first, length);
    }
    // Terminated here already, so that the record holds a proper string even if the second part
    // fails.
    text[length] = '\0';
    // The second part is asked for whatever the first gave.
    std::memset(packet.get(), 0, sizeof *packet);
    input = partRequest(2);
    if (ask) {
        // Replaces the first result: the caller learns only how the second request went, and a
        // failed first part shows just as missing text.
        result = roundTrip(input, *packet);
    }
    if (answered(result, *packet)) {
        const uint8_t* second = nullptr;
        const size_t added = partText(*packet, second);
        // Appends over the first terminator. With 508 characters in the first part and 100 in the
        // second, the length becomes 608. Two full parts need 4 + 1016 + 1 = 1021 bytes in out.
        std::memcpy(text + length, second, added);
        length += added;
        text[length] = '\0';
    }
    const auto stored = static_cast<int32_t>(length);
    // Written last because the length is known only after both parts; it leaves out the header and
    // the terminator.
    std::memcpy(record, &stored, sizeof stored);
    return result;
}

struct NetqueryClose {
    void operator()(SNMPHandle* handle) const noexcept { VORNANetqueryClose(handle); }
};
struct XioClose {
    void operator()(SNMPXIOHandle* handle) const noexcept { SNMPCloseWithXIO(handle); }
};

// The function keeps the bare pointer, so it must not outlive the unique_ptr in the entry point
// that owns the session.
RoundTrip over(SNMPHandle* session)
{
    return [session](SNMPInputArray& input, netquery::SNMPPacket& packet) {
        return VORNANetqueryDoObject(session, &input, &packet, kGetRequest, nullptr);
    };
}

RoundTrip over(SNMPXIOHandle* channel)
{
    return [channel](SNMPInputArray& input, netquery::SNMPPacket& packet) {
        return SNMPDoObjectWithXIO(channel, &input, &packet, kGetRequest);
    };
}

// Only the low byte counts: 1 gives 4, while 0 and 256 both give 3.
short xioType(int32_t networkFlag)
{
    return (networkFlag & 0xFF) != 0 ? 4 : 3;
}

}  // namespace

extern "C" int32_t GetTotalStatusMib(void* out, const char* host, int32_t ask)
{
    const std::unique_ptr<SNMPHandle, NetqueryClose> session(VORNANetqueryOpen(host));
    // A null out is noticed after opening, and the unique_ptr still closes the session on this
    // return.
    if (!session || out == nullptr) {
        return cmdaccess::kNoSession;
    }
    return readSingle(out, (ask & 0xFF) != 0, over(session.get()));
}

extern "C" int32_t GetTotalStatusMib2(int32_t* out, const char* host, int32_t ask)
{
    const std::unique_ptr<SNMPHandle, NetqueryClose> session(VORNANetqueryOpen(host));
    if (!session || out == nullptr) {
        return cmdaccess::kNoSession;
    }
    return readBoth(out, (ask & 0xFF) != 0, over(session.get()));
}

extern "C" int32_t GetTotalStatusMibWithXIO(void* out, char* queue, int32_t networkFlag, int32_t printerID)
{
    const std::unique_ptr<SNMPXIOHandle, XioClose> channel(SNMPOpenWithXIO(queue, xioType(networkFlag), printerID));
    if (!channel || out == nullptr) {
        return cmdaccess::kNoSession;
    }
    // There is no ask flag on this path; the agent is queried on each call.
    return readSingle(out, true, over(channel.get()));
}

extern "C" int32_t GetTotalStatusMib2WithXIO(int32_t* out, char* queue, int32_t networkFlag, int32_t printerID)
{
    const std::unique_ptr<SNMPXIOHandle, XioClose> channel(SNMPOpenWithXIO(queue, xioType(networkFlag), printerID));
    if (!channel || out == nullptr) {
        return cmdaccess::kNoSession;
    }
    return readBoth(out, true, over(channel.get()));
}
