// The host-based colour page printer over the band callback: the page's
// fields, its bands, and where the page starts and ends on failures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/bitmap/cmx_hb_printers.h"
#include "filter/bitmap/results.h"
#include "hb_fixture.h"
#include "recording_hb_writer.h"

namespace {

using filter::bitmap::CmxPrinterSettings;
using filter::bitmap::CmxSheetPixels;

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
        events.push_back("post " + std::to_string(status) + " " + std::to_string(last));
        return 0;
    }
    std::vector<std::string> events;
    int preResult = 0;
};

struct Page {
    std::unique_ptr<filter::job::GlobalVPParams> job = hostbase_test::makeJob();
    std::vector<uint8_t> bytes = std::vector<uint8_t>(static_cast<size_t>(100) * 130 * 4, 0x80);
    CmxSheetPixels sheet{bytes.data(), 400, 100, 130, 4};
    CmxPrinterSettings s;
    Page(bool colour, bool protect)
    {
        job->setcurPageColor(colour ? 1 : 0);
        job->userParams().record().printSetting.pageProtect = protect ? 1 : 0;
        s.pageWidth = 100;
        s.pageHeight = 130;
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
    for (const Case c : {Case{true, true, 0x35, 5, 0}, Case{true, false, 0x30, 8, 0}, Case{false, false, 0x20, 8, 4}}) {
        SCOPED_TRACE(c.mode);
        Page page(c.colour, c.protect);
        test_support::RecordingColourModule module;
        ColourLog writer(page.job.get());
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
    writer.preResult = -1;
    EXPECT_EQ(filter::bitmap::doPrintPageHostbase(writer, *page.job, page.s, page.sheet, false), -1);
    EXPECT_EQ(writer.events, std::vector<std::string>{"pre"});
    EXPECT_TRUE(writer.sent.empty());
}

TEST(CmxHostColour, NoBufferMeansNoPageStart)
{
    Page page(true, false);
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
    page.job = hostbase_test::makeJob([](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
        env.mColorPrinter = 1;
        env.mUseDependentCMM = 1;
    });
    page.job->setcurPageColor(1);
    test_support::RecordingColourModule module;
    module.result = 3;
    ColourLog writer(page.job.get());
    test_support::RecordingColourModule::fill(writer.cmProcTable());
    EXPECT_EQ(filter::bitmap::doPrintPageHostbase(writer, *page.job, page.s, page.sheet, true),
              filter::bitmap::kBitmapNoBuffer);
    EXPECT_EQ(writer.events, (std::vector<std::string>{"pre", "post -1 1"}));
    EXPECT_TRUE(writer.sent.empty());
    ASSERT_FALSE(module.calls.empty());
}

TEST(CmxHostColour, CancelEndsThePageAtOnce)
{
    Page page(false, false);
    page.s.shouldStop = [] { return true; };
    test_support::RecordingColourModule module;
    ColourLog writer(page.job.get());
    test_support::RecordingColourModule::fill(writer.cmProcTable());
    EXPECT_EQ(filter::bitmap::doPrintPageHostbase(writer, *page.job, page.s, page.sheet, true), 0);
    EXPECT_EQ(writer.events, (std::vector<std::string>{"pre", "post 0 1"}));
    EXPECT_TRUE(writer.sent.empty());
}

}  // namespace
