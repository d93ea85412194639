// The device's job start and end, refusals and failed opens, and the page
// lines of whole passes through the page loop.

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "device_fixture.h"
#include "filter/interp/gfx_state.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/job_run.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/jobrun/relay_services.h"
#include "filter/jobrun/results.h"
#include "page_tree_fixtures.h"
#include "test_support/temp_root.h"

using device_test::DeviceTest;

namespace {

// Builds the expected clip-area line. With printer set it gains a fifth field: caE(10, 20, false)
// gives "caE 0;0;10;20" and caE(10, 20, true) gives "caE 0;0;10;20;0".
std::string caE(int w, int h, bool printer)
{
    return "caE 0;0;" + std::to_string(w) + ";" + std::to_string(h) + (printer ? ";0" : "");
}

// Looks for a whole line equal to the given one and returns lines.size() when there is none, so
// callers test for absence by comparing with the size. A start past the end is clamped: with 5
// lines and from = 9 the search begins at the end and returns 5.
size_t indexOf(const std::vector<std::string>& lines, const std::string& line, size_t from = 0)
{
    return static_cast<size_t>(
        std::find(lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end(), line) - lines.begin());
}

// Searches for the mark anywhere in a line, since it follows other text and a prefix test such as
// has() would miss it.
bool endsJob(const std::vector<std::string>& lines)
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.find(" EJ") != std::string::npos; });
}

}  // namespace

TEST_F(DeviceTest, JobStartSetsTheHostClipAreaAndTheEndClosesTheJob)
{
    auto job = makeJob(model());
    int w = 0;
    int h = 0;
    {
        // The sizes are copied out while the device lives; the end of this block destroys it,
        // which writes the job's end and fills stream_ for decoded().
        auto dev = makeDevice(*job);
        ASSERT_TRUE(dev->isOk());
        w = dev->printableWidth;
        h = dev->printableHeight;
        EXPECT_GT(h, w);
        dev->writePreCommands();
        EXPECT_EQ(dev->lastClipMode(), 2);
    }
    const auto lines = decoded();
    const size_t first = indexOf(lines, "cmE 1");
    // Covers a missing "cmE 1" as well: first is then lines.size(), and the two reads below would
    // run past the end.
    ASSERT_LT(first + 2, lines.size());
    EXPECT_EQ(lines[first + 1], caE(w, h, false));
    EXPECT_EQ(lines[first + 2], "cmE 2");
    // The set-up block opens with its own "rhE"; the job's end has one more.
    EXPECT_LT(indexOf(lines, "rhE", first), lines.size());
    EXPECT_TRUE(endsJob(lines));
}

TEST_F(DeviceTest, ALandscapeJobSwapsTheClipAreaSizes)
{
    int portrait[2] = {0, 0};
    // Portrait has to come first, because its sizes are stored for the landscape round to compare
    // with. A portrait "caE 0;0;100;200" must become "caE 0;0;200;100".
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape);
        auto job = makeJob(model());
        job->printParams().setIsLandScape(landscape);
        {
            auto dev = makeDevice(*job);
            ASSERT_TRUE(dev->isOk());
            dev->writePreCommands();
        }
        const auto lines = decoded();
        // Takes the first clip-area line by its prefix, as the sizes are what the test wants to
        // learn.
        const auto at =
            std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("caE", 0) == 0; });
        ASSERT_NE(at, lines.end());
        int w = 0;
        int h = 0;
        ASSERT_EQ(std::sscanf(at->c_str(), "caE 0;0;%d;%d", &w, &h), 2);
        if (!landscape) {
            portrait[0] = w;
            portrait[1] = h;
        } else {
            EXPECT_EQ(w, portrait[1]);
            EXPECT_EQ(h, portrait[0]);
        }
    }
}

