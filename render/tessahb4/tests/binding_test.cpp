// TessaHB4's staged framework as the programs load it: exactly its 71
// entries, a job on its own services, and the same library over the
// stand-ins running a page. The filter's binding of it is the filter's test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "render/vora_entries.h"
#include "test_support/staged_library.h"
#include "test_support/temp_root.h"
#include "test_support/vora_exports.h"
#include "vora_standin/stage_standin.h"

namespace {

using test_support::voraEntry;

// Rows of the shared table that TessaHB4 does not list.
const std::set<std::string> kNotListed = {"VORAFitImage", "VORAAdditionalInfo", "VORASetGammaCorrection",
                                          "VORASetDither", "VORASetTintBlock"};

uint32_t countBands(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t user, vora::Rect*, vora::Rect*)
{
    ++*reinterpret_cast<int*>(user);
    return 0;
}

// A root of its own with TessaHB4's staged framework loaded and its job and
// page entries bound.
class TessaHB4 : public testing::Test {
protected:
    void SetUp() override
    {
        library_ = std::make_unique<test_support::StagedLibrary>("TessaHB4.framework");
        ASSERT_TRUE(library_->loaded());
        calls_ = std::make_unique<test_support::PageEntries>(*library_);
        ASSERT_TRUE(calls_->bound());
    }
    const test_support::StagedLibrary& library() const { return *library_; }
    const test_support::PageEntries& calls() const { return *calls_; }
    // A job on a 99 x 99 page of 32 bits whose bands are counted in bands_;
    // 0 when the library refuses it.
    uint64_t startJob(uint32_t capabilities = 0)
    {
        job_.ImgDataOut = countBands;
        job_.lParam = reinterpret_cast<uint64_t>(&bands_);
        job_.capabilities = capabilities;
        return calls().init(&job_, &page_);
    }

