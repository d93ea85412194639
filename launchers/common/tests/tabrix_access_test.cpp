// The model capability accessor over the sample models and written ones.

#include "launchers/tabrix_access.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test_support/model_files.h"
#include "test_support/temp_root.h"

namespace {

using launchers::TabrixAccess;
using platform::cf::Array;
using platform::cf::Dict;
using platform::cf::Value;

// Loads models into a TabrixAccess and compares its answers with the expected ones. Some tests use
// the sample models by their IDs; others write a model under the ID below with just the keys they
// need, then load it. Besides the plain answers, the tests cover the state before a load, after a
// failed reload, and after the loaded record has been changed in memory or through the setters.
constexpr int32_t kWrittenModel = 9600;

Array codes(std::initializer_list<int> values)
{
    Array out;
    for (const int v : values) {
        out.emplace_back(v);
    }
    return out;
}

Value area(const char* name, int code)
{
    return Value(Dict{{"paperName", Value(name)}, {"paperCode", Value(code)}});
}

// Each row loads one model and asks for its kind, place, feeder tray, security mode and one paper
// name. The rows with written keys isolate single rules: the list 18, 20 gives tray 20 without the
// optional tray and 18 with it, and the list 1, 17 has no source that counts as a tray, so it
// gives 0.
TEST(TabrixAccess, AnswersOfSampleAndWrittenModels)
{
    struct Case {
        const char* name;
        int32_t id;  // a sample model, or kWrittenModel with keys
        Dict keys;
        bool optionalMPTray;
        uint16_t kind;
        uint16_t place;
        uint16_t feederTray;
        int16_t securityMode;
        int16_t pageCode;
        std::optional<std::string> pageName;
    };
    const Case cases[] = {
        {"colour host-based sample",
         160,
         {},
         false,
         TabrixAccess::kColourHostBased,
         TabrixAccess::kColourHome,
         2,
         0,
         8,
         "A4"},
        {"colour overseas sample",
         189,
         {},
         false,
         TabrixAccess::kColourPageLanguage,
         TabrixAccess::kColourOverseas,
         2,
         1,
         9,
         "B5"},
        {"mono host-based sample",
         384,
         {},
         false,
         TabrixAccess::kMonoHostBased,
         TabrixAccess::kMonoHome,
         2,
         1,  // trust-mark support 520: bit 3
         999,
         std::nullopt},
        {"mono for the overseas market",
         kWrittenModel,
         {{"isOverseas", Value(1)}, {"PaperSourceList", Value(codes({18, 20}))}},
         false,
         TabrixAccess::kMonoPageLanguage,
         TabrixAccess::kMonoOverseas,
         20,
         0,
         5,
         std::nullopt},
        {"optional multi-purpose tray counts when set",
         kWrittenModel,
         {{"PaperSourceList", Value(codes({18, 20}))}, {"TrustMarkSupportMode", Value(10)}},
         true,
         TabrixAccess::kMonoPageLanguage,
         TabrixAccess::kMonoHome,
         18,
         1,
         3,
         "Letter"},
        {"security mode from bit 1 alone",
         kWrittenModel,
         {{"ColorPrinter", Value(1)}, {"TrustMarkSupportMode", Value(2)}, {"PaperSourceList", Value(codes({1, 17}))}},
         true,
         TabrixAccess::kColourPageLanguage,
         TabrixAccess::kColourHome,
         0,
         2,
         3,
         "Letter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, because three rows write their different keys under the same
        // model ID.
        test_support::TempRoot root;
        if (c.id == kWrittenModel) {
            // The first area with a code names it.
            Dict keys = c.keys;
            keys["PaperAreaList"] = Value(Array{area("Letter", 3), area("Other", 3)});
            // Must come before createTabrix, which looks the model up by its ID.
            test_support::writeModel(root, c.id, keys);
        }
        TabrixAccess access;
        // Set before the load on purpose of order: createTabrix leaves this flag alone, so it
        // still holds when the tray is asked for.
        access.setFeederOptMPTrayMode(c.optionalMPTray);
        // A failed load ends the whole test, not just the row, since the answers below would come
        // from no model.
        ASSERT_EQ(access.createTabrix(c.id), 0);
        EXPECT_EQ(access.getPrinerKind(), c.kind);
        EXPECT_EQ(access.getPrinerPlace(), c.place);
        EXPECT_EQ(access.getFeederTrayNo(), c.feederTray);
        EXPECT_EQ(access.getSecurityMode(), c.securityMode);
        EXPECT_EQ(access.getPageSizeName(c.pageCode), c.pageName);
        EXPECT_TRUE(access.isPrinterID(c.id));
        EXPECT_EQ(access.getDependEnv()->mPrinterID, c.id);
    }
}

TEST(TabrixAccess, PaperSourceQuestions)
{
    test_support::TempRoot root;
    // 0x10011 is 17 in its low 16 bits, the manual feed; its high half must not hide it.
    test_support::writeModel(root, kWrittenModel, {{"PaperSourceList", Value(codes({1, 0x10011, 18}))}});
    TabrixAccess access;
    ASSERT_EQ(access.createTabrix(kWrittenModel), 0);
    // Codes are compared in their low 16 bits.
    EXPECT_TRUE(access.isFeederManualPaperSupport());
    // True although the optional tray has not been switched on yet: this question looks at the
    // list alone, while getFeederTrayNo below also depends on the switch.
    EXPECT_TRUE(access.isFeederOptMPTray());
    // None of 1, 17 and 18 counts as a tray so far, which gives 0; switching the optional tray on
    // makes 18 the answer.
    EXPECT_EQ(access.getFeederTrayNo(), 0);
    access.setFeederOptMPTrayMode(true);
    EXPECT_EQ(access.getFeederTrayNo(), 18);
}

TEST(TabrixAccess, CountsBeyondTheListsReadNoFurther)
{
    test_support::TempRoot root;
    TabrixAccess access;
    ASSERT_EQ(access.createTabrix(181), 0);
    // A record changed in memory, as a caller may: counts past the places.
    auto& env = const_cast<_TabrixEnvironment&>(*access.getDependEnv());
    env.mPaperSourceCount = 1000;
    // Fills every place with a source that no question accepts. A search that obeyed the count of
    // 1000 would run past the list and could find a match in whatever follows.
    for (int32_t& source : env.mPaperSourceList) {
        source = 1;
    }
    env.mPaperRecord.paperSizeCount = 1000;
    EXPECT_EQ(access.getFeederTrayNo(), 0);
    EXPECT_FALSE(access.isFeederOptMPTray());
    EXPECT_EQ(access.getPageSizeName(12345), std::nullopt);
    // A negative count is taken as 0, so no area is looked at.
    env.mPaperRecord.paperSizeCount = -3;
    EXPECT_EQ(access.getPageSizeName(8), std::nullopt);
}

TEST(TabrixAccess, BeforeALoadGettersAnswerFromNothing)
{
    test_support::TempRoot root;
    TabrixAccess access;
    EXPECT_EQ(access.getPrinerKind(), 0);
    EXPECT_EQ(access.getPrinerPlace(), 0);
    // The ID is -1 and not 0, since clearing the record sets it apart from the other fields.
    EXPECT_EQ(access.getPrinterID(), -1);
    EXPECT_FALSE(access.isChangeColorMonoMode());
    // The second record is not there yet: its getters answer 0.
    EXPECT_EQ(access.isAsciiPasswordSupport(), 0);
    EXPECT_EQ(access.getWaterMarkAngleDefault(), 0);
    EXPECT_EQ(access.getRCPStatusSheetVariation(), 0);
    // A zero length byte decodes to an empty text, not to nullopt.
    EXPECT_EQ(access.getPrinterName(), "");
    // The cleared record has an area count of 0, so no code has a name.
    EXPECT_EQ(access.getPageSizeName(8), std::nullopt);
}

TEST(TabrixAccess, AReloadForAModelWithoutDataLeavesNothingOfTheOldOne)
{
    test_support::TempRoot root;
    // The keys fill fields of both records, so the reload below shows whether each of them lets go
    // of its old values.
    test_support::writeModel(root, kWrittenModel,
                             {{"ColorPrinter", Value(1)},
                              {"PrinterName", Value("ZEC9")},
                              {"WaterMarkAngle", Value(45)},
                              {"RCPStatusSheetVariation", Value(6)}});
    TabrixAccess access;
    ASSERT_EQ(access.createTabrix(kWrittenModel), 0);
    EXPECT_EQ(access.getPrinterName(), "ZEC9");
    EXPECT_EQ(access.getWaterMarkAngleDefault(), 45);
    EXPECT_EQ(access.getPrinerKind(), TabrixAccess::kColourPageLanguage);

    // No model has this ID. The error comes unchanged from the model tables; a missing second
    // record would give -1 instead.
    EXPECT_EQ(access.createTabrix(4711), -50);
    EXPECT_EQ(access.getPrinterID(), -1);
    EXPECT_EQ(access.getColorPrinter(), 0);
    EXPECT_EQ(access.getPrinterName(), "");
    // Answered with 0 because the second record has been released, not because a cleared one was
    // read.
    EXPECT_EQ(access.getWaterMarkAngleDefault(), 0);
    EXPECT_EQ(access.getRCPStatusSheetVariation(), 0);
    EXPECT_EQ(access.getPrinerKind(), 0);
    EXPECT_EQ(access.getPrinerPlace(), 0);

    // Still usable: the next load works.
    ASSERT_EQ(access.createTabrix(kWrittenModel), 0);
    EXPECT_EQ(access.getRCPStatusSheetVariation(), 6);
}

TEST(TabrixAccess, DerivedAnswersAndSetters)
{
    test_support::TempRoot root;
    // The two default resolutions differ, so the answer shows which field it came from. The
    // smoothing mode 3 is the highest that counts as on.
    test_support::writeModel(root, kWrittenModel,
                             {{"ColorPrinter", Value(1)},
                              {"ResolutionDefault", Value(600)},
                              {"ResolutionDefaultColor", Value(1200)},
                              {"ForInformation", Value(3)},
                              {"PDEOperationMode", Value(1)},
                              {"WebSmoothingMode", Value(3)},
                              {"QWDVersion", Value(2)},
                              {"FeedingIsControlledList", Value(codes({4}))}});
    TabrixAccess access;
    ASSERT_EQ(access.createTabrix(kWrittenModel), 0);
    // 1200 needs all three: a colour printer, a colour default above 0, and colour mode 1. With
    // mode 0 the plain default of 600 is the answer.
    EXPECT_EQ(access.getPrinterResolutionDefault(1), 1200);
    EXPECT_EQ(access.getPrinterResolutionDefault(0), 600);
    EXPECT_TRUE(access.isResolutionDefaultPrinter());
    EXPECT_TRUE(access.isSaveValuesInformationMode());
    EXPECT_TRUE(access.isColor600DefaultPrinter());
    EXPECT_TRUE(access.isWebSmoothingMode());
    // The version is 2, but the answer is only yes or no, as 1 or 0.
    EXPECT_EQ(access.getQWDSupport(), 1);
    EXPECT_EQ(access.isFeedingIsControlledList(), 1);

    // Changes only the loaded copy. The colour default of 1200 is still in the record, but for a
    // mono printer it no longer counts, even with colour mode 1.
    access.setColorPrinter(0);
    EXPECT_EQ(access.getPrinterResolutionDefault(1), 600);
    // Renames the loaded record without loading model 77, so the other fields remain those of the
    // written model.
    access.setPrinterID(77);
    EXPECT_TRUE(access.isPrinterID(77));
    access.setChangeColorMonoMode(true);
    EXPECT_TRUE(access.isChangeColorMonoMode());
}

}  // namespace
