// The library side of the bitmap-to-library path: page matrix, clip, tone
// points, the sheet image and who frees it, the trust-mark layer, the job
// records and the job handle, over a facade that records its calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filter/bitmap/cmx_drv_library.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/renderdev/band_output.h"
#include "filter/renderdev/vora.h"
#include "line_vora.h"
#include "model_job.h"

namespace filter::bitmap {
namespace {

using filter::renderdev::VORA;
using filter::renderdev::VoraError;
using renderdev_test::ModelEdit;
using testing_support::LineVora;

// Checks, step by step, how the library job turns settings, sheets and trust patterns into library
// records and calls. The plain tests compare the return values of free functions for error codes,
// matrix, tone points and images. The fixture tests build model parameters, a memory writer and a
// recording facade, then a job over all three. They often start the job, drop its opening lines
// with take(), make one call and compare what was recorded, because take() both returns the lines
// and clears them. Ending the job still calls the facade, so the job has to go before the objects
// it was built on.
class CmxDrvLibraryTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The job ends while its facade and parameters are still alive and the fake models are
        // still set.
        job_.reset();
        filter::job::test::setFakeModels({});
    }
    void build(int32_t mode, bool unified, const ModelEdit& edit = nullptr)
    {
        // A second build in one test would otherwise replace the facade under a live job, whose
        // destructor still records "End" on it.
        job_.reset();
        params_ = renderdev_test::makeModelJob(edit);
        writer_ = std::make_unique<filter::pagelang::testing::MemoryWriter>(params_.get());
        facade_ = LineVora::make(unified, mode);
        job_ = std::make_unique<CmxDrvLibraryJob>(*facade_, *params_, writer_.get(), 0);
    }
    // This is the live record inside params_, not a copy, so a test can change a setting after
    // build() and the job's next call works from it.
    _VP4Param& user() { return params_->userParams().record(); }

    std::unique_ptr<filter::job::GlobalVPParams> params_;
    std::unique_ptr<filter::pagelang::testing::MemoryWriter> writer_;
    std::unique_ptr<LineVora> facade_;
    // Declared last so that it is destroyed first, ahead of the facade, writer and parameters it
    // was built on.
    std::unique_ptr<CmxDrvLibraryJob> job_;
};

const ModelEdit kS04 = [](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
    env.mHostbasedPrinter = 1;
    env.mColorPrinter = 1;
    env.mDriverPageSupportLevel = 0x20FF;
    next.mS04Printer = 1;
};

TEST(CmxDrvErrorTest, EveryLibraryCodeMapsToThePathsResult)
{
    struct Row {
        uint16_t code;
        int result;
    };
    // Both edges of the 0xFF01 to 0xFF07 range are pinned: the neighbours 0xFF00 and 0xFF08 fall
    // to -192, as do 1 and 0xFFFF. A nonzero code is not always an error, since 0xFF02 gives 0.
    for (const Row& row :
         {Row{0, 0}, Row{0xFF01, -108}, Row{0xFF02, 0}, Row{0xFF03, -50}, Row{0xFF04, -50}, Row{0xFF05, -192},
          Row{0xFF06, -50}, Row{0xFF07, -50}, Row{1, -192}, Row{0xFF00, -192}, Row{0xFF08, -192}, Row{0xFFFF, -192}}) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(VoraError(row.code), row.result);
    }
}

