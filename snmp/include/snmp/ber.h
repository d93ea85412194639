#pragma once
// The SNMP v1 message coder shared by both SNMP libraries: filling a request
// packet, encoding it in BER and decoding a reply. The encoder refuses what it
// cannot write correctly; the decoder reads nothing outside the message it is
// given and refuses a message that does not fit the packet's arrays.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "snmp/results.h"
#include "snmp/snmp_records.h"

namespace snmp::ber {

// encode() answers platform::core::kParamErr when the packet cannot be
// written as a correct message (an element over 255 octets, an arc of 2^28
// or more, a bad count) or does not fit; decode() answers kMalformed.

// Fills a request: version 0, the write community for SetRequests and
// "public" for all others, the id, and the input's variables.
template <std::size_t N>
void setPacketTable(BasicPacket<N>& packet, uint16_t requestId, const SNMPInputArray& input, int16_t pduType,
                    std::string_view writeCommunity);

// Encodes the packet into out; length receives the number of octets.
// Returns 0, or kParamErr with length 0.
template <std::size_t N>
int encode(const BasicPacket<N>& packet, std::span<uint8_t> out, uint16_t& length);

// The octets of one value of the given type. With an empty out only their
// number is computed. Returns 0, or kParamErr when the value length exceeds
// the value buffer or out is too small.
template <std::size_t N>
int encodeOutData(int16_t type, uint32_t valueLength, std::span<uint8_t> out, uint32_t& outLength,
                  const BasicObject<N>& object);

// Decodes one message into a cleared packet; messageLength receives the
// length of the outer sequence's contents. Returns 0, or kMalformed (the
// packet then holds what was decoded before the fault).
template <std::size_t N>
int decode(BasicPacket<N>& packet, std::span<const uint8_t> message, uint16_t& messageLength);

// The contents of an OBJECT IDENTIFIER into arcs. Returns 0, or kMalformed
// for empty or truncated contents, an arc over 32 bits or more than 128 arcs.
int decodeObject(std::span<const uint8_t> contents, uint32_t& arcCount, uint32_t (&arcs)[kMaxArcs]);

// A value of the object's ValueType into the object; string values longer
// than the value buffer are cut to it. Returns 0, or kMalformed for an
// IpAddress that is not four octets.
template <std::size_t N>
int decodeObjectValue(BasicObject<N>& object, std::span<const uint8_t> contents);

// True when the first count arcs of a and b are equal.
bool checkOID(uint32_t count, const uint32_t* a, const uint32_t* b);
// True when the first count arcs are equal and the arrays differ somewhere
// within their first limit arcs; false when limit is 0.
bool checkOID2(uint32_t count, const uint32_t* a, const uint32_t* b, uint32_t limit);
// True when OID a (aLength arcs) sorts after OID b in SNMP order.
bool oidAfter(uint32_t aLength, const uint32_t* a, uint32_t bLength, const uint32_t* b);

// True when a reply's id answers the request id. Agents read the ids we
// send in two octets from 0xFF80 on as negative numbers and echo them in one
// octet; both forms match.
bool replyIdMatches(uint32_t replyId, uint16_t requestId);

// Copies a whole 256-byte value into a 256-byte text field, keeping the
// field terminated (its last byte is always 0).
void charCopy(uint8_t* destination, const uint8_t* source);

// Standalone value coders.
// The low width octets of value as a BER integer: leading zero octets
// dropped, one 0x00 kept in front of a high bit. Returns the octet count;
// out may be null. width is 1 to 4.
uint32_t encodeInteger(uint8_t* out, uint32_t value, int16_t width);
// Four octets, the low octet of each entry.
void encodeIpAddress(uint8_t* out, const uint16_t* address);
// Big-endian unsigned composition; only the last 4 (8) octets count.
uint32_t decodeUnsigned32(std::span<const uint8_t> octets);
// An INTEGER's two's-complement octets, sign-extended to 32 bits.
uint32_t decodeSigned32(std::span<const uint8_t> octets);
uint64_t decodeUnsigned64(std::span<const uint8_t> octets);
// Octet k into entry k, for the first four octets there are.
void decodeIpAddress(std::span<const uint8_t> octets, uint16_t* address);

}  // namespace snmp::ber
