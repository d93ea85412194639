// The bounded bit writers: bit order, unit order and the capacity rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "codec/bit_writer.h"
#include "test_codecs/plane_samples.h"

namespace codec {
namespace {

// Feeds codes of chosen lengths to the two writers and checks the bytes, position() and failed()
// they leave. A writer gets a buffer with a start and an end index; put collects bits, and flush
// stores the last, partly filled byte or unit, so results are read after it. Two tests run a pair
// of writers over the same random codes, setting repeat or putDrained against plain put.
TEST(LsbBitWriter, SendsBitZeroFirstAndPadsTheLastByteWithZeros)
{
    std::vector<uint8_t> out(4, 0xEE);
    LsbBitWriter w(out.data(), 0, out.size());
    // Three, seven and two bits make 12, so two bytes are used: 0xFB holds the first code and five
    // ones of the second, 0x05 the rest under four zero bits.
    w.put(3, 3);   // 110
    w.put(63, 7);  // 1111110
    w.put(1, 2);   // 10
    w.flush();
    EXPECT_FALSE(w.failed());
    ASSERT_EQ(w.position(), 2u);
    const auto expected = test_codecs::bitsToBytes("110 1111110 10");
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 2), expected);
    EXPECT_EQ(out[2], 0xEE);
}

TEST(LsbBitWriter, StopsAtItsEndAndSaysSo)
{
    std::vector<uint8_t> out(3, 0);
    // Start 1 and end 2 leave room for one byte, while 13 bits need two. position() counts from
    // the start of the buffer, so it stands at 2 after the failure.
    LsbBitWriter w(out.data(), 1, 2);
    w.put(0x1FDF, 13);
    w.flush();
    EXPECT_TRUE(w.failed());
    EXPECT_EQ(w.position(), 2u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 0);
}

TEST(LsbBitWriter, RepeatPutsTheSameBitsAgainAtAnyOffset)
{
    std::mt19937 random(52);
    for (unsigned lead : {0u, 3u, 7u, 8u, 13u}) {
        for (uint64_t count : {128u, 129u, 136u, 200u, 1000u, 1024u}) {
            SCOPED_TRACE(::testing::Message() << "lead " << lead << " count " << count);
            // The expected stream puts every code twice; the repeat puts the
            // second copy from the writer's own output.
            std::vector<std::pair<uint32_t, unsigned>> codes;
            for (uint64_t bits = 0; bits < count;) {
                // The last code is cut to the bits still missing, so the lengths add up to exactly
                // count.
                const unsigned length = std::min<unsigned>(1 + random() % 24, static_cast<unsigned>(count - bits));
                codes.emplace_back(random() & ((1u << length) - 1), length);
                bits += length;
            }
            std::vector<uint8_t> expected(300, 0);
            std::vector<uint8_t> got(300, 0);
            LsbBitWriter a(expected.data(), 0, expected.size());
            LsbBitWriter b(got.data(), 0, got.size());
            const uint32_t head = 0x1A5Bu & ((1u << lead) - 1);
            a.put(head, lead);
            b.put(head, lead);
            for (int copy = 0; copy < 2; ++copy) {
                for (const auto& [code, length] : codes) {
                    a.put(code, length);
                }
            }
            for (const auto& [code, length] : codes) {
                b.put(code, length);
            }
            // The source is a bit offset into the writer's own stream, just past the head. Nothing
            // is flushed before this call, so the last bits of the first copy may still be pending
            // and must be repeated too.
            b.repeat(lead, count);
            // One more bit shows whether repeat left the writer at the right offset for later
            // codes.
            b.put(1, 1);
            a.put(1, 1);
            a.flush();
            b.flush();
            EXPECT_FALSE(b.failed());
            EXPECT_EQ(b.position(), a.position());
            EXPECT_EQ(got, expected);
        }
    }
}

TEST(LsbBitWriter, RepeatStopsAtTheEnd)
{
    std::vector<uint8_t> out(40, 0xEE);
    LsbBitWriter w(out.data(), 0, 24);
    // Eight codes of 24 bits fill all 24 bytes, so the repeat finds no room; the buffer itself
    // goes on, to show an overrun.
    for (int k = 0; k < 8; ++k) {
        w.put(0xABCDEF, 24);
    }
    w.repeat(0, 192);
    w.flush();
    EXPECT_TRUE(w.failed());
    EXPECT_EQ(w.position(), 24u);
    EXPECT_EQ(out[24], 0xEE);
}

// Draining after every code must give the same bytes, the same position
// and the same failure as draining every 40 bits, up to the last byte of
// room.
TEST(LsbBitWriter, DrainingEveryCodeWritesWhatPutWrites)
{
    std::mt19937 random(24);
    for (int round = 0; round < 200; ++round) {
        const size_t room = 1 + random() % 40;
        std::vector<std::pair<uint32_t, unsigned>> codes(1 + random() % 30);
        for (auto& [code, length] : codes) {
            length = random() % 25;
            code = length == 0 ? 0 : static_cast<uint32_t>(random()) & ((1u << length) - 1);
        }
        std::vector<uint8_t> a(room, 0xEE);
        std::vector<uint8_t> b(room, 0xEE);
        LsbBitWriter wa(a.data(), 0, room);
        LsbBitWriter wb(b.data(), 0, room);
        for (const auto& [code, length] : codes) {
            wa.put(code, length);
            wb.putDrained(code, length);
        }
        wa.flush();
        wb.flush();
        SCOPED_TRACE(round);
        ASSERT_EQ(wb.failed(), wa.failed());
        ASSERT_EQ(wb.position(), wa.position());
        EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + static_cast<ptrdiff_t>(wb.position())),
                  std::vector<uint8_t>(a.begin(), a.begin() + static_cast<ptrdiff_t>(wa.position())));
    }
}

TEST(WordBitWriter, StoresUnitsOfSixteenBitsHighByteFirst)
{
    std::vector<uint8_t> out(4, 0xEE);
    WordBitWriter w(out.data(), 0, out.size());
    // The first code takes the low bits: 0x3FF << 6 | 0x2D = 0xFFED, stored as FF ED. The lone
    // last bit becomes the whole unit 0x0001.
    w.put(0x2D, 6);
    w.put(0x3FF, 10);  // 16 bits pending: one unit
    w.put(1, 1);
    w.flush();
    EXPECT_FALSE(w.failed());
    ASSERT_EQ(w.position(), 4u);
    EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0xED, 0x00, 0x01}));
}

TEST(WordBitWriter, RefusesAUnitThatDoesNotFitWhole)
{
    std::vector<uint8_t> out(3, 0xEE);
    WordBitWriter w(out.data(), 0, 3);
    // This unit takes bytes 0 and 1. The next bit needs two more bytes at flush, but one is left.
    w.put(0xFFFF, 16);
    w.put(1, 1);
    w.flush();
    EXPECT_TRUE(w.failed());
    EXPECT_EQ(out[2], 0xEE);
}

}  // namespace
}  // namespace codec