TEST(CmxDrvMatrixTest, EachRotationPlacesThePageOnThePaper)
{
    struct Row {
        int mode, rotation;
        vora::VORAMatrix m;
    };
    const int P = 7016;
    const int Q = 4960;
    // In mode 2 the near offset is 20 and the far one 220, so a half turn gives tx = 4960 - 220 =
    // 4740 and ty = 7016 - 220 = 6796. At 270 the long side P supplies tx, at 90 the short side Q
    // supplies ty. An angle that is no quarter turn, such as 45, gets the upright matrix.
    const Row rows[] = {
        {2, 0, {1, 0, 0, 1, 20, 20}},
        {2, 180, {-1, 0, 0, -1, Q - 220, P - 220}},
        {2, 270, {0, 1, -1, 0, P - 220, 20}},
        {2, 90, {0, -1, 1, 0, 20, Q - 220}},
        {2, 45, {1, 0, 0, 1, 20, 20}},
        {1, 0, {1, 0, 0, 1, 10, 10}},
        {3, 180, {-1, 0, 0, -1, Q - 440, P - 440}},
        {7, 90, {0, -1, 1, 0, 40, Q - 440}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " rotation " << row.rotation);
        const vora::VORAMatrix m = cmxDrvMatrix(row.rotation, P, Q, cmxDrvMatrixOffsets(row.mode));
        // The byte compare is exact, with no tolerance; the streamed fields show which one
        // differs.
        EXPECT_EQ(std::memcmp(&m, &row.m, sizeof m), 0)
            << m.a << " " << m.b << " " << m.c << " " << m.d << " " << m.tx << " " << m.ty;
    }
}

TEST(CmxDrvToneTest, PointsComeFromTheSettingsRowAndAnUnknownSettingHasNone)
{
    float table[40] = {};
    for (int i = 0; i < 40; ++i) {
        table[i] = static_cast<float>(i) / 40.0f;
    }
    vora::VORAPoint p[4];
    // Setting 2 starts at entry 8: four x values in 8 to 11, then four y values in 12 to 15.
    ASSERT_TRUE(cmxDrvTonePoints(table, 40, 2, p));
    // The product is cut, not rounded: 0.2 gives 51, 0.3 gives 76 from 76.5, and 0.375 gives 95
    // from 95.6.
    EXPECT_EQ(p[0].x, static_cast<int32_t>(table[8] * 255.0));
    EXPECT_EQ(p[0].y, static_cast<int32_t>(table[12] * 255.0));
    EXPECT_EQ(p[3].y, static_cast<int32_t>(table[15] * 255.0));
    // With eight entries a setting, 40 entries hold settings 1 to 5. Setting 6 would start at
    // entry 40, just past the end, so it is refused like 0 and the negative one.
    for (int setting : {0, -1, 6, 32767}) {
        SCOPED_TRACE(setting);
        EXPECT_FALSE(cmxDrvTonePoints(table, 40, setting, p));
    }
}

