// TessaHB2's image entries end to end: images scaled into a rectangle,
// plain and through a mask plane, on the decoded bands beside a sampler
// written from the placement, their refusals and what they free.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "page_capture.h"
#include "render/core/memory.h"

namespace {

using hb2test::CapturedJob;
using hb2test::kSide;
using hb2test::Levels;

// The answer to a refused call; after it the caller still owns, and must free, the buffers it
// passed.
constexpr uint16_t kBadArgument = 0xFF02;
constexpr uint16_t kNoMemory = 0xFF01;
constexpr uint16_t kSourceCopy = 0xCC;
// In a masked call the first code rules the dots whose mask bit is set and the second the others,
// so kSourceCopy with this as the second code paints through the mask alone.
constexpr uint16_t kLeavePage = 0xAA;
// Nine columns cross a byte boundary at one bit and end in half a byte at four bits, so the row
// ends get sampled too.
constexpr int32_t kImageWidth = 9;
constexpr int32_t kImageHeight = 7;

// The data of an image as a caller hands it over: the library's heap.
uint8_t* given(const std::vector<uint8_t>& bytes)
{
    // Returns null when the allocation fails, which the allocation test counts on. The bytes are
    // copied, so one Source can supply many calls although the library frees what it accepts.
    auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(bytes.size(), 0));
    if (data != nullptr) {
        std::memcpy(data, bytes.data(), bytes.size());
    }
    return data;
}

int32_t rowBytesOf(uint8_t depth)
{
    // Nine pixels take 2 bytes at one bit, 5 at four bits (36 bits rounded up) and 9 at a byte
    // each.
    return depth == 1 ? 2 : depth == 4 ? 5 : kImageWidth;
}

// An image of every depth whose pixels are black or white, and a mask.
struct Source {
    // 255 marks a gray image of one byte a pixel, not a count of bits; 4 and 8 are indexes into
    // the palette, and 1 is a bitmap.
    uint8_t depth;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> mask;
    std::vector<vora::VORAColor> palette;

    // Pixels are drawn before the mask from the shared generator, so the images depend on the seed
    // and on the order in which the sources are built.
    Source(uint8_t d, std::mt19937& random)
        : depth(d), pixels(static_cast<size_t>(rowBytesOf(d) * kImageHeight)),
          mask(static_cast<size_t>(2 * kImageHeight))
    {
        for (uint8_t& p : pixels) {
            // Grays stay at the two ends, where dithering cannot change the result. Other depths
            // may take random bytes, because their bits or palette entries are black or white in
            // the end.
            p = depth == 255 ? (random() % 2 == 0 ? 0 : 255) : static_cast<uint8_t>(random());
        }
        for (uint8_t& m : mask) {
            m = static_cast<uint8_t>(random());
        }
        for (int i = 0; i < (depth == 4 ? 16 : 256); ++i) {
            // Every third index is black. A byte 0x31 holds a black 3 and then a white 1, so
            // swapped nibbles would show up as wrong dots.
            const auto gray = static_cast<uint8_t>(i % 3 == 0 ? 0 : 255);
            palette.push_back({gray, gray, gray, 0});
        }
    }
    // No bounds are checked: the column must be in 0..8 and the row in 0..6. The test calls it
    // only for dots well inside the outline.
    bool black(int32_t col, int32_t row) const
    {
        const uint8_t* line = pixels.data() + row * rowBytesOf(depth);
        switch (depth) {
        case 1:
            // A set bit is black, with the leftmost pixel in the top bit: column 8 is bit 7 of the
            // second byte. The shift binds tighter than the &.
            return (line[col / 8] >> (7 - col % 8) & 1) != 0;
        case 4:
            return palette[(col % 2 == 0 ? line[col / 2] >> 4 : line[col / 2] & 0x0F)].red == 0;
        case 8:
            return palette[line[col]].red == 0;
        default:
            return line[col] == 0;
        }
    }
    bool masked(int32_t col, int32_t row) const { return (mask[row * 2 + col / 8] >> (7 - col % 8) & 1) != 0; }
    // Each call allocates a new copy, which must be freed by the library once it accepts the image
    // and by the test otherwise. baseAddr is null when the allocation failed.
    vora::VORAImage image() const { return {given(pixels), kImageWidth, kImageHeight, rowBytesOf(depth), depth}; }
    vora::VORAImage maskImage() const { return {given(mask), kImageWidth, kImageHeight, 2, 1}; }
};

