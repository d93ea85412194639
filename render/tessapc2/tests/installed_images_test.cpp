// TessaPC2's image entries over its installed encoders: the two-colour
// table as the mask records' colours, the palette checks in front of the
// whole-number road, and a page of photographs on every image road painting
// what the stand-in encoders paint.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "pc2_job.h"
#include "pcode_standin/encoders.h"
#include "render/pcode/encode/image_encoders.h"
#include "test_support/pcode_replay.h"

namespace {

using pc2_test::callerImage;
using pc2_test::Job;
using render_standin::TrackedHeap;
using vora::VORAImage;
namespace encode = render::pcode::encode;

constexpr uint16_t kBad = vora::kVoraBadArgument;

std::string dump(const Job& job, const char* space = "colour")
{
    const test_support::CommandResult r = job.capture.dump({"--mode", "0", "--space", space});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return r.out;
}

TEST(TessaPC2InstalledImages, MaskRecordsCarryTheTableColoursBeforeEachOneAndBlackOnWhiteWithoutATable)
{
    const vora::VORAColor redBlue[2] = {{255, 0, 0, 0}, {0, 0, 255, 0}};
    struct Case {
        const char* name;
        const vora::VORAColor* table;
        uint32_t flags;
        int32_t dw;
        render::RectEmitter road;
        const char* fore;
        const char* back;
    };
    // The table's first entry is the background, its second the foreground.
    const Case cases[] = {
        {"(red, blue) at 1.3x", redBlue, 0, 13, encode::SetPCodeMaskImageBlock, "0000FF", "FF0000"},
        {"(red, blue) at 2x", redBlue, 0x20, 20, encode::SetPCodeMaskImageBlock_I, "0000FF", "FF0000"},
        {"no table at 1.3x", nullptr, 0, 13, encode::SetPCodeMaskImageBlock, "000000", "FFFFFF"},
        {"no table at 2x", nullptr, 0x20, 20, encode::SetPCodeMaskImageBlock_I, "000000", "FFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(99, 99, 20, c.flags);
        job.open();
        if (c.table != nullptr) {
            ASSERT_EQ(VORASetImageTable(2, const_cast<vora::VORAColor*>(c.table), nullptr, job.handle), 0);
        }
        TrackedHeap heap;
        VORAImage bits = callerImage(heap, 10, 15, 1, 0xA5);
        // Rows 5 to 34: two bands.
        ASSERT_EQ(VORAPutImage(&bits, 4, 5, c.dw, 30, job.handle), 0);
        EXPECT_EQ(job.dev()->rectEmitter, c.road);
        ASSERT_EQ(VORAClosePage(job.handle), 0);
        // Every 1-bit image record follows both colours of its band.
        std::istringstream lines(dump(job));
        std::string line;
        std::string fore;
        std::string back;
        int images = 0;
        while (std::getline(lines, line)) {
            if (line.find("announce band") == 0) {
                fore.clear();
                back.clear();
            } else if (line.find("ImageColor fore ") != std::string::npos) {
                fore = line.substr(line.rfind(' ') + 1);
            } else if (line.find("ImageColor back ") != std::string::npos) {
                back = line.substr(line.rfind(' ') + 1);
            } else if (line.find(" Image row=") != std::string::npos) {
                EXPECT_NE(line.find("type=00"), std::string::npos) << line;
                EXPECT_EQ(fore, c.fore) << line;
                EXPECT_EQ(back, c.back) << line;
                fore.clear();
                back.clear();
                ++images;
            }
        }
        EXPECT_EQ(images, 2);
    }
}

TEST(TessaPC2InstalledImages, PalettesTooSmallOrMissingAreRefusedBeforeTheWholeNumberRoad)
{
    struct Case {
        const char* name;
        bool gray;
        int16_t entries;  // a palette set before, 0 none
        uint8_t depth;
        uint16_t result;
    };
    const Case cases[] = {
        {"gray space, no palette", true, 0, 8, kBad},    {"gray space, 16 entries for 8 bits", true, 16, 8, kBad},
        {"colour space, no palette", false, 0, 4, kBad}, {"colour space, 16 entries for 8 bits", false, 16, 8, kBad},
        {"gray space, 256 entries", true, 256, 8, 0},    {"colour space, 16 entries for 4 bits", false, 16, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(99, 99, 20, 0x20);
        job.open();
        if (c.gray) {
            ASSERT_EQ(VORASelectSpace(1, job.handle), 0);
        }
        std::vector<vora::VORAColor> palette(static_cast<size_t>(c.entries), vora::VORAColor{9, 9, 9, 0});
        if (c.entries != 0) {
            ASSERT_EQ(VORASetImageTable(c.entries, palette.data(), nullptr, job.handle), 0);
        }
        TrackedHeap heap;
        VORAImage image = callerImage(heap, 8, 4, c.depth, 0x37);
        EXPECT_EQ(VORAPutImage(&image, 2, 2, 16, 8, job.handle), c.result);
        if (c.result == kBad) {
            // Nothing was made and the data stays the caller's.
            EXPECT_TRUE(heap.live(image.baseAddr));
            render::VORAMem_Free(image.baseAddr);
            ASSERT_EQ(VORAClosePage(job.handle), 0);
            EXPECT_TRUE(job.capture.calls.empty());
        } else {
            EXPECT_EQ(job.dev()->rectEmitter, encode::SetPCodeIndexImageBlock_I);
            ASSERT_EQ(VORAClosePage(job.handle), 0);
            EXPECT_EQ(pc2_test::occurrences(dump(job, c.gray ? "gray" : "colour"), " Image row="), 1u);
        }
    }
}

// A photograph's worth of smooth colour with grain, in the library's heap.
VORAImage photograph(TrackedHeap& heap, int32_t w, int32_t h)
{
    VORAImage image = callerImage(heap, w, h, 24, 0);
    uint32_t grain = 2024;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = image.baseAddr + 4 * (static_cast<ptrdiff_t>(y) * w + x);
            for (int k = 0; k < 3; ++k) {
                grain = grain * 1103515245u + 12345u;
                p[k] = static_cast<uint8_t>(x * (k + 1) + y * (3 - k) + (grain >> 28));
            }
        }
    }
    return image;
}

constexpr int32_t kPageWidth = 700;
constexpr int32_t kPageHeight = 520;
constexpr int32_t kBand = 64;

// The page's pixels as its image records paint them: photographs at the
// unit size, enlarged 2 and 4 times, turned a quarter and a half and
// mirrored, in page mode 9, through the installed encoders or the
// stand-ins. The stream must check. Elsewhere the two part by design: at
// scales a 16.16 step cannot hold exactly (1.3, 3) the encoders step by the
// rounded scale from the image's exact point, as their per-pixel rule
// says, and on the whole-number road a reversed axis starts one device
// pixel early (the offset -1); the stand-ins divide exactly.
std::vector<int64_t> photographPage(uint32_t flags, bool standins)
{
    Job job(kPageWidth - 1, kPageHeight - 1, kBand, flags);
    job.open(9);
    // The job's own form comes back before the job ends: the copy dies first.
    const render::JobForm* const own = job.job()->form;
    render::JobForm form = *own;
    if (standins) {
        form.encoders = &pcode_standin::encoders();
        job.job()->form = &form;
    }
    struct Placement {
        vora::VORAMatrix m;
        int32_t x, y, dw, dh;
    };
    const Placement placements[] = {
        {{1, 0, 0, 1, 0, 0}, 10, 10, 120, 80},       {{1, 0, 0, 1, 0, 0}, 150, 10, 240, 160},
        {{1, 0, 0, 1, 0, 0}, 400, 200, 480, 320},    {{0, 1, -1, 0, 690, 0}, 200, 100, 120, 80},
        {{-1, 0, 0, -1, 690, 510}, 20, 20, 120, 80}, {{-1, 0, 0, 1, 690, 0}, 300, 300, 120, 160},
    };
    TrackedHeap heap;
    for (const Placement& p : placements) {
        vora::VORAMatrix m = p.m;
        EXPECT_EQ(VORASetMatrix(&m, job.handle), 0);
        VORAImage image = photograph(heap, 120, 80);
        EXPECT_EQ(VORAPutImage(&image, p.x, p.y, p.dw, p.dh, job.handle), 0);
    }
    EXPECT_EQ(VORAClosePage(job.handle), 0);
    job.job()->form = own;
    const auto records = test_support::replayRecords(job.capture, 9);
    return test_support::replayImages(records, kPageWidth, kPageHeight, kBand).values;
}

TEST(TessaPC2InstalledImages, APageOfPhotographsPaintsWhatTheStandInsPaint)
{
    // Without and with flag 0x20: the scaled road, then the whole-number one.
    // The mirror doubled in height is magnified by whole numbers, but the
    // page (rule 0) has no whole-number walk for it: it goes the general
    // road and must still be painted.
    for (const uint32_t flags : {0u, 0x20u}) {
        SCOPED_TRACE(::testing::Message() << "flags " << flags);
        const std::vector<int64_t> installed = photographPage(flags, false);
        const std::vector<int64_t> standins = photographPage(flags, true);
        ASSERT_EQ(installed.size(), standins.size());
        const auto painted = std::count_if(installed.begin(), installed.end(),
                                           [](int64_t v) { return v != test_support::ReplayedImage::kUnpainted; });
        EXPECT_GT(painted, kPageWidth * kPageHeight / 4);
        size_t differ = 0;
        for (size_t i = 0; i < installed.size(); ++i) {
            if (installed[i] != standins[i] && differ++ < 5) {
                ADD_FAILURE() << "pixel " << i % kPageWidth << "," << i / kPageWidth << ": " << installed[i] << " vs "
                              << standins[i];
            }
        }
        EXPECT_EQ(differ, 0u);
    }
}

// An 8 x 8 image drawn 1200 dots square, 150 dots a pixel, on each road an
// enlarged image takes: every dot whose centre lies more than a dot inside a
// pixel shows that pixel, and none more than a dot outside the image is
// painted. (Cut to 1/16 pixel, its start lay up to 9 dots off.)
TEST(TessaPC2InstalledImages, AnImageDrawnManyDotsAPixelLandsEveryPixelWithinADot)
{
    constexpr int32_t kSide = 1300;
    constexpr int32_t kPixels = 8;
    constexpr int32_t kDrawn = 1200;
    constexpr int32_t kX = 37;
    constexpr int32_t kY = 45;
    struct Case {
        const char* name;
        uint16_t mode;
        bool gray;
        vora::VORAMatrix m;
        render::RectEmitter road;
    };
    const Case cases[] = {
        {"scaled, upright", 9, false, {1, 0, 0, 1, 0, 0}, encode::SetPCodeScaleImageBlock},
        {"scaled, turned a quarter", 9, false, {0, 1, -1, 0, kSide - 10, 0}, encode::SetPCodeScaleImageBlock},
        {"sampled colour, mirrored", 9, false, {-1, 0, 0, 1, kSide - 10, 0}, encode::SetPCodeImageBlock},
        {"sampled gray", 9, true, {1, 0, 0, 1, 0, 0}, encode::SetPCodeGrayImageBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(kSide - 1, kSide - 1, kBand, 0x2);
        job.open(c.mode);
        if (c.gray) {
            ASSERT_EQ(VORASelectSpace(1, job.handle), 0);
        }
        vora::VORAMatrix m = c.m;
        ASSERT_EQ(VORASetMatrix(&m, job.handle), 0);
        TrackedHeap heap;
        // Each pixel its own value (a colour pixel in its first two bytes).
        VORAImage image = callerImage(heap, kPixels, kPixels, c.gray ? 255 : 24, 0);
        const auto valueOf = [&](int32_t column, int32_t row) { return 16 * column + row + 1; };
        for (int32_t row = 0; row < kPixels; ++row) {
            for (int32_t column = 0; column < kPixels; ++column) {
                if (c.gray) {
                    image.baseAddr[row * image.rowBytes + column] = static_cast<uint8_t>(valueOf(column, row));
                } else {
                    uint8_t* p = image.baseAddr + row * image.rowBytes + 4 * column;
                    p[0] = static_cast<uint8_t>(valueOf(column, row));
                    p[1] = p[0];
                }
            }
        }
        ASSERT_EQ(VORAPutImage(&image, kX, kY, kDrawn, kDrawn, job.handle), 0);
        EXPECT_EQ(job.dev()->rectEmitter, c.road);
        ASSERT_EQ(VORAClosePage(job.handle), 0);
        const auto painted =
            test_support::replayImages(test_support::replayRecords(job.capture, c.mode, c.gray), kSide, kSide, kBand);
        size_t wrong = 0;
        for (int32_t y = 0; y < kSide; ++y) {
            for (int32_t x = 0; x < kSide; ++x) {
                // The dot's centre in user space, then in image pixels.
                const double dx = x + 0.5 - m.tx;
                const double dy = y + 0.5 - m.ty;
                const double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
                const double u = ((m.d * dx - m.c * dy) / det - kX) * kPixels / kDrawn;
                const double v = ((-m.b * dx + m.a * dy) / det - kY) * kPixels / kDrawn;
                const double slack = double{kPixels} / kDrawn;  // a dot
                const auto near = [&](double at) { return std::abs(at - std::round(at)) <= slack; };
                const int64_t got = painted.at(x, y);
                const bool inside = u > slack && v > slack && u < kPixels - slack && v < kPixels - slack;
                const bool outside = u < -slack || v < -slack || u > kPixels + slack || v > kPixels + slack;
                int64_t want = got;
                if (outside) {
                    want = test_support::ReplayedImage::kUnpainted;
                } else if (inside && !near(u) && !near(v)) {
                    const int64_t value = valueOf(static_cast<int32_t>(u), static_cast<int32_t>(v));
                    want = c.gray ? value : (got & 0x0000FFFF) | value << 24 | value << 16;
                }
                if (got != want && wrong++ < 5) {
                    ADD_FAILURE() << "dot " << x << "," << y << " (pixel " << u << "," << v << "): " << got;
                }
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

}  // namespace
