// The host-based colour page printer over the band callback: the page's
// fields, its bands, and where the page starts and ends on failures.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "filter/bitmap/cmx_hb_printers.h"
#include "filter/bitmap/results.h"
#include "hb_fixture.h"
#include "recording_hb_writer.h"
#include "test_codecs/band_plane_decoders.h"

namespace {

using filter::bitmap::CmxPrinterSettings;
using filter::bitmap::CmxSheetPixels;

// Prints small pages through doPrintPageHostbase and checks three results: the fields left in the
// job, the order of page start and page end, and the bands that reach the writer. ColourLog logs
// start and end as text, while its base class keeps the bands in sent. Page supplies the job, a
// flat sheet and matching settings. A writer is built over the raw job pointer, so a job that has
// to be replaced is replaced before the writer exists. Tests that get as far as converting bands
// fill the writer's module table before they print.
class ColourLog : public test_support::RecordingHostBaseWriter {
public:
    using RecordingHostBaseWriter::RecordingHostBaseWriter;
    int doPrintHBpre() override
    {
        events.push_back("pre");
        return preResult;
    }
    int doPrintHBpost(long status, unsigned char last) override
    {
        // Both numbers go into the text, so "post 0 1" marks a page that ended normally and "post
        // -1 1" one that was broken off. std::to_string promotes the unsigned char to int, which
        // gives the digit and not a character.
        events.push_back("post " + std::to_string(status) + " " + std::to_string(last));
        return 0;
    }
    std::vector<std::string> events;
    // Answer of doPrintHBpre. The call is logged before the answer is given, so a refused start
    // still leaves "pre" in the log.
    int preResult = 0;
};

// The sheet points into bytes, so bytes has to be declared before it and must not be resized
// afterwards.
struct Page {
    std::unique_ptr<filter::job::GlobalVPParams> job = hostbase_test::makeJob();
    std::vector<uint8_t> bytes = std::vector<uint8_t>(static_cast<size_t>(100) * 130 * 4, 0x80);
    CmxSheetPixels sheet{bytes.data(), 400, 100, 130, 4};
    CmxPrinterSettings s;
    Page(bool colour, bool protect)
    {
        // Colour and page protect are read from the job, the geometry from the settings. A test
        // that swaps the job therefore loses these two values and has to set them again.
        job->setcurPageColor(colour ? 1 : 0);
        job->userParams().record().printSetting.pageProtect = protect ? 1 : 0;
        s.pageWidth = 100;
        s.pageHeight = 130;
        // The margin lies on every side: 100 x 130 pixels become 120 dots by 150 lines.
        s.bandShift = 10;
    }
};

TEST(CmxHostColour, PageFieldsAndBands)
{
    struct Case {
        bool colour;
        bool protect;
        uint8_t mode;
        int nbit;
        int screen;
    };
    // Page protect lowers the plane depth from 8 to 5 bits and changes the mode from 0x30 to 0x35.
    // Gray has its own mode and is the one case with screen 4.
    for (const Case c : {Case{true, true, 0x35, 5, 0}, Case{true, false, 0x30, 8, 0}, Case{false, false, 0x20, 8, 4}}) {
        SCOPED_TRACE(c.mode);
        Page page(c.colour, c.protect);
        test_support::RecordingColourModule module;
        ColourLog writer(page.job.get());
        // The table has to be filled before the print call, since the bands are converted during
        // that call.
        test_support::RecordingColourModule::fill(writer.cmProcTable());
        ASSERT_EQ(filter::bitmap::doPrintPageHostbase(writer, *page.job, page.s, page.sheet, true), 0);
        EXPECT_EQ(page.job->getHBSPpageDataMode(), c.mode);
        EXPECT_EQ(page.job->getHBNbitCompress(), c.nbit);
        EXPECT_EQ(page.job->getHBSPkindOfScreen(), c.screen);
        // 150 lines with the margin: three bands.
        EXPECT_EQ(page.job->getHBSPallBandNum(), (c.colour ? 5 : 1) * 3);
        EXPECT_EQ(writer.events.front(), "pre");
        EXPECT_EQ(writer.events.back(), "post 0 1");
        EXPECT_FALSE(writer.sent.empty());
    }
}

TEST(CmxHostColour, AFailedPageStartIsReturned)
{
    Page page(true, false);
    ColourLog writer(page.job.get());
    // The failure value comes back to the caller unchanged. As the page never opened, no "post"
    // may follow, and no module table is needed because no band is converted.
    writer.preResult = -1;
    EXPECT_EQ(filter::bitmap::doPrintPageHostbase(writer, *page.job, page.s, page.sheet, false), -1);
    EXPECT_EQ(writer.events, std::vector<std::string>{"pre"});
    EXPECT_TRUE(writer.sent.empty());
}

TEST(CmxHostColour, NoBufferMeansNoPageStart)
{
    Page page(true, false);
    // Refuses the very first request for memory. The empty log below shows that buffers are
    // obtained before doPrintHBpre runs, so a refusal leaves no open page to close.
    page.s.mayAllocate = [] { return false; };
    ColourLog writer(page.job.get());
    EXPECT_EQ(filter::bitmap::doPrintPageHostbase(writer, *page.job, page.s, page.sheet, false),
              filter::bitmap::kBitmapNoBuffer);
    EXPECT_TRUE(writer.events.empty());
}

TEST(CmxHostColour, AFailedBandEndsThePage)
{
    Page page(false, false);
    test_support::RecordingColourModule module;
    ColourLog writer(page.job.get());
    test_support::RecordingColourModule::fill(writer.cmProcTable());
    // Fails the first send. The writer's -1 becomes the status given to doPrintHBpost, while the
    // caller sees kBitmapNoBuffer. The page had been started, so it still has to be ended.
    writer.failSendAt = 0;
    writer.sendFailure = -1;
    EXPECT_EQ(filter::bitmap::doPrintPageHostbase(writer, *page.job, page.s, page.sheet, true),
              filter::bitmap::kBitmapNoBuffer);
    EXPECT_EQ(writer.events, (std::vector<std::string>{"pre", "post -1 1"}));
}

// The callback drops a band the colour module fails on and answers 0; the
// page must not go out short of its bands.
TEST(CmxHostColour, ABandTheModuleCannotConvertEndsThePage)
{
    Page page(true, false);
    // The new job replaces the one made by Page's constructor, so the colour flag is set again
    // below. The swap has to come before the writer is built, as the writer is given the raw
    // pointer.
    page.job = hostbase_test::makeJob([](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
        env.mColorPrinter = 1;
        env.mUseDependentCMM = 1;
    });
    page.job->setcurPageColor(1);
    test_support::RecordingColourModule module;
    // A nonzero answer from the module counts as a failed conversion.
    module.result = 3;
    ColourLog writer(page.job.get());
    test_support::RecordingColourModule::fill(writer.cmProcTable());
    EXPECT_EQ(filter::bitmap::doPrintPageHostbase(writer, *page.job, page.s, page.sheet, true),
              filter::bitmap::kBitmapNoBuffer);
    EXPECT_EQ(writer.events, (std::vector<std::string>{"pre", "post -1 1"}));
    EXPECT_TRUE(writer.sent.empty());
    // Proves that the module was really asked. Without this check the test would also pass if the
    // page failed for another reason before any conversion.
    ASSERT_FALSE(module.calls.empty());
}

TEST(CmxHostColour, CancelEndsThePageAtOnce)
{
    Page page(false, false);
    // Stops at the first question. The page has already been started by then, so it is closed with
    // status 0, and the caller gets 0 as well: a cancel is not reported as an error.
    page.s.shouldStop = [] { return true; };
    test_support::RecordingColourModule module;
    ColourLog writer(page.job.get());
    test_support::RecordingColourModule::fill(writer.cmProcTable());
    EXPECT_EQ(filter::bitmap::doPrintPageHostbase(writer, *page.job, page.s, page.sheet, true), 0);
    EXPECT_EQ(writer.events, (std::vector<std::string>{"pre", "post 0 1"}));
    EXPECT_TRUE(writer.sent.empty());
}

// A gray page of a colour model through the band callback and the real
// plane coders, decoded again by the reference decoders: forward bands run
// top down; reverse transfer sends the bottom band first with each band
// turned by 180 degrees, so the printer receives the page turned; page
// protect codes every plane on its top 5 bits.
TEST(CmxHostColour, ReverseTransferAndPageProtectPlanesDecodeToThePage)
{
    constexpr int kW = 100;
    constexpr int kH = 130;
    constexpr int kMargin = 10;
    constexpr int kDotWidth = kW + 2 * kMargin;  // a multiple of 8: the plane line
    constexpr int kLines = kH + 2 * kMargin;
    constexpr int kRow = 104;  // the sheet's padded row
    // The fixed seed gives the same sheet on every run, so a failure can be repeated.
    std::mt19937 random(49);
    // Rows are 104 bytes for 100 dots. The 4 padding bytes stay white, and code that stepped by
    // the width would drift 4 dots further with each line.
    std::vector<uint8_t> gray(static_cast<size_t>(kRow) * kH, 0xFF);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // About a quarter of the dots are random and the rest white, so the coders meet both
            // runs and noise.
            gray[static_cast<size_t>(y) * kRow + x] = static_cast<uint8_t>(random() % 4 == 0 ? random() : 255);
        }
    }
    // The page as the printer should hold it, gray with white margins.
    const auto pageAt = [&](int y, int x) -> int {
        if (y < kMargin || y >= kMargin + kH || x < kMargin || x >= kMargin + kW) {
            return 255;
        }
        // Coordinates include the margin: (10, 10) reads byte 0, and the last dot (139, 109) reads
        // byte 129 * 104 + 99 = 13515.
        return gray[static_cast<size_t>(y - kMargin) * kRow + static_cast<size_t>(x - kMargin)];
    };
    struct Case {
        bool reverse;
        bool protect;
        bool rep;
    };
    // REP runs once with reverse and protect both off and once with both on; the other coding runs
    // with all four combinations.
    for (const Case c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                         Case{true, true, false}, Case{false, false, true}, Case{true, true, true}}) {
        SCOPED_TRACE(std::string(c.reverse ? "reverse" : "forward") + (c.protect ? ", page protect" : "") +
                     (c.rep ? ", REP" : ""));
        Page page(false, c.protect);
        page.job = hostbase_test::makeJob([&c](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
            env.mColorPrinter = 1;
            env.mCompressonType = c.rep ? 1 : 0;
        });
        // The job was rebuilt to choose the compression, so colour, protect and transfer direction
        // have to be set on the new one.
        page.job->setcurPageColor(0);
        page.job->userParams().record().printSetting.pageProtect = c.protect ? 1 : 0;
        page.job->setHBReverseTransfer(c.reverse ? 1 : 0);
        page.s.bandShift = kMargin;
        const CmxSheetPixels sheet{gray.data(), kRow, kW, kH, 1};
        ColourLog writer(page.job.get());
        ASSERT_EQ(filter::bitmap::doPrintPageHostbase(writer, *page.job, page.s, sheet, true), 0);
        const int nbit = c.protect ? 5 : 8;
        // 150 lines need (150 + 63) / 64 = 3 bands. The last holds 22 lines of the page and 42
        // lines of white filling.
        const int bands = (kLines + 63) / 64;
        ASSERT_EQ(writer.sent.size(), static_cast<size_t>(bands));
        for (int b = 0; b < bands; ++b) {
            SCOPED_TRACE(b);
            const test_support::SentBand& sent = writer.sent[static_cast<size_t>(b)];
            // Bands are numbered in sending order in both directions, so under reverse transfer
            // band 0 is the bottom of the page.
            EXPECT_EQ(sent.band, b);
            std::optional<test_codecs::Samples> samples;
            if (sent.mode == 0) {
                // Sent raw: the plane bytes as they are, turned for reverse.
                samples = sent.data;
                if (c.reverse) {
                    // With one byte a dot, reversing the whole plane turns rows and dots together,
                    // which is a turn by 180 degrees. The raw band then has the same order as a
                    // decoded one.
                    std::reverse(samples->begin(), samples->end());
                }
                for (auto& v : *samples) {
                    // Raw bytes still have 8 bits, so they are cut to the depth the decoders
                    // return: with page protect 0xFF becomes 31, otherwise the shift is 0.
                    v = static_cast<uint8_t>(v >> (8 - nbit));
                }
            } else if (c.rep) {
                samples = test_codecs::decodeRep(sent.data, sent.byteSizeTable, kDotWidth, 64);
            } else {
                samples = test_codecs::decodeVip2Rhv2Plane(sent.data, sent.byteSizeTable, kDotWidth, 64);
            }
            ASSERT_TRUE(samples.has_value());
            // Even the last, partly filled band must decode to 64 full lines. The loops below
            // index by that size, so a short result has to stop the test here.
            ASSERT_EQ(samples->size(), static_cast<size_t>(kDotWidth) * 64);
            int wrong = 0;
            for (int k = 0; k < 64; ++k) {
                for (int x = 0; x < kDotWidth; ++x) {
                    // Reverse: the band's coded order is the page turned.
                    const int y = c.reverse ? kLines - 1 - (64 * b + k) : 64 * b + k;
                    const int px = c.reverse ? kDotWidth - 1 - x : x;
                    const int g = y < 0 || y >= kLines ? 255 : pageAt(y, px);
                    // REP planes carry the gray byte, the others its ink.
                    const int value = c.rep ? g : 255 - g;
                    // The shift comes after the inversion. With 5 bits a gray of 200 gives ink 55
                    // and so 6, while a REP plane gives 200 >> 3 = 25.
                    const int expected = value >> (8 - nbit);
                    if ((*samples)[static_cast<size_t>(k) * kDotWidth + static_cast<size_t>(x)] != expected) {
                        // Mismatches are counted, so a bad band gives one failure and not up to
                        // 7680.
                        ++wrong;
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

}  // namespace