TEST_F(DeviceTest, APrinterIntersectModelLetsThePrinterKeepTheClip)
{
    // With intersectByPrinter at 2 the clip mode goes straight to 3: the host's sequence of "cmE
    // 1" and "cmE 2" is not sent, the clip-area line carries the extra field, and the device keeps
    // no clip polygons of its own.
    auto job = makeJob(model(2));
    int w = 0;
    int h = 0;
    {
        auto dev = makeDevice(*job);
        ASSERT_TRUE(dev->isOk());
        w = dev->printableWidth;
        h = dev->printableHeight;
        dev->writePreCommands();
        EXPECT_EQ(dev->lastClipMode(), 3);
        EXPECT_EQ(dev->deviceGState()->clipPolygons, nullptr);
    }
    const auto lines = decoded();
    const size_t at = indexOf(lines, "cmE 3");
    ASSERT_LT(at + 1, lines.size());
    EXPECT_EQ(lines[at + 1], caE(w, h, true));
    // An index equal to the size means the line is nowhere in the stream.
    EXPECT_EQ(indexOf(lines, "cmE 1"), lines.size());
}

TEST_F(DeviceTest, ACancelledJobWritesNoJobEnd)
{
    auto job = makeJob(model());
    {
        auto dev = makeDevice(*job);
        dev->writePreCommands();
        // The job is cancelled while the device is still alive, after the job start was written,
        // so only what the device's destructor writes is affected.
        job->setCancelJob();
    }
    const auto lines = decoded();
    const size_t start = indexOf(lines, "cmE 2");
    // Without this check a missing "cmE 2" would make the search below start at the end and pass
    // without having looked at anything.
    ASSERT_LT(start, lines.size());
    // The search starts at "cmE 2" because the set-up block's own "rhE" comes earlier in the
    // stream and would otherwise be found.
    EXPECT_EQ(indexOf(lines, "rhE", start), lines.size());
    EXPECT_FALSE(endsJob(lines));
}

