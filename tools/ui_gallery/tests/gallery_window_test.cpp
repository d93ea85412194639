// The gallery's window on Qt's offscreen platform, each tab pinned as a
// reviewed picture, and a user action through its real widgets.
// VORNA_UPDATE_GOLDEN=1 writes the pictures anew; review them before
// committing.

#include "gallery_presenter.h"

#include <gtest/gtest.h>

#include "test_support/scoped_env.h"
#include "ui_qt_testing/window_harness.h"

namespace gallery {
namespace {

using ui_qt_testing::application;

TEST(GalleryWindow, EachTabMatchesItsReviewedPicture)
{
    test_support::ScopedEnv language("LANGUAGE", "en");
    const std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::open(VORNA_GALLERY_BUNDLE);
    ASSERT_TRUE(bundle);
    const platform::locale::LocalizedStrings strings = platform::locale::LocalizedStrings::load(*bundle);
    ui::BundleImages images(*bundle);
    int quits = 0;
    GalleryPresenter gallery(application().views(), application().loop(), strings, images, [&](int) { ++quits; });
    ui::Element* window = ui_qt_testing::findView("Gallery");
    ASSERT_NE(window, nullptr);
    ui::Element* tabs = ui_qt_testing::findView("Gallery", "Tabs");
    ASSERT_NE(tabs, nullptr);

    const struct {
        const char* tab;
        const char* picture;
    } pages[] = {
        {"Controls", "gallery-controls.png"}, {"Pictures", "gallery-pictures.png"}, {"Jobs", "gallery-jobs.png"}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.tab);
        ASSERT_TRUE(ui_qt_testing::choose(*tabs, page.tab));
        EXPECT_EQ(ui_qt_testing::compareScreenshot(*window, std::string(VORNA_GALLERY_TESTS) + "/" + page.picture), "");
    }

    ASSERT_TRUE(ui_qt_testing::requestClose(*window));
    EXPECT_EQ(quits, 1);
}

}  // namespace
}  // namespace gallery
