// The mono diagnosis sheet's job at a private scheduler: its name and
// options as the scheduler keeps them, and its page as the queue's device
// receives it, read back with pdfminer.

#include "panel/mono_diagnosis_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sheet_capture.h"
#include "test_support/harness_rule.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using sheet_capture::CaptureScheduler;

// The union of the page's rectangles and lines as "x0 y0 x1 y1", rounded.
std::string extent(const sheet_capture::SheetReading& reading)
{
    // Without this check an empty reading would come out as the starting values below; the
    // reader's error makes the failed comparison explain itself.
    if (reading.boxes.empty()) {
        return "nothing drawn: " + reading.error;
    }
    // The minimums start far above and the maximums far below any page coordinate, so the first
    // box replaces all four.
    std::vector<double> all{1e9, 1e9, -1e9, -1e9};
    for (const std::vector<double>& box : reading.boxes) {
        all[0] = std::min(all[0], box[0]), all[1] = std::min(all[1], box[1]);
        all[2] = std::max(all[2], box[2]), all[3] = std::max(all[3], box[3]);
    }
    std::string text;
    for (const double v : all) {
        // Rounds to the nearest whole point, negatives included: -6.96 becomes -7. The text has no
        // page count and no line break, so the test checks the pages separately.
        text += (text.empty() ? "" : " ") + std::to_string(static_cast<long>(std::lround(v)));
    }
    return text;
}

class MonoSheetAtScheduler : public ::testing::Test {
protected:
    MonoSheetAtScheduler()
    {
        const fs::path resources = root_.path(panel::kPanelResources);
        fs::create_directories(resources);
        fs::copy_file(VORNA_MONO_SHEET, resources / "MonoDiagSeet.pdf", fs::copy_options::overwrite_existing);
    }
    // After a skip or fatal failure here gtest does not run the test body, so the test can take a
    // running scheduler for granted.
    void SetUp() override
    {
        if (!scheduler_.running()) {
            VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << scheduler_.cupsd().error());
        }
    }

    // Declared before the scheduler so that the root exists when the scheduler is built and is
    // removed only after it is gone.
    test_support::TempRoot root_;
    CaptureScheduler scheduler_;
};

TEST_F(MonoSheetAtScheduler, TheSheetReachesTheQueueWithItsNameOptionsAndPage)
{
    struct Case {
        const char* queue;
        const char* display;
        const char* paper;
        const char* area;
        const char* extent;  // the template's drawing, 18 points inside its page
    };
    // 4958 x 7016 units at 0.12; on US Letter (70, -208) units further.
    const Case cases[] = {
        {"monoA4", "Office Laser", "A4", "0 0 595.2 842.16", "18 18 577 824"},
        {"monoLetter", "Letter Laser", "Letter", "0 0 612 792", "26 -7 586 799"},
    };
    // A map on both sides makes the comparison independent of the order in which the scheduler
    // lists the attributes.
    const std::map<std::string, std::string> options{{"KlxpageResolution", "2"},
                                                     {"KlxpageLuminosityConv", "0"},
                                                     {"KlxpagePaperSizeFree", "1"},
                                                     {"KlxpageAutoContinue", "1"},
                                                     {"KlxpageVPWRunning", "0"}};
    // Job numbers are counted here, not asked for: the scheduler is new for this test and numbers
    // its jobs from 1. Any further job sent in this loop must be counted too, or the wait below
    // watches the wrong one.
    int job = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        std::string error;
        ASSERT_TRUE(scheduler_.addQueue(c.queue, scheduler_.passThroughPPD(179, c.paper, c.area), &error)) << error;
        // The -D text is the display name by which the sheet finds its queue, so it has to be set
        // before the submission. The -h option directs lpadmin to the private scheduler instead of
        // the system's own.
        ASSERT_EQ(
            test_support::runCommand({"lpadmin", "-h", scheduler_.cupsd().server(), "-p", c.queue, "-D", c.display})
                .exitCode,
            0);
        ASSERT_EQ(panel::submitMonoDiagSheet(c.display, panel::kPanelResources), 0);
        ++job;
        // State 9 is "completed" in IPP. The capture is read only after that, as the device may
        // not have received the whole page earlier.
        ASSERT_TRUE(scheduler_.cupsd().waitForJob(
            job, [](const test_support::Cupsd::JobStatus& s) { return s.state == 9; }, "completed"))
            << scheduler_.cupsd().errorLog();
        // Only the sheet's own options are kept, since the scheduler stores other attributes with
        // the job. Comparing the whole map catches an extra Klxpage option as well as a missing
        // one.
        std::map<std::string, std::string> klxpage;
        for (const auto& [name, value] : scheduler_.cupsd().jobAttributes(job)) {
            if (name.starts_with("Klxpage")) {
                klxpage[name] = value;
            }
        }
        EXPECT_EQ(scheduler_.cupsd().jobAttributes(job).at("job-name"), "Mono Diagnosis Sheet");
        EXPECT_EQ(klxpage, options);
        const sheet_capture::SheetReading reading = sheet_capture::readSheet(scheduler_.capture(c.queue));
        EXPECT_EQ(reading.pages, 1);
        EXPECT_EQ(extent(reading), c.extent);
    }
}

}  // namespace
