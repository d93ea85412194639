// The tiling stamp-mark and trust-mark panes on Qt's offscreen platform: a
// user mark added and renamed through the real widgets and the real sheet,
// a line's text picked in the table's combo cell, and each pane pinned as
// pictures on a colour and a mono model.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog/markpanes/pde_tint_block_function2.h"
#include "dialog/markpanes/pde_watermark_setting2.h"
#include "mark_pane_qt_fixture.h"
#include "model_fixture.h"
#include "platform/ui/check_box.h"
#include "platform/ui/layout.h"
#include "ui_qt_testing/window_harness.h"

namespace dialog::markpanes {
namespace {

namespace ui = platform::ui;
using ui_qt_testing::application;

// What differs between the two panes: names, titles and the functions that build them, so that one
// test body can drive both. make returns the common base, which is why popupListener has to cast
// back to the concrete pane to reach its listener.
struct PaneKind {
    const char* nib;
    std::string_view target;
    const char* numberKeyword;
    const char* switchBox;
    const char* markPopup;
    const char* addTitle;
    const char* addedName;
    std::function<std::unique_ptr<panes::PDEUIManager>(MarkPaneHost&)> make;
    panes::LayoutFunction layout;
    std::function<ui::Popup::Listener&(panes::PDEUIManager&)> popupListener;
};

TEST(TilingPanesQt, AMarkIsAddedAndRenamedThroughTheWidgetsAndThePanesMatchTheirPictures)
{
    const PaneKind stamp{"PDEWatermarkSetting2",
                         security::kStampMarkTarget,
                         "KlxpageStampMarkNo",
                         "StampMarkMode",
                         "StampMarkName",
                         "Add Text Mark…",
                         "User stamps",
                         [](MarkPaneHost& h) { return std::make_unique<PDEWatermarkSetting2>(h); },
                         watermarkSetting2Layout(),
                         [](panes::PDEUIManager& p) -> ui::Popup::Listener& {
                             // A cast to a reference throws on a pane of the other kind instead of
                             // giving a null to check.
                             return dynamic_cast<PDEWatermarkSetting2&>(p).popupListener();
                         }};
    const PaneKind trust{"PDETintBlockFunction2",
                         security::kTintBlockTarget,
                         "KlxpageTrustMarkString",
                         "TintBlockMode",
                         "TintBlockString",
                         "Add Mark…",
                         "User mark",
                         [](MarkPaneHost& h) { return std::make_unique<PDETintBlockFunction2>(h); },
                         tintBlockFunction2Layout(),
                         [](panes::PDEUIManager& p) -> ui::Popup::Listener& {
                             return dynamic_cast<PDETintBlockFunction2&>(p).popupListener();
                         }};
    struct Case {
        const PaneKind* kind;
        int32_t id;
        const char* picture;
    };
    // Each pane runs on model 179 for the colour picture and 196 for the mono one. Harness, model
    // and host are new in every round, so a mark added in one does not turn up in the next.
    for (const Case& c :
         {Case{&stamp, 179, "PDEWatermarkSetting2-colour.png"}, Case{&stamp, 196, "PDEWatermarkSetting2-mono.png"},
          Case{&trust, 179, "PDETintBlockFunction2-colour.png"}, Case{&trust, 196, "PDETintBlockFunction2-mono.png"}}) {
        SCOPED_TRACE(c.picture);
        dialog_test::ModelHarness harness;
        const auto model = harness.createModel(c.id);
        ASSERT_NE(model, nullptr);
        // Both marks start switched off, set before the pane is built, so that the click on the
        // switch box below is sure to turn the marks on and not off.
        model->setObjectForDataDict("0", "KlxpageStampMarkSwitch");
        model->setObjectForDataDict("0", "KlxpageTrustMarkSwitch");
        model->setObjectForDataDict("1", "_StampTypeInd");
        QtHost host(*model, c.id, {{c.kind->nib, c.kind->layout}},
                    model::kPrefTilingStampMarks | model::kPrefTintBlocks);
        auto* tiling = dynamic_cast<security::PDETilingSecurityInfo*>(host.hub.getTilingSecurityInfo());
        ASSERT_NE(tiling, nullptr);
        prepareTilingMarks(*model, *tiling, c.kind->target, c.kind->numberKeyword);
        const std::unique_ptr<panes::PDEUIManager> pane = c.kind->make(host);
        // As in the recording fixture, the host is given its pane before the view is asked for.
        host.pane = pane.get();
        ASSERT_NE(pane->getView(), nullptr);
        auto window = application().views().window("Marks", ui::WindowKind::Normal, host);
        host.hostWindow = window.get();
        window->setContent(ui::column({ui::LayoutItem(*pane->getView())}));
        window->show();
        ui_qt_testing::settle();

        ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("Marks", c.kind->switchBox)));
        ui_qt_testing::settle();
        // Adding also makes the new mark the current one, so the number and name checked next are
        // those of the added mark.
        ASSERT_TRUE(ui_qt_testing::choose(*ui_qt_testing::findView("Marks", c.kind->markPopup), c.kind->addTitle));
        ui_qt_testing::settle();
        EXPECT_EQ(tiling->getCurrentMarkNo(), "31");
        EXPECT_EQ(tiling->getCurrentStampmarkforMarkName(), c.kind->addedName);

