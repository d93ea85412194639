// The monitor's web addresses: the unscrambled site hosts, the service's
// address for a printer and its fallback.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "infoservice/information_service.h"
#include "monitor/app/stm_url_manager.h"
#include "platform/cf/plist.h"
#include "test_support/temp_root.h"

namespace {

using statora::STM_URLManager;

TEST(URLManager, SitesAreHttps)
{
    const STM_URLManager manager;
    // Known names give a fixed https address even without a service, and an unknown name gives no
    // address rather than an empty one.
    EXPECT_EQ(manager.makeURL("OrderOnline", ""), "https://supplies.example.com/index.html");
    EXPECT_EQ(manager.makeURL("TonerCollectGuidance", ""), "https://recycling.example.com/vp_toner/");
    EXPECT_EQ(manager.makeURL("Other", ""), std::nullopt);
}

TEST(URLManager, GoVornaTakesOnlyAnHttpsAddressFromTheService)
{
    platform::cf::Value asked;
    const auto manager = [&](std::optional<std::string> answer) {
        return STM_URLManager([&asked, answer](platform::cf::Value* request) -> platform::cf::Value* {
            asked = *request;
            // Releasing the pointer hands the value to the caller. Null means the service has no
            // answer.
            return answer ? std::make_unique<platform::cf::Value>(*answer).release() : nullptr;
        });
    };
    // The request is compared as a whole, so a missing, changed or additional key fails the test.
    platform::cf::Value expected;
    expected.set("CTI", "51");
    expected.set("PRN", "Printer A");
    expected.set("WSI", "1");
    struct Case {
        std::optional<std::string> answer;
        std::string opened;
    };
    const std::string fallback = "https://supplies.example.com/index.html";
    // The scheme is matched without regard to case and the accepted address is opened exactly as
    // given. An https address with no host, with or without a path, counts as no address.
    const Case cases[] = {
        {"https://shop.example.net/p?id=7", "https://shop.example.net/p?id=7"},
        {"HTTPS://shop.example.net/", "HTTPS://shop.example.net/"},
        {"http://shop.example.net/", fallback},
        {"file:///etc/passwd", fallback},
        {"https://", fallback},
        {"https:///path", fallback},
        {"", fallback},
        {std::nullopt, fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or("(none)"));
        EXPECT_EQ(manager(c.answer).makeURL("GoVorna", "Printer A"), c.opened);
        EXPECT_EQ(asked, expected);
    }
    // A manager made without a service goes straight to the fallback.
    EXPECT_EQ(STM_URLManager().makeURL("GoVorna", "Printer A"), fallback);
    // An answer that is not a text is no address.
    const STM_URLManager number(
        [](platform::cf::Value*) { return std::make_unique<platform::cf::Value>(7).release(); });
    EXPECT_EQ(number.makeURL("GoVorna", "Printer A"), fallback);
}

// The monitor's own service answers the administrator's address.
TEST(URLManager, GoVornaThroughTheInformationService)
{
    const test_support::TempRoot root;
    const STM_URLManager manager(VORNAInformationService_getGoVornaURL);
    const std::string fallback = "https://supplies.example.com/index.html";
    // No settings file has been written under the temporary root yet, so the service has no
    // address to give.
    EXPECT_EQ(manager.makeURL("GoVorna", "Office"), fallback);
    // The same manager is asked after each rewrite of the settings file, so the second round also
    // shows that the first address is not remembered: the http one must lead to the fallback, not
    // to the earlier https address.
    for (const char* address : {"https://info.example.org/office", "http://info.example.org/office"}) {
        SCOPED_TRACE(address);
        platform::cf::Value settings;
        settings.set(infoservice::kKeyAddress, address);
        root.writeFile(infoservice::kSettingsPath, platform::cf::writeXmlPlist(settings));
        EXPECT_EQ(manager.makeURL("GoVorna", "Office"),
                  std::string_view(address).starts_with("https:") ? address : fallback);
    }
}

TEST(URLManager, UnscramblingStopsAtTheBuffer)
{
    char scrambled[STM_URLManager::kBufferSize];
    std::memset(scrambled, 0x7f, sizeof scrambled);  // no terminating zero
    char out[STM_URLManager::kBufferSize];
    // Filled with a letter so that the zero checked at the end can only have been written by
    // encodeURL.
    std::memset(out, 'x', sizeof out);
    STM_URLManager::encodeURL(scrambled, out);
    EXPECT_EQ(out[STM_URLManager::kBufferSize - 1], '\0');
    // The full length shows that the text runs right up to the last byte, with no earlier zero:
    // the input is used as far as the buffer allows and only the final place is kept for the end
    // mark.
    EXPECT_EQ(std::strlen(out), STM_URLManager::kBufferSize - 1);

    char none[STM_URLManager::kBufferSize] = {};
    STM_URLManager::getURL(none, "GoVorna");
    EXPECT_EQ(none[0], '\0');
}

// Part numbers "P-" + key, except the keys listed as having none.
std::vector<std::string> orderKeys(const statora::STM_OrderModel& model, std::vector<std::string> without = {})
{
    // Flattens each row to "key=part" so a whole order list can be compared at once. The right
    // side shows which key the part number was looked up under, which can differ from the row's
    // own key.
    std::vector<std::string> keys;
    // Keys in the without list get the answer "none", and stm_OrderItems leaves such rows out of
    // its result.
    for (const auto& item : statora::stm_OrderItems(model, [&](std::string_view key) {
             for (const std::string& none : without) {
                 if (key == none) {
                     return std::string("none");
                 }
             }
             return "P-" + std::string(key);
         })) {
        // Cuts "P-" and the common prefix, 2 + 22 characters, so "P-VPST_SUPPLIES_MODELID_KTONER"
        // becomes "KTONER". A part number shorter than that would make substr throw.
        keys.push_back(item.key + "=" + item.partNumber.substr(2 + std::string("VPST_SUPPLIES_MODELID_").size()));
    }
    return keys;
}

TEST(OrderItems, RowsFollowTheModel)
{
    using V = std::vector<std::string>;
    const std::string p = "VPST_SUPPLIES_MODELID_";
    {
        SCOPED_TRACE("colour model 3: four black rows");
        // The four rows have keys of their own, but each looks up the part number of KTONER. There
        // is no maintenance row, since statusList is not set.
        EXPECT_EQ(orderKeys({.colourPrinter = true, .colourModel = 3}),
                  (V{p + "KKTONER=KTONER", p + "KCTONER=KTONER", p + "KMTONER=KTONER", p + "KYTONER=KTONER",
                     p + "WASTETONER=WASTETONER", p + "OILROLL=OILROLL"}));
    }
    {
        SCOPED_TRACE("colour model 2: black only; both photoconductor flags: one row");
        // With both flags set there is still a single photoconductor row. Its key is OPC, while
        // its part number is the one for KOPC.
        EXPECT_EQ(orderKeys({.colourPrinter = true,
                             .colourModel = 2,
                             .photoconductor = true,
                             .multiPhotoconductor = true,
                             .statusList = true}),
                  (V{p + "KTONER=KTONER", p + "OPC=KOPC", p + "WASTETONER=WASTETONER", p + "OILROLL=OILROLL",
                     p + "MAINTENANCE=MAINTENANCE"}));
    }
    {
        SCOPED_TRACE("colour, four photoconductors, parts without numbers dropped");
        // Magenta toner, oil roll and maintenance have no part number and vanish; the rows left
        // keep their order. The flag for several photoconductors gives four rows here, unlike in
        // colour model 2.
        EXPECT_EQ(orderKeys({.colourPrinter = true, .colourModel = 0, .multiPhotoconductor = true, .statusList = true},
                            {p + "MTONER", p + "OILROLL", p + "MAINTENANCE"}),
                  (V{p + "KTONER=KTONER", p + "CTONER=CTONER", p + "YTONER=YTONER", p + "KOPC=KOPC", p + "COPC=COPC",
                     p + "MOPC=MOPC", p + "YOPC=YOPC", p + "WASTETONER=WASTETONER"}));
    }
    {
        SCOPED_TRACE("a monochrome printer in colour model 3");
        // The colour model counts only for a colour printer: model 3 gives one black toner row
        // here instead of four.
        EXPECT_EQ(orderKeys({.colourPrinter = false, .colourModel = 3}),
                  (V{p + "KTONER=KTONER", p + "WASTETONER=WASTETONER", p + "OILROLL=OILROLL"}));
    }
}

}  // namespace
