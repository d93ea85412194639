// Tests of the print core and scheduler connection against a private cupsd.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/printcore/fake_print_core.h"
#include "platform/printcore/printer.h"
#include "platform/printcore/scheduler.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/run_command.h"

namespace {

using platform::printcore::FakePrintCore;
using platform::printcore::FakeQueue;
using platform::printcore::printCore;
using platform::printcore::PrinterState;
using platform::printcore::Scheduler;
using platform::printcore::ScopedPrintCore;

// Drives the print core and the Scheduler connection against a cupsd that belongs to the test
// fixture, so a test starts with no queues of another one. Tests set up queues with
// cupsd_.addQueue or with the CUPS command line tools, then read the result back through
// printCore() or a Scheduler. The tools are pointed at the same daemon with "-h" and
// cupsd_.server(). Saving a user's defaults runs in a forked child under another user id, and one
// test swaps in a FakePrintCore and needs no daemon.
constexpr const char* kTinyPPD = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TINY.PPD"
*Manufacturer: "Test"
*Product: "(Tiny)"
*ModelName: "Tiny Printer"
*ShortNickName: "Tiny Printer"
*NickName: "Tiny Printer"
*PSVersion: "(3010.000) 0"
*cupsModelNumber: 42
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: ""
*CloseUI: *PageSize
*DefaultPageRegion: A4
*PageRegion A4/A4: ""
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
)PPD";

class CupsPrintCoreTest : public ::testing::Test {
protected:
    // googletest leaves out the test body after a skip or a fatal failure here, so the bodies use
    // cupsd_ without asking again whether it runs.
    void SetUp() override
    {
        if (!cupsd_.running()) {
            VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << cupsd_.error());
        }
    }

    // Being a member of the fixture, it is built anew for each test and goes away with it. The
    // tests that expect an empty queue list at their start depend on that.
    test_support::Cupsd cupsd_;
};

TEST_F(CupsPrintCoreTest, LocalRawQueueShowsNameStateAndDevice)
{
    ASSERT_TRUE(cupsd_.addQueue("Office", "file:///dev/null")) << cupsd_.error();
    const auto printer = printCore().createPrinter("Office");
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->name(), "Office");
    EXPECT_FALSE(printer->isRemote());
    EXPECT_EQ(printer->copyState(), PrinterState::Idle);
    EXPECT_EQ(printer->copyDeviceURI(), "file:///dev/null");
    // The queue was added without a PPD, and that is answered with nullopt rather than with an
    // empty text.
    EXPECT_EQ(printer->copyPPDData(), std::nullopt);
}

// One printer object is kept across the change of state. A state remembered from createPrinter or
// from the first copyState would still read Idle at the end.
TEST_F(CupsPrintCoreTest, StateIsAskedAnewEachTime)
{
    ASSERT_TRUE(cupsd_.addQueue("Office")) << cupsd_.error();
    const auto printer = printCore().createPrinter("Office");
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->copyState(), PrinterState::Idle);
    // Without "-h" the tool would talk to the machine's default scheduler and leave the private
    // one as it was.
    const auto disabled = test_support::runCommand({"cupsdisable", "-h", cupsd_.server(), "Office"});
    ASSERT_EQ(disabled.exitCode, 0) << disabled.err;
    EXPECT_EQ(printer->copyState(), PrinterState::Stopped);
}

TEST_F(CupsPrintCoreTest, QueueWithPPDGivesItsContents)
{
    const auto ppd = cupsd_.dir() / "tiny.ppd";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before addQueue hands its path on.
    std::ofstream(ppd) << kTinyPPD;
    ASSERT_TRUE(cupsd_.addQueue("Tiny", "file:///dev/null", ppd)) << cupsd_.error();
    const auto printer = printCore().createPrinter("Tiny");
    ASSERT_NE(printer, nullptr);
    const auto data = printer->copyPPDData();
    ASSERT_TRUE(data.has_value());
    // Looking for one telling line, not comparing the whole text, leaves room for other
    // differences between the file given and the PPD returned.
    EXPECT_NE(data->find("*cupsModelNumber: 42"), std::string::npos);
}

