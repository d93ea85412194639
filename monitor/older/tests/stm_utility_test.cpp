// The older monitor's STM_Utility: its bit widths, the title and the alert
// before quitting.

#include <gtest/gtest.h>

#include <string>

#include "common/os_version.h"
#include "monitor/older/stm_utility.h"
#include "platform/bundle/bundle.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

using statora3::STM_Utility;

// Checks STM_Utility through its static calls alone: a table of kinds against expected bit counts,
// where kinds outside the known ones (-1, 99) fall back to 16, then a title and an alert built
// from strings loaded out of a bundle made in a temporary root.
TEST(OlderUtility, BitWidthsOfEachKind)
{
    // Kinds 3 and 4 are the newer monitor's 48 and 64 bits: 16 here.
    const std::pair<int16_t, int16_t> cases[] = {{0, 16}, {1, 24},  {2, 40},  {3, 16},
                                                 {4, 16}, {-1, 16}, {99, 16}, {100, 32}};
    for (const auto& [kind, bits] : cases) {
        EXPECT_EQ(STM_Utility::stm_getBitCount(kind), bits) << kind;
    }
}

TEST(OlderUtility, TitleAndAlertBeforeQuitting)
{
    kernova::resetOSVersionCache();
    test_support::TempRoot root;
    root.writeFile("/App.app/Contents/Info.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                   "<string>x.app</string></dict></plist>");
    // The values differ from their keys, so a key returned untranslated would fail the checks
    // below.
    root.writeFile("/App.app/Contents/Resources/English.lproj/Localizable.strings",
                   "\"Status\" = \"State\";\n\"TCPIP\" = \"Network\";\n\"FileReadErrTitle\" = \"Cannot read\";\n"
                   "\"FileReadErrDescription\" = \"The file is damaged.\";\n"
                   "\"FileReadErr_acceptBtnStr\" = \"Quit\";\n");
    const auto bundle = platform::bundle::Bundle::open(root.path("/App.app").string());
    ASSERT_TRUE(bundle);
    const auto strings = platform::locale::LocalizedStrings::load(*bundle);
    root.setOSVersion("10.5.8");
    // Dropped again after the version is written, so that a value cached earlier cannot hide
    // 10.5.8.
    kernova::resetOSVersionCache();
    // I/O type 4 ends the title with the "TCPIP" string; type 10 adds no word, yet both spaces
    // after the name stay.
    EXPECT_EQ(STM_Utility::stm_SetDialogTitle(strings, "Status", "Office", 4), "State Office  Network");
    EXPECT_EQ(STM_Utility::stm_SetDialogTitle(strings, "Status", "Office", 10), "State Office  ");

    test_support::RecordingViews views;
    // The answer is set before the call that shows the alert.
    views.answerAlert("beforeQuit", 0);
    STM_Utility::stm_showAlertBeforeQuit(strings, views);
    std::string all;
    // Joined into one text, so the check depends on neither the order nor the layout of the
    // recorded lines.
    for (const std::string& line : views.takeLines()) {
        all += line + "\n";
    }
    for (const char* text : {"Cannot read", "The file is damaged.", "Quit"}) {
        EXPECT_NE(all.find(text), std::string::npos) << all;
    }
    // Keeps 10.5.8 from reaching later tests in the same process.
    kernova::resetOSVersionCache();
}

}  // namespace