TEST_F(DeviceTest, AnOutputThatCannotBeOpenedEndsWithOneErrorLine)
{
    auto job = makeJob(model());
    testing::internal::CaptureStderr();
    bool madeWriter = false;
    {
        filter::pagedev::KLXPageDeviceSetup setup;
        setup.outputName = "/nonexistent-folder/out.klxpage";
        setup.params = job.get();
        // Records whether the device asks for a writer at all; the null result is never used, as
        // the open fails first.
        setup.makeWriter = [&madeWriter]() -> std::unique_ptr<KLXPageCommand> {
            madeWriter = true;
            return nullptr;
        };
        // Built and destroyed inside the capture, so a second message from the destructor would
        // also be counted below.
        filter::pagedev::KLXPageOutputDev dev(setup);
        EXPECT_FALSE(dev.isOk());
        EXPECT_TRUE(dev.reportedError());
        // Everything the page loop may call is harmless on it.
        EXPECT_EQ(dev.writePreCommands(), 0);
        dev.endPage(nullptr);
        dev.writeDummyPageCommand();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(madeWriter);
    // One newline and the "ERROR: " prefix together prove that the whole output is a single error
    // line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("ERROR: ", 0), 0u) << err;
}

TEST_F(DeviceTest, ANamedOutputIsCreatedAndClosed)
{
    test_support::TempRoot root;
    const auto path = root.dir() / "out.klxpage";
    {
        // The file starts with three bytes in it, so that a size of 0 at the end shows it was
        // truncated and not merely left alone.
        std::FILE* old = std::fopen(path.c_str(), "w");
        std::fputs("old", old);
        std::fclose(old);
    }
    auto job = makeJob(model());
    {
        auto dev = makeDevice(*job, path.c_str());
        ASSERT_TRUE(dev->isOk());
        EXPECT_EQ(dev->outputKind, 0);
    }
    // The stream goes through the writer; the named file is only emptied.
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

// A stamp file that is missing, a header item that is none and a trust mark
// on a model without one.
TEST_F(DeviceTest, AMarkThatCannotBeMadeIsRefusedWithOneErrorLineNamingIt)
{
    // Each case gives the model's trust mark support, a function that switches the mark on in the
    // job, and the option name the error line must contain.
    struct Case {
        const char* name;
        int16_t support;
        void (*ask)(filter::job::GlobalVPParams&);
        const char* option;
    };
    // The stamp and header cases run on a model with support 1, so that the refusal comes from the
    // mark itself; only the trust case relies on a support of 0.
    const Case cases[] = {
        {"stamp", 1,
         [](filter::job::GlobalVPParams& g) {
             g.setPDEstampMark(1);
             g.userParams().record().layout.stampType = 5;
         },
         "KlxpageStampMark"},
        {"header", 1, [](filter::job::GlobalVPParams& g) { g.setPDEprintHeader(1); }, "KlxpageHeaderLeft"},
        {"trust", 0, [](filter::job::GlobalVPParams& g) { g.setPDEtrustMark(1); }, "KlxpageTrustMark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh job for each round keeps one case's switches from reaching the next.
        auto job = makeJob(model(0, c.support));
        c.ask(*job);
        testing::internal::CaptureStderr();
        bool madeWriter = false;
        {
            filter::pagedev::KLXPageDeviceSetup setup;
            setup.params = job.get();
            setup.makeWriter = [&madeWriter]() -> std::unique_ptr<KLXPageCommand> {
                madeWriter = true;
                return nullptr;
            };
            filter::pagedev::KLXPageOutputDev dev(setup);
            EXPECT_FALSE(dev.isOk());
            EXPECT_TRUE(dev.reportedError());
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(madeWriter) << "nothing may reach the printer";
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("ERROR: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.option), std::string::npos) << err;
    }
}

// A stamp switched on without a stamp type asks for nothing; a stamp on a
// model that prints none is refused like any other.
TEST_F(DeviceTest, AStampOnAModelWithoutMarksIsRefusedAndNoStampTypeIsNoStamp)
{
    auto job = makeJob(model(0, 0));
    job->setPDEstampMark(1);
    // The temporary device ends with this statement, before the stamp type changes. The switch
    // alone, with no type set, must not lead to a refusal even though the model has no mark
    // support.
    EXPECT_TRUE(makeDevice(*job)->isOk());
    job->userParams().record().layout.stampType = 3;
    testing::internal::CaptureStderr();
    // The same job is now refused, the stamp type being the only difference.
    EXPECT_FALSE(makeDevice(*job)->isOk());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("ERROR: The stamp mark (KlxpageStampMarkSwitch)", 0), 0u) << err;
}

// Whole passes through the page loop.
class DevicePass : public DeviceTest {
protected:
    // pageLines() leaves the global pointing at a job owned by the test body, which is already
    // destroyed when this runs.
    void TearDown() override { globalVPParams = nullptr; }

    // The "PAGE:" lines of a pass over a document of n pages.
    std::vector<std::string> pageLines(filter::job::GlobalVPParams& job, int pages)
    {
        // Set before the document is opened and left in place after the pass; TearDown() clears
        // it.
        globalVPParams = &job;
        const auto path = root_.dir() / "doc.pdf";
        page_tree_fixtures::flat(pages).write(path);
        GString name(path.c_str());
        PDFReference doc(&name, nullptr, nullptr, nullptr);
        EXPECT_TRUE(doc.isOk());
        testing::internal::CaptureStderr();
        {
            // The device ends before the capture does, so lines written by its destructor are
            // included, and stream_ is ready for decoded() once this method returns.
            auto dev = makeDevice(job);
            EXPECT_TRUE(dev->isOk());
            doc.ProcessingPages(dev.get(), 1, pages, job.getResolution(), 0);
        }
        std::string err = testing::internal::GetCapturedStderr();
        std::vector<std::string> lines;
        size_t at = 0;
        // Cuts from each "PAGE: " to its newline, so "PAGE: 1 1\nPAGE: 2 1\n" gives two entries.
        // If the last line has no newline, end is npos: substr takes the rest and the next find,
        // starting at npos, ends the loop.
        while ((at = err.find("PAGE: ", at)) != std::string::npos) {
            const size_t end = err.find('\n', at);
            lines.push_back(err.substr(at, end - at));
            at = end;
        }
        return lines;
    }

    test_support::TempRoot root_;
};

TEST_F(DevicePass, TwoUpOfThreePagesGivesTwoSides)
{
    // Two pages share a side: pages 1 and 2 fill the first, page 3 has the second to itself. Three
    // pages thus give two "PAGE:" lines and two "FF" lines. The layout and page count are set
    // before setPageInfoList() and the pass.
    auto job = makeJob(model());
    job->userParams().record().layout.layoutPage = 2;
    job->setTotalPages(3);
    job->setPageInfoList();
    EXPECT_EQ(pageLines(*job, 3), (std::vector<std::string>{"PAGE: 1 1", "PAGE: 2 1"}));
    const auto lines = decoded();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "FF"), 2);
}

TEST_F(DevicePass, DriverCollatedCopiesCountSidesAcrossUnits)
{
    filter::job::test::FakeModel m = model();
    // Too little printer memory to collate: the driver sends each copy.
    m.edit = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mCollateSize = 1 << 30; };
    // makeJob() wraps the model's edit, setting the paper resolution first and then calling this
    // one, so both changes apply.
    auto job = makeJob(m, "Collate=true", "2");
    // The expected lines hold only if the driver does the collating, so the test stops here
    // otherwise.
    ASSERT_TRUE(job->isDriverCollate());
    job->setTotalPages(1);
    job->setPageInfoList();
    // One page in two copies gives sides 1 and 2: the number runs on into the second copy instead
    // of starting again at 1, and each line reports a single copy.
    EXPECT_EQ(pageLines(*job, 1), (std::vector<std::string>{"PAGE: 1 1", "PAGE: 2 1"}));
    const auto lines = decoded();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "FF"), 2);
    EXPECT_TRUE(has(lines, "rhE"));
}

