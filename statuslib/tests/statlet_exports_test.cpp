// The three exports: the road and context a status text takes, the
// language folders, the status-list values, ownership of the results, and
// the staged framework bound by name as the relay binds it.

#include "statuslib/statlet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/bundle/bundle.h"
#include "platform/cf/value.h"
#include "status_models.h"

namespace statlet_test {
namespace {

namespace fs = std::filesystem;

_ZRKStatus record(int16_t printerID, int16_t status)
{
    _ZRKStatus out{};
    out.version = 144;
    out.printerID = printerID;
    out.statusCode = status;
    return out;
}

// The text, freed the way callers free it; nullopt for NULL.
std::optional<std::string> statusText(int16_t printerID, _ZRKStatus r)
{
    const std::unique_ptr<char, decltype(&std::free)> text(OpenStatusString(printerID, "queue", 1, &r), &std::free);
    return text ? std::optional<std::string>(text.get()) : std::nullopt;
}

class Exports : public StatusRootTest {};

TEST_F(Exports, TheRoadFollowsTheRecordAndTheContextTheArgument)
{
    languages.set({"en"});
    struct Case {
        const char* name;
        int16_t argument;
        int16_t recordID;
        std::optional<std::string> text;
    } const cases[] = {
        {"tables", kGeneration3Sample, kGeneration3Sample, "A cover is open."},
        {"status list", kStatusListSample, kStatusListSample, "Cover open"},
        {"the record's list", kGeneration3Sample, kStatusListSample, "Cover open"},
        // The record's model has no list: the argument's tables speak.
        {"the argument's tables", kGeneration3Sample, 183, "A cover is open."},
        // The argument's model has no tables and no data bundle.
        {"the argument without tables", 183, kGeneration3Sample, std::nullopt},
        {"neither has a model", 9999, 9998, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(statusText(c.argument, record(c.recordID, 3010)), c.text);
    }
}

TEST_F(Exports, TheFirstLanguageFolderThereOrEnglishInItsPlace)
{
    struct Case {
        std::vector<std::string> languages;
        std::optional<std::string> text;
    } const cases[] = {
        {{"en"}, "Ready"},
        {{"ja"}, "印刷できます"},
        // No French folder: the first index already falls back to English.
        {{"fr", "ja"}, "Ready"},
        {{"de-CH", "ja"}, "Ready"},
        // None named (LANG=C): a session then lists English.
        {{}, "Ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languages.empty() ? "none" : c.languages.front());
        languages.set(c.languages);
        EXPECT_EQ(statusText(kGeneration3Sample, record(kGeneration3Sample, 1000)), c.text);
    }
    // A data bundle without the English folder: the Japanese one is taken
    // only when Japanese is preferred.
    fs::remove_all(root.path(std::string(kPageLibraries) +
                             "/VPWPrinterData/Printer197Data.bundle/Contents/Resources/English.lproj"));
    languages.set({"fr", "ja"});
    EXPECT_EQ(statusText(kGeneration3Sample, record(kGeneration3Sample, 1000)), "印刷できます");
    languages.set({"fr"});
    EXPECT_EQ(statusText(kGeneration3Sample, record(kGeneration3Sample, 1000)), std::nullopt);
}

TEST_F(Exports, TheStatusListSampleGivesItsNineValues)
{
    languages.set({"en"});
    _ZRKStatus r = record(kStatusListSample, 3010);
    const std::unique_ptr<platform::cf::Value> params(GetStsParams(&r));
    ASSERT_TRUE(params);
    const platform::cf::Dict* dict = params->asDict();
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->size(), 9u);
    const auto text = [&](const char* key) {
        const platform::cf::Value* value = params->find(key);
        const std::string* s = value != nullptr ? value->asString() : nullptr;
        return s != nullptr ? *s : std::string("<none>");
    };
    EXPECT_EQ(text("status code"), "3010");
    EXPECT_EQ(text("outline string"), "Cover open");
    EXPECT_EQ(text("main string"), "Close the front cover.");
    EXPECT_EQ(text("image code"), "Y");
    EXPECT_EQ(text("monitoring code"), "Not Ready");
    EXPECT_EQ(statusText(kStatusListSample, r), "Cover open");
}

TEST_F(Exports, NoRecordOrNoListGivesNothing)
{
    languages.set({"en"});
    EXPECT_EQ(OpenStatusString(kGeneration3Sample, "queue", 1, nullptr), nullptr);
    EXPECT_EQ(GetStsParams(nullptr), nullptr);
    _ZRKStatus tables = record(kGeneration3Sample, 1000);
    EXPECT_EQ(GetStsParams(&tables), nullptr);
    // A list model whose list is gone.
    fs::remove_all(root.path(std::string(kPageLibraries) + "/VPWPrinterData/Printer198Data.bundle"));
    EXPECT_EQ(statusText(kStatusListSample, record(kStatusListSample, 1000)), std::nullopt);
    // A printer name past 255 bytes is only kept, cut.
    const std::string longName(600, 'q');
    const std::unique_ptr<char, decltype(&std::free)> text(
        OpenStatusString(kGeneration3Sample, longName.c_str(), 1, &tables), &std::free);
    EXPECT_STREQ(text.get(), "Ready");
}

TEST_F(Exports, TheStagedFrameworkIsBoundByName)
{
    languages.set({"en"});
    std::optional<platform::bundle::Bundle> statlet =
        platform::bundle::Bundle::open(root.path(std::string(kPageLibraries) + "/Statlet.framework").string());
    ASSERT_TRUE(statlet);
    ASSERT_EQ(statlet->load(), 0);
    decltype(OpenStatusString)* openStatusString = nullptr;
    decltype(GetStsParams)* getStsParams = nullptr;
    decltype(getSupplyLevel)* supplyLevel = nullptr;
    ASSERT_EQ(statlet->function("OpenStatusString", &openStatusString), 0);
    ASSERT_EQ(statlet->function("GetStsParams", &getStsParams), 0);
    ASSERT_EQ(statlet->function("getSupplyLevel", &supplyLevel), 0);

    _ZRKStatus r = record(kGeneration3Sample, 3010);
    char* text = openStatusString(kGeneration3Sample, "queue", 1, &r);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "A cover is open.");
    std::free(text);

    _ZRKStatus listed = record(kStatusListSample, 3010);
    const std::unique_ptr<platform::cf::Value> params(getStsParams(&listed));
    ASSERT_TRUE(params);
    EXPECT_EQ(params->asDict()->size(), 9u);

    r.restOfToner = 45;
    VPST_SuppliesInfo entries[kVPSTMaxSupplies]{};
    VPST_InfoArray info{kVPSTMaxSupplies, entries};
    EXPECT_EQ(supplyLevel(kGeneration3Sample, "queue", 1, &r, &info), 0);
    // Yellow, magenta and cyan toner (all at 0) come first.
    ASSERT_GE(info.mCount, 4);
    EXPECT_STREQ(entries[3].mDescription, "Black Toner Cartridge TN-C61K");
    EXPECT_EQ(entries[3].mSuppliesLevel, 45);
}

}  // namespace
}  // namespace statlet_test
