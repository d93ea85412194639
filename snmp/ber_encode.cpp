// Filling and encoding request messages.

#include <algorithm>
#include <array>
#include <cstring>

#include "snmp/ber.h"

namespace snmp::ber {
namespace {

// Builds a request in two steps: setPacketTable copies the caller's input into a packet, and
// encode turns the packet into BER octets. A BER length comes before its contents, so encode first
// measures from the innermost values outwards and then writes through Writer from the outside in.
// encodeOutData serves both passes, measuring only when it is given an empty span. The size
// helpers and the matching Writer methods must therefore agree octet for octet, or the lengths in
// the headers would be wrong.
constexpr char kReadCommunity[] = "public";
// Constructed elements and OIDs are written with a one-octet long-form
// length (0x81 L), so none may exceed this.
constexpr uint32_t kMaxElement = 255;

// Octets of one base-128 arc.
uint32_t arcSize(uint32_t arc)
{
    // Each octet carries seven bits, so 127 takes one octet and 128 takes two.
    if (arc < (1u << 7)) {
        return 1;
    }
    if (arc < (1u << 14)) {
        return 2;
    }
    if (arc < (1u << 21)) {
        return 3;
    }
    return 4;
}

// Octets of a value's length field.
uint32_t lengthFieldSize(uint32_t length)
{
    if (length < 0x80) {
        return 1;
    }
    if (length <= 0xFF) {
        return 2;
    }
    if (length <= 0xFFFF) {
        return 3;
    }
    return length <= 0xFFFFFF ? 4 : 5;
}

// Header integers go out from their low 16 bits in one or two octets.
uint32_t headerIntegerSize(uint32_t value)
{
    // No zero is put in front of a high bit here, unlike in unsignedOctets: 0xFF85 takes two
    // octets. Higher bits are ignored, so 0x10005 counts as 5 and takes one.
    return (value & 0xFFFF) < 0x100 ? 1 : 2;
}

// The first subidentifier carries the first two arcs.
bool firstSubidentifier(const uint32_t* arcs, uint32_t& sub)
{
    // A second arc of 40 or more under 0 or 1 would collide with another OID: 1.40 and 2.0 both
    // give 80. The last test keeps the sum, at most 80 more than the second arc, below kArcLimit.
    if (arcs[0] > 2 || (arcs[0] < 2 && arcs[1] >= 40) || arcs[1] >= kArcLimit - 80) {
        return false;
    }
    sub = arcs[0] * 40 + arcs[1];
    return true;
}

// Contents length of an OID, or 0 when it cannot be encoded.
uint32_t oidContentsSize(uint32_t count, const uint32_t* arcs)
{
    uint32_t sub = 0;
    if (count < 2 || count > static_cast<uint32_t>(kMaxArcs) || !firstSubidentifier(arcs, sub)) {
        return 0;
    }
    uint32_t size = arcSize(sub);
    for (uint32_t i = 2; i < count; ++i) {
        if (arcs[i] >= kArcLimit) {
            return 0;
        }
        size += arcSize(arcs[i]);
    }
    return size;
}

// A bounded output cursor; a write past the end marks it failed.
class Writer {
public:
    explicit Writer(std::span<uint8_t> out) : out_(out) {}

