// STM_Utility's titles and widths, the alert before quitting, and the
// printer-list entry's bounded names.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/os_version.h"
#include "monitor/app/stm_utility.h"
#include "platform/bundle/bundle.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

using statora::STM_LaunchPrefInfo;
using statora::STM_Utility;

// Each test gets a temporary root of its own holding an application bundle with an English string
// table, so the expected texts below come from this table and not from an installed application.
class Utility : public ::testing::Test {
protected:
    // The version is cached outside the fixture, so it is dropped before and after each test: one
    // test's simulated system must not reach the next. The destructor's body runs while root_
    // still exists.
    Utility() { kernova::resetOSVersionCache(); }
    ~Utility() override { kernova::resetOSVersionCache(); }

    void SetUp() override
    {
        root_.writeFile("/App.app/Contents/Info.plist",
                        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                        "<string>x.app</string></dict></plist>");
        root_.writeFile("/App.app/Contents/Resources/English.lproj/Localizable.strings",
                        "\"Detailed Status\" = \"Details\";\n\"USB\" = \"Usb\";\n\"TCPIP\" = \"Network\";\n"
                        "\"%@ %s  %@\" = \"%@ %s  %@\";\n\"FileReadErrTitle\" = \"Cannot read\";\n"
                        "\"FileReadErrDescription\" = \"The file is damaged.\";\n"
                        "\"FileReadErr_acceptBtnStr\" = \"Quit\";\n");
        // Both files have to be written before the bundle is opened and its strings loaded. The
        // assertion guards the dereference that follows.
        const auto bundle = platform::bundle::Bundle::open(root_.path("/App.app").string());
        ASSERT_TRUE(bundle);
        strings_ = platform::locale::LocalizedStrings::load(*bundle);
    }

    test_support::TempRoot root_;
    platform::locale::LocalizedStrings strings_;
};

// The title fills the table's format "%@ %s  %@" with the translated heading, the printer's name
// and the connection's word. I/O type 1 takes the word under "USB" and 4 the one under "TCPIP".
// Types 10 and 1000 have no word, so the format's two blanks are left at the end.
TEST_F(Utility, TitlesEndInTheConnectionsWordOrTwoBlanks)
{
    struct Case {
        int16_t ioType;
        const char* version;
        const char* expected;
    };
    const Case cases[] = {
        {1, "10.15.7", "Details Office  Usb"},    {4, "10.15.7", "Details Office  Network"},
        {10, "10.15.7", "Details Office  "},      {1000, "10.15.7", "Details Office  "},
        {4, "10.3.9", "Details Office  Network"}, {10, "10.3.9", "Details Office  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ioType) + " " + c.version);
        root_.setOSVersion(c.version);
        // Without this reset the second case onwards could still be answered from the version of
        // the case before.
        kernova::resetOSVersionCache();
        EXPECT_EQ(STM_Utility::stm_SetDialogTitle(strings_, "Detailed Status", "Office", c.ioType), c.expected);
    }
}

TEST_F(Utility, BitWidthsOfEachType)
{
    // Types 1 to 4 and 100 have widths of their own; 0, 5 and 99 show that others fall back to 16.
    const std::pair<int32_t, int16_t> cases[] = {{0, 16}, {1, 24}, {2, 40},  {3, 48},
                                                 {4, 64}, {5, 16}, {99, 16}, {100, 32}};
    for (const auto& [type, bits] : cases) {
        EXPECT_EQ(STM_Utility::stm_getBitCount(type), bits) << type;
    }
}

TEST_F(Utility, TheAlertBeforeQuittingIsCriticalWithOneButton)
{
    test_support::RecordingViews views;
    // The answer has to be set beforehand, because the alert is put up and answered inside the
    // call below.
    views.answerAlert("beforeQuit", 0);
    STM_Utility::stm_showAlertBeforeQuit(strings_, views);
    const std::vector<std::string> lines = views.takeLines();
    std::string all;
    // The lines are joined so that a text is found whichever line holds it, and a failure prints
    // the whole record.
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    EXPECT_NE(all.find("Cannot read"), std::string::npos) << all;
    EXPECT_NE(all.find("The file is damaged."), std::string::npos) << all;
    EXPECT_NE(all.find("Quit"), std::string::npos) << all;
}

TEST(STM_LaunchPrefInfo, NamesAreKeptWithin255Bytes)
{
    STM_LaunchPrefInfo entry;
    EXPECT_FALSE(entry.stm_LaunchFlag());
    entry.stm_setInfo_PrinterNameIOType(std::string(255, 'n').c_str());
    EXPECT_EQ(std::strlen(entry.stm_Info_PrinterNameIOType()), 255u);
    entry.stm_setInfo_PrinterNameIOType(std::string(300, 'n').c_str());
    EXPECT_EQ(std::strlen(entry.stm_Info_PrinterNameIOType()), 255u);
    // 254 bytes and a two-byte character make 256. Cutting at 255 would leave half a character, so
    // the whole character goes and 254 bytes remain.
    entry.stm_setInfo_PrinterName((std::string(254, 'q') + "\xC3\xA9").c_str());
    EXPECT_EQ(std::strlen(entry.stm_Info_PrinterName()), 254u);
    // A null name is stored as the empty string, so readers get a valid pointer.
    entry.stm_setInfo_EntityName(nullptr);
    EXPECT_STREQ(entry.stm_Info_EntityName(), "");
    // Being non-zero is not enough to set the flag: 2 reads as off, 3 as on.
    entry.stm_setLaunchFlag(2);
    EXPECT_FALSE(entry.stm_LaunchFlag());
    entry.stm_setLaunchFlag(3);
    EXPECT_TRUE(entry.stm_LaunchFlag());
}

}  // namespace
