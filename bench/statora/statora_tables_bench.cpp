// The monitor's status tables: a 64 KB block of each generation loaded into
// its host-order copies beside a copy and 16-bit byte swap of the block,
// one lookup and one evaluation on the generation-3 sample.

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "bench/rate_reporter.h"
#include "bench/status_blocks.h"
#include "common/zrk_status.h"
#include "monitor/app/stm_plist.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_table.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "status_blocks.h"
#include "test_support/scoped_env.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora_test;

constexpr int16_t kSample = 197;

// About 64 KB of tables of generation 1 or 2, every list in use.
std::vector<uint8_t> bigOldBlock(int generation)
{
    OldBlockRows r;
    for (int k = 0; k < 1000; ++k) {
        // Codes 1000 to 1999 in rising order; the row for -20 follows them at the end of the list.
        r.statuses.push_back(statusRow(static_cast<int16_t>(1000 + k), 10, 1, 1, 1, 1, 1));
    }
    r.statuses.push_back(statusRow(-20, 99, 1, 0, 0, 0, 1));
    r.pictures = {pictRow(1, {1, 2, 3, 4, 5, 6, 7, 8})};
    r.options = Words(16, 200);
    std::vector<Words> bits;
    std::map<int, Words> printBits;
    std::map<int, Words> bitEntries;
    for (int16_t j = 0; j < 16; ++j) {
        // A bit takes five words in generation 1 and eight in generation 2, with the same first
        // five.
        bits.push_back(generation == 1 ? Words{1, j, 5, 1, 3} : Words{1, j, 5, 1, 3, 1, 0, 0});
        printBits[j] = {1, j, static_cast<int16_t>(1000 + j)};
        // The sixteen bits share three codes: bit 4 gives 1000 + 4 % 3 = 1001, and bit 15 gives
        // 1000 again.
        bitEntries[j] = {j, static_cast<int16_t>(1000 + j % 3), 1};
    }
    // A seventeenth entry after those of bits 0 to 15, with a code of its own and 0 as its first
    // word.
    bitEntries[16] = {0, 2571, 100};
    // Generation 2 gets fewer rows in this list and the next two, 130 in all against 210, because
    // its bits are wider and 100 bit records come on top.
    const int multi = generation == 1 ? 60 : 40;
    for (int k = 0; k < multi; ++k) {
        // Each list has its own range of codes, here 2500 to 2559 at most, so none of its rows
        // shares a code with the print statuses from 4200 or the bit records from 2600 and 4300.
        r.multiWarning.push_back(multiWarningRow({static_cast<int16_t>(2500 + k)}, bits, 1, generation == 1));
    }
    for (int k = 0; k < (generation == 1 ? 100 : 60); ++k) {
        r.printStatus.push_back(printStatusRow({static_cast<int16_t>(4200 + k)}, printBits, 2));
    }
    for (int k = 0; k < (generation == 1 ? 50 : 30); ++k) {
        r.troubles.push_back(troubleRow(static_cast<int16_t>(10 + k)));
    }
    // Only generation 2 fills the two bit record lists; for generation 1 they stay empty.
    if (generation == 2) {
        for (int k = 0; k < 50; ++k) {
            r.warningBits.push_back(bitRecordRow({static_cast<int16_t>(2600 + k)}, bitEntries));
            r.printStatusBits.push_back(bitRecordRow({static_cast<int16_t>(4300 + k)}, bitEntries));
        }
    }
    return oldBlock(r, generation);
}

// The three model holders, loaded once from a private root that then goes.
struct BigBlocks {
    BigBlocks()
    {
        // Local to the constructor, so the files are gone once it returns. Every later load has to
        // work from what the holders keep.
        test_support::TempRoot root;
        // Ordered like the blocks: index 0 is generation 1, index 1 is generation 2 and index 2 is
        // generation 3, whose model is described by its width instead of a table generation.
        const test_support::StatusModel models[] = {
            {.tableGeneration = 0},
            {.tableGeneration = 1},
            {.width = test_support::StatusWidth::Bits40, .replacementParts = true},
        };
        for (int g = 0; g < 3; ++g) {
            // The model's files must be written before the holder of the same number, 9900 to
            // 9902, reads them.
            test_support::writeStatusModel(root, static_cast<int16_t>(9900 + g), models[g], blocks[g]);
            tabrix[g] = std::make_unique<statora::STM_Tabrix>();
            tabrix[g]->stm_Tabrix(9900 + g);
        }
    }
    // Built by its initialiser before the constructor's body runs, which writes these blocks to
    // the files.
    std::array<std::vector<uint8_t>, 3> blocks{bigOldBlock(1), bigOldBlock(2), bench::bigStatusBlockV3()};
    std::array<std::unique_ptr<statora::STM_Tabrix>, 3> tabrix;
};

const BigBlocks& bigBlocks()
{
    // Built at the first call and then shared, so the baseline and the load work on the very same
    // blocks.
    static const BigBlocks blocks;
    return blocks;
}

