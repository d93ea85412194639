// The plane coders' bytes pinned on fixed-seed planes of every run kind, so
// that speed work on the line coder cannot change what goes to the printer
// even where the stream would still decode.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "codec/plane_wrappers.h"
#include "test_support/fnv1a.h"

namespace codec::band {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kWidth = 614;
constexpr uint32_t kHeight = 48;

// Strokes of two values on paper (second runs one after another), lines
// repeated from the one above (copy runs), gray steps within and beyond 7
// of each other (recent runs, single and multi literals), and long runs
// past the 255 count limit.
Bytes plane(uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes p(static_cast<size_t>(kWidth) * kHeight, 0);
    for (uint32_t y = 0; y < kHeight; ++y) {
        uint8_t* row = p.data() + static_cast<size_t>(y) * kWidth;
        const unsigned kind = random() % 5;
        if (kind == 0 && y > 0) {
            std::copy(row - kWidth, row, row);
            row[random() % kWidth] ^= 0x40;
            continue;
        }
        for (uint32_t x = 0; x < kWidth;) {
            const uint32_t n = 1 + (kind == 1 ? random() % 300 : random() % 70);
            uint8_t v = 0;
            switch (kind) {
            case 1:
            case 2:
                v = random() % 3 == 0 ? 255 : 0;
                break;
            case 3:
                v = static_cast<uint8_t>(120 + random() % 20);
                break;
            default:
                v = static_cast<uint8_t>(random());
                break;
            }
            for (uint32_t k = 0; k < n && x < kWidth; ++k, ++x) {
                row[x] = kind == 4 && random() % 4 == 0 ? static_cast<uint8_t>(random()) : v;
            }
        }
    }
    return p;
}

using Wrapper = int32_t (*)(const uint8_t*, uint32_t, uint32_t, uint8_t*, size_t, uint8_t*, size_t, uint8_t*, int,
                            int16_t, int16_t);

// The digest of the coded bytes and the size table, with the result.
std::string coded(Wrapper wrapper, const Bytes& p)
{
    Bytes out(2 * p.size() + 1024, 0);
    Bytes work(4 * static_cast<size_t>(kWidth));
    Bytes table(2 * kHeight, 0);
    const int32_t result =
        wrapper(p.data(), kWidth, kHeight, out.data(), out.size(), work.data(), work.size(), table.data(), 8, 1000, 1);
    out.resize(result > 0 ? static_cast<size_t>(result) : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%d %016llx", result,
                  static_cast<unsigned long long>(
                      test_support::fnv1a(table.data(), table.size(), test_support::fnv1a(out.data(), out.size()))));
    return text;
}

TEST(CoderBytes, PlaneFormsKeepTheirBytes)
{
    struct Case {
        const char* name;
        Wrapper wrapper;
        uint32_t seed;
        const char* expected;
    };
    // Digests of the bytes as the plain run-by-run coder made them.
    const Case cases[] = {
        {"Vip2Rhv2", CompressPlane, 1, "3504 5fdbc4bf9bad125d"},
        {"Vip2Rhv2", CompressPlane, 2, "3328 85d0e30b3afef684"},
        {"Vip2Rhv2 reverse", CompressPlaneRev, 3, "6688 cdc7c20ccdadaa8a"},
        {"REP", CompressPlaneREP, 1, "3104 a611b1dc35827dab"},
        {"REP", CompressPlaneREP, 2, "2976 a3888ff1d6817169"},
        {"REP reverse", CompressPlaneREPRev, 3, "5512 e339fd5fa4911351"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(c.seed));
        EXPECT_EQ(coded(c.wrapper, plane(c.seed)), c.expected);
    }
}

}  // namespace
}  // namespace codec::band
