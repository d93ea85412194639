// The installable options, the predicates and paper checks the panes and
// validation use, and validation itself with its corrections and alerts.

#include <gtest/gtest.h>

#include "model_fixture.h"

namespace {

using dialog::model::fillCassetteGaps;
using dialog::model::PDEDataManager;
using dialog_test::ModelHarness;
using dialog_test::samplePpd;
using dialog_test::withDefault;
using dialog_test::withoutOption;
using List = std::vector<std::string>;
using platform::cf::Array;
using platform::cf::Value;
using Settings = std::vector<std::pair<const char*, const char*>>;

constexpr int32_t kReference = dialog_test::kReferenceModel;

// Wraps plain integers as Value elements, the form in which the tests below replace the paper
// lists of a model table.
Array numbers(std::initializer_list<int> values)
{
    Array out;
    for (const int v : values) {
        out.emplace_back(v);
    }
    return out;
}

class Checks : public ::testing::Test {
protected:
    // The reference model, or a variant of it with the keys changed.
    std::unique_ptr<PDEDataManager> model(const platform::cf::Dict& changes = {}, std::string ppd = {})
    {
        // Changed tables get a number of their own, 5301 for the first in a test, so that two
        // variants in one test do not share one. Without changes the reference number is used,
        // even when a PPD is passed.
        return harness.createModel(changes.empty() ? kReference : ++variant_, changes, std::move(ppd));
    }

    // Writes the settings in the order given and leaves others alone. Tests that loop over one
    // model therefore carry settings from one case into the next.
    static void set(PDEDataManager& m, const Settings& settings)
    {
        // The pairs hold the keyword first, while setObjectForDataDict takes the choice first.
        for (const auto& [keyword, choice] : settings) {
            m.setObjectForDataDict(choice, keyword);
        }
    }

    ModelHarness harness;

private:
    int32_t variant_ = 5300;
};

TEST_F(Checks, InstallableOptionsReadTheSettings)
{
    const auto m = model({}, withoutOption(samplePpd(kReference), "InstallableFaceUPAttach"));
    // Without the option, a face-up tray in the model's list counts.
    EXPECT_TRUE(m->getInstallableFaceUPAttach());
    set(*m, {{"InstallableFaceUPAttach", "0"}});
    EXPECT_FALSE(m->getInstallableFaceUPAttach());
    EXPECT_FALSE(m->isFaceUPTray());

    struct Case {
        const char* finisher;
        const char* mailbin;
        int64_t wanted;
    };
    // Mail bin 6 is reported as 1 under finisher mode 3, but stays 6 under mode 2; mail bin 5
    // passes unchanged in mode 3. The finisher and the mail bin thus have to be set together.
    for (const Case c : {Case{"3", "6", 1}, Case{"2", "6", 6}, Case{"3", "5", 5}}) {
        set(*m, {{"InstallableFinisherMode", c.finisher}, {"InstallableMailbin", c.mailbin}});
        EXPECT_EQ(m->getInstallableMailbin(), c.wanted) << c.finisher << "/" << c.mailbin;
    }
    EXPECT_EQ(m->getInstallableMultiBinMode(), 0);
    EXPECT_EQ(m->getInstallableColorMonoMode(), 1);
    EXPECT_EQ(m->getInstallableOptMPTray(), 0);
    EXPECT_FALSE(m->getInstallbaleDuplex());
    set(*m, {{"InstallableRAMDisk", "1"}});
    // A RAM disk does not count as the hard disk unit, but it does satisfy the combined query
    // below.
    EXPECT_FALSE(m->getInstallableHDDUnit());
    EXPECT_TRUE(m->getInstallableHDDRAM());
}

TEST_F(Checks, OrientationRulesFollowLayoutBookletAndPaper)
{
    auto host = harness.makeHost(samplePpd(kReference));
    // Cleared before the model is created, so that it starts without an orientation and the
    // portrait fallback shows.
    host->format()->orientation.reset();
    const auto m = harness.create(host);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->choiceFromKeyword("orientation-requested"), std::nullopt);
    EXPECT_TRUE(m->isPortrait());
    struct Case {
        const char* orientation;
        const char* paper;
        int32_t rows, columns;
        const char* booklet;
        bool portrait;
        int32_t staple, sheet, trustMark;
    };
    // Orientations 1 and 3 count as portrait, 2 and 4 as landscape. A 1 x 2 layout turns the sheet
    // value round: portrait gives 1 at 1 x 1 but 2 at 1 x 2, and landscape the reverse. The trust
    // mark value agrees with the sheet value except in the booklet row, where the sheet is 1 and
    // the trust mark 2.
    const Case cases[] = {
        {"3", "14", 1, 1, "0", true, 6, 1, 1}, {"4", "14", 1, 1, "0", false, 7, 2, 2},
        {"1", "13", 1, 2, "0", true, 2, 2, 2}, {"2", "13", 1, 2, "0", false, 3, 1, 1},
        {"1", "18", 2, 2, "1", true, 1, 1, 2}, {"1", "-1", 1, 1, "0", true, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.orientation) + " " + c.paper);
        set(*m, {{"orientation-requested", c.orientation},
                 {"KlxpagePaperSizeCode", c.paper},
                 {"KlxpageBookletSwitch", c.booklet}});
        // The layout goes into the host's settings, not through a keyword. The model already
        // exists at this point, so the expected values also require that it reads the layout
        // afresh for each case.
        host->settings()->setValue("com.apple.print.PrintSettings.PMLayoutRows", Value(c.rows));
        host->settings()->setValue("com.apple.print.PrintSettings.PMLayoutColumns", Value(c.columns));
        EXPECT_EQ(m->isPortrait(), c.portrait);
        EXPECT_EQ(m->getStaplePaperOrientation(), c.staple);
        EXPECT_EQ(m->getLayoutPageForOrientation(), c.sheet);
        EXPECT_EQ(m->getTrustMarkPaperSizeForOrientation(), c.trustMark);
    }
}

