// The Optsetter program: queue mode on a queue of a private scheduler, whose
// current PPD gives the defaults of the new one, and the runs that end with
// 1.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "test_support/cupsd.h"
#include "test_support/harness_files.h"
#include "test_support/harness_rule.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

fs::path samplePpd(int model)
{
    return fs::path(VORNA_PPD_BUILD_DIR) / ("Printer" + std::to_string(model) + ".ppd");
}

// The text with one line, found by its start, replaced.
std::string withLine(std::string text, const std::string& start, const std::string& line)
{
    // The leading newline ties the match to the start of a line, so a keyword inside another line
    // is passed over. The text's very first line can therefore not be replaced.
    const size_t at = text.find("\n" + start);
    if (at == std::string::npos) {
        return text;
    }
    const size_t end = text.find('\n', at + 1);
    // Both newlines stay: in "a\n*K: 0\nb" at is 1 and end is 7, so the five characters from 2 on
    // are exchanged. On a last line without a newline end is npos, and replace stops at the end of
    // the text.
    return text.replace(at + 1, end - at - 1, line);
}

// The rest of the default's line behind the colon and blank. A missing keyword and an empty value
// both give "", so an expected non-empty value also proves that the line is there.
std::string defaultLine(const std::string& ppd, const std::string& keyword)
{
    const std::string start = "\n*DefaultInstallable" + keyword + ": ";
    const size_t at = ppd.find(start);
    if (at == std::string::npos) {
        return "";
    }
    const size_t from = at + start.size();
    return ppd.substr(from, ppd.find('\n', from) - from);
}

// One scheduler and one queue serve the whole suite. The tests only read the queue, so they can
// run in any order.
class OptsetterUnderCupsd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        cupsd_ = std::make_unique<test_support::Cupsd>();
        if (!cupsd_->running()) {
            // Leaves ready_ false; SetUp then reports the missing scheduler for each test before
            // it looks at ready_.
            return;
        }
        // The user's earlier settings: duplex unit, hard disk, 512 MB and
        // two cassettes.
        std::string old = test_support::readTextFile(samplePpd(179));
        // withLine gives the text back unchanged when the keyword is absent, so a sample PPD
        // without one of these lines shows up only in the values the tests expect.
        old = withLine(old, "*DefaultInstallableDuplex:", "*DefaultInstallableDuplex: 1");
        old = withLine(old, "*DefaultInstallableHDDUnit:", "*DefaultInstallableHDDUnit: 1");
        old = withLine(old, "*DefaultInstallableMemorySize:", "*DefaultInstallableMemorySize: 512");
        old = withLine(old, "*DefaultInstallableCassettes:", "*DefaultInstallableCassettes: 4");
        const fs::path ppd = root_->dir() / "office.ppd";
        // The queue is added only once its PPD is written; ready_ holds the outcome of both steps.
        ready_ = test_support::writeTextFile(ppd, old) && cupsd_->addQueue("office", "file:///dev/null", ppd);
    }

    static void TearDownTestSuite()
    {
        // Taken down in the reverse order of creation, the scheduler before the folder that holds
        // the queue's PPD.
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

    static test_support::CommandResult optsetter(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv{VORNA_OPTSETTER};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return test_support::runCommand(argv);
    }

    static std::unique_ptr<test_support::TempRoot> root_;
    static std::unique_ptr<test_support::Cupsd> cupsd_;
    static bool ready_;
};

std::unique_ptr<test_support::TempRoot> OptsetterUnderCupsd::root_;
std::unique_ptr<test_support::Cupsd> OptsetterUnderCupsd::cupsd_;
bool OptsetterUnderCupsd::ready_ = false;

TEST_F(OptsetterUnderCupsd, NewPpdKeepsTheQueuesInstalledOptions)
{
    // The input is the sample PPD without the four changed lines, so the values below must come
    // from the queue.
    const test_support::CommandResult run = optsetter({samplePpd(179).string(), "office", "extra"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(defaultLine(run.out, "Duplex"), "1");
    EXPECT_EQ(defaultLine(run.out, "HDDUnit"), "1");
    EXPECT_EQ(defaultLine(run.out, "MemorySize"), "512");
    EXPECT_EQ(defaultLine(run.out, "Cassettes"), "4");
    // Left as the old PPD had them.
    EXPECT_EQ(defaultLine(run.out, "ColorMonoMode"), "1");
    EXPECT_EQ(defaultLine(run.out, "RAMDisk"), "0");

    // The result is a PPD the scheduler takes for the queue.
    const fs::path out = root_->dir() / "new.ppd";
    ASSERT_TRUE(test_support::writeTextFile(out, run.out));
    // "-I filters" keeps the checker from failing on filter programs that are not installed on the
    // test machine.
    const auto check = test_support::runCommand({"cupstestppd", "-I", "filters", out.string()});
    EXPECT_EQ(check.exitCode, 0) << check.out;
}

TEST_F(OptsetterUnderCupsd, QueuesThatCannotBeReadGiveTheCopyThrough)
{
    const std::string original = test_support::readTextFile(samplePpd(179));
    for (const char* queue : {"nosuchqueue", "../office", ""}) {
        SCOPED_TRACE(queue);
        const test_support::CommandResult run = optsetter({samplePpd(179).string(), queue, "extra"});
        EXPECT_EQ(run.exitCode, 0);
        // Equal to the byte, so not even the low-supplies line may differ here.
        EXPECT_EQ(run.out, original);
    }
}

TEST_F(OptsetterUnderCupsd, TooFewArgumentsOrNoPpdEndWithOneAndNoOutput)
{
    const test_support::CommandResult usage = optsetter({samplePpd(179).string()});
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_EQ(usage.out, "");
    EXPECT_NE(usage.err.find("Usage: Optsetter"), std::string::npos);

    const test_support::CommandResult missing = optsetter({(root_->dir() / "missing.ppd").string(), "office", "x"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, "");
    // The system's own error text must reach the user; the words are those of an English locale.
    EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;
}

}  // namespace
