// The rendering-library state cache: which library calls each change of colour, screen, logical function, line and
// dash makes, in which form, and what an unchanged state leaves out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filter/interp/gfx_state.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/renderdev/immd_c_status.h"
#include "model_job.h"
#include "recording_facade.h"
#include "test_support/temp_root.h"

namespace renderdev_test {
namespace {

using filter::renderdev::IMMDCStatus;
using Lines = std::vector<std::string>;
using Edit = ModelEdit;

// Needs more than 32 bits, so it would not survive being stored in a 32-bit variable.
constexpr uint64_t kJob = 0x1234567890ull;

// A writer whose x scale the test chooses.
class ScaleWriter : public filter::pagelang::testing::MemoryWriter {
public:
    using MemoryWriter::MemoryWriter;
    void getScale(GfxState*, double* x, double* y, long* ix, long* iy) override
    {
        *x = xScale;
        *y = xScale;
        *ix = 0;
        *iy = 0;
    }
    // Set it after build(), which creates a new writer with the scale back at 1.
    double xScale = 1.0;
};

class CacheTest : public testing::Test {
protected:
    void TearDown() override { filter::job::test::setFakeModels({}); }

    // A job on a made-up model edited so, on a mono page, and a cache over the recording facade.
    void build(const Edit& edit = nullptr, bool unified = false)
    {
        // The cache is built over the writer, job and facade replaced below, so it goes first and
        // never outlives them.
        cache_.reset();
        job_ = makeModelJob(edit);
        writer_ = std::make_unique<ScaleWriter>(job_.get());
        facade_ = RecordingVora::make(kJob, unified);
        // The last argument is the alpha mode, 0 here. The alpha blending test makes its own cache
        // with 1.
        cache_ = std::make_unique<IMMDCStatus>(writer_.get(), *job_, facade_.get(), kJob, 0);
    }
    _VP4Param& user() { return job_->userParams().record(); }
    // Hands over the calls made since the last take, so each expectation sees just the new ones.
    // It is also used to discard the calls of a set-up step.
    Lines calls() { return facade_->take(); }
    // Brings the three attributes into the graphics state and lets the cache compare them with
    // what it last sent.
    void line(double width, int cap, int join)
    {
        state_.setLineWidth(width);
        state_.setLineCap(cap);
        state_.setLineJoin(join);
        cache_->LineStatus(&state_);
    }

    test_support::TempRoot root_;
    GfxState state_{72.0, 72.0, 0, 0, 612, 792, 0, 0};
    std::unique_ptr<filter::job::GlobalVPParams> job_;
    std::unique_ptr<ScaleWriter> writer_;
    std::unique_ptr<RecordingVora> facade_;
    // Declared last and so destroyed first, while the writer, job and facade it uses still exist.
    std::unique_ptr<IMMDCStatus> cache_;
};

const Edit kHostBasedColour = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
    env.mHostbasedPrinter = 1;
    env.mColorPrinter = 1;
};
const Edit kHostBasedMono = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mHostbasedPrinter = 1; };

TEST_F(CacheTest, AMonoGrayIsSetOnceInTheFormTheLibraryTakes)
{
    struct Case {
        const char* name;
        Edit edit;
        bool unified;
        const char* expected;
    };
    // The gray of 10, 20, 30 is 18, not the plain mean of 20. It fits the usual luma weights: 3 +
    // 11.8 + 3.3 = 18.1. The p-code model takes one gray value, the other two take it as three
    // equal components.
    for (const Case& c :
         {Case{"p-code", nullptr, false, "Gray(18,0)"}, Case{"unified", nullptr, true, "Color(18,18,18,255,0)"},
          Case{"host-based colour", kHostBasedColour, false, "Color(18,18,18,255,0)"}}) {
        SCOPED_TRACE(c.name);
        build(c.edit, c.unified);
        cache_->Reset();
        calls();
        cache_->SetColor({10, 20, 30}, 3, 0, 0);
        EXPECT_EQ(calls(), Lines{c.expected});
        // Another kind with the same colour makes no call, so the cached gray is shared between
        // kinds 3 and 2.
        cache_->SetColor({10, 20, 30}, 2, 0, 0);
        EXPECT_EQ(calls(), Lines{});
    }
}

