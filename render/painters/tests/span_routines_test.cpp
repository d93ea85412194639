// The block routines of every instruction set against their plain
// definitions, at every length and start alignment that their head, vector
// and tail loops split differently.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/painters/painters.h"

namespace render::painters {
namespace {

// avx2Routines() may return null. The set then stays out of the list, so the test below never
// dereferences a missing one and checks SSE2 alone.
std::vector<const SpanRoutines*> allRoutines()
{
    std::vector<const SpanRoutines*> all = {&sse2Routines()};
    if (avx2Routines() != nullptr) {
        all.push_back(avx2Routines());
    }
    return all;
}

// Each routine runs on one copy of random data and its definition on another, and the whole
// vectors are compared. A write before the offset or past the count therefore fails just as a
// wrong value inside the span does.
TEST(SpanRoutines, EqualTheirPlainDefinitions)
{
    std::mt19937 random(5107);
    // Elements kept behind the span, so that an overrun of up to nine of them lands in memory the
    // comparison sees.
    constexpr int32_t kGuard = 9;
    for (const SpanRoutines* r : allRoutines()) {
        for (int32_t offset = 0; offset < 8; ++offset) {
            for (int32_t count = 0; count <= 80; ++count) {
                SCOPED_TRACE(::testing::Message() << r->name << " offset " << offset << " count " << count);
                std::vector<uint32_t> words(static_cast<size_t>(offset + count + kGuard));
                std::vector<uint8_t> bytes(words.size());
                for (uint32_t& w : words) {
                    w = static_cast<uint32_t>(random());
                }
                for (uint8_t& b : bytes) {
                    b = static_cast<uint8_t>(random());
                }
                const auto value = static_cast<uint32_t>(random());
                const auto keep = static_cast<uint32_t>(random());

                std::vector<uint32_t> want = words;
                std::vector<uint32_t> got = words;
                for (int32_t i = 0; i < count; ++i) {
                    want[static_cast<size_t>(offset + i)] = value;
                }
                r->fill32(got.data() + offset, count, value);
                EXPECT_EQ(got, want) << "fill32";

                want = words;
                got = words;
                for (int32_t i = 0; i < count; ++i) {
                    // One formula covers the common cases: keep 0 stores value, keep of all ones
                    // XORs it in, and value 0 with keep of all ones leaves the word as it was.
                    uint32_t& w = want[static_cast<size_t>(offset + i)];
                    w = (w & keep) ^ value;
                }
                r->andXor32(got.data() + offset, count, keep, value);
                EXPECT_EQ(got, want) << "andXor32";

                std::vector<uint8_t> wantBytes = bytes;
                std::vector<uint8_t> gotBytes = bytes;
                for (int32_t i = 0; i < count; ++i) {
                    uint8_t& b = wantBytes[static_cast<size_t>(offset + i)];
                    // The arithmetic is 32 bits wide but only the low byte is kept, which matches
                    // the truncated keep and value passed to andXor8.
                    b = static_cast<uint8_t>((b & keep) ^ value);
                }
                r->andXor8(gotBytes.data() + offset, count, static_cast<uint8_t>(keep), static_cast<uint8_t>(value));
                EXPECT_EQ(gotBytes, wantBytes) << "andXor8";

                // count bytes of bits over 8 x count words.
                std::vector<uint32_t> wide(static_cast<size_t>(offset + 8 * count + kGuard));
                for (uint32_t& w : wide) {
                    w = static_cast<uint32_t>(random());
                }
                want = wide;
                got = wide;
                for (int32_t i = 0; i < 8 * count; ++i) {
                    // Bits are taken from the highest down: i = 10 tests bytes[1] with 0x80 >> 2 =
                    // 0x20. A clear bit leaves its word alone. The offset shifts only the target;
                    // the bits start at bytes[0].
                    if ((bytes[static_cast<size_t>(i / 8)] & (0x80 >> (i % 8))) != 0) {
                        want[static_cast<size_t>(offset + i)] = value;
                    }
                }
                r->setBits32(got.data() + offset, bytes.data(), count, value);
                EXPECT_EQ(got, want) << "setBits32";
                // Checked after all four routines, so a failing combination reports each of them
                // before the test stops.
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

}  // namespace
}  // namespace render::painters
