// The colour p-code library under the library job: a colour page of TessaPC2
// reaches the writer's stream through the p-code callback as band
// announcements and record bytes, and when the running relay reports that
// the printer cannot be reached the callback drops the stream while the
// library still answers 0: the job learns of the failure from the relay,
// whose error ends the page loop (filter/jobrun's job test).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "filter/pagelang/testing/memory_writer.h"
#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_band_output.h"
#include "filter/renderdev/vora_job.h"
#include "model_job.h"
#include "test_support/temp_root.h"

namespace renderdev_test {
namespace {

using namespace filter::renderdev;

bool gRelayDown = false;

uint8_t relayState()
{
    return gRelayDown ? 1 : 0;
}

// A colour p-code model at 600 dpi on a custom sheet.
const ModelEdit kColourPcode = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
    env.mColorPrinter = 1;
    env.mPaperRecord.ivDPI = 600;
    env.mPaperRecord.ihDPI = 600;
};

class PcodeLibraryTest : public testing::Test {
protected:
    void SetUp() override
    {
        stream_ = open_memstream(&bytes_, &size_);
        ASSERT_NE(stream_, nullptr);
        params_ = makeModelJob(kColourPcode, "media=Custom.595x842 KlxpageResolution=2");
        params_->setcurPageColor(1);
        params_->userParams().record().printCommon.colorMode = 1;
        writer_ = std::make_unique<filter::pagelang::testing::MemoryWriter>(params_.get());
        const VoraInfoParam info{};
        testing::internal::CaptureStderr();
        facade_ = std::make_unique<VORA>(1, 0, 0, &info, VoraJobSettings{});
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(facade_->status(), kVoraStatusBound);
        setVoraOutputState({stream_, 0, params_.get(), writer_.get(), relayState});
        job_ = std::make_unique<VoraJob>(*facade_, *params_, writer_.get(), 0);
        ASSERT_EQ(job_->InitializeVora(), 0);
    }
    void TearDown() override
    {
        job_.reset();
        setVoraOutputState({});
        std::fclose(stream_);
        std::free(bytes_);
        gRelayDown = false;
        filter::job::test::setFakeModels({});
    }
    std::string written()
    {
        std::fflush(stream_);
        return std::string(bytes_, size_);
    }
    // A page with one filled rectangle; the close's device result.
    int page()
    {
        EXPECT_EQ(job_->VoraNewPage(), 0);
        const uint64_t h = job_->jobHandle();
        auto rect = reinterpret_cast<vora::VORARectPathProc>(facade_->getFunctionPointerForName("VORARectPath"));
        auto fill = reinterpret_cast<vora::VORAFillProc>(facade_->getFunctionPointerForName("VORAFill"));
        auto matrix = reinterpret_cast<vora::VORASetMatrixProc>(facade_->getFunctionPointerForName("VORASetMatrix"));
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        EXPECT_EQ(matrix(&unit, h), 0);
        EXPECT_EQ(rect(10, 10, 40, 20, h), 0);
        EXPECT_EQ(fill(0, h), 0);
        return job_->VoraClosePage();
    }

    test_support::TempRoot root_;
    char* bytes_ = nullptr;
    size_t size_ = 0;
    FILE* stream_ = nullptr;
    std::unique_ptr<filter::job::GlobalVPParams> params_;
    std::unique_ptr<filter::pagelang::testing::MemoryWriter> writer_;
    std::unique_ptr<VORA> facade_;
    std::unique_ptr<VoraJob> job_;
};

TEST_F(PcodeLibraryTest, AColourPageReachesTheStreamAsAnnouncedBands)
{
    ASSERT_NE(job_->jobHandle(), 0u);
    EXPECT_EQ(page(), 0);
    const std::string out = written();
    // Band 0's block: its announcement with the block's length, then its records.
    const std::string announce = "\x1d"
                                 "0;0;1;1lbaI\x1d";
    ASSERT_EQ(out.rfind(announce, 0), 0u) << out;
    EXPECT_NE(out.find("cdb{I\xA0", announce.size()), std::string::npos);
    // The rectangle record: opcode 85, row 10, x 10, width 40, 20 rows.
    EXPECT_NE(out.find(std::string("\x85\x0A\x00\x0A\x00\x28\x14\x00", 8)), std::string::npos);
}

TEST_F(PcodeLibraryTest, ARelayThatCannotReachThePrinterDropsThePageWhileTheLibraryAnswersZero)
{
    params_->setCreateThread(1);
    gRelayDown = true;
    EXPECT_EQ(page(), 0);
    EXPECT_EQ(written(), "");
}

}  // namespace
}  // namespace renderdev_test