    test_support::TempRoot root_;
    int bands_ = 0;
    vora::JobInfo job_{};
    vora::PageInfo page_{99, 99, 32};

private:
    std::unique_ptr<test_support::StagedLibrary> library_;
    std::unique_ptr<test_support::PageEntries> calls_;
};

// The same library over the stand-ins, staged in its place first.
class TessaHB4OverStandIns : public TessaHB4 {
protected:
    void SetUp() override
    {
        vora_standin::stageStandin(root_, "tessahb4_standin", "TessaHB4.framework", "2.0");
        TessaHB4::SetUp();
    }
};

TEST_F(TessaHB4, TheStagedFrameworkExportsItsOwnEntriesOnly)
{
    EXPECT_EQ(test_support::expectListedRowsExported(library(), kNotListed), 71);
}

// The installed library, no stand-in: its services table is complete, so a
// job starts.
TEST_F(TessaHB4, TheInstalledLibraryStartsAJobOnItsOwnServices)
{
    auto fill = reinterpret_cast<vora::VORAFillProc>(library().getFunctionPointerForName("VORAFill"));
    auto dot = reinterpret_cast<vora::VORADotPaintProc>(library().getFunctionPointerForName("VORADotPaint"));
    auto stroke = reinterpret_cast<vora::VORAStrokeProc>(library().getFunctionPointerForName("VORAStroke"));
    ASSERT_TRUE(fill && dot && stroke);
    // Entries refuse a missing job.
    EXPECT_EQ(fill(0, 0), vora::kVoraBadArgument);
    EXPECT_EQ(dot(0, 0, 0), vora::kVoraBadArgument);
    EXPECT_EQ(stroke(0), vora::kVoraBadArgument);

    const uint64_t handle = startJob();
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(calls().newPage(2, handle), 0);
    EXPECT_EQ(calls().closePage(handle), 0);
    EXPECT_EQ(bands_, 0);  // a white page sends no band
    EXPECT_EQ(calls().end(handle), 0);
}

// Bands the installed library sends: number, kind, the ink (non-white pixels
// of a colour band whose rows are rowPixels wide) and where the first lies.
struct InkedBands {
    uint32_t rowPixels = 0;
    int bands = 0;
    uint16_t kind = 0;
    int inkPixels = 0;
    int firstInkColumn = -1;
    int firstInkRow = -1;
};

uint32_t collectInk(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t user, vora::Rect*,
                    vora::Rect*)
{
    auto& ink = *reinterpret_cast<InkedBands*>(user);
    ++ink.bands;
    ink.kind = kind;
    const uint32_t rowBytes = ink.rowPixels * 4;
    for (uint32_t i = 0; data != nullptr && i + 4 <= length; i += 4) {
        if (data[i] != 255 || data[i + 1] != 255 || data[i + 2] != 255) {
            if (ink.inkPixels++ == 0) {
                ink.firstInkColumn = static_cast<int>((i % rowBytes) / 4);
                ink.firstInkRow = static_cast<int>(band) * 32 + static_cast<int>(i / rowBytes);
            }
        }
    }
    return 0;
}

// A black rectangle filled on a page of each kind. The band-window modes
// draw nothing until the first VORANextBand opens a window: before it the
// default clip covers no row. Mode 9, the one the driver's host-based colour
// pages use, has no window and sends whole bands.
TEST_F(TessaHB4, TheInstalledLibraryPaintsAFilledRectangle)
{
    struct Case {
        uint16_t mode;
        int16_t window;      // bands VORANextBand opens first; 0 for no call
        uint32_t rowPixels;  // words a band row: the raster's width, made even
        int bands;
        uint16_t kind;
        int ink;
    };
    const Case cases[] = {
        {2, 0, 100, 0, 0, 0},         // no window yet: nothing is drawn
        {2, 4, 100, 1, 0x1000, 400},  // direct form, raster lastX (99) wide
        {9, 0, 100, 1, 0x500, 400},   // whole band, lastX + 1 wide
        {8, 4, 100, 1, 0x500, 400},
    };
    auto setMatrix = voraEntry<vora::VORASetMatrixProc>(library(), "VORASetMatrix");
    auto setColor = voraEntry<vora::VORASetColorProc>(library(), "VORASetColor");
    auto logical = voraEntry<vora::VORASetLogicalFuncProc>(library(), "VORASetLogicalFunc");
    auto rect = voraEntry<vora::VORARectPathProc>(library(), "VORARectPath");
    auto fill = voraEntry<vora::VORAFillProc>(library(), "VORAFill");
    ASSERT_TRUE(setMatrix && setColor && logical && rect && fill);

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " window " << c.window);
        InkedBands ink;
        ink.rowPixels = c.rowPixels;
        vora::JobInfo job{};
        job.ImgDataOut = collectInk;
        job.lParam = reinterpret_cast<uint64_t>(&ink);
        vora::PageInfo page{99, 99, 32};
        const uint64_t handle = calls().init(&job, &page);
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(calls().newPage(c.mode, handle), 0);
        if (c.window != 0) {
            ASSERT_EQ(calls().nextBand(c.window, handle), 0);
        }
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        ASSERT_EQ(setMatrix(&unit, handle), 0);
        vora::VORAColor black{0, 0, 0, 0};
        ASSERT_EQ(setColor(&black, 0, handle), 0);
        ASSERT_EQ(logical(0xF0, handle), 0);
        ASSERT_EQ(rect(10, 10, 20, 20, handle), 0);
        ASSERT_EQ(fill(0, handle), 0);
        EXPECT_EQ(calls().closePage(handle), 0);
        EXPECT_EQ(ink.bands, c.bands);
        EXPECT_EQ(ink.kind, c.kind);
        EXPECT_EQ(ink.inkPixels, c.ink);
        if (c.ink != 0) {
            EXPECT_EQ(ink.firstInkColumn, 10);
            EXPECT_EQ(ink.firstInkRow, 10);
        }
        EXPECT_EQ(calls().end(handle), 0);
    }
}

