// GlobalVPParams against a private scheduler: the model number of the
// queue's PPD, the job sheets of a held job, and a queue without PPD.

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "filter/job/global_vp_params.h"
#include "filter/job/results.h"
#include "filter/job/testing/offline_job.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/temp_root.h"

namespace filter::job {
namespace {

namespace fs = std::filesystem;

// A colour page-language sample model.
constexpr int kModel = 183;

class SchedulerJob : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        test_support::Cupsd::Options options;
        options.extraCupsdConf = "SetEnv ASAN_OPTIONS detect_leaks=0\n";
        // The scheduler takes only job sheets it has a banner for: its data
        // folder again, with a "standard" banner beside.
        const fs::path data = root_->dir() / "cupsdata";
        fs::create_directories(data / "banners");
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator("/usr/share/cups", ec)) {
            fs::create_symlink(entry.path(), data / entry.path().filename(), ec);
        }
        std::ofstream(data / "banners" / "standard") << "%!PS-Adobe-3.0\n%%EOF\n";
        options.extraFilesConf = "DataDir " + data.string() + "\n";
        cupsd_ = std::make_unique<test_support::Cupsd>(options);
        if (!cupsd_->running()) {
            return;
        }
        const fs::path ppd = root_->dir() / "sample.ppd";
        std::ofstream(ppd) << testing::samplePpd(kModel);
        ready_ = cupsd_->addQueue("sample", "file:///dev/null", ppd) && cupsd_->addQueue("raw");
    }
    static void TearDownTestSuite()
    {
        cupsd_.reset();
        root_.reset();
    }
    void SetUp() override
    {
        if (!cupsd_->running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << cupsd_->error());
        }
        ASSERT_TRUE(ready_) << cupsd_->error();
    }

    // A job created at the queue without its document, held, so that its
    // attributes stay while we ask.
    static int heldJob(const char* queue, const char* sheets)
    {
        cups_option_t* options = nullptr;
        int count = cupsAddOption("job-hold-until", "indefinite", 0, &options);
        if (sheets != nullptr) {
            count = cupsAddOption("job-sheets", sheets, count, &options);
        }
        const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, queue, "held", count, options);
        cupsFreeOptions(count, options);
        return id;
    }

    // The real scheduler-facing services; neither the printer nor the common
    // framework is asked.
    static std::unique_ptr<GlobalVPParams> job(const char* queue, int jobId, const char* file = nullptr)
    {
        JobServices services = defaultJobServices();
        services.statusRequest = [](_TabrixEnvironment*, _ZRKStatus*, const char*, bool) { return kStatusNotAsked; };
        services.ioType = [](const char*) -> int16_t { return 10; };
        services.kernovaExports = [](const char*) { return false; };
        const std::string id = std::to_string(jobId);
        return std::make_unique<GlobalVPParams>(queue, id.c_str(), "1", "", file, std::move(services));
    }

    static inline std::unique_ptr<test_support::TempRoot> root_;
    static inline std::unique_ptr<test_support::Cupsd> cupsd_;
    static inline bool ready_ = false;
};

TEST_F(SchedulerJob, ThePpdsModelNumberAndTheJobSheetsAreTaken)
{
    const int id = heldJob("sample", "standard,none");
    ASSERT_GT(id, 0) << cupsLastErrorString() << cupsd_->errorLog();
    auto params = job("sample", id, "job.pdf");
    EXPECT_EQ(params->getPrinterID(), kModel);
    EXPECT_EQ(params->dependEnv().printerID(), kModel);
    EXPECT_STREQ(params->modelName(), ("Vorna Model " + std::to_string(kModel)).c_str());
    EXPECT_EQ(params->coverPageCount(), 1);
    EXPECT_STREQ(params->jobSheetName(), "standard");
    EXPECT_EQ(params->coverPageFlag(), 0);  // the job came as a file
    EXPECT_EQ(params->dependEnv().getCoverPageMode(), 1);

    const int plain = heldJob("sample", "none,none");
    ASSERT_GT(plain, 0) << cupsLastErrorString();
    auto noSheets = job("sample", plain);
    EXPECT_EQ(noSheets->coverPageCount(), 0);
    EXPECT_STREQ(noSheets->jobSheetName(), "none");
    EXPECT_EQ(noSheets->coverPageFlag(), 1);  // standard input
}

TEST_F(SchedulerJob, AQueueWithoutPpdGivesPrinterZeroAndTheJobGoesOn)
{
    const int id = heldJob("raw", nullptr);
    ASSERT_GT(id, 0) << cupsLastErrorString();
    auto params = job("raw", id, "job.pdf");
    EXPECT_EQ(params->getPrinterID(), 0);
    EXPECT_STREQ(params->modelName(), "");
    EXPECT_FALSE(params->dependEnv().loaded());
    // The job's values are there: the defaults of a model without records.
    EXPECT_EQ(params->getCUPSJobID(), 1);
    EXPECT_GT(params->getResolution(), 0);
    EXPECT_EQ(params->getPDEcopies(), 1);
    EXPECT_EQ(params->coverPageCount(), 0);
}

}  // namespace
}  // namespace filter::job
