// The facade's wrappers against the stand-in: handles, results and the rows with their own rules.

#include <cstdlib>
#include <sstream>

#include "filter/renderdev/vora_results.h"
#include "standin_fixture.h"

namespace renderdev_test {
namespace {

using namespace filter::renderdev;

// Accepts a band without reading it and answers 0. It gives the job a valid output function where
// the bands themselves don't matter.
uint32_t recordBand(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// Opens a job through the two-structure form of VORA_Init. The 99s are last coordinates, which is
// why the page size is later read back as 100 by 100. The caller ends the job.
uint64_t openJob(VORA& facade)
{
    vora::JobInfo info{};
    info.ImgDataOut = recordBand;
    vora::PageInfo page{99, 99, 64};
    return facade.VORA_Init(&info, &page);
}

TEST_F(StandinTest, AHandleAboveFourGigabytesReachesEveryEntryUnchanged)
{
    auto facade = make(3, "vora_standin", "2.0");
    ASSERT_EQ(facade->status(), kVoraStatusBound) << stderr_;
    const uint64_t job = openJob(*facade);
    // The rest of the test depends on this: a handle that fitted in 32 bits would look the same
    // after being cut to 32 bits.
    ASSERT_GT(job, uint64_t{1} << 32);
    // Drops what opening the job logged, so that the lines counted at the end belong to the calls
    // in the list.
    clearLog(*facade);
    vora::VORAPoint pts[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    vora::VORAPoint16 pts16[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    vora::IMMDXPoint spans[1] = {{1, 5}};
    vora::IMMDXPoint16 spans16[1] = {{1, 5}};
    vora::VORAColor colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    vora::VORAMatrix matrix{1, 0, 0, 1, 0, 0};
    vora::VORAColorMask masks[3] = {{0, 255}, {0, 255}, {0, 255}};
    vora::VORAReturnPageInfo pageInfo{};
    int32_t width = 0;
    int32_t height = 0;
    int32_t dashes[2] = {3, 1};
    uint8_t glyph[8] = {};
    // Each image gets its own zeroed block of 8 bytes. It comes from calloc because such a block
    // is released with free, as the one of e is below.
    auto image = [] { return vora::VORAImage{static_cast<uint8_t*>(std::calloc(8, 1)), 2, 2, 4, 8}; };
    vora::VORAImage a = image(), b = image(), c = image(), d = image(), e = image();
    VORA& f = *facade;
    // The elements of a braced list are evaluated from left to right, so this is also the order of
    // the calls: the page is opened first, paths are built before they are painted, and VORA_End
    // comes last, after which the handle may not be used.
    const uint16_t results[] = {f.VORA_NewPage(vora::VORAPageMode{8}, job),
                                f.VORA_SelectSpace(0, job),
                                f.VORA_GetPageInfo(&pageInfo, job),
                                f.VORA_GetPageResource(&width, &height, job),
                                f.VORA_SetReverseSide(job),
                                f.VORA_SetQuantization(job),
                                f.VORA_NewPath(job),
                                f.VORA_MoveTo(1, 2, job),
                                f.VORA_MoveTo16(1, 2, job),
                                f.VORA_LinesTo(pts, 2, job),
                                f.VORA_LinesTo16(pts16, 2, job),
                                f.VORA_Bezier3To(pts, job),
                                f.VORA_Bezier3To16(pts16, job),
                                f.VORA_GroupBezier3To(pts, 3, job),
                                f.VORA_GroupBezier3To16(pts16, 3, job),
                                f.VORA_ArcTo(pts, job),
                                f.VORA_ClosePath(job),
                                f.VORA_RectPath(1, 2, 3, 4, job),
                                f.VORA_RoundRectPath(1, 2, 3, 4, 5, 6, job),
                                f.VORA_EllipsePath(pts, job),
                                f.VORA_FanPath(pts, job),
                                f.VORA_BowPath(pts, job),
                                f.VORA_ScanLines(spans, 3, 1, job),
                                f.VORA_ScanLines16(spans16, 3, 1, job),
                                f.VORA_SealedPath(job),
                                f.VORA_SetLineWidth(2, job),
                                f.VORA_SetLineDash(dashes, 2, 0, job),
                                f.VORA_SetLineCap(1, job),
                                f.VORA_SetLineJoin(1, job),
                                f.VORA_SetMiterLimit(10, job),
                                f.VORA_SetColor(&colours[0], 0, job),
                                f.VORA_SetScreen(static_cast<vora::VORAImage*>(nullptr), 0, job),
                                f.VORA_SetBackground(1, job),
                                f.VORA_SetLogicalFunc(0xCC, job),
                                f.VORA_SetLogicalFunc2(0xCC, job),
                                f.VORA_PushGState(job),
                                f.VORA_PopGState(job),
                                f.VORA_ColorAttribute(1, 2, 3, job),
                                f.VORA_SetMatrix(&matrix, job),
                                f.VORA_SetTranslation(1, 2, job),
                                f.VORA_SetScale(1.5f, job),
                                f.VORA_Clip(1, 1, job),
                                f.VORA_ClearClip(job),
                                f.VORA_PushClip(job),
                                f.VORA_PopClip(job),
                                f.VORA_VoidPushClip(job),
                                f.VORA_Stroke(job),
                                f.VORA_Fill(1, job),
                                f.VORA_DotPaint(1, 2, job),
                                f.VORA_PutImage(&a, 0, 0, 2, 2, job),
                                f.VORA_PutImageMask(&b, 0, 0, 0, job),
                                f.VORA_SetImageTable(2, colours, nullptr, job),
                                f.VORA_GradientFill(&pts[0], &colours[0], &pts[1], &colours[1], 5, job),
                                f.VORA_SetImageCacheInfo(4, job),
                                f.VORA_SetImageCache(0, 8, 1, 1, glyph, 1, job),
                                f.VORA_PutImageCache(1, 2, 1, job),
                                f.VORA_ClearImageCache(1, job),
                                f.VORA_ClearImageCacheAll(job),
                                f.VORA_AlphaBlend(0, job),
                                f.VORA_SetConstAlphaBlend(128, job),
                                f.VORA_SetAlphaBlendTable(masks, 0, 1, job),
                                f.VORA_SetBandLayer(&c, colours, 1, 0, job),
                                f.VORA_SetBandLayerEx(&d, colours, 1, 0, job, 2, 2),
                                f.VORA_ColorAttributeEx(1, 2, 3, 4, job),
                                f.VORA_NextBand(0, job),
                                f.VORA_ClosePage(job),
                                f.VORA_DisposePage(job),
                                f.VORA_End(job)};
    for (uint16_t result : results) {
        EXPECT_EQ(result, 0);
    }
    // The images a to d were each handed to one of the calls above and are not freed here. The
    // image e went to none, so its block still belongs to the test.
    std::free(e.baseAddr);
    const std::string handle = std::to_string(job);
    std::istringstream lines(callLog(f));
    int calls = 0;
    for (std::string line; std::getline(lines, line);) {
        // Lines for band callbacks do not stand for a facade call. Counting them would upset the
        // comparison with the number of results.
        if (line.rfind("callback(", 0) == 0) {
            continue;
        }
        ++calls;
        // The handle is looked for in decimal. One that lost its upper half on the way would print
        // as a different, smaller number and not be found.
        EXPECT_NE(line.find(handle), std::string::npos) << line;
    }
    // One logged line for each result shows that no wrapper answered 0 without reaching the
    // library.
    EXPECT_EQ(calls, static_cast<int>(std::size(results)));
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);
}

TEST_F(StandinTest, TheOlderClipDropsCombine)
{
    auto facade = make(3, "vora_standin_custom", "1.9");
    ASSERT_EQ(facade->status(), kVoraStatusBound) << stderr_;
    const uint64_t job = facade->VORA_Init(99, 99, 64, 600, 0x8008);
    clearLog(*facade);
    EXPECT_EQ(facade->VORA_Clip(1, 1, job), 0);
    // Two values are passed in, but the older entry is logged with a single 1 and the handle.
    EXPECT_EQ(callLog(*facade), "VORAClip(1," + std::to_string(job) + ")\n");
    facade->VORA_End(job);
}

// A slot the library lacks is handled in one of three ways. The band layers answer 0 and do
// nothing, ColorAttributeEx and SetGammaCorrection answer kVoraUnboundResult, and the tint block
// is passed on through another entry, VORASetScreen.
TEST_F(StandinTest, UnboundOptionalSlotsTakeTheirOwnRoads)
{
    auto facade = make(3, "vora_standin_lean", "2.0");
    ASSERT_EQ(facade->status(), kVoraStatusBound) << stderr_;
    const uint64_t job = openJob(*facade);
    clearLog(*facade);
    vora::VORAImage pattern{nullptr, 8, 8, 1, 1};
    vora::VORAColor table[2] = {};
    EXPECT_EQ(facade->VORA_SetBandLayer(&pattern, table, 1, 0, job), 0);
    EXPECT_EQ(facade->VORA_SetBandLayerEx(&pattern, table, 1, 0, job, 8, 8), 0);
    EXPECT_EQ(facade->VORA_ColorAttributeEx(1, 2, 3, 4, job), kVoraUnboundResult);
    EXPECT_EQ(facade->VORA_SetGammaCorrection(nullptr, job), kVoraUnboundResult);
    // Has to come before the tint block, which does reach the library and leaves a line in the
    // log.
    EXPECT_EQ(callLog(*facade), "") << "no unbound slot is called";
    // The tint block becomes the screen, x and y dropped.
    EXPECT_EQ(facade->VORA_SetTintBlock(&pattern, 5, 6, 1, job), 0);
    std::ostringstream expected;
    // The log writes the image as p and its address in hexadecimal. std::dec switches back, since
    // the handle after it is decimal.
    expected << "VORASetScreen(p" << std::hex << reinterpret_cast<uintptr_t>(&pattern) << std::dec << ",1," << job
             << ")\n";
    EXPECT_EQ(callLog(*facade), expected.str());
    facade->VORA_End(job);
}

// Zero is the answer for "no job", so there is no handle to use or to end afterwards.
TEST_F(StandinTest, UnboundInitFormsGiveNoHandle)
{
    auto facade = make(3, "vora_standin", "2.0");
    EXPECT_EQ(facade->VORA_Init(99, 99, 64, 600, 0), 0u);
    vora::JobInfoMono mono{};
    EXPECT_EQ(facade->VORA_Init(&mono), 0u);
    EXPECT_EQ(facade->VORA_AdditionalInfo(nullptr, 1), 0u);
}

TEST_F(StandinTest, BandsReachTheCallbackWithBothRectangles)
{
    auto facade = make(3, "vora_standin", "2.0");
    auto* setBands =
        reinterpret_cast<void (*)(uint32_t, uint64_t)>(facade->getFunctionPointerForName("VoraStandinSetBands"));
    // Three bands, with bit 1 of the mask set for band 1, the one missing from the expected text.
    // This must precede the page whose bands it shapes.
    setBands(3, 0b010);
    // The library takes a plain function pointer, which cannot capture anything. The address of
    // the string therefore travels through lParam and comes back as user.
    struct Seen {
        static uint32_t callback(uint16_t kind, uint16_t band, uint8_t*, uint32_t, uint64_t user, vora::Rect* bandRect,
                                 vora::Rect* drawn)
        {
            auto* seen = reinterpret_cast<std::string*>(user);
            *seen += std::to_string(kind) + ":" + std::to_string(band) + ":" + std::to_string(bandRect->top) + "-" +
                     std::to_string(drawn->bottom) + " ";
            // -1 is not the failure value: the library goes on.
            return 0xFFFFFFFFu;
        }
    };
    // Must outlive the job, because the library holds its address from VORA_Init on.
    std::string seen;
    vora::JobInfo info{};
    info.ImgDataOut = Seen::callback;
    info.lParam = reinterpret_cast<uintptr_t>(&seen);
    vora::PageInfo page{99, 199, 64};
    const uint64_t job = facade->VORA_Init(&info, &page);
    facade->VORA_NewPage(vora::VORAPageMode{8}, job);
    facade->VORA_ClosePage(job);
    // Each entry takes its top from the band rectangle and its bottom from the drawn one, so
    // mixing up the two would show. With 64 rows to a band, band 2 starts at 2 * 64 = 128 and ends
    // at 128 + 63 = 191. Band 2 arriving at all shows that the 0xFFFFFFFF answered for band 0 did
    // not stop the page.
    EXPECT_EQ(seen, "1280:0:0-63 1280:2:128-191 ");
    facade->VORA_End(job);
}

}  // namespace
}  // namespace renderdev_test
