// The status sheet's print job at a private scheduler: the job's title and
// options, the paper's shift and margins, and the failures that submit
// nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "captured_sheets.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using namespace sheet_capture;

// Keeps the sheet's own options and drops the attributes the scheduler adds to a job, so that the
// maps can be compared for equality: an extra option fails the test as much as a missing one.
std::map<std::string, std::string> klxpageOptions(const std::map<std::string, std::string>& attributes)
{
    std::map<std::string, std::string> options;
    for (const auto& [name, value] : attributes) {
        if (name.starts_with("Klxpage")) {
            options[name] = value;
        }
    }
    return options;
}

TEST_F(CapturedSheets, TheJobIsTitledStatusSheetAndCarriesExactlyItsFamilysOptions)
{
    const std::map<std::string, std::string> common{
        {"KlxpageResolution", "2"}, {"KlxpageLuminosityConv", "0"}, {"KlxpageVPWRunning", "0"}};
    std::map<std::string, std::string> familyA = common;
    familyA.insert({{"KlxpagePaperSizeFree", "1"}, {"KlxpageAutoContinue", "1"}});
    // Copied before family A gets its additional option below, so the order of these statements
    // matters.
    std::map<std::string, std::string> familyB = familyA;
    // The sample has no sheet information: family A's gauges read 0.
    familyA["KlxpageIsMorePagesStatusSheet"] = "1";
    // One plug-in stands for each family: 179 for A, 167 for B and 388 for C, which carries the
    // common options alone.
    const std::map<int, std::map<std::string, std::string>> families{{179, familyA}, {167, familyB}, {388, common}};
    for (const auto& [id, options] : families) {
        SCOPED_TRACE("Status" + std::to_string(id));
        const int job = print(id, queueFor(id));
        ASSERT_NE(job, 0);
        const auto attributes = scheduler_->cupsd().jobAttributes(job);
        EXPECT_EQ(attributes.at("job-name"), "Status Sheet");
        EXPECT_EQ(klxpageOptions(attributes), options);
    }
}

TEST_F(CapturedSheets, ALetterQueueMovesTheSheetBy70AndMinus208)
{
    // Sample 189's PPD sets Letter, with the same margins as A4's.
    const statussheets::SheetModel& model = statussheets::kSheetModels[0];
    std::map<std::string, DrawnString> titles;
    // Both queues get the sheet of the same plug-in, 179, so any difference in position comes from
    // the paper and not from the model's layout.
    for (const int ppd : {179, 189}) {
        const std::string queue = queueFor(ppd);
        ASSERT_NE(print(model.printerID, queue), 0);
        const SheetReading reading = readSheet(scheduler_->capture(queue));
        const auto found = stringsOf(reading, "Printer Status");
        ASSERT_EQ(found.size(), 1u) << queue;
        titles[queue] = found.front();
    }
    const DrawnString& a4 = titles[queueFor(179)];
    const DrawnString& letter = titles[queueFor(189)];
    // A sheet unit is 1/600 inch and a point 1/72 inch, so one unit is 0.12 points. The shift
    // agrees with half the difference between the papers: Letter is about 17 points wider and 50
    // shorter than A4, and 8.5 / 0.12 is about 70, 25 / 0.12 about 208.
    EXPECT_NEAR((letter.x - a4.x) / 0.12, 70, 1);
    EXPECT_NEAR((letter.y - a4.y) / 0.12, -208, 1);
}

TEST_F(CapturedSheets, MarginsOf14Point4PutStatus179sTemplateAtMinus184AndMinus68)
{
    const statussheets::SheetModel& model = statussheets::kSheetModels[0];
    const std::string queue = queueFor(179, "A4", "14.40 14.40 580.80 827.40");
    ASSERT_NE(print(179, queue), 0);
    const SheetReading reading = readSheet(scheduler_->capture(queue));
    ASSERT_TRUE(reading.error.empty()) << reading.error;
    // The template's frame, the widest box drawn, stands where the
    // template puts the part of the sheet every paper shows.
    std::vector<double> frame;
    for (const auto& box : reading.boxes) {
        if (frame.empty() || box[2] - box[0] > frame[2] - frame[0]) {
            frame = box;
        }
    }
    ASSERT_FALSE(frame.empty());
    // Works back from the frame to the template's lower-left corner. The frame's left edge lies 40
    // - (-300) = 340 units right of that corner, and its lower edge 6455 - 6320 - (-300) = 435
    // units above it.
    const double cornerX = (frame[0] - 14.4) / 0.12 - (statussheets::kSheetShownLeft - model.dx);
    const double cornerY = (frame[1] - 14.4) / 0.12 - (model.pageTop - statussheets::kSheetShownBottom - model.dy);
    // The corner is the model's dx and dy plus the sheet offsets: -300 + 116 = -184 and -300 + 232
    // = -68.
    EXPECT_NEAR(cornerX, -184, 1);
    EXPECT_NEAR(cornerY, -68, 1);
    // The items take the same offsets: the title at (1645, 846).
    const SheetPlacement at{14.4, 14.4, 0, 0, 116, 232};
    EXPECT_TRUE(standsAt(reading, at, model, {"Printer Status", 1645, 846}));
}

