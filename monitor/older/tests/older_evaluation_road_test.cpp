// The older monitor's reading of the printer and its evaluation, behind a
// private scheduler whose queues lead through our backend to the printer
// simulator: each sample model is given a short script of statuses, and
// what the window would be told at each step is one line of a reviewed
// table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cmdaccess/launch_pref.h"
#include "common/os_version.h"
#include "monitor/app/stm_window_poll.h"
#include "monitor/older/stm_check_status.h"
#include "monitor/older/stm_main_window.h"
#include "monitor/older/stm_table.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_zrk_status.h"
#include "monitor/older/vpw_plist.h"
#include "own_resources.h"
#include "platform/bundle/bundle.h"
#include "platform/core/clock.h"
#include "platform/locale/localized_strings.h"
#include "road_scheduler.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/silent_printer_clock.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora3;
using test_support::PrinterKind;

// One status the printer reports; `more` fills the rest of its record.
struct Step {
    const char* name;
    int16_t status;
    void (*more)(_ZRKStatus&) = nullptr;
};

struct Sample {
    int16_t model;
    PrinterKind kind;
    const char* queue;
    std::vector<Step> steps;
    // The settings' sound option (off by default, when no sound is chosen).
    bool sounds = false;
};

// A job of the named computer runs; the name fills its field with blanks
// as the relay writes it.
template <const char* host>
void jobOf(_ZRKStatus& s)
{
    s.jobRunning = 1;
    constexpr size_t kField = 64;  // what the printer's reply carries
    std::memset(s.jobHostName, ' ', kField - 1);
    std::memcpy(s.jobHostName, host, std::strlen(host));
    s.jobHostName[kField - 1] = '\0';
}

constexpr char kMine[] = "mine";
constexpr char kOther[] = "other";

// The older command sets report flags; the host turns them into codes.
void tonerNearEnd(_ZRKStatus& s)
{
    s.tonerNearEndError = 1;
}
void coverOpen(_ZRKStatus& s)
{
    s.coverOpen = 1;
}
void paperJammed(_ZRKStatus& s)
{
    s.outJumError = 1;
}
void paperOut(_ZRKStatus& s)
{
    s.paperEmpty = 1;
}
void anotherHostsJob(_ZRKStatus& s)
{
    s.jobRunning = 1;
}

// Texts on one line: their line breaks shown as "\n".
std::string oneLine(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return out;
}

std::string flags(const std::array<bool, 4>& few)
{
    std::string out;
    for (const bool b : few) {
        out += b ? '1' : '0';
    }
    return out;
}

// The host-based buttons the model's lists offer for the status (Continue,
// Retry, Cancel); the window shows them only for a job of this computer.
std::string buttons(const STM_Tabrix& model)
{
    std::string out;
    out += model.stm_ContinuHB() ? 'C' : '-';
    out += model.stm_DataReprintHB() ? 'R' : '-';
    out += model.stm_PrintCancelHB() ? 'X' : '-';
    return out;
}

class OlderEvaluationRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_.setOSVersion("10.5.8");
        kernova::resetOSVersionCache();
        ASSERT_TRUE(printer_.running()) << printer_.error();
        if (!scheduler_.running()) {
            VORNA_SKIP_OR_FAIL("no private scheduler: " << scheduler_.cupsd().error());
        }
    }
    void TearDown() override { kernova::resetOSVersionCache(); }

    void printerSays(const Sample& sample, const Step& step)
    {
        test_support::PrinterState state;
        state.kind = sample.kind;
        state.status.printerID = sample.model;
        state.status.statusCode = step.status;
        if (step.more != nullptr) {
            step.more(state.status);
        }
        printer_.reportStatus(state);
    }

    // The sample's queue on the simulator, read and evaluated as the window
    // does at each step of its script; the lines of the table.
    std::string evaluate(const Sample& sample)
    {
        std::string error;
        EXPECT_TRUE(scheduler_.addQueue(sample.queue, sample.model,
                                        "tcpipvorna://127.0.0.1:" + std::to_string(printer_.port()), &error))
            << error;
        _LaunchPrefInfo info;
        std::memset(&info, 0, sizeof info);
        EXPECT_EQ(getQueueNameToLaunchPrefInfo(sample.queue, &info, true), 0);
        const int32_t ioType = info.LaunchParamInfo.PIOXType;

        STM_Tabrix model;
        model.stm_Tabrix(sample.model);
        EXPECT_TRUE(model.stm_IsOK());
        const std::optional<std::string> bundlePath = statora::stm_dependFileBundlePath(sample.model);
        EXPECT_TRUE(bundlePath);
        const std::optional<platform::bundle::Bundle> dataBundle =
            bundlePath ? platform::bundle::Bundle::open(*bundlePath) : std::nullopt;
        const platform::locale::LocalizedStrings modelStrings =
            dataBundle ? platform::locale::LocalizedStrings::load(*dataBundle) : platform::locale::LocalizedStrings();

        STM_ZRKStatus status;
        VPW_Plist settings;
        STM_CheckStatus evaluator;
        evaluator.stm_setInformation([](const char*) {}, ioType, &model, &status, &settings);
        evaluator.setStrings(&resources_.strings, &modelStrings);
        evaluator.setBundles(dataBundle ? &*dataBundle : nullptr, &resources_.bundle);
        evaluator.setHostName("mine");
        evaluator.setToday([] { return DateTimeRec{2026, 12, 14, 0, 0, 0, 0}; });
        status.stm_setInformation(sample.queue, ioType, &model);
        settings.stm_readPlistData(&model, ioType, sample.queue, sample.queue);
        settings.stm_setNoticeSounds(sample.sounds ? 1 : 0);

        // The reads' settling, rereads and time-outs pass on a simulated
        // clock; the printer on this machine gets a moment of real time to
        // answer each read.
        test_support::SilentPrinterClock clock;
        const platform::core::ScopedClock guard(clock);
        clock.answering();
        std::string table;
        const auto check = [&](const char* name) {
            const int16_t refresh = status.stm_SetData();
            evaluator.stm_CheckStatus(refresh, 0);
            const STM_CheckFacts facts = stm_checkFacts(evaluator, model, status);
            std::ostringstream line;
            line << sample.model << ' ' << name << ": record " << status.stm_StatusCode() << " refresh " << refresh
                 << " effective " << evaluator.stm_IsThisStatus() << " outline \""
                 << oneLine(evaluator.stm_OutlineStatus()) << "\" detail \"" << oneLine(evaluator.stm_MainStatus())
                 << "\" icons " << evaluator.iconID()[0] << '/' << evaluator.iconID()[1] << " sound "
                 << evaluator.soundCode() << " toner " << flags(evaluator.isTonerFew()) << " life "
                 << flags(evaluator.isLifeFew()) << " waste " << evaluator.isWasteFew() << " popup "
                 << facts.popupStatus << " printing " << evaluator.stm_IsPrinting() << " other-host "
                 << evaluator.table()->stm_HBOhterPrinting() << " button-lists " << buttons(model) << " out-warning "
                 << evaluator.outWarningHeld() << '\n';
            table += line.str();
        };
        for (const Step& step : sample.steps) {
            printerSays(sample, step);
            check(step.name);
        }
        printer_.setDropping(true);
        // Each new connection still gets its moment of real time.
        clock.silent(200);
        check("communication loss");
        printer_.setDropping(false);
        return table;
    }

    test_support::TempRoot root_;
    statora3_test::OwnResources resources_{root_};
    test_support::PrinterSim printer_;
    road_scheduler::RoadScheduler scheduler_{root_};
};

// The classic printer (table flag 0), the two host-based command sets with
// their buttons, jobs of another computer on the network one (its states
// 9022 and 9020), and the page-language printer with the sound option on,
// against the reviewed table.
TEST_F(OlderEvaluationRoad, TheSamplesEvaluationOfAScriptOfStatuses)
{
    const Sample samples[] = {
        {160,
         PrinterKind::HostBased00,
         "c2000",
         {{"ready", 1000}, {"toner low", 0, tonerNearEnd}, {"cover open", 0, coverOpen}, {"jam", 0, paperJammed}}},
        {170,
         PrinterKind::HostBased01,
         "m2000",
         {{"ready", 1000},
          {"paper out", 0, paperOut},
          {"jam", 0, paperJammed},
          {"another computer's job", 0, anotherHostsJob},
          {"ready again", 1000}}},
        {167,
         PrinterKind::HostBased02,
         "c3500",
         {{"ready", 1000},
          {"paper out in our job", 3020, jobOf<kMine>},
          {"paper out in another computer's job", 3020, jobOf<kOther>},
          {"another computer's job prints", 1001, jobOf<kOther>},
          {"ready again", 1000}}},
        {179,
         PrinterKind::PageLanguage,
         "c7900",
         {{"ready", 1000}, {"toner low", 2010}, {"paper out", 3020}, {"jam", 4030}},
         true},
    };
    std::string table;
    for (const Sample& sample : samples) {
        table += evaluate(sample);
    }
    const std::string goldenFile = std::string(VORNA_OLDER_TESTS) + "/golden/evaluation_road.txt";
    // VORNA_UPDATE_GOLDEN=1 writes the table for review instead.
    if (const char* update = std::getenv("VORNA_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        std::ofstream(goldenFile, std::ios::binary) << table;
        return;
    }
    std::ifstream in(goldenFile);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(table, golden.str());
}

}  // namespace