// Baseline: the block copied and every 16-bit word of it swapped.
void BM_CopyAndSwapBlock(benchmark::State& state)
{
    const std::vector<uint8_t>& block = bigBlocks().blocks[static_cast<size_t>(state.range(0))];
    bench::copyAndSwapBlock(state, block);
    state.SetLabel(std::to_string(block.size()) + " bytes");
}
BENCHMARK(BM_CopyAndSwapBlock)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_LoadBlock(benchmark::State& state)
{
    const auto g = static_cast<size_t>(state.range(0));
    statora::STM_ZRKStatus zrk;
    for (auto _ : state) {
        // A new table in each pass, so each load starts from an empty one; the holders are only
        // read from.
        statora::STM_Table table;
        if (table.stm_TableInit(bigBlocks().tabrix[g].get(), &zrk) != 0) {
            // SkipWithError marks the run as failed but doesn't leave the loop, hence the break.
            state.SkipWithError("the block does not load");
            break;
        }
        benchmark::DoNotOptimize(&table);
    }
    // Items are the block's bytes, so the rate is bytes per second and can be set against the
    // baseline's in main.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bigBlocks().blocks[g].size()));
}
BENCHMARK(BM_LoadBlock)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The generation-3 sample's holders.
struct Sample {
    // Declared first, so the variable is set before the constructor's body loads the model and
    // stays set as long as the holders live.
    test_support::ScopedEnv root{"VORNA_ROOT", VORNA_STAGE_DIR};
    statora::STM_Tabrix tabrix;
    statora::STM_ZRKStatus zrk;
    Sample() { tabrix.stm_Tabrix(kSample); }
};

// One lookup of each kind: a plain status, a folded one, warning bits that
// agree and that disagree, print-status bits.
void BM_TableInfo(benchmark::State& state)
{
    Sample sample;
    statora::STM_Table table;
    if (table.stm_TableInit(&sample.tabrix, &sample.zrk) != 0) {
        state.SkipWithError("the sample has no tables");
        return;
    }
    std::array<int16_t, 40> agree{}, disagree{}, printStatus{};
    agree[0] = agree[2] = 1;
    disagree[0] = disagree[1] = disagree[35] = 1;
    printStatus[4] = printStatus[13] = 1;
    struct Lookup {
        int32_t code;
        const std::array<int16_t, 40>* cBits;
    } const lookups[] = {{1000, &agree}, {2017, &agree}, {2571, &agree}, {2571, &disagree}, {4236, &agree}};
    int64_t calls = 0;
    for (auto _ : state) {
        for (const Lookup& l : lookups) {
            // The lookup leaves its result in the table, and the getter below reads it from there,
            // so the two calls belong together.
            table.stm_TableInfo(l.code, *l.cBits, printStatus, false);
            benchmark::DoNotOptimize(table.stm_StatusStringCode());
        }
        // Five lookups a pass, so the reported rate is for single lookups and not for passes.
        calls += std::size(lookups);
    }
    state.SetItemsProcessed(calls);
}
BENCHMARK(BM_TableInfo);

// One evaluation of each of five records, sounds and notices on.
void BM_CheckStatus(benchmark::State& state)
{
    Sample sample;
    statora::STM_Plist plist;
    plist.stm_setNoticeSounds(1);
    plist.stm_setNoticeWarning(1);
    statora::STM_CheckStatus check;
    // The evaluator is given the holders by address, so it sees each record that is put into
    // sample.zrk later.
    check.stm_setInformation(nullptr, nullptr, 4, &sample.tabrix, &sample.zrk, &plist, nullptr);
    std::array<_ZRKStatus, 5> records{};
    const int16_t codes[] = {1000, 2019, 4030, 3010, -1};
    for (size_t k = 0; k < records.size(); ++k) {
        records[k].statusCode = codes[k];
        // Only the second record, code 2019, carries warning bits: 0x18 sets bits 3 and 4.
        records[k].consumptionWarningStatus = static_cast<int16_t>(k == 1 ? 0x18 : 0);
    }
    int64_t calls = 0;
    for (auto _ : state) {
        for (const _ZRKStatus& record : records) {
            // The record must be in the holder before the evaluation, which takes it from there
            // and not as an argument.
            sample.zrk.ST_setZRKStatus(&record);
            check.stm_CheckStatus(0);
            benchmark::DoNotOptimize(check.thisStatus());
        }
        calls += std::size(records);
    }
    state.SetItemsProcessed(calls);
}
BENCHMARK(BM_CheckStatus);

}  // namespace

int main(int argc, char** argv)
{
    // The rates are found by benchmark name and argument, so "BM_LoadBlock/0" must follow any
    // change to a name or to DenseRange. A baseline that takes 20 microseconds for a block allows
    // its load 60, which is a third of the rate.
    return bench::runWithRates(argc, argv, [](const std::map<std::string, double>& rates) {
        // Loads at most 3x the baselines' time: rates at least 1/3 of theirs.
        bench::printRatioTargets(rates, {
                                            {"BM_LoadBlock/0", "BM_CopyAndSwapBlock/0", 1.0 / 3},
                                            {"BM_LoadBlock/1", "BM_CopyAndSwapBlock/1", 1.0 / 3},
                                            {"BM_LoadBlock/2", "BM_CopyAndSwapBlock/2", 1.0 / 3},
                                        });
    });
}
