// Seeded mutation runs over generation-3 status-table blocks: whatever a
// block holds, the reader and the lookups stay inside it and their tables
// (checked under the sanitizers).
//
// An input is one byte choosing the model's layout (bits 0-1: width 16, 24
// or 40; bit 2: replacement parts shown), then the block.

#include <gtest/gtest.h>

#include <array>

#include "st_table.h"
#include "st_tabrix.h"
#include "st_zrk_status.h"
#include "status_models.h"
#include "test_support/fuzz_run.h"

namespace statlet_test {
namespace {

using test_support::BitRecordRows;
using test_support::BitRow;
using test_support::StatusBlockRows;
using test_support::StatusRow;

// Feeds mutated blocks to the generation-3 tables by two ways: straight into the reader under all
// eight layouts, then as the table file of the model that the first input byte picks. The eight
// models are written once before the run, and later inputs replace just a table file. Bad memory
// accesses are left to the sanitizers; the explicit checks cover the number of parts and the bit
// order. The random arguments come from the run's own mutator.
constexpr int16_t kFirstModel = 9700;
constexpr StatusModel kLayouts[] = {
    {Width::Bits16, false}, {Width::Bits24, false}, {Width::Bits40, false}, {Width::Bits16, false},
    {Width::Bits16, true},  {Width::Bits24, true},  {Width::Bits40, true},  {Width::Bits16, true},
};

int16_t widthOf(Width width)
{
    return width == Width::Bits16 ? 16 : width == Width::Bits24 ? 24 : 40;
}

std::string seed(uint8_t layout, const StatusBlockRows& rows)
{
    const std::vector<uint8_t> block = test_support::statusBlockV3(rows);
    return std::string(1, static_cast<char>(layout)) + std::string(block.begin(), block.end());
}

std::vector<std::string> seeds()
{
    // The code 0xFFEC is -20 as a signed 16-bit value, which the lookups below ask for.
    StatusBlockRows rows{.statuses = {{1000}, {2571, 1, 0, 0, 0, 0, 7}, {4010}, {0xFFEC}}};
    BitRecordRows warning{2571, 3, {}};
    warning.entries[0] = BitRow{1, 11, {0xF5F5}};
    warning.entries[1] = BitRow{3, 12, {0xF5F5}};
    warning.entries[2] = BitRow{5, 13, {0xF5F4}};
    BitRecordRows printStatus{4010, 1, {}};
    printStatus.entries[0] = BitRow{6, 1, {0xF056}};
    std::vector<std::string> out;
    for (uint8_t layout = 0; layout < 8; ++layout) {
        const int16_t n = widthOf(kLayouts[layout].width);
        // Entry n is the one after the bits 0 to n - 1, so its index moves with the layout's
        // width.
        warning.entries[n] = BitRow{0, 99, {0xF5F6}};
        printStatus.entries[n] = BitRow{0, 98, {0xF057}};
        rows.warningBits = {warning};
        rows.printStatusBits = {printStatus};
        rows.withParts = kLayouts[layout].replacementParts;
        rows.parts = {{10, 0}, {11, 1}, {99, 1}};
        // A record is 4 bytes and then 20 for each entry: 344 holds entries 0 to 16, 824 holds
        // entries 0 to 40.
        rows.bitRecordSize = n == 16 ? 344 : 824;
        out.push_back(seed(layout, rows));
        // Taken out again because the next layout has another width; a leftover entry 40 would not
        // fit the 344-byte record of the layout after it.
        warning.entries.erase(n);
        printStatus.entries.erase(n);
    }
    return out;
}

class StatusTablesFuzz : public StatusRootTest {};

TEST_F(StatusTablesFuzz, BlocksOfAnyShapeAreReadInsideTheirBounds)
{
    for (uint8_t layout = 0; layout < 8; ++layout) {
        writeStatusModel(root, static_cast<int16_t>(kFirstModel + layout), kLayouts[layout], {});
    }
    test_support::FuzzRun run("status_tables_v3", 0x5747);
    const auto check = [&](const std::string& input) {
        if (input.empty()) {
            return;
        }
        // The mask keeps the index inside the eight layouts whatever the mutation made of the
        // byte. Indexes 3 and 7 repeat width 16, so no value is wasted.
        const uint8_t layout = static_cast<uint8_t>(input[0]) & 7;
        const std::string_view block = std::string_view(input).substr(1);
        // The reader alone, on every layout.
        for (const StatusModel& model : kLayouts) {
            const int16_t n = widthOf(model.width);
            // Whole records are asked for at widths 24 and 40 but not at 16, where records may be
            // shorter than the full 41 entries.
            auto tables = statuslib::copyStatusTablesV3(
                {reinterpret_cast<const uint8_t*>(block.data()), block.size()},
                {.bitCount = n, .wholeRecords = n != 16, .replacementParts = model.replacementParts});
            if (tables) {
                statuslib::swapStatusTablesV3(*tables, n);
                EXPECT_LE(tables->replacementParts.size(), static_cast<size_t>(n));
            }
        }
        // The library's road: the block as a model's table file.
        const int16_t id = static_cast<int16_t>(kFirstModel + layout);
        root.writeFile(std::string(kPageLibraries) + "/VPWTable/VPW" + std::to_string(id) + ".tbl", block);
        const statlet::ST_Tabrix tabrix(id);
        statlet::ST_ZRKStatus zrk;
        statlet::ST_Table table;
        // A refused block is a valid outcome. The lookups below need loaded tables, so the input
        // ends here.
        if (table.stm_TableInit(&tabrix, &zrk) != 0) {
            return;
        }
        std::array<int16_t, 64> bits{};
        for (int16_t& b : bits) {
            b = static_cast<int16_t>(run.mutator().below(3) == 0);
        }
        // Fixed codes, one random code and then the codes the block itself brought in, so that the
        // lookups meet both missing rows and rows with mutated contents.
        std::vector<int32_t> codes{-20, -1, 0, 2017, 2571, 4010, static_cast<int32_t>(run.mutator().next())};
        for (const _StatusTabbardBitInfo3& r : table.tables().warningBitTable) {
            codes.push_back(r.statusCode);
        }
        for (const _StatusTabbardBitInfo3& r : table.tables().printStatusBitTable) {
            codes.push_back(r.statusCode);
        }
        std::array<int16_t, 40> order{};
        for (const int32_t code : codes) {
            table.stm_TableInfo(code, bits, bits, false, 0, false);
            table.stm_IsUnknownErrByStsCodeAndMultiBit(code, bits, bits);
            table.stm_BitStatusTableForOrderBits(order);
            for (const int16_t bit : order) {
                // Each slot holds -1 or an index that fits the 64-entry bit arrays passed above.
                EXPECT_TRUE(bit == -1 || (bit >= 0 && bit < 64)) << bit;
            }
        }
    };
    EXPECT_EQ(run.run(1500, seeds(), check), 1500);
}

}  // namespace
}  // namespace statlet_test
