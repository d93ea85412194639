#pragma once
// An evaluator over a model written from a status-table block, its holders
// and settings, and one poll of a record with given values.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "common/zrk_status.h"
#include "monitor/app/stm_plist.h"
#include "monitor/status/stm_check_status.h"
#include "monitor/status/stm_tabrix.h"
#include "monitor/status/stm_zrk_status.h"
#include "platform/cf/value.h"
#include "test_support/status_block_v3.h"
#include "test_support/temp_root.h"

namespace statora_test {

class EvaluatorTest : public ::testing::Test {
protected:
    // The evaluator of model `id` over `block`, reading the model bundle's
    // strings when one is given.
    statora::STM_CheckStatus& make(int16_t id, const std::vector<uint8_t>& block, platform::cf::Dict keys = {},
                                   test_support::StatusModel model = {.tableGeneration = 1},
                                   const statora::STM_Bundle* bundle = nullptr)
    {
        test_support::writeStatusModel(root, id, model, block, std::move(keys));
        tabrix = std::make_unique<statora::STM_Tabrix>();
        tabrix->stm_Tabrix(id);
        EXPECT_TRUE(tabrix->stm_IsOK());
        zrk = std::make_unique<statora::STM_ZRKStatus>();
        plist = std::make_unique<statora::STM_Plist>();
        plist->stm_readPlistData(tabrix.get(), 4, 0, "Queue", "Queue");
        check = std::make_unique<statora::STM_CheckStatus>();
        check->stm_setInformation(nullptr, nullptr, 4, tabrix.get(), zrk.get(), plist.get(), bundle);
        return *check;
    }

    // One poll of a record with these values.
    void poll(int32_t status, uint16_t warnings = 0, uint16_t printStatus = 0,
              const std::function<void(_ZRKStatus&)>& more = {}, int32_t refresh = 0)
    {
        _ZRKStatus record{};
        record.statusCode = static_cast<int16_t>(status);
        record.consumptionWarningStatus = static_cast<int16_t>(warnings);
        record.printStatus = static_cast<int16_t>(printStatus);
        if (more) {
            more(record);
        }
        zrk->ST_setZRKStatus(&record);
        check->stm_CheckStatus(refresh);
    }

    test_support::TempRoot root;
    std::unique_ptr<statora::STM_Tabrix> tabrix;
    std::unique_ptr<statora::STM_ZRKStatus> zrk;
    std::unique_ptr<statora::STM_Plist> plist;
    std::unique_ptr<statora::STM_CheckStatus> check;
};

}  // namespace statora_test
