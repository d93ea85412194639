// Images through TessaPC2 over the stand-in encoders, read back from the
// stream: for seeded images (RGB, 8-bit index and 1-bit), destinations and
// current matrices (unit, enlarged, shrunk, 30 degrees, flipped and the
// right angles) in page modes 0, 1, 2 and 9, the replayed image records
// cover the pixels of the image's parallelogram and show at each the source
// pixel a direct nearest placement puts there.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "pc2_job.h"
#include "placement_oracle.h"
#include "render/core/memory.h"
#include "render/image/rotate.h"
#include "test_support/pcode_replay.h"

namespace {

using pc2_test::Job;

constexpr int32_t kSide = 64;

// The current matrix.
enum class Kind { kUnit, kThirty, kFlipped, kQuarter, kHalf, kThreeQuarters };

struct Current {
    vora::VORAMatrix matrix;
    float scale;
};

Current currentMatrix(Kind kind)
{
    switch (kind) {
    case Kind::kThirty:
        return {{866, 500, -500, 866, 16, 0}, 0.001F};
    case Kind::kFlipped:
        return {{1, 0, 0, -1, 4, kSide - 3}, 1};
    case Kind::kQuarter:
        return {{0, 1, -1, 0, kSide - 2, 3}, 1};
    case Kind::kHalf:
        return {{-1, 0, 0, -1, kSide - 1, kSide - 2}, 1};
    case Kind::kThreeQuarters:
        return {{0, -1, 1, 0, 2, kSide - 1}, 1};
    default:
        return {{1, 0, 0, 1, 0, 0}, 1};
    }
}

struct Drawn {
    vora::VORAImage image;  // the caller's copy (freed by the test)
    int32_t x, y, dw, dh;
};

// A seeded image of the depth and its destination, factor (0: a seeded
// enlargement) times the image's size.
Drawn makeImage(std::mt19937& rng, uint8_t depth, double factor)
{
    const auto w = static_cast<int32_t>(3 + rng() % 14);
    const auto h = static_cast<int32_t>(3 + rng() % 14);
    const auto rowBytes = static_cast<int32_t>(render::image::packedRowBytes(depth, w));
    auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(rowBytes * h), 0));
    for (int32_t i = 0; i < rowBytes * h; ++i) {
        data[i] = depth == 24 && i % 4 == 3 ? 0 : static_cast<uint8_t>(rng());
    }
    const bool seeded = factor == 0;
    const double fw = seeded ? 1.5 + (rng() % 20) / 10.0 : factor;
    const double fh = seeded ? fw * 1.25 : factor;
    const auto dw = static_cast<int32_t>(std::lround(w * fw));
    const auto dh = static_cast<int32_t>(std::lround(h * fh));
    // The origin lands on the page under every current matrix; the rest
    // may leave it.
    const auto x = static_cast<int32_t>(1 + rng() % (kSide / 2));
    const auto y = static_cast<int32_t>(1 + rng() % (kSide / 2));
    return Drawn{{data, w, h, rowBytes, depth}, x, y, dw, dh};
}

// The replayed value of source pixel (u, v).
int64_t sourceValue(const vora::VORAImage& image, int32_t u, int32_t v)
{
    const uint8_t* row = image.baseAddr + static_cast<ptrdiff_t>(v) * image.rowBytes;
    switch (image.depth) {
    case 1:
        return ((row[u / 8] >> (7 - u % 8)) & 1) != 0 ? 1 : test_support::ReplayedImage::kUnpainted;
    case 8:
        return row[u];
    default:
        return int64_t{row[4 * u]} << 24 | int64_t{row[4 * u + 1]} << 16 | int64_t{row[4 * u + 2]} << 8 |
               row[4 * u + 3];
    }
}