TEST(CmxDrvImageTest, SheetsBecomeTheLibrarysLayouts)
{
    // Two gray rows of 3 dots; and the same page drawn in RGB.
    const uint8_t gray[] = {0, 127, 128, 9, 255, 200, 7, 7};
    // Two rows of two dots, four bytes each. The first row straddles the two-level threshold: 128
    // becomes 255 and 127 becomes 0.
    const uint8_t rgb[] = {128, 128, 128, 255, 127, 127, 127, 255, 0, 0, 0, 255, 0, 0, 0, 0};
    struct Row {
        const char* name;
        CmxDrvSheet sheet;
        bool colour, s04, twoLevel;
        int32_t rowBytes;
        uint8_t depth;
        std::vector<uint8_t> first;
        uint8_t secondRow;  // the first byte of the second row, rowBytes on
    };
    // Word rows are read at their packed pitch in bytes, four a dot.
    const Row rows[] = {
        {"gray", {gray, 3, 2, 4, false}, false, false, false, 3, 255, {0, 127, 128, 255, 200, 7}, 255},
        {"two-level gray", {gray, 3, 2, 4, false}, false, false, true, 3, 255, {0, 0, 255, 255, 255, 0}, 255},
        {"S04 gray", {gray, 3, 2, 4, false}, false, true, false, 12, 24, {0, 0, 0, 255, 127, 127, 127, 255}, 255},
        // Luminance exactly 128.0 is dark enough to stay white.
        {"two-level RGB", {rgb, 2, 2, 8, true}, false, false, true, 2, 255, {255, 0, 0, 0}, 0},
        {"colour", {rgb, 2, 2, 8, true}, true, false, false, 8, 24, {128, 128, 128, 255, 127, 127, 127, 255}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CmxDrvImage made = cmxDrvMakeImage(row.sheet, row.colour, row.s04, row.twoLevel);
        ASSERT_NE(made.data, nullptr);
        EXPECT_EQ(made.image.rowBytes, row.rowBytes);
        EXPECT_EQ(made.image.depth, row.depth);
        EXPECT_EQ(made.image.width, row.sheet.width);
        // The expected bytes may run past the first row. For plain gray they cover both rows, and
        // the 9 that pads the source row from 3 to 4 bytes must not appear among them.
        EXPECT_EQ(std::vector<uint8_t>(made.data, made.data + row.first.size()), row.first);
        // Checks the output pitch: plain gray has rowBytes 3, so index 3 must already be the
        // second row's 255.
        EXPECT_EQ(made.data[made.image.rowBytes], row.secondRow);
        // The caller owns the pixel buffer, which is released with free, not delete.
        std::free(made.data);
    }
}

TEST(CmxDrvImageTest, ASheetBeyondTheImageCapIsNotMade)
{
    // Only four bytes stand behind a sheet that claims 40000 x 160000 = 6,400,000,000, a size that
    // also overflows 32 bits. The refusal therefore has to come before any pixel is read.
    const uint8_t pixel[4] = {};
    testing::internal::CaptureStderr();
    // 40000 x 40000 words is far beyond the cap; nothing is read.
    CmxDrvImage made = cmxDrvMakeImage({pixel, 40000, 40000, 160000, true}, true, false, false);
    EXPECT_EQ(made.data, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ERROR:"), std::string::npos);
}

TEST_F(CmxDrvLibraryTest, AJobHandleAbove32BitsReachesEveryCall)
{
    build(0, true);
    EXPECT_EQ(job_->InitializeVora(), 0);
    // The low 32 bits alone are 7, so a handle cut to 32 bits anywhere on the way back would fail
    // here.
    EXPECT_EQ(job_->jobHandle(), 0x1'0000'0007ull);
    EXPECT_EQ(job_->VoraClip(4760, 6816), 0);
    // Boundary 0 in the model becomes 4.
    EXPECT_EQ(facade_->jobInfo.BandBoundary, 4u);
    EXPECT_EQ(facade_->take(), (std::vector<std::string>{"ImageCache(1000)", "NewPath", "MoveTo(0,0)",
                                                         "RectPath(0,0,4760,6816)", "Clip(1,0)"}));
    // Nothing calls VoraEnd here; destroying the job is enough to end the library job.
    job_.reset();
    EXPECT_EQ(facade_->take(), std::vector<std::string>{"End"});
}

TEST_F(CmxDrvLibraryTest, AnOlderMonoJobGetsTheDefaultTypeAndBoundary)
{
    // Without the unified interface the job fills addInfo and jobInfoMono, not only the jobInfo
    // read in the test above.
    build(0, false);
    EXPECT_EQ(job_->VoraInit(), 0);
    EXPECT_EQ(facade_->addInfo.pType, 0x8005u);
    EXPECT_EQ(facade_->addInfo.BandBoundary, 4u);
    EXPECT_EQ(facade_->jobInfoMono.lParam, 256u);
    job_->VoraEnd();
    facade_->take();
    // A zero handle from the library counts as a failed start, even though no error code came with
    // it. The second VoraInit shows that a repeated attempt fails the same way, and the code maps
    // to -50.
    facade_->handle = 0;
    EXPECT_EQ(job_->VoraInit(), filter::renderdev::kVoraNoJobHandle);
    EXPECT_EQ(VoraError(job_->VoraInit()), -50);
}

TEST_F(CmxDrvLibraryTest, MonoToneAndGammaFollowTheAdjustments)
{
    build(0, true);
    struct Row {
        int monoMode, pgi, halftone, drawingMode;
        int table;  // -1: no curve
    };
    // Halftone adjust 3 at 600 dpi: 4; PGI adjust 2 at 600 dpi: 11; adjust 1: none.
    for (const Row& row : {Row{1, 0, 3, 2, 4}, Row{3, 2, 0, 2, 11}, Row{1, 0, 1, 2, -1}, Row{3, 1, 0, 1, -1}}) {
        SCOPED_TRACE(testing::Message() << row.monoMode << "/" << row.pgi << "/" << row.halftone);
        user().printCommon.printModeMono = static_cast<int16_t>(row.monoMode);
        user().pgiParam.PGIImageAdjust = static_cast<int16_t>(row.pgi);
        user().halftoneParam.HTImageAdjust = static_cast<int16_t>(row.halftone);
        user().printCommon.drawingMode = static_cast<int16_t>(row.drawingMode);
        // The resolution is passed in separately, so it has to be kept in step with the drawing
        // mode: 600 for mode 2, 300 for the last row's mode 1.
        const int r = row.drawingMode == 2 ? 600 : 300;
        EXPECT_EQ(filter::renderdev::voraGammaChoice(*params_, r, false).table, row.table);
    }
}

TEST_F(CmxDrvLibraryTest, TheSheetGoesOverOnceAndARefusedImageIsFreed)
{
    build(3, true, kS04);
    params_->setcurPageColor(0);
    job_->InitializeVora();
    facade_->take();
    const uint8_t gray[16] = {10, 20, 30, 40};
    // The first pass is accepted, the second refused. On a refusal the job still owns the
    // converted pixels and must free them, which only a leak checker would show; the library's
    // code comes back to the caller unchanged.
    for (uint16_t answer : {uint16_t{0}, vora::kVoraBadArgument}) {
        SCOPED_TRACE(answer);
        facade_->putResult = answer;
        EXPECT_EQ(job_->drawImage({gray, 4, 4, 4, false}), answer);
        // A mono page of an S04 model: 24-bit (v, v, v, 255).
        EXPECT_EQ(facade_->take(), std::vector<std::string>{"PutImage(4x4/16/24@0,0)"});
        EXPECT_EQ(facade_->imageBytes, (std::vector<uint8_t>{10, 10, 10, 255, 20, 20, 20, 255}));
    }
}

TEST_F(CmxDrvLibraryTest, MonoPagesOfOtherModelsGoAsGrayImages)
{
    build(0, true);
    params_->setcurPageColor(0);
    job_->InitializeVora();
    facade_->take();
    const uint8_t gray[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(job_->drawImage({gray, 3, 2, 3, false}), 0);
    // One byte a dot: row bytes 3 and depth 255, where the S04 model above gets four bytes a dot
    // and depth 24.
    EXPECT_EQ(facade_->take(), std::vector<std::string>{"PutImage(3x2/3/255@0,0)"});
}

// A trust-pattern record as the pre-flight hands it over: header, a
// two-entry palette (blue, green, red, pad) and rows of 1-bit data.
std::vector<uint8_t> pattern(uint32_t w, uint32_t h)
{
    // Rows are padded to whole bytes: 12 x 3 dots take (12 + 7) / 8 = 2 bytes a row, 6 in all.
    const uint32_t rows = (w + 7) / 8 * h;
    std::vector<uint8_t> p(32 + 8 + rows, 0xA5);
    // 32 and 40 are the offsets of the palette and the rows from the start of the record. The fill
    // byte 0xA5 is the 165 seen in the recorded layer.
    const TintBlockDataImage header{rows, w, h, 1, 32, 40, {0, 0}};
    std::memcpy(p.data(), &header, sizeof header);
    const uint8_t table[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    std::memcpy(p.data() + 32, table, 8);
    return p;
}

const TintBlockDataImage& record(const std::vector<uint8_t>& bytes)
{
    // The reference points into the vector, which must outlive it and must not be resized
    // meanwhile.
    return *reinterpret_cast<const TintBlockDataImage*>(bytes.data());
}

TEST_F(CmxDrvLibraryTest, ATrustPatternBecomesABandLayer)
{
    const ModelEdit trust = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mTrustMarkSupportMode = 0x204; };
    build(2, true, trust);
    job_->InitializeVora();
    facade_->take();
    const std::vector<uint8_t> p = pattern(12, 3);
    EXPECT_TRUE(job_->setTrustLayer(record(p)));
    // The palette is reordered: blue 1, green 2, red 3, pad 0 goes over as 03020100, red in the
    // top byte. The 2 after the slash is the row pitch.
    EXPECT_EQ(facade_->take(), std::vector<std::string>{"SetBandLayer(12x3/2:165;03020100 06050400;0;15)"});
    facade_->exEntry = true;
    EXPECT_TRUE(job_->setTrustLayer(record(p)));
    EXPECT_EQ(facade_->take(), std::vector<std::string>{"SetBandLayerEx(12x3/2:165;03020100 06050400;0;15;12x3)"});
    // A refused layer leaves the copy with us: freed, nothing leaks.
    facade_->layerResult = vora::kVoraBadArgument;
    // A refusal by the library is not reported as a failure: the call still returns true.
    EXPECT_TRUE(job_->setTrustLayer(record(p)));
    facade_->take();
}

TEST_F(CmxDrvLibraryTest, ToneCorrectionUsesTheBrightnessRow)
{
    build(0, true);
    job_->InitializeVora();
    facade_->take();
    user().printCommon.printModeMono = 3;
    user().pgiParam.PGIBrightnessAdjust = 0;
    EXPECT_EQ(job_->VoraSetColorCorrection(), 0);
    // Brightness 0 means no correction: the call succeeds without reaching the library.
    EXPECT_TRUE(facade_->take().empty());
    user().pgiParam.PGIBrightnessAdjust = 1;
    EXPECT_EQ(job_->VoraSetColorCorrection(), 0);
    const auto lines = facade_->take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("ColorCorrection(", 0), 0u);
}

TEST_F(CmxDrvLibraryTest, ThePageMatrixFollowsTheDrawingMode)
{
    build(0, true);
    job_->InitializeVora();
    user().printCommon.drawingMode = 2;
    EXPECT_EQ(job_->VoraSetMatrix(0), 0);
    // This is the upright mode 2 row of the matrix test; mode 1 would give 10. The 0 given to
    // build() only sets up the facade and is not the drawing mode.
    EXPECT_EQ(facade_->matrix.tx, 20);
    EXPECT_EQ(facade_->matrix.a, 1);
}

TEST_F(CmxDrvLibraryTest, AHostColourPageClosesInItsOrder)
{
    build(3, true, kS04);
    filter::renderdev::HBBandGlobals globals;
    globals.pcmd = writer_.get();
    globals.params = params_.get();
    // Declared after globals, so the scope ends before the record it refers to is destroyed.
    filter::renderdev::ScopedBandGlobals scope(globals);
    // The page colour is set before the job starts, because the colour attributes are sent at the
    // start, ahead of the page.
    params_->setcurPageColor(1);
    job_->InitializeVora();
    const uint8_t rgb[16] = {1, 2, 3, 4};
    EXPECT_EQ(job_->VoraNewPage(), 0);
    EXPECT_TRUE(job_->pageOpen());
    EXPECT_EQ(job_->drawImage({rgb, 2, 2, 8, true}), 0);
    // The page information is fetched before ClosePage, while the library page is still open.
    job_->VoraClosePage();
    EXPECT_FALSE(job_->pageOpen());
    // Reviewed once: the colour attributes at job start, the page, the
    // image, then the page information before the close.
    EXPECT_EQ(facade_->take(),
              (std::vector<std::string>{"ImageCache(1000)", "ColorAttributeEx(0,0,0,0)", "NewPage(9)", "SelectSpace(0)",
                                        "PutImage(2x2/8/24@0,0)", "GetPageInfo", "ClosePage"}));
    // Bands the library did not send go out as empty ones: the count ends
    // at the page's band number.
    EXPECT_EQ(params_->getHBcurrentBandNum(), 2);
}

}  // namespace
}  // namespace filter::bitmap
