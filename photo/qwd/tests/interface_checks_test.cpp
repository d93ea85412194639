// The interface's record checks, capability query and magnification choice.
#include "photo/qwd/interface_checks.h"

#include "photo/qwd/job.h"
#include "qwd_test_units.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace photo::qwd;

// Resolutions are 16.16 fixed point, so the low 16 bits are the fraction.
constexpr uint32_t dpi(uint32_t d)
{
    return d << 16;
}

// Puts the mode first, where the shared helper takes it last, so that the tables below read by
// mode.
_QwdInfo settings(int32_t mode, int32_t tone, int32_t effect, int32_t level, int32_t camera, int32_t colours = 0)
{
    return qwd_test::settings(tone, effect, level, camera, colours, mode);
}

// Rows are packed without padding: 10 pixels of 24 bits take 30 bytes.
_StrBitmapInfo bitmap(int32_t w, int32_t h, int32_t format = QWD_FORMAT_RGB, int32_t bits = 24)
{
    return _StrBitmapInfo{w, h, bits, format, w * bits / 8, {0, 0, 0}};
}

TEST(QwdInterface, SupportQueryAnswersByFlagsAndSettings)
{
    struct Case {
        const char* what;
        uint32_t format;
        int32_t limit, enhance, resolution;
        _QwdInfo q;
        uint32_t result, formatOut;
        int32_t sampling, conversion;
    };
    // The format comes back with 0x80000 added, and an unsupported one is replaced by 0 first: 4
    // gives 0x80004 and 3 gives 0x80000. With both requests 0 the call returns 11, yet the format
    // and the supported flag have already been written; the remaining -9 values show which outputs
    // were not.
    const Case cases[] = {
        {"both requests 0", 4, 0, 0, 0, settings(3, 0, -1, 0, 0), 11, 0x80004, -9, -9},
        {"format 3 unsupported", 3, 0, 1, 0, settings(3, 0, -1, 0, 0), 0, 0x80000, 1, 0},
        {"format 8", 8, 0, 1, 1, settings(3, 0, -1, 0, 0), 0, 0x80008, 1, 1},
        {"nothing set", 4, 0, 1, 1, settings(3, -1, -1, 0, 0), 0, 0x80004, 0, 1},
        {"tone -2 treated as none", 4, 0, 1, 0, settings(3, -2, -2, 0, 0), 0, 0x80004, 0, 0},
        {"camera keeps sampling", 4, 0, 1, 0, settings(3, -1, -1, 0, 1), 0, 0x80004, 1, 0},
        {"limit with sharpness only", 4, 1, 1, 1, settings(3, -1, 0, 5, 1), 0, 0x80004, 0, 0},
        {"limit with soft focus", 4, 1, 1, 2, settings(3, -1, 1, 5, 0), 0, 0x80004, 1, 1},
        {"enhance flag 2", 4, 0, 2, 0, settings(3, -1, -1, 0, 0), 0, 0x80004, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t format = c.format;
        int32_t supported = -9, sampling = -9, enhancement = -9, conversion = -9;
        _QwdInfo q = c.q;
        EXPECT_EQ(PhotoGetSupportInfo(&format, &supported, &sampling, &enhancement, &conversion, c.limit, c.enhance,
                                      c.resolution, &q),
                  c.result);
        EXPECT_EQ(format, c.formatOut);
        EXPECT_EQ(supported, 1);
        EXPECT_EQ(sampling, c.sampling);
        EXPECT_EQ(enhancement, c.sampling);
        EXPECT_EQ(conversion, c.conversion);
    }
    uint32_t format = 4;
    int32_t out = 0;
    // A missing settings record or a missing format pointer gives 13.
    EXPECT_EQ(PhotoGetSupportInfo(&format, &out, &out, &out, &out, 0, 1, 0, nullptr), 13u);
    EXPECT_EQ(PhotoGetSupportInfo(nullptr, &out, &out, &out, &out, 0, 0, 1, nullptr), 13u);
}

TEST(QwdInterface, SettingsAreCheckedByMode)
{
    struct Case {
        const char* what;
        _QwdInfo q;
        uint32_t result;
    };
    // Whether a field is valid can depend on another one. In mode 2, level 7 fails with effect 0
    // but passes with effect -1. In mode 3, colours -1 fail with tone 5 but pass with tone 4, and
    // in mode 0, colours 8 pass with tone 3 but not with tone 0.
    const Case cases[] = {
        {"mode 0 tone 3", settings(0, 3, -1, 0, 0), 0},
        {"mode 0 tone 2", settings(0, 2, -1, 0, 0), 11},
        {"mode 0 soft focus", settings(0, 0, 1, 5, 0), 11},
        {"mode 0 memory colours 8 with tone 0", settings(0, 0, -1, 0, 0, 8), 11},
        {"mode 0 memory colours 8 with tone 3", settings(0, 3, -1, 0, 0, 8), 0},
        {"mode 1 tone 4", settings(1, 4, 3, 10, 1), 0},
        {"mode 2 tone 5", settings(2, 5, -1, 0, 0), 11},
        {"mode 2 level 7", settings(2, 0, 0, 7, 0), 11},
        {"mode 2 level 7 without effect", settings(2, 0, -1, 7, 0), 0},
        {"mode 3 tone 5", settings(3, 5, 2, 5, 0, 7), 0},
        {"mode 3 tone 5 colours -1", settings(3, 5, 2, 5, 0, -1), 11},
        {"mode 3 tone 4 colours -1", settings(3, 4, 2, 5, 0, -1), 0},
        {"mode 3 tone -2", settings(3, -2, -1, 0, 0), 11},
        {"mode 3 effect 4", settings(3, 0, 4, 0, 0), 11},
        {"camera 2", settings(3, 0, -1, 0, 2), 11},
        {"mode 4", settings(4, 0, -1, 0, 0), 11},
        {"mode -1", settings(-1, 0, -1, 0, 0), 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _QwdInfo q = c.q;
        EXPECT_EQ(CheckQwdInfo(&q), c.result);
    }
}

// A rejected record can come back changed: camera 2 makes the call return 11, but the level has
// already gone from 10 to 5. A caller that still needs its own level has to keep a copy.
TEST(QwdInterface, ModeZeroWritesTheEffectLevelBeforeItChecksTheCamera)
{
    _QwdInfo q = settings(0, 0, 0, 10, 2);
    EXPECT_EQ(CheckQwdInfo(&q), 11u);
    EXPECT_EQ(q.effectLevel, 5);
    q.digitalCamera = 1;
    q.effectLevel = 0;
    EXPECT_EQ(CheckQwdInfo(&q), 0u);
    EXPECT_EQ(q.effectLevel, 5);
}

TEST(QwdInterface, ResolutionRopAndFormatChecks)
{
    for (uint32_t d : {120u, 180u, 240u, 300u, 360u, 600u, 720u}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(CheckOutputDpi(dpi(d)), 0u);
    }
    EXPECT_EQ(CheckOutputDpi(dpi(250)), 15u);
    // The fraction counts too, so the smallest step above 300 dpi is refused.
    EXPECT_EQ(CheckOutputDpi(dpi(300) + 1), 15u);
    EXPECT_EQ(CheckRop(1), 0u);
    EXPECT_EQ(CheckRop(2), 16u);
    struct Case {
        int32_t from, to;
        uint32_t result;
    };
    // The source is judged first: a bad source gives 4 even when the destination is bad as well, a
    // bad destination gives 6, and two usable but different formats give 17. Only the low 16 bits
    // must match, so a bottom-up source may go with a top-down destination.
    for (const Case& c : {Case{1, 1, 0}, Case{8 | QWD_BOTTOM_UP, 8, 0}, Case{1, 2, 17}, Case{3, 1, 4}, Case{1, 0, 6},
                          Case{0, 7, 4}, Case{0x10001, 1, 0}}) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(CheckFormat(bitmap(4, 4, c.from), bitmap(4, 4, c.to)), c.result);
    }
}

TEST(QwdInterface, MagnificationFactorsFollowTheInputResolution)
{
    struct Case {
        uint32_t source, output, factor;
    };
    // The source resolution is not passed in but follows from the two heights. The pair 61 and 59
    // at 240 dpi straddles 60, a quarter of the output, and changes the factor from 2 to 3.
    for (const Case& c :
         {Case{72, 600, 3}, Case{100, 300, 2}, Case{300, 600, 1}, Case{700, 600, 1}, Case{72, 180, 1}, Case{72, 120, 1},
          Case{100, 720, 3}, Case{130, 240, 1}, Case{61, 240, 2}, Case{59, 240, 3}, Case{1, 300, 3}}) {
        SCOPED_TRACE(testing::Message() << c.source << " at " << c.output);
        // A 600-line source printed over output / source × 600 lines.
        _StrBitmapInfo src = bitmap(10, 600);
        // For 72 at 600 dpi this is 5000 lines, from which 600 × 600 / 5000 gives back 72.
        _StrBitmapInfo dst = bitmap(10, static_cast<int32_t>(600 * c.output / c.source));
        _StrBitmapInfo mdl{};
        MagnifiedSize size;
        ASSERT_EQ(GetMdlInfo(&src, &dst, &mdl, dpi(c.output), &size), 0);
        EXPECT_EQ(size.factor, c.factor);
    }
}

TEST(QwdInterface, MagnifiedSizesAndResolution)
{
    int32_t w = 0, h = 0;
    // Doubling gives 2 × 10 - 1 = 19, one less than twice the size, while tripling gives the full
    // 30.
    ASSERT_TRUE(GetMdlSize(10, 10, 2, 24, &w, &h));
    EXPECT_EQ(w, 19);
    EXPECT_EQ(h, 19);
    ASSERT_TRUE(GetMdlSize(10, 10, 3, 24, &w, &h));
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 30);
    ASSERT_TRUE(GetMdlSize(10, 10, 1, 24, &w, &h));
    EXPECT_EQ(w, 10);
    // The budget is 2^28 pixels per magnified image.
    EXPECT_TRUE(GetMdlSize(8192, 3640, 3, 24, &w, &h));
    // Tripled, 8192 by 3640 is 24576 × 10920 = 268369920 pixels, just under the limit of
    // 268435456. One more source line makes 268443648.
    EXPECT_FALSE(GetMdlSize(8192, 3641, 3, 24, &w, &h));
    EXPECT_FALSE(GetMdlSize(INT32_MAX, 1, 1, 32, &w, &h));
    EXPECT_FALSE(GetMdlSize(0, 10, 2, 24, &w, &h));

    // 72 dpi to 600 dpi: 100 lines over 834 destination lines, 300 lines out.
    _StrBitmapInfo src = bitmap(100, 100);
    _StrBitmapInfo dst = bitmap(100, 834, QWD_FORMAT_BGRX, 32);
    // A marker to show that the magnified record takes its reserved words from the destination, as
    // it does the depth and format.
    dst.reserved[1] = 7;
    _StrBitmapInfo mdl{};
    MagnifiedSize size;
    ASSERT_EQ(GetMdlInfo(&src, &dst, &mdl, dpi(600), &size), 0);
    EXPECT_EQ(size.factor, 3u);
    EXPECT_EQ(mdl.width, 300);
    EXPECT_EQ(mdl.height, 300);
    EXPECT_EQ(mdl.bitsPerPixel, 32);
    EXPECT_EQ(mdl.format, QWD_FORMAT_BGRX);
    EXPECT_EQ(mdl.rowBytes, 0);
    EXPECT_EQ(mdl.reserved[1], 7);
    // The division comes first and drops its remainder: 39321600 / 834 is 47148, times 300 is
    // 14144400, or about 215.8 dpi. Multiplying first would give a slightly different number and
    // would not fit in 32 bits.
    EXPECT_EQ(size.inputDpi, 300u * (dpi(600) / 834));
    EXPECT_EQ(GetMdlInfo(nullptr, &dst, &mdl, dpi(600), &size), -1);
}

