// STM_PrinterData over a printer data bundle written for the test and the
// status-list sample behind the status string library.

#include "monitor/status/stm_printer_data.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/cf/plist.h"
#include "statuslib/status_list.h"
#include "test_support/preferred_languages.h"
#include "test_support/temp_root.h"

namespace statora_test {
namespace {

using platform::cf::Array;
using platform::cf::Dict;
using platform::cf::Value;
using statora::STM_Bundle;
using statora::STM_PrinterData;

// Serves as the bundle id and as the record's printerID, so the loaded data and the polled status
// concern the same printer.
constexpr int16_t kStatusListSample = 198;

// Mixes well-formed entries with ones of the wrong type, so one load covers both hits and misses.
// Status and bit keys are decimal texts, and the expected answers below depend on these exact
// values.
Dict typicalSettings()
{
    // The User value 65537 is 65536 + 1, so its low 16 bits are 1. C5Roller therefore counts as
    // the user's only if the value is narrowed to 16 bits before the comparison.
    return Dict{
        {"TonerErrCode",
         Dict{{"2571", Dict{{"0", Value(5)}, {"1", Value(9)}, {"2", Value(35)}, {"3", Value(6)}, {"4", Value("1")}}},
              {"-3", Dict{{"4", Value(21)}}},
              {"4236", Value("not a dictionary")}}},
        {"OptionalUnit", Dict{{"CST_2", Value(true)}, {"FUT", Value("yes")}, {"CST_5", Value(false)}}},
        {"ReplacementParts", Dict{{"DevUnitK", Dict{{"User", Value(1)}}},
                                  {"DevUnitC", Dict{{"User", Value("1")}}},
                                  {"C5Roller", Dict{{"User", Value(65537)}}},
                                  {"TransferUnit", Dict{{"User", Value(0)}}},
                                  {"Page", Dict{{"PageNum", Value(2)}}}}},
        {"ManualTitle", Dict{{"J", Dict{{"MNU001", Value("J")}}}, {"E", Dict{{"MNU001", Value("E")}}}}},
        {"PartsCode", Dict{{"VPST_SUPPLIES_MODELID_KTONER", Value("TN-1")}}},
    };
}

// Gives each test its own file root and language setting. Settings have to be written before
// stm_PrinterDataBundle is called for that id, since the load is what reads them.
class PrinterDataTest : public ::testing::Test {
protected:
    // Takes a Value instead of a Dict so that a test can also write a plist whose top level has
    // the wrong type.
    void writeSettings(int id, const Value& settings)
    {
        const std::string resources = statora::printerDataBundlePath(static_cast<uint32_t>(id)) + "/Contents/Resources";
        root.writeFile(resources + "/TypicalSettings.plist", platform::cf::writeXmlPlist(settings));
    }