TEST_F(CupsPrintCoreTest, NameThatNeedsEncodingReachesItsQueue)
{
    const auto ppd = cupsd_.dir() / "tiny.ppd";
    std::ofstream(ppd) << kTinyPPD;
    // The bytes C3 BC are the UTF-8 form of one letter, and the hex escape ends at "r", which is
    // no hex digit. In a URI the name has to read B%C3%BCro%2B1, while name() must give back the
    // plain bytes.
    const std::string name = "B\xC3\xBCro+1";
    ASSERT_TRUE(cupsd_.addQueue(name, "file:///dev/null", ppd)) << cupsd_.error();
    const auto printer = printCore().createPrinter(name);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->name(), name);
    EXPECT_EQ(printer->copyState(), PrinterState::Idle);
    EXPECT_EQ(printer->copyDeviceURI(), "file:///dev/null");
    const auto data = printer->copyPPDData();
    ASSERT_TRUE(data.has_value());
    EXPECT_NE(data->find("*cupsModelNumber: 42"), std::string::npos);
}

TEST_F(CupsPrintCoreTest, SchedulerTellsDescriptionStatusAndUnknownJobs)
{
    ASSERT_TRUE(cupsd_.addQueue("Office", "file:///dev/null")) << cupsd_.error();
    const auto described =
        test_support::runCommand({"lpadmin", "-h", cupsd_.server(), "-p", "Office", "-D", "Front desk"});
    ASSERT_EQ(described.exitCode, 0) << described.err;
    Scheduler scheduler;
    ASSERT_TRUE(scheduler.connected());
    const auto facts = scheduler.queueFacts("Office");
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->name, "Office");
    EXPECT_EQ(facts->info, "Front desk");
    EXPECT_FALSE(facts->remote);
    const auto status = scheduler.queueStatus("Office");
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->printerState, static_cast<int>(PrinterState::Idle));
    EXPECT_TRUE(status->hasReasons);
    EXPECT_TRUE(status->reasons.empty());
    // No job was submitted to this daemon, so the number is unknown to it. An unknown job counts
    // as ended, so a caller waiting for the end does not wait forever.
    EXPECT_TRUE(scheduler.jobEnded(4711));
    EXPECT_EQ(scheduler.queueFacts("Nowhere"), std::nullopt);
    // A slash makes the name unusable, and each call given such a name answers with nullopt, like
    // a query for a queue that does not exist.
    EXPECT_EQ(scheduler.queueStatus("Off/ice"), std::nullopt);
    EXPECT_EQ(scheduler.submitCommandFile("Off/ice", {"x"}, ""), std::nullopt);
    EXPECT_EQ(scheduler.ppd("Office"), std::nullopt);
}

TEST_F(CupsPrintCoreTest, FileIsSubmittedWithItsTitleAndOptions)
{
    ASSERT_TRUE(cupsd_.addQueue("Office", "file:///dev/null")) << cupsd_.error();
    const auto printer = printCore().createPrinter("Office");
    ASSERT_NE(printer, nullptr);
    const auto file = cupsd_.dir() / "page.txt";
    std::ofstream(file) << "hello\n";
    const std::optional<int> job = printer->printFile(file.string(), "text/plain", "Status Sheet",
                                                      {{"KlxpageResolution", "2"}, {"KlxpageVPWRunning", "0"}});
    ASSERT_TRUE(job.has_value());
    // The options are read back from the scheduler's own record of the job. A missing attribute
    // makes at() throw, which fails the test.
    const std::map<std::string, std::string> attributes = cupsd_.jobAttributes(*job);
    EXPECT_EQ(attributes.at("job-name"), "Status Sheet");
    EXPECT_EQ(attributes.at("KlxpageResolution"), "2");
    EXPECT_EQ(attributes.at("KlxpageVPWRunning"), "0");

    // From here on the queue exists but takes no new jobs, so printFile must report the refusal as
    // nullopt.
    const auto rejected = test_support::runCommand({"cupsreject", "-h", cupsd_.server(), "Office"});
    ASSERT_EQ(rejected.exitCode, 0) << rejected.err;
    EXPECT_EQ(printer->printFile(file.string(), "text/plain", "Status Sheet", {}), std::nullopt);
    EXPECT_EQ(printer->printFile((cupsd_.dir() / "missing").string(), "text/plain", "x", {}), std::nullopt);
    // Only the first printFile made a job; neither the refused one nor the one with a missing file
    // may leave a job behind.
    EXPECT_EQ(cupsd_.jobCount("Office"), 1);
}

