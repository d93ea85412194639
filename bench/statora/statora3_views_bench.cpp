// The older monitor's views and job check: one check of a 200-job list
// against printer tables held in memory (no SNMP), a how-to page filled,
// and one consumables refresh, the views being the recording ones (their
// logging is part of the figure).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "job_printer_double.h"
#include "monitor/older/stm_job_info.h"
#include "monitor/older/stm_tab2_view.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/vpw_how_to_window.h"
#include "older_check_rig.h"
#include "platform/cf/value.h"
#include "platform/ui/main_loop.h"
#include "test_support/model_files.h"
#include "test_support/recording_views.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora3;
using namespace statora3_test;

constexpr int32_t kJobModel = 9990;
constexpr int16_t kConsumablesModel = 9991;

struct Root {
    Root() { test_support::writeModel(root, kJobModel, {{"IsJobMonitoringMib", Value(1)}}); }
    test_support::ScopedEnv stage{"VORNA_STAGE_DIR", VORNA_STAGE_DIR};
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", std::string("bench")};
    test_support::TempRoot root;
};

Root& root()
{
    static Root r;
    return r;
}

// 200 jobs, half of them this computer's, one printing; the check reads
// changed jobs again and rebuilds the displayed list.
void BM_JobCheck200(benchmark::State& state)
{
    root();
    STM_Tabrix model;
    model.stm_Tabrix(kJobModel);
    OpenedAccess opened = openOnDouble(model, 4);
    const JobText mine{"myhost", "myos", "me", "report.pdf"};
    const JobText theirs{"otherhost", "otheros", "you", "secret.pdf"};
    for (uint32_t n = 1; n <= 200; ++n) {
        opened.printer->records[n] = jobRecord(n, n == 1 ? 5 : 3, n % 2 == 0 ? mine : theirs);
    }
    opened.printer->records[1].JobStatusReasons1 = 0x1000;
    opened.printer->listRecords();
    STM_CheckJobInfo jobs;
    jobs.stm_setInformation(4, &model, opened.access.get(), 4, false, "myhost", "me", "myos", "Q");
    jobs.stm_checkJobInfo(0, 1);
    int16_t state2 = 3;
    for (auto _ : state) {
        // Every job moves: each is read again and the list rebuilt.
        state2 = state2 == 3 ? 4 : 3;
        for (SNMPStatusJobList& entry : opened.printer->entries) {
            entry.JobStatus = state2;
        }
        jobs.stm_checkJobInfo(0, 1);
        benchmark::DoNotOptimize(jobs.stm_JobListCount());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_JobCheck200)->Unit(benchmark::kMillisecond);

// A how-to page of six text parts and a picture name (no bundle: the
// strings fall back to their keys).
void BM_HowToPage(benchmark::State& state)
{
    test_support::RecordingViews views;
    VPW_HowToWindow window(views);
    _TroubleInfo table{};
    table.troubleCode = 3;
    table.word1 = 20;
    for (_TroubleItem& item : table.items) {
        item = {1, 7, 6, {1, 2, 3, 4, 5, 6}};
    }
    window.vpw_showWindow(&table, nullptr, nullptr, {}, "Office printer");
    for (auto _ : state) {
        window.vpw_setTroublePage(VPW_HowToWindow::kPageWindow);
        views.clear();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HowToPage)->Unit(benchmark::kMicrosecond);

// One refresh of a colour model with photoconductors, waste toner, oil roll
// and two trays.
void BM_ConsumablesRefresh(benchmark::State& state)
{
    Root& r = root();
    r.root.setOSVersion("10.9.5");
    Rig rig(r.root, kConsumablesModel, 1,
            {{"ColorPrinter", Value(1)},
             {"MultiPhotoconductorSupport", Value(1)},
             {"WasteTonerSupport", Value(1)},
             {"OilRollSupport", Value(1)},
             {"PrintTonerName", Value(1)},
             {"PaperSourceList", Value(Array{Value(2), Value(3)})}});
    _ZRKStatus& record = *rig.zrk.stm_ZRKStatus();
    record.optionPrintMode = 1;
    record.restOfToner = 40;
    record.sizeCodeOfTray = 4;
    record.restOfTray = 50;
    rig.run(1000);
    platform::ui::MainLoop loop;
    platform::ui::SerialWorker worker(loop);
    test_support::RecordingViews views;
    STM_Tab2View view(views, nullptr, nullptr, nullptr);
    view.stm_setInformation(rig.tabrix, rig.check, rig.zrk, "Q", worker, {});
    for (auto _ : state) {
        view.stm_upDateSTMStatus();
        views.clear();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsumablesRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
