#pragma once
// The records that describe an SNMP v1 request and a decoded message. Both
// SNMP libraries share them; they differ only in the size of a binding's
// value buffer (256 octets in the class library, 512 in the function
// library), hence the templates below.

#include <cstddef>
#include <cstdint>

namespace snmp {

inline constexpr int kMaxArcs = 128;          // arcs of one OID
inline constexpr int kMaxBindings = 10;       // variable bindings of one message
inline constexpr int kInputStringSize = 16;   // octets a request value can carry
inline constexpr int kWorkBufferSize = 5000;  // encode and receive buffers
// Arcs are encoded in at most four base-128 groups.
inline constexpr uint32_t kArcLimit = 1u << 28;

// PDU tags.
inline constexpr int16_t kGetRequest = 0xA0;
inline constexpr int16_t kGetNextRequest = 0xA1;
inline constexpr int16_t kGetResponse = 0xA2;
inline constexpr int16_t kSetRequest = 0xA3;

// Value tags the coder knows.
inline constexpr int16_t kTypeInteger = 2;
inline constexpr int16_t kTypeOctetString = 4;
inline constexpr int16_t kTypeNull = 5;
inline constexpr int16_t kTypeIpAddress = 64;
inline constexpr int16_t kTypeCounter = 65;
inline constexpr int16_t kTypeGauge = 66;
inline constexpr int16_t kTypeTimeTicks = 67;
inline constexpr int16_t kTypeOpaque = 68;
inline constexpr int16_t kTypeUnsigned64 = 80;

// Error status of a reply (RFC 1157).
inline constexpr uint32_t kNoError = 0;
inline constexpr uint32_t kNoSuchName = 2;

// One variable binding of a message.
template <std::size_t ValueSize>
struct BasicObject {
    uint32_t OIDLength;
    uint32_t Object[kMaxArcs];
    int16_t ValueType;
    uint32_t ValueLong;           // INTEGER
    uint32_t ValueUnsigLong;      // Counter, Gauge, TimeTicks
    uint16_t ValueIpAddr[4];      // one octet per entry, first octet first
    uint64_t ValueUnsigLongLong;  // tag 80
    uint32_t ValueLength;         // string octets; 1 for numbers, 4 for IpAddress
    uint8_t ValueString[ValueSize];
};

// A whole message.
template <std::size_t ValueSize>
struct BasicPacket {
    uint32_t Version;
    uint8_t Community[256];  // zero-terminated
    int16_t PDUType;
    uint32_t RequestID;
    uint32_t ErrorStatus;
    uint32_t ErrorIndex;
    int16_t ObjectCount;
    BasicObject<ValueSize> Object[kMaxBindings];
};

static_assert(sizeof(BasicObject<256>) == 808);
static_assert(offsetof(BasicObject<256>, ValueType) == 516);
static_assert(offsetof(BasicObject<256>, ValueUnsigLongLong) == 536);
static_assert(offsetof(BasicObject<256>, ValueString) == 548);
static_assert(sizeof(BasicObject<512>) == 1064);

}  // namespace snmp

// One requested variable; also the element of the OID tables.
struct SNMPInputObject {
    uint32_t OIDLength;
    uint32_t Object[snmp::kMaxArcs];
    int16_t ValueType;     // tag of the value to send; NULL for reads
    uint32_t ValueLength;  // string octets to send; 1 for INTEGER, 0 for NULL
    uint32_t Value;        // integer value
    uint8_t ValueString[snmp::kInputStringSize];
};

// A request description: 1 to 10 variables.
struct SNMPInputArray {
    int16_t ObjectCount;
    SNMPInputObject Object[snmp::kMaxBindings];
};

static_assert(sizeof(SNMPInputObject) == 544);
static_assert(offsetof(SNMPInputObject, ValueType) == 516);
static_assert(offsetof(SNMPInputObject, ValueString) == 528);
static_assert(sizeof(SNMPInputArray) == 5444);
