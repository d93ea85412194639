// klxpageSupplyTool on queues of a private scheduler with Cmdfilt, our
// backend and the printer simulator: the supplies of the printer's status,
// and each failure ending the run with no output and exit 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "plist_lines.h"
#include "supply_tool.h"
#include "test_support/command_ppd.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/model_files.h"
#include "test_support/preferred_languages.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/run_command.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// Models of the test's own: a mono model with its part codes, one without
// a strings file and one without a model file.
constexpr int16_t kMonoModel = 9541;
// Gets a model file but no strings file, so a run on its queue has no part codes to read and must
// print nothing.
constexpr int16_t kNoStringsModel = 9542;
// Gets a PPD and a queue but no model file at all, which is the "model data missing" case.
constexpr int16_t kNoDataModel = 9543;
// A colour model with one photoconductor a colour, whose part codes hold
// markup.
constexpr int16_t kColourModel = 9544;

// Black toner at 50 and its photoconductor at 80, nothing else.
test_support::PrinterState monoPrinter()
{
    // Every supply in the loop below is set to -1, and the tests expect no row for any of them.
    // Only the two fields set after the loop are listed, which is why a mono run gives exactly two
    // rows.
    test_support::PrinterState state;
    _ZRKStatus& s = state.status;
    s.statusCode = 1000;
    for (int16_t* field : {&s.restOfYToner, &s.restOfMToner, &s.restOfCToner, &s.lifeOfExposureYUnit,
                           &s.lifeOfExposureMUnit, &s.lifeOfExposureCUnit, &s.amountOfWasteToner, &s.restOfOilRoll,
                           &s.restOfMaintenance, &s.transcriptionUnit}) {
        *field = -1;
    }
    s.restOfToner = 50;
    s.lifeOfExposureUnit = 80;
    return state;
}

// Shares one temporary root, one private scheduler and one simulated printer among all tests,
// since they are built once per suite. SetUp puts the simulator back to a known state before each
// test, so no test may rely on what an earlier one set.
class SupplyToolUnderCupsd : public ::testing::Test {
protected:
    // Builds the shared parts in order of need: the root that holds all files, the language
    // setting and model data in it, the simulator, then the scheduler and its queues. A failure
    // here is not reported at once; it leaves ready_ false for SetUp to act on.
    static void SetUpTestSuite()
    {
        root_ = std::make_unique<test_support::TempRoot>();
        languages_ = std::make_unique<test_support::PreferredLanguages>(*root_);
        // The strings files below exist only under "English", so the language is fixed here and
        // not taken from the machine.
        languages_->set({"en"});
        // kNoDataModel is left out on purpose; adding it here would defeat the "model data
        // missing" case.
        for (const int16_t model : {kMonoModel, kNoStringsModel}) {
            test_support::writeModelFile(*root_, model, {});
        }
        test_support::writeModelFile(
            *root_, kColourModel,
            {{"ColorPrinter", platform::cf::Value(1)}, {"MultiPhotoconductorSupport", platform::cf::Value(1)}});
        root_->writeFile(test_support::modelStringsFile(kColourModel, "English"),
                         test_support::utf16("\"VPST_SUPPLIES_MODELID_KTONER\" = \"K&1\";\n"
                                             "\"VPST_SUPPLIES_MODELID_KOPC\" = \"D<1>\";\n"));
        root_->writeFile(test_support::modelStringsFile(kMonoModel, "English"),
                         test_support::utf16("\"VPST_SUPPLIES_MODELID_KTONER\" = \"TK-5\";\n"
                                             "\"VPST_SUPPLIES_MODELID_KOPC\" = \"DK-8\";\n"));
        sim_ = std::make_unique<test_support::PrinterSim>();
        cupsd_ = std::make_unique<test_support::Cupsd>(
            test_support::Cupsd::forOurPrograms(*root_, VORNA_BACKEND, {VORNA_CMDFILT}));
        // Without a scheduler there is nothing to add queues to, and without the simulator no port
        // to name in the device URI. ready_ stays false on this path.
        if (!cupsd_->running() || !sim_->running()) {
            return;
        }
        const std::string device = "tcpipvorna://127.0.0.1:" + std::to_string(sim_->port());
        // The chain stops at the first queue that cannot be added, so ready_ is true only with all
        // six present. "dead" has a device URI of another scheme than the simulator's queues, and
        // "raw" is added without a PPD, so it carries no model.
        ready_ = addQueue("mono", device, kMonoModel) && addQueue("nostrings", device, kNoStringsModel) &&
                 addQueue("nodata", device, kNoDataModel) && addQueue("colour", device, kColourModel) &&
                 addQueue("dead", "nowhere://printer", kMonoModel) && cupsd_->addQueue("raw", device);
    }

    // Goes in the reverse order of creation: the scheduler ends before the simulator its queues
    // point to, and the root goes last because the others were set up on its files.
    static void TearDownTestSuite()
    {
        cupsd_.reset();
        sim_.reset();
        languages_.reset();
        root_.reset();
    }

    static bool addQueue(const std::string& name, const std::string& device, int model)
    {
        const fs::path ppd = root_->dir() / (name + ".ppd");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the scheduler is given the path.
        std::ofstream(ppd) << test_support::commandFilterPpd(model, VORNA_CMDFILT);
        return cupsd_->addQueue(name, device, ppd);
    }