    void byte(uint32_t value)
    {
        if (pos_ >= out_.size()) {
            failed_ = true;
            return;
        }
        out_[pos_++] = static_cast<uint8_t>(value);
    }
    void bytes(const uint8_t* data, size_t count)
    {
        // A block that does not fit is left out whole. Later single octets might still fit, but
        // failed_ is never cleared, so the output stays marked as unusable.
        if (count > out_.size() - std::min(pos_, out_.size())) {
            failed_ = true;
            return;
        }
        std::memcpy(out_.data() + pos_, data, count);
        pos_ += count;
    }
    void constructedHeader(uint32_t tag, uint32_t length)
    {
        byte(tag);
        // The long form is used even for short lengths, so every such header is exactly three
        // octets and the size sums can count on it. The length must not exceed kMaxElement.
        byte(0x81);
        byte(length);
    }
    void valueLength(uint32_t length)
    {
        const uint32_t octets = lengthFieldSize(length) - 1;
        if (octets == 0) {
            byte(length);
            return;
        }
        // Long form: the count of length octets, then the length with its highest octet first. 200
        // goes out as 81 C8.
        byte(0x80 | octets);
        for (uint32_t i = octets; i > 0; --i) {
            byte(length >> (8 * (i - 1)));
        }
    }
    void headerInteger(uint32_t value)
    {
        byte(kTypeInteger);
        byte(headerIntegerSize(value));
        if (headerIntegerSize(value) == 2) {
            byte(value >> 8);
        }
        byte(value);
    }
    void arc(uint32_t value)
    {
        // Seven bits at a time from the top, with the high bit set on all but the last octet: 311
        // is 2 * 128 + 55 and goes out as 82 37.
        for (uint32_t i = arcSize(value); i > 1; --i) {
            byte(0x80 | ((value >> (7 * (i - 1))) & 0x7F));
        }
        byte(value & 0x7F);
    }
    void oid(uint32_t count, const uint32_t* arcs, uint32_t contentsSize)
    {
        uint32_t sub = 0;
        // The result is not checked, so the arcs must already have passed oidContentsSize, which
        // also supplies contentsSize.
        firstSubidentifier(arcs, sub);
        byte(0x06);
        byte(0x81);
        byte(contentsSize);
        arc(sub);
        for (uint32_t i = 2; i < count; ++i) {
            arc(arcs[i]);
        }
    }

