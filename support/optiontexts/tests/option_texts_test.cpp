// The option texts: which source a title or a choice text comes from, and
// every option and choice of every sample model's PPD in words, English and
// Japanese.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>

#include "optiontexts/model_texts.h"
#include "optiontexts/option_texts.h"
#include "platform/printcore/job_ppd.h"
#include "test_support/model_files.h"
#include "test_support/temp_root.h"

namespace {

using optiontexts::Choices;
using optiontexts::KeyLookup;

// A model with every capability off and the settings at their defaults.
class PlainModel : public optiontexts::TextModel {
public:
    int8_t getHostbasedPrinter() const override { return 0; }
    // Two is the smallest count for which stringsStacker gives texts.
    int32_t getOutputTrayCount() const override { return 2; }
    // One fewer than the choices of the output direction case below, which makes the two lists
    // fail to pair.
    std::vector<std::string> getOutputDirectionStringList() const override { return {"1", "2"}; }
    uint8_t getQWDVersion() const override { return 0; }
    int8_t getAutomaticMoreHighQuality() const override { return 0; }
    bool isColor600DefaultPrinter() const override { return false; }
    bool isBookletBindDiapray() const override { return false; }
    bool isLineClearDiapray() const override { return false; }
    int16_t getTrustMarkSupportMode() const override { return 0; }
    // The lowest version that monitorLabel calls "STM".
    uint8_t getVPWVersion() const override { return 4; }
    std::optional<std::string> paperTypeTitle(const KeyLookup& lookUp) const override
    {
        return lookUp("Paper Type Str_0_1");
    }
    bool isSelectAllMailbin() const override { return false; }
    bool isColorModeSetting() const override { return false; }
    bool isAdvancedSettingMode() const override { return false; }
    bool isPortrait() const override { return true; }
    std::optional<std::string> getDefaultData(std::string_view) const override { return std::nullopt; }
};

// Builds a lookup that keeps the same contract as the real tables, handing back the key when there
// is no text. The map moves into the returned function, so nothing of the caller's has to stay
// alive.
KeyLookup lookupIn(std::map<std::string, std::string, std::less<>> texts)
{
    return [texts = std::move(texts)](std::string_view key) {
        const auto found = texts.find(key);
        return found != texts.end() ? found->second : std::string(key);
    };
}

TEST(OptionTexts, ATitleIsTheSummaryTitleElseTheOwnRowsTitle)
{
    const PlainModel model;
    // Only these four keys have texts; any other lookup returns its key, which would show up in
    // the compared title.
    const KeyLookup lookUp = lookupIn({{"Summary Title_2", "Paper source"},
                                       {"Option Title_Mirror", "Mirror image"},
                                       {"Summary Title_64", "Pattern mode"},
                                       {"Paper Type Str_0_1", "Paper type"}});
    struct Case {
        const char* keyword;
        std::optional<std::string> title;
    };
    // The cases cover a summary title, an own-row title, a title made by the model, the Tiling
    // choice with the bit off, and a keyword with no row.
    const Case cases[] = {
        {"KlxpagePaperSource", "Paper source"},
        {"KlxpageMirror", "Mirror image"},
        {"KlxpagePaperType", "Paper type"},
        // On models with the tiled marks the summary gives none.
        {"KlxpageTrustMarkAlignment", "Pattern mode"},
        {"KlxpageNoSuchKeyword", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(optiontexts::optionTitle(model, c.keyword, lookUp), c.title);
    }
}

TEST(OptionTexts, AChoiceTakesItsDisplayStringElseTheOwnRowsElseItself)
{
    const PlainModel model;
    // Leaving out "Feeder Item_3" and "Image Quality_2" is deliberate: those choices must fall
    // back to their own numbers beside neighbours that do have texts.
    const KeyLookup lookUp = lookupIn({{"Feeder Item_1", "Automatic"},
                                       {"Image Quality_1", "Speed first"},
                                       {"Memory Size_%@", "%@ MB"},
                                       {"Mailbin No_%@", "Bin %@"},
                                       {"ON_OFF_0", "Off"},
                                       {"ON_OFF_1", "On"}});
    struct Case {
        const char* keyword;
        Choices choices;
        Choices texts;
    };
    // Expected texts stand in the order of the choices. For memory size the format "%@ MB" turns
    // "256" into "256 MB"; for brightness no source gives words, so "-25" stays as it is.
    const Case cases[] = {
        // A key the tables lack is no text: the choice stands.
        {"KlxpagePaperSource", {"1", "3"}, {"Automatic", "3"}},
        // Display strings that are the choices give way to the own row.
        {"KlxpageImageQuality", {"1", "2"}, {"Speed first", "2"}},
        {"KlxpageStampOrderChange", {"0", "1"}, {"Off", "On"}},
        // No display strings at all.
        {"KlxpageDotCorrection", {"1", "0"}, {"On", "Off"}},
        {"InstallableMemorySize", {"256", "512"}, {"256 MB", "512 MB"}},
        {"KlxpageMailBinNo", {"1", "2"}, {"Bin 1", "Bin 2"}},
        {"KlxpageBrightness", {"-25", "0"}, {"-25", "0"}},
        // The model names fewer output directions than there are choices:
        // the rule's texts do not pair with them.
        {"KlxpageOutputDirection", {"1", "2", "3"}, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(optiontexts::choiceTexts(model, c.keyword, c.choices, lookUp), c.texts);
    }
}

// A text that is no word: empty, a keyword (one run of letters joined in
// camel case), or a key of the tables.
std::string fault(std::string_view text)
{
    if (text.empty()) {
        return "no text";
    }
    // The camel-case check applies only to text without blanks. "PaperSource" is caught at the
    // step from "r" to "S", while "Paper Source" passes.
    const bool oneRun = text.find(' ') == std::string_view::npos;
    for (size_t i = 1; oneRun && i < text.size(); ++i) {
        // The casts matter because Japanese texts contain bytes above 0x7F, which may be negative
        // as plain char, and passing those to islower or isupper is undefined.
        if (std::islower(static_cast<unsigned char>(text[i - 1])) != 0 &&
            std::isupper(static_cast<unsigned char>(text[i])) != 0) {
            return "a keyword";
        }
    }
    // An unresolved key such as "Stacker Item_4" has a blank and skips the loop above, but its
    // underscore gives it away here. A real text containing an underscore would be reported too.
    if (text.find('_') != std::string_view::npos || text.find("%@") != std::string_view::npos) {
        return "a key";
    }
    return {};
}

// Repeats the rule of option_texts.cpp, whose own function sits in an unnamed namespace and cannot
// be called from here.
bool isNumber(std::string_view text)
{
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

TEST(OptionTexts, EveryOptionAndChoiceOfEverySamplePPDIsInWordsInBothLanguages)
{
    const test_support::TempRoot root;
    // Faults are gathered instead of asserted one at a time, so a single run lists every bad text
    // of all models and both languages.
    std::ostringstream faults;
    for (const std::string& id : test_support::modelIDList(VORNA_SAMPLE_MODEL_IDS)) {
        const std::string file = std::string(VORNA_PPD_BUILD_DIR) + "/Printer" + id + ".ppd";
        const std::unique_ptr<platform::printcore::JobPpd> ppd = platform::printcore::JobPpd::fromFile(file.c_str());
        // A PPD that cannot be read ends the test at once, as the loops below dereference it.
        ASSERT_NE(ppd, nullptr) << file;
        for (const char* language : {"en", "ja"}) {
            const std::optional<optiontexts::ModelTexts> texts = optiontexts::ModelTexts::open(std::stoi(id), language);
            ASSERT_TRUE(texts.has_value()) << id;
            for (const platform::printcore::PpdGroup& group : ppd->groups()) {
                for (const platform::printcore::PpdOption& option : group.options) {
                    const std::string where = id + " " + language + " " + option.keyword;
                    // An option without any title becomes an empty text, which fault() reports as
                    // "no text".
                    const std::string title = texts->title(option.keyword).value_or("");
                    if (const std::string f = fault(title); !f.empty()) {
                        faults << where << ": title is " << f << " (" << title << ")\n";
                    }
                    Choices choices;
                    for (const auto& choice : option.choices) {
                        choices.push_back(choice.choice);
                    }
                    const Choices shown = texts->choices(option.keyword, choices);
                    // Indexing shown by the choices is valid because choiceTexts returns exactly
                    // one text per choice.
                    for (size_t i = 0; i < choices.size(); ++i) {
                        std::string f = fault(shown[i]);
                        // A number shown unchanged is a fault unless the option is listed as
                        // numeric: "3" for KlxpagePaperSource would be reported, "-25" for
                        // KlxpageBrightness would not.
                        if (f.empty() && shown[i] == choices[i] && isNumber(shown[i]) &&
                            !optiontexts::showsNumbers(option.keyword)) {
                            f = "a bare code";
                        }
                        if (!f.empty()) {
                            faults << where << " " << choices[i] << ": " << f << " (" << shown[i] << ")\n";
                        }
                    }
                }
            }
        }
    }
    // Comparing with an empty string makes the failure message print the whole list.
    EXPECT_EQ(faults.str(), "");
}

}  // namespace