    // A scheduler that is not running goes to the skip-or-fail macro, while one that runs without
    // all its queues, or without the simulator, is always a failure. The rest undoes what a former
    // test changed, such as the silence or the colour levels.
    void SetUp() override
    {
        if (!cupsd_->running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << cupsd_->error());
        }
        ASSERT_TRUE(ready_ && sim_->running()) << cupsd_->error() << sim_->error();
        sim_->setPrinter(monoPrinter());
        sim_->setDropping(false);
        sim_->setSilent(false);
        sim_->change([](test_support::PrinterModel& model) { model.announceStatus = true; });
    }

    // Runs the built tool as a process of its own, with the program path put in front, so callers
    // pass only the arguments a user would type.
    static test_support::CommandResult tool(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv{VORNA_SUPPLY_TOOL};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return test_support::runCommand(argv);
    }

    static std::unique_ptr<test_support::TempRoot> root_;
    static std::unique_ptr<test_support::PreferredLanguages> languages_;
    static std::unique_ptr<test_support::PrinterSim> sim_;
    static std::unique_ptr<test_support::Cupsd> cupsd_;
    static bool ready_;
};

std::unique_ptr<test_support::TempRoot> SupplyToolUnderCupsd::root_;
std::unique_ptr<test_support::PreferredLanguages> SupplyToolUnderCupsd::languages_;
std::unique_ptr<test_support::PrinterSim> SupplyToolUnderCupsd::sim_;
std::unique_ptr<test_support::Cupsd> SupplyToolUnderCupsd::cupsd_;
bool SupplyToolUnderCupsd::ready_ = false;

// The status read is a command job of its own that Cmdfilt answers from
// the printer.
TEST_F(SupplyToolUnderCupsd, AMonoPrintersTonerAndPhotoconductorAreListedFromItsStatus)
{
    const test_support::CommandResult run = tool({"mono"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.out, "") << run.err;
    const std::string lines = supplytool_test::plistLines(run.out);
    // Start of the second row. Were there no newline, npos + 1 would wrap to 0 and the checks
    // below would look at the first row and fail on its "3" prefix.
    const size_t second = lines.find('\n') + 1;
    // rfind with position 0 can match only at the start, so this is a prefix test. The 50 is the
    // toner level set in monoPrinter.
    EXPECT_EQ(lines.rfind("3 3 50 100 4 0,0,0 ", 0), 0u) << lines;
    EXPECT_NE(lines.find("TK-5\n"), std::string::npos) << lines;
    // The prefix is 19 characters long with its trailing space; the length must change with the
    // text. The 80 is the photoconductor level.
    EXPECT_EQ(lines.compare(second, 19, "9 3 80 100 4 0,0,0 "), 0) << lines;
    EXPECT_NE(lines.find("DK-8\n", second), std::string::npos) << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
}

// A colour printer set to print in mono reports its colour toners as black
// ones; part codes holding markup read back whole.
TEST_F(SupplyToolUnderCupsd, AColourPrinterInMonoModeListsEveryTonerAsBlackWithPartCodesWhole)
{
    test_support::PrinterState state = monoPrinter();
    _ZRKStatus& s = state.status;
    // Four different levels let each expected row be traced to its field: 10, 20, 30 and 40 come
    // out in the order yellow, magenta, cyan, black.
    s.restOfYToner = 10;
    s.restOfMToner = 20;
    s.restOfCToner = 30;
    s.restOfToner = 40;
    // The other three photoconductors stay at -1 from monoPrinter, so one row with 70 is expected
    // although the model has one for each colour.
    s.lifeOfExposureUnit = 70;
    s.optionPrintMode = 3;
    sim_->setPrinter(state);
    const test_support::CommandResult run = tool({"colour"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(supplytool_test::plistLines(run.out),
              "3 3 10 100 4 0,0,0 Black toner cartridge K&1\n3 3 20 100 4 0,0,0 Black toner cartridge K&1\n"
              "3 3 30 100 4 0,0,0 Black toner cartridge K&1\n3 3 40 100 4 0,0,0 Black toner cartridge K&1\n"
              "9 3 70 100 4 0,0,0 Black photoconductor unit D<1>\n");
}

// A printer that stops answering ends the tool's status read at the command
// job's answer wait (10 s, asked twice), in the test's process on the
// simulated clock, which the libraries share.
TEST_F(SupplyToolUnderCupsd, APrinterThatStopsAnsweringEndsTheReadAtTheAnswerWait)
{
    sim_->setSilent(true);
    // Starts away from zero; only the difference from this value, taken after the call, counts.
    platform::core::SimulatedClock clock(1'000'000);
    const platform::core::ScopedClock guard(clock);
    const std::vector<std::string_view> arguments{"mono"};
    EXPECT_EQ(supplytool::supplyToolOutput(arguments), std::nullopt);
    const uint64_t spent = clock.nowMillis() - 1'000'000;
    // At least one full wait of 10 s must have passed. The upper bound leaves room for both waits,
    // 2 x 10 s, and one second more.
    EXPECT_GE(spent, 10'000u);
    EXPECT_LE(spent, 21'000u);
}

TEST_F(SupplyToolUnderCupsd, EveryFailureGivesNoOutputAndExitZero)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    } cases[] = {
        {"no argument", {}},
        {"two arguments", {"mono", "mono"}},
        {"no printer ID", {"raw"}},
        {"no such queue", {"nosuch"}},
        {"model data missing", {"nodata"}},
        {"no interface type", {"dead"}},
        {"strings missing", {"nostrings"}},
        {"a queue name the scheduler cannot have", {"../mono"}},
    };
    // The exit code is 0 in success and failure alike, so the empty output is what tells a failed
    // run here. The trace names the case, as the checks are the same for all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::CommandResult run = tool(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