// The rectangle is given before the matrix is applied. A negative w or h mirrors the image: x 70
// with w -27 covers 43 to 70, with column 0 at the right.
struct Placement {
    const char* what;
    // A point maps to (a*x + c*y + tx, b*x + d*y + ty); the quarter turn takes (10, 12) to (88,
    // 10).
    vora::VORAMatrix matrix;
    int32_t x, y, w, h;
};

const Placement kPlacements[] = {
    {"enlarged", {1, 0, 0, 1, 0, 0}, 10, 12, 36, 21},
    {"mirrored across", {1, 0, 0, 1, 0, 0}, 70, 8, -27, 28},
    {"mirrored down", {1, 0, 0, 1, 0, 0}, 20, 90, 30, -40},
    {"over the page's far corner", {1, 0, 0, 1, 0, 0}, 80, 85, 40, 30},
    {"quarter turn", {0, 1, -1, 0, 100, 0}, 10, 12, 36, 21},
    {"half turn", {-1, 0, 0, -1, 100, 100}, 10, 12, 36, 21},
    {"three quarters", {0, -1, 1, 0, 0, 100}, 10, 12, 36, 21},
    {"scaled matrix", {2, 0, 0, 2, -10, -10}, 10, 12, 20, 15},
    {"turned and scaled matrix", {2, 1, -1, 2, 30, 0}, 10, 5, 15, 12},
    // A hundred dots a pixel: a start point cut to 1/16 pixel lands 6 dots off.
    {"a hundred dots a pixel", {1, 0, 0, 1, 0, 0}, -353, -247, 900, 700},
    {"a hundred dots a pixel, turned", {0, 1, -1, 0, 100, 0}, -353, -247, 900, 700},
};

// Where a device point falls in the image, in pixels.
struct Sampler {
    // Held by reference, so the placement must outlive the sampler.
    const Placement& p;
    // Undoes the matrix first and then the rectangle. It needs a matrix with an inverse and a
    // nonzero w and h, since it divides by all three.
    void image(double x, double y, double* u, double* v) const
    {
        const vora::VORAMatrix& m = p.matrix;
        // Computed in double. The turned and scaled matrix gives 2*2 - 1*(-1) = 5.
        const double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
        const double dx = x - m.tx;
        const double dy = y - m.ty;
        // For the quarter turn, device point (88, 10) gives dx -12 and dy 10, hence ux 10 and uy
        // 12: the rectangle's origin, u = v = 0. A negative w turns the sign back, so x 61 in the
        // mirrored placement is (61 - 70) * 9 / -27 = column 3.
        const double ux = (m.d * dx - m.c * dy) / det;
        const double uy = (m.a * dy - m.b * dx) / det;
        *u = (ux - p.x) * kImageWidth / p.w;
        *v = (uy - p.y) * kImageHeight / p.h;
    }
    bool inside(double x, double y) const
    {
        double u = 0;
        double v = 0;
        image(x, y, &u, &v);
        // The near edges count as inside and the far ones do not, measured in the image: under
        // mirroring the edge that counts lies on the other side of the page.
        return u >= 0 && u < kImageWidth && v >= 0 && v < kImageHeight;
    }
    // Dots within a dot of the outline may go either way.
    bool border(int32_t x, int32_t y) const
    {
        // The dot spans x to x + 1, so offsets -1 to 2 test its own corners and those one dot
        // further out. If all sixteen points agree, the dot is clear of the outline.
        const bool at = inside(x, y);
        for (int32_t dy = -1; dy <= 2; ++dy) {
            for (int32_t dx = -1; dx <= 2; ++dx) {
                if (inside(x + dx, y + dy) != at) {
                    return true;
                }
            }
        }
        return false;
    }
};

