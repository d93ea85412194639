// The supplies a status record shows, their names, the waste toner's level
// and the property list as an outside reader sees it.

#include "supply_tool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "localizable_strings.h"
#include "plist_lines.h"
#include "statuslib/status_list.h"
#include "test_support/model_files.h"
#include "test_support/preferred_languages.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

using supplytool::SupplyEntry;

// Every supply field absent.
_ZRKStatus record(int16_t version)
{
    // The other fields stay zero, but a zeroed supply field would read as present at level 0, so
    // each one has to be set to -1.
    _ZRKStatus r{};
    r.version = version;
    for (int16_t* field : {&r.restOfYToner, &r.restOfMToner, &r.restOfCToner, &r.restOfToner, &r.lifeOfExposureYUnit,
                           &r.lifeOfExposureMUnit, &r.lifeOfExposureCUnit, &r.lifeOfExposureUnit, &r.amountOfWasteToner,
                           &r.restOfOilRoll, &r.restOfMaintenance, &r.transcriptionUnit}) {
        *field = -1;
    }
    return r;
}

// All zero stands for a mono model with a single photoconductor and no waste toner or oil roll
// support; tests switch on what they need.
_TabrixEnvironment environment()
{
    _TabrixEnvironment env;
    std::memset(&env, 0, sizeof env);
    return env;
}

// Names and part codes of every supply, as the joined strings text holds
// them.
const std::string kText = R"("VPST_SUPPLIES_NAME_YTONER" = "Yellow ";"VPST_SUPPLIES_NAME_MTONER" = "Magenta ";)"
                          R"("VPST_SUPPLIES_NAME_CTONER" = "Cyan ";"VPST_SUPPLIES_NAME_KTONER" = "Black ";)"
                          R"("VPST_SUPPLIES_NAME_OPC" = "Drum ";"VPST_SUPPLIES_NAME_KOPC" = "Black drum ";)"
                          R"("VPST_SUPPLIES_NAME_WASTETONER" = "Waste ";"VPST_SUPPLIES_NAME_OILROLL" = "Oil ";)"
                          R"("VPST_SUPPLIES_NAME_MAINTENANCE" = "Kit ";"VPST_SUPPLIES_NAME_FUSER" = "Fuser ";)"
                          R"("VPST_SUPPLIES_NAME_TRANSFER" = "Belt ";)"
                          R"("VPST_SUPPLIES_MODELID_YTONER" = "Y-1";"VPST_SUPPLIES_MODELID_MTONER" = "M-1";)"
                          R"("VPST_SUPPLIES_MODELID_CTONER" = "C-1";"VPST_SUPPLIES_MODELID_KTONER" = "K-1";)"
                          R"("VPST_SUPPLIES_MODELID_KOPC" = "D-1";"VPST_SUPPLIES_MODELID_WASTETONER" = "W-1";)"
                          R"("VPST_SUPPLIES_MODELID_OILROLL" = "O-1";"VPST_SUPPLIES_MODELID_MAINTENANCE" = "MK-1";)"
                          R"("VPST_SUPPLIES_MODELID_FUSER" = "F-1";"VPST_SUPPLIES_MODELID_TRANSFER" = "T-1";)";

std::string listOf(const _TabrixEnvironment& env, const _ZRKStatus& status, const std::string& text = kText)
{
    const auto entries = supplytool::suppliesFromStatus(env, status, &text);
    if (!entries) {
        return "<none>";
    }
    EXPECT_TRUE(supplytool::entriesValid(*entries));
    return supplytool_test::plistLines(supplytool::suppliesPlist(*entries));
}

// The first line reads as type 3, class 3, level 50 of 100, unit 4, black, then name and part
// code. The drum has no colour here because the environment reports no multiple photoconductors,
// hence "Drum" and not "Black drum".
TEST(Supplies, AMonoModelGivesItsTonerThenItsPhotoconductor)
{
    _ZRKStatus status = record(100);
    status.restOfToner = 50;
    status.lifeOfExposureUnit = 80;
    EXPECT_EQ(listOf(environment(), status), "3 3 50 100 4 0,0,0 Black K-1\n"
                                             "9 3 80 100 4 0,0,0 Drum D-1\n");
}