void checkCase(uint16_t mode, Kind kind, double factor, uint8_t depth, uint32_t seed)
{
    std::mt19937 rng(seed);
    const int32_t bandHeight = std::vector<int32_t>{7, 16, 64}[rng() % 3];
    const int32_t bands = (kSide + bandHeight - 1) / bandHeight;
    Job job(kSide - 1, kSide - 1, bandHeight);
    job.open(mode);
    const bool window = mode == 1 || mode == 2;
    if (window) {
        ASSERT_EQ(VORANextBand(static_cast<int16_t>(bands), job.handle), 0);
    }
    if (mode == 2) {
        // Its blocks name no band: a record in every band lets the replay count them.
        ASSERT_EQ(VORASetLogicalFunc(0xF0, job.handle), 0);
        ASSERT_EQ(VORARectPath(0, 0, 1, kSide, job.handle), 0);
        ASSERT_EQ(VORAFill(1, job.handle), 0);
    }
    ASSERT_EQ(VORASetLogicalFunc(0xCC, job.handle), 0);
    std::vector<vora::VORAColor> palette(256);
    if (depth == 8) {
        ASSERT_EQ(VORASetImageTable(256, palette.data(), nullptr, job.handle), 0);
    }
    const Current current = currentMatrix(kind);
    vora::VORAMatrix matrix = current.matrix;
    ASSERT_EQ(VORASetMatrix(&matrix, job.handle), 0);
    if (current.scale != 1) {
        ASSERT_EQ(VORASetScale(current.scale, job.handle), 0);
    }
    Drawn drawn = makeImage(rng, depth, factor);
    // The library takes the block; the oracle reads a copy.
    std::vector<uint8_t> source(drawn.image.baseAddr,
                                drawn.image.baseAddr + static_cast<size_t>(drawn.image.rowBytes) * drawn.image.height);
    vora::VORAImage copy = drawn.image;
    copy.baseAddr = source.data();
    ASSERT_EQ(VORAPutImage(&drawn.image, drawn.x, drawn.y, drawn.dw, drawn.dh, job.handle), 0);
    const int32_t rule = job.dev()->gdiRule;
    const render::GMatrix& g = job.state()->matrix;
    // The image matrix, then the current matrix, as single-precision products.
    const float ma = static_cast<float>(drawn.dw) / static_cast<float>(copy.width);
    const float md = static_cast<float>(drawn.dh) / static_cast<float>(copy.height);
    const auto fx = static_cast<float>(drawn.x);
    const auto fy = static_cast<float>(drawn.y);
    const pc2_test::ImagePlacementOracle oracle{ma * g.a,
                                                ma * g.b,
                                                md * g.c,
                                                md * g.d,
                                                fx * g.a + fy * g.c + g.tx,
                                                fx * g.b + fy * g.d + g.ty,
                                                copy.width,
                                                copy.height,
                                                [&copy](int32_t u, int32_t v) { return sourceValue(copy, u, v); }};
    ASSERT_EQ(VORAClosePage(job.handle), 0);

    const test_support::ReplayedImage page = test_support::replayImages(
        test_support::replayRecords(job.capture, mode, false, mode == 2), kSide, kSide, bandHeight);
    const render_standin::reference::PixelSet covered = oracle.covered(kSide, kSide, rule);
    ASSERT_GT(covered.count(), 0);
    int32_t wrong = 0;
    for (int32_t y = 0; y < kSide && wrong < 5; ++y) {
        for (int32_t x = 0; x < kSide && wrong < 5; ++x) {
            const int64_t got = page.at(x, y);
            const bool fine =
                covered.at(x, y) ? oracle.allows(x, y, got) : got == test_support::ReplayedImage::kUnpainted;
            if (!fine) {
                ++wrong;
                ADD_FAILURE() << "pixel " << x << "," << y << " shows " << got << (covered.at(x, y) ? "" : ", outside");
            }
        }
    }
}

TEST(TessaPC2Placement, ReplayedImagesEqualTheDirectNearestPlacement)
{
    struct Case {
        const char* name;
        Kind kind;
        double factor;
    };
    // The enlarged right angles take the pre-turned route in page modes 0,
    // 1 and 9.
    const Case cases[] = {
        {"unit", Kind::kUnit, 1},
        {"enlarged", Kind::kUnit, 0},
        {"shrunk", Kind::kUnit, 0.5},
        {"30 degrees", Kind::kThirty, 1},
        {"30 degrees enlarged", Kind::kThirty, 1.7},
        {"flipped", Kind::kFlipped, 1},
        {"flipped enlarged", Kind::kFlipped, 2},
        {"quarter turn", Kind::kQuarter, 1},
        {"quarter turn enlarged", Kind::kQuarter, 2},
        {"half turn enlarged", Kind::kHalf, 0},
        {"three quarters", Kind::kThreeQuarters, 1},
        {"three quarters enlarged", Kind::kThreeQuarters, 2},
    };
    const uint8_t depths[] = {24, 8, 1};
    // Each case meets every depth over the four modes.
    uint32_t seed = 1;
    for (const uint16_t mode : {0, 1, 2, 9}) {
        for (const Case& c : cases) {
            const uint8_t depth = depths[(seed + mode) % 3];
            SCOPED_TRACE(testing::Message()
                         << "mode " << mode << ", " << c.name << ", depth " << int{depth} << ", seed " << seed);
            checkCase(mode, c.kind, c.factor, depth, seed++);
        }
    }
}

}  // namespace
