#pragma once
// The fixture of the tests that print status sheets for real: one root and
// one private scheduler for the program, queues of the sample models made
// on demand, and the sheet printed through the C host.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "sheet_capture.h"
#include "sheet_render.h"
#include "status_sheet_test_host.h"
#include "test_support/harness_rule.h"

namespace sheet_capture {

class CapturedSheets : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One root for the process: a plug-in stays where it was first loaded.
        sheet_render::stagedRoot();
        scheduler_ = new CaptureScheduler();
        queues_.clear();
        ppds_.clear();
        jobs_ = 0;
    }
    static void TearDownTestSuite()
    {
        delete scheduler_;
        scheduler_ = nullptr;
    }
    void SetUp() override
    {
        if (!scheduler_->running()) {
            VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << scheduler_->cupsd().error());
        }
    }

    // A queue of a sample model's PPD (with its paper changed when given);
    // made once.
    std::string queueFor(int model, const std::string& pageSize = {}, const std::string& area = {})
    {
        std::string name = "sheet" + std::to_string(model) + pageSize;
        for (const char c : area) {
            name += std::isdigit(static_cast<unsigned char>(c)) ? std::string(1, c) : "_";
        }
        if (queues_.insert(name).second) {
            std::string error;
            ppds_[name] = scheduler_->passThroughPPD(model, pageSize, area);
            EXPECT_TRUE(scheduler_->addQueue(name, ppds_[name], &error)) << error;
        }
        return name;
    }

    // Prints the plug-in's sheet to the queue and waits for the job; the
    // job's id, 0 when the plug-in failed.
    int print(int32_t id, const std::string& queue, int32_t mode = SS_MODE_SAMPLE, const _ZRKStatus* status = nullptr)
    {
        return print(id, launchFor(id, queue, mode), status);
    }
    int print(int32_t id, const _LaunchParam3& launch, const _ZRKStatus* status)
    {
        const int32_t result = ssTestHostPrintSheet(pluginPath(id).c_str(), &launch, status);
        EXPECT_EQ(result, 0) << "Status" << id;
        if (result != 0) {
            return 0;
        }
        const int job = ++jobs_;
        EXPECT_TRUE(scheduler_->cupsd().waitForJob(
            job, [](const test_support::Cupsd::JobStatus& s) { return s.state == 9; }, "completed"));
        return job;
    }

    inline static CaptureScheduler* scheduler_ = nullptr;
    inline static std::set<std::string> queues_;
    inline static std::map<std::string, std::string> ppds_;
    inline static int jobs_ = 0;
};

}  // namespace sheet_capture