TEST_F(CupsPrintCoreTest, SchedulerListsItsQueues)
{
    Scheduler scheduler;
    ASSERT_TRUE(scheduler.connected());
    // An empty list differs from nullopt: the scheduler was reached and has no queues.
    EXPECT_EQ(scheduler.queueNames(), std::vector<std::string>{});
    ASSERT_TRUE(cupsd_.addQueue("Office", "file:///dev/null")) << cupsd_.error();
    ASSERT_TRUE(cupsd_.addQueue("Annex", "file:///dev/null")) << cupsd_.error();
    // The same connection is asked again after the queues were added, so the list has to be
    // fetched anew.
    const auto names = scheduler.queueNames();
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(*names, (std::vector<std::string>{"Annex", "Office"}));
    EXPECT_EQ(scheduler.defaultQueue(), std::nullopt);
}

TEST_F(CupsPrintCoreTest, QueuesInTheSchedulersOrderTheDefaultAndDisplayNames)
{
    EXPECT_EQ(printCore().queueNames(), std::vector<std::string>{});
    EXPECT_EQ(printCore().defaultQueueName(), std::nullopt);
    for (const char* name : {"Office", "Annex", "Lab"}) {
        ASSERT_TRUE(cupsd_.addQueue(name)) << cupsd_.error();
    }
    // The description is chosen to tell two orders apart. Sorted by display name, Lab ("Office
    // printer") would come after Office; sorted by queue name it comes before.
    const auto described =
        test_support::runCommand({"lpadmin", "-h", cupsd_.server(), "-p", "Lab", "-D", "Office printer"});
    ASSERT_EQ(described.exitCode, 0) << described.err;
    // The scheduler lists its queues by name.
    EXPECT_EQ(printCore().queueNames(), (std::vector<std::string>{"Annex", "Lab", "Office"}));
    EXPECT_EQ(printCore().defaultQueueName(), std::nullopt);
    // Adding queues alone makes none of them the default, so the default has to be set explicitly
    // before it can be read.
    const auto chosen = test_support::runCommand({"lpadmin", "-h", cupsd_.server(), "-d", "Lab"});
    ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
    EXPECT_EQ(printCore().defaultQueueName(), "Lab");

    const auto lab = printCore().createPrinter("Lab");
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->displayName(), "Office printer");
    // lpadmin describes a new queue by its name.
    const auto annex = printCore().createPrinter("Annex");
    ASSERT_NE(annex, nullptr);
    EXPECT_EQ(annex->displayName(), "Annex");
}

TEST_F(CupsPrintCoreTest, UnknownOrMalformedNamesGiveNoPrinter)
{
    ASSERT_TRUE(cupsd_.addQueue("Office")) << cupsd_.error();
    // Read as a path, "Office/../Office" would lead back to the queue that exists, yet as a name
    // it must be refused. The newline case checks control characters.
    for (const char* name : {"Nowhere", "", "Office/../Office", "Off\nice"}) {
        EXPECT_EQ(printCore().createPrinter(name), nullptr) << name;
    }
}