    bool failed() const { return failed_; }
    size_t size() const { return pos_; }
    // After a failure there is no cursor and no room. skip does no check of its own, so the caller
    // must first have written that many octets at the cursor.
    uint8_t* cursor() { return failed_ ? nullptr : out_.data() + pos_; }
    size_t room() const { return failed_ ? 0 : out_.size() - pos_; }
    void skip(size_t count) { pos_ += count; }

private:
    std::span<uint8_t> out_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// The minimal BER octets of an unsigned number: a 0x00 goes in front when the
// first octet has its high bit set, so that agents read it as positive.
uint32_t unsignedOctets(uint64_t value, uint8_t* out)
{
    // Eight octets for the largest 64-bit value and one for the leading zero.
    std::array<uint8_t, 9> octets{};
    uint32_t count = 0;
    // The loop runs at least once, so 0 still takes one octet. Octets are gathered lowest first
    // and reversed on output: 128 gathers 80, gains 00 and goes out as 00 80.
    do {
        octets[count++] = static_cast<uint8_t>(value);
        value >>= 8;
    } while (value != 0);
    if (octets[count - 1] & 0x80) {
        octets[count++] = 0;
    }
    if (out != nullptr) {
        for (uint32_t i = 0; i < count; ++i) {
            out[i] = octets[count - 1 - i];
        }
    }
    return count;
}

}  // namespace

// Keeps the low width octets of value and encodes them as unsigned: 0xFFFF8000 with width 2
// becomes 00 80 00. The buffer needs one octet more than the width; with a null buffer only the
// size is returned.
uint32_t encodeInteger(uint8_t* out, uint32_t value, int16_t width)
{
    // A width below 1 counts as 1, and one above 4 as 4.
    const int16_t octets = std::clamp<int16_t>(width, 1, 4);
    const uint64_t mask = octets == 4 ? 0xFFFFFFFFull : (1ull << (8 * octets)) - 1;
    return unsignedOctets(value & mask, out);
}

void encodeIpAddress(uint8_t* out, const uint16_t* address)
{
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(address[i]);
    }
}

template <std::size_t N>
void setPacketTable(BasicPacket<N>& packet, uint16_t requestId, const SNMPInputArray& input, int16_t pduType,
                    std::string_view writeCommunity)
{
    packet.Version = 0;
    // Only a set request uses the caller's community; other requests go out with the read
    // community.
    const std::string_view community = pduType == kSetRequest ? writeCommunity : kReadCommunity;
    const size_t communityLength = std::min(community.size(), sizeof packet.Community - 1);
    std::memcpy(packet.Community, community.data(), communityLength);
    packet.Community[communityLength] = 0;
    packet.PDUType = pduType;
    packet.RequestID = requestId;
    packet.ErrorStatus = 0;
    packet.ErrorIndex = 0;
    // Counts out of range are kept so that encode() refuses the packet;
    // only what fits the arrays is copied.
    packet.ObjectCount = input.ObjectCount;
    const int count = std::clamp<int>(input.ObjectCount, 0, kMaxBindings);
    for (int i = 0; i < count; ++i) {
        const SNMPInputObject& in = input.Object[i];
        BasicObject<N>& out = packet.Object[i];
        out.OIDLength = in.OIDLength;
        // OIDLength keeps the caller's count even when fewer arcs are copied, so that
        // oidContentsSize refuses an OID that is too long.
        std::copy_n(in.Object, std::min<uint32_t>(in.OIDLength, kMaxArcs), out.Object);
        out.ValueType = in.ValueType;
        out.ValueLength = in.ValueLength;
        out.ValueLong = in.Value;
        // The whole buffer is copied, not just up to a zero, so strings with embedded zeros
        // survive. ValueLength says how much of it counts.
        std::memcpy(out.ValueString, in.ValueString, sizeof in.ValueString);
    }
}

template <std::size_t N>
int encodeOutData(int16_t type, uint32_t valueLength, std::span<uint8_t> out, uint32_t& outLength,
                  const BasicObject<N>& object)
{
    std::array<uint8_t, 9> scratch{};
    const uint8_t* source = scratch.data();
    outLength = 0;
    switch (type) {
    case kTypeInteger:
        outLength = unsignedOctets(object.ValueLong, scratch.data());
        break;
    case kTypeCounter:
    case kTypeGauge:
    case kTypeTimeTicks:
        outLength = unsignedOctets(object.ValueUnsigLong, scratch.data());
        break;
    case kTypeUnsigned64:
        outLength = unsignedOctets(object.ValueUnsigLongLong, scratch.data());
        break;
    case kTypeIpAddress:
        encodeIpAddress(scratch.data(), object.ValueIpAddr);
        outLength = 4;
        break;
    case kTypeOctetString:
    case kTypeOpaque:
        // Checked in the measuring pass too, so a length beyond the string buffer is refused
        // before anything is written.
        if (valueLength > N) {
            return platform::core::kParamErr;
        }
        source = object.ValueString;
        outLength = valueLength;
        break;
    // Null and unlisted types are sent with an empty value.
    default:
        break;
    }
    // An empty span asks for the size only; outLength is already set.
    if (out.empty()) {
        return 0;
    }
    if (outLength > out.size()) {
        outLength = 0;
        return platform::core::kParamErr;
    }
    std::memcpy(out.data(), source, outLength);
    return 0;
}

template <std::size_t N>
int encode(const BasicPacket<N>& packet, std::span<uint8_t> out, uint16_t& length)
{
    // Set to 0 first, so every refusal leaves a length of 0.
    length = 0;
    if (packet.ObjectCount < 0 || packet.ObjectCount > kMaxBindings) {
        return platform::core::kParamErr;
    }
    const auto count = static_cast<uint32_t>(packet.ObjectCount);
    std::array<uint32_t, kMaxBindings> oidSizes{};
    std::array<uint32_t, kMaxBindings> valueSizes{};
    std::array<uint32_t, kMaxBindings> bindingSizes{};
    uint32_t listSize = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const BasicObject<N>& object = packet.Object[i];
        oidSizes[i] = oidContentsSize(object.OIDLength, object.Object);
        if (oidSizes[i] == 0 || oidSizes[i] > kMaxElement ||
            encodeOutData<N>(object.ValueType, object.ValueLength, {}, valueSizes[i], object) != 0) {
            return platform::core::kParamErr;
        }
        // Three octets of OID header, the OID, one value tag, the value's length field and the
        // value.
        bindingSizes[i] = 3 + oidSizes[i] + 1 + lengthFieldSize(valueSizes[i]) + valueSizes[i];
        if (bindingSizes[i] > kMaxElement) {
            return platform::core::kParamErr;
        }
        listSize += 3 + bindingSizes[i];
    }
    // Without a terminating zero strnlen returns the full buffer size, which the next check
    // refuses.
    const size_t communityLength = strnlen(reinterpret_cast<const char*>(packet.Community), sizeof packet.Community);
    if (listSize > kMaxElement || communityLength >= sizeof packet.Community) {
        return platform::core::kParamErr;
    }
    // Three integers take a tag and a length octet each, plus their contents; then comes the list
    // with its three-octet header. With no bindings and small numbers this is 6 + 1 + 1 + 1 + 3 =
    // 12.
    const uint32_t pduSize = 3 * 2 + headerIntegerSize(packet.RequestID) + headerIntegerSize(packet.ErrorStatus) +
                             headerIntegerSize(packet.ErrorIndex) + 3 + listSize;
    const auto communitySize = static_cast<uint32_t>(communityLength);
    // Version, community and PDU with their headers. Continuing the example with a six-letter
    // community: 2 + 1 + 1 + 1 + 6 + 3 + 12 = 26, and 29 octets once the outer header is added.
    const uint32_t messageSize =
        2 + headerIntegerSize(packet.Version) + 1 + lengthFieldSize(communitySize) + communitySize + 3 + pduSize;
    if (pduSize > kMaxElement || messageSize > kMaxElement) {
        return platform::core::kParamErr;
    }

