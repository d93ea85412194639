// The panel's help button over the standard tab view: the page opened for
// each pane and security mode is the one the pane's anchor names in the
// model's help book.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialog/panes/pane_registry.h"
#include "dialog/shell/quorbel.h"
#include "model_fixture.h"
#include "test_support/recording_help_opener.h"
#include "test_support/recording_views.h"

namespace dialog::panes {
namespace {

using platform::cf::Value;

TEST(PanelHelp, EachPaneOpensItsOwnPage)
{
    struct Case {
        const char* name;
        int32_t trustMarkSupportMode;
        const char* button;
        const char* page;  // and anchor
    };
    // Mode 0x311: security mode 1 with tiled marks; 0x2: security mode 2
    // (stamps only); 0x22: the same, its pane named "security".
    const Case cases[] = {
        {"basic", 0x311, "MenuButton0", "basic.html#BasicSetting"},
        {"colour", 0x311, "MenuButton1", "graphics.html#ColorGraphicSetting"},
        {"extended", 0x311, "MenuButton2", "extended.html#ExtensionSetting"},
        {"security, mode 1", 0x311, "MenuButton3", "security.html#SecuritySetting"},
        {"reserved job", 0x311, "MenuButton4", "reserve.html#ReserveJob"},
        {"stamps, mode 2", 0x2, "MenuButton3", "stamp.html#StampmarkFunction"},
        {"stamps named security", 0x22, "MenuButton3", "security.html#SecuritySetting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog_test::ModelHarness harness;
        constexpr int32_t kVariant = 5105;
        dialog_test::writeModelVariant(harness.root(), dialog_test::kReferenceModel, kVariant,
                                       {{"TrustMarkSupportMode", Value(c.trustMarkSupportMode)}});
        const auto host = harness.makeHost(
            dialog_test::withModelNumber(dialog_test::samplePpd(dialog_test::kReferenceModel), kVariant));
        test_support::RecordingViews views;
        auto panel = shell::Quorbel::initWithCallback(host, dialog_test::pluginBundle(harness.root()), views,
                                                      standardTabViews(views));
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->supportedPPDOptionKeys().has_value());
        ASSERT_NE(panel->panelView(), nullptr);
        views.click(c.button);
        test_support::openedHelpURLs().clear();
        EXPECT_FALSE(panel->shouldShowHelp());
        ASSERT_EQ(test_support::openedHelpURLs().size(), 1U);
        const std::string& url = test_support::openedHelpURLs()[0];
        EXPECT_TRUE(url.starts_with("file://")) << url;
        EXPECT_TRUE(url.ends_with("/PageHelp/ZE%20C7900/ZE%20C7900.4.0.help/Contents/Resources/English.lproj/pages/" +
                                  std::string(c.page)))
            << url;
    }
}

}  // namespace
}  // namespace dialog::panes
