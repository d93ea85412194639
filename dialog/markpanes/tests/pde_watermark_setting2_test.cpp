// The tiling stamp-mark pane over the tiling sample models, on the
// recording views: the mark menu and its commands through the name sheet,
// the lines of a text mark, placement with its kept geometry, decorations,
// reset, and which controls the switch leaves enabled.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialog/markpanes/pde_watermark_setting2.h"
#include "dialog/markpanes/stamp_pictures.h"
#include "dialog/model/pde_util.h"
#include "dialog/security/tiling_security_info.h"
#include "platform/cf/url.h"
#include "platform/gfx/image.h"
#include "test_support/scoped_env.h"
#include "tiling_pane_fixture.h"

namespace dialog::markpanes {
namespace {

// Works the pane through its controls and checks that the current mark in tiling(), the keyword
// settings in the model and the recorded views agree. Tests call make() first, switch the mark on
// and then choose or add the mark they need, since the controls are disabled while the switch is
// off. Values written straight into tiling() stand for a state the mark already had, and the next
// action or refresh shows what the pane makes of it. Sheets, file choices and declined alerts are
// scripted before the action that asks for them.
class TilingStampPane : public TilingPaneTest<PDEWatermarkSetting2> {
protected:
    // Tests for the longer line limit or for picture marks pass "10.6.8" as the system instead.
    void make(int32_t id = 179, const char* osVersion = "10.12.6")
    {
        TilingPaneTest::make(id, osVersion, security::kStampMarkTarget, "KlxpageStampMarkNo",
                             {"PDEWatermarkSetting2", watermarkSetting2Layout()});
    }
    void chooseMark(std::string_view value) { choose("StampMarkName", value); }
    // A new user text mark, current.
    void addTextMark()
    {
        // The add command does nothing while this setting is "0", so it is set each time and the
        // helper works whatever the test did before.
        model->setObjectForDataDict("1", "_StampTypeInd");
        chooseMark(kAddTextMark);
    }
};

TEST_F(TilingStampPane, TheSwitchOffLeavesOnlyItselfEnabled)
{
    make();
    setChecked("StampMarkMode", false);
    for (const char* control :
         {"popup StampMarkName", "slider StampMarkDensitySlider", "stepper RotateAngleStep", "field RotateAngleText",
          "popup FontMenu", "popup TextStyle", "table SecurityStringTable", "button AddButton", "button DelButton",
          "checkbox StampPosition", "button SecurityStringAddButton", "button StampResetButton",
          "checkbox StampOnlyOne"}) {
        SCOPED_TRACE(control);
        EXPECT_FALSE(enabled(control));
    }
    EXPECT_TRUE(enabled("checkbox StampMarkMode"));
    setChecked("StampMarkMode", true);
    // The name popup and the reset button come back for any mark, while deleting also depends on
    // the kind of mark.
    EXPECT_TRUE(enabled("popup StampMarkName"));
    EXPECT_TRUE(enabled("button StampResetButton"));
    EXPECT_FALSE(enabled("button DelButton"));  // a preset mark
}

TEST_F(TilingStampPane, AddedTextMarksTakeTheFirstFreeNameAndThe33rdGivesAlert8102)
{
    make();
    setChecked("StampMarkMode", true);
    addTextMark();
    // User marks are numbered from 31, and the new one becomes current in the tiling data and in
    // the keyword alike.
    EXPECT_EQ(current(), "31");
    EXPECT_EQ(setting("KlxpageStampMarkNo"), "31");
    EXPECT_EQ(name(), "User stamps");
    // A text mark is stored with type "7"; a mark made from a picture gets "5" instead.
    EXPECT_EQ(tiling()->getCurrentStampmarkforSecurityType(), "7");
    EXPECT_TRUE(enabled("button DelButton"));
    addTextMark();
    EXPECT_EQ(current(), "32");
    EXPECT_EQ(name(), "User stamps1");
    // Two marks exist already, and i running from 2 to 31 adds 30 more: 32 marks, numbered 31 to
    // 62.
    for (int i = 2; i < 32; ++i) {
        addTextMark();
    }
    EXPECT_EQ(current(), "62");
    EXPECT_TRUE(harness.alerts().shown.empty());
    addTextMark();
    ASSERT_EQ(harness.alerts().numbers(), std::vector<int32_t>{8102});
    EXPECT_NE(harness.alerts().shown.front().message.find("32"), std::string::npos);
    // The refused 33rd mark must leave the last one current.
    EXPECT_EQ(current(), "62");
}

TEST_F(TilingStampPane, AddingDoesNothingUnlessTextMarksMayBeAdded)
{
    make();
    setChecked("StampMarkMode", true);
    const std::string before = current();
    // The command is chosen directly here, because addTextMark() would set this back to "1".
    model->setObjectForDataDict("0", "_StampTypeInd");
    chooseMark(kAddTextMark);
    EXPECT_EQ(current(), before);
    EXPECT_TRUE(tiling()->getDataUserKeyList().empty());
}

TEST_F(TilingStampPane, RenamingGoesThroughTheSheet)
{
    struct Case {
        const char* name;
        const char* typed;
        bool ok;
        const char* expected;
        std::vector<int32_t> alerts;
    };
    // The rows differ in the typed text, the button and the outcome. A mark's own name is not a
    // clash, so it raises no alert. The last row types 26 letters and 7 digits, 33 bytes, and
    // keeps the first 32, which drops the final "6".
    for (const Case& c : {
             Case{"a new name", "Payroll", true, "Payroll", {}},
             Case{"Cancel changes nothing", "Payroll", false, "User stamps", {}},
             Case{"another mark's name", "User stamps1", true, "User stamps", {7993}},
             Case{"the same name", "User stamps", true, "User stamps", {}},
             Case{
                 "33 bytes keep 32", "abcdefghijklmnopqrstuvwxyz0123456", true, "abcdefghijklmnopqrstuvwxyz012345", {}},
         }) {
        SCOPED_TRACE(c.name);
        make();
        setChecked("StampMarkMode", true);
        addTextMark();
        // The second mark takes the name "User stamps1", which the clash row needs. It also
        // becomes current, so "31" is chosen again below.
        addTextMark();
        chooseMark("31");
        ASSERT_EQ(current(), "31");
        harness.alerts().shown.clear();
        // Registered ahead of the rename command, since the sheet opens and ends within that
        // command.
        views().whileModal("SheetDialog", [&] {
            views().type("SheetText", c.typed);
            views().click(c.ok ? "SheetOkButton" : "SheetChancelButton");
        });
        chooseMark(kRenameMark);
        EXPECT_EQ(name(), c.expected);
        EXPECT_EQ(harness.alerts().numbers(), c.alerts);
    }
}

TEST_F(TilingStampPane, RenameAndDeleteAreOfferedForUserMarksOnly)
{
    make();
    setChecked("StampMarkMode", true);
    // This shadows the fixture's method to fix the popup's name. The call inside is qualified
    // because the lambda's own name cannot be used in its initializer.
    const auto offered = [&](std::string_view value) { return TilingPaneTest::offered("StampMarkName", value); };
    EXPECT_TRUE(offered(kAddTextMark));
    EXPECT_FALSE(offered(kRenameMark));
    EXPECT_FALSE(offered(kDeleteMark));
    EXPECT_FALSE(offered(kAddPictureMark));  // pictures only below 10.7
    addTextMark();
    EXPECT_TRUE(offered(kRenameMark));
    EXPECT_TRUE(offered(kDeleteMark));
}

TEST_F(TilingStampPane, DeletingAsksFirstAndFallsBackToTheDefaultMark)
{
    make();
    setChecked("StampMarkMode", true);
    addTextMark();
    // The queued 0 declines the first question and the mark stays. The second click finds nothing
    // queued, and the mark is deleted.
    harness.alerts().answers.push_back(0);
    views().click("DelButton");
    EXPECT_EQ(harness.alerts().numbers(), std::vector<int32_t>{8101});
    EXPECT_EQ(current(), "31");
    views().click("DelButton");
    // With the current mark gone, the keyword must not keep pointing at "31", so it returns to the
    // model's default.
    EXPECT_EQ(setting("KlxpageStampMarkNo"), model->defaultChoiceFromKeyword("KlxpageStampMarkNo").value_or(""));
    EXPECT_TRUE(tiling()->getDataUserKeyList().empty());
}

TEST_F(TilingStampPane, LinesStopAtTheLimitOfTheSystem)
{
    struct Case {
        const char* os;
        int limit;
    };
    for (const Case c : {Case{"10.12.6", 3}, Case{"10.6.8", 16}}) {
        SCOPED_TRACE(c.os);
        make(179, c.os);
        setChecked("StampMarkMode", true);
        addTextMark();
        // The position box is ticked before lines are added, and the mark still has one line at
        // that point.
        setChecked("StampPosition", true);
        ASSERT_EQ(lines(), 1);
        // The last remaining line cannot be deleted, so a text mark keeps at least one.
        EXPECT_FALSE(enabled("button SecurityStringDelButton"));
        // One line is there already, so the loop clicks 2 times for a limit of 3 and 15 times for
        // 16.
        for (int i = 1; i < c.limit; ++i) {
            EXPECT_TRUE(enabled("button SecurityStringAddButton"));
            views().click("SecurityStringAddButton");
        }
        EXPECT_EQ(lines(), c.limit);
        EXPECT_FALSE(enabled("button SecurityStringAddButton"));
        EXPECT_TRUE(enabled("button SecurityStringDelButton"));
        EXPECT_EQ(views().find<ui::TableView>("SecurityStringTable")->rowCount(), c.limit);
        // The delete button acts on the selected row, so a row has to be selected first.
        views().selectRows("SecurityStringTable", {0});
        views().click("SecurityStringDelButton");
        EXPECT_EQ(lines(), c.limit - 1);
        // After a line is deleted the font size stands at "64".
        EXPECT_EQ(tiling()->getCurrentStampmarkforFontSize(), "64");
    }
}

TEST_F(TilingStampPane, TheComboCellPicksAPresetStringOrOpensTheUserTextSheet)
{
    make();
    setChecked("StampMarkMode", true);
    addTextMark();
    setChecked("StampPosition", true);
    ASSERT_EQ(lines(), 1);
    // The two lists run in parallel: the string is what the cell shows, and the number at the same
    // index is what the mark stores.
    const std::vector<std::string> presets = model->allDataStringsFromKeyword("KlxpageStampSecurityString");
    const std::vector<std::string> numbers = model->allDataRangeArrayFromKeyword("KlxpageStampSecurityString");
    ASSERT_FALSE(presets.empty());
    // A user text offers the user-text item, which opens the sheet.
    EXPECT_EQ(tiling()->getCurrentStampmarkforTextNo(0), "31");
    // Scripts the sheet that opens when the cell's edit item is chosen.
    views().whileModal("SheetDialog", [&] {
        views().type("SheetText", "Only for Ann");
        views().click("SheetOkButton");
    });
    views().chooseCell("SecurityStringTable", 0, "popup", "Edit Text…");
    EXPECT_EQ(tiling()->getCurrentStampmarkforUserStampText(0), "Only for Ann");
    // Picking a preset needs no sheet and replaces the user text's number "31" with the preset's
    // own.
    views().chooseCell("SecurityStringTable", 0, "popup", presets.front());
    EXPECT_EQ(tiling()->getCurrentStampmarkforTextNo(0), numbers.front());
    // Unlike the text number, no frame is left on the mark after a preset string is picked.
    EXPECT_TRUE(tiling()->getCurrentStampmarkforFrameRect() == Rect{});
}

TEST_F(TilingStampPane, ThePositionBoxRestoresTheGeometryOfAnUnchangedPaper)
{
    make();
    setChecked("StampMarkMode", true);
    addTextMark();
    setChecked("StampPosition", true);
    const Rect frame = Rect::make(10, 20, 100, 50);
    tiling()->setCurrentStampmarkforFrameRect(frame);
    tiling()->setCurrentStampmarkforFontSize("80");
    // The kept geometry is restored only for the paper it was made on, so the stored paper is set
    // to the present one.
    tiling()->setCurrentStampmarkforPreviewPaperRect(tiling()->getPaperRect());
    // Unticking puts the frame and the size aside: the mark shows an empty frame and size "64"
    // until the box is ticked again.
    setChecked("StampPosition", false);
    EXPECT_EQ(tiling()->getCurrentStampmarkforTilingType(), "0");
    EXPECT_TRUE(tiling()->getCurrentStampmarkforFrameRect() == Rect{});
    EXPECT_EQ(tiling()->getCurrentStampmarkforFontSize(), "64");
    setChecked("StampPosition", true);
    // Both the frame and the "80" come back, not the values in use while the box was off.
    EXPECT_EQ(tiling()->getCurrentStampmarkforFrameRect(), frame);
    EXPECT_EQ(tiling()->getCurrentStampmarkforFontSize(), "80");
    EXPECT_EQ(setting("KlxpageStampPosition"), "1");
}

// The sample descriptions offer styles 0 to 3: plain and three values that
// are no decoration (the decorations themselves are pinned by the rules).
TEST_F(TilingStampPane, PlainClearsTheDecorationsAndNeverEmptiesTheFrame)
{
    make();
    setChecked("StampMarkMode", true);
    const Rect frame = Rect::make(10, 20, 100, 50);
    const auto chooseStyle = [&](std::string_view value) { choose("TextStyle", value); };
    chooseMark("2");
    // A frame and two decorations are set directly, so the test can tell that plain clears the
    // decorations but leaves the frame.
    tiling()->setCurrentStampmarkforFrameRect(frame);
    tiling()->setCurrentStampmarkforStyleUnderLine("1");
    tiling()->setCurrentStampmarkforStyleCircle("1");
    chooseStyle("0");
    EXPECT_EQ(setting("KlxpageStampTextStyle"), "0");
    EXPECT_EQ(setting("_StampTextStylePlain"), "1");
    EXPECT_EQ(tiling()->getCurrentStampmarkforStyleUnderLine(), "0");
    EXPECT_EQ(tiling()->getCurrentStampmarkforStyleCircle(), "0");
    EXPECT_EQ(tiling()->getCurrentStampmarkforFrameRect(), frame);
    // Index 0 is only the title, so the styles start at index 1. The popup stays on its title, and
    // the ticks show what is in force.
    const auto& items = views().find<ui::Popup>("TextStyle")->items();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().represented, "-1");  // the pull-down's title
    EXPECT_EQ(views().find<ui::Popup>("TextStyle")->selectedIndex(), 0);
    EXPECT_TRUE(items.at(1).checked);  // plain ticked
    // Style "2" is none of the decorations, so choosing it must leave both the setting and the
    // frame as they were.
    chooseStyle("2");
    EXPECT_EQ(setting("KlxpageStampTextStyle"), "0");
    EXPECT_EQ(tiling()->getCurrentStampmarkforFrameRect(), frame);
}

TEST_F(TilingStampPane, ResetGivesFramesByMarkAfterConfirming)
{
    struct Case {
        const char* mark;
        const char* square;
        const char* circle;
    };
    make();
    setChecked("StampMarkMode", true);
    const std::vector<std::string> numbers = model->allDataRangeArrayFromKeyword("KlxpageStampMarkNo");
    // Marks "3", "5" and "8" get a square, "4" and "13" a circle, and "2" neither. All six
    // otherwise end with the same values.
    for (const Case c : {Case{"3", "1", "0"}, Case{"5", "1", "0"}, Case{"8", "1", "0"}, Case{"4", "0", "1"},
                         Case{"13", "0", "1"}, Case{"2", "0", "0"}}) {
        SCOPED_TRACE(c.mark);
        // A mark the model does not offer cannot be chosen, so it is passed over.
        if (std::find(numbers.begin(), numbers.end(), c.mark) == numbers.end()) {
            continue;
        }
        chooseMark(c.mark);
        // The underline shows whether a reset has run: still "1" after the declined click, "0"
        // after the confirmed one.
        tiling()->setCurrentStampmarkforStyleUnderLine("1");
        // One 0 is queued for each pass and used up by the first click, which leaves the second
        // click to confirm.
        harness.alerts().answers.push_back(0);
        views().click("StampResetButton");
        EXPECT_EQ(tiling()->getCurrentStampmarkforStyleUnderLine(), "1");  // cancelled
        views().click("StampResetButton");
        EXPECT_EQ(tiling()->getCurrentStampmarkforStyleUnderLine(), "0");
        EXPECT_EQ(tiling()->getCurrentStampmarkforStyleSquare(), c.square);
        EXPECT_EQ(tiling()->getCurrentStampmarkforStyleCircle(), c.circle);
        // The two settings must follow the mark's own square and circle, since the style menu
        // reads separately from the mark.
        EXPECT_EQ(setting("_StampTextStyleRect"), c.square);
        EXPECT_EQ(setting("_StampTextStyleRRect"), c.circle);
        EXPECT_EQ(tiling()->getCurrentStampmarkforColor(), "6");
        EXPECT_EQ(tiling()->getCurrentStampmarkforTilingType(), "0");
        EXPECT_TRUE(tiling()->getCurrentStampmarkforFrameRect() == Rect{});
    }
    const std::vector<int32_t> alerts = harness.alerts().numbers();
    // The number of alerts depends on how many marks were passed over, so the count of 8121 is
    // compared with the length of the list. The cast matches the signed type that std::count
    // returns.
    EXPECT_EQ(std::count(alerts.begin(), alerts.end(), 8121), static_cast<long>(alerts.size()));
}

TEST_F(TilingStampPane, ATypedAngleSurvivesARefreshAndALowDensityIsNotTaken)
{
    make();
    setChecked("StampMarkMode", true);
    chooseMark("2");
    // The angle is taken while the text is still being edited, without waiting for the edit to
    // end.
    views().edit("RotateAngleText", "3");
    EXPECT_EQ(tiling()->getCurrentStampmarkforAngle(), "3");
    // "030" means 30, yet the refresh must not rewrite it as "30", or the text would change under
    // the user's typing. The stepper does get the number.
    views().edit("RotateAngleText", "030");
    pane->updateUI();
    EXPECT_EQ(views().find<ui::TextField>("RotateAngleText")->text(), "030");
    EXPECT_EQ(views().find<ui::Stepper>("RotateAngleStep")->value(), 30);
    // A step is a new value rather than typing, so 30 becomes 31 and the field is rewritten.
    views().step("RotateAngleStep", 1);
    EXPECT_EQ(tiling()->getCurrentStampmarkforAngle(), "31");
    EXPECT_EQ(views().find<ui::TextField>("RotateAngleText")->text(), "31");
    // The field keeps to the density range; nothing below it is taken.
    views().type("StampMarkDensityText", "1");
    // The typed "1" is below the range, and both the mark and the field end at 10.
    EXPECT_EQ(tiling()->getCurrentStampmarkforDensity(), "10");
    EXPECT_EQ(views().find<ui::TextField>("StampMarkDensityText")->text(), "10");
}

TEST_F(TilingStampPane, SizeAndOriginEditAPlacedMarkAboutItsCentre)
{
    make();
    setChecked("StampMarkMode", true);
    chooseMark("2");
    // With the box unticked the mark is placed by its own rectangle, which is what the size and
    // origin fields edit.
    setChecked("StampPosition", false);
    tiling()->setCurrentStampmarkforPaperCenterFrameRect(Rect::make(5, -5, 100, 40));
    const auto expectRect = [&](double x, double y, double width, double height) {
        const Rect rect = tiling()->getCurrentStampmarkforPaperCenterFrameRect();
        EXPECT_EQ(rect.origin.x, x);
        EXPECT_EQ(rect.origin.y, y);
        EXPECT_EQ(rect.size.width, width);
        EXPECT_NEAR(rect.size.height, height, 1e-5);  // the ratio is kept in single precision
    };
    // The size field sets the width and the height follows the ratio: 100 by 40 becomes 50 by 20,
    // while the origin stays at 5 and -5.
    views().type("StampMarkSizeText", "50");
    expectRect(5, -5, 50, 20);
    views().type("StampMarkOriginXText", "12");
    // A lone minus sign and an empty field are steps on the way to a number, so neither may change
    // the y origin of -5.
    for (const char* notYet : {"-", ""}) {
        views().edit("StampMarkOriginYText", notYet);
    }
    expectRect(12, -5, 50, 20);
    EXPECT_EQ(views().find<ui::TextField>("StampMarkSizeText")->text(), "50");
    // Over the whole page the size is the font's, and the origin shows 0.
    setChecked("StampPosition", true);
    // The same field now writes the font size instead of the width of the rectangle.
    views().type("StampMarkSizeText", "72");
    EXPECT_EQ(tiling()->getCurrentStampmarkforFontSize(), "72");
    EXPECT_EQ(views().find<ui::TextField>("StampMarkOriginXText")->text(), "0");
    EXPECT_FALSE(enabled("field StampMarkOriginXText"));
}

TEST_F(TilingStampPane, BelowTenSevenAPictureBecomesAMarkAndABrokenOneIsRefusedOnce)
{
    // Set before make() and held by a named object, so the variable stays in force until the test
    // ends.
    const test_support::ScopedEnv user{"VORNA_CONSOLE_USER", "tester"};
    // Picture marks are offered only on the older system, so the default version would not do
    // here.
    make(179, "10.6.8");
    setChecked("StampMarkMode", true);
    ASSERT_TRUE(offered("StampMarkName", kAddPictureMark));
    const std::filesystem::path chosen = harness.root().path("/tmp/chosen");
    std::filesystem::create_directories(chosen);
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the pane reads it.
        std::ofstream(chosen / "Broken.png") << "not a picture";
    }
    // The file panel is answered in advance, because it opens inside the command below.
    views().answerFileChooser("StampImageChooser", (chosen / "Broken.png").string());
    chooseMark(kAddPictureMark);
    // One alert and no new mark: a file that cannot be read as a picture is refused before
    // anything is added.
    EXPECT_EQ(harness.alerts().numbers(), std::vector<int32_t>{7991});
    EXPECT_TRUE(tiling()->getDataUserKeyList().empty());

