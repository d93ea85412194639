// The mono diagnosis sheet's job: the queue it goes to, its name and
// options, and its page, read back with pdfminer.

#include "panel/mono_diagnosis_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/printcore/fake_print_core.h"
#include "statussheets/status_sheet_plugin.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace panel {
namespace {

namespace fs = std::filesystem;
namespace pc = platform::printcore;

// Builds a small PPD in which only the default page size varies. The argument goes in unquoted, so
// it must be one of the two declared choices, A4 or Letter. Each imageable area is the full paper,
// and the other two defaults stay A4 whichever size is passed.
std::string ppd(const std::string& pageSize)
{
    return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
           "*LanguageEncoding: ISOLatin1\n*PCFileName: \"P.PPD\"\n*Manufacturer: \"Vorna\"\n*Product: \"(P)\"\n"
           "*ModelName: \"Vorna P\"\n*ShortNickName: \"Vorna P\"\n*NickName: \"Vorna P\"\n"
           "*PSVersion: \"(3010.000) 0\"\n*OpenUI *PageSize: PickOne\n*DefaultPageSize: " +
           pageSize +
           "\n*PageSize A4/A4: \"\"\n*PageSize Letter/US Letter: \"\"\n*CloseUI: *PageSize\n"
           "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"0 0 595.2 842.16\"\n"
           "*ImageableArea Letter/US Letter: \"0 0 612 792\"\n*DefaultPaperDimension: A4\n"
           "*PaperDimension A4/A4: \"595.2 842.16\"\n*PaperDimension Letter/US Letter: \"612 792\"\n";
}

// The union of the page's drawn objects as "x0 y0 x1 y1", rounded.
constexpr const char* kExtent = R"(
import sys
from pdfminer.high_level import extract_pages
from pdfminer.layout import LTContainer
boxes = []
def walk(item):
    if hasattr(item, 'bbox'):
        boxes.append(item.bbox)
    if isinstance(item, LTContainer):
        for child in item:
            walk(child)
pages = list(extract_pages(sys.argv[1]))
for item in pages[0]:
    walk(item)
print(len(pages), *[round(f([b[i] for b in boxes])) for i, f in ((0, min), (1, min), (2, max), (3, max))])
)";

// Every test gets its own print core with one A4 queue and its own file root holding the page
// template, so a test may delete or damage the template without touching the others.
class MonoSheetTest : public ::testing::Test {
protected:
    MonoSheetTest()
    {
        pc::FakeQueue queue;
        // The display name has a space where the queue name has an underscore, so a lookup by the
        // wrong one of the two would show.
        queue.info = "Office Laser";
        queue.ppdData = ppd("A4");
        core_.addQueue("Office_Laser", queue);
        // Files are written below the temporary root, while the tests pass kPanelResources without
        // that prefix; they depend on the path being resolved under the root.
        const fs::path resources = root_.path(kPanelResources);
        fs::create_directories(resources);
        // The staged panel carries the page too; a root without a staged
        // tree gets it here.
        fs::copy_file(VORNA_MONO_SHEET, resources / "MonoDiagSeet.pdf", fs::copy_options::overwrite_existing);
    }

    // Returns what kExtent prints: the page count, then the four edges of page one, then a
    // newline. That is why the expected strings start with "1 " and end in a line break.
    std::string extent(const std::string& contents)
    {
        const fs::path pdf = root_.path("/sheet.pdf");
        // The unnamed stream is closed at the end of this statement, so the whole file is on disk
        // before Python opens it.
        std::ofstream(pdf, std::ios::binary) << contents;
        const test_support::CommandResult read =
            test_support::runCommand({"/usr/bin/python3", "-c", kExtent, pdf.string()});
        // An ASSERT cannot be used in a function that returns a string, so a failed run is
        // recorded here and the caller's comparison still goes ahead.
        EXPECT_EQ(read.exitCode, 0) << read.err;
        return read.out;
    }

    test_support::TempRoot root_;
    pc::FakePrintCore core_;
    // Holds a reference to core_, so it must stay declared after it: it is then built later and
    // destroyed first.
    pc::ScopedPrintCore scoped_{core_};
};

