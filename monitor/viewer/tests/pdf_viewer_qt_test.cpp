// The guide viewer over the Qt views on the offscreen platform, drawing the
// sample troubleshooting manual's paper-jam page with the job filter's own
// interpreter, with its own strings in the user's preferred language,
// compared with its reviewed picture in screenshots/; after a reviewed
// change, rerun with VORNA_UPDATE_GOLDEN=1 to write it anew.

#include <gtest/gtest.h>

#include <optional>

#include "filter/jobrun/sheet_page_drawer.h"
#include "monitor/app/stm_pdf_viewer.h"
#include "platform/bundle/bundle.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "test_support/preferred_languages.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"

namespace {

using ui_qt_testing::application;

constexpr const char* kTroubleshooting = "/Library/Printers/VORNA/ZavadEduzero/Guides/C6100/Troubleshooting.pdf";
// The manual's contents page, then cover open, paper out, waste toner
// full and the paper jam.
constexpr int32_t kJamPage = 5;
constexpr const char* kViewerApp = "/Library/Printers/VORNA/ZavadEduzero/Utilities/VORNAPDFViewer.app";

struct ViewerCase {
    const char* language;
    std::string picture;
};

class PDFViewerQt : public ::testing::TestWithParam<ViewerCase> {};

INSTANTIATE_TEST_SUITE_P(
    Languages, PDFViewerQt,
    ::testing::Values(ViewerCase{"en", std::string(VORNA_VIEWER_SCREENSHOTS) + "/pdf_viewer_jam.png"},
                      ViewerCase{"ja", std::string(VORNA_VIEWER_SCREENSHOTS) + "/pdf_viewer_jam_ja.png"}),
    [](const auto& info) { return std::string(info.param.language); });

TEST_P(PDFViewerQt, TheJamPageOfTheSampleManualIsDrawnByTheInterpreter)
{
    test_support::TempRoot root;
    test_support::PreferredLanguages languages{root};
    languages.set({GetParam().language});
    filter::jobrun::registerSheetPageDrawer();
    // The program's own strings, as the program loads them.
    const std::optional<platform::bundle::Bundle> bundle =
        platform::bundle::Bundle::open(root.path(kViewerApp).string());
    ASSERT_TRUE(bundle);
    const platform::locale::LocalizedStrings strings = platform::locale::LocalizedStrings::load(*bundle);
    int closed = 0;
    statora::STM_PDFViewer viewer(application().views(), strings,
                                  {.path = root.path(kTroubleshooting).string(),
                                   .modelName = "ZE C6100",
                                   .title = "ZE C6100 (MNU002)",
                                   .page = kJamPage},
                                  [&closed] { ++closed; });
    ASSERT_TRUE(viewer.show());
    ui_qt_testing::settle();
    EXPECT_EQ(viewer.page(), kJamPage);
    EXPECT_EQ(viewer.pageCount(), 13);
    const platform::ui::Element* window = ui_qt_testing::findView("viewer");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*window, GetParam().picture), "");

    ASSERT_TRUE(ui_qt_testing::requestClose(*window));
    ui_qt_testing::settle();
    EXPECT_EQ(closed, 1);
    platform::gfx::setPDFPageDrawer(nullptr);
}

}  // namespace