TEST_F(CacheTest, PrintModeMonoSetsOnlyBlackOrWhiteForEveryKind)
{
    build();
    user().printCommon.printModeMono = 1;
    struct Case {
        RGBColor colour;
        long kind;
        Lines expected;
    };
    // White and black alternate, so each case changes the cached value and must make a call; two
    // equal cases in a row could be left out by the cache. Near-white 255, 254, 255 counts as
    // white, while 250 in all three components already becomes black.
    for (const Case& c : {Case{{255, 254, 255}, 3, {"Gray(255,0)"}}, Case{{250, 250, 250}, 3, {"Gray(0,0)"}},
                          Case{{255, 254, 255}, 2, {"Gray(255,0)"}}, Case{{250, 250, 250}, 2, {"Gray(0,0)"}}}) {
        SCOPED_TRACE(c.kind);
        cache_->SetColor(c.colour, c.kind, 0, 0);
        EXPECT_EQ(calls(), c.expected);
    }
}

TEST_F(CacheTest, TextPrintedBlackSetsTheColourOnEveryCall)
{
    build();
    user().printSetting.textPrintedBlack = 1;
    // Kind 1 goes out as black although its own gray would be 18, and kind 3 keeps the 18. The
    // second round repeats both calls.
    for (int round = 0; round < 2; ++round) {
        cache_->SetColor({10, 20, 30}, 1, 0, 0);
        cache_->SetColor({10, 20, 30}, 3, 0, 0);
        EXPECT_EQ(calls(), (Lines{"Gray(0,0)", "Gray(18,0)"}));
    }
    // White is exempt from the blackening, and the last gray reported is then 255.
    cache_->SetColor({255, 255, 255}, 1, 0, 0);
    EXPECT_EQ(calls(), Lines{"Gray(255,0)"});
    EXPECT_EQ(cache_->GetLastGrayColor(), 255.0f);
}

TEST_F(CacheTest, OnAColourPageOnlyAChangeOfColourOrOfPatternStateToZeroOrTwoMakesACall)
{
    build();
    job_->setcurPageColor(1);
    // Components are cut to their low eight bits: 300 - 256 = 44.
    cache_->SetColor({1, 2, 300}, 3, 0, 0);
    EXPECT_EQ(calls(), Lines{"Color(1,2,44,255,0)"});
    // The colour stays the same from here on, so what varies is the pattern state in the third
    // argument. Going from 0 to 1 sends nothing; going to 0 and then to 2 each clears the screen.
    cache_->SetColor({1, 2, 300}, 2, 1, 0);
    EXPECT_EQ(calls(), Lines{});
    cache_->SetColor({1, 2, 300}, 2, 0, 0);
    EXPECT_EQ(calls(), Lines{"Screen(none;1)"});
    cache_->SetColor({1, 2, 300}, 2, 2, 0);
    EXPECT_EQ(calls(), Lines{"Screen(none;1)"});
}

TEST_F(CacheTest, TheLutOutputModeSendsTheGrayAsAllThreeComponents)
{
    build([](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mLUTOutRateSupportMode = 2; });
    job_->setcurPageColor(1);
    // With output mode 2 and a rate of 0, even a colour page gets the gray 18 in place of 10, 20,
    // 30.
    user().printSetting.LUTOutRate = 0;
    cache_->SetColor({10, 20, 30}, 3, 0, 0);
    EXPECT_EQ(calls(), Lines{"Color(18,18,18,255,0)"});
}

