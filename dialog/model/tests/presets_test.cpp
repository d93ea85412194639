// The preset table and the settings model's presets: which fit the model,
// their adaptation, picking one and recognising the one the settings match.

#include <gtest/gtest.h>

#include <algorithm>

#include "dialog/model/preset_access.h"
#include "model_fixture.h"
#include "platform/bundle/bundle.h"
#include "platform/cf/plist.h"

namespace {

using dialog::model::PDEBundleAccess;
using dialog::model::PDEDataManager;
using dialog::model::PDEPresetAccess;
using dialog::model::PresetDict;
using dialog_test::ModelHarness;
using dialog_test::writeModelVariant;
using platform::cf::Value;
using Names = std::vector<std::string>;

// The harness root stands in for the file system root, so this path is resolved below it. Most
// tests put their own table here; the test of the shipped table reads whatever the harness already
// provides at this place.
constexpr const char* kPresetFile =
    "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin/Contents/Resources/PresetInfo.plist";
constexpr int32_t kReference = dialog_test::kReferenceModel;

// The number goes in as text while the compatibility goes in as an integer, so tables built here
// mix both kinds of value. The loader turns integers into text, which is why lookups compare with
// strings.
platform::cf::Value preset(int number, int compatible,
                           std::initializer_list<std::pair<const char*, const char*>> entries)
{
    platform::cf::Dict dict{{"KlxpagePresetColor", Value(std::to_string(number))},
                            {"KlxPageMonoCompatible", Value(compatible)}};
    for (const auto& [keyword, choice] : entries) {
        dict.emplace(keyword, Value(choice));
    }
    return Value(std::move(dict));
}

class Presets : public ::testing::Test {
protected:
    // Replaces the whole table. Call it before the model or the access that should see it is
    // created, as the tests below do.
    void writeTable(const platform::cf::Dict& table)
    {
        harness.root().writeFile(kPresetFile, platform::cf::writeXmlPlist(Value(table)));
    }

    std::unique_ptr<PDEDataManager> model(int32_t id, const platform::cf::Dict& changes = {})
    {
        return harness.createModel(id, changes);
    }

    // The text "(none)" keeps a model without a loaded table apart from one whose table has no
    // fitting preset, which gives an empty list.
    static Names names(const PDEDataManager& m)
    {
        return m.presetAccess()->getPresetAllKeyword().value_or(Names{"(none)"});
    }