// Through the whole filter run: the refusal is the job's only "ERROR:" line
// and the filter fails.
TEST_F(DevicePass, AJobAskingForATrustMarkFailsWithOneErrorLine)
{
    const auto path = root_.dir() / "one.pdf";
    page_tree_fixtures::flat(1).write(path);
    filter::jobrun::FilterSetup setup;  // this build's devices
    // Ignores the command-line values and returns a prepared job, so the trust mark request
    // reaches the run without an option for it. The model has no trust mark support, which is what
    // causes the refusal.
    setup.makeParams = [this](const char*, const char*, const char*, const char*, const char*) {
        auto job = makeJob(model());
        job->setPDEtrustMark(1);
        return job;
    };
    // The usual CUPS filter arguments in order: queue, job id, user, title, copies, options and
    // file.
    std::vector<std::string> args = {"q", "7", "user", "title", "1", "", path.string()};
    // The pointers refer to the strings in args, which must not be resized or changed until
    // filterMain() returns.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    testing::internal::CaptureStderr();
    const int exitCode = filter::jobrun::filterMain(static_cast<int>(argv.size()), argv.data(), setup);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, filter::jobrun::kExitFailed);
    size_t errors = 0;
    // Counts the text anywhere in the output, not just at line starts, so a repeat inside another
    // message would fail the test too.
    for (size_t at = err.find("ERROR:"); at != std::string::npos; at = err.find("ERROR:", at + 1)) {
        ++errors;
    }
    EXPECT_EQ(errors, 1u) << err;
    EXPECT_NE(err.find("KlxpageTrustMark"), std::string::npos) << err;
}

TEST_F(DeviceTest, TheDocumentsEmbeddedFontsAreCollectedOnlyWithADocument)
{
    auto job = makeJob(model());
    // makeDevice() sets neither a page count nor a resource callback, and the device then has no
    // font collection.
    EXPECT_EQ(makeDevice(*job)->embeddedFontCollection(), nullptr);
    filter::pagedev::KLXPageDeviceSetup setup;
    setup.params = job.get();
    setup.numPages = 2;
    int asked = 0;
    // Answers null for each page, so the collection must exist even when no page has resources.
    setup.pageResources = [&asked](int) -> Dict* {
        ++asked;
        return nullptr;
    };
    setup.makeWriter = [this, &job]() -> std::unique_ptr<KLXPageCommand> {
        return std::make_unique<device_test::CapturingWriter>(job.get(), &stream_);
    };
    filter::pagedev::KLXPageOutputDev dev(setup);
    ASSERT_TRUE(dev.isOk());
    EXPECT_NE(dev.embeddedFontCollection(), nullptr);
    // A lower bound, as the test requires enough calls for the two pages but leaves the device
    // free to ask again.
    EXPECT_GE(asked, 2);
}

