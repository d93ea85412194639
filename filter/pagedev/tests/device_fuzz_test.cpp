// Mutated content streams through the interpreter and the page-language
// device into a memory writer: nothing crashes or reads outside memory, and
// every command the device writes decodes.

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_reference.h"
#include "image_files.h"
#include "pdf_files.h"
#include "test_support/fuzz_run.h"
#include "test_support/temp_root.h"

using device_test::DeviceTest;

TEST_F(DeviceTest, MutatedPathsAlwaysGiveAStreamThatDecodes)
{
    test_support::TempRoot root;
    auto job = makeJob(model());
    // The global points at this test's job for the whole run and is cleared on the last line,
    // while the job still exists, so it is not left dangling.
    globalVPParams = job.get();
    const auto path = root.dir() / "mutant.pdf";
    const std::vector<std::string> seeds = {
        "0 0 1 rg 10 20 0 50 re f 0 g 5 5 m 5 90 l f\n",
        "2 0 0 2 50 50 cm 1 w [3 2] 0 d 0 0 m 100 0 100 100 0 100 c h S\n",
        "q 0 0 100 100 re W n 1 0 0 rg -50 -50 m 200 -40 l 60 300 l h f* Q\n",
    };
    test_support::FuzzRun fuzz(
        "pagedev_paths", 3501,
        {.maxEdits = 6,
         .tokens = {" m ", " l ", " c ",  " re ", " h ", " f ",  " f* ",  " S ", " B ", " W n ",
                    " q ", " Q ", " cm ", " w ",  " d ", "1e30", "-1e30", "0",   "nan", " 0 0 0 0 re f "}});
    // The device's page lines go to standard error.
    testing::internal::CaptureStderr();
    // An ASSERT inside the lambda returns from the lambda alone, so the clean-up after run() is
    // still reached.
    fuzz.run(1500, seeds, [&](const std::string& content) {
        pdf_files::onePage(content).write(path);
        GString name(path.c_str());
        PDFReference doc(&name, nullptr, nullptr, nullptr);
        // A mutant that does not open as a document is skipped, not failed.
        if (!doc.isOk()) {
            return;
        }
        {
            // The inner block ends the device before stream_ is read, because the writer hands
            // over its bytes only in its destructor. That assignment replaces the former content,
            // so each round decodes its own stream alone.
            auto dev = makeDevice(*job);
            ASSERT_TRUE(dev->isOk());
            doc.ProcessingPages(dev.get(), 1, 1, job->getResolution(), 0);
        }
        const auto decoded = test_support::decodeKLXPage(stream_);
        ASSERT_TRUE(decoded.ok) << decoded.error << " at " << decoded.errorOffset;
    });
    testing::internal::GetCapturedStderr();
    globalVPParams = nullptr;
}
