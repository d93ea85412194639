// Decoding reply messages. Every read is bounded by the element that holds
// it, and every element by the message.

#include <algorithm>
#include <cstring>

#include "snmp/ber.h"

namespace snmp::ber {
namespace {

// Reads tag-length-value elements from a span.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> data) : data_(data) {}

    bool atEnd() const { return pos_ >= data_.size(); }
    size_t position() const { return pos_; }

    // One element: its tag and its contents, which must lie inside the span.
    bool element(uint8_t& tag, std::span<const uint8_t>& contents)
    {
        // Failure can leave the position in the middle of an element, so a caller must stop
        // reading at the first false.
        if (atEnd()) {
            return false;
        }
        tag = data_[pos_++];
        size_t length = 0;
        // The length is compared with what is left, not added to the position, so a huge length
        // cannot wrap round and pass. The subtraction is sound because the position never passes
        // the end.
        if (!readLength(length) || length > data_.size() - pos_) {
            return false;
        }
        contents = data_.subspan(pos_, length);
        pos_ += length;
        return true;
    }

    // One element that must carry the expected tag.
    bool expect(uint8_t expected, std::span<const uint8_t>& contents)
    {
        uint8_t tag = 0;
        // An element with the wrong tag is still consumed, so this cannot be used to try one tag
        // and then another.
        return element(tag, contents) && tag == expected;
    }

private:
    // Short form, or long form with one to four octets; the indefinite
    // form does not occur in SNMP.
    bool readLength(size_t& length)
    {
        if (atEnd()) {
            return false;
        }
        const uint8_t first = data_[pos_++];
        if (first < 0x80) {
            length = first;
            return true;
        }
        // The low seven bits count the length octets that follow: 81 C8 is 200 and 82 01 2C is
        // 300. Four octets at most keep the value within 32 bits.
        const size_t octets = first & 0x7F;
        if (octets == 0 || octets > 4 || octets > data_.size() - pos_) {
            return false;
        }
        length = 0;
        for (size_t i = 0; i < octets; ++i) {
            length = (length << 8) | data_[pos_++];
        }
        return true;
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

// One base-128 subidentifier; false when truncated or over 32 bits.
bool readSubidentifier(std::span<const uint8_t> contents, size_t& pos, uint32_t& value)
{
    uint64_t result = 0;
    for (;;) {
        if (pos >= contents.size()) {
            return false;
        }
        const uint8_t octet = contents[pos++];
        result = (result << 7) | (octet & 0x7F);
        // Checking after every octet also keeps the 64-bit sum from overflowing, however long the
        // run. 8F FF FF FF 7F gives the largest accepted value, 0xFFFFFFFF; 90 80 80 80 00 is one
        // more and is refused.
        if (result > 0xFFFFFFFFull) {
            return false;
        }
        if ((octet & 0x80) == 0) {
            value = static_cast<uint32_t>(result);
            return true;
        }
    }
}

// Header integers are read as unsigned, because the encoder sends them without a leading zero. A
// request ID of 0x85 comes back as the single octet 85 and must read as 133, not as -123.
uint32_t headerInteger(std::span<const uint8_t> contents)
{
    return decodeUnsigned32(contents);
}

template <std::size_t N>
int decodeBinding(BasicObject<N>& object, std::span<const uint8_t> binding)
{
    Reader r(binding);
    std::span<const uint8_t> oid;
    if (!r.expect(0x06, oid) || decodeObject(oid, object.OIDLength, object.Object) != 0) {
        return kMalformed;
    }
    uint8_t tag = 0;
    std::span<const uint8_t> value;
    if (!r.element(tag, value)) {
        return kMalformed;
    }
    // Stored first, since decodeObjectValue chooses the field to fill by ValueType.
    object.ValueType = tag;
    return decodeObjectValue(object, value);
}

}  // namespace

// Takes the last four octets, so the leading zero of 00 FF FF FF FF is dropped. Empty contents
// give 0.
uint32_t decodeUnsigned32(std::span<const uint8_t> octets)
{
    return static_cast<uint32_t>(decodeUnsigned64(octets.size() > 4 ? octets.last(4) : octets));
}

// The result is the bit pattern of the signed number: a lone 85 becomes 0xFFFFFF85. The sign fill
// is shifted out completely once four octets have been read.
uint32_t decodeSigned32(std::span<const uint8_t> octets)
{
    // INTEGER is two's complement: FF is -1, 00 FF is 255.
    uint32_t value = !octets.empty() && (octets.front() & 0x80) != 0 ? 0xFFFFFFFFu : 0;
    for (const uint8_t octet : octets.size() > 4 ? octets.last(4) : octets) {
        value = (value << 8) | octet;
    }
    return value;
}

uint64_t decodeUnsigned64(std::span<const uint8_t> octets)
{
    uint64_t value = 0;
    for (const uint8_t octet : octets.size() > 8 ? octets.last(8) : octets) {
        value = (value << 8) | octet;
    }
    return value;
}

// Each octet gets a 16-bit entry of its own. With fewer than four octets the remaining entries
// keep their old values.
void decodeIpAddress(std::span<const uint8_t> octets, uint16_t* address)
{
    const size_t count = std::min<size_t>(octets.size(), 4);
    for (size_t k = 0; k < count; ++k) {
        address[k] = octets[k];
    }
}

int decodeObject(std::span<const uint8_t> contents, uint32_t& arcCount, uint32_t (&arcs)[kMaxArcs])
{
    // Cleared first, so a malformed OID leaves a count of 0 even if some arcs were already
    // written.
    arcCount = 0;
    size_t pos = 0;
    uint32_t first = 0;
    if (!readSubidentifier(contents, pos, first)) {
        return kMalformed;
    }
    // The first subidentifier is 40 times the first arc plus the second. 2B is 43, giving 1.3; 88
    // 37 is 1079, giving 2.999, since only a first arc of 2 allows a second of 40 or more.
    arcs[0] = first < 40 ? 0 : first < 80 ? 1 : 2;
    arcs[1] = first - 40 * arcs[0];
    uint32_t count = 2;
    while (pos < contents.size()) {
        // The count is tested before arcs[count] is written, so an OID with too many arcs is
        // refused, not cut short.
        if (count == static_cast<uint32_t>(kMaxArcs) || !readSubidentifier(contents, pos, arcs[count])) {
            return kMalformed;
        }
        ++count;
    }
    arcCount = count;
    return 0;
}

template <std::size_t N>
int decodeObjectValue(BasicObject<N>& object, std::span<const uint8_t> contents)
{
    switch (object.ValueType) {
    case kTypeInteger:
        object.ValueLong = decodeSigned32(contents);
        object.ValueLength = 1;
        break;
    case kTypeCounter:
    case kTypeGauge:
    case kTypeTimeTicks:
        object.ValueUnsigLong = decodeUnsigned32(contents);
        object.ValueLength = 1;
        break;
    case kTypeUnsigned64:
        object.ValueUnsigLongLong = decodeUnsigned64(contents);
        object.ValueLength = 1;
        break;
    case kTypeOctetString:
    case kTypeOpaque: {
        // Longer strings are cut to N octets and ValueLength holds the cut count. No terminator is
        // added, so readers must go by the length.
        const size_t count = std::min(contents.size(), N);
        std::memcpy(object.ValueString, contents.data(), count);
        object.ValueLength = static_cast<uint32_t>(count);
        break;
    }
    case kTypeNull:
        object.ValueLength = 0;
        break;
    case kTypeIpAddress:
        if (contents.size() != 4) {
            return kMalformed;
        }
        decodeIpAddress(contents, object.ValueIpAddr);
        object.ValueLength = 4;
        break;
    // Other tags are not an error: the value fields stay untouched and the caller can tell the
    // case from ValueType.
    default:
        break;
    }
    return 0;
}

template <std::size_t N>
int decode(BasicPacket<N>& packet, std::span<const uint8_t> message, uint16_t& messageLength)
{
    messageLength = 0;
    Reader outer(message);
    std::span<const uint8_t> body;
    if (!outer.expect(0x30, body)) {
        return kMalformed;
    }
    // The length of the contents without the outer header, capped at 0xFFFF. It is set before the
    // rest is parsed, so it is available even when a later field is malformed.
    messageLength = static_cast<uint16_t>(std::min<size_t>(body.size(), 0xFFFF));

    Reader r(body);
    std::span<const uint8_t> field;
    if (!r.expect(kTypeInteger, field)) {
        return kMalformed;
    }
    packet.Version = headerInteger(field);
    if (!r.expect(kTypeOctetString, field)) {
        return kMalformed;
    }
    // A long community is cut so that the terminating zero fits.
    const size_t communityLength = std::min(field.size(), sizeof packet.Community - 1);
    std::memcpy(packet.Community, field.data(), communityLength);
    packet.Community[communityLength] = 0;

    uint8_t pduTag = 0;
    std::span<const uint8_t> pdu;
    if (!r.element(pduTag, pdu)) {
        return kMalformed;
    }
    packet.PDUType = pduTag;

    Reader p(pdu);
    uint32_t* const header[] = {&packet.RequestID, &packet.ErrorStatus, &packet.ErrorIndex};
    for (uint32_t* target : header) {
        if (!p.expect(kTypeInteger, field)) {
            return kMalformed;
        }
        *target = headerInteger(field);
    }
    std::span<const uint8_t> list;
    if (!p.expect(0x30, list)) {
        return kMalformed;
    }
    Reader bindings(list);
    int16_t count = 0;
    while (!bindings.atEnd()) {
        std::span<const uint8_t> binding;
        // The count is tested first, so packet.Object is never indexed past kMaxBindings.
        if (count == kMaxBindings || !bindings.expect(0x30, binding) ||
            decodeBinding(packet.Object[count], binding) != 0) {
            return kMalformed;
        }
        ++count;
    }
    // Written only when every binding has decoded; after a failure the packet is partly filled and
    // ObjectCount keeps its former value.
    packet.ObjectCount = count;
    return 0;
}

// True when the first count arcs agree. Both arrays must hold that many; a count of 0 matches
// everything.
bool checkOID(uint32_t count, const uint32_t* a, const uint32_t* b)
{
    return std::equal(a, a + std::min<uint32_t>(count, kMaxArcs), b);
}

bool checkOID2(uint32_t count, const uint32_t* a, const uint32_t* b, uint32_t limit)
{
    limit = std::min<uint32_t>(limit, kMaxArcs);
    return limit != 0 && checkOID(count, a, b) && !std::equal(a, a + limit, b);
}

bool oidAfter(uint32_t aLength, const uint32_t* a, uint32_t bLength, const uint32_t* b)
{
    aLength = std::min<uint32_t>(aLength, kMaxArcs);
    bLength = std::min<uint32_t>(bLength, kMaxArcs);
    return std::lexicographical_compare(b, b + bLength, a, a + aLength);
}

// Request ID 0xFF85 is sent as FF 85, which an agent may read as -123 and send back in its
// shortest form, 85. Only IDs from 0xFF80 up can shrink to one octet this way.
bool replyIdMatches(uint32_t replyId, uint16_t requestId)
{
    return replyId == requestId || (requestId >= 0xFF80 && replyId == (requestId & 0xFFu));
}

// Copies a fixed 255 octets and does not stop at a zero, so the source must hold 255 and the
// destination 256.
void charCopy(uint8_t* destination, const uint8_t* source)
{
    constexpr size_t kField = 256;
    std::memcpy(destination, source, kField - 1);
    destination[kField - 1] = 0;
}

// The templates are defined in this source file, so other sources can link only against the sizes
// instantiated here.
template int decode<256>(BasicPacket<256>&, std::span<const uint8_t>, uint16_t&);
template int decode<512>(BasicPacket<512>&, std::span<const uint8_t>, uint16_t&);
template int decodeObjectValue<256>(BasicObject<256>&, std::span<const uint8_t>);
template int decodeObjectValue<512>(BasicObject<512>&, std::span<const uint8_t>);

}  // namespace snmp::ber
