/*
 * Checks the SNMP message coder in both directions: encoded packets against known octets,
 * hand-made replies against the decoded packet, and one against the other in a round trip. The
 * replies are nested from the inside out, values into bindings, bindings into a PDU and that into
 * a message, and decodeInto then runs the decoder on them. Bad input is expected to give kParamErr
 * when encoding and kMalformed when decoding. The limits are tested from both sides, the last
 * accepted value and the first refused one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "ber_test_util.h"
#include "test_support/harness_rule.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

using namespace snmp_test;
using platform::core::kParamErr;
using snmp::kMalformed;

// Twelve arcs that encode to eleven octets, because the leading 1.3 shares the octet 2B.
const SNMPInputObject kDeviceDescr = inputOid({1, 3, 6, 1, 2, 1, 25, 3, 2, 1, 3, 1});

// DER-style tag-length-value built independently of the coder under test.
Bytes tlv(uint8_t tag, const Bytes& contents)
{
    Bytes out{tag};
    const size_t n = contents.size();
    // Uses the shortest form of the length: 127 octets of contents need one length octet, 150 give
    // 81 96 and 300 give 82 01 2C. The encoder writes 81 even for an 11-octet OID, so these
    // messages show the decoder forms that its own encoder does not produce there.
    if (n < 0x80) {
        out.push_back(static_cast<uint8_t>(n));
    } else if (n <= 0xFF) {
        out.insert(out.end(), {0x81, static_cast<uint8_t>(n)});
    } else {
        out.insert(out.end(), {0x82, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
    }
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// A message with version 0, community "public" and a GetResponse PDU.
Bytes message(const Bytes& pduContents)
{
    return tlv(0x30, cat({tlv(0x02, {0}), tlv(0x04, hex("70 75 62 6C 69 63")), tlv(0xA2, pduContents)}));
}

// Request id 7, error status and index 0.
const Bytes kPduHeader = cat({tlv(0x02, {7}), tlv(0x02, {0}), tlv(0x02, {0})});

// A GetResponse with the given variable bindings.
Bytes response(const std::vector<Bytes>& bindings)
{
    // Each entry is the bare contents of one binding, the OID followed by the value; the loop
    // gives it its own 0x30 header, and the list then gets another.
    Bytes list;
    for (const Bytes& binding : bindings) {
        list = cat({list, tlv(0x30, binding)});
    }
    return message(cat({kPduHeader, tlv(0x30, list)}));
}

// 1.3 becomes 40 * 1 + 3 = 0x2B. 32473 is 1 * 16384 + 125 * 128 + 89, so its base-128 digits are
// 81 FD 59, with the top bit set on all but the last.
const Bytes kOid = tlv(0x06, hex("2B 06 01 04 01 81 FD 59 01"));  // 1.3.6.1.4.1.32473.1

// Drops the message length; tests that check it call decode themselves.
int decodeInto(Packet& packet, const Bytes& message)
{
    uint16_t messageLength = 0;
    return snmp::ber::decode(packet, message, messageLength);
}

// The sequences, the PDU and the OID carry an 81 length even when it is below 128, while integers,
// the community and the null use the short form. The outer 2D is 45: 3 for the version, 8 for the
// community and 34 for the PDU.
TEST(BerEncode, GetRequestMatchesTheReferenceOctets)
{
    auto packet = request(snmp::kGetRequest, 0, kDeviceDescr);
    EXPECT_EQ(hexOf(encoded(*packet)),
              "30 81 2D 02 01 00 04 06 70 75 62 6C 69 63 A0 81 1F 02 01 00 02 01 00 02 01 00 30 81 13 30 81 10 "
              "06 81 0B 2B 06 01 02 01 19 03 02 01 03 01 05 00");
}

struct EncodeCase {
    const char* name;
    int16_t pdu;
    uint16_t id;
    SNMPInputObject object;
    const char* expected;  // octets the message must contain
};

TEST(BerEncode, HeaderValueAndArcVectors)
{
    // A value with its top bit set gets a leading 00 to stay positive: 200 is 00 C8 and 2^31 takes
    // five octets. The request id goes out without it, 255 as FF. Arcs are base 128: 2699 = 21 *
    // 128 + 11 gives 95 0B, 16384 = 128 * 128 gives 81 80 00, and 2^28 - 1 fills four octets, the
    // longest arc the encoder writes.
    const EncodeCase cases[] = {
        {"request id 255", snmp::kGetRequest, 255, kDeviceDescr, "A0 81 1F 02 01 FF 02 01 00"},
        {"request id 300", snmp::kGetRequest, 300, kDeviceDescr, "A0 81 20 02 02 01 2C 02 01 00"},
        {"integer 0", snmp::kSetRequest, 1, inputOid({1, 3, 6, 1, 2}, snmp::kTypeInteger, 0), "02 01 00"},
        {"integer 256", snmp::kSetRequest, 1, inputOid({1, 3, 6, 1, 2}, snmp::kTypeInteger, 256), "02 02 01 00"},
        {"integer 200", snmp::kSetRequest, 1, inputOid({1, 3, 6, 1, 2}, snmp::kTypeInteger, 200), "02 02 00 C8"},
        {"integer 2^31", snmp::kSetRequest, 1, inputOid({1, 3, 6, 1, 2}, snmp::kTypeInteger, 0x80000000),
         "02 05 00 80 00 00 00"},
        {"arc 2699", snmp::kGetRequest, 1, inputOid({1, 3, 6, 1, 4, 1, 2699}), "06 81 07 2B 06 01 04 01 95 0B 05 00"},
        {"arc 16384", snmp::kGetRequest, 1, inputOid({1, 3, 6, 1, 16384}), "06 81 06 2B 06 01 81 80 00 05 00"},
        {"arc 2^28-1", snmp::kGetRequest, 1, inputOid({1, 3, 0x0FFFFFFF}), "06 81 05 2B FF FF FF 7F"},
    };
    for (const EncodeCase& c : cases) {
        auto packet = request(c.pdu, c.id, c.object);
        const std::string octets = hexOf(encoded(*packet));
        EXPECT_NE(octets.find(c.expected), std::string::npos) << c.name << ": " << octets;
    }
}

// Both packets are built with "vorna" as the write community; the PDU type decides whether
// setPacketTable uses it or falls back to "public".
TEST(BerEncode, SetRequestsCarryTheWriteCommunity)
{
    EXPECT_STREQ(reinterpret_cast<const char*>(request(snmp::kSetRequest, 1, kDeviceDescr)->Community), "vorna");
    EXPECT_STREQ(reinterpret_cast<const char*>(request(snmp::kGetNextRequest, 1, kDeviceDescr)->Community), "public");
}

TEST(BerEncode, RefusesWhatItCannotWriteCorrectly)
{
    struct Case {
        const char* name;
        // Breaks one rule in an otherwise valid packet, so that a refusal can only come from that
        // rule.
        void (*spoil)(Packet&);
    };
    const Case cases[] = {
        {"arc of 2^28", [](Packet& p) { p.Object[0].Object[5] = 1u << 28; }},
        {"one arc", [](Packet& p) { p.Object[0].OIDLength = 1; }},
        {"129 arcs", [](Packet& p) { p.Object[0].OIDLength = 129; }},
        {"first arc 3", [](Packet& p) { p.Object[0].Object[0] = 3; }},
        {"second arc 40 under 1", [](Packet& p) { p.Object[0].Object[1] = 40; }},
        {"11 bindings", [](Packet& p) { p.ObjectCount = 11; }},
        {"negative count", [](Packet& p) { p.ObjectCount = -1; }},
        {"string longer than its buffer",
         [](Packet& p) {
             p.Object[0].ValueType = snmp::kTypeOctetString;
             p.Object[0].ValueLength = 257;
         }},
        {"unterminated community", [](Packet& p) { std::memset(p.Community, 'a', sizeof p.Community); }},
        {"message over 255 octets",
         [](Packet& p) {
             p.ObjectCount = 10;
             for (int i = 0; i < 10; ++i) {
                 // The first pass copies the binding onto itself. Each binding needs at least 32
                 // octets, 14 for the OID and 18 for the string, so ten of them pass 255 although
                 // none does alone.
                 p.Object[i] = p.Object[0];
                 p.Object[i].ValueType = snmp::kTypeOctetString;
                 p.Object[i].ValueLength = 16;
             }
         }},
        {"binding over 255 octets",
         [](Packet& p) {
             p.Object[0].ValueType = snmp::kTypeOctetString;
             // 240 octets of text, 14 for the OID and at least 2 for the string's header make 256,
             // just over the limit.
             p.Object[0].ValueLength = 240;
         }},
    };
    for (const Case& c : cases) {
        auto packet = request(snmp::kGetRequest, 1, kDeviceDescr);
        c.spoil(*packet);
        Bytes out(snmp::kWorkBufferSize, 0xEE);
        // Starts at 99 so that the 0 expected below must have been written by encode itself.
        uint16_t length = 99;
        EXPECT_EQ(snmp::ber::encode(*packet, out, length), kParamErr) << c.name;
        EXPECT_EQ(length, 0) << c.name;
    }
}

TEST(BerEncode, RefusesAnOutputBufferThatIsTooSmall)
{
    auto packet = request(snmp::kGetRequest, 0, kDeviceDescr);
    // The message takes 48 octets, 45 of contents and 3 of header, so this buffer is one short and
    // the next one fits exactly.
    Bytes out(47);
    uint16_t length = 0;
    EXPECT_EQ(snmp::ber::encode(*packet, out, length), kParamErr);
    Bytes exact(48);
    EXPECT_EQ(snmp::ber::encode(*packet, exact, length), 0);
    EXPECT_EQ(length, 48);
}

TEST(BerRoundTrip, EveryValueTypeDecodesAsEncoded)
{
    auto packet = newPacket();
    std::strcpy(reinterpret_cast<char*>(packet->Community), "public");
    packet->PDUType = snmp::kGetResponse;
    packet->RequestID = 4711;
    packet->ErrorStatus = 2;
    packet->ErrorIndex = 3;
    packet->ObjectCount = 9;
    const int16_t types[] = {snmp::kTypeInteger,   snmp::kTypeOctetString, snmp::kTypeNull,
                             snmp::kTypeIpAddress, snmp::kTypeCounter,     snmp::kTypeGauge,
                             snmp::kTypeTimeTicks, snmp::kTypeOpaque,      snmp::kTypeUnsigned64};
    for (int i = 0; i < 9; ++i) {
        Object& o = packet->Object[i];
        // The last arc is the binding's index, so bindings that change places are noticed.
        setOid(o, {1, 3, 6, 1, 4, 1, 32473, static_cast<uint32_t>(i)});
        o.ValueType = types[i];
    }
    // Goes out as 00 FF FF FF FF to stay positive; the decoder keeps the last four octets and
    // gives the same 32 bits back.
    packet->Object[0].ValueLong = 0xFFFFFFFF;
    std::memcpy(packet->Object[1].ValueString, "abc", 3);
    packet->Object[1].ValueLength = 3;
    const uint16_t address[4] = {192, 168, 1, 2};
    std::memcpy(packet->Object[3].ValueIpAddr, address, sizeof address);
    packet->Object[4].ValueUnsigLong = 3000000000u;
    packet->Object[5].ValueUnsigLong = 7;
    packet->Object[6].ValueUnsigLong = 100;
    // The zero in the middle shows that the value is copied by its length and not as a C string.
    std::memcpy(packet->Object[7].ValueString, "\x01\x00\x02", 3);
    packet->Object[7].ValueLength = 3;
    packet->Object[8].ValueUnsigLongLong = (1ull << 40) + 5;

    const Bytes message = encoded(*packet);
    ASSERT_FALSE(message.empty());
    auto decoded = newPacket();
    uint16_t messageLength = 0;
    ASSERT_EQ(snmp::ber::decode(*decoded, message, messageLength), 0);
    // decode reports the length of the contents, without the three octets of the outer header.
    EXPECT_EQ(messageLength, message.size() - 3);
    EXPECT_EQ(decoded->PDUType, snmp::kGetResponse);
    EXPECT_EQ(decoded->RequestID, 4711u);
    EXPECT_EQ(decoded->ErrorStatus, 2u);
    EXPECT_EQ(decoded->ErrorIndex, 3u);
    ASSERT_EQ(decoded->ObjectCount, 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(decoded->Object[i].OIDLength, 8u);
        EXPECT_EQ(decoded->Object[i].Object[7], static_cast<uint32_t>(i));
        EXPECT_EQ(decoded->Object[i].ValueType, types[i]);
    }
    EXPECT_EQ(decoded->Object[0].ValueLong, 0xFFFFFFFFu);
    EXPECT_EQ(decoded->Object[1].ValueLength, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded->Object[1].ValueString)), "abc");
    EXPECT_EQ(decoded->Object[2].ValueLength, 0u);
    EXPECT_EQ(std::memcmp(decoded->Object[3].ValueIpAddr, address, sizeof address), 0);
    EXPECT_EQ(decoded->Object[4].ValueUnsigLong, 3000000000u);
    EXPECT_EQ(decoded->Object[5].ValueUnsigLong, 7u);
    EXPECT_EQ(decoded->Object[6].ValueUnsigLong, 100u);
    EXPECT_EQ(std::memcmp(decoded->Object[7].ValueString, "\x01\x00\x02", 3), 0);
    EXPECT_EQ(decoded->Object[8].ValueUnsigLongLong, (1ull << 40) + 5);
}

TEST(BerDecode, LongBindingIsFollowedByTheNextOne)
{
    // The first binding holds 164 octets, 11 for the OID and 153 for the string, so its length
    // takes the 81 form. If the decoder took the wrong header size, it would look for the second
    // binding in the wrong place.
    const Bytes message = response({cat({kOid, tlv(0x04, Bytes(150, 'x'))}), cat({kOid, tlv(0x02, {5})})});
    auto packet = newPacket();
    ASSERT_EQ(decodeInto(*packet, message), 0);
    ASSERT_EQ(packet->ObjectCount, 2);
    EXPECT_EQ(packet->Object[0].ValueLength, 150u);
    EXPECT_EQ(packet->Object[1].ValueLong, 5u);
    EXPECT_EQ(packet->RequestID, 7u);
}

TEST(BerDecode, FirstTagNotSequenceLeavesThePacketUntouched)
{
    Bytes message = response({cat({kOid, tlv(0x02, {5})})});
    // 0x31 is a SET. The check of the first tag has to come before anything is written, since the
    // packet is compared with a cleared one byte for byte.
    message[0] = 0x31;
    auto packet = newPacket();
    EXPECT_EQ(decodeInto(*packet, message), kMalformed);
    EXPECT_EQ(std::memcmp(packet.get(), newPacket().get(), sizeof(Packet)), 0);
}

TEST(BerDecode, IntegerValues)
{
    struct Case {
        Bytes contents;
        uint32_t value;
    };
    // Short contents are sign-extended to 32 bits, so FD gives 0xFFFFFFFD, while a leading 00
    // keeps 00 FF at 255. Longer contents lose their first octets, and empty contents count as 0
    // instead of being refused.
    const Case cases[] = {
        {hex("FF"), 0xFFFFFFFF},  // -1: INTEGER is two's complement
        {hex("FD"), 0xFFFFFFFD},  // -3, as agents report "some remaining"
        {hex("00 FF"), 255},
        {hex("00 C8"), 200},
        {hex("00 FF FF FF FF"), 0xFFFFFFFF},
        {hex("01 02 03 04 05"), 0x02030405},  // the last four octets
        {{}, 0},
    };
    for (const Case& c : cases) {
        auto packet = newPacket();
        ASSERT_EQ(decodeInto(*packet, response({cat({kOid, tlv(0x02, c.contents)})})), 0);
        EXPECT_EQ(packet->Object[0].ValueLong, c.value) << hexOf(c.contents);
        EXPECT_EQ(packet->Object[0].ValueLength, 1u);
    }
}

TEST(BerDecode, StringValuesAreBoundedByTheValueBuffer)
{
    auto empty = newPacket();
    ASSERT_EQ(decodeInto(*empty, response({cat({kOid, tlv(0x04, {})})})), 0);
    EXPECT_EQ(empty->Object[0].ValueLength, 0u);
    EXPECT_EQ(empty->Object[0].ValueString[0], 0);

    // Text that is too long is cut to 256 octets and decode still returns 0. The 256th octet is
    // then text and not a terminator, so a reader has to go by ValueLength.
    Bytes text(300, 'y');
    auto packet = newPacket();
    // Fills the second binding with a pattern, so that a write past the end of the first value
    // shows.
    std::memset(&packet->Object[1], 0x5A, sizeof(Object));
    ASSERT_EQ(decodeInto(*packet, response({cat({kOid, tlv(0x04, text)})})), 0);
    EXPECT_EQ(packet->Object[0].ValueLength, 256u);
    EXPECT_EQ(packet->Object[0].ValueString[255], 'y');
    // The next binding's memory is not touched.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&packet->Object[1])[0], 0x5A);
}

TEST(BerDecode, FirstSubidentifierOfSeveralOctets)
{
    uint32_t arcs[snmp::kMaxArcs] = {};
    uint32_t count = 0;
    // 88 37 is 8 * 128 + 55 = 1079. From 80 up the first arc is 2 and the second is the rest, here
    // 999.
    ASSERT_EQ(snmp::ber::decodeObject(hex("88 37 03"), count, arcs), 0);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(arcs[0], 2u);
    EXPECT_EQ(arcs[1], 999u);
    EXPECT_EQ(arcs[2], 3u);
}

TEST(BerDecode, LimitsAreAcceptedUpToTheBoundary)
{
    // Ten bindings and, further down, 128 arcs are the last accepted sizes; the malformed corpus
    // holds 11 and 129.
    std::vector<Bytes> ten(10, cat({kOid, tlv(0x05, {})}));
    auto packet = newPacket();
    ASSERT_EQ(decodeInto(*packet, response(ten)), 0);
    EXPECT_EQ(packet->ObjectCount, 10);

    Bytes arcs128 = hex("2B");
    arcs128.resize(127, 0x01);  // 2 + 126 arcs
    auto longOid = newPacket();
    ASSERT_EQ(decodeInto(*longOid, response({cat({tlv(0x06, arcs128), tlv(0x05, {})})})), 0);
    EXPECT_EQ(longOid->Object[0].OIDLength, 128u);
}

TEST(BerDecode, MalformedCorpusIsRefused)
{
    const Bytes intValue = cat({kOid, tlv(0x02, {1})});
    Bytes arcs129 = hex("2B");
    arcs129.resize(128, 0x01);
    const Bytes valid = response({intValue});
    struct Case {
        const char* name;
        Bytes message;
    };
    // Most cases break one rule in a message that is otherwise well formed. In "arc over 32 bits"
    // the octets 90 80 80 80 00 stand for 16 * 2^28 = 2^32, one more than fits. "five length
    // octets" is refused for the number of octets, although the length they give is only 3. In
    // "community past the end" the outer length is right and only the inner 9 reaches too far.
    std::vector<Case> cases = {
        {"empty", {}},
        {"11 bindings", response(std::vector<Bytes>(11, intValue))},
        {"129 arcs", response({cat({tlv(0x06, arcs129), tlv(0x05, {})})})},
        {"arc over 32 bits", response({cat({tlv(0x06, hex("2B 90 80 80 80 00")), tlv(0x05, {})})})},
        {"truncated arc", response({cat({tlv(0x06, hex("2B 86")), tlv(0x05, {})})})},
        {"empty oid", response({cat({tlv(0x06, {}), tlv(0x05, {})})})},
        {"IpAddress of 3 octets", response({cat({kOid, tlv(0x40, hex("0A 00 01"))})})},
        {"binding without value", response({kOid})},
        {"binding not a sequence", message(cat({kPduHeader, tlv(0x30, tlv(0x31, {}))}))},
        {"oid tag not 6", response({cat({tlv(0x04, hex("2B 06")), tlv(0x05, {})})})},
        {"indefinite length", hex("30 80 02 01 00 00 00")},
        {"five length octets", hex("30 85 00 00 00 00 03 02 01 00")},
        {"length past the end", hex("30 81 40 02 01 00")},
        {"community past the end", hex("30 08 02 01 00 04 09 70 75 62")},
        {"missing request id", message({})},
        {"missing binding list", message(kPduHeader)},
    };
    // Every strict prefix of a valid reply is incomplete.
    for (size_t n = 0; n < valid.size(); ++n) {
        cases.push_back({"prefix", Bytes(valid.begin(), valid.begin() + static_cast<long>(n))});
    }
    for (const Case& c : cases) {
        auto packet = newPacket();
        EXPECT_EQ(decodeInto(*packet, c.message), kMalformed) << c.name << ": " << hexOf(c.message);
        // After a refusal a caller that loops up to ObjectCount must find no bindings.
        EXPECT_LE(packet->ObjectCount, 0) << c.name;
    }
    auto packet = newPacket();
    // The whole message decodes, so the prefixes were refused for being cut short and not for what
    // they hold.
    EXPECT_EQ(decodeInto(*packet, valid), 0);
}

TEST(BerOid, Comparisons)
{
    const uint32_t a[] = {1, 3, 6, 1, 5};
    const uint32_t b[] = {1, 3, 6, 1, 7};
    const uint32_t c[] = {1, 3, 6, 2, 5};
    // a and b differ only in the fifth arc, a and c already in the fourth, so four arcs are enough
    // to tell the pairs apart.
    EXPECT_TRUE(snmp::ber::checkOID(4, a, b));
    EXPECT_FALSE(snmp::ber::checkOID(4, a, c));
    // checkOID2 asks for more than an equal prefix: identical OIDs fail, and so does a last
    // argument of 0 with a pair that passes with 5.
    EXPECT_TRUE(snmp::ber::checkOID2(4, a, b, 5));
    EXPECT_FALSE(snmp::ber::checkOID2(4, a, a, 5));  // has not moved on
    EXPECT_FALSE(snmp::ber::checkOID2(4, a, b, 0));
    // The order is strict, so an OID does not come after itself. ColumnWalk relies on this to stop
    // at an agent that repeats a row.
    EXPECT_TRUE(snmp::ber::oidAfter(5, b, 5, a));
    EXPECT_FALSE(snmp::ber::oidAfter(5, a, 5, a));
    EXPECT_TRUE(snmp::ber::oidAfter(5, a, 4, a));  // a child sorts after its parent
    EXPECT_FALSE(snmp::ber::oidAfter(4, a, 5, a));
}

TEST(BerText, CharCopyKeepsTheFieldTerminated)
{
    uint8_t source[256];
    std::memset(source, 'z', sizeof source);
    uint8_t field[256];
    // The source has no zero in its 256 octets, so the copy has to give up the last character for
    // the terminator; without it strlen would run past the field.
    snmp::ber::charCopy(field, source);
    EXPECT_EQ(std::strlen(reinterpret_cast<char*>(field)), 255u);
}

TEST(BerValues, StandaloneCoders)
{
    uint8_t out[8] = {};
    EXPECT_EQ(snmp::ber::encodeInteger(out, 0x1234, 4), 2u);
    EXPECT_EQ(hexOf(out, 2), "12 34");
    EXPECT_EQ(snmp::ber::encodeInteger(out, 0x1234C8, 1), 2u);  // the low octet only, kept positive
    EXPECT_EQ(hexOf(out, 2), "00 C8");
    // Without an output buffer encodeInteger only measures: 0 takes one octet.
    EXPECT_EQ(snmp::ber::encodeInteger(nullptr, 0, 4), 1u);
    // 0x10A does not fit an octet; its low eight bits, 0A, are what is written.
    const uint16_t address[4] = {0x10A, 0x0B, 0x0C, 0x0D};
    snmp::ber::encodeIpAddress(out, address);
    EXPECT_EQ(hexOf(out, 4), "0A 0B 0C 0D");
    uint16_t decoded[4] = {};
    snmp::ber::decodeIpAddress(hex("01 02 03 04 05"), decoded);
    EXPECT_EQ(decoded[3], 4);
    // Nine octets are one too many for 64 bits, so the leading 01 drops out.
    EXPECT_EQ(snmp::ber::decodeUnsigned64(hex("01 02 03 04 05 06 07 08 09")), 0x0203040506070809ull);
}

// openssl's parser is an independent reader of what we encode.
TEST(BerEncode, OpensslReadsOurMessages)
{
    test_support::TempRoot root;
    auto set =
        request(snmp::kSetRequest, 300, inputOid({1, 3, 6, 1, 4, 1, 32473, 2699, 16384}, snmp::kTypeInteger, 200));
    const Bytes message = encoded(*set);
    const std::string file = (root.dir() / "set.der").string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before openssl opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
    const auto parsed = test_support::runCommand({"openssl", "asn1parse", "-inform", "DER", "-in", file});
    if (parsed.exitCode == -1 || parsed.err.find("not found") != std::string::npos) {
        VORNA_SKIP_OR_FAIL("openssl is not installed");
    }
    ASSERT_EQ(parsed.exitCode, 0) << parsed.err;
    // These are openssl's own spellings: context tag 3 is the SetRequest, 012C the request id 300
    // and C8 the value 200. Without its leading zero the value would be read as negative and
    // printed as -38, which the last check rules out.
    for (const char* line : {"OCTET STRING      :vorna", "cont [ 3 ]", "INTEGER           :012C",
                             "OBJECT            :1.3.6.1.4.1.32473.2699.16384", "INTEGER           :C8"}) {
        EXPECT_NE(parsed.out.find(line), std::string::npos) << line << "\n" << parsed.out;
    }
    EXPECT_EQ(parsed.out.find("-38"), std::string::npos) << parsed.out;
}

}  // namespace
