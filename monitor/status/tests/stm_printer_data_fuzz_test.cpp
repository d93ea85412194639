// Seeded mutation runs over "TypicalSettings.plist": whatever the file
// holds, the printer data's lookups answer their missing values or the
// values of the right type, inside the sanitizers.

#include <gtest/gtest.h>

#include "monitor/status/stm_printer_data.h"
#include "test_support/fuzz_run.h"
#include "test_support/temp_root.h"
#include "test_support/test_rounds.h"

namespace statora_test {
namespace {

// Names both the corpus folder the seeds come from and the fuzz run, so the two cannot drift
// apart.
constexpr const char* kParser = "typical_settings";

TEST(TypicalSettingsFuzz, LookupsStayWithinWhatTheFileHolds)
{
    test_support::TempRoot root;
    test_support::FuzzRun run(kParser, 0x7197);
    std::vector<std::string> seeds;
    for (const test_support::CorpusInput& input : test_support::corpusInputs(kParser)) {
        seeds.push_back(input.bytes);
    }
    // Every round overwrites this one file, at the path of the same model 79 that the check loads.
    const std::string file = statora::printerDataBundlePath(79) + "/Contents/Resources/TypicalSettings.plist";
    const auto check = [&](const std::string& input) {
        root.writeFile(file, input);
        // A fresh object each round keeps values loaded from an earlier input from answering for
        // this one.
        statora::STM_PrinterData data;
        // Mutated bytes may fail to load, which is no test failure. The lookups below still run,
        // covering the unloaded state too.
        if (data.stm_PrinterDataBundle(79) != 0) {
            EXPECT_EQ(data.stm_ReplacementPartsList(), nullptr);
        }
        for (const int16_t status : {2571, 4236, -3, 0}) {
            // Bits -1 to 40 give 42 calls per status, with values below and above the fixture's
            // small bit keys. The results are dropped because a mutated file may hold any number.
            for (int16_t bit = -1; bit <= 40; ++bit) {
                data.stm_TonerErrCode(status, bit);
                data.stm_judgeSBitsItemIsOrderItem(bit, status);
                data.stm_judgeCBitsItemIsOrderItem(bit);
            }
        }
        for (int16_t option = -2; option <= 12; ++option) {
            const char present = data.stm_OptionResourceCode(option);
            EXPECT_TRUE(present == 0 || present == 1);
        }
        data.stm_MaxTab2PageCount();
        data.stm_GetManualTitle("MNU001");
        // Even a failed load has a text to return here, "none", so the answer has to be non-empty
        // in both states.
        EXPECT_FALSE(data.stm_GetPartsCode("VPST_SUPPLIES_MODELID_KTONER").empty());
    };
    EXPECT_EQ(run.run(300, seeds, check), test_support::scaledRounds(300));
}

}  // namespace
}  // namespace statora_test
