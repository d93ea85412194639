#pragma once
// The built filter run by itself for a queue of a private scheduler (which
// only serves the sample models' PPDs), with the printer simulator as its
// device. The test program names the filter in VORNA_FILTER.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_files.h"
#include "road_scheduler.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace filter_alone {

class FilterAloneRun : public ::testing::Test {
protected:
    static constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";

    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        // The models that keep reserved jobs ask the printer's status
        // through the common framework before the job, by a command job the
        // private scheduler has no filter for; without the framework they
        // go on at once.
        std::filesystem::remove_all(root_->path(std::string(kPageLibraries) + "/Kernova.framework"));
        scheduler_ = std::make_unique<road_scheduler::RoadScheduler>(*root_);
        pdf_ = root_->dir() / "page.pdf";
        pdf_files::onePage("0 g 72 72 200 100 re f").write(pdf_);
        ::chmod(pdf_.c_str(), 0644);
    }
    static void TearDownTestSuite()
    {
        scheduler_.reset();
        root_.reset();
    }
    void SetUp() override
    {
        if (!scheduler_->running()) {
            VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << scheduler_->cupsd().error());
        }
        ASSERT_TRUE(sim_.running()) << sim_.error();
    }

    // The filter run alone on the one-page document for a queue of the
    // model, with the simulator as its device.
    test_support::CommandResult printAlone(const std::string& queue, int model, const std::vector<std::string>& options)
    {
        const std::string uri = "socket://127.0.0.1:" + std::to_string(sim_.port()) + "?iotype=4";
        std::string error;
        EXPECT_TRUE(scheduler_->addQueue(queue, model, "tcpipvorna://127.0.0.1:9/", &error)) << error;
        std::string joined;
        for (const std::string& o : options) {
            joined += (joined.empty() ? "" : " ") + o;
        }
        return test_support::runCommand({"bash", "-c",
                                         "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0 DEVICE_URI=\"$4\" exec -a "
                                         "\"$1\" \"$0\" 1 tester job 1 \"$2\" \"$3\"",
                                         VORNA_FILTER, queue, joined, pdf_.string(), uri});
    }

    static inline std::unique_ptr<test_support::TempRoot> root_;
    static inline std::unique_ptr<road_scheduler::RoadScheduler> scheduler_;
    static inline std::filesystem::path pdf_;
    test_support::PrinterSim sim_;
};

// How often what stands in text.
inline size_t count(const std::string& text, std::string_view what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace filter_alone