    Writer w(out);
    w.constructedHeader(0x30, messageSize);
    w.headerInteger(packet.Version);
    w.byte(kTypeOctetString);
    w.valueLength(communitySize);
    w.bytes(packet.Community, communityLength);
    w.constructedHeader(static_cast<uint32_t>(packet.PDUType), pduSize);
    w.headerInteger(packet.RequestID);
    w.headerInteger(packet.ErrorStatus);
    w.headerInteger(packet.ErrorIndex);
    w.constructedHeader(0x30, listSize);
    for (uint32_t i = 0; i < count; ++i) {
        const BasicObject<N>& object = packet.Object[i];
        w.constructedHeader(0x30, bindingSizes[i]);
        w.oid(object.OIDLength, object.Object, oidSizes[i]);
        w.byte(static_cast<uint32_t>(object.ValueType));
        w.valueLength(valueSizes[i]);
        uint32_t written = 0;
        // Room is checked before a span is made at the cursor. An empty value gives an empty span,
        // which only measures and returns 0, so nothing is skipped.
        if (w.room() < valueSizes[i] ||
            encodeOutData<N>(object.ValueType, object.ValueLength, {w.cursor(), valueSizes[i]}, written, object) != 0) {
            return platform::core::kParamErr;
        }
        w.skip(written);
    }
    // One check covers all writes above, since a failure stays recorded. The buffer may be partly
    // filled, but length remains 0.
    if (w.failed()) {
        return platform::core::kParamErr;
    }
    length = static_cast<uint16_t>(w.size());
    return 0;
}

template void setPacketTable<256>(BasicPacket<256>&, uint16_t, const SNMPInputArray&, int16_t, std::string_view);
template void setPacketTable<512>(BasicPacket<512>&, uint16_t, const SNMPInputArray&, int16_t, std::string_view);
template int encode<256>(const BasicPacket<256>&, std::span<uint8_t>, uint16_t&);
template int encode<512>(const BasicPacket<512>&, std::span<uint8_t>, uint16_t&);
template int encodeOutData<256>(int16_t, uint32_t, std::span<uint8_t>, uint32_t&, const BasicObject<256>&);
template int encodeOutData<512>(int16_t, uint32_t, std::span<uint8_t>, uint32_t&, const BasicObject<512>&);

}  // namespace snmp::ber
