// The settings model's own display strings and summary titles: the rules
// that depend on the model and the settings, what the PPD-first operations
// take from them, and the plug-in's strings tables, which hold every key
// they ask for in both languages.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "display_strings.h"
#include "model_fixture.h"
#include "platform/cf/strings_table.h"
#include "test_support/model_files.h"
#include "test_support/scoped_env.h"

namespace {

using dialog::model::KeyLookup;
using dialog::model::PDEDataManager;
using dialog_test::ModelHarness;
using List = std::vector<std::string>;
using platform::cf::Value;

// The tests ask the model for display strings and titles through a KeyLookup of their own in place
// of the plug-in's tables, so that a result shows which key was asked for. Models come from the
// fixture, either a sample as it stands or a numbered variant with changed parameters, and
// settings are applied after creation. Later tests go through the model's own operations, where a
// PPD text comes first and the option text is the fallback. The last one records the keys asked
// for and looks them up in the English and Japanese tables.
constexpr int32_t kReference = dialog_test::kReferenceModel;  // tiled marks, booklet binding, STM
constexpr int32_t kFirstGenerationMarks = 165;
constexpr int32_t kMonitorVersion3 = 160;
// A path inside the harness's file tree; the language folder is added where a table is read.
constexpr const char* kStrings = "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin/Contents/Resources/";

// Looks texts up in a table of the test's own, and shows any other key in
// angle brackets, so that a looked-up key and a text used as it stands
// differ.
KeyLookup lookupWith(std::map<std::string, std::string, std::less<>> texts = {})
{
    // The lambda owns the map, so the lookup stays valid after this function has returned. The
    // map's std::less<> lets find take the string_view without building a string.
    return [texts = std::move(texts)](std::string_view key) {
        const auto found = texts.find(key);
        return found != texts.end() ? found->second : "<" + std::string(key) + ">";
    };
}

// Choices are texts in the model, so numbers({1, 3}) gives "1" and "3".
List numbers(std::initializer_list<int> values)
{
    List texts;
    for (const int v : values) {
        texts.push_back(std::to_string(v));
    }
    return texts;
}

// The same shorthand for model parameters, which hold real integers and not texts.
Value integers(std::initializer_list<int> values)
{
    platform::cf::Array array;
    for (const int v : values) {
        array.emplace_back(v);
    }
    return Value(std::move(array));
}

class DisplayStrings : public ::testing::Test {
protected:
    // Without changes the sample model id is created as it is. With changes a fresh variant number
    // is used instead and id plays no part, which is why those cases give 0.
    std::unique_ptr<PDEDataManager> model(int32_t id, const platform::cf::Dict& changes = {}, std::string ppd = {})
    {
        return harness.createModel(changes.empty() ? id : ++variant_, changes, std::move(ppd));
    }