    // Has to stay declared before languages, which is constructed from it: members are initialised
    // in declaration order and destroyed in reverse.
    test_support::TempRoot root;
    test_support::PreferredLanguages languages{root};
};

TEST_F(PrinterDataTest, TheBundleOfModel79)
{
    EXPECT_EQ(statora::printerDataBundlePath(79), std::string(statlet::kPrinterDataFolder) + "Printer79Data.bundle");
    writeSettings(79, Value(typicalSettings()));
    STM_PrinterData data;
    EXPECT_EQ(data.stm_PrinterDataBundle(79), 0);
    ASSERT_NE(data.bundle(), nullptr);
    // Nothing was written for model 80, so the load fails, and it also drops the bundle of model
    // 79. The lookups below then give their missing values, such as 0 where model 79 holds 5.
    EXPECT_EQ(data.stm_PrinterDataBundle(80), -1);
    EXPECT_EQ(data.bundle(), nullptr);
    EXPECT_EQ(data.stm_TonerErrCode(2571, 0), 0);
    EXPECT_EQ(data.stm_GetPartsCode("VPST_SUPPLIES_MODELID_KTONER"), "none");
    EXPECT_EQ(data.stm_GetManualTitle("MNU001"), "MNU001");
    // A bundle without its settings, and settings that are not a dictionary.
    root.writeFile(statora::printerDataBundlePath(81) + "/Contents/Info.plist", "");
    EXPECT_EQ(data.stm_PrinterDataBundle(81), -1);
    // This plist is well formed, but its top level is an array, so the failure comes from the type
    // and not from parsing.
    writeSettings(82, Value(Array{Value(1)}));
    EXPECT_EQ(data.stm_PrinterDataBundle(82), -1);
}

TEST_F(PrinterDataTest, ItemCodesOptionsOrderItemsTitlesAndPartsCodes)
{
    writeSettings(79, Value(typicalSettings()));
    STM_PrinterData data;
    ASSERT_EQ(data.stm_PrinterDataBundle(79), 0);
    EXPECT_EQ(data.stm_TonerErrCode(2571, 0), 5);
    EXPECT_EQ(data.stm_TonerErrCode(-3, 4), 21);  // the key keeps its minus sign
    EXPECT_EQ(data.stm_TonerErrCode(2572, 0), 0);
    EXPECT_EQ(data.stm_TonerErrCode(2571, 4), 0);  // a text, not a number
    EXPECT_EQ(data.stm_TonerErrCode(4236, 0), 0);  // not a dictionary

    // The call under test takes a bit and no status. The expected items are those the fixture
    // lists under 2571: bit 0 gives 5, bit 1 gives 9, bit 2 gives 35 and bit 3 gives 6. Bit 5 has
    // no entry there.
    struct Order {
        int16_t bit;
        char answer;
        const char* why;
    } const orders[] = {
        {0, 1, "item 5: DevUnitK is the user's"},
        {1, 0, "item 9 is never ordered"},
        {2, 1, "item 35 consults C5Roller, whose User is 1 in 16 bits"},
        {3, 0, "item 6: DevUnitC's User is a text"},
        {5, 0, "no item"},
    };
    for (const Order& o : orders) {
        // Adds the row's reason to a failure message, since all rows share one expectation line.
        SCOPED_TRACE(o.why);
        EXPECT_EQ(data.stm_judgeCBitsItemIsOrderItem(o.bit), o.answer);
    }
    // The bit comes first here, while stm_TonerErrCode takes the status first. Status -3 with bit
    // 4 leads to item 21.
    EXPECT_EQ(data.stm_judgeSBitsItemIsOrderItem(4, -3), 0);  // item 21: TransferUnit's User is 0

    // CST_2 is the only option stored as true, so it is the one entry that can give 1.
    EXPECT_EQ(data.stm_OptionResourceCode(0), 1);
    EXPECT_EQ(data.stm_OptionResourceCode(9), 0);   // "FUT" is a text
    EXPECT_EQ(data.stm_OptionResourceCode(10), 0);  // false
    EXPECT_EQ(data.stm_OptionResourceCode(11), 0);
    EXPECT_EQ(data.stm_OptionResourceCode(-1), 0);
    // The count is read from PageNum in the Page entry, which sits inside ReplacementParts beside
    // the parts.
    ASSERT_NE(data.stm_MaxTab2PageCount(), nullptr);
    EXPECT_EQ(data.stm_MaxTab2PageCount()->asInteger(), 2);
    ASSERT_NE(data.stm_ReplacementPartsList(), nullptr);

    EXPECT_EQ(data.stm_GetPartsCode("VPST_SUPPLIES_MODELID_KTONER"), "TN-1");
    // A key absent from a filled table gets the same "none" as a missing table.
    EXPECT_EQ(data.stm_GetPartsCode("VPST_SUPPLIES_MODELID_FUSER"), "none");

    // Manual titles in the application's language.
    const std::string app = "/Applications/Statora.app/Contents/Resources/";
    // The string files are empty because only the presence of the two language folders matters to
    // the title lookup.
    root.writeFile(app + "English.lproj/Localizable.strings", "");
    root.writeFile(app + "Japanese.lproj/Localizable.strings", "");
    const std::optional<STM_Bundle> application = STM_Bundle::open(root.path("/Applications/Statora.app").string());
    ASSERT_TRUE(application);
    // Hands over a pointer to the bundle held inside the optional, which has to stay alive while
    // titles are looked up.
    data.stm_setApplicationBundle(&*application);
    languages.set({"ja"});
    EXPECT_EQ(data.stm_GetManualTitle("MNU001"), "J");
    // With a title table for the language, an unknown key gives no value. Without any table the
    // key itself comes back, as the checks on empty and unloaded data show.
    EXPECT_EQ(data.stm_GetManualTitle("MNU002"), std::nullopt);
    // The bundle is not reloaded after the switch, so the language has to be resolved on each
    // title call and not once at load time.
    languages.set({"en"});
    EXPECT_EQ(data.stm_GetManualTitle("MNU001"), "E");

    // Empty titles and parts codes.
    Dict empty = typicalSettings();
    // Both keys stay present with empty dictionaries, a different case from leaving them out. The
    // answers are expected to match those of unloaded data.
    empty["ManualTitle"] = Dict{};
    empty["PartsCode"] = Dict{};
    writeSettings(83, Value(empty));
    // Reuses the object that held model 79, so the old "E" and "TN-1" would show up here if a load
    // kept earlier tables.
    ASSERT_EQ(data.stm_PrinterDataBundle(83), 0);
    EXPECT_EQ(data.stm_GetManualTitle("MNU001"), "MNU001");
    EXPECT_EQ(data.stm_GetPartsCode("VPST_SUPPLIES_MODELID_KTONER"), "none");
}

TEST_F(PrinterDataTest, EachPollReadsTheStatusListValues)
{
    languages.set({"en"});
    STM_PrinterData data;
    // This test writes no settings for the id, yet the load succeeds, because the data comes from
    // the sample.
    EXPECT_EQ(data.stm_PrinterDataBundle(kStatusListSample), 0);
    // Value-initialised, so the fields not set below are zero instead of indeterminate.
    _ZRKStatus record{};
    record.version = 144;
    record.printerID = kStatusListSample;
    record.statusCode = 3010;
    ASSERT_EQ(data.stm_ReadStsListParams(&record), 0);
    ASSERT_NE(data.stm_CurrentOutline(), nullptr);
    EXPECT_EQ(*data.stm_CurrentOutline()->asString(), "Cover open");
    EXPECT_EQ(*data.stm_CurrentMain()->asString(), "Close the front cover.");
    EXPECT_EQ(*data.stm_CurrentImage()->asString(), "Y");
    EXPECT_EQ(*data.stm_CurrentMonitoring()->asString(), "Not Ready");
    EXPECT_EQ(data.stm_IsUnknownStatus(), 0);
    // A failed read leaves no values.
    EXPECT_EQ(data.stm_ReadStsListParams(nullptr), -1);
    EXPECT_EQ(data.stm_CurrentOutline(), nullptr);
    EXPECT_EQ(data.stm_CurrentVoice(), nullptr);
    // A failed read is not reported as an unknown status; the flag stays 0 as it was after the
    // good read.
    EXPECT_EQ(data.stm_IsUnknownStatus(), 0);
}

}  // namespace
}  // namespace statora_test
