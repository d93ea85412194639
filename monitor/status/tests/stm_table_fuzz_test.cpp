// Seeded mutation runs over status-table blocks of every generation:
// whatever a block holds, the reader, the lookups and the evaluator stay
// inside the block, the records and the per-bit lists (checked under the
// sanitizers).
//
// An input is one byte choosing the model (bits 0-1: table flag 0, 1, 2,
// or 3 for a flag the tables do not know; bits 2-3: width 16, 24, 40 or
// 64; bit 4: replacement parts shown; bit 5: printer 43, which has a
// trouble-number table), then the block.

#include <gtest/gtest.h>

#include <array>

#include "common/zrk_status.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_table.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/cf/value.h"
#include "test_support/fuzz_run.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"
#include "test_support/test_rounds.h"

namespace statora_test {
namespace {

using platform::cf::Dict;
using platform::cf::Value;

// Feeds mutated status-table blocks to the table reader, its lookups and the evaluator, and checks
// that what they hand back stays within fixed limits. The first input byte picks the model written
// to a private root; the rest becomes that model's block. Each round loads the model, builds a
// table, looks up fixed, random and table-supplied codes, and runs the evaluator if the table was
// accepted. The holders are made anew each round, so just the model files and the random draws
// carry over.
constexpr const char* kParser = "status_tables";

// Turns the layout byte into model keys. For example 0x16 has flag 2 in bits 0-1, width choice 1
// in bits 2-3 and bit 4 set, so STMAttribute becomes 0x08 | 0x40 = 0x48 and both wide-width keys
// stay 0.
void writeModel(const test_support::TempRoot& root, int16_t id, uint8_t layout, std::string_view block)
{
    const int flag = (layout & 3) == 3 ? 5 : layout & 3;
    const int width = (layout >> 2) & 3;
    Dict keys{{"STMAttribute", Value((width == 1 ? 0x08 : 0) | ((layout & 0x10) != 0 ? 0x40 : 0))},
              {"STMIsWarning40bit", Value(width == 2 ? 1 : 0)},
              {"STMWarning64bit", Value(width == 3 ? 1 : 0)},
              {"MultiJamSupport", Value(1)}};
    const std::vector<uint8_t> bytes(block.begin(), block.end());
    test_support::writeStatusModel(root, id, {.tableGeneration = flag}, bytes, std::move(keys));
}

TEST(StatusTablesFuzz, BlocksOfEveryGenerationAreReadInsideTheirBounds)
{
    test_support::TempRoot root;
    test_support::FuzzRun run(kParser, 0x57A7);
    std::vector<std::string> seeds;
    for (const test_support::CorpusInput& input : test_support::corpusInputs(kParser)) {
        seeds.push_back(input.bytes);
    }
    const auto check = [&](const std::string& input) {
        // An empty input has no layout byte, and substr(1) on an empty view would throw.
        if (input.empty()) {
            return;
        }
        const auto layout = static_cast<uint8_t>(input[0]);
        // The low five bits give ids 9800 to 9831, one for each mix of flag, width and parts; bit
        // 5 replaces the id with 43.
        const int16_t id = (layout & 0x20) != 0 ? 43 : static_cast<int16_t>(9800 + (layout & 0x1F));
        writeModel(root, id, layout, std::string_view(input).substr(1));
        statora::STM_Tabrix tabrix;
        tabrix.stm_Tabrix(id);
        statora::STM_ZRKStatus zrk;
        zrk.stm_setInformation("Queue", 4, &tabrix);
        statora::STM_Table table;
        // A refused block does not end the round here: the lookups below must also cope with a
        // table that failed to load.
        const bool loaded = table.stm_TableInit(&tabrix, &zrk) == 0;
        std::array<int16_t, 64> bits{};
        for (int16_t& b : bits) {
            b = static_cast<int16_t>(run.mutator().below(3) == 0);
        }
        const size_t n = static_cast<size_t>(table.bitCount());
        // first(n) needs n to be no more than 64, the size of the array.
        const std::span<const int16_t> used = std::span(bits).first(n);
        std::vector<int32_t> codes{-20, -1, 0, 2017, 2571, 4236, 4010, static_cast<int16_t>(run.mutator().next())};
        // Codes taken from the loaded tables make the lookups reach real entries, which random
        // codes would seldom hit.
        for (const auto& r : table.tables().warningBitTable) {
            codes.push_back(r.statusCodes[0]);
        }
        for (const auto& r : table.tables().printStatusTable) {
            codes.push_back(static_cast<int16_t>(r.statusCodes[0]));
        }
        for (const auto& r : table.tables().multiWarningTableOld) {
            codes.push_back(r.statusCodes[0]);
        }
        for (const auto& r : table.tablesV3().warningBitTable) {
            codes.push_back(r.statusCode);
        }
        for (const auto& r : table.tablesV3().printStatusBitTable) {
            codes.push_back(r.statusCode);
        }
        std::array<int16_t, 64> order{};
        std::array<int16_t, 16> pictures{};
        int16_t count = 0;
        for (const int32_t code : codes) {
            // This lookup comes first because the order bits and pictures read below are the ones
            // it selected.
            table.stm_TableInfo(code, used, used, code == -1);
            table.stm_IsUnknownErrByStsCodeAndMultiBit(code, used, used);
            table.stm_BitStatusTableForOrderBits(order);
            table.stm_AlertID(pictures, &count);
            EXPECT_GE(count, 0);
            EXPECT_LE(count, 16);
            for (size_t k = 0; k < n; ++k) {
                // -1 ends the list; the untouched zeros after it pass as bit index 0.
                EXPECT_TRUE(order[k] == -1 || (order[k] >= 0 && static_cast<size_t>(order[k]) < n)) << order[k];
            }
        }
        // Steps through -1, 12, 25, 38, 51 and 64, so one index lies below the range and one just
        // past the widest list.
        for (int16_t bit = -1; bit <= 64; bit += 13) {
            table.stm_judgeCBitsConsumeItem(bit);
            table.stm_judgeSBitsItemIsOrderItem(bit, 4236);
            table.stm_ReplacementPartsCode(bit);
            table.stm_IsReplacementPartsChengeByServiceman(bit);
            table.stm_OptionResourceCode(bit);
        }
        if (!loaded) {
            return;
        }
        // The evaluator over the same tables, the record's bits drawn.
        statora::STM_CheckStatus evaluator;
        evaluator.stm_setInformation(nullptr, nullptr, 4, &tabrix, &zrk, nullptr, nullptr);
        for (const int32_t code : codes) {
            _ZRKStatus record{};
            record.statusCode = static_cast<int16_t>(code);
            record.consumptionWarningStatus = static_cast<int16_t>(run.mutator().next());
            record.printStatus = static_cast<int16_t>(run.mutator().next());
            record.version = static_cast<int16_t>(run.mutator().below(2) == 0 ? 145 : 1);
            record.printStatusBit = static_cast<uint32_t>(run.mutator().next());
            // The evaluator holds a pointer to zrk, so the record has to be stored there before
            // stm_CheckStatus runs.
            zrk.ST_setZRKStatus(&record);
            evaluator.stm_CheckStatus(0);
            EXPECT_LE(evaluator.alertID().size(), 16u);
        }
    };
    EXPECT_EQ(run.run(600, seeds, check), test_support::scaledRounds(600));
}

}  // namespace
}  // namespace statora_test
