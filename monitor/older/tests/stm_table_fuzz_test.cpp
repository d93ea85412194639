// Seeded mutation runs over status-table blocks as the older monitor reads
// them: whatever a block holds, its table stays inside the block, the
// records, the per-bit lists and the eight pictures (checked under the
// sanitizers).
//
// An input is one byte choosing the model (bits 0-1: table flag 0, 1, 2,
// or 3 for a flag the tables do not know; bit 2: 24 warning bits; bit 3:
// the old picture set; bit 4: replacement parts shown; bit 5: printer 43,
// which has a trouble-number table; bit 6: host-based with set 02), then
// the block.

#include <gtest/gtest.h>

#include <array>

#include "monitor/older/stm_table.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_zrk_status.h"
#include "platform/cf/value.h"
#include "test_support/fuzz_run.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"
#include "test_support/test_rounds.h"

namespace {

using platform::cf::Dict;
using platform::cf::Value;

constexpr const char* kParser = "status_tables";

void writeModel(const test_support::TempRoot& root, int16_t id, uint8_t layout, std::string_view block)
{
    const int flag = (layout & 3) == 3 ? 5 : layout & 3;
    Dict keys{{"STMAttribute", Value(((layout & 4) != 0 ? 0x08 : 0) | ((layout & 0x10) != 0 ? 0x40 : 0))},
              {"VPWOldPictureType", Value((layout & 8) != 0 ? 1 : 0)},
              {"HostbasedPrinter", Value((layout & 0x40) != 0 ? 1 : 0)},
              {"KLXPAGES02Support", Value(1)},
              {"MultiJamSupport", Value(1)},
              {"VPWHowToManageForGLT", Value(1)}};
    const std::vector<uint8_t> bytes(block.begin(), block.end());
    test_support::writeStatusModel(root, id, {.tableGeneration = flag}, bytes, std::move(keys));
}

TEST(OlderStatusTablesFuzz, BlocksOfEveryGenerationAreReadInsideTheirBounds)
{
    test_support::TempRoot root;
    test_support::FuzzRun run(kParser, 0x57A3);
    std::vector<std::string> seeds;
    for (const test_support::CorpusInput& input : test_support::corpusInputs(kParser)) {
        seeds.push_back(input.bytes);
    }
    const auto check = [&](const std::string& input) {
        if (input.empty()) {
            return;
        }
        const auto layout = static_cast<uint8_t>(input[0]);
        const int16_t id = (layout & 0x20) != 0 ? 43 : static_cast<int16_t>(9850 + (layout & 0x1F));
        writeModel(root, id, layout, std::string_view(input).substr(1));
        statora3::STM_Tabrix tabrix;
        tabrix.stm_Tabrix(id);
        statora3::STM_ZRKStatus zrk;
        zrk.stm_setInformation("Queue", 4, &tabrix);
        statora3::STM_Table table;
        table.stm_TableInit(&tabrix, &zrk);
        std::array<int16_t, 24> bits{};
        for (int16_t& b : bits) {
            b = static_cast<int16_t>(run.mutator().below(3) == 0);
        }
        const size_t n = static_cast<size_t>(table.bitCount());
        const std::span<const int16_t> used = std::span(bits).first(n);
        const std::vector<int32_t> codes{
            -20, -1, 0, 1001, 2571, 2572, 3050, 4030, 4236, 4010, static_cast<int16_t>(run.mutator().next())};
        std::array<int16_t, 24> order{};
        std::array<int16_t, 8> pictures{};
        int16_t count = 0;
        for (const int32_t code : codes) {
            zrk.stm_ZRKStatus()->statusCode = static_cast<int16_t>(code);
            zrk.stm_ZRKStatus()->jobRunning = static_cast<uint8_t>(run.mutator().below(2));
            tabrix.stm_setShowButtonStatus(static_cast<int16_t>(code));
            table.stm_TableInfo(code, used, used, code == -1, static_cast<int16_t>(run.mutator().below(3)),
                                run.mutator().below(2) == 0);
            table.stm_BitStatusTableForOrderBits(order);
            table.stm_AlertID(pictures, &count);
            EXPECT_GE(count, 0);
            EXPECT_LE(count, 8);
            for (size_t k = 0; k < n; ++k) {
                EXPECT_TRUE(order[k] == -1 || (order[k] >= 0 && static_cast<size_t>(order[k]) < n)) << order[k];
            }
            for (int16_t k = -1; k <= table.vpw_TroubleCount(); ++k) {
                table.vpw_TroubleInfo(k);
            }
        }
        for (int16_t bit = -1; bit <= 40; bit += 7) {
            table.stm_judgeCBitsConsumeItem(bit);
            table.stm_judgeSBitsConsumeItem(bit);
            table.stm_ReplacementPartsCode(bit);
            table.stm_IsReplacementPartsChengeByServiceman(bit);
        }
    };
    EXPECT_EQ(run.run(400, seeds, check), test_support::scaledRounds(400));
}

}  // namespace
