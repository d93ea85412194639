// The older monitor's consumables view against the recording views, over
// the evaluator of a written model and its status record.

#include "monitor/older/stm_tab2_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/app_state_files.h"
#include "common/os_version.h"
#include "older_check_rig.h"
#include "platform/core/clock.h"
#include "platform/ui/main_loop.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"

namespace {

using namespace statora3;
using platform::cf::Array;
using platform::cf::Dict;
using platform::cf::Value;
using statora3_test::Rig;
using Lines = std::vector<std::string>;

// Builds the array form that model keys with several numbers take; no values give an empty array.
Array numbers(std::initializer_list<int> values)
{
    Array out;
    for (const int v : values) {
        out.emplace_back(v);
    }
    return out;
}

// open() does the whole path from model keys and status record through the evaluator to a
// refreshed view. Tests then compare the lines that the refresh left in the recording views,
// picked out by linesOf(), or ask the view itself.
class ConsumablesViewTest : public ::testing::Test {
protected:
    ConsumablesViewTest() { root_.setOSVersion("10.9.5"); }
    ~ConsumablesViewTest() override { kernova::resetOSVersionCache(); }

    // A model with the keys, its status record filled by `fill`, one status
    // check, then the view set up and refreshed.
    void open(Dict keys, const std::function<void(_ZRKStatus&)>& fill, int16_t status = 1000)
    {
        // emplace leaves an existing key alone, so a test may pass its own PaperSourceList;
        // otherwise the model has the two sources 2 and 3.
        keys.emplace("PaperSourceList", Value(numbers({2, 3})));
        rig_ = std::make_unique<Rig>(root_, 9666, 1, std::move(keys));
        _ZRKStatus& record = *rig_->zrk.stm_ZRKStatus();
        // The record is filled before the status check, so that the evaluator and the view both
        // work from the test's values.
        fill(record);
        rig_->run(status);
        view_.stm_setInformation(rig_->tabrix, rig_->check, rig_->zrk, "Q", worker_, {});
        // Drops the lines written during set-up, so that the log holds the refresh only.
        views_.clear();
        view_.stm_upDateSTMStatus();
    }
    // The lines of the named views.
    Lines linesOf(std::initializer_list<const char*> prefixes)
    {
        Lines out;
        // Lines keep the order of the log, not that of the prefixes, so expected lists also fix
        // the order of the view's calls. A line matching two prefixes would be listed twice, as
        // the inner loop does not stop at a match.
        for (const std::string& line : views_.takeLines()) {
            for (const char* prefix : prefixes) {
                if (line.starts_with(prefix)) {
                    out.push_back(line);
                }
            }
        }
        return out;
    }