TEST_F(CacheTest, DashLengthsFollowTheScaleAndRoundEvenEntriesUp)
{
    build();
    struct Case {
        double scale;
        std::vector<double> dash;
        double phase;
        const char* expected;
    };
    // At scale 2 the lengths 3 and 1.5 become 6 and 3, and a phase of 2 becomes 4. In the last
    // case 1.234 * 600 / 72 is about 10.28: the entries at index 0 and 2 round up to 11, the one
    // at index 1 goes down to 10, and the phase of 8.33 becomes 8.
    for (const Case& c : {Case{2.0, {3, 1.5}, 0, "LineDash(6,3;2;0)"}, Case{2.0, {3, 1.5}, 2, "LineDash(6,3;2;4)"},
                          Case{2.0, {3}, 0, "LineDash(6;1;0)"},
                          Case{600.0 / 72.0, {1.234, 1.234, 1.234}, 1, "LineDash(11,10,11;3;8)"}}) {
        SCOPED_TRACE(c.expected);
        writer_->xScale = c.scale;
        std::vector<double> dash = c.dash;
        EXPECT_EQ(cache_->SetLineDash(&state_, dash.data(), static_cast<long>(dash.size()), c.phase), 1);
        EXPECT_EQ(calls(), Lines{c.expected});
    }
    EXPECT_EQ(cache_->SetLineDash(&state_, nullptr, 0, 0), 1);
    EXPECT_EQ(calls(), Lines{"LineDash(none;0;0)"});
}

TEST_F(CacheTest, AHugeDashIsCutAndAHugeLengthSaturates)
{
    build();
    writer_->xScale = 600.0 / 72.0;
    // The scaled lengths are far beyond int32_t, and converting such a double directly is
    // undefined in C++. They have to be limited to INT32_MAX first, and the 100000 entries are cut
    // to 255.
    std::vector<double> dash(100000, 1e300);
    cache_->SetLineDash(&state_, dash.data(), static_cast<long>(dash.size()), 0);
    const Lines sent = calls();
    ASSERT_EQ(sent.size(), 1u);
    const std::string big = std::to_string(INT32_MAX);
    EXPECT_NE(sent[0].find(";255;0)"), std::string::npos) << sent[0];
    EXPECT_EQ(sent[0].rfind("LineDash(" + big + "," + big + ",", 0), 0u) << sent[0];
}