TEST(QwdInterface, HeightsTheRatioCannotHoldGiveBadValue)
{
    uint32_t in = 0;
    // The arguments are the source height and then the destination height. A zero destination, a
    // source above 65535 lines and a result too large for 16.16 are each refused; equal heights
    // return the output resolution itself.
    EXPECT_FALSE(GetInputDpi(dpi(600), 10, 0, &in));
    EXPECT_FALSE(GetInputDpi(dpi(600), 70000, 70000, &in));
    EXPECT_FALSE(GetInputDpi(dpi(600), 65535, 1, &in));
    ASSERT_TRUE(GetInputDpi(dpi(600), 65535, 65535, &in));
    EXPECT_EQ(in, 600u * 65536u);
    _StrBitmapInfo src = bitmap(10, 10);
    _StrBitmapInfo mdl{};
    MagnifiedSize size;
    // A destination height of 0, and a source height whose 16.16 ratio overflows.
    _StrBitmapInfo flat = bitmap(10, 0);
    _StrBitmapInfo tall = bitmap(10, 70000);
    EXPECT_EQ(GetMdlInfo(&src, &flat, &mdl, dpi(300), &size), 11);
    EXPECT_EQ(GetMdlInfo(&tall, &src, &mdl, dpi(300), &size), 11);
    // Only the source height is bound to 16 bits: the same 70000 lines are accepted as a
    // destination.
    EXPECT_EQ(GetMdlInfo(&src, &tall, &mdl, dpi(300), &size), 0);
}

