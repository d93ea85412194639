// The guide viewer over the Qt views on the offscreen platform, drawing the
// sample troubleshooting manual's paper-jam page with the job filter's own
// interpreter, compared with its reviewed picture in screenshots/; after a
// reviewed change, rerun with VORNA_UPDATE_GOLDEN=1 to write it anew.

#include <gtest/gtest.h>

#include "filter/jobrun/sheet_page_drawer.h"
#include "monitor/app/stm_pdf_viewer.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "test_support/temp_root.h"
#include "ui_qt_testing/window_harness.h"

namespace {

using ui_qt_testing::application;

constexpr const char* kTroubleshooting = "/Library/Printers/VORNA/ZavadEduzero/Guides/C6100/Troubleshooting.pdf";
// The manual's contents page, then cover open, paper out, waste toner
// full and the paper jam.
constexpr int32_t kJamPage = 5;

TEST(PDFViewerQt, TheJamPageOfTheSampleManualIsDrawnByTheInterpreter)
{
    test_support::TempRoot root;
    filter::jobrun::registerSheetPageDrawer();
    platform::locale::LocalizedStrings strings;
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
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*window, VORNA_VIEWER_SCREENSHOTS "/pdf_viewer_jam.png"), "");

    ASSERT_TRUE(ui_qt_testing::requestClose(*window));
    ui_qt_testing::settle();
    EXPECT_EQ(closed, 1);
    platform::gfx::setPDFPageDrawer(nullptr);
}

}  // namespace