        // The sheet runs modally on the window; the posted work answers it.
        // The rename item is chosen from the code: the harness's choose
        // runs posted work before it picks.
        auto* marks = dynamic_cast<ui::Popup*>(ui_qt_testing::findView("Marks", c.kind->markPopup));
        ASSERT_NE(marks, nullptr);
        bool answered = false;
        // Posted before the sheet is opened, because the listener call below does not return until
        // the sheet is answered. An ASSERT in here leaves only the lambda, so answered is set last
        // and checked outside to show that the work ran to its end.
        application().loop().post([&] {
            ui_qt_testing::settle();
            ui::Element* field = ui_qt_testing::findView("SheetDialog", "SheetText");
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(ui_qt_testing::typeText(*field, "For Ann", false));
            ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("SheetDialog", "SheetOkButton")));
            answered = true;
        });
        ASSERT_TRUE(marks->selectRepresented(kRenameMark));
        // The listener is called by hand in place of a user's pick; the line before sets the item
        // that it reads from the popup.
        c.kind->popupListener(*pane).popupChose(*marks);
        ui_qt_testing::settle();
        EXPECT_TRUE(answered);
        EXPECT_EQ(tiling->getCurrentStampmarkforMarkName(), "For Ann");

        // The picture is compared after the rename, so it shows the pane switched on with a
        // renamed user mark in it.
        EXPECT_EQ(
            ui_qt_testing::compareScreenshot(*window, std::string(VORNA_MARKPANES_TESTS) + "/screenshots/" + c.picture),
            "");
        // Hidden and settled while the pane, host and model still exist, so that leftover events
        // do not run into destroyed objects. The next round opens another window under the same
        // title.
        window->hide();
        ui_qt_testing::settle();
    }
}

// The user-text item of a line's combo cell opens the user-text sheet, and a
// preset string picked there takes the line, as on the recording views.
TEST(TilingPanesQt, TheComboCellsUserTextItemOpensTheSheet)
{
    dialog_test::ModelHarness harness;
    const auto model = harness.createModel(179);
    ASSERT_NE(model, nullptr);
    model->setObjectForDataDict("0", "KlxpageStampMarkSwitch");
    model->setObjectForDataDict("1", "_StampTypeInd");
    QtHost host(*model, 179, {{"PDEWatermarkSetting2", watermarkSetting2Layout()}},
                model::kPrefTilingStampMarks | model::kPrefTintBlocks);
    auto* tiling = dynamic_cast<security::PDETilingSecurityInfo*>(host.hub.getTilingSecurityInfo());
    ASSERT_NE(tiling, nullptr);
    prepareTilingMarks(*model, *tiling, security::kStampMarkTarget, "KlxpageStampMarkNo");
    // Declared after the host and before the window, so the window is destroyed first, then the
    // pane, then the host it refers to.
    PDEWatermarkSetting2 pane(host);
    host.pane = &pane;
    ASSERT_NE(pane.getView(), nullptr);
    auto window = application().views().window("Marks", ui::WindowKind::Normal, host);
    host.hostWindow = window.get();
    window->setContent(ui::column({ui::LayoutItem(*pane.getView())}));
    window->show();
    ui_qt_testing::settle();
    // Looks the view up anew at each use, by the window's title and the view's name.
    const auto view = [](const char* name) { return ui_qt_testing::findView("Marks", name); };

    ASSERT_TRUE(ui_qt_testing::click(*view("StampMarkMode")));
    ASSERT_TRUE(ui_qt_testing::choose(*view("StampMarkName"), "Add Text Mark…"));
    const auto* placed = dynamic_cast<ui::CheckBox*>(view("StampPosition"));
    ASSERT_NE(placed, nullptr);
    // The box is clicked only when it is not yet ticked, since a click would otherwise untick it.
    ASSERT_TRUE(placed->isChecked() || ui_qt_testing::click(*view("StampPosition")));
    // The new line shows the mark's own text, 31, which is the state in which its cell offers the
    // edit item.
    EXPECT_EQ(tiling->getCurrentStampmarkforTextNo(0), "31");
    ui::Element* table = view("SecurityStringTable");
    ASSERT_NE(table, nullptr);

    bool answered = false;
    // Registered before the cell is chosen, because choosing the edit item opens the sheet and the
    // answer has to be ready by then. The flag is checked right after the choice, with no settling
    // in between, so the sheet must be finished when chooseCell returns.
    ui_qt_testing::whenShown("SheetDialog", [&] {
        ui::Element* field = ui_qt_testing::findView("SheetDialog", "SheetText");
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(ui_qt_testing::typeText(*field, "Only for Ann", false));
        ASSERT_TRUE(ui_qt_testing::click(*ui_qt_testing::findView("SheetDialog", "SheetOkButton")));
        answered = true;
    });
    ASSERT_TRUE(ui_qt_testing::chooseCell(*table, 0, "Edit Text…"));
    EXPECT_TRUE(answered);
    EXPECT_EQ(tiling->getCurrentStampmarkforUserStampText(0), "Only for Ann");

    // The texts and their numbers are read in step: the first text is picked in the cell, and the
    // first number is what the line must then hold.
    const std::vector<std::string> presets = model->allDataStringsFromKeyword("KlxpageStampSecurityString");
    const std::vector<std::string> numbers = model->allDataRangeArrayFromKeyword("KlxpageStampSecurityString");
    ASSERT_FALSE(presets.empty());
    ASSERT_TRUE(ui_qt_testing::chooseCell(*table, 0, presets.front()));
    EXPECT_EQ(tiling->getCurrentStampmarkforTextNo(0), numbers.front());
    // An unknown text is refused, which shows that the successful choices above really found their
    // items.
    EXPECT_FALSE(ui_qt_testing::chooseCell(*table, 0, "No such text"));
    window->hide();
    ui_qt_testing::settle();
}

}  // namespace
}  // namespace dialog::markpanes
