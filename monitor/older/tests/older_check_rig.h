/*
 * Builds a complete evaluator for one written model, so that a test can set a status code and look
 * at the result without a printer. Rig first writes the model's tables and settings into the test
 * root, then loads the model from them, and then ties the status record, the settings and the
 * evaluator to it. run puts a code into the status record and evaluates it; notification names
 * gather in posted from one run to the next.
 */
#pragma once
// The older monitor's evaluator over a written model with second-generation
// tables: the model, its status record, settings and the evaluator, with
// the posted notifications and a pinned date.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "monitor/older/stm_check_status.h"
#include "monitor/older/stm_tabrix.h"
#include "monitor/older/stm_zrk_status.h"
#include "monitor/older/vpw_plist.h"
#include "platform/cf/value.h"
#include "status_blocks.h"
#include "test_support/model_files.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"

namespace statora3_test {

using platform::cf::Array;
using platform::cf::Dict;
using platform::cf::Value;
using statora3::STM_CheckStatus;
using statora3::STM_Tabrix;
using statora3::STM_ZRKStatus;
using statora3::VPW_Plist;
using statora_test::statusRow;

// (status, trouble, picture, sound, popup class, consumable, icon)
inline std::vector<statora_test::Words> statuses()
{
    // Every row has trouble 99 and consumable 0, so the rows differ only in code, picture, sound,
    // popup class and icon.
    return {statusRow(1000, 99, 1, 0, 0, 0, 2101), statusRow(1001, 99, 1, 2, 0, 0, 2110),
            statusRow(2000, 99, 1, 2, 0, 0, 2110), statusRow(2010, 99, 2, 3, 5, 0, 2105),
            statusRow(2571, 99, 2, 3, 5, 0, 2105), statusRow(3050, 99, 1, 4, 99, 0, 2110),
            statusRow(4000, 99, 1, 0, 0, 0, 2110), statusRow(4116, 99, 1, 0, 0, 0, 2110),
            statusRow(4999, 99, 1, 0, 0, 0, 2110), statusRow(6000, 99, 1, 0, 0, 0, 2110),
            statusRow(6001, 99, 1, 0, 0, 0, 2110), statusRow(20001, 99, 1, 0, 0, 0, 2110),
            statusRow(4261, 99, 1, 0, 0, 0, 2105), statusRow(-1, 99, 1, 5, 0, 0, 2103),
            statusRow(-20, 99, 1, 1, 0, 0, 2110)};
}

struct Rig {
    explicit Rig(test_support::TempRoot& root, int16_t id, int flag, Dict keys,
                 std::vector<statora_test::Words> warningBits = {}, std::vector<statora_test::Words> moreStatuses = {})
    {
        statora_test::OldBlockRows rows = statora_test::secondGenerationRows();
        rows.statuses = statuses();
        // In code order, before the negative codes.
        for (statora_test::Words& row : moreStatuses) {
            // For example, 3020 goes in before 3050, and 30000 before -1. A second 2010 lands
            // behind the first and does not replace it.
            const auto at = std::ranges::find_if(
                rows.statuses, [&](const statora_test::Words& r) { return r[0] < 0 || r[0] > row[0]; });
            rows.statuses.insert(at, std::move(row));
        }
        if (!warningBits.empty()) {
            rows.warningBits = std::move(warningBits);
        }
        // emplace keeps a key that is already there, so a test's own list in keys wins over these
        // two defaults.
        keys.emplace("ShowContinueButtonWarningList", Value(Array{}));
        keys.emplace("ClosedWindowOutWarningList", Value(Array{Value(1001)}));
        test_support::writeStatusModel(root, id, {.tableGeneration = flag}, statora_test::oldBlock(rows, flag + 1),
                                       std::move(keys));
        tabrix.stm_Tabrix(id);
        EXPECT_TRUE(tabrix.stm_IsOK());
        zrk.stm_setInformation("Office", 4, &tabrix);
        settings.stm_readPlistData(&tabrix, 4, nullptr, "Office");
        check.setHostName("mine");
        // The evaluator is given the addresses of the Rig's own members and the callbacks hold
        // this, so a Rig must not be copied or moved.
        check.stm_setInformation([this](const char* name) { posted.emplace_back(name); }, 4, &tabrix, &zrk, &settings);
        // The callback reads today at each call, so a test can change the date between runs.
        check.setToday([this] { return today; });
    }
    void run(int16_t status, int32_t second = 0)
    {
        zrk.stm_ZRKStatus()->statusCode = status;
        check.stm_CheckStatus(0, second);
    }

    STM_Tabrix tabrix;
    STM_ZRKStatus zrk;
    VPW_Plist settings;
    STM_CheckStatus check;
    std::vector<std::string> posted;
    DateTimeRec today{2026, 12, 14, 0, 0, 0, 0};
};

}  // namespace statora3_test
