#pragma once
// The status-table benchmarks' big generation-3 block and their baseline.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "test_support/status_block_v3.h"

namespace bench {

// A width-40 block of about 64 KB: 400 status entries and 35 records in
// each bit table, every entry of every record in use.
inline std::vector<uint8_t> bigStatusBlockV3()
{
    test_support::StatusBlockRows rows{.withParts = true};
    for (int k = 0; k < 400; ++k) {
        rows.statuses.push_back({static_cast<uint16_t>(1000 + k), 1, 2, 3, 4, 5, 6, 7});
    }
    rows.statuses.push_back({0xFFEC});
    for (auto* table : {&rows.warningBits, &rows.printStatusBits}) {
        for (int k = 0; k < 35; ++k) {
            test_support::BitRecordRows record{static_cast<int16_t>(1000 + k), 40, {}};
            for (int j = 0; j <= 40; ++j) {
                record.entries[j] = test_support::BitRow{static_cast<int16_t>(j),
                                                         static_cast<int16_t>(j + 1),
                                                         {static_cast<uint16_t>(0xF000 + j % 3), 1, 2, 3, 4, 5, 6, 7}};
            }
            table->push_back(record);
        }
    }
    for (int16_t k = 0; k < 40; ++k) {
        rows.parts.emplace_back(static_cast<int16_t>(10 + k), 1);
    }
    return test_support::statusBlockV3(rows);
}

// The baseline a block load is measured against: the block copied and
// every 16-bit word of the copy swapped, once per iteration.
inline void copyAndSwapBlock(benchmark::State& state, const std::vector<uint8_t>& block)
{
    std::vector<uint16_t> copy(block.size() / 2);
    for (auto _ : state) {
        std::memcpy(copy.data(), block.data(), copy.size() * 2);
        for (uint16_t& word : copy) {
            word = __builtin_bswap16(word);
        }
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(block.size()));
}

}  // namespace bench