// The emitters' translation is kept in 1/16 pixel: within 1/32 pixel (and
// the 16.16 steps' drift) of a pixel's side the sample may fall either side.
bool nearWhole(double v)
{
    // 1/32 is 0.03125, and the rest of the 0.04 is room for the drift: a sample at 2.97 is
    // skipped, one at 2.95 is compared.
    return std::fabs(v - std::round(v)) < 0.04;
}

// Each combination of depth, mask, page kind and placement gets a page of its own. The expected
// dot is worked out from the placement alone, so an error shared by the emitters cannot hide.
TEST(Hb2ImageEntry, ImagesLandWhereAFloatingPointSamplerPutsThem)
{
    std::mt19937 random(30104);
    for (const uint8_t depth : {uint8_t{255}, uint8_t{8}, uint8_t{4}, uint8_t{1}}) {
        // Built once per depth and only copied from afterwards, so every placement shows the same
        // pixels.
        const Source source(depth, random);
        for (const bool withMask : {false, true}) {
            for (const bool pgi : {false, true}) {
                for (const Placement& p : kPlacements) {
                    SCOPED_TRACE(testing::Message() << p.what << ", depth " << int{depth} << (withMask ? ", mask" : "")
                                                    << (pgi ? ", PGI" : ""));
                    CapturedJob page(pgi);
                    ASSERT_TRUE(page.open());
                    const uint64_t h = page.job.handle;
                    vora::VORAMatrix m = p.matrix;
                    ASSERT_EQ(VORASetMatrix(&m, h), 0);
                    // The first code copies the source where the mask is set and the second leaves
                    // the page elsewhere, hence the expected black below needs both a black pixel
                    // and a set mask bit.
                    ASSERT_EQ(VORASetLogicalFunc(kSourceCopy, h), 0);
                    ASSERT_EQ(VORASetLogicalFunc2(kLeavePage, h), 0);
                    // The table has to be in place before the image is put: an index image without
                    // one is refused.
                    if (depth == 4 || depth == 8) {
                        uint32_t out = 1;
                        std::vector<vora::VORAColor> entries = source.palette;
                        ASSERT_EQ(VORASetImageTable(static_cast<int16_t>(entries.size()), entries.data(), &out, h), 0);
                    }
                    vora::VORAImage image = source.image();
                    if (withMask) {
                        vora::VORAImage mask = source.maskImage();
                        // A result of 0 hands both buffers to the library, so there is nothing to
                        // free here.
                        ASSERT_EQ(VORAPutImageWithMask(&image, &mask, p.x, p.y, p.w, p.h, h), 0);
                    } else {
                        ASSERT_EQ(VORAPutImage(&image, p.x, p.y, p.w, p.h, h), 0);
                    }
                    const Levels ours = page.closeLevels();
                    const Sampler at{p};
                    int checked = 0;
                    int wrong = 0;
                    for (int32_t y = 0; y < kSide; ++y) {
                        for (int32_t x = 0; x < kSide; ++x) {
                            if (at.border(x, y)) {
                                continue;
                            }
                            int want = 0;
                            // Dots outside keep the expected 0 and are still compared, so paint
                            // that strays past the outline fails as well.
                            if (at.inside(x, y)) {
                                double u = 0;
                                double v = 0;
                                // Dots are sampled at their centres, hence the halves.
                                at.image(x + 0.5, y + 0.5, &u, &v);
                                if (nearWhole(u) || nearWhole(v)) {
                                    continue;
                                }
                                // The dot passed the border test and the image's outline is
                                // convex, so its centre is inside too and the indexes need no
                                // clamping.
                                const auto col = static_cast<int32_t>(std::floor(u));
                                const auto row = static_cast<int32_t>(std::floor(v));
                                const bool black = source.black(col, row) && (!withMask || source.masked(col, row));
                                // A PGI dot has two bits, and full black sets both, which is level
                                // 3.
                                want = black ? (pgi ? 3 : 1) : 0;
                            }
                            ++checked;
                            // The count rises only on a mismatch, and reporting stops after three,
                            // so a misplaced image does not flood the log.
                            if (ours[y][x] != want && ++wrong <= 3) {
                                ADD_FAILURE() << "dot " << x << "," << y << " ours " << ours[y][x];
                            }
                        }
                    }
                    // Guards against a case that passes because nearly all its dots were skipped
                    // as doubtful.
                    EXPECT_GT(checked, 5000);
                }
            }
        }
    }
}

}  // namespace