    // Four by four pixels of four bytes each make 64 bytes, with 16 to a row. Equal colour and
    // alpha values are valid as premultiplied data.
    const std::vector<uint8_t> pixels(4 * 4 * 4, 0x80);
    ASSERT_TRUE(platform::gfx::writePNGFile((chosen / "Logo.PNG").string(), pixels.data(), 4, 4, 16,
                                            platform::gfx::PixelLayout::RGBAPremultipliedLast));
    views().answerFileChooser("StampImageChooser", (chosen / "Logo.PNG").string());
    chooseMark(kAddPictureMark);
    EXPECT_EQ(current(), "31");
    // The mark is named after the file without its extension, and the upper-case ".PNG" is
    // accepted.
    EXPECT_EQ(name(), "Logo");
    EXPECT_EQ(tiling()->getCurrentStampmarkforSecurityType(), "5");
    // The folder depends on the model's name, and there may be none, so it is asserted before use.
    const std::optional<std::string> folder = stampPictureFolder(model->getModelName().value_or(""));
    ASSERT_TRUE(folder.has_value());
    // The mark refers to its own copy by file URL, named after the mark's number and not after the
    // chosen file.
    EXPECT_EQ(tiling()->getCurrentStampmarkforFileName(), platform::cf::fileURLFromPath(*folder + "/31.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(*folder + "/31.png"));
    EXPECT_FALSE(enabled("popup FontMenu"));  // a picture mark has no text
    // Cancelling the panel adds nothing.
    views().answerFileChooser("StampImageChooser", std::nullopt);
    chooseMark(kAddPictureMark);
    EXPECT_EQ(tiling()->getDataUserKeyList(), std::vector<std::string>{"31"});
}

TEST_F(TilingStampPane, ADensityBelowTheStepperIsSetBackByTheNextAction)
{
    make();
    setChecked("StampMarkMode", true);
    chooseMark("2");
    // A mark stored with less than the density choices allow.
    tiling()->setCurrentStampmarkforDensity("5");
    // A refresh only displays the stored "5" and does not correct it.
    pane->updateUI();
    ASSERT_EQ(views().find<ui::TextField>("StampMarkDensityText")->text(), "5");
    // This box has nothing to do with density, yet using it sets the mark and the field to 10, the
    // lowest value allowed.
    views().click("StampOnlyOne");
    EXPECT_EQ(tiling()->getCurrentStampmarkforDensity(), "10");
    EXPECT_EQ(views().find<ui::TextField>("StampMarkDensityText")->text(), "10");
}

TEST_F(TilingStampPane, WithoutAWindowNoSheetOpensAndNothingChanges)
{
    make();
    setChecked("StampMarkMode", true);
    addTextMark();
    // The sheet needs a parent window. No sheet script is registered, as none may open here.
    host->hostWindow = nullptr;
    chooseMark(kRenameMark);
    EXPECT_EQ(name(), "User stamps");
    EXPECT_FALSE(views().has("SheetDialog"));
}

}  // namespace
}  // namespace dialog::markpanes
