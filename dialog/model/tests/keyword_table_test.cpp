// The keyword table: its order, the lists and defaults it gives for the
// model and the current settings, and its limits on lists built from model
// data.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "model_fixture.h"

namespace {

using dialog::model::keywordTableOrder;
using dialog::model::keywordTableRows;
using dialog::model::PDEDataManager;
using dialog_test::ModelHarness;
using dialog_test::samplePpd;
using dialog_test::withDefault;
using List = std::vector<std::string>;
using platform::cf::Value;

constexpr int32_t kReference = dialog_test::kReferenceModel;

// Both ends are included, so range(-25, 25) has 51 entries. A low above high gives an empty list.
List range(int low, int high)
{
    List texts;
    for (int v = low; v <= high; ++v) {
        texts.push_back(std::to_string(v));
    }
    return texts;
}

class KeywordTable : public ::testing::Test {
protected:
    std::unique_ptr<PDEDataManager> model(int32_t id, const platform::cf::Dict& changes = {}, std::string ppd = {})
    {
        return harness.createModel(id, changes, std::move(ppd));
    }

    List choices(PDEDataManager& m, std::string_view keyword)
    {
        // A missing list becomes the single entry "(nil)", so a keyword outside the order cannot
        // pass for one whose list is expected to be empty.
        return m.getDependParamData(keyword).value_or(List{"(nil)"});
    }

