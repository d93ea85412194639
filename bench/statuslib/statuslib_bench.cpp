// The status string library's loads: a 64 KB generation-3 block into its
// tables beside a copy and 16-bit byte swap of the block, one status lookup
// on the generation-3 sample, and the joined strings text beside reading
// and decoding its two files alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/rate_reporter.h"
#include "bench/status_blocks.h"
#include "localizable_strings.h"
#include "read_strings_file.h"
#include "st_table.h"
#include "st_tabrix.h"
#include "st_zrk_status.h"
#include "test_support/scoped_env.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"

namespace {

constexpr int16_t kBigBlockModel = 9801;
constexpr int16_t kSample = 197;
constexpr const char* kLibraryStrings =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Statlet.framework/Resources/English.lproj/"
    "Localizable.strings";
constexpr const char* kSampleStrings =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/VPWPrinterData/Printer197Data.bundle/Contents/"
    "Resources/English.lproj/Localizable.strings";

// The model holder of the big block, loaded once from a private root.
struct BigBlockModel {
    BigBlockModel()
    {
        test_support::TempRoot root;
        test_support::writeStatusModel(root, kBigBlockModel,
                                       {.width = test_support::StatusWidth::Bits40, .replacementParts = true}, block);
        tabrix = std::make_unique<statlet::ST_Tabrix>(kBigBlockModel);
    }
    std::vector<uint8_t> block = bench::bigStatusBlockV3();
    std::unique_ptr<statlet::ST_Tabrix> tabrix;
};

const BigBlockModel& bigBlockModel()
{
    static const BigBlockModel model;
    return model;
}

// Baseline: the block copied and every 16-bit word of it swapped.
void BM_CopyAndSwapBlock(benchmark::State& state)
{
    bench::copyAndSwapBlock(state, bigBlockModel().block);
}
BENCHMARK(BM_CopyAndSwapBlock)->Unit(benchmark::kMicrosecond);

void BM_LoadBlock(benchmark::State& state)
{
    const BigBlockModel& model = bigBlockModel();
    statlet::ST_ZRKStatus zrk;
    for (auto _ : state) {
        statlet::ST_Table table;
        if (table.stm_TableInit(model.tabrix.get(), &zrk) != 0) {
            state.SkipWithError("the block does not load");
            break;
        }
        benchmark::DoNotOptimize(table.tables().statusTable.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(model.block.size()));
}
BENCHMARK(BM_LoadBlock)->Unit(benchmark::kMicrosecond);

// One lookup of each kind on the generation-3 sample: a plain status, the
// unknown entry, warning bits that agree and disagree, print-status bits.
void BM_TableInfo(benchmark::State& state)
{
    const test_support::ScopedEnv root("VORNA_ROOT", VORNA_STAGE_DIR);
    const statlet::ST_Tabrix tabrix(kSample);
    statlet::ST_ZRKStatus zrk;
    statlet::ST_Table table;
    if (table.stm_TableInit(&tabrix, &zrk) != 0) {
        state.SkipWithError("the sample has no tables");
        return;
    }
    std::array<int16_t, 64> agree{}, disagree{}, printStatus{};
    agree[0] = agree[2] = 1;
    disagree[0] = disagree[1] = disagree[35] = 1;
    printStatus[4] = printStatus[13] = 1;
    struct Lookup {
        int32_t code;
        const std::array<int16_t, 64>* cBits;
        const std::array<int16_t, 64>* sBits;
    } const lookups[] = {
        {1000, &agree, &printStatus},    {3999, &agree, &printStatus}, {2571, &agree, &printStatus},
        {2571, &disagree, &printStatus}, {4236, &agree, &printStatus},
    };
    int64_t calls = 0;
    for (auto _ : state) {
        for (const Lookup& l : lookups) {
            table.stm_TableInfo(l.code, *l.cBits, *l.sBits, false, 0, false);
            benchmark::DoNotOptimize(table.stm_StatusStringCode());
        }
        calls += std::size(lookups);
    }
    state.SetItemsProcessed(calls);
}
BENCHMARK(BM_TableInfo);

// Baseline: the library's and the sample's English strings files read and
// decoded, nothing more.

struct EnglishUser {
    test_support::ScopedEnv root{"VORNA_ROOT", VORNA_STAGE_DIR};
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", "nobody-has-preferences"};
    test_support::ScopedEnv language{"LANGUAGE", "en"};
};

void BM_ReadAndDecodeStrings(benchmark::State& state)
{
    const std::string library = std::string(VORNA_STAGE_DIR) + kLibraryStrings;
    const std::string sample = std::string(VORNA_STAGE_DIR) + kSampleStrings;
    for (auto _ : state) {
        std::string text = bench::readAndDecode(library);
        text += bench::readAndDecode(sample);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadAndDecodeStrings)->Unit(benchmark::kMicrosecond);

void BM_JoinedStrings(benchmark::State& state)
{
    const EnglishUser english;
    const statlet::ST_Tabrix tabrix(kSample);
    for (auto _ : state) {
        std::optional<std::string> text;
        if (statlet::GetLocalizableStringsFromBundle(kSample, text, tabrix.stm_DependEnvPtr()) <= 0) {
            state.SkipWithError("no strings text");
            break;
        }
        benchmark::DoNotOptimize(text->data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JoinedStrings)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, [](const std::map<std::string, double>& rates) {
        // Times at most 3x and 2x the baselines': rates at least 1/3 and 1/2 of theirs.
        bench::printRatioTargets(rates, {
                                            {"BM_LoadBlock", "BM_CopyAndSwapBlock", 1.0 / 3},
                                            {"BM_JoinedStrings", "BM_ReadAndDecodeStrings", 0.5},
                                        });
    });
}