TEST(PrintCoreSelection, AFakeStandsInWhileInstalled)
{
    FakePrintCore fake;
    FakeQueue shared;
    shared.info = "Shared printer";
    shared.remote = true;
    shared.deviceURI = "ipp://elsewhere/printers/Shared";
    fake.addQueue("Shared", shared);
    fake.addQueue("Annex", FakeQueue{});
    fake.setDefaultQueue("Annex");
    {
        // The fake is in place only for this block; leaving it ends the replacement. The fake is
        // declared outside, so it outlives the scope and can be examined afterwards.
        const ScopedPrintCore scoped(fake);
        const auto printer = printCore().createPrinter("Shared");
        ASSERT_NE(printer, nullptr);
        EXPECT_TRUE(printer->isRemote());
        EXPECT_EQ(printer->displayName(), "Shared printer");
        EXPECT_EQ(printer->copyDeviceURI(), "ipp://elsewhere/printers/Shared");
        EXPECT_EQ(printCore().createPrinter("Other"), nullptr);
        EXPECT_EQ(printCore().queueNames(), (std::vector<std::string>{"Annex", "Shared"}));
        EXPECT_EQ(printCore().defaultQueueName(), "Annex");
    }
    EXPECT_NE(&printCore(), &fake);
    // The two createPrinter calls count, including the one for "Other" that found nothing;
    // queueNames and defaultQueueName do not.
    EXPECT_EQ(fake.lookups(), 2);
}

}  // namespace

namespace {

// Runs fn in a child process as "nobody" with HOME at home, on a thread of
// its own (the client library keeps its settings per thread): a user's
// defaults land in home, and the system's file stays out of reach even
// when the tests run as root. The child's exit code: 0 when fn holds.
int asNobody(const std::filesystem::path& home, const std::function<bool()>& fn)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("HOME", home.c_str(), 1);
        // The group has to change first: after setuid the process no longer has the right to
        // change its group. Exit code 3 keeps a failed switch apart from fn returning false, which
        // gives 1.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(3);
        }
        bool held = false;
        // join() comes before held is read, so the thread's write is complete. The child then
        // leaves by _exit, which skips the exit handlers and static destructors it inherited from
        // the parent.
        std::thread([&] { held = fn(); }).join();
        ::_exit(held ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code; -1 keeps that apart from the codes 0, 1 and 3.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(CupsPrintCoreTest, DefaultsAreKeptForTheUserAndReadBack)
{
    ASSERT_TRUE(cupsd_.addQueue("Office", "file:///dev/null")) << cupsd_.error();
    // mkdtemp writes the final name over the X's in place, so it needs a buffer it may change.
    std::string folder = (std::filesystem::temp_directory_path() / "vorna-home-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::filesystem::path home = folder;
    // mkdtemp gives access to the owner alone, so the directory must belong to the id the child
    // switches to, or the child could not write there.
    ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
    using platform::printcore::JobOption;
    auto& core = printCore();
    EXPECT_EQ(asNobody(home,
                       [&] {
                           // The second save names only KlxpageDuplex, so its value goes from 1 to
                           // 0 while number-up stays 2: saving merges with what is there. The
                           // unknown queue must be refused for the whole expression to hold.
                           return core.saveDefaultOptions("Office", {{"KlxpageDuplex", "1"}, {"number-up", "2"}}) &&
                                  core.saveDefaultOptions("Office", {{"KlxpageDuplex", "0"}}) &&
                                  !core.saveDefaultOptions("Nowhere", {{"KlxpageDuplex", "1"}});
                       }),
              0);
    std::ifstream saved(home / ".cups" / "lpoptions");
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Dest Office"), std::string::npos) << text;
    EXPECT_NE(text.find("KlxpageDuplex=0"), std::string::npos) << text;
    EXPECT_NE(text.find("number-up=2"), std::string::npos) << text;
    // A second child starts without anything the first one held in memory, so these values can
    // only come from what was saved under home.
    EXPECT_EQ(asNobody(home,
                       [&] {
                           const std::vector<JobOption> options = core.savedDefaultOptions("Office");
                           return std::count(options.begin(), options.end(), JobOption{"KlxpageDuplex", "0"}) == 1 &&
                                  std::count(options.begin(), options.end(), JobOption{"number-up", "2"}) == 1;
                       }),
              0);
    std::filesystem::remove_all(home);
}
