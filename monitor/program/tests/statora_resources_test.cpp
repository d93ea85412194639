// The staged monitors' own resources and the sample printers' data bundles:
// strings tables that parse, in both languages with the same keys, read in
// the user's language, and a picture for every name the evaluator and the
// consumables tab and its parts pages give.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/app/stm_tab2_rules.h"
#include "monitor/app/stm_url_manager.h"
#include "monitor/status/stm_bundle.h"
#include "monitor/status/stm_check_status.h"
#include "platform/bundle/bundle.h"
#include "platform/cf/strings_table.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/bundle_images.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

// Checks the installed bundles by looking names up in them: strings by key, pictures by file name.
// Each test makes its own TempRoot and resolves the installed paths below it, so the tests share
// only the two constants here and can run in any order. Where it can, a test takes its names from
// the monitor's own functions, so a name added there without a matching resource fails here.
// Pictures are checked for presence, not for what they show.
constexpr const char* kUtilities = "/Library/Printers/VORNA/ZavadEduzero/Utilities/";
const std::vector<std::string> kApplications = {"Statora.app", "Statora3.app"};

TEST(MonitorResources, TheStringsAreReadInTheUsersLanguage)
{
    test_support::TempRoot root;
    struct Case {
        const char* language;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"en", "STR_9001", "Status unknown"},
        {"en", "TEXT_9011", "Quit ^0"},
        {"en", "STRN_137_23", ", "},
        {"ja", "STR_9001", "状態がわかりません"},
        {"ja", "TEXT_9011", "^0 を終了"},
        {"ja", "STRN_137_23", "、"},
        // A language the monitors do not have falls back to English.
        {"fr", "STR_9001", "Status unknown"},
    };
    // Seven cases for each of the two applications make fourteen lookups, so a text that differs
    // between the bundles fails for one of them.
    for (const std::string& application : kApplications) {
        for (const Case& c : cases) {
            SCOPED_TRACE(application + " " + c.language + " " + c.key);
            // The language must be set before the bundle is opened below. Both are made anew for
            // each case, so a lookup starts from its own case's language.
            test_support::ScopedEnv language("LANGUAGE", c.language);
            const std::optional<statora::STM_Bundle> bundle =
                statora::STM_Bundle::open(root.path(kUtilities + application).string());
            // ASSERT ends the whole test here because the next line dereferences the bundle; the
            // EXPECT there lets the remaining cases run on.
            ASSERT_TRUE(bundle.has_value());
            // Comparing whole optionals makes a missing key an ordinary failure instead of a read
            // of an empty optional.
            EXPECT_EQ(bundle->find(c.key), std::optional<std::string_view>(c.text));
        }
    }
}

// A table that does not parse would leave every text a key.
TEST(MonitorResources, BothLanguagesParseAndHoldTheSameKeys)
{
    test_support::TempRoot root;
    std::vector<std::string> folders;
    for (const std::string& application : kApplications) {
        // The trailing slash matters: the language folder's name is appended directly to each
        // entry.
        folders.push_back(kUtilities + application + "/Contents/Resources/");
    }
    for (const int id : {160, 167, 170, 179, 197}) {
        // The id goes into the bundle's name, so 160 gives Printer160Data.bundle.
        folders.push_back("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/VPWPrinterData/Printer" +
                          std::to_string(id) + "Data.bundle/Contents/Resources/");
    }
    // The resulting vectors compare element by element, so both tables must yield the same keys in
    // the same order; the texts are left out because they differ by language.
    const auto keysOf = [](const platform::cf::StringsTable& table) {
        std::vector<std::string> keys;
        for (const auto& [key, text] : table) {
            keys.push_back(key);
        }
        return keys;
    };
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        const auto english = platform::cf::readStringsFile(root.path(folder + "English.lproj/Localizable.strings"));
        const auto japanese = platform::cf::readStringsFile(root.path(folder + "Japanese.lproj/Localizable.strings"));
        ASSERT_TRUE(english.has_value());
        ASSERT_TRUE(japanese.has_value());
        // Two empty tables would have equal key lists, so the comparison below proves something
        // only once this holds.
        EXPECT_FALSE(english->empty());
        EXPECT_EQ(keysOf(*english), keysOf(*japanese));
    }
}