// With alpha blending on, a constant alpha composes the fill over the band
// and touches no pixel beyond the rectangle.
TEST_F(TessaHB4, TheInstalledLibraryBlendsAFillWithAConstantAlpha)
{
    struct Case {
        int32_t alpha;
        uint8_t red;  // the red channel of a white band under black at that alpha
    };
    const Case cases[] = {{255, 0}, {128, 127}, {0, 255}};
    auto setMatrix = voraEntry<vora::VORASetMatrixProc>(library(), "VORASetMatrix");
    auto setColor = voraEntry<vora::VORASetColorProc>(library(), "VORASetColor");
    auto blend = voraEntry<vora::VORAAlphaBlendProc>(library(), "VORAAlphaBlend");
    auto constAlpha = voraEntry<vora::VORASetConstAlphaBlendProc>(library(), "VORASetConstAlphaBlend");
    auto rect = voraEntry<vora::VORARectPathProc>(library(), "VORARectPath");
    auto fill = voraEntry<vora::VORAFillProc>(library(), "VORAFill");
    ASSERT_TRUE(setMatrix && setColor && blend && constAlpha && rect && fill);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
        std::vector<uint8_t> band;
        vora::JobInfo job{};
        job.ImgDataOut = [](uint16_t, uint16_t b, uint8_t* data, uint32_t length, uint64_t user, vora::Rect*,
                            vora::Rect*) -> uint32_t {
            if (b == 0) {
                reinterpret_cast<std::vector<uint8_t>*>(user)->assign(data, data + length);
            }
            return 0;
        };
        job.lParam = reinterpret_cast<uint64_t>(&band);
        job.capabilities = 0x200;  // alpha blending may be switched on
        vora::PageInfo page{99, 99, 32};
        const uint64_t handle = calls().init(&job, &page);
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(calls().newPage(9, handle), 0);
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        ASSERT_EQ(setMatrix(&unit, handle), 0);
        // With blending on, the fourth byte is the colour's own alpha: 255 is none.
        vora::VORAColor black{0, 0, 0, 255};
        ASSERT_EQ(setColor(&black, 0, handle), 0);
        ASSERT_EQ(blend(1, handle), 0);
        ASSERT_EQ(constAlpha(c.alpha, handle), 0);
        ASSERT_EQ(rect(10, 10, 20, 20, handle), 0);
        ASSERT_EQ(fill(0, handle), 0);
        EXPECT_EQ(calls().closePage(handle), 0);
        EXPECT_EQ(calls().end(handle), 0);
        if (c.alpha == 0 && band.empty()) {
            continue;  // nothing painted: no band
        }
        ASSERT_EQ(band.size(), 100u * 4u * 32u);
        int wrong = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 100; ++x) {
                const uint8_t* p = band.data() + (y * 100 + x) * 4;
                const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
                const uint8_t want = inside ? c.red : 255;
                if (p[0] != want || p[1] != want || p[2] != want) {
                    if (wrong++ < 4) {
                        ADD_FAILURE() << "(" << x << "," << y << ") " << int{p[0]} << "/" << int{p[1]} << "/"
                                      << int{p[2]} << " want " << int{want};
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(TessaHB4OverStandIns, APageRunsThroughTheLibrary)
{
    const uint64_t handle = startJob(0x200000);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(job_.capabilities, 0x220000u);
    int32_t width = 0;
    int32_t height = 0;
    EXPECT_EQ(calls().pageResource(&width, &height, handle), 0);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);
    EXPECT_EQ(calls().closePage(handle), vora::kVoraBadArgument);
    EXPECT_EQ(calls().newPage(8, handle), 0);
    EXPECT_EQ(calls().nextBand(1, handle), 0);
    EXPECT_EQ(calls().closePage(handle), 0);
    EXPECT_EQ(bands_, 0);
    EXPECT_EQ(calls().newPage(10, handle), vora::kVoraBadArgument);
    EXPECT_EQ(calls().newPage(2, handle), 0);
    // The state entries reach the open page.
    auto push = reinterpret_cast<vora::VORAPushGStateProc>(library().getFunctionPointerForName("VORAPushGState"));
    auto pop = reinterpret_cast<vora::VORAPopGStateProc>(library().getFunctionPointerForName("VORAPopGState"));
    auto constAlpha = reinterpret_cast<vora::VORASetConstAlphaBlendProc>(
        library().getFunctionPointerForName("VORASetConstAlphaBlend"));
    auto pageInfo = reinterpret_cast<vora::VORAGetPageInfoProc>(library().getFunctionPointerForName("VORAGetPageInfo"));
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push(handle), 0);
    EXPECT_EQ(pop(handle), 0);
    EXPECT_EQ(pop(handle), vora::kVoraBaseGState);
    EXPECT_EQ(constAlpha(256, handle), vora::kVoraBadArgument);
    vora::VORAReturnPageInfo info{};
    EXPECT_EQ(pageInfo(&info, handle), 0);
    EXPECT_EQ(info.bandNum, 4);
    EXPECT_EQ(calls().end(handle), 0);
}

TEST_F(TessaHB4OverStandIns, MatricesAttributesAndPathsAnswer)
{
    const uint64_t handle = startJob();
    ASSERT_NE(handle, 0u);
    auto setMatrix = voraEntry<vora::VORASetMatrixProc>(library(), "VORASetMatrix");
    auto setScale = voraEntry<vora::VORASetScaleProc>(library(), "VORASetScale");
    auto moveTo = voraEntry<vora::VORAMoveToProc>(library(), "VORAMoveTo");
    auto group = voraEntry<vora::VORAGroupBezier3ToProc>(library(), "VORAGroupBezier3To");
    auto rect = voraEntry<vora::VORARectPathProc>(library(), "VORARectPath");
    auto ellipse = voraEntry<vora::VORAEllipsePathProc>(library(), "VORAEllipsePath");
    auto dash = voraEntry<vora::VORASetLineDashProc>(library(), "VORASetLineDash");
    ASSERT_TRUE(setMatrix && setScale && moveTo && group && rect && ellipse && dash);

    EXPECT_EQ(moveTo(1, 1, handle), vora::kVoraBadArgument);  // no page
    ASSERT_EQ(calls().newPage(0, handle), 0);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    EXPECT_EQ(setMatrix(&unit, handle), 0);
    EXPECT_EQ(setScale(0.0f, handle), vora::kVoraBadArgument);
    EXPECT_EQ(rect(10, 10, 20, 20, handle), 0);
    vora::VORAPoint box[] = {{0, 0}, {40, 40}};
    EXPECT_EQ(ellipse(box, handle), 0);
    vora::VORAPoint four[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    EXPECT_EQ(group(four, 4, handle), vora::kVoraBadArgument);
    EXPECT_EQ(group(four, 3, handle), 0);
    int32_t lengths[] = {4, -1};
    EXPECT_EQ(dash(lengths, 2, 0, handle), vora::kVoraBadArgument);
    lengths[1] = 2;
    EXPECT_EQ(dash(lengths, 2, 3, handle), 0);
    // The page's path and dash arrays go with the page.
    EXPECT_EQ(calls().closePage(handle), 0);
    ASSERT_EQ(calls().newPage(0, handle), 0);
    EXPECT_EQ(moveTo(1, 1, handle), 0);
    EXPECT_EQ(calls().end(handle), 0);
}

TEST_F(TessaHB4OverStandIns, ALayerSendsEveryBandAndGlyphsAnswer)
{
    const uint64_t handle = startJob(0x1000);
    ASSERT_NE(handle, 0u);
    auto layerEx = voraEntry<vora::VORASetBandLayerExProc>(library(), "VORASetBandLayerEx");
    auto info = voraEntry<vora::VORASetImageCacheInfoProc>(library(), "VORASetImageCacheInfo");
    auto store = voraEntry<vora::VORASetImageCacheProc>(library(), "VORASetImageCache");
    auto put = voraEntry<vora::VORAPutImageCacheProc>(library(), "VORAPutImageCache");
    auto clear = voraEntry<vora::VORAClearImageCacheProc>(library(), "VORAClearImageCache");
    auto clearAll = voraEntry<vora::VORAClearImageCacheAllProc>(library(), "VORAClearImageCacheAll");
    auto setMatrix = voraEntry<vora::VORASetMatrixProc>(library(), "VORASetMatrix");
    ASSERT_TRUE(layerEx && info && store && put && clear && clearAll && setMatrix);

    // A layer set between pages, its data the library's from then on.
    auto* bits = static_cast<uint8_t*>(std::malloc(2));
    bits[0] = 0xAA;
    bits[1] = 0x55;
    vora::VORAImage tint{bits, 8, 2, 1, 1};
    vora::VORAColor colours[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
    vora::VORAImage empty{bits, 0, 2, 1, 1};
    EXPECT_EQ(layerEx(&empty, colours, 0, 15, handle, 0, 0), vora::kVoraBadArgument);
    ASSERT_EQ(layerEx(&tint, colours, 2, 15, handle, 0, 0), 0);
    ASSERT_EQ(calls().newPage(9, handle), 0);
    EXPECT_EQ(calls().closePage(handle), 0);
    EXPECT_EQ(bands_, 4);  // every band of the empty page

    // Glyphs: the slot table comes first and once; a blank glyph draws nothing.
    ASSERT_EQ(calls().newPage(9, handle), 0);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(setMatrix(&unit, handle), 0);
    uint8_t glyph[2 * 248] = {};
    EXPECT_EQ(store(0, 1, 1, 1, glyph, 0, handle), vora::kVoraBadArgument);
    EXPECT_EQ(clear(0, handle), vora::kVoraBadArgument);
    EXPECT_EQ(info(0, handle), vora::kVoraBadArgument);
    EXPECT_EQ(info(16, handle), 0);
    EXPECT_EQ(store(0, 249, 1, 32, glyph, 0, handle), vora::kVoraBadArgument);
    EXPECT_EQ(store(0, 1, 248, 1, glyph, 0, handle), 0);
    EXPECT_EQ(store(0, 1, 1, 1, glyph, 0, handle), 0);  // the first goes to the depot
    EXPECT_EQ(put(10, 10, 0, handle), 0);
    EXPECT_EQ(put(10, 10, 1, handle), vora::kVoraBadArgument);
    EXPECT_EQ(clear(16, handle), vora::kVoraBadArgument);
    EXPECT_EQ(clearAll(handle), vora::kVoraUnsupported);
    EXPECT_EQ(calls().disposePage(handle), 0);
    EXPECT_EQ(calls().end(handle), 0);
}

TEST_F(TessaHB4OverStandIns, ScreensInstallThroughTheLibrary)
{
    const uint64_t handle = startJob();
    ASSERT_NE(handle, 0u);
    auto setScreen = voraEntry<vora::VORASetScreenProc>(library(), "VORASetScreen");
    ASSERT_NE(setScreen, nullptr);
    uint8_t bits[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    vora::VORAImage screen{bits, 8, 8, 1, 1};
    EXPECT_EQ(setScreen(&screen, 0, 0), vora::kVoraBadArgument);
    EXPECT_EQ(setScreen(&screen, 0, handle), vora::kVoraBadArgument);  // no page
    ASSERT_EQ(calls().newPage(2, handle), 0);
    EXPECT_EQ(setScreen(&screen, 0, handle), 0);
    EXPECT_EQ(setScreen(&screen, 1, handle), 0);
    vora::VORAImage odd{bits, 8, 8, 1, 16};
    EXPECT_EQ(setScreen(&odd, 0, handle), vora::kVoraBadArgument);
    EXPECT_EQ(setScreen(nullptr, 0, handle), 0);
    EXPECT_EQ(calls().closePage(handle), 0);
    EXPECT_EQ(calls().end(handle), 0);
}

}  // namespace