// The levels 10, 20, 30 and 40 differ so that each line can be traced to its field even when all
// four toners are called black.
TEST(Supplies, AColourModelInMonoModeReportsItsColourTonersAsBlack)
{
    _TabrixEnvironment env = environment();
    env.mColorPrinter = 1;
    // Makes the remaining photoconductor "Black drum" in both halves of the test; the colour drums
    // stay absent at -1.
    env.mMultiPhotoconductorSupport = 1;
    _ZRKStatus status = record(100);
    status.restOfYToner = 10;
    status.restOfMToner = 20;
    status.restOfCToner = 30;
    status.restOfToner = 40;
    status.lifeOfExposureUnit = 70;
    status.optionPrintMode = 3;
    EXPECT_EQ(listOf(env, status),
              "3 3 10 100 4 0,0,0 Black K-1\n3 3 20 100 4 0,0,0 Black K-1\n3 3 30 100 4 0,0,0 Black K-1\n"
              "3 3 40 100 4 0,0,0 Black K-1\n9 3 70 100 4 0,0,0 Black drum D-1\n");
    // Only one of the two mono bits is left, so the same levels now appear with their own colours,
    // names and part codes.
    status.optionPrintMode = 1;
    EXPECT_EQ(listOf(env, status),
              "3 3 10 100 4 1,1,0 Yellow Y-1\n3 3 20 100 4 1,0,1 Magenta M-1\n3 3 30 100 4 0,1,1 Cyan C-1\n"
              "3 3 40 100 4 0,0,0 Black K-1\n9 3 70 100 4 0,0,0 Black drum D-1\n");
}

// The display order puts type 1 after 3, 9, 4 and 11, and the three supplies sharing it keep the
// order in which they were found.
TEST(Supplies, TypesOneComeLastWithTheFuserAndTransferUnitAfterTheMaintenanceUnit)
{
    _TabrixEnvironment env = environment();
    env.mWasteTonerSupport = 1;
    env.mOilRollSupport = 1;
    // Version 150 is past both limits, so the fuser is listed and the transfer unit's 60 comes
    // from transcriptionUnit.
    _ZRKStatus status = record(150);
    status.transcriptionUnit = 60;
    status.restOfMaintenance = 55;
    // Appears twice in the result, as the oil roll and as the fuser, since both read this field.
    status.restOfOilRoll = 65;
    status.lifeOfExposureUnit = 75;
    status.restOfToner = 85;
    // Gives the waste toner its level of 80; its own field is still -1 and does not show.
    status.statusCode = 2011;
    EXPECT_EQ(listOf(env, status),
              "3 3 85 100 4 0,0,0 Black K-1\n9 3 75 100 4 0,0,0 Drum D-1\n4 3 80 100 4 0,0,0 Waste W-1\n"
              "11 3 65 100 4 0,0,0 Oil O-1\n1 3 55 100 4 0,0,0 Kit MK-1\n1 3 65 100 4 0,0,0 Fuser F-1\n"
              "1 3 60 100 4 0,0,0 Belt T-1\n");
}