TEST(QwdInterface, PageSumsAddTheWholeImageEntriesOnly)
{
    auto image = std::make_unique<H_PARAM>();
    auto sum = std::make_unique<H_PARAM>();
    std::memset(image.get(), 0, sizeof(H_PARAM));
    std::memset(sum.get(), 0, sizeof(H_PARAM));
    auto* words = reinterpret_cast<uint32_t*>(image.get());
    // Every word is set to 1, so after two additions a summed entry reads 2 and an untouched one
    // 0. This needs the record to consist of 32-bit words throughout.
    for (size_t i = 0; i < sizeof(H_PARAM) / 4; ++i) {
        words[i] = 1;
    }
    tagCPhotoJob* job = nullptr;
    ASSERT_EQ(PhotoCreateJob(0, 1, nullptr, nullptr, &job, QWD_TEXTURE_DIR), 0u);
    auto scratch = std::make_unique<H_PARAM>();
    scratch->allCount = 5;
    EXPECT_EQ(PhotoInitSampNOI(job, scratch.get()), 0u);
    EXPECT_EQ(scratch->allCount, 0u);
    EXPECT_EQ(PhotoInitSampNOI(nullptr, scratch.get()), 12u);
    EXPECT_EQ(PhotoInitSampNOI(job, nullptr), 13u);
    EXPECT_EQ(PhotoSumSampNOI(job, image.get(), nullptr), 13u);
    EXPECT_EQ(PhotoFreeSampNOI(nullptr, image.get()), 12u);
    // The record is still summed below, so freeing it here does not end its life; the memory stays
    // with the unique_ptr.
    EXPECT_EQ(PhotoFreeSampNOI(job, image.get()), 0u);
    ASSERT_EQ(PhotoSumSampNOI(job, image.get(), sum.get()), 0u);
    ASSERT_EQ(PhotoSumSampNOI(job, image.get(), sum.get()), 0u);
    // Sampling steps and orientation describe an image and are not added up.
    EXPECT_EQ(sum->stepX, 0);
    EXPECT_EQ(sum->portrait, 0);
    EXPECT_EQ(sum->allCount, 2u);
    EXPECT_EQ(sum->chromaCount, 2u);
    // In the per-area arrays only entry 0 is summed, and the later entries stay zero. The red and
    // hue histograms are checked at their last bins, 255 and 359, to show that they are summed to
    // the end.
    EXPECT_EQ(sum->areaCount[0], 2u);
    EXPECT_EQ(sum->areaCount[1], 0u);
    EXPECT_EQ(sum->areaHist[0][255], 2u);
    EXPECT_EQ(sum->areaHist[1][0], 0u);
    EXPECT_EQ(sum->areaToneHist[0][7], 2u);
    EXPECT_EQ(sum->areaToneHist[13][7], 0u);
    EXPECT_EQ(sum->areaChromaCount[0], 2u);
    EXPECT_EQ(sum->areaChromaCount[13], 0u);
    EXPECT_EQ(sum->redHist[3][255], 2u);
    EXPECT_EQ(sum->hueHist[359], 2u);
    EXPECT_EQ(sum->reserved[0], 0u);
    EXPECT_EQ(PhotoDestroyJob(job), 0u);
}

}  // namespace
