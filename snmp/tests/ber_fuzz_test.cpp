// Seeded mutation runs of the decoder and random packets through the
// encoder. Run under the sanitizers, they must neither crash nor leave a
// packet outside its limits.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "ber_test_util.h"
#include "test_support/fuzz_run.h"

namespace {

using namespace snmp_test;

// The mutation test is given this count, the random packet test a quarter of it, 2000.
constexpr int kIterations = 8000;

// One hand-written GetRequest and one encoded five-binding reply, each binding with another value
// type, so that mutations start from messages that reach different value decoders.
std::vector<Bytes> seeds()
{
    std::vector<Bytes> out;
    out.push_back(hex("30 81 2D 02 01 00 04 06 70 75 62 6C 69 63 A0 81 1F 02 01 00 02 01 00 02 01 00 30 81 13 "
                      "30 81 10 06 81 0B 2B 06 01 02 01 19 03 02 01 03 01 05 00"));
    auto packet = newPacket();
    std::strcpy(reinterpret_cast<char*>(packet->Community), "public");
    packet->PDUType = snmp::kGetResponse;
    packet->RequestID = 0x1234;
    packet->ObjectCount = 5;
    const int16_t types[] = {snmp::kTypeInteger, snmp::kTypeOctetString, snmp::kTypeIpAddress, snmp::kTypeCounter,
                             snmp::kTypeUnsigned64};
    for (int i = 0; i < 5; ++i) {
        // The last arcs run from 200 to 204; being above 127 they take two octets each, which
        // gives the mutator multi-octet arcs to break.
        setOid(packet->Object[i], {1, 3, 6, 1, 4, 1, 32473, 1, 2, 2, 38, 2, 1, 10, 1, 200u + i});
        packet->Object[i].ValueType = types[i];
        packet->Object[i].ValueLong = 0x80000001;
        packet->Object[i].ValueUnsigLong = 77;
        packet->Object[i].ValueUnsigLongLong = 1ull << 50;
        packet->Object[i].ValueLength = 12;
        std::memcpy(packet->Object[i].ValueString, "status text!", 12);
    }
    // encoded returns an empty vector when the coder refuses a packet, so this one has to stay
    // encodable or the seed is lost.
    out.push_back(encoded(*packet));
    return out;
}

// Looks at every binding slot, not just the first ObjectCount, because a refused message may have
// been partly decoded. A failed ASSERT returns from this function only, not from the test that
// called it.
void checkLimits(const Packet& packet)
{
    ASSERT_LE(packet.ObjectCount, snmp::kMaxBindings);
    ASSERT_EQ(packet.Community[sizeof packet.Community - 1], 0);
    for (int i = 0; i < snmp::kMaxBindings; ++i) {
        ASSERT_LE(packet.Object[i].OIDLength, static_cast<uint32_t>(snmp::kMaxArcs));
        ASSERT_LE(packet.Object[i].ValueLength, 256u);
    }
}

TEST(BerFuzz, MutatedMessagesStayWithinTheirLimits)
{
    std::vector<std::string> messages;
    for (const Bytes& seed : seeds()) {
        messages.emplace_back(seed.begin(), seed.end());
    }
    // The mutator's boundary values hold every long form of a length.
    test_support::FuzzRun fuzz("ber_message", 20240611);
    int decoded = 0;
    fuzz.run(kIterations, messages, [&](const std::string& input) {
        const Bytes message(input.begin(), input.end());
        auto packet = newPacket();
        uint16_t messageLength = 0;
        // A copy of exactly the message's size lets the sanitizer see any read past it.
        const std::vector<uint8_t> exact(message);
        if (snmp::ber::decode(*packet, std::span<const uint8_t>(exact.data(), exact.size()), messageLength) == 0) {
            ++decoded;
        }
        // Checked after refusals too: the limits must hold whatever decode returned.
        checkLimits(*packet);
    });
    // The mutations leave some messages whole.
    EXPECT_GT(decoded, 0);
}

TEST(BerFuzz, RandomPacketsEncodeOnlyWhenTheyDecodeBack)
{
    // The fixed seed makes each run draw the same numbers, so a failure can be repeated.
    std::mt19937 random(7);
    int encodedCount = 0;
    for (int i = 0; i < kIterations / 4; ++i) {
        auto packet = newPacket();
        std::strcpy(reinterpret_cast<char*>(packet->Community), "public");
        packet->PDUType = snmp::kGetRequest;
        packet->RequestID = random() & 0xFFFF;
        // 0 to 11 bindings: 11 is one more than encode takes, and the loop below stops at
        // kMaxBindings so as not to write past the array.
        packet->ObjectCount = static_cast<int16_t>(random() % 12);
        for (int b = 0; b < std::min<int>(packet->ObjectCount, snmp::kMaxBindings); ++b) {
            Object& o = packet->Object[b];
            o.OIDLength = 2 + random() % 20;
            o.Object[0] = 1;
            o.Object[1] = 3;
            for (uint32_t a = 2; a < o.OIDLength; ++a) {
                // About one arc in three is any 32-bit number, the rest stay under 300. An arc of
                // 2^28 or more makes encode refuse the packet, so both outcomes come up.
                o.Object[a] = random() % 3 == 0 ? static_cast<uint32_t>(random()) : random() % 300;
            }
            const int16_t types[] = {snmp::kTypeNull, snmp::kTypeInteger, snmp::kTypeOctetString};
            o.ValueType = types[random() % 3];
            o.ValueLong = static_cast<uint32_t>(random());
            o.ValueLength = random() % 40;
        }
        Bytes out(snmp::kWorkBufferSize);
        uint16_t length = 0;
        if (snmp::ber::encode(*packet, out, length) != 0) {
            continue;
        }
        ++encodedCount;
        // At most 255 octets of contents after a header of three: 30, 81 and the length.
        ASSERT_LE(length, 258);
        auto back = newPacket();
        uint16_t messageLength = 0;
        // The span ends at length, so the decoder is not shown the unused rest of the work buffer.
        ASSERT_EQ(snmp::ber::decode(*back, std::span<const uint8_t>(out.data(), length), messageLength), 0);
        ASSERT_EQ(back->ObjectCount, packet->ObjectCount);
        ASSERT_EQ(back->RequestID, packet->RequestID & 0xFFFF);
        for (int b = 0; b < packet->ObjectCount; ++b) {
            ASSERT_EQ(back->Object[b].OIDLength, packet->Object[b].OIDLength);
            ASSERT_TRUE(
                snmp::ber::checkOID(packet->Object[b].OIDLength, back->Object[b].Object, packet->Object[b].Object));
            if (packet->Object[b].ValueType == snmp::kTypeInteger) {
                ASSERT_EQ(back->Object[b].ValueLong, packet->Object[b].ValueLong);
            }
        }
    }
    // Refusals are skipped silently, so this keeps the test from passing with hardly a packet
    // encoded.
    EXPECT_GT(encodedCount, 100);
}

}  // namespace
