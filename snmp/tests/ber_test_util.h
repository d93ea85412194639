/*
 * Turns short literals into packets and octets for the coder, and its octets back into text that a
 * test can compare. The usual path is inputOid, request, encoded and then hexOf. request and
 * encoded go through the coder under test, so expected octets have to come from hex or from
 * literals.
 */
#pragma once
// Small builders for coder tests: hex octets, OIDs and packets.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "snmp/ber.h"

namespace snmp_test {

using Packet = snmp::BasicPacket<256>;
using Object = snmp::BasicObject<256>;
using Bytes = std::vector<uint8_t>;

// "30 81 2D ..." to octets.
inline Bytes hex(std::string_view text)
{
    Bytes out;
    unsigned value = 0;
    int digits = 0;
    for (const char c : text) {
        const int nibble = c >= '0' && c <= '9'   ? c - '0'
                           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                  : -1;
        // Anything that is not a hex digit is skipped, even between the two digits of an octet. A
        // single digit left at the end is dropped: "2B 0" gives one octet.
        if (nibble < 0) {
            continue;
        }
        value = value * 16 + static_cast<unsigned>(nibble);
        if (++digits == 2) {
            out.push_back(static_cast<uint8_t>(value));
            value = 0;
            digits = 0;
        }
    }
    return out;
}

// Upper case with one space between octets and none at the ends; expected strings are compared as
// text and have to be written the same way.
inline std::string hexOf(const uint8_t* data, size_t length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        if (i > 0) {
            out += ' ';
        }
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

inline std::string hexOf(const Bytes& bytes)
{
    return hexOf(bytes.data(), bytes.size());
}

// Packets are large; tests keep them on the heap, cleared.
inline std::unique_ptr<Packet> newPacket()
{
    return std::make_unique<Packet>();
}

// Replaces the length but leaves older arcs beyond it, and the value, as they are. The list has to
// fit the object's arc array.
inline void setOid(Object& object, std::initializer_list<uint32_t> arcs)
{
    object.OIDLength = 0;
    for (const uint32_t arc : arcs) {
        object.Object[object.OIDLength++] = arc;
    }
}

inline SNMPInputObject inputOid(std::initializer_list<uint32_t> arcs, int16_t type = snmp::kTypeNull,
                                uint32_t value = 0)
{
    SNMPInputObject object{};
    for (const uint32_t arc : arcs) {
        object.Object[object.OIDLength++] = arc;
    }
    object.ValueType = type;
    // An integer has the length 1 whatever its size, as the decoder reports it too.
    object.ValueLength = type == snmp::kTypeInteger ? 1 : 0;
    object.Value = value;
    return object;
}

// A one-binding request packet.
inline std::unique_ptr<Packet> request(int16_t pdu, uint16_t id, const SNMPInputObject& object)
{
    SNMPInputArray input{};
    input.ObjectCount = 1;
    input.Object[0] = object;
    auto packet = newPacket();
    snmp::ber::setPacketTable(*packet, id, input, pdu, "vorna");
    return packet;
}

// A refusal by the encoder shows as an empty vector, so a test that needs a message should check
// for that.
inline Bytes encoded(const Packet& packet)
{
    Bytes out(snmp::kWorkBufferSize);
    uint16_t length = 0;
    if (snmp::ber::encode(packet, out, length) != 0) {
        return {};
    }
    out.resize(length);
    return out;
}

}  // namespace snmp_test