    // GoogleTest builds a new fixture for each test, so no settings or log lines carry over from
    // one test to the next. Models held in a test body are destroyed before the harness.
    ModelHarness harness;
};

TEST_F(KeywordTable, Holds231EntriesOf220KeywordsInTheGivenOrder)
{
    // The order repeats some keywords while the rows hold each once, which accounts for the 11
    // extra entries; KlxpageStacker, at 25 and 30, is one of them. The size is asserted because
    // index 230 is read below.
    ASSERT_EQ(keywordTableOrder().size(), 231U);
    EXPECT_EQ(keywordTableRows().size(), 220U);
    EXPECT_EQ(keywordTableOrder()[0], "PageSize");
    EXPECT_EQ(keywordTableOrder()[25], "KlxpageStacker");
    EXPECT_EQ(keywordTableOrder()[30], "KlxpageStacker");
    EXPECT_EQ(keywordTableOrder()[230], "KlxpageCharacterClear");
    // Only rows marked as job options with the Klxpage prefix are counted, so adding such a row or
    // changing its job flag means updating the 128.
    const auto jobKlxpage = std::count_if(keywordTableRows().begin(), keywordTableRows().end(), [](const auto& row) {
        return row.job && row.keyword.starts_with("Klxpage");
    });
    EXPECT_EQ(jobKlxpage, 128);
    const auto internal = std::count_if(keywordTableRows().begin(), keywordTableRows().end(),
                                        [](const auto& row) { return row.keyword.starts_with("_"); });
    EXPECT_EQ(internal, 22);

    // The queue's own keywords come first, then the table.
    const auto m = model(kReference);
    const List& order = m->getOrderArray();
    const auto table = std::find(order.begin(), order.end(), "PageSize");
    ASSERT_NE(table, order.end());
    // The search finds the first PageSize, so a distance of 231 to the end shows that the table
    // forms the whole tail and that PageSize does not occur among the queue's keywords.
    EXPECT_EQ(static_cast<size_t>(order.end() - table), 231U);
    // The search stops at the table, so getting its end back means "not found": KlxpageSettingMode
    // is among the queue's own keywords, KlxpageResolution is not.
    EXPECT_NE(std::find(order.begin(), table, "KlxpageSettingMode"), table);
    EXPECT_EQ(std::find(order.begin(), table, "KlxpageResolution"), table);
}

TEST_F(KeywordTable, GivesTheFixedListsOfTheTable)
{
    const auto m = model(kReference);
    struct Case {
        const char* keyword;
        List choices;
    };
    // Order matters in these comparisons: the colour mode lists "1" before "0". An empty list here
    // means the keyword is in the order but offers nothing. The angles run from -179 to 180, 360
    // entries, so a half turn appears once.
    const Case cases[] = {
        {"copies", range(1, 999)},
        {"orientation-requested", {"1", "2", "3", "4"}},
        {"KlxpageLayoutPage", {"1", "2", "4", "6", "9", "16"}},
        {"KlxpageBrightness", range(-25, 25)},
        {"KlxpageYellow", range(-25, 25)},
        {"KlxpageTrustMarkRotateAngle", range(-179, 180)},
        {"KlxpageStampRotateAngle", range(-179, 180)},
        {"KlxpageStampSizeWidth", range(1, 160)},
        {"KlxpageStampSizeHeight", {}},
        {"KlxpagePrinterID", {"179"}},
        {"KlxpageColorMode", {"1", "0"}},
        {"KlxpageLuminosityConv", {"0", "25"}},
        {"KlxpageLayoutSet", {}},
        {"_VersionInfoTitle", {"======"}},
        {"_StampTypeInd", {"1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(choices(*m, c.keyword), c.choices);
    }
    EXPECT_EQ(choices(*m, "KlxpageStampDensity"), range(10, 100));
    // The same keyword can have another scale on another model: stamp density is 10 to 100 on the
    // reference model but 1 to 6 on model 160.
    const auto plain = model(160);
    EXPECT_EQ(choices(*plain, "KlxpageStampDensity"), range(1, 6));
    EXPECT_EQ(choices(*plain, "KlxpageStampTextStyle"), (List{"-1", "0", "4", "128", "256"}));
}

TEST_F(KeywordTable, OutsideTheOrderIsNilWhileAnEmptyListIsEmpty)
{
    // Callers can tell the two results apart: nullopt for a keyword outside the order, an empty
    // list for one inside it that has no choices.
    const auto m = model(kReference);
    EXPECT_EQ(m->getDependParamData("KlxpageNoSuchKeyword"), std::nullopt);
    EXPECT_EQ(m->getDefaultData("KlxpageNoSuchKeyword"), std::nullopt);
    EXPECT_EQ(m->getDependParamData("KlxpageTrustMarkFile"), List{});
    // A keyword only the PPD declares: in the order, neither default nor list.
    EXPECT_EQ(m->getDependParamData("KlxpageSettingMode"), List{});
    EXPECT_EQ(m->getDefaultData("KlxpageSettingMode"), std::nullopt);
    // A choice's own text pairs with the list by index; a choice outside
    // the list has none.
    EXPECT_EQ(m->getDependParamChoiceDataString("KlxpageColorMode", "1"), m->getLocalizedString("Color Mode_1"));
    EXPECT_EQ(m->getDependParamChoiceDataString("KlxpageColorMode", "7"), std::nullopt);
    // This keyword's list is empty, so no choice has an index in it and even "1" gets no text.
    EXPECT_EQ(m->getDependParamChoiceDataString("KlxpageTrustMarkFile", "1"), std::nullopt);
}

TEST_F(KeywordTable, OffsetsRunInHalfMillimetresOrTenths)
{
    // With decimal support the limits are millimetres in steps of 0.5, so -3 to 3 gives 13
    // entries. Whole values are written without a decimal part, "-3" and not "-3.0".
    const auto decimal =
        model(5179, {{"OffsetMin", Value(-3)}, {"OffsetMax", Value(3)}, {"DecimalPointSupport", Value(1)}});
    EXPECT_EQ(choices(*decimal, "KlxpageFTopOffset"),
              (List{"-3", "-2.5", "-2", "-1.5", "-1", "-0.5", "0", "0.5", "1", "1.5", "2", "2.5", "3"}));
    // Without decimal support the same limits are multiplied by ten, so -3 to 3 becomes the whole
    // numbers -30 to 30, 61 entries.
    const auto tenths = model(5180, {{"OffsetMin", Value(-3)}, {"OffsetMax", Value(3)}});
    EXPECT_EQ(choices(*tenths, "KlxpageBLeftOffset"), range(-30, 30));
    // A minimum above the maximum gives an empty list, not nil.
    const auto none = model(5181, {{"OffsetMin", Value(3)}, {"OffsetMax", Value(-3)}});
    EXPECT_EQ(choices(*none, "KlxpageFLeftOffset"), List{});
}

TEST_F(KeywordTable, ListsFromModelDataStopAt2001Entries)
{
    // The values sit around the limit. Offsets of -1000 to 1000 in tenths would need 20001
    // entries, the 2001 mail bins just fit, and -1000 to 1001 is 2002 entries, one too many.
    const auto m = model(5182, {{"OffsetMin", Value(-1000)},
                                {"OffsetMax", Value(1000)},
                                {"MultibinCount", Value(2001)},
                                {"DuplexOffsetMin", Value(-1000)},
                                {"DuplexOffsetMax", Value(1001)}});
    // Cleared after the model is created, so the counts below cover only the lookups made here.
    harness.log().clear();
    EXPECT_EQ(choices(*m, "KlxpageFTopOffset"), List{});
    EXPECT_EQ(harness.logLinesWith("past the list limit").size(), 1U);
    EXPECT_EQ(choices(*m, "KlxpageMailBinNo").size(), 2001U);
    // A list past the limit comes back empty, not cut to its first 2001 entries. The total of two
    // log lines also shows that the mail bin list, exactly at the limit, logged nothing.
    EXPECT_EQ(choices(*m, "KlxpageDuplicateForeWidth"), List{});
    EXPECT_EQ(harness.logLinesWith("past the list limit").size(), 2U);
}

TEST_F(KeywordTable, ListsFollowTheCurrentSettings)
{
    const auto m = model(kReference);
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> settings;
        const char* keyword;
        List choices;
    };
    // The cases share one model and their settings add up: the code 18 case still runs with the
    // portrait orientation of the case before it. Reordering cases can therefore change what they
    // test. Repeated entries count too, as in the three extra "3" of the joined mail bins.
    const Case cases[] = {
        {"staple, A3 landscape",
         {{"KlxpagePaperSizeCode", "6"}, {"orientation-requested", "2"}},
         "KlxpageStaplePos",
         {"0", "1", "4", "3", "5"}},
        {"staple, A3 portrait",
         {{"KlxpagePaperSizeCode", "6"}, {"orientation-requested", "1"}},
         "KlxpageStaplePos",
         {"0", "1", "2", "3"}},
        {"staple, code 18", {{"KlxpagePaperSizeCode", "18"}}, "KlxpageStaplePos", {"0"}},
        {"reserve, no disk", {{"InstallableHDDUnit", "0"}}, "KlxpageReserveJobMode", {"1", "2", "4"}},
        {"reserve, disk", {{"InstallableHDDUnit", "1"}}, "KlxpageReserveJobMode", {"1", "2", "3", "4"}},
        {"all mail bins as one",
         {{"InstallableFinisherMode", "3"}, {"InstallableMailbin", "0"}},
         "KlxpageStacker",
         {"1", "2", "3", "4", "5", "6", "3", "3", "3"}},
        {"mail bins apart",
         {{"InstallableFinisherMode", "3"}, {"InstallableMailbin", "2"}},
         "KlxpageStacker",
         {"1", "2", "3", "4", "5", "6"}},
        {"mono modes", {{"KlxpageColorMode", "0"}}, "KlxpagePresetColor", {"1", "15", "16", "17"}},
        {"colour modes", {{"KlxpageColorMode", "1"}}, "KlxpagePresetColor", {"0", "1", "2", "7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [keyword, choice] : c.settings) {
            // Stored directly, so a setting takes effect here without passing the checks of a
            // requested choice.
            m->setObjectForDataDict(choice, keyword);
        }
        EXPECT_EQ(choices(*m, c.keyword), c.choices);
    }
}

TEST_F(KeywordTable, TheColourAlignmentLeavesTheSettingsWithItsListInMono)
{
    // Asking for the list in mono also puts a colour alignment back to the
    // default, as the dialog always has.
    const auto m = model(kReference);
    m->setObjectForDataDict("1", "KlxpageColorMode");
    const List colour = m->allDataRangeArrayFromKeyword("KlxpageTrustMarkAlignment");
    // More than two entries are needed, or the two-entry mono list could not be told from the
    // colour one.
    ASSERT_GT(colour.size(), 2U);
    m->setObjectForDataDict("2", "KlxpageTrustMarkAlignment");
    // Asking for the list in colour must leave the stored "2" alone, which the next line checks.
    EXPECT_EQ(m->allDataRangeArrayFromKeyword("KlxpageTrustMarkAlignment").size(), colour.size());
    EXPECT_EQ(m->choiceFromKeyword("KlxpageTrustMarkAlignment"), "2");
    m->setObjectForDataDict("0", "KlxpageColorMode");
    // This call does the reset as well as giving the first two colour entries, so the choice has
    // to be read after it.
    EXPECT_EQ(m->allDataRangeArrayFromKeyword("KlxpageTrustMarkAlignment"), List(colour.begin(), colour.begin() + 2));
    EXPECT_EQ(m->choiceFromKeyword("KlxpageTrustMarkAlignment"),
              m->defaultChoiceFromKeyword("KlxpageTrustMarkAlignment"));
    EXPECT_LE(m->allDataStringsFromKeyword("KlxpageTrustMarkAlignment").size(), 2U);
}

TEST_F(KeywordTable, TheMailBinDefaultIsTheOneLookupThatStores)
{
    const auto m = model(kReference);
    struct Case {
        const char* finisher;
        const char* mailbin;
        const char* wanted;
    };
    // With finisher 3 the default is 1 although the mail bin setting is 7, while finisher 2 takes
    // the 7 itself. Without a finisher, mail bin 0 gives 1 and mail bin 2 gives 2.
    for (const Case c : {Case{"3", "7", "1"}, Case{"2", "7", "7"}, Case{"0", "0", "1"}, Case{"0", "2", "2"}}) {
        SCOPED_TRACE(std::string(c.finisher) + "/" + c.mailbin);
        m->setObjectForDataDict(c.finisher, "InstallableFinisherMode");
        m->setObjectForDataDict(c.mailbin, "InstallableMailbin");
        // The 4 differs from each wanted default, so it shows whether the lookup below stored
        // something.
        m->setObjectForDataDict("4", "KlxpageMailBinNo");
        EXPECT_EQ(m->getDefaultData("KlxpageMailBinNo"), c.wanted);
        // The lookup stores its default only when that differs from the mail bin setting. For 3/7
        // the default 1 replaces the 4; for 2/7 the default equals the setting and the 4 stays.
        // The string_view makes this compare text, not pointers.
        EXPECT_EQ(m->choiceFromKeyword("KlxpageMailBinNo"), std::string_view(c.wanted) == c.mailbin ? "4" : c.wanted);
    }
}

TEST_F(KeywordTable, DefaultsFollowThePaperTheQueueAndTheModel)
{
    {
        SCOPED_TRACE("custom paper");
        auto host = harness.makeHost(samplePpd(kReference));
        // The format still names A4, yet the custom flag decides and the code becomes -1. Both are
        // set before the model is created from the host.
        host->format()->paperName = "A4";
        host->format()->customPaper = true;
        const auto m = harness.create(host);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getDefaultData("KlxpagePaperSizeCode"), "-1");
    }
    {
        SCOPED_TRACE("shared queue");
        const auto m = harness.create(harness.makeHost(samplePpd(kReference), "Shared", true));
        ASSERT_NE(m, nullptr);
        // On a shared queue this keyword has no default at all, while the unshared model below
        // gives "1".
        EXPECT_EQ(m->getDefaultData("KlxpageVPWRunning"), std::nullopt);
        EXPECT_EQ(m->getDefaultData("KlxpagePrinterSharing"), "1");
    }
    const auto m = model(kReference);
    EXPECT_EQ(m->getDefaultData("KlxpageVPWRunning"), "1");
    EXPECT_EQ(m->getDefaultData("KlxpagePaperSizeCode"), "8");
    EXPECT_EQ(m->getDefaultData("KlxpageQueueName"), "Queue");
    EXPECT_EQ(m->getDefaultData("copies"), "1");
    EXPECT_EQ(m->getDefaultData("_VersionInfoPPD"), "1.4");
    // The plug-in's version comes from its Info.plist, "-.--" without one.
    std::filesystem::remove(
        harness.root().path("/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin/Contents/Info.plist"));
    // The same model answers before and after the file is written, so the version has to be read
    // at each lookup and not kept from creation.
    EXPECT_EQ(m->getDefaultData("_VersionInfoPDE"), "-.--");
    harness.root().writeFile("/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin/Contents/Info.plist",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                             "<key>CFBundleVersion</key><string>2.5</string></dict></plist>\n");
    // The part after the point is padded to two digits, so 2.5 reads as 2.05.
    EXPECT_EQ(m->getDefaultData("_VersionInfoPDE"), "2.05");
    EXPECT_EQ(m->getDefaultData("KlxpageTrustMarkRotateAngle"),
              std::to_string(m->dependAccess()->getWaterMarkAngleDefault()));

    SCOPED_TRACE("model 179 with envelope DL");
    const auto dl = model(kReference, {}, withDefault(samplePpd(kReference), "PageSize", "EnvDL"));
    EXPECT_EQ(dl->getDefaultData("KlxpagePaperSizeCode"), "24");
    // The envelope narrows the paper types to 13 and 15, and the default is one of those two.
    EXPECT_EQ(dl->getDefaultData("KlxpagePaperType"), "13");
    EXPECT_EQ(choices(*dl, "KlxpagePaperType"), (List{"13", "15"}));
}

TEST_F(KeywordTable, ModelCapabilitiesShapeTheConditionalLists)
{
    struct Case {
        const char* name;
        platform::cf::Dict changes;
        std::vector<std::pair<const char*, const char*>> settings;
        const char* keyword;
        List choices;
    };
    // Some lists depend on a setting as well as on the model data: with no picture steps, a
    // current correction of 2 still gives 1 to 4, but 3 gives an empty list. An empty arrangement
    // list leaves the alignments 0 and 1, not an empty list.
    const Case cases[] = {
        {"LUT mode 1",
         {{"LUTOutRateSupportMode", Value(1)}, {"LUTOutRateDefault", Value(95)}},
         {},
         "KlxpageLUTOutRate",
         {"95", "90"}},
        {"LUT mode 2", {{"LUTOutRateSupportMode", Value(2)}}, {}, "KlxpageLUTOutRate", {"1", "0"}},
        {"four picture steps", {{"AdjustPictureStep", Value(4)}}, {}, "KlxpageImageCorrection", range(1, 4)},
        {"no picture steps",
         {{"AdjustPictureStep", Value(0)}},
         {{"KlxpageImageCorrection", "2"}},
         "KlxpageImageCorrection",
         range(1, 4)},
        {"no picture steps at 3",
         {{"AdjustPictureStep", Value(0)}},
         {{"KlxpageImageCorrection", "3"}},
         "KlxpageImageCorrection",
         {}},
        {"memory protect at 1200 dpi",
         {{"AvoidMemorySupport", Value(1)}},
         {{"KlxpageResolution", "3"}},
         "KlxpageModeMono",
         {"1", "2"}},
        {"no thickness", {{"ThicknessUnsupport", Value(1)}}, {}, "KlxpageDensityLevel", {}},
        {"three character-clear steps", {}, {}, "KlxpageCharacterClear", {"1", "2", "3"}},
        {"no arrangement list",
         {{"WaterMarkArrangeList", platform::cf::Array{}}},
         {},
         "KlxpageTrustMarkAlignment",
         {"0", "1"}},
    };
    int32_t id = 5200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case is const, so its changes are copied before the printer name is added.
        // try_emplace would keep a name that a case supplies itself.
        platform::cf::Dict changes = c.changes;
        changes.try_emplace("PrinterName", Value("variant"));
        // The id is raised before use, so the nine cases run as models 5201 to 5209, each with an
        // id of its own.
        const auto m = model(++id, changes);
        ASSERT_NE(m, nullptr);
        for (const auto& [keyword, choice] : c.settings) {
            // Settings go in before the list is requested, because the list is worked out from the
            // current choices.
            m->setObjectForDataDict(choice, keyword);
        }
        EXPECT_EQ(choices(*m, c.keyword), c.choices);
    }
}

}  // namespace