    // The test framework builds a new fixture for each test, so tables, model variants and host
    // settings do not carry over from one test to the next.
    ModelHarness harness;
};

TEST_F(Presets, TheTableLoadsFromThePluginBundleOnly)
{
    // Each step builds a new access, so nothing an earlier step loaded can answer for the table
    // now on disk.
    const auto access = [&] {
        return PDEPresetAccess(std::make_shared<const PDEBundleAccess>(dialog_test::pluginBundle(harness.root())));
    };
    {
        SCOPED_TRACE("no table yet");
        const PDEPresetAccess presets = access();
        // Nothing has called loadPresetPlugin yet. Both lookups answer nullopt in that state,
        // which callers can tell from the empty dictionary a loaded table gives for an unknown
        // name.
        EXPECT_EQ(presets.getPresetAllKeyword(), std::nullopt);
        EXPECT_EQ(presets.getPresetDataFromKeyword("Colour 02 Standard"), std::nullopt);
    }
    {
        SCOPED_TRACE("not a property list");
        // Plain text where a property list is expected: the load reports false and the access
        // stays in its unloaded state.
        harness.root().writeFile(kPresetFile, "PresetInfo");
        PDEPresetAccess presets = access();
        EXPECT_FALSE(presets.loadPresetPlugin(1));
        EXPECT_EQ(presets.getPresetAllKeyword(), std::nullopt);
    }
    {
        SCOPED_TRACE("a list at the top");
        // This file parses, but its top level is an array, and presets are looked up by name in a
        // dictionary.
        harness.root().writeFile(kPresetFile, platform::cf::writeXmlPlist(Value(platform::cf::Array{})));
        PDEPresetAccess presets = access();
        EXPECT_FALSE(presets.loadPresetPlugin(1));
    }
    {
        SCOPED_TRACE("no bundle");
        // An access over a null bundle can still be constructed; the failure shows only as a false
        // result of the load.
        PDEPresetAccess presets(std::make_shared<const PDEBundleAccess>(nullptr));
        EXPECT_FALSE(presets.loadPresetPlugin(1));
    }
    // The names differ in case to fix the sort order, "a" mixes a boolean, an integer and a real
    // number, and the last entry is text where a dictionary belongs.
    writeTable({{"b", preset(2, 0, {{"KlxpageGamma", "2"}})},
                {"B", preset(3, 0, {})},
                {"a", Value(platform::cf::Dict{
                          {"KlxpageMirror", Value(true)}, {"KlxpageScreen", Value(4)}, {"KlxpageGamma", Value(1.5)}})},
                {"not a preset", Value("text")}});
    PDEPresetAccess presets = access();
    // The argument is not checked against the table; it is kept and handed back by printerKind.
    ASSERT_TRUE(presets.loadPresetPlugin(6));
    EXPECT_EQ(presets.printerKind(), 6);
    // Byte order is table order.
    EXPECT_EQ(presets.getPresetAllKeyword(), (Names{"B", "a", "b"}));
    // The value true becomes "1" and 4 becomes "4", while the real number 1.5 has no choice text
    // and its keyword is dropped. The rest of the preset stays usable.
    EXPECT_EQ(presets.getPresetDataFromKeyword("a"), (PresetDict{{"KlxpageMirror", "1"}, {"KlxpageScreen", "4"}}));
    // Once a table is loaded, an unknown name gives an empty dictionary, not nullopt.
    EXPECT_EQ(presets.getPresetDataFromKeyword("unknown"), PresetDict{});
    // A lookup hands out a copy: changing gamma from "2" to "3" in it must leave the table at "2"
    // until setPresetData stores it.
    PresetDict copy = *presets.getPresetDataFromKeyword("b");
    copy["KlxpageGamma"] = "3";
    EXPECT_EQ(presets.getPresetDataFromKeyword("b")->at("KlxpageGamma"), "2");
    // With either the data or the name missing the call does nothing, so gamma is still "2" after
    // both. Only the complete call further down changes it to "3".
    presets.setPresetData(copy, std::nullopt);
    presets.setPresetData(std::nullopt, "b");
    EXPECT_EQ(presets.getPresetDataFromKeyword("b")->at("KlxpageGamma"), "2");
    presets.setPresetData(copy, "b");
    EXPECT_EQ(presets.getPresetDataFromKeyword("b")->at("KlxpageGamma"), "3");
    presets.removePresetDataForKey("B");
    // Without a name nothing is removed; the list below lacks only "B".
    presets.removePresetDataForKey(std::nullopt);
    EXPECT_EQ(presets.getPresetAllKeyword(), (Names{"a", "b"}));
}

TEST_F(Presets, TheShippedTableNamesOnlyTableKeywordsAndTheirChoices)
{
    // The LUT rate has a list only on models with a LUT mode.
    writeModelVariant(harness.root(), kReference, 5410, {{"LUTOutRateSupportMode", Value(2)}});
    // Both models are created after the variant file is written, since 5410 exists only through
    // that file.
    const auto m = PDEDataManager::initWithModel(kReference);
    const auto lut = PDEDataManager::initWithModel(5410);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(lut, nullptr);
    // The file is read directly and not through PDEPresetAccess, because the loader drops entries
    // it cannot use and would hide a wrong one from the checks below.
    const platform::cf::ReadResult file = platform::cf::readPlistFile(harness.root().path(kPresetFile).string());
    ASSERT_TRUE(file.ok());
    const std::span<const std::string_view> order = dialog::model::keywordTableOrder();
    std::set<std::string> numbers;
    for (const auto& [name, entry] : *file.value.asDict()) {
        SCOPED_TRACE(name);
        ASSERT_NE(entry.asDict(), nullptr);
        for (const auto& [keyword, choice] : *entry.asDict()) {
            SCOPED_TRACE(keyword);
            ASSERT_NE(choice.asString(), nullptr);
            EXPECT_NE(std::find(order.begin(), order.end(), keyword), order.end());
            // A keyword the reference model has no list for is tried on the LUT variant. If
            // neither has one, the list stays empty and the search for the choice fails, so a
            // keyword without choices is reported.
            std::vector<std::string> choices = m->getDependParamData(keyword).value_or(Names{});
            if (choices.empty()) {
                choices = lut->getDependParamData(keyword).value_or(Names{});
            }
            if (keyword == "KlxPageMonoCompatible") {
                // Compatibility describes the preset itself and is no setting with a choice list,
                // so its three values are spelled out.
                EXPECT_TRUE(*choice.asString() == "0" || *choice.asString() == "1" || *choice.asString() == "2");
            } else if (keyword == "KlxpagePresetColor") {
                // Numbers are only collected here and compared after the loop, which finds missing
                // numbers as well as unexpected ones.
                numbers.insert(*choice.asString());
            } else {
                EXPECT_NE(std::find(choices.begin(), choices.end(), *choice.asString()), choices.end());
            }
        }
    }
    // One preset per number of the model's preset modes (1 is "none").
    EXPECT_EQ(numbers, (std::set<std::string>{"2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "15",
                                              "16", "17"}));
}

TEST_F(Presets, OnlyPresetsThatFitThePrinterKindStay)
{
    // "mono" and "advanced" share number 16 and differ only in compatibility, 1 against 2, so a
    // case that keeps just one of them shows that the compatibility decided.
    writeTable({{"colour", preset(2, 0, {})},
                {"mono", preset(16, 1, {})},
                {"advanced", preset(16, 2, {})},
                {"colour 13", preset(13, 0, {})}});
    // The changes are laid over the model before it is created. The kept names are in byte order,
    // the order in which the table returns them.
    struct Case {
        const char* name;
        int32_t id;
        platform::cf::Dict changes;
        Names kept;
    };
    // Compatibility 0 stays on the colour models and 1 on kinds 1 and 2, while 2 needs LUT mode 2
    // or kind 3. Number 13 also needs automatic high quality: model 5402 switches that off and
    // loses "colour 13" but keeps "colour".
    const Case cases[] = {
        {"colour, kind 1", kReference, {}, {"colour", "colour 13", "mono"}},
        {"colour, kind 1, LUT mode 2",
         5401,
         {{"LUTOutRateSupportMode", Value(2)}},
         {"advanced", "colour", "colour 13", "mono"}},
        {"without automatic high quality", 5402, {{"AutomaticMoreHighQuality", Value(0)}}, {"colour", "mono"}},
        {"colour host-based, kind 3", 160, {}, {"advanced", "colour"}},
        {"mono, kind 2", 196, {}, {"mono"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = model(c.id, c.changes);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(names(*m), c.kept);
    }
}

TEST_F(Presets, AdaptationFollowsTheModel)
{
    const auto m = model(kReference);
    // The input mixes keywords that survive, keywords the reference model does not take, and a
    // screen value of 9 that has to give way to the model's own.
    const PresetDict raw = {{"KlxpagePresetColor", "13"}, {"KlxPageMonoCompatible", "0"}, {"KlxpageMXTech", "1"},
                            {"KlxpageMirror", "1"},       {"KlxpageScreen", "9"},         {"KlxpageColorMode", "1"},
                            {"KlxpageSettingMode", "1"},  {"KlxpageLUTOutRate", "1"},     {"KlxpageTonerSave", "1"}};
    const PresetDict adapted = m->checkPresetSupportKey(raw, "x");
    const dialog::model::TabrixAccess& model = *m->dependAccess();
    // The expected defaults are asked of the model, so the test follows its data. The MX
    // technology, colour mode, setting mode and LUT rate entries are gone, while dot correction,
    // printing mode and gamma appear although the input had none.
    PresetDict wanted = {{"KlxpagePresetColor", "13"},
                         {"KlxPageMonoCompatible", "0"},
                         {"KlxpageMirror", "1"},
                         {"KlxpageDotCorrection", std::to_string(model.getDotCorrectionDrvDefault())},
                         {"KlxpageScreen", std::to_string(m->vp4Param()->getHalftone())},
                         {"KlxpagePrintingMode", std::to_string(model.getPrintingModeDefault(true))},
                         {"KlxpageGamma", std::to_string(model.getGammaRevisionDefault())},
                         {"KlxpageTonerSave", "1"}};
    EXPECT_EQ(adapted, wanted);
}

TEST_F(Presets, PickingAndRecognisingPresets)
{
    // The model adapts every preset's gamma, screen and printing mode.
    writeTable({{"a standard", preset(2, 0, {{"KlxpageBrightness", "0"}, {"KlxpageMatchingMethod", "1"}})},
                {"b photo", preset(3, 0, {{"KlxpageBrightness", "5"}, {"KlxpageMatchingMethod", "2"}})},
                {"c mono", preset(16, 1, {{"KlxpageBrightness", "3"}})}});
    const auto m = model(kReference);
    // Colour mode is a precondition: the steps below rely on the mono preset not applying yet.
    ASSERT_TRUE(m->isColorModeSetting());
    // Takes away the marks made while the model was created, so the later call holds those made by
    // picking the preset.
    harness.newMarks();
    // Number 2 belongs to "a standard". Picking it applies the matching method from the table, and
    // also a gamma the table does not name, because adaptation added the model's default.
    EXPECT_TRUE(m->requestNewChoice("2", "KlxpagePresetColor"));
    EXPECT_EQ(m->choiceFromKeyword("KlxpageMatchingMethod"), "1");
    EXPECT_EQ(m->choiceFromKeyword("KlxpageGamma"), std::to_string(m->dependAccess()->getGammaRevisionDefault()));
    const auto marks = harness.newMarks();
    EXPECT_NE(std::find(marks.begin(), marks.end(), std::pair<std::string, std::string>{"KlxpageMatchingMethod", "1"}),
              marks.end());

    // Brightness 0 with matching method 2 fits no preset, so the number falls back to 1. Setting
    // brightness to 5 then completes "b photo", and the model recognises number 3 without a pick.
    m->requestNewChoice("2", "KlxpageMatchingMethod");
    EXPECT_EQ(m->choiceFromKeyword("KlxpagePresetColor"), "1");
    m->requestNewChoice("5", "KlxpageBrightness");
    EXPECT_EQ(m->choiceFromKeyword("KlxpagePresetColor"), "3");

    // A number no applicable preset has changes nothing.
    m->presetSettingChoice("16");
    // Number 16 is "c mono", which does not apply in colour mode. Had it been applied, brightness
    // would now be 3.
    EXPECT_EQ(m->choiceFromKeyword("KlxpageBrightness"), "5");
    EXPECT_EQ(m->choiceFromKeyword("KlxpagePresetColor"), "3");

    // With the application's colour matching only a few numbers apply.
    harness.host().settings()->setValue("AP_ColorMatchingMode", Value("AP_ApplicationColorMatching"));
    // Number 3 is refused under the application's matching and number 2 is accepted. Number 16 is
    // refused only until the colour mode below becomes "0".
    EXPECT_FALSE(m->convertPresetInfo("b photo"));
    EXPECT_TRUE(m->convertPresetInfo("a standard"));
    EXPECT_FALSE(m->convertPresetInfo("c mono"));
    m->setObjectForDataDict("0", "KlxpageColorMode");
    EXPECT_TRUE(m->convertPresetInfo("c mono"));
}

}  // namespace