namespace {

// Keeps the last argument and returns a fixed answer, which lets the test see that a call was
// passed on and its result handed back.
class CountingWriter : public filter::pagelang::testing::MemoryWriter {
public:
    int doPrintHBDummyPage(unsigned char endOfPrint) override
    {
        lastEnd = endOfPrint;
        return kAnswer;
    }
    // Different from 0, the result when no writer is set, so the two outcomes can't be confused.
    static constexpr int kAnswer = 7;
    // Starts at a value the test never passes, so a call that does not arrive shows up.
    int lastEnd = -1;
};

}  // namespace

// The job run's relay services in a build with the relay.
TEST(RelayServices, BlankHostBasedSidesGoToThePrintingDevicesWriter)
{
    CountingWriter writer;
    const filter::jobrun::RelayServices& relay = filter::jobrun::relayServices();
    EXPECT_EQ(relay.printHBDummyPage(1), 0);
    // The relay gets a bare pointer to a local object; it is set back to null below before the
    // writer goes out of scope.
    filter::jobrun::setCurrentCommandWriter(&writer);
    EXPECT_EQ(relay.printHBDummyPage(1), CountingWriter::kAnswer);
    EXPECT_EQ(writer.lastEnd, 1);
    filter::jobrun::setCurrentCommandWriter(nullptr);
    EXPECT_EQ(relay.printHBDummyPage(0), 0);
    // No relay thread ran in this process: no error to report.
    EXPECT_EQ(relay.ioOpenAndStatusError(), 0);
}

TEST_F(DeviceTest, APageOnAPrinterIntersectModelSendsItsPageClip)
{
    auto job = makeJob(model(2));
    auto dev = makeDevice(*job);
    ASSERT_TRUE(dev->isOk());
    dev->writePreCommands();
    // Drops the job start's bytes, so that decodedLive() returns only what startPage() writes. The
    // live writer belongs to the device, which must therefore stay alive until the last check.
    clearLive();
    GfxState state(72, 72, 0, 0, 500, 700, 0, 1);
    dev->startPage(1, &state);
    const std::string w = std::to_string(dev->printableWidth);
    const std::string h = std::to_string(dev->printableHeight);
    // The path starts at 0;0 and runs through four points, (w,0), (w,h), (0,h) and back to (0,0):
    // the clip is the whole printable area and not the 500 by 700 page.
    EXPECT_EQ(decodedLive(), (std::vector<std::string>{"bgpG 0", "mvpG 0;0;0",
                                                       "lnpG 0;4;" + w + ";0;" + w + ";" + h + ";0;" + h + ";0;0",
                                                       "clpG", "enpG", "capG 0;1;0"}));
    // At 72 dpi the page box of 500 by 700 points maps one to one onto device units.
    EXPECT_EQ(dev->pageWidth, 500);
    EXPECT_EQ(dev->pageHeight, 700);
}

TEST_F(DeviceTest, AnNUpPageIsClippedToItsCell)
{
    auto job = makeJob(model(2));
    // Two pages per side switches the clip from the printable area to the page's own cell; the
    // printer-intersect model is kept so that the clip appears in the stream.
    job->userParams().record().layout.layoutPage = 2;
    auto dev = makeDevice(*job);
    ASSERT_TRUE(dev->isOk());
    dev->writePreCommands();
    clearLive();
    GfxState state(72, 72, 0, 0, 500, 700, 0, 1);
    // The cell's corner is the matrix's translation, y negated.
    state.setCTM(1, 0, 0, 1, 100, -50);
    dev->startPage(1, &state);
    // The cell starts at 100;50 and adds the page size: the right edge is 100 + 500 = 600 and the
    // bottom edge 50 + 700 = 750. The points run round these edges and end at the starting corner.
    EXPECT_EQ(decodedLive(),
              (std::vector<std::string>{"bgpG 0", "mvpG 0;100;50", "lnpG 0;4;600;50;600;750;100;750;100;50", "clpG",
                                        "enpG", "capG 0;1;0"}));
    EXPECT_EQ(dev->pageFrame.origin.x, 100);
    EXPECT_EQ(dev->pageFrame.origin.y, 50);
}