// The order window names each of its rows by the row's key.
TEST(MonitorResources, EveryOrderRowHasItsName)
{
    test_support::TempRoot root;
    // The folder and the name are both character pointers here, so one has to become a std::string
    // before + can join them.
    const std::optional<platform::bundle::Bundle> bundle =
        platform::bundle::Bundle::open(root.path(std::string(kUtilities) + "Statora.app").string());
    ASSERT_TRUE(bundle.has_value());
    const platform::locale::LocalizedStrings strings = platform::locale::LocalizedStrings::load(*bundle);
    // Fields not named here keep their defaults.
    const statora::STM_OrderModel models[] = {
        {.colourPrinter = true, .colourModel = 1, .photoconductor = true},
        {.colourPrinter = true, .colourModel = 3, .multiPhotoconductor = true, .statusList = true},
    };
    for (const statora::STM_OrderModel& model : models) {
        // The callback answers "1" whatever it is asked, so only the model differs between the two
        // passes.
        for (const statora::STM_OrderItem& item :
             statora::stm_OrderItems(model, [](std::string_view) { return "1"; })) {
            EXPECT_TRUE(strings.find(item.key).has_value()) << item.key;
        }
    }
}

TEST(MonitorResources, EveryIconAndSourcePictureIsDrawn)
{
    test_support::TempRoot root;
    std::vector<std::string> names;
    // Both ends count, giving twelve codes. A name that several codes share is simply looked up
    // again.
    for (int32_t code = 2100; code <= 2111; ++code) {
        names.push_back(statora::STM_CheckStatus::stm_PrinterIconFileName(code));
    }
    // Runs over ten values, starting below zero at -1.
    for (int16_t source = -1; source <= 8; ++source) {
        names.push_back(statora::STM_CheckStatus::stm_CassetteImgFileName(source));
        const statora::STM_SourcePictures pictures = statora::stm_SourcePictures(source);
        // A source with an empty normal name adds neither picture of the pair, so a grey name is
        // checked only alongside a normal one.
        if (!pictures.normal.empty()) {
            names.push_back(pictures.normal);
            names.push_back(pictures.grey);
        }
    }
    // The parts pages' pictures; the samples list the developer units. Their
    // first icons show the pictures the blinking shows.
    for (const char* part : {"transfer", "fuser", "maintenance", "developK", "developC", "developM", "developY"}) {
        names.emplace_back(part);
    }
    // Each of these needs two pictures: paperRoller adds paperRoller and paperRoller_gray.
    for (const char* part : {"ADFmaintenance", "paperRoller", "ServicemanReplacements"}) {
        names.emplace_back(part);
        names.push_back(std::string(part) + "_gray");
    }
    for (const std::string& application : kApplications) {
        const std::optional<platform::bundle::Bundle> bundle =
            platform::bundle::Bundle::open(root.path(kUtilities + application).string());
        ASSERT_TRUE(bundle.has_value()) << application;
        platform::ui::BundleImages images(*bundle);
        // The list is gathered once and looked up in full in each application, so a picture
        // present in only one of them still fails.
        for (const std::string& name : names) {
            SCOPED_TRACE(application + " " + name);
            EXPECT_NE(images.named(name), nullptr);
        }
    }
}

// The consumables tab's arrows beside its pages and its hover buttons.
TEST(MonitorResources, ThePageArrowsAndButtonsAreDrawn)
{
    test_support::TempRoot root;
    const std::optional<platform::bundle::Bundle> bundle =
        platform::bundle::Bundle::open(root.path(std::string(kUtilities) + "Statora.app").string());
    ASSERT_TRUE(bundle.has_value());
    platform::ui::BundleImages images(*bundle);
    for (const char* name : {"prevBtn", "nextBtn", "prevBtn2", "nextBtn2"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(images.named(name), nullptr);
    }
}

}  // namespace