// The versions sit on and between the limits: 112 is too old, 113 reads the waste toner field, 130
// has no transfer unit and 145 reads its own field.
TEST(Supplies, TheTransferUnitFollowsTheRecordsVersion)
{
    struct Case {
        int16_t version;
        const char* list;
    } cases[] = {
        {112, "3 3 85 100 4 0,0,0 Black K-1\n"},
        {113, "3 3 85 100 4 0,0,0 Black K-1\n1 3 20 100 4 0,0,0 Belt T-1\n"},
        {130, "3 3 85 100 4 0,0,0 Black K-1\n"},
        {145, "3 3 85 100 4 0,0,0 Black K-1\n1 3 30 100 4 0,0,0 Belt T-1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        _ZRKStatus status = record(c.version);
        status.restOfToner = 85;
        // The values 20 and 30 show which field was read. Waste toner support is off, so 20 can
        // only appear as the belt, and the absent oil roll field keeps the fuser out.
        status.amountOfWasteToner = 20;
        status.transcriptionUnit = 30;
        EXPECT_EQ(listOf(environment(), status), c.list);
    }
}

// The drum's name is still found, so its entry is made but marked not valid. It counts towards the
// total, which is why the toner is still listed.
TEST(Supplies, ANameWithoutItsPartCodeLeavesTheSupplyOut)
{
    _ZRKStatus status = record(100);
    status.restOfToner = 50;
    status.lifeOfExposureUnit = 80;
    std::string text = kText;
    // Removes the whole pair including its semicolon, so the rest of the text stays well formed.
    text.erase(text.find(R"("VPST_SUPPLIES_MODELID_KOPC")"), std::strlen(R"("VPST_SUPPLIES_MODELID_KOPC" = "D-1";)"));
    EXPECT_EQ(listOf(environment(), status, text), "3 3 50 100 4 0,0,0 Black K-1\n");
}

// The text holds the part code but not the name. The default name then stands alone, without the
// code.
TEST(Supplies, WithoutANameTheDefaultNameIsUsed)
{
    _ZRKStatus status = record(100);
    status.restOfToner = 50;
    EXPECT_EQ(listOf(environment(), status, R"("VPST_SUPPLIES_MODELID_KTONER" = "K-1";)"),
              "3 3 50 100 4 0,0,0 Toner cartridge\n");
}

// Status codes 2011 and 4023 settle the level by themselves, while for 2571 it depends on the
// warning bits, of which 7 gives 100 and 35 gives 80.
TEST(Supplies, TheWasteTonersLevelIsTheStatusLibrarysRule)
{
    constexpr uint32_t kLow7 = 1U << 7;
    constexpr uint32_t kLow12 = 1U << 12;
    // The 64 bits are split over two words, so bit 35 is bit 3 of the high word, as 35 - 32 = 3.
    constexpr uint32_t kHigh3 = 1U << 3;  // bit 35
    constexpr uint32_t kHigh4 = 1U << 4;  // bit 36
    struct Case {
        const char* name;
        int16_t statusCode;
        int16_t version;
        uint32_t lo;
        uint32_t hi;
        int level;
    } cases[] = {
        {"near list", 2011, 150, 0, 0, 80},        {"end list", 4023, 150, 0, 0, 100},
        {"outside the lists", 1000, 150, 0, 0, 0}, {"bit 7", 2571, 150, kLow7, 0, 100},
        {"bit 35", 2571, 150, 0, kHigh3, 80},      {"neither", 2571, 150, 0, 0, 0},
        {"bit 12 alone", 2571, 150, kLow12, 0, 0}, {"bit 36 alone", 2571, 150, 0, kHigh4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _ZRKStatus status = record(c.version);
        status.statusCode = c.statusCode;
        // No case expects 33, which shows that the rule replaces the amount in the record.
        status.amountOfWasteToner = 33;
        status.consumptionWarningStatus3.lo = c.lo;
        status.consumptionWarningStatus3.hi = c.hi;
        _TabrixEnvironment env = environment();
        env.mWasteTonerSupport = 1;
        const auto entries = supplytool::suppliesFromStatus(env, status, &kText);
        ASSERT_TRUE(entries);
        // Holds because at version 150 the transfer unit comes from transcriptionUnit, which is
        // absent; at 113 the amount above would add a second entry.
        ASSERT_EQ(entries->size(), 1U);
        EXPECT_EQ((*entries)[0].level, c.level);
        // Class 4 is the one findSupplies passes for waste toner, although the finished entry
        // reports 3.
        EXPECT_EQ((*entries)[0].level, statuslib::suppliesLevelByStatus(statuslib::suppliesRule(4), 4, status));
    }
}

// The control character vanishes, the space before it stays and separates name and code, and the
// reader turns the escaped characters back into the originals.
TEST(Supplies, ADescriptionWithMarkupReadsBackWhole)
{
    _ZRKStatus status = record(100);
    status.restOfToner = 50;
    // An ordinary literal rather than a raw one, because \x01 has to become a real control byte.
    const std::string text = "\"VPST_SUPPLIES_NAME_KTONER\" = \"Black & <white> \x01\";"
                             "\"VPST_SUPPLIES_MODELID_KTONER\" = \"K&1\";";
    EXPECT_EQ(listOf(environment(), status, text), "3 3 50 100 4 0,0,0 Black & <white> K&1\n");
}

// The first record counts nothing. The second fills two supplies, toner and oil roll, but counts
// only the toner, so 2 against 1 refuses it.
TEST(Supplies, RecordsThatCannotBeListedGiveNothing)
{
    struct Case {
        const char* name;
        void (*change)(_TabrixEnvironment&, _ZRKStatus&);
    } cases[] = {
        {"no supplies", [](_TabrixEnvironment&, _ZRKStatus&) {}},
        // Filled for any oil-roll support, counted for 1 only.
        {"a count mismatch",
         [](_TabrixEnvironment& env, _ZRKStatus& status) {
             env.mOilRollSupport = 2;
             status.restOfOilRoll = 40;
             status.restOfToner = 10;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _TabrixEnvironment env = environment();
        _ZRKStatus status = record(100);
        c.change(env, status);
        EXPECT_FALSE(supplytool::suppliesFromStatus(env, status, &kText));
    }
}

// Each case changes one field of a good entry and places it after an untouched one, so a single
// bad entry must be enough to refuse the list.
TEST(Supplies, AnEntryOutsideThePrinterMibsValuesIsInvalid)
{
    const SupplyEntry good{4, 3, "Black", 50, 100, 4, 3, 1};
    EXPECT_TRUE(supplytool::entriesValid({good}));
    struct Case {
        const char* name;
        void (*change)(SupplyEntry&);
        bool valid;
    } cases[] = {
        {"colour 5", [](SupplyEntry& e) { e.colour = 5; }, false},
        {"class 2", [](SupplyEntry& e) { e.suppliesClass = 2; }, false},
        {"unit 5", [](SupplyEntry& e) { e.supplyUnit = 5; }, false},
        {"unit 19", [](SupplyEntry& e) { e.supplyUnit = 19; }, true},
        {"type 0", [](SupplyEntry& e) { e.type = 0; }, false},
        {"type 35", [](SupplyEntry& e) { e.type = 35; }, false},
        {"not shown", [](SupplyEntry& e) { e.type = 35, e.valid = 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupplyEntry entry = good;
        c.change(entry);
        EXPECT_EQ(supplytool::entriesValid({good, entry}), c.valid);
    }
}

// Covers an empty name, path characters and a space, then the wrong number of arguments: none and
// two.
TEST(Supplies, AQueueNameOutsideTheSchedulersIsRefusedBeforeAnyLookUp)
{
    for (const char* queue : {"", "../x", "a/b", "a b"}) {
        SCOPED_TRACE(queue);
        EXPECT_FALSE(supplytool::supplyToolOutput({queue}));
    }
    EXPECT_FALSE(supplytool::supplyToolOutput({}));
    EXPECT_FALSE(supplytool::supplyToolOutput({"a", "b"}));
}

// The tool's strings under a private root with the staged strings files.
class ToolStrings : public ::testing::Test {
protected:
    test_support::TempRoot root;
    // Built from root, so it has to be declared after it: members are initialised in declaration
    // order.
    test_support::PreferredLanguages languages{root};
    const std::string resources{supplytool::kSupplyToolResources};
    static constexpr int16_t kModel = 4242;

    std::string file(std::string_view folder) const
    {
        return resources + std::string(folder) + ".lproj/Localizable.strings";
    }

    // Uses the tool's own test for success, a result of at least 1. Only the version of the
    // environment varies, which decides where the part codes come from.
    std::optional<std::string> text(int8_t vpwVersion = 4)
    {
        _TabrixEnvironment env = environment();
        env.mVPWVersion = vpwVersion;
        std::optional<std::string> out;
        if (statlet::localizableStringsText(resources, kModel, out, &env) < 1) {
            return std::nullopt;
        }
        return out;
    }

    std::string value(const std::optional<std::string>& text, const char* key)
    {
        std::optional<std::string> out;
        return text && statlet::GetValueFromLocalizableStrings(&*text, key, out) == 0 ? *out : "<none>";
    }

    // The strings files are read as UTF-16, so the lines are converted before they are written.
    void writeModelStrings(std::string_view folder, std::string_view lines)
    {
        root.writeFile(test_support::modelStringsFile(kModel, folder), test_support::utf16(lines));
    }
};

// The model has strings in the English folder only, and the tool's name comes out in English as
// well. The space ending the name separates it from the part code.
TEST_F(ToolStrings, ACanadianFrenchUserGetsTheEnglishStrings)
{
    languages.set({"fr_CA"});
    writeModelStrings("English", R"("VPST_SUPPLIES_MODELID_KTONER" = "K-9";)");
    const auto joined = text();
    EXPECT_EQ(value(joined, "VPST_SUPPLIES_NAME_KTONER"), "Black toner cartridge ");
    EXPECT_EQ(value(joined, "VPST_SUPPLIES_MODELID_KTONER"), "K-9");
}

// French has no strings for this model and the tool's English file is removed, which leaves the
// Japanese pair as the one that works.
TEST_F(ToolStrings, TheJapaneseStringsAreUsedAfterTheChosenAndEnglishFail)
{
    languages.set({"fr"});
    std::filesystem::remove(root.path(file("English")));
    writeModelStrings("Japanese", R"("VPST_SUPPLIES_MODELID_KTONER" = "K-9";)");
    const auto joined = text();
    EXPECT_EQ(value(joined, "VPST_SUPPLIES_NAME_KTONER"), "ブラックトナーカートリッジ ");
    EXPECT_EQ(value(joined, "VPST_SUPPLIES_MODELID_KTONER"), "K-9");
}

// No strings file is written for the model, so TS-7 can only come from the PartsCode dictionary;
// version 5 selects that source, the default 4 does not.
TEST_F(ToolStrings, AStatusListModelTakesItsPartCodesFromItsTypicalSettings)
{
    languages.set({"en"});
    root.writeFile(std::string(statlet::kPrinterDataFolder) + "Printer" + std::to_string(kModel) +
                       "Data.bundle/Contents/Resources/TypicalSettings.plist",
                   R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>PartsCode</key><dict>
<key>VPST_SUPPLIES_MODELID_KTONER</key><string>TS-7</string></dict></dict></plist>
)");
    EXPECT_EQ(value(text(5), "VPST_SUPPLIES_MODELID_KTONER"), "TS-7");
}

TEST_F(ToolStrings, AnOddLengthOrMissingFileGivesNoText)
{
    languages.set({"en"});
    writeModelStrings("English", R"("VPST_SUPPLIES_MODELID_KTONER" = "K-9";)");
    // Proves that the setup works first, so the failures below come from the changed file.
    ASSERT_TRUE(text());
    // UTF-16 units take two bytes, so one extra byte makes the length odd. No Japanese file exists
    // for the model to fall back on.
    root.writeFile(test_support::modelStringsFile(kModel, "English"), test_support::utf16("\"a\" = \"b\";") + "x");
    EXPECT_FALSE(text());
    std::filesystem::remove(root.path(test_support::modelStringsFile(kModel, "English")));
    EXPECT_FALSE(text());
}

}  // namespace
