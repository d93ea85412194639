// Magnified colour image copies beside pixman's NEAREST scaling of the same
// source: equal at 2.0 and 1.5, and on seeded magnifications the places
// where the two round a position on a whole source column differently are
// pinned, each one source column off.

#include <pixman.h>

#include <algorithm>
#include <cstdlib>

#include "painter_fixture.h"

namespace render::painters::testing {
namespace {

// Every source pixel names its own column and row.
std::vector<uint32_t> namedSource(int32_t width, int32_t height)
{
    std::vector<uint32_t> words(static_cast<size_t>(width) * height);
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            words[static_cast<size_t>(r) * width + c] = static_cast<uint32_t>(c) | static_cast<uint32_t>(r) << 12;
        }
    }
    return words;
}

struct Scaled {
    std::vector<uint32_t> ours;  // band words, low 24 bits
    std::vector<uint32_t> peer;
};

// The painters round band offset d to source index floor(d / m + 1 / c),
// with c the integer part of m plus one (at least 2); pixman samples at the
// band pixel's centre, floor((d + 0.5) / m). Shifting pixman's source by
// 1 / c - 1 / 2m puts both on the same rounding point, so that what is left
// between them is how each rounds the step and the positions that fall on
// a whole column (ties).
double phaseOf(int32_t m)
{
    uint32_t c = static_cast<uint32_t>(m) & 0xFFFF0000u;
    if (c < 0x7FFF0000u) {
        c += 0x10000u;
    }
    c = std::max(c, 0x20000u);
    return 65536.0 / c - 0.5 * 65536.0 / m;
}

// One band of width x rows filled from the image's origin at magnification
// m both ways, by the painters and by pixman (at its own sampling phase, or
// at the painters').
Scaled scale(int32_t m, int32_t width, int32_t rows, int32_t srcWidth, int32_t srcHeight, std::mt19937& random,
             bool painterPhase = true)
{
    std::vector<uint32_t> source = namedSource(srcWidth, srcHeight);
    Bands bands(1, width, rows, true, random);
    State state = randomState(random, true, PatternState::None, 0xCC);
    state.xMagnify = m;
    state.yMagnify = m;
    bands.apply(state);
    SPImage p{};
    p.data = source.data();
    p.width = width;
    p.height = rows;
    p.srcWidth = srcWidth;
    p.srcHeight = srcHeight;
    p.srcPitch = srcWidth;
    p.depth = 32;
    imImageSpread(defaultContext(), &bands[0], bands[0].GetColourEnv(), &p, 0);

    Scaled out;
    const auto* words = reinterpret_cast<const uint32_t*>(bands[0].GetBuf());
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            out.ours.push_back(words[r * bands[0].GetRowWords() + c] & 0xFFFFFFu);
        }
    }
    out.peer.assign(static_cast<size_t>(width) * rows, 0);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, srcWidth, srcHeight, source.data(), srcWidth * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, rows, out.peer.data(), width * 4);
    pixman_transform_t inverse;
    const pixman_fixed_t step = pixman_double_to_fixed(65536.0 / m);
    pixman_transform_init_scale(&inverse, step, step);
    if (painterPhase) {
        inverse.matrix[0][2] = inverse.matrix[1][2] = pixman_double_to_fixed(phaseOf(m));
    }
    pixman_image_set_transform(src, &inverse);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);  // the painters hold the last column and row
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, width, rows);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    for (uint32_t& v : out.peer) {
        v &= 0xFFFFFFu;
    }
    return out;
}

TEST(PixmanNearest, AgreesAtTwoAndOneAndAHalf)
{
    struct Case {
        int32_t m;
        std::vector<uint32_t> firstColumns;
    };
    const Case cases[] = {{0x20000, {0, 0, 1, 1, 2, 2, 3, 3}}, {0x18000, {0, 1, 1, 2, 3, 3, 4, 5, 5}}};
    std::mt19937 random(5520);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m);
        const Scaled s = scale(c.m, 301, 40, 200, 30, random);
        EXPECT_EQ(s.ours, s.peer);
        if (c.m == 0x20000) {
            // At 2.0 pixman's own phase gives the same pixels.
            const Scaled own = scale(c.m, 301, 40, 200, 30, random, false);
            EXPECT_EQ(own.ours, own.peer);
        }
        EXPECT_EQ(std::vector<uint32_t>(s.ours.begin(), s.ours.begin() + static_cast<long>(c.firstColumns.size())),
                  c.firstColumns);
    }
}

// The painters' step is 1 / m truncated in single precision, pixman's the
// nearest 16.16 value: on the same phase they part only where a position
// lands on or next to a whole column. Seeded ratios p / q (whose positions
// fall on whole columns), seeded values, and the edges of the range that
// pixman's 16.16 positions can hold over 500 columns.
TEST(PixmanNearest, SeededMagnificationsDifferOnlyAtPinnedTies)
{
    std::mt19937 random(5521);
    std::vector<int32_t> scales = {0x1000, 0x7FFF, 0x10001, 0x7FFF0000};
    for (int i = 0; i < 24; ++i) {
        const auto p = static_cast<int32_t>(1 + random() % 8);
        const auto q = static_cast<int32_t>(1 + random() % 8);
        scales.push_back(static_cast<int32_t>(int64_t{0x10000} * p / q));
        scales.push_back(static_cast<int32_t>(0x4000 + random() % (0x60000 - 0x4000)));
    }
    int32_t differing = 0;
    for (const int32_t m : scales) {
        SCOPED_TRACE(m);
        const Scaled s = scale(m, 500, 1, 1000, 1, random);
        for (size_t i = 0; i < s.ours.size(); ++i) {
            if (s.ours[i] != s.peer[i]) {
                ++differing;
                const auto ours = static_cast<int32_t>(s.ours[i]);
                const auto peer = static_cast<int32_t>(s.peer[i]);
                EXPECT_EQ(std::abs(ours - peer), 1) << "band column " << i;
            }
        }
    }
    EXPECT_EQ(differing, 1);
}

}  // namespace
}  // namespace render::painters::testing