    ModelHarness harness;
    // Counted up before use, so the first variant is 901. A new number for each one keeps the
    // cases of a loop from overwriting each other's files.
    int32_t variant_ = 900;
};

TEST_F(DisplayStrings, FollowTheModelAndTheSettings)
{
    struct Case {
        const char* name;
        int32_t id;
        platform::cf::Dict changes;
        std::vector<std::pair<std::string, std::string>> settings;
        const char* keyword;
        // Choices to show instead of the keyword's own list.
        std::optional<List> choices;
        // No value means that the keyword is not in the table; an empty list means that it is
        // known but has no strings to show.
        std::optional<List> strings;
    };
    // With InstallableMailbin at "0", stackers 4 and 5 take the text of 3; at "1" each has its
    // own. Some rules return fewer strings than choices: a landscape booklet gives one text for 0,
    // 1, 0. Others do not follow the choices at all: choice 1 of the output direction gives the
    // texts of 4 and 7 from the model's list, and choice 5 of the order change gives "1" and "0".
    const std::vector<Case> cases = {
        {"a keyword outside the table", kReference, {}, {}, "KlxpageNoSuchKeyword", {}, std::nullopt},
        {"a keyword of the PPD alone", kReference, {}, {}, "KlxpageSettingMode", {}, List{}},
        {"one output tray", 0, {{"OutputTrayList", integers({1})}}, {}, "KlxpageStacker", {}, List{}},
        {"stackers with all mailbins",
         kReference,
         {},
         {{"InstallableFinisherMode", "3"}, {"InstallableMailbin", "0"}},
         "KlxpageStacker",
         numbers({1, 3, 4, 5}),
         List{"<Stacker Item_1>", "<Stacker Item_3>", "<Stacker Item_3>", "<Stacker Item_3>"}},
        {"stackers with mailbins apart",
         kReference,
         {},
         {{"InstallableFinisherMode", "3"}, {"InstallableMailbin", "1"}},
         "KlxpageStacker",
         numbers({3, 4, 5}),
         List{"<Stacker Item_3>", "<Stacker Item_4>", "<Stacker Item_5>"}},
        {"mail bins are numbered in a looked-up format",
         kReference,
         {},
         {},
         "KlxpageMailBinNo",
         numbers({1, 2}),
         List{"<Mailbin No_1>", "<Mailbin No_2>"}},
        {"booklet bound, portrait",
         kReference,
         {},
         {{"orientation-requested", "3"}},
         "KlxpageBookletOpenForm",
         {},
         List{"<Booklet Bind Right>", "<Booklet Bind Left>"}},
        {"booklet bound, landscape",
         kReference,
         {},
         {{"orientation-requested", "4"}},
         "KlxpageBookletOpenForm",
         numbers({0, 1, 0}),
         List{"<Booklet Bind Top>"}},
        {"booklet opened, portrait",
         kFirstGenerationMarks,
         {},
         {{"orientation-requested", "1"}},
         "KlxpageBookletOpenForm",
         numbers({0, 1, 2}),
         List{"<Booklet Open Form_Right>", "<Booklet Open Form_Left>", "<Booklet Open Form_Left>"}},
        {"booklet opened, landscape",
         kFirstGenerationMarks,
         {},
         {{"orientation-requested", "2"}},
         "KlxpageBookletOpenForm",
         {},
         List{"<Booklet Open Form_Bottom>"}},
        {"correction 2 at photo version 0",
         0,
         {{"QWDVersion", Value(0)}},
         {},
         "KlxpageColorCorrection",
         numbers({1, 2}),
         List{"<Color Correction_1>", "<Color Correction_2>"}},
        {"correction 2 at photo version 1",
         kReference,
         {},
         {},
         "KlxpageColorCorrection",
         {},
         List{"<Color Correction_1>", "<QWD Name Text_1>"}},
        {"paper types of a host-based model",
         0,
         {{"HostbasedPrinter", Value(1)}},
         {},
         "KlxpagePaperType",
         numbers({1}),
         List{"<Paper Type Item (HostBase)_1>"}},
        {"paper types of a page-language model",
         kReference,
         {},
         {},
         "KlxpagePaperType",
         numbers({1}),
         List{"<Paper Type Item (Intelli)_1>"}},
        {"output directions from their own list",
         0,
         {{"OutputPaperDirectionStringList", integers({4, 7})}},
         {},
         "KlxpageOutputDirection",
         numbers({1}),
         List{"<OutputDirection Item_4>", "<OutputDirection Item_7>"}},
        {"the order-change switch whatever its choices",
         kReference,
         {},
         {},
         "KlxpageStampOrderChange",
         numbers({5}),
         List{"1", "0"}},
        {"choices as they stand", kReference, {}, {}, "KlxpageBookletSeparateSheet", numbers({3, 4}), numbers({3, 4})},
        {"a pattern with a blank",
         kReference,
         {},
         {},
         "orientation-requested",
         numbers({1, 2}),
         List{"<Page Orientation 1>", "<Page Orientation 2>"}},
        {"no strings", kReference, {}, {}, "KlxpageFitPage", numbers({1}), List{}},
        {"no choices", kReference, {}, {}, "KlxpagePaperSource", List{}, List{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = model(c.id, c.changes);
        ASSERT_NE(m, nullptr);
        // The settings have to be in place before the strings are asked for, since the rules read
        // orientation, finisher and mailbins from the model at that moment.
        for (const auto& [keyword, choice] : c.settings) {
            m->setObjectForDataDict(choice, keyword);
        }
        // An empty list still counts as given, so the case without choices tests an empty input
        // and not the keyword's own list.
        if (c.choices) {
            EXPECT_EQ(dialog::model::displayStringsFor(*m, c.keyword, *c.choices, lookupWith()), c.strings);
        } else {
            EXPECT_EQ(dialog::model::displayStringsOf(*m, c.keyword, lookupWith()), c.strings);
        }
    }
}

TEST_F(DisplayStrings, PresetNamesTakeTheResolutionWhereTheyHoldAPlace)
{
    // Only the text of preset 9 differs between the cases. Presets 16 and 17 keep theirs, and the
    // three drawing modes stand for the resolutions to be put in.
    const auto lookUp = [](std::string_view preset) {
        return lookupWith({{"Preset Mode_9", std::string(preset)},
                           {"Preset Mode_16", "Fine %@ %n"},
                           {"Preset Mode_17", "Photo %@"},
                           {"Drawing Mode_1", "D1"},
                           {"Drawing Mode_2", "D2"},
                           {"Drawing Mode_3", "D3"}});
    };
    struct Case {
        const char* name;
        int operationMode;  // bit 0: a 600 dpi colour model
        const char* colorMode;
        const char* preset;
        List strings;
    };
    // At colour 600 the first three characters of a text that starts with the place are dropped,
    // and a blank and the resolution follow the rest: "%@ word" becomes "word D2", and both "%@"
    // and "%@x" become " D2". Elsewhere the resolution goes in where the place stands, giving "D2
    // word". Monochrome settings leave preset 9 untouched. Other percent signs such as %s and %n
    // come out unchanged, so a looked-up text must not be handed to a formatting function.
    const Case cases[] = {
        {"a word after its place, colour 600", 1, "1", "%@ word", {"word D2", "Fine D2 %n", "Photo D3"}},
        {"a word after its place, elsewhere", 0, "1", "%@ word", {"D2 word", "Fine D2 %n", "Photo D3"}},
        {"the place alone", 1, "1", "%@", {" D2", "Fine D2 %n", "Photo D3"}},
        {"the place with less than three characters", 1, "1", "%@x", {" D2", "Fine D2 %n", "Photo D3"}},
        {"no place", 1, "1", "Plain", {"Plain", "Fine D2 %n", "Photo D3"}},
        {"a format left as it stands", 1, "1", "%@ %s %n", {"%s %n D2", "Fine D2 %n", "Photo D3"}},
        {"monochrome settings", 1, "0", "%@ word", {"%@ word", "Fine D2 %n", "Photo D3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = model(0, {{"PDEOperationMode", Value(c.operationMode)}});
        ASSERT_NE(m, nullptr);
        // Set after creation so that it overrides whatever colour mode the model started with.
        m->setObjectForDataDict(c.colorMode, "KlxpageColorMode");
        EXPECT_EQ(dialog::model::displayStringsFor(*m, "KlxpagePresetColor", numbers({9, 16, 17}), lookUp(c.preset)),
                  c.strings);
    }
}

TEST_F(DisplayStrings, TitlesFollowTheModel)
{
    struct Case {
        const char* name;
        int32_t id;
        platform::cf::Dict changes;
        const char* keyword;
        std::optional<std::string> title;
    };
    // Angle brackets mark a title that was looked up by key; titles without them, such as "Printer
    // ID" or "STM Version", are used as they stand. The paper type is called "Media type" when bit
    // 0x80 of PDEItemDisplayMode is set. No value covers both an unknown keyword and a known one
    // without a title.
    const Case cases[] = {
        {"a keyword outside the table", kReference, {}, "KlxpageNoSuchKeyword", std::nullopt},
        {"a keyword of the PPD alone", kReference, {}, "KlxpageSettingMode", std::nullopt},
        {"no title", kReference, {}, "KlxpagePresetColor", std::nullopt},
        {"looked up", kReference, {}, "KlxpagePaperSource", "<Summary Title_2>"},
        {"a fixed title", kReference, {}, "KlxpagePrinterID", "Printer ID"},
        {"no alignment title with tiled marks", kReference, {}, "KlxpageTrustMarkAlignment", std::nullopt},
        {"the alignment title of first-generation marks",
         kFirstGenerationMarks,
         {},
         "KlxpageTrustMarkAlignment",
         "<Summary Title_64>"},
        {"tiled stamp colours", kReference, {}, "KlxpageStampColor", "<Summary Title_5>"},
        {"first-generation stamp colours", kFirstGenerationMarks, {}, "KlxpageStampColor", "<Summary Title_68>"},
        {"a status monitor of version 4", kReference, {}, "_VersionInfoVPW", "STM Version"},
        {"a status monitor of version 3", kMonitorVersion3, {}, "_VersionInfoVPW", "VPW Version"},
        {"line clearing", kReference, {}, "KlxpageDotCorrection", "<Summary Title_108>"},
        {"no line clearing", kFirstGenerationMarks, {}, "KlxpageDotCorrection", "<Summary Title_DotCorrection>"},
        {"the paper type's usual word", kReference, {}, "KlxpagePaperType", "Paper type"},
        {"the paper type's other word", 0, {{"PDEItemDisplayMode", Value(0x80)}}, "KlxpagePaperType", "Media type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = model(c.id, c.changes);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(dialog::model::summaryTitleOf(*m, c.keyword, lookupWith()), c.title);
    }
}

TEST_F(DisplayStrings, TheVersionLineNamesTheKindOfStatusMonitor)
{
    // The two samples differ in their status monitor version, 4 and 3, which decides between the
    // labels STM and VPW.
    for (const auto& [id, label] : {std::pair{kReference, "/STM:"}, std::pair{kMonitorVersion3, "/VPW:"}}) {
        SCOPED_TRACE(id);
        const auto m = model(id);
        ASSERT_NE(m, nullptr);
        const std::optional<List> line = m->getDependParamDataString("_VersionInfoTitle");
        ASSERT_TRUE(line.has_value());
        // The checks below take the first element, so the test has to stop here if the list is
        // empty.
        ASSERT_EQ(line->size(), 1U);
        EXPECT_TRUE(line->front().starts_with("XML:")) << line->front();
        EXPECT_NE(line->front().find(label), std::string::npos) << line->front();
        // The version is taken from the model and not written out. Should the model have none, the
        // "?" makes the search fail with the line shown, where reading an empty optional would
        // throw.
        EXPECT_NE(line->front().find("/PPD:" + m->getDefaultData("_VersionInfoPPD").value_or("?")), std::string::npos)
            << line->front();
        EXPECT_EQ(m->getDependParamDataString("_VersionInfoPPD"), List{m->getDefaultData("_VersionInfoPPD").value()});
    }
}

// The PPD's texts come first; where it has none of its own (the keyword,
// the keyword less "Klxpage", the choice itself) the option texts serve, as
// the strings tables give them.
TEST_F(DisplayStrings, ThePPDFirstOperationsFallBackToTheOptionTexts)
{
    const auto m = model(kReference);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->stringFromKeyword("KlxpagePaperSource"), "Paper source");
    EXPECT_EQ(m->stringFromKeyword("KlxpageResolution"), "Resolution");
    EXPECT_EQ(m->stringFromKeyword("KlxpageMirror"), "Mirror image");
    EXPECT_EQ(m->stringFromKeyword("collated"), m->getLocalizedString("Summary Title_101"));
    // getLocalizedString returns an unknown key as it is, so the equality above would also hold if
    // the table lacked the entry. This check rules that out.
    EXPECT_NE(m->stringFromKeyword("collated"), "Summary Title_101");
    // The strings follow the order of the choices, on before off.
    EXPECT_EQ(m->allDataStringsFromKeyword("collated"),
              (List{m->getLocalizedString("ON_OFF_1"), m->getLocalizedString("ON_OFF_0")}));
    EXPECT_EQ(m->allDataStringsFromKeyword("KlxpageColorMode"), (List{"Color", "Monochrome"}));
    EXPECT_EQ(m->allDataStringsFromKeyword("KlxpageResolution"), (List{"300 dpi", "600 dpi", "1200 dpi"}));
    EXPECT_EQ(m->dataStringFromKeyword("KlxpagePaperSource", "3"), "Cassette 1");
    // A choice outside the model's list has no text of its own.
    EXPECT_EQ(m->dataStringFromKeyword("KlxpagePaperSource", "22"), std::nullopt);
    // The presets always show the model's own names.
    const List presets = m->allDataRangeArrayFromKeyword("KlxpagePresetColor");
    // The names themselves are left open; there has to be one for each preset in the full range,
    // so that a menu can pair them by position.
    EXPECT_EQ(m->allDataStringsFromKeyword("KlxpagePresetColor").size(), presets.size());
}

// A localized PPD speaks the dialog's language: its Japanese texts for a
// Japanese user, its own for the rest; a text that only names its option or
// choice gives way to the option texts in either language.
TEST_F(DisplayStrings, ALocalizedPPDSpeaksTheDialogsLanguage)
{
    // The sample's duplex texts replaced by others, in both languages.
    std::string ppd;
    // Copies the sample line by line: the option's own title is reworded, while its Japanese
    // title, the Japanese text of choice 1 and the language list are dropped to make room for
    // those added below. The Japanese text of choice 0 is not touched.
    std::istringstream lines(dialog_test::samplePpd(kReference));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("*OpenUI *KlxpageDuplex/")) {
            line = "*OpenUI *KlxpageDuplex/Print on both sides: PickOne";
        } else if (line.starts_with("*ja.Translation KlxpageDuplex/") || line.starts_with("*ja.KlxpageDuplex 1/") ||
                   line.starts_with("*cupsLanguages:")) {
            continue;
        }
        ppd += line + "\n";
    }
    // The language list is written again with "ja" in it, followed by new Japanese texts that
    // occur in no strings table checked here, so a match below must come from the PPD.
    ppd += "*cupsLanguages: \"ja\"\n*ja.Translation KlxpageDuplex/\u4E21\u9762\u306B\u5370\u5237: \"\"\n"
           "*ja.KlxpageDuplex 1/\u3059\u308B: \"\"\n";
    for (const char* language : {"en_US", "ja_JP"}) {
        SCOPED_TRACE(language);
        // Has to be set before the model is created and stay set while texts are read; leaving the
        // loop body puts the old value back before the next language.
        const test_support::ScopedEnv chosen{"LANGUAGE", language};
        const auto m = model(kReference, {}, ppd);
        ASSERT_NE(m, nullptr);
        const bool japanese = std::string_view(language) == "ja_JP";
        EXPECT_EQ(m->stringFromKeyword("KlxpageDuplex"),
                  japanese ? "\u4E21\u9762\u306B\u5370\u5237" : "Print on both sides");
        // Choice 1 has a text of its own in both languages, so the PPD wins. Choice 0 merely names
        // itself, so the option text is shown instead, in the language chosen.
        EXPECT_EQ(m->dataStringFromKeyword("KlxpageDuplex", "1"), japanese ? "\u3059\u308B" : "On");
        EXPECT_EQ(m->dataStringFromKeyword("KlxpageDuplex", "0"), m->getLocalizedString("ON_OFF_0"));
        // An option whose PPD title was left alone: here the option text serves in both languages.
        EXPECT_EQ(m->stringFromKeyword("KlxpagePaperSource"), m->getLocalizedString("Summary Title_2"));
    }
}

// Every key the strings and titles ask for, on every sample model in the
// settings the rules tell apart, is in both strings tables.
TEST_F(DisplayStrings, EveryKeyIsInBothStringsTables)
{
    std::set<std::string, std::less<>> keys;
    // Notes the key and returns it as the text, so the rules run on as with a real table. It
    // refers to the set above, which therefore has to outlive it.
    const KeyLookup recording = [&keys](std::string_view key) {
        keys.emplace(key);
        return std::string(key);
    };
    for (const std::string& id : test_support::modelIDList(VORNA_SAMPLE_MODEL_IDS)) {
        SCOPED_TRACE(id);
        const auto m = harness.createModel(std::stoi(id));
        ASSERT_NE(m, nullptr);
        // Orientation and colour mode change which keys some rules ask for, such as the booklet's
        // binding side or a preset's resolution. Each model is therefore walked four times, once
        // for each combination.
        for (const char* orientation : {"1", "2"}) {
            for (const char* colour : {"1", "0"}) {
                m->setObjectForDataDict(orientation, "orientation-requested");
                m->setObjectForDataDict(colour, "KlxpageColorMode");
                for (const std::string& keyword : m->getOrderArray()) {
                    // The strings are thrown away; the call is made for the keys it leaves in the
                    // set.
                    dialog::model::displayStringsOf(*m, keyword, recording);
                    dialog::model::summaryTitleOf(*m, keyword, recording);
                }
            }
        }
    }
    // With no keys collected, nothing could be missing and the test would pass without checking
    // anything. The bound catches a walk that came to little or nothing.
    ASSERT_GT(keys.size(), 100U);
    for (const char* language : {"English", "Japanese"}) {
        SCOPED_TRACE(language);
        const std::string file =
            harness.root().path(std::string(kStrings) + language + ".lproj/Localizable.strings").string();
        const std::optional<platform::cf::StringsTable> table = platform::cf::readStringsFile(file);
        ASSERT_TRUE(table.has_value()) << file;
        // Gathers the missing keys as entries in the form of the strings file, so a failure lists
        // them together and they can be copied into the table and given their texts.
        std::string missing;
        for (const std::string& key : keys) {
            if (!table->contains(key)) {
                missing += "\"" + key + "\" = \"\";\n";
            }
        }
        EXPECT_EQ(missing, "");
    }
}

}  // namespace
