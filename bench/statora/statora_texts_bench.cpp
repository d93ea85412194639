// The monitor's reading side and its status-list poll: both texts of a
// table model (a warning with a three-colour group), and one poll of the
// status-list evaluator over a 600-row list beside the list's own share
// (GetStsParams alone).

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "bench/rate_reporter.h"
#include "common/zrk_status.h"
#include "monitor/app/stm_plist.h"
#include "monitor/status/stm_bundle.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_check_status2.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/cf/value.h"
#include "statuslib/statlet.h"
#include "test_support/preferred_languages.h"
#include "test_support/scoped_env.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"
#include "text_rows.h"

namespace {

using platform::cf::Value;
using namespace statora_test;

constexpr int16_t kTableModel = 9970;
constexpr int16_t kListModel = 9971;

struct Root {
    Root()
    {
        languages.set({"en"});
        for (const auto& [name, strings] : {std::pair{"Model", kModelStrings}, {"Application", kApplicationStrings}}) {
            root.writeFile(std::string("/bundles/") + name +
                               ".bundle/Contents/Resources/English.lproj/Localizable.strings",
                           strings);
        }
        test_support::writeStatusModel(root, kTableModel, {.tableGeneration = 1}, oldBlock(textRows(), 2),
                                       {{"ColorPrinter", Value(1)}});
        test_support::writeModelFile(root, kListModel, {{"VPWVersion", Value(5)}});
        const std::string list = statora::printerDataBundlePath(kListModel) + "/Contents/Resources/English.lproj/";
        for (const char* part : {"sheet1.xml", "sheet2.xml", "sharedStrings.xml"}) {
            std::ifstream in(std::string(VORNA_STATUS_LISTS) + "/big/" + part, std::ios::binary);
            root.writeFile(list + part, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    test_support::ScopedEnv stage{"VORNA_STAGE_DIR", VORNA_STAGE_DIR};
    test_support::TempRoot root;
    test_support::PreferredLanguages languages{root};
};

Root& root()
{
    static Root r;
    return r;
}

// One evaluator over its holders.
template <class Evaluator>
struct Window {
    explicit Window(int16_t id, const statora::STM_Bundle* model = nullptr)
    {
        tabrix.stm_Tabrix(id);
        plist.stm_readPlistData(&tabrix, 4, 0, "Queue", "Queue");
        check.stm_setInformation(nullptr, nullptr, 4, &tabrix, &zrk, &plist, model);
    }
    statora::STM_Tabrix tabrix;
    statora::STM_ZRKStatus zrk;
    statora::STM_Plist plist;
    Evaluator check;
};

// Outline and detailed text of toner low on three colours.
void BM_TableTexts(benchmark::State& state)
{
    const Root& r = root();
    const std::optional<statora::STM_Bundle> model =
        statora::STM_Bundle::open(r.root.path("/bundles/Model.bundle").string());
    const std::optional<statora::STM_Bundle> application =
        statora::STM_Bundle::open(r.root.path("/bundles/Application.bundle").string());
    Window<statora::STM_CheckStatus> window(kTableModel, &*model);
    window.check.stm_setApplicationBundle(&*application);
    _ZRKStatus record{};
    record.statusCode = 2571;
    record.consumptionWarningStatus = 0x01C0;
    window.zrk.ST_setZRKStatus(&record);
    window.check.stm_CheckStatus(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(window.check.stm_OutlineStatus());
        benchmark::DoNotOptimize(window.check.stm_MainStatus());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableTexts)->Unit(benchmark::kMicrosecond);

// A status of the 600-row list described by several bit rows.
_ZRKStatus listRecord()
{
    _ZRKStatus record{};
    record.version = 145;
    record.printerID = kListModel;
    record.statusCode = 1150;
    record.consumptionWarningStatus3.lo = 0xFFFFFFFF;
    return record;
}

// One poll of the status-list evaluator: the list's values, then the rest.
void BM_ListPoll(benchmark::State& state)
{
    root();
    Window<statora::STM_CheckStatus2> window(kListModel);
    const _ZRKStatus record = listRecord();
    for (auto _ : state) {
        window.zrk.ST_setZRKStatus(&record);
        window.check.stm_CheckStatus(0);
        benchmark::DoNotOptimize(window.check.stm_OutlineStatus());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListPoll)->Unit(benchmark::kMillisecond);

// The list's own share: GetStsParams of the same record.
void BM_ListValuesOnly(benchmark::State& state)
{
    root();
    _ZRKStatus record = listRecord();
    for (auto _ : state) {
        const std::unique_ptr<Value> values(GetStsParams(&record));
        benchmark::DoNotOptimize(values.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListValuesOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, [](const std::map<std::string, double>& rates) {
        // The poll at most the list's share plus a tenth.
        bench::printRatioTargets(rates, {{"BM_ListPoll", "BM_ListValuesOnly", 1.0 / 1.1}});
    });
}