// Refused records paint nothing and stay the caller's; an image the call
// accepts is the library's, painted or not.
TEST(Hb2ImageEntry, RefusedRecordsStayTheCallersAndAcceptedOnesAreFreed)
{
    std::mt19937 random(1);
    const Source gray(255, random);
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to a plain function pointer. Each spoils
        // the record's fields only and leaves baseAddr alone, so the buffers can still be freed.
        void (*spoil)(vora::VORAImage& image, vora::VORAImage& mask);
        bool withMask;
        uint16_t result;
    };
    const auto keep = [](vora::VORAImage&, vora::VORAImage&) {};
    // Each refusal changes one thing in a good call: 8 bytes a row is one short of nine gray
    // pixels, and a mask height of 6 differs from the image's 7. No palette is set on these pages.
    const Case cases[] = {
        {"no width", [](vora::VORAImage& i, vora::VORAImage&) { i.width = 0; }, false, kBadArgument},
        {"no height", [](vora::VORAImage& i, vora::VORAImage&) { i.height = -1; }, false, kBadArgument},
        {"rows shorter than the width", [](vora::VORAImage& i, vora::VORAImage&) { i.rowBytes = 8; }, false,
         kBadArgument},
        {"a depth without emitters", [](vora::VORAImage& i, vora::VORAImage&) { i.depth = 24; }, false, kBadArgument},
        {"an index image without a palette", [](vora::VORAImage& i, vora::VORAImage&) { i.depth = 8; }, false,
         kBadArgument},
        {"a placement with no inverse", keep, false, kBadArgument},
        {"a mask of another size", [](vora::VORAImage&, vora::VORAImage& m) { m.height = 6; }, true, kBadArgument},
        {"a mask that is not one-bit", [](vora::VORAImage&, vora::VORAImage& m) { m.depth = 8; }, true, kBadArgument},
        {"a masked index image without a palette", [](vora::VORAImage& i, vora::VORAImage&) { i.depth = 8; }, true,
         kBadArgument},
        {"wholly off the page", keep, false, 0},
        {"masked, wholly off the page", keep, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedJob page;
        ASSERT_TRUE(page.open());
        const uint64_t h = page.job.handle;
        // Both buffers are allocated even when the case uses no mask, so the mask must be
        // accounted for in either branch below.
        vora::VORAImage image = gray.image();
        vora::VORAImage mask = gray.maskImage();
        c.spoil(image, mask);
        // Matched by its text: a renamed case would get the width 20 and become an ordinary image
        // that is accepted.
        const bool flat = std::string(c.what) == "a placement with no inverse";
        // The cases expected to succeed are the ones off the page, so a new case with result 0
        // would be moved to x 300 as well.
        const bool away = c.result == 0;
        const int32_t x = away ? 300 : 10;
        const int32_t w = flat ? 0 : 20;
        const uint16_t result =
            c.withMask ? VORAPutImageWithMask(&image, &mask, x, 10, w, 20, h) : VORAPutImage(&image, x, 10, w, 20, h);
        EXPECT_EQ(result, c.result);
        // The sanitizer reports what is freed twice or never.
        if (result == kBadArgument) {
            render::VORAMem_Free(image.baseAddr);
        }
        // The mask is still the test's when the call refused it or when it was never passed; after
        // an accepted masked call it must not be touched.
        if (result == kBadArgument || !c.withMask) {
            render::VORAMem_Free(mask.baseAddr);
        }
        // Read before the page is closed, as it goes through the open job.
        EXPECT_EQ(page.job.job()->page->dev->painted, 0);
        page.close();
    }
    // The null image is refused even with 0 for a handle, so no page is needed.
    EXPECT_EQ(VORAPutImage(nullptr, 0, 0, 1, 1, 0), kBadArgument);
}

