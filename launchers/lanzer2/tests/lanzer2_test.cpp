// The queue launcher's parts that need no scheduler: the queue of its open
// event, its text conversion and its small model accessor.

#include "lanzer2.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/launch_event.h"
#include "test_support/model_files.h"
#include "test_support/temp_root.h"

namespace {

namespace launch = kernova::launch;
using lanzer2::TabrixAccess;
using platform::cf::Value;

TEST(Lanzer2, TheQueueOfTheOpenEvent)
{
    // 300 bytes in all, 45 more than the launcher keeps.
    const std::string longName = "q" + std::string(299, 'x');
    // 254 ASCII bytes and a two-byte character do not fit in 255.
    const std::string cutInACharacter = std::string(254, 'a') + "\xC3\xA9";
    const struct {
        const char* name;
        platform::events::Event event;
        std::optional<std::string> queue;
    } cases[] = {
        {"plain", launch::queueEvent("Office"), "Office"},
        {"cut to 255 bytes", launch::queueEvent(longName), longName.substr(0, 255)},
        {"cut before a character", launch::queueEvent(cutInACharacter), std::string(254, 'a')},
        {"ends at a NUL", launch::queueEvent(std::string("Off\0ice", 7)), "Off"},
        {"no queue parameter", platform::events::openApplicationEvent(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lanzer2::queueOfEvent(c.event), c.queue);
    }
}

// The version is changed within one test, so both sides of the 10.4 boundary are checked on the
// same text.
TEST(Lanzer2, TextIsUtf8BeforeTenFourAndAsciiFromThen)
{
    test_support::TempRoot root;
    const std::string utf8 = "B\xC3\xBCro";
    // The first byte of a two-byte character without its second, which is not valid UTF-8.
    const std::string broken = "B\xC3";
    root.setOSVersion("10.3.9");
    EXPECT_EQ(TabrixAccess::strCtoNS(utf8), utf8);
    EXPECT_EQ(TabrixAccess::strCtoNS(broken), std::nullopt);
    EXPECT_EQ(TabrixAccess::strCtoNS("ZEC5100"), "ZEC5100");
    root.setOSVersion("10.15.7");
    // The same bytes that were accepted under 10.3.9 are refused here because they are not ASCII.
    EXPECT_EQ(TabrixAccess::strCtoNS(utf8), std::nullopt);
    EXPECT_EQ(TabrixAccess::strCtoNS("ZEC5100"), "ZEC5100");
    // The explicit length of 5 keeps the NUL and the "x" in the argument; a plain literal would
    // end before them and leave the cut untested.
    EXPECT_EQ(TabrixAccess::strCtoNS(std::string("ZEC\0x", 5)), "ZEC");
}

// Model 181 loads without being written by the test, 9410 is first written into the temporary
// root, and 4711 is in neither place.
TEST(Lanzer2, TheSmallAccessorLoadsOneModel)
{
    test_support::TempRoot root;
    const std::unique_ptr<TabrixAccess> sample = TabrixAccess::initWithParam(181);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->getRCPSupport(), 1);
    EXPECT_EQ(sample->getSTMSignature(), launch::kStatusMonitorSignature);
    // The first byte is the length, 12 for "Statora3.app", and the text starts behind it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sample->getSTMName()) + 1, sample->getSTMName()[0]),
              "Statora3.app");
    EXPECT_EQ(sample->getPrinterName(), "ZE C5100");
    EXPECT_EQ(sample->getColorPrinter(), 1);
    EXPECT_EQ(sample->getDependEnv()->mPrinterID, 181);

    // A model without a second record's data still gives both records.
    test_support::writeModel(root, 9410, {{"PrinterName", Value("ZEM\xC3\xA9")}, {"HostbasedPrinter", Value(1)}});
    const std::unique_ptr<TabrixAccess> written = TabrixAccess::initWithParam(9410);
    ASSERT_NE(written, nullptr);
    // The written model does not give these keys, and both fields then read as 0. The launcher
    // takes that as no remote panel and no monitor of its own.
    EXPECT_EQ(written->getRCPSupport(), 0);
    EXPECT_EQ(written->getSTMSignature(), 0u);
    EXPECT_EQ(written->getHostbasedPrinter(), 1);
    // Not ASCII: no name.
    EXPECT_EQ(written->getPrinterName(), std::nullopt);

    // A model that cannot be loaded gives a null pointer, which LaunchSTM turns into kNoModelData.
    EXPECT_EQ(TabrixAccess::initWithParam(4711), nullptr);
}

}  // namespace