TEST_F(CacheTest, TheDotCorrectionRaisesThinLines)
{
    struct Case {
        const char* name;
        int mode;
        int dotAdjust;
        int drawingMode;
        int width;
        int expected;
    };
    // Mode 1 with the adjustment on sets a minimum of 4 at 1200 dpi: widths 0 and 3 become 4, and
    // 5 stays. In mode 2 the raised widths equal entries of the list filled below, 14 being L(4)
    // and 20 being L(10). Width 18 is past the range and is kept, and mode 4 changes nothing.
    const Case cases[] = {
        {"mode 1 chosen, 1200 dpi, 0", 1, 1, 3, 0, 4},
        {"mode 1 chosen, 1200 dpi, 3", 1, 1, 3, 3, 4},
        {"mode 1 chosen, 1200 dpi, 5", 1, 1, 3, 5, 5},
        {"mode 1 off, 300 dpi", 1, 0, 1, 1, 1},
        {"mode 1 off, 600 dpi", 1, 0, 2, 1, 2},
        {"mode 2 chosen, 600 dpi", 2, 1, 2, 11, 14},
        {"mode 2 off, 600 dpi", 2, 0, 2, 17, 20},
        {"mode 2 off, 600 dpi, wide", 2, 0, 2, 18, 18},
        {"mode 4", 4, 1, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build([&c](_TabrixEnvironment&, _TabrixEnvironmentNext& next) {
            next.mDotCorrectionDrvSupport = static_cast<uint8_t>(c.mode);
            // The list is filled as 18 consecutive int16_t values. They are all different, so a
            // result that comes from the list points to one entry.
            auto* list = reinterpret_cast<int16_t*>(&next.mDotCorrectionList);
            for (int i = 0; i < 18; ++i) {
                list[i] = static_cast<int16_t>(10 + i);  // L(i) = 10 + i
            }
        });
        user().printCommon.drawingMode = static_cast<int16_t>(c.drawingMode);
        user().printSetting.dotAdjust = static_cast<uint8_t>(c.dotAdjust);
        EXPECT_EQ(filter::renderdev::dotCorrectedWidth(*job_, c.width), c.expected);
    }
}

TEST_F(CacheTest, LineAttributesAreSetEachOnItsOwnAndAWidthChangeClearsTheDash)
{
    build();
    user().printCommon.drawingMode = 2;
    cache_->Reset();
    calls();
    // A width of 0.2 leads to no call, so it ends up equal to the width that Reset() has already
    // sent.
    line(0.2, 0, 0);
    EXPECT_EQ(calls(), Lines{});
    line(2.5, 1, 2);
    EXPECT_EQ(calls(), (Lines{"LineWidth(3)", "LineCap(1)", "LineJoin(1)"}));
    state_.setLineDash(new double[2]{3, 1}, 2, 0);
    cache_->LineDash(&state_);
    calls();
    // The cap is unchanged and left out. The width goes from 3 to 4, which also drops the dash set
    // before, and the state's join 1 is sent as 0.
    line(4, 1, 1);
    EXPECT_EQ(calls(), (Lines{"LineWidth(4)", "LineJoin(0)", "LineDash(none;0;0)"}));
}

TEST_F(CacheTest, ResetSendsItsFixedSequenceAndCachesTheMiterJoinItSent)
{
    build();
    cache_->Reset();
    EXPECT_EQ(calls(), (Lines{"LineWidth(1)", "LineCap(0)", "LineJoin(2)", "MiterLimit(10)", "Screen(none;1)",
                              "LogicalFunc(168)", "Gray(0,0)"}));
    // Join 0 of the state is the library's 2, which Reset() has just sent, so nothing is left to
    // do. Join 2 of the state then goes out as 1.
    line(1, 0, 0);
    EXPECT_EQ(calls(), Lines{});
    line(1, 0, 2);
    EXPECT_EQ(calls(), Lines{"LineJoin(1)"});

    job_->setcurPageColor(1);
    cache_->Reset();
    const Lines colour = calls();
    ASSERT_FALSE(colour.empty());
    EXPECT_EQ(colour.back(), "Color(0,0,0,255,0)");
    // The black that Reset() sends on a colour page is cached too, so setting it again makes no
    // call.
    cache_->SetColor({0, 0, 0}, 3, 0, 0);
    EXPECT_EQ(calls(), Lines{});
}

TEST_F(CacheTest, ALogicalFunctionIsSetOnlyWhenItsValueChanges)
{
    build();
    cache_->SetWriteFunction(1, 7);
    // The first argument differs between the two calls but the function value is 7 both times, so
    // the second is left out.
    cache_->SetWriteFunction(2, 7);
    EXPECT_EQ(calls(), Lines{"LogicalFunc(7)"});
}

TEST_F(CacheTest, OpacityIsAnEightByEightScreenInTheFormOfTheModel)
{
    const uint8_t pattern[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    build();
    cache_->SetOpacity(pattern, 3, 32);
    // Opacity is not cached: the same pattern is sent again, and the 2 in place of 3 makes no
    // difference to the call.
    cache_->SetOpacity(pattern, 2, 32);
    EXPECT_EQ(calls(), (Lines{"Screen(8x8/1/1:8040201008040201;0)", "Screen(8x8/1/1:8040201008040201;0)"}));
    cache_->ResetOpacity();
    EXPECT_EQ(calls(), Lines{"Screen(none;1)"});

    build(kHostBasedMono);
    cache_->SetOpacity(pattern, 3, 32);
    cache_->ResetOpacity();
    EXPECT_EQ(calls(), (Lines{"ScreenDSM(8x8/1/1:8040201008040201;0)", "ScreenDSM(none;1)"}));
    // On a unified library the host-based mono model goes back to the plain Screen form.
    build(kHostBasedMono, true);
    cache_->ResetOpacity();
    EXPECT_EQ(calls(), Lines{"Screen(none;1)"});
}

TEST_F(CacheTest, AlphaBlendingSwitchesOnWithAConstantAndOffInAlphaMode)
{
    build();
    // Replaces the cache from build() with one in alpha mode. There 0.5 * 255 = 127.5 is cut to
    // 127, and ResetOpacity() switches blending off where the other mode clears the screen.
    cache_ = std::make_unique<IMMDCStatus>(writer_.get(), *job_, facade_.get(), kJob, 1);
    cache_->SetAlphaBlend(0.5);
    cache_->ResetOpacity();
    EXPECT_EQ(calls(), (Lines{"AlphaBlend(1)", "ConstAlpha(127)", "AlphaBlend(0)"}));
}

}  // namespace
}  // namespace renderdev_test