    test_support::TempRoot root_;
    test_support::ScopedEnv user_{"VORNA_CONSOLE_USER", std::string("tester")};
    // The clock is declared before the ScopedClock that refers to it, and the loop before the
    // worker built on it, so each outlives its user. The view comes last and is destroyed first.
    platform::core::SimulatedClock clock_{0};
    platform::core::ScopedClock scoped_{clock_};
    platform::ui::MainLoop loop_;
    platform::ui::SerialWorker worker_{loop_};
    std::unique_ptr<Rig> rig_;
    test_support::RecordingViews views_;
    STM_Tab2View view_{views_, nullptr, nullptr, nullptr};
};

// Cyan's level of -1 gives a fraction of 0.00 with and without the guard. What the guard changes
// is that the bar is hidden and the name greyed. The bar is cyan in both cases, hidden or not.
TEST_F(ConsumablesViewTest, AMissingTonerUnderTheGuardHidesItsBarAndGreysItsName)
{
    for (const bool guard : {true, false}) {
        SCOPED_TRACE(guard);
        open({{"STMAttribute", Value(guard ? 1 : 0)}, {"ColorPrinter", Value(1)}}, [](_ZRKStatus& r) {
            r.optionPrintMode = 1;
            r.restOfToner = 40;
            // Only cyan is missing; the other three toners have ordinary levels.
            r.restOfCToner = -1;
            r.restOfMToner = 60;
            r.restOfYToner = 70;
        });
        const Lines cyan = linesOf({"progress tonerC:", "label tonerNameC:"});
        if (guard) {
            EXPECT_EQ(cyan, (Lines{"label tonerNameC: text STRN_144_2:", "label tonerNameC: hidden off",
                                   "progress tonerC: fraction 0.00", "progress tonerC: hidden on",
                                   "label tonerNameC: enabled off"}));
        } else {
            EXPECT_EQ(cyan, (Lines{"label tonerNameC: text STRN_144_2:", "label tonerNameC: hidden off",
                                   "progress tonerC: fraction 0.00", "progress tonerC: hidden off",
                                   "label tonerNameC: enabled on"}));
        }
        EXPECT_EQ(view_.barColour(STM_Tab2View::kTonerBar + 1), "Cyan");
    }
}

// Cyan's name and bar on a colour model by the record's colour model: a
// level while it prints in colour (or all in black), a grey name while it
// prints in black, neither otherwise.
TEST_F(ConsumablesViewTest, TheColourTonersFollowTheColourModel)
{
    struct Case {
        int16_t colourModel;
        Lines cyan;
    };
    // Model 3 uses another text, STRN_145_2, and a black bar, while 0 and 1 keep the cyan ones.
    // Model 2 hides the bar and greys the name. Model 5 also hides the bar but empties the name,
    // leaving the label enabled.
    const Case cases[] = {
        {0, {"label tonerNameC: text STRN_144_2:", "progress tonerC: hidden off", "label tonerNameC: enabled on"}},
        {1, {"label tonerNameC: text STRN_144_2:", "progress tonerC: hidden off", "label tonerNameC: enabled on"}},
        {2, {"label tonerNameC: text STRN_144_2:", "progress tonerC: hidden on", "label tonerNameC: enabled off"}},
        {3, {"label tonerNameC: text STRN_145_2:", "progress tonerC: hidden off", "label tonerNameC: enabled on"}},
        {5, {"label tonerNameC: text \"\"", "progress tonerC: hidden on", "label tonerNameC: enabled on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colourModel);
        open({{"ColorPrinter", Value(1)}}, [&](_ZRKStatus& r) {
            r.optionPrintMode = c.colourModel;
            // A real level, so that a hidden bar can only come from the colour model and not from
            // missing toner.
            r.restOfCToner = 60;
        });
        // The fraction lines are left out by the longer prefix "progress tonerC: hidden".
        EXPECT_EQ(linesOf({"progress tonerC: hidden", "label tonerNameC: text", "label tonerNameC: enabled"}), c.cyan);
        EXPECT_EQ(view_.barColour(STM_Tab2View::kTonerBar + 1), c.colourModel == 3 ? "Black" : "Cyan");
    }
}

TEST_F(ConsumablesViewTest, PaperSizeCodesBelowOne)
{
    struct Case {
        const char* name;
        Dict keys;
        int16_t size;
        const char* expected;
    };
    // The same code gives different keys by kind of model: -1 is STRN_135_2 on host-based kind 1
    // but STRN_135_1 elsewhere, and 0 is STRN_135_1 there but STRN_135_128 elsewhere. A positive
    // code such as 5 becomes the key's last number as it is.
    const Case cases[] = {
        {"host-based kind 1, -1", {{"HostbasedPrinter", Value(1)}}, -1, "STRN_135_2"},
        {"host-based kind 1, 0", {{"HostbasedPrinter", Value(1)}}, 0, "STRN_135_1"},
        {"other model, -1", {}, -1, "STRN_135_1"},
        {"other model, 0", {}, 0, "STRN_135_128"},
        {"other model, 5", {}, 5, "STRN_135_5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is left as the Rig made it, since the size code goes to paperSizeKey() as an
        // argument.
        open(c.keys, [](_ZRKStatus&) {});
        EXPECT_EQ(view_.paperSizeKey(c.size), c.expected);
    }
}

TEST_F(ConsumablesViewTest, PaperTextsTooWideForTheirFieldEndInDots)
{
    // The recording views measure six points a character; a field leaves
    // 104 points for its text. Without strings the size falls back to its
    // first key.
    struct Case {
        const char* name;
        Dict keys;
        Lines expected;
    };
    // STRN_135_1 has 10 characters, 60 points, and fits. Joined with a slash and STRN_133_1 it has
    // 21, or 126 points, over the 104 allowed. The cut text with its dots has 17, or 102 points;
    // one more character would make 108. In the joined form no text is written for paperType0.
    const Case cases[] = {
        {"size and type in their own fields",
         {},
         {"label paperSize0: text STRN_135_1", "label paperType0: text STRN_133_1"}},
        {"size / type in one field", {{"isOverseas", Value(1)}}, {"label paperSize0: text STRN_135_1/STR..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.keys, [](_ZRKStatus& r) { r.sizeCodeOfTray = 4; });
        EXPECT_EQ(linesOf({"label paperSize0: text", "label paperType0: text"}), c.expected);
    }
}

TEST_F(ConsumablesViewTest, TraysShowTheirLevelsInTheRedZoneColours)
{
    // With the default sources, the tray is source 0 and cassette 1 is source 1. The tray's 10
    // lies in the list's lowest zone and is drawn red; the cassette's 50 is above both limits and
    // is drawn green.
    open({{"PaperfewRedZoneList", Value(numbers({10, 30}))}}, [](_ZRKStatus& r) {
        r.sizeCodeOfTray = 4;
        r.restOfTray = 10;
        // Size code 0 greys the cassette's name and hides its bar, although the fraction 0.50 and
        // the colour are still set.
        r.sizeCodeOfCassette1 = 0;
        r.restOfCassette1 = 50;
    });
    const Lines trays = linesOf({"progress source0:", "progress source1:", "label sourceName1:"});
    EXPECT_EQ(trays, (Lines{"progress source0: fraction 0.10", "progress source0: hidden off",
                            "label sourceName1: enabled off", "progress source1: fraction 0.50",
                            "progress source1: hidden on"}));
    EXPECT_EQ(view_.barColour(STM_Tab2View::kSourceBar), "Red");
    EXPECT_EQ(view_.barColour(STM_Tab2View::kSourceBar + 1), "Green");
}

TEST_F(ConsumablesViewTest, NoStatusHidesTheLevelsAndComesBack)
{
    open({}, [](_ZRKStatus& r) { r.restOfToner = 40; });
    // Status -1 goes straight to the evaluator. The record still holds a toner level of 40, which
    // is why the refresh sets the fraction to 0.40 before hiding the bar.
    rig_->check.stm_CheckStatus(-1, 0);
    views_.clear();
    view_.stm_upDateSTMStatus();
    EXPECT_TRUE(view_.noStatus());
    EXPECT_EQ(linesOf({"progress tonerK:", "label tonerNameK:"}),
              (Lines{"progress tonerK: fraction 0.40", "progress tonerK: hidden on", "label tonerNameK: enabled off"}));
    // An ordinary status followed by a refresh is enough to leave the no-status state; the view
    // need not be set up again.
    rig_->run(1000);
    view_.stm_upDateSTMStatus();
    EXPECT_FALSE(view_.noStatus());
}

TEST_F(ConsumablesViewTest, TonerCodesFollowTheCapacityBits)
{
    // 0x0C is binary 1100, so bits 2 and 3 are set. Of the four codes only cyan's comes from the
    // STRN_200 group, the others from STRN_201. The last number is the toner: 1 to 4 for K, C, M
    // and Y.
    open({{"PrintTonerName", Value(1)}, {"ColorPrinter", Value(1)}}, [](_ZRKStatus& r) { r.tonerCapacity = 0x0C; });
    EXPECT_EQ(linesOf({"label tonerCode"}),
              (Lines{"label tonerCodeK: text STRN_201_1", "label tonerCodeC: text STRN_200_2",
                     "label tonerCodeM: text STRN_201_3", "label tonerCodeY: text STRN_201_4"}));
}

TEST_F(ConsumablesViewTest, TheTonerResetRunsOnTheWorkerAndIsHandedToTheRelay)
{
    open({{"ClassicHostBase", Value(1)}, {"HostbasedPrinter", Value(1)}}, [](_ZRKStatus& r) { r.isPMRunning = 1; });
    std::optional<TonerResetResult> result;
    // Set up a second time because open() passes an empty callback. The callback writes to the
    // local result, so the test must wait for the answer before it returns.
    view_.stm_setInformation(rig_->tabrix, rig_->check, rig_->zrk, "Q", worker_,
                             [&](TonerResetResult answer) { result = answer; });
    view_.vpw_ResetTonerLevel();
    // The answer arrives through the main loop, which has to be run by hand here. If no work turns
    // up within 10000 the test fails instead of waiting for ever.
    while (!result) {
        ASSERT_TRUE(loop_.waitForWork(10000)) << "the worker did not answer";
        loop_.runPending();
    }
    EXPECT_EQ(*result, TonerResetResult::HandedOver);
    int32_t value = 0;
    // The file is looked up under "Q", the queue name the view was set up with. 0 means it was
    // found and read, and reading removes it, so nothing is left for a later reader.
    EXPECT_EQ(readAndDeleteVPWFile("Q", &value), 0);
    EXPECT_EQ(value, kHandOverTonerReset);
}

}  // namespace