TEST_F(Checks, PredicatesReadTheCurrentSettings)
{
    const auto m = model();
    struct Case {
        const char* name;
        Settings settings;
        bool reserveInfo, passwordInfo, colour, advanced, allMailbins;
    };
    // The cases run in order on one model and build on each other. "reserve named" needs the
    // switch set by the row before it, "reserve mode 4" changes just the pass of the row above,
    // and the last row has colour false because "mono" left the colour mode at 0. Moving a row
    // changes what the later ones test.
    const Case cases[] = {
        {"all off", {{"KlxpageReserveJobSwitch", "0"}, {"KlxpagePasswordPrint", "0"}}, true, true, true, false, false},
        {"reserve without names", {{"KlxpageReserveJobSwitch", "1"}}, false, true, true, false, false},
        {"reserve named",
         {{"KlxpageReserveJobUserName", "u"}, {"KlxpageReserveJobJobName", "j"}},
         true,
         true,
         true,
         false,
         false},
        {"reserve mode 4 short",
         {{"KlxpageReserveJobMode", "4"}, {"KlxpageReserveJobJobPass", "123"}},
         false,
         true,
         true,
         false,
         false},
        {"reserve mode 4", {{"KlxpageReserveJobJobPass", "1234"}}, true, true, true, false, false},
        {"password print",
         {{"KlxpagePasswordPrint", "1"},
          {"KlxpagePasswordUserName", "u"},
          {"KlxpagePasswordJobName", "j"},
          {"KlxpagePasswordPass", "12345"}},
         true,
         false,
         true,
         false,
         false},
        {"password of 4", {{"KlxpagePasswordPass", "1234"}}, true, true, true, false, false},
        {"mono", {{"KlxpageColorMode", "0"}}, true, true, false, false, false},
        {"mail bins as one",
         {{"InstallableFinisherMode", "3"}, {"InstallableMailbin", "0"}},
         true,
         true,
         false,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(*m, c.settings);
        // True means that nothing needed is lacking, so it also holds with the switch off. In mode
        // 4 the pass "123" fails and "1234" is accepted.
        EXPECT_EQ(m->isReserveJobInfo(), c.reserveInfo);
        // The names are the same in both password rows, so the length decides: "12345" fails and
        // "1234" passes.
        EXPECT_EQ(m->isPasswordPrintInfo(), c.passwordInfo);
        EXPECT_EQ(m->isColorModeSetting(), c.colour);
        EXPECT_EQ(m->isAdvancedSettingMode(), c.advanced);
        EXPECT_EQ(m->isSelectAllMailbin(), c.allMailbins);
    }
    set(*m, {{"KlxpagePaperSizeCode", "20"}, {"KlxpagePaperType", "14"}});
    EXPECT_TRUE(m->isPostcardAlertPaperSize());
    EXPECT_TRUE(m->isPostcardAlertPaperType());
    EXPECT_TRUE(m->isOutputTray());
    EXPECT_FALSE(m->isChangeCodeFilter());

    // A colour host-based model is always in the advanced mode in mono.
    const auto hostBased = harness.createFor(samplePpd(160));
    // Stops the test here if no model could be made, since the next lines dereference it.
    ASSERT_NE(hostBased, nullptr);
    set(*hostBased, {{"KlxpageColorMode", "0"}});
    EXPECT_TRUE(hostBased->isAdvancedSettingMode());
}

TEST_F(Checks, CustomPaperAgainstTheFaceUpAndFaceDownLimits)
{
    struct Case {
        int width, height;
        const char* stacker;
        bool faceUp;
    };
    // A4 is 2100 x 2970 tenths of a millimetre.
    for (const Case c : {Case{2500, 3000, "1", true}, Case{2000, 2900, "1", false}, Case{2500, 3000, "2", false}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " " + c.stacker);
        // The limits belong to the model table, so each case needs a model of its own. Both sides
        // get the same limits, which leaves the stacker to decide which check applies.
        const auto m = model({{"CustomNotFaceDownWidth", Value(c.width)},
                              {"CustomNotFaceDownHeight", Value(c.height)},
                              {"CustomNotFaceUpWidth", Value(c.width)},
                              {"CustomNotFaceUpHeight", Value(c.height)}});
        set(*m, {{"KlxpageStacker", c.stacker}});
        // Code "-1" is custom paper. Against 2500 x 3000 the page is below both limits, 2100 <
        // 2500 and 2970 < 3000, and stacker 1 gives true. Against 2000 x 2900 it exceeds both and
        // the answer is false. With stacker 2 the face-up check is false whatever the limits.
        EXPECT_EQ(m->checkStackerFaceUpFromPaperSize("-1"), c.faceUp);
        // The face-down side takes paper at least as large as its limit.
        EXPECT_EQ(m->checkStackerFaceDownFromPaperSize("-1"),
                  std::string_view(c.stacker) == "2" && (2100 >= c.width || 2970 >= c.height));
    }
}

TEST_F(Checks, PaperTypeProblemsByDeviceMode)
{
    // Types 3 to 6 feed from anywhere on the reference model.
    const auto m = model({{"NotCassettePaperTypeList", numbers({7, 8})},
                          {"NotFaceUpPaperTypeList", numbers({8})},
                          {"NotFaceDownPaperTypeList", Array{}},
                          {"NotCassette2PaperTypeList", numbers({9})}});
    set(*m, {{"KlxpageStacker", "2"}});
    struct Case {
        const char* type;
        int32_t devices;
        const char* source;
        int32_t problem;
    };
    // The feeder tray of the reference model is source 2.
    const Case cases[] = {
        {"7", 1, "2", 0}, {"8", 5, "2", 0}, {"9", 8, "2", 0}, {"7", 1, "4", 2}, {"8", 5, "4", 6},
        {"9", 8, "4", 8}, {"9", 8, "3", 0}, {"1", 0, "4", 0}, {"3", 0, "4", 0}, {"12", 0, "4", 5},
    };
    for (const Case& c : cases) {
        // Names the type and source in a failure, as several rows share a type.
        SCOPED_TRACE(std::string(c.type) + " from " + c.source);
        set(*m, {{"KlxpagePaperSource", c.source}});
        EXPECT_EQ(m->getVariousDevicesMode(c.type), c.devices);
        EXPECT_EQ(m->checkPaperType(c.type), c.problem);
    }
    // Without a type there is nothing to look up, and the answer is the same 0 as for a type that
    // fits.
    EXPECT_EQ(m->checkPaperType(std::nullopt), 0);
}

TEST_F(Checks, ColourTuningResets)
{
    // Switches on the two table flags for this variant; the resets below are checked against a
    // model that has both.
    const auto m = model({{"IsColorTuningResetMode", Value(1)}, {"S04Printer", Value(1)}});
    // Values put in place first so that a reset shows as a change and a skipped one as the old
    // value.
    const Settings tuned = {{"KlxpageBrightness", "7"},
                            {"KlxpageChroma", "7"},
                            {"KlxpageMatchingMethod", "3"},
                            {"KlxpageColorCorrection", "2"},
                            {"KlxpageGamma", "3"}};
    set(*m, tuned);
    m->resetColorSyncTuning();  // the model never asks for it
    EXPECT_EQ(m->choiceFromKeyword("KlxpageGamma"), "3");
    EXPECT_EQ(m->choiceFromKeyword("KlxpageColorCorrection"), "2");
    // Resets the matching method to 1 and the chroma to its default, but leaves the brightness at
    // 7. It has to run before resetColorTuning, which restores the brightness too and would hide
    // that difference.
    m->resetS04ColorTuning();
    EXPECT_EQ(m->choiceFromKeyword("KlxpageMatchingMethod"), "1");
    EXPECT_EQ(m->choiceFromKeyword("KlxpageChroma"), m->defaultChoiceFromKeyword("KlxpageChroma"));
    EXPECT_EQ(m->choiceFromKeyword("KlxpageBrightness"), "7");
    m->resetColorTuning();
    EXPECT_EQ(m->choiceFromKeyword("KlxpageBrightness"), m->defaultChoiceFromKeyword("KlxpageBrightness"));
}

TEST_F(Checks, CassetteGapsFillUpwardOnly)
{
    struct Case {
        List cassettes;
        int32_t lowestFill;
        List filled;
    };
    // The limit applies to the cassette below the gap, not to the number filled in: {3, 5} from 3
    // gains 4, but from 4 it stays as it is, because the gap starts at 3. Descending pairs are
    // left alone. In {3, 18, 6} the 18 is passed over, and 4 and 5 go in directly before the 6.
    const Case cases[] = {
        {{"3", "4", "6"}, 3, {"3", "4", "5", "6"}},
        {{"3", "5"}, 3, {"3", "4", "5"}},
        {{"3", "5"}, 4, {"3", "5"}},
        {{"4", "7"}, 4, {"4", "5", "6", "7"}},
        {{"5", "4"}, 3, {"5", "4"}},
        {{"7", "3"}, 4, {"7", "3"}},
        {{"3", "18", "6"}, 3, {"3", "18", "4", "5", "6"}},
        {{"1", "2"}, 3, {"1", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.cassettes) + " from " + std::to_string(c.lowestFill));
        EXPECT_EQ(fillCassetteGaps(c.cassettes, c.lowestFill), c.filled);
    }
}

TEST_F(Checks, ValidationAcceptsCorrectsOrFallsBack)
{
    // Fixes the offset range, so that the two offset rows below do not depend on the reference
    // table.
    const auto m = model({{"OffsetMin", Value(-30)}, {"OffsetMax", Value(30)}});
    struct Case {
        const char* name;
        Settings settings;
        const char* keyword;
        // No value stands for a nil candidate, which is answered with the default.
        std::optional<std::string> candidate;
        std::optional<std::string> wanted;  // "default" for the table default
    };
    // One model serves all rows, and settings stay from row to row: "reserve with a name" relies
    // on the hard disk unit installed by the row before. The offsets fit a range of -30 to 30
    // after dividing by ten and dropping the remainder: -305 becomes -30 and is kept, -311 becomes
    // -31 and falls back. A keyword outside the order yields no value at all, not a default. The
    // staple position goes to a fixed "0" while stapling is off.
    const Case cases[] = {
        {"outside the order", {}, "KlxpageNoSuchKeyword", "1", std::nullopt},
        {"flying start", {}, "KlxpageFlyingStart", "1", "default"},
        {"offset -305", {}, "KlxpageFTopOffset", "-305", "-305"},
        {"offset -311", {}, "KlxpageFTopOffset", "-311", "default"},
        {"image correction 3 at 1200 dpi mode 2",
         {{"KlxpageResolution", "3"}, {"KlxpageModeMono", "2"}},
         "KlxpageImageCorrection",
         "3",
         "default"},
        {"image correction 3 at 600 dpi", {{"KlxpageResolution", "2"}}, "KlxpageImageCorrection", "3", "3"},
        {"light 0", {}, "KlxpageLightDarkness", "0", "default"},
        {"light 5", {}, "KlxpageLightDarkness", "5", "5"},
        {"trust mark 31", {}, "KlxpageTrustMarkString", "31", "31"},
        {"trust mark 6", {}, "KlxpageTrustMarkString", "6", "default"},
        {"nil", {}, "KlxpageResolution", std::nullopt, "default"},
        {"reserve without texts", {{"InstallableHDDUnit", "1"}}, "KlxpageReserveJobSwitch", "1", "default"},
        {"reserve with a name", {{"KlxpageReserveJobUserName", "u"}}, "KlxpageReserveJobSwitch", "1", "1"},
        {"staple position without staple", {{"KlxpageStapleSwitch", "0"}}, "KlxpageStaplePos", "3", "0"},
        {"alignment 2 in mono", {{"KlxpageColorMode", "0"}}, "KlxpageTrustMarkAlignment", "2", "default"},
        {"preset 7", {{"KlxpageColorMode", "1"}}, "KlxpagePresetColor", "7", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set(*m, c.settings);
        // The default is looked up after the settings of the case are in place but before the
        // check runs, since a check may itself change settings.
        const std::optional<std::string> wanted = c.wanted == "default" ? m->getDefaultData(c.keyword) : c.wanted;
        EXPECT_EQ(m->dataValidateCheck(c.candidate, c.keyword), wanted);
    }
    // Long sizes are not one unbroken run from 40 upward: 40 and 47 belong to them, 41 does not.
    EXPECT_FALSE(PDEDataManager::isLongPaperSize("41"));
    EXPECT_TRUE(PDEDataManager::isLongPaperSize("40"));
    EXPECT_TRUE(PDEDataManager::isLongPaperSize("47"));
}

TEST_F(Checks, FinisherMode2LeavesOnlyTray4)
{
    const auto m = model();
    set(*m, {{"InstallableFinisherMode", "2"}});
    // The loop recognises a refusal by the paper source leaving "4". If "4" were the default, a
    // refused tray would look like an accepted one.
    ASSERT_NE(m->defaultChoiceFromKeyword("KlxpagePaperSource"), "4");
    List survivors;
    // Goes through the model's full range of trays, so the result does not rest on a list kept in
    // the test.
    for (const std::string& tray : m->allDataRangeArrayFromKeyword("KlxpageStacker")) {
        set(*m, {{"KlxpagePaperSource", "4"}});
        const std::optional<std::string> valid = m->dataValidateCheck(tray, "KlxpageStacker");
        // A refused tray gives the default and puts the paper source back.
        if (m->choiceFromKeyword("KlxpagePaperSource") == "4") {
            // The source stayed at "4", so the tray was accepted and has to come back unchanged.
            EXPECT_EQ(valid, tray);
            survivors.push_back(tray);
        } else {
            EXPECT_EQ(valid, m->getDefaultData("KlxpageStacker"));
        }
    }
    // Compares the whole list, so both a second survivor and a lost tray 4 fail.
    EXPECT_EQ(survivors, List{"4"});
}

TEST_F(Checks, RefusalsCorrectTheSettingsThatDependOnThem)
{
    {
        SCOPED_TRACE("duplex without the unit");
        // A model without duplex support. The booklet is switched on first so that the correction
        // below has something to undo.
        const auto m = model({{"DuplexSupport", Value(0)}});
        set(*m, {{"KlxpageBookletSwitch", "1"}});
        EXPECT_EQ(m->dataValidateCheck("1", "KlxpageDuplex"), m->getDefaultData("KlxpageDuplex"));
        // The refusal does more than return the default: it also switches off the booklet in the
        // stored settings.
        EXPECT_EQ(m->choiceFromKeyword("KlxpageBookletSwitch"), "0");
    }
    {
        SCOPED_TRACE("a cassette that is not installed");
        // Cassette 3 is the installed choice in this PPD, so source 5 is refused and source 3
        // accepted.
        const auto m = model({}, withDefault(samplePpd(kReference), "InstallableCassettes", "3"));
        set(*m, {{"KlxpagePaperType", "4"}, {"KlxpageStacker", "2"}});
        EXPECT_EQ(m->dataValidateCheck("5", "KlxpagePaperSource"), m->getDefaultData("KlxpagePaperSource"));
        // Refusing the source also puts the paper type and the output tray back to their defaults,
        // in place of the 4 and 2 set above.
        EXPECT_EQ(m->choiceFromKeyword("KlxpagePaperType"), m->defaultChoiceFromKeyword("KlxpagePaperType"));
        EXPECT_EQ(m->choiceFromKeyword("KlxpageStacker"), m->defaultChoiceFromKeyword("KlxpageStacker"));
        // The counterpart to the refusal: the installed cassette passes through the same check
        // unchanged.
        EXPECT_EQ(m->dataValidateCheck("3", "KlxpagePaperSource"), "3");
    }
    {
        SCOPED_TRACE("reserve mode 3 on a RAM disk");
        // Needs the RAM disk and the reserve switch both on: the first makes mode 3 unacceptable,
        // the second shows the correction.
        const auto m = model();
        set(*m, {{"InstallableRAMDisk", "1"}, {"KlxpageReserveJobSwitch", "1"}});
        EXPECT_EQ(m->dataValidateCheck("3", "KlxpageReserveJobMode"), m->getDefaultData("KlxpageReserveJobMode"));
        // The mode is answered with its default, and the whole reserve function is turned off with
        // it.
        EXPECT_EQ(m->choiceFromKeyword("KlxpageReserveJobSwitch"), "0");
    }
}

TEST_F(Checks, AlertsCarryTheirNumbersAndInserts)
{
    // The feeder tray of the reference model is source 2, whose PPD text is
    // "2"; resolution 1 reads "300 dpi"; source 22 has no text.
    struct Case {
        const char* name;
        platform::cf::Dict changes;
        std::function<bool(PDEDataManager&)> run;
        // What the call returns, not whether it acted: the second row returns false and still
        // shows an alert and changes the source.
        bool result;
        int32_t alert;
        // Compared in full, inserts included. An insert without text leaves a gap, so the last two
        // rows end in "from ." and "to ." at that place.
        const char* message;
        const char* source;  // afterwards
    };
    const Case cases[] = {
        {"long custom paper",
         {{"LongPaperChangeSize", Value(1000)}},
         [](PDEDataManager& m) { return m.longPaperCheck("-1", "3"); },
         true,
         8064,
         "Long paper is fed only from Multipurpose tray at resolution 300 dpi. The paper source and the resolution "
         "have been "
         "changed.",
         "2"},
        {"custom paper from a cassette",
         {{"LongPaperSupport", Value(0)}, {"CustomPaperFeedCassette", Value(1)}},
         [](PDEDataManager& m) { return m.longPaperCheck("-1", "1"); },
         false,
         8129,
         "User-defined paper sizes are fed from Multipurpose tray. The paper source has been changed.",
         "2"},
        {"long paper with a trust mark",
         {{"LongPaperSupport", Value(0)}},
         [](PDEDataManager& m) { return m.longPaperCheck("40", "3"); },
         true,
         8109,
         "The security pattern cannot be printed on long paper from Multipurpose tray, so it has been turned off.",
         "2"},
        {"long paper from a cassette",
         {{"LongPaperSupport", Value(0)}, {"TrustMarkSupportMode", Value(0)}, {"SuperFineSupport", Value(0)}},
         [](PDEDataManager& m) { return m.longPaperCheck("47", "3"); },
         true,
         8115,
         "This paper size can be fed only from Multipurpose tray. The paper source has been changed to Multipurpose "
         "tray.",
         "2"},
        {"a type no cassette feeds",
         {{"NotCassettePaperTypeList", numbers({3})}},
         [](PDEDataManager& m) {
             // Turns the chosen type into a bool so that this call fits the common signature. The
             // answer stays type 3 though no cassette feeds it; the paper source is what gives
             // way.
             return m.changeDefaultPaperType({"3", "4"}, 0) == "3";
         },
         true,
         8130,
         "Thick paper cannot be fed from a cassette. The paper source has been changed to Multipurpose tray.",
         "2"},
        {"a size for neither cassette",
         {{"NotCassette2PaperSizeList", numbers({8})}, {"NotCassettePaperSizeList2", numbers({8})}},
         [](PDEDataManager& m) { return m.checkPaperSizeList2("8", "3"); },
         true,
         8138,
         "This paper size can be fed only from . The paper source has been changed.",
         "22"},
        {"a size the second cassette lacks",
         {{"NotCassette2PaperSizeList", numbers({8})}},
         [](PDEDataManager& m) { return m.checkPaperSizeList2("8", "4"); },
         true,
         8137,
         "This paper cannot be fed from Cassette 1. The paper source has been changed to .",
         "22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = model(c.changes);
        // Starts from source 3, which none of the rows expects afterwards, so each expected source
        // proves a change.
        m->setObjectForDataDict("3", "KlxpagePaperSource");
        // Drops whatever was shown while the model was being set up; the count below is for the
        // call alone.
        harness.alerts().shown.clear();
        EXPECT_EQ(c.run(*m), c.result);
        // Asserted because the next two lines read the first alert. Exactly one alert must have
        // come up.
        ASSERT_EQ(harness.alerts().numbers(), std::vector<int32_t>{c.alert});
        EXPECT_EQ(harness.alerts().shown[0].message, c.message);
        EXPECT_EQ(harness.alerts().shown[0].mode, dialog::model::kAlertOK);
        EXPECT_EQ(m->choiceFromKeyword("KlxpagePaperSource"), c.source);
    }
}

TEST_F(Checks, LongPaperAtSuperFineFallsBackTo600Dpi)
{
    // The reference model supports super fine; on long paper from the
    // feeder tray the highest resolution still gives way.
    const auto m = model({{"LongPaperSupport", Value(0)}});
    set(*m, {{"KlxpageResolution", "3"}, {"KlxpageTrustMarkSwitch", "0"}});
    // Cleared after the settings are made, so that an alert from them would not count.
    harness.alerts().shown.clear();
    // The paper comes from tray 2 and the trust mark is off, which leaves the resolution as the
    // setting to correct. It goes from 3 to 2, and the paper source keeps its default.
    EXPECT_TRUE(m->longPaperCheck("47", "2"));
    // The trust mark row of the alert table has the same number, so the number alone does not tell
    // the two apart; the resolution checked next does.
    EXPECT_EQ(harness.alerts().numbers(), std::vector<int32_t>{8109});
    EXPECT_EQ(m->choiceFromKeyword("KlxpageResolution"), "2");
    EXPECT_EQ(m->choiceFromKeyword("KlxpagePaperSource"), m->defaultChoiceFromKeyword("KlxpagePaperSource"));
}

TEST_F(Checks, AFaceDownSizeMovesTheOutputFaceUpWithItsAlert)
{
    // Puts the size that is set below on the face-down exclusion list, so that tray 1 cannot take
    // it.
    const auto m = model({{"NotFaceDownPaperSizeList", numbers({8})}});
    set(*m, {{"KlxpagePaperSizeCode", "8"}});
    harness.alerts().shown.clear();
    // The answer is the other tray, not the refused candidate.
    EXPECT_EQ(m->dataValidateCheck("1", "KlxpageStacker"), "2");
    EXPECT_EQ(harness.alerts().numbers(), std::vector<int32_t>{8075});
    // The check has stored the tray as well as returned it; the test itself never sets the
    // stacker.
    EXPECT_EQ(m->choiceFromKeyword("KlxpageStacker"), "2");
}

}  // namespace