TEST_F(CapturedSheets, FailuresSubmitNothing)
{
    const std::string queue = queueFor(167);
    // The queue is shared with other tests of the suite and may already have jobs, so the count is
    // compared with this one and not with 0.
    const int before = scheduler_->cupsd().jobCount(queue);

    // A plug-in without its template.
    const fs::path bundle = pluginPath(167);
    const fs::path templatePage = bundle / "Contents/Resources/STATUS.pdf";
    const fs::path moved = bundle / "Contents/Resources/STATUS.moved";
    // The staged plug-in is shared as well, so the template must be moved back before anything
    // else prints with it. The check in between is an EXPECT, which lets the test go on to the
    // second rename.
    fs::rename(templatePage, moved);
    const _LaunchParam3 launch = launchFor(167, queue, SS_MODE_SAMPLE);
    EXPECT_EQ(ssTestHostPrintSheet(bundle.c_str(), &launch, nullptr), SS_ERR_NO_TEMPLATE);
    fs::rename(moved, templatePage);

    // A stopped queue, and one the scheduler does not have.
    const std::string stopped = queueFor(167, "A4");
    ASSERT_EQ(test_support::runCommand({"cupsdisable", "-h", scheduler_->cupsd().server(), stopped}).exitCode, 0);
    const _LaunchParam3 toStopped = launchFor(167, stopped, SS_MODE_SAMPLE);
    EXPECT_EQ(ssTestHostPrintSheet(bundle.c_str(), &toStopped, nullptr), SS_ERR_QUEUE_STOPPED);
    const _LaunchParam3 toNowhere = launchFor(167, "nowhere", SS_MODE_SAMPLE);
    EXPECT_EQ(ssTestHostPrintSheet(bundle.c_str(), &toNowhere, nullptr), SS_ERR_NO_QUEUE);

    EXPECT_EQ(scheduler_->cupsd().jobCount(queue), before);
    EXPECT_EQ(scheduler_->cupsd().jobCount(stopped), 0);
}

TEST_F(CapturedSheets, AQueueIsFoundByItsDisplayName)
{
    const std::string queue = queueFor(388);
    // The -D option sets the queue's description, which is then the only name the launch record
    // gives.
    ASSERT_EQ(test_support::runCommand({"lpadmin", "-h", scheduler_->cupsd().server(), "-p", queue, "-D", "Front desk"})
                  .exitCode,
              0);
    const int before = scheduler_->cupsd().jobCount(queue);
    _LaunchParam3 launch = launchFor(388, "Front desk", SS_MODE_SAMPLE);
    ASSERT_NE(print(388, launch, nullptr), 0);
    // The new job is counted under the queue's real name, which shows that the description led to
    // this queue.
    EXPECT_EQ(scheduler_->cupsd().jobCount(queue), before + 1);
}

TEST_F(CapturedSheets, AHundredLoadPrintReleaseCyclesRunClean)
{
    const std::string queue = queueFor(388, "A4");
    // Makes sure the queue is processing, since a stopped one would refuse the sheet with
    // SS_ERR_QUEUE_STOPPED.
    test_support::runCommand({"cupsenable", "-h", scheduler_->cupsd().server(), queue});
    const int before = scheduler_->cupsd().jobCount(queue);
    const _LaunchParam3 launch = launchFor(388, queue, SS_MODE_SAMPLE);
    for (int cycle = 0; cycle < 100; ++cycle) {
        // Calls the host directly instead of print(), so the cycles do not wait for their jobs;
        // the wait for the whole queue comes at the end.
        ASSERT_EQ(ssTestHostPrintSheet(pluginPath(388).c_str(), &launch, nullptr), 0) << "cycle " << cycle;
    }
    // print() predicts a job's ID by counting. Jobs submitted without it must be added here, or
    // the next print() would wait for the wrong job.
    jobs_ += 100;
    EXPECT_EQ(scheduler_->cupsd().jobCount(queue), before + 100);
    EXPECT_TRUE(scheduler_->cupsd().waitForIdleQueue(queue));
}

}  // namespace

TEST_F(CapturedSheets, TheSheetsPrivateFileGoesAfterAPrintAndAfterAFailedTemplate)
{
    const fs::path temporary = fs::path(::testing::TempDir()) / "sheet-tmp";
    fs::remove_all(temporary);
    fs::create_directories(temporary);
    // Points temporary files at an empty directory of the test's own, so that anything the sheet
    // leaves behind shows up.
    const test_support::ScopedEnv tmpdir("TMPDIR", temporary.string());
    const std::string queue = queueFor(388);
    EXPECT_NE(print(388, queue), 0);
    EXPECT_TRUE(fs::is_empty(temporary));

    const fs::path bundle = pluginPath(388);
    const fs::path templatePage = bundle / "Contents/Resources/STATUS.pdf";
    const fs::path moved = bundle / "Contents/Resources/STATUS.moved";
    fs::rename(templatePage, moved);
    const _LaunchParam3 launch = launchFor(388, queue, SS_MODE_SAMPLE);
    // The early return for a missing template has to clean up too, not just the path that ends in
    // a submitted job.
    EXPECT_EQ(ssTestHostPrintSheet(bundle.c_str(), &launch, nullptr), SS_ERR_NO_TEMPLATE);
    fs::rename(moved, templatePage);
    EXPECT_TRUE(fs::is_empty(temporary));
    fs::remove_all(temporary);
}
