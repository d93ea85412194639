// The coder as members of the class library's base class.

#include <cstring>

#include "snmp/ber.h"
#include "snmp/snmp_control.h"

namespace {

// A length of zero or less, or a null pointer, gives an empty span. Without the length test a
// short of -1 would be cast to the largest size_t and the decoders would read far past the octets.
std::span<const uint8_t> octetsOf(short length, const uint8_t* octets)
{
    return length > 0 && octets != nullptr ? std::span<const uint8_t>(octets, static_cast<size_t>(length))
                                           : std::span<const uint8_t>();
}

}  // namespace

bool SNMPControl::CheckOID(uint32_t count, const uint32_t* a, const uint32_t* b)
{
    return snmp::ber::checkOID(count, a, b);
}

bool SNMPControl::CheckOID2(uint32_t count, const uint32_t* a, const uint32_t* b, uint32_t limit)
{
    return snmp::ber::checkOID2(count, a, b, limit);
}

// Both packet and input are dereferenced, so neither may be null. The community is taken from
// Settings.writeCommunity whatever pduType is.
void SNMPControl::SNMPSetpacketTable(SNMPPacket* packet, uint16_t requestId, const SNMPInputArray* input, short pduType)
{
    snmp::ber::setPacketTable(*packet, requestId, *input, pduType, Settings.writeCommunity);
}

short SNMPControl::SNMPEncode(const SNMPPacket* packet, uint8_t* buffer, uint16_t* length)
{
    // The caller gives no buffer size. The span claims kWorkBufferSize octets, so the buffer must
    // really have that many.
    return static_cast<short>(snmp::ber::encode(*packet, {buffer, snmp::kWorkBufferSize}, *length));
}

short SNMPControl::SNMPEncodeOutData(short type, uint32_t valueLength, uint8_t* out, uint32_t* outLength,
                                     const SNMPObject* object)
{
    // Without out only the octet count is wanted; with it, room for the value.
    uint32_t needed = 0;
    // The empty span makes this a counting pass, which leaves the octet count in needed.
    const int counted = snmp::ber::encodeOutData(type, valueLength, {}, needed, *object);
    if (out == nullptr || counted != 0) {
        *outLength = needed;
        return static_cast<short>(counted);
    }
    // The span is exactly as long as the first pass counted. The caller must have provided that
    // much room, since no capacity is passed in; a first call with a null out tells how much.
    return static_cast<short>(snmp::ber::encodeOutData(type, valueLength, {out, needed}, *outLength, *object));
}

short SNMPControl::SNMPDecode(SNMPPacket* packet, const uint8_t* buffer, uint32_t bufferLength, uint16_t* messageLength)
{
    return static_cast<short>(snmp::ber::decode(*packet, {buffer, bufferLength}, *messageLength));
}

short SNMPControl::SNMPDecodeObject(uint16_t length, const uint8_t* octets, uint16_t* arcCount, uint32_t* arcs)
{
    // Decoding goes to a local array, so the caller's arcs need room only for the arcs found, not
    // for kMaxArcs.
    uint32_t decoded[snmp::kMaxArcs] = {};
    uint32_t count = 0;
    const int result = snmp::ber::decodeObject({octets, length}, count, decoded);
    // This copy runs whatever result is, so arcs and arcCount agree even when an error is
    // returned. Entries from count onwards keep their old contents.
    std::memcpy(arcs, decoded, count * sizeof decoded[0]);
    *arcCount = static_cast<uint16_t>(count);
    return static_cast<short>(result);
}

short SNMPControl::SNMPDecodeObjectValue(SNMPObject* object, uint16_t length, const uint8_t* octets)
{
    return static_cast<short>(snmp::ber::decodeObjectValue(*object, {octets, length}));
}

void SNMPControl::CharCopy(uint8_t* destination, const uint8_t* source)
{
    snmp::ber::charCopy(destination, source);
}

void SNMPControl::SNMPEncodeInteger(uint32_t* outLength, uint8_t* out, uint32_t value, short width)
{
    *outLength = snmp::ber::encodeInteger(out, value, width);
}

void SNMPControl::SNMPEncodeIpAddress(uint8_t* out, const uint16_t* address)
{
    snmp::ber::encodeIpAddress(out, address);
}

void SNMPControl::SNMPEncodeString(uint32_t length, uint8_t* out, const uint8_t* source)
{
    // With a null out or a length of 0 nothing is written. No terminator is added, so the caller
    // has to keep the length.
    if (out != nullptr && length > 0) {
        std::memcpy(out, source, length);
    }
}

// Uses the same decoder as SNMPDecodeUnsigLong, so equal octets give equal bits; a caller that
// wants a signed number converts the result itself.
void SNMPControl::SNMPDecodeInteger(short length, const uint8_t* octets, uint32_t* result)
{
    *result = snmp::ber::decodeUnsigned32(octetsOf(length, octets));
}

void SNMPControl::SNMPDecodeUnsigLong(short length, const uint8_t* octets, uint32_t* result)
{
    *result = snmp::ber::decodeUnsigned32(octetsOf(length, octets));
}

void SNMPControl::SNMPDecodeUnsigLongLong(short length, const uint8_t* octets, uint64_t* result)
{
    *result = snmp::ber::decodeUnsigned64(octetsOf(length, octets));
}

void SNMPControl::SNMPDecodeString(short length, const uint8_t* octets, uint8_t* destination)
{
    // An empty source leaves destination untouched, and no terminator is written after the octets
    // in either case.
    const std::span<const uint8_t> source = octetsOf(length, octets);
    if (!source.empty()) {
        std::memcpy(destination, source.data(), source.size());
    }
}

void SNMPControl::SNMPDecodeIpAddress(short length, const uint8_t* octets, uint16_t* result)
{
    snmp::ber::decodeIpAddress(octetsOf(length, octets), result);
}