TEST_F(MonoSheetTest, TheSheetGoesToTheQueueOfItsDisplayNameWithItsOptions)
{
    ASSERT_EQ(submitMonoDiagSheet("Office Laser", kPanelResources), 0);
    // Must be an ASSERT, since the next line indexes the first submission.
    ASSERT_EQ(core_.submissions().size(), 1u);
    const pc::FakeSubmission& job = core_.submissions()[0];
    EXPECT_EQ(job.queue, "Office_Laser");
    EXPECT_EQ(job.title, "Mono Diagnosis Sheet");
    EXPECT_EQ(job.format, "application/pdf");
    // Compared as a vector, so the order of the options counts as well as their values.
    const std::vector<pc::JobOption> options{{"KlxpageResolution", "2"},
                                             {"KlxpageLuminosityConv", "0"},
                                             {"KlxpagePaperSizeFree", "1"},
                                             {"KlxpageAutoContinue", "1"},
                                             {"KlxpageVPWRunning", "0"}};
    EXPECT_EQ(job.options, options);
    // 4958 x 7016 units at 0.12: the template's page (its drawing 18 points
    // inside its edges) covers the A4 page.
    EXPECT_EQ(extent(job.contents), "1 18 18 577 824\n");
}

// The lower left corner moves from 18 18 to 18 + 8.4 = 26.4 and 18 - 24.96 = -6.96, which round to
// 26 and -7. The negative edge is expected: the drawing runs past the bottom of the page.
TEST_F(MonoSheetTest, OnUSLetterTheSheetShiftsRightAndDown)
{
    pc::FakeQueue queue;
    queue.info = "Letter Laser";
    // This PPD differs from the fixture's only in its default page size, so that entry decides the
    // shift.
    queue.ppdData = ppd("Letter");
    core_.addQueue("Letter_Laser", queue);
    ASSERT_EQ(submitMonoDiagSheet("Letter Laser", kPanelResources), 0);
    ASSERT_EQ(core_.submissions().size(), 1u);
    // (70, -208) units at 0.12: 8.4 points right, 25 down.
    EXPECT_EQ(extent(core_.submissions()[0].contents), "1 26 -7 586 799\n");
}

// The cases run in order because each one spoils a little more: an unknown queue, a missing
// folder, a folder without the template, then a template that cannot be read. Each has its own
// result code.
TEST_F(MonoSheetTest, MissingPiecesEndTheJobUnsent)
{
    EXPECT_EQ(submitMonoDiagSheet("Lab", kPanelResources), SS_ERR_NO_QUEUE);
    EXPECT_EQ(submitMonoDiagSheet("Office Laser", "/Library/None"), -1);
    fs::remove(root_.path(kPanelResources) / fs::path("MonoDiagSeet.pdf"));
    EXPECT_EQ(submitMonoDiagSheet("Office Laser", kPanelResources), -2);
    // Puts a file back under the template's name, so the failure moves from "absent" (-2) to
    // "unreadable" (-3).
    std::ofstream(root_.path(kPanelResources) / fs::path("MonoDiagSeet.pdf")) << "not a PDF";
    EXPECT_EQ(submitMonoDiagSheet("Office Laser", kPanelResources), -3);
    EXPECT_TRUE(core_.submissions().empty());
}

TEST_F(MonoSheetTest, ABusyPrinterOrAnUnknownModelPrintsNothing)
{
    _LaunchParam3 launch{};
    launch.ID = 179;
    // The field takes the display name, and that queue exists, so neither refusal below can come
    // from a missing queue.
    std::strcpy(reinterpret_cast<char*>(launch.PrinterQueueName), "Office Laser");
    _ZRKStatus status{};
    status.isPMRunning = 2;
    EXPECT_EQ(printMonoDiagSheet(launch, status, kPanelResources), -1);
    // The status still says busy, yet the result changes from -1 to -50: an unknown model is
    // reported ahead of a busy printer.
    launch.ID = 4242;
    EXPECT_EQ(printMonoDiagSheet(launch, status, kPanelResources), -50);
    EXPECT_TRUE(core_.submissions().empty());
}

}  // namespace
}  // namespace panel