// A raster operation that leaves the page paints nothing and still frees
// the data; with a mask both codes must leave the page.
TEST(Hb2ImageEntry, CodesThatLeaveThePagePaintNothing)
{
    std::mt19937 random(2);
    const Source source(255, random);
    struct Case {
        uint16_t rop, rop2;
        bool withMask;
        bool paints;
    };
    // Without a mask the second code has no say: the second case paints although its second code
    // leaves the page. In the last case the dots with a clear mask bit are enough to paint.
    for (const Case c : {Case{kLeavePage, kLeavePage, false, false}, Case{kSourceCopy, kLeavePage, false, true},
                         Case{kLeavePage, kLeavePage, true, false}, Case{kLeavePage, kSourceCopy, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.rop << " " << c.rop2 << (c.withMask ? " mask" : ""));
        CapturedJob page;
        ASSERT_TRUE(page.open());
        const uint64_t h = page.job.handle;
        ASSERT_EQ(VORASetLogicalFunc(c.rop, h), 0);
        ASSERT_EQ(VORASetLogicalFunc2(c.rop2, h), 0);
        vora::VORAImage image = source.image();
        vora::VORAImage mask = source.maskImage();
        const uint16_t result = c.withMask ? VORAPutImageWithMask(&image, &mask, 10, 10, 30, 30, h)
                                           : VORAPutImage(&image, 10, 10, 30, 30, h);
        EXPECT_EQ(result, 0);
        // The unmasked call never saw this buffer, so it is freed here; the image went with the
        // accepted call.
        if (!c.withMask) {
            render::VORAMem_Free(mask.baseAddr);
        }
        EXPECT_EQ(page.job.job()->page->dev->painted, c.paints ? 1 : 0);
        page.close();
    }
}

// Each allocation failing in turn: every call answers 0 or a failure, the
// data go as each entry promises and nothing is left behind.
TEST(Hb2ImageEntry, EveryAllocationFailureIsAnsweredAndLeavesNothing)
{
    std::mt19937 random(3);
    const Source gray(255, random);
    const Source index(8, random);
    const Source bits(1, random);
    // The body runs again for each failing allocation, so it must cope with a failure at any step.
    // The sources are built outside it and stay the same from run to run.
    hb2test::eachAllocationFailing([&] {
        CapturedJob page(true);
        if (!page.open()) {
            return;
        }
        const uint64_t h = page.job.handle;
        vora::VORAColor half{128, 128, 128, 0};
        VORASetColor(&half, 0, h);
        VORASetLogicalFunc(kSourceCopy, h);
        std::vector<vora::VORAColor> entries = index.palette;
        uint32_t out = 0;
        const uint16_t table = VORASetImageTable(256, entries.data(), &out, h);
        EXPECT_TRUE(table == 0 || table == kNoMemory) << table;
        for (const Source* s : {&gray, &index, &bits}) {
            // Without its table the index image would be refused as a bad argument, which is not a
            // failure the checks below allow.
            if (s == &index && table != 0) {
                continue;
            }
            vora::VORAImage image = s->image();
            if (image.baseAddr != nullptr) {
                // The plain entry takes the data even when it answers kNoMemory, so nothing is
                // freed after it; the masked entry below leaves both buffers to the caller on
                // failure.
                const uint16_t plain = VORAPutImage(&image, 5, 7, 40, 30, h);
                EXPECT_TRUE(plain == 0 || plain == kNoMemory) << plain;
            }
            // The first copy went with the plain call, so the masked call needs a new one.
            image = s->image();
            vora::VORAImage mask = s->maskImage();
            // Mirrored, through a mask, past the page.
            const uint16_t masked = image.baseAddr == nullptr || mask.baseAddr == nullptr
                                        ? kNoMemory
                                        : VORAPutImageWithMask(&image, &mask, 90, 10, -60, 70, h);
            EXPECT_TRUE(masked == 0 || masked == kNoMemory) << masked;
            // This also covers a failed copy, where the call was not made: one buffer may exist
            // while the other is null, and both go to VORAMem_Free.
            if (masked != 0) {
                render::VORAMem_Free(image.baseAddr);
                render::VORAMem_Free(mask.baseAddr);
            }
        }
        VORAClosePage(h);
    });
}

// A one-bit bitmap or a cached glyph on the bands: each dot it sets is the
// device dot its centre maps to, fully marked (both columns on a PGI page).
struct BitmapCase {
    const char* what;
    vora::VORAMatrix matrix;
    bool pgi;
    bool cached;
    bool triangleClip;  // glyphs drawn as bitmaps instead of from the cell
};

TEST(Hb2ImageEntry, BitmapsAndCachedGlyphsMarkWholeDotsOnEveryPage)
{
    std::mt19937 random(30117);
    const int32_t w = 13;
    const int32_t h = 5;
    std::vector<uint8_t> rows(2 * h);
    for (uint8_t& b : rows) {
        b = static_cast<uint8_t>(random());
    }
    for (int32_t j = 0; j < h; ++j) {
        // Thirteen pixels use five bits of the second byte; 0xF8 keeps those and clears the three
        // bits of padding.
        rows[static_cast<size_t>(j * 2 + 1)] &= 0xF8;
    }
    const auto set = [&](int32_t i, int32_t j) { return (rows[j * 2 + i / 8] >> (7 - i % 8) & 1) != 0; };
    const BitmapCase cases[] = {
        {"bitmap", {1, 0, 0, 1, 0, 0}, false, false, false},
        {"bitmap, PGI", {1, 0, 0, 1, 0, 0}, true, false, false},
        {"bitmap, half turn, PGI", {-1, 0, 0, -1, 90, 90}, true, false, false},
        {"bitmap, scaled matrix", {2, 0, 0, 2, 0, 0}, false, false, false},
        {"bitmap, scaled matrix, PGI", {2, 0, 0, 2, 0, 0}, true, false, false},
        {"bitmap, three quarters, PGI", {0, -1, 1, 0, 0, 90}, true, false, false},
        {"bitmap, quarter turn", {0, 1, -1, 0, 90, 0}, false, false, false},
        {"glyph, PGI", {1, 0, 0, 1, 0, 0}, true, true, false},
        {"glyph, quarter turn, PGI", {0, 1, -1, 0, 90, 0}, true, true, false},
        {"glyph under another clip, PGI", {1, 0, 0, 1, 0, 0}, true, true, true},
        {"glyph under another clip", {1, 0, 0, 1, 0, 0}, false, true, true},
    };
    const int32_t at[2] = {20, 30};
    for (const BitmapCase& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedJob page(c.pgi);
        ASSERT_TRUE(page.open());
        const uint64_t handle = page.job.handle;
        vora::VORAMatrix m = c.matrix;
        // Set before the matrix, so the triangle is in the page's starting coordinates. The
        // glyph's far corner is at (33, 35), and 33 + 35 = 68 is well short of the slanted side at
        // 190.
        if (c.triangleClip) {
            // Cuts the page's far corner only, away from the glyph.
            std::vector<vora::VORAPoint> rest = {{190, 0}, {0, 190}};
            ASSERT_EQ(VORAMoveTo(0, 0, handle), 0);
            ASSERT_EQ(VORALinesTo(rest.data(), 2, handle), 0);
            ASSERT_EQ(VORAClip(0, 0, handle), 0);
        }
        ASSERT_EQ(VORASetMatrix(&m, handle), 0);
        if (c.cached) {
            // The 3 given here and in the next call must agree, as it names the stored glyph.
            ASSERT_EQ(VORASetImageCache(0, w, h, 0, rows.data(), 3, handle), 0);
            ASSERT_EQ(VORAPutImageCache(at[0], at[1], 3, handle), 0);
        } else {
            // The rows stay in the vector, which frees them itself: unlike VORAPutImage, this call
            // is not handed the data.
            vora::VORAImage bitmap{rows.data(), w, h, 2, 1};
            ASSERT_EQ(VORAPutImageMask(&bitmap, at[0], at[1], 0, handle), 0);
        }
        const Levels ours = page.closeLevels();
        Levels want(kSide, std::vector<int>(kSide, 0));
        const int full = c.pgi ? 3 : 1;
        for (int32_t j = 0; j < h; ++j) {
            for (int32_t i = 0; i < w; ++i) {
                // With right angles one of the two terms is zero, so the sum is the scale: 2 dots
                // a side for the scaled matrix, 1 for a quarter turn. A slanted matrix would not
                // fit this loop.
                for (int32_t sy = 0; sy < std::abs(m.d) + std::abs(m.c); ++sy) {
                    for (int32_t sx = 0; sx < std::abs(m.a) + std::abs(m.b); ++sx) {
                        // The centre of each device dot the bitmap dot covers.
                        const double u = at[0] + i + (sx + 0.5) / (std::abs(m.a) + std::abs(m.b));
                        const double v = at[1] + j + (sy + 0.5) / (std::abs(m.d) + std::abs(m.c));
                        // Under the scaled matrix the first pixel's centres are at u 20.25 and
                        // 20.75, giving dots 40 and 41. Nothing is clipped, so a new case must
                        // keep the whole bitmap on the page.
                        const auto x = static_cast<int32_t>(std::floor(m.a * u + m.c * v + m.tx));
                        const auto y = static_cast<int32_t>(std::floor(m.b * u + m.d * v + m.ty));
                        want[y][x] = set(i, j) ? full : 0;
                    }
                }
            }
        }
        // The whole page is compared, so marks outside the bitmap fail too.
        EXPECT_EQ(ours, want);
    }
}

// Under a code that ignores the source the image's outline is painted in
// the fill's pattern, every row of a slanted one as well.
TEST(Hb2ImageEntry, CodesWithoutTheSourcePaintTheWholeOutline)
{
    std::mt19937 random(4);
    const Source source(255, random);
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.what);
        CapturedJob page;
        ASSERT_TRUE(page.open());  // the caller's copy of the fill's black
        const uint64_t h = page.job.handle;
        vora::VORAMatrix m = p.matrix;
        ASSERT_EQ(VORASetMatrix(&m, h), 0);
        vora::VORAImage image = source.image();
        // No code was set on this page, so the one in force after opening is what is tested.
        ASSERT_EQ(VORAPutImage(&image, p.x, p.y, p.w, p.h, h), 0);
        const auto ours = page.close();
        const Sampler at{p};
        int wrong = 0;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                // Only the outline decides the expected dot; the source's pixels are not
                // consulted. Doubtful dots are passed over before the comparison.
                if (!at.border(x, y) && ours[y][x] != at.inside(x, y) && ++wrong <= 3) {
                    ADD_FAILURE() << "dot " << x << "," << y << " ours " << ours[y][x];
                }
            }
        }
    }
}
