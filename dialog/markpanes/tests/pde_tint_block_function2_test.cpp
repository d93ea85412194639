// The tiling trust-mark pane over the tiling sample models, on the
// recording views: the long-paper refusal, the mark menu's commands, the
// lines of a text mark by arrangement, the alignment in mono, the pattern
// picture, reset, and which controls the switch leaves enabled.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/markpanes/pde_tint_block_function2.h"
#include "tiling_pane_fixture.h"

namespace dialog::markpanes {
namespace {

// Drives the pane through its named controls and checks the result in the model's settings by
// keyword, in the current mark held by tiling(), and in the recorded control states and alerts.
// Each test calls make() before touching model or pane, and the tests with varying systems or
// models call it again for each case. User actions go through the views, while writes straight
// into the model set up a state without passing through the pane. A sheet or a declined alert has
// to be scripted before the action that opens it.
class TilingTrustPane : public TilingPaneTest<PDETintBlockFunction2> {
protected:
    // The default system takes three lines for a mark in the positions tried here; tests that need
    // more than three pass "10.6.8".
    void make(int32_t id = 179, const char* osVersion = "10.12.6")
    {
        TilingPaneTest::make(id, osVersion, security::kTintBlockTarget, "KlxpageTrustMarkString",
                             {"PDETintBlockFunction2", tintBlockFunction2Layout()});
    }
    void chooseMark(std::string_view value) { choose("TintBlockString", value); }
    // Writes the switch into the model without the checkbox, so the pane learns of it only through
    // the refresh that follows.
    void switchOn()
    {
        model->setObjectForDataDict("1", "KlxpageTrustMarkSwitch");
        pane->updateUI();
    }
};

TEST_F(TilingTrustPane, TheSwitchOffLeavesOnlyItselfEnabled)
{
    make();
    setChecked("TintBlockMode", false);
    for (const char* control :
         {"popup TintBlockString", "popup TintBlockAlignment", "slider TintBlockDensitySlider",
          "stepper TintBlockRotateAngleStep", "field TintBlockFontSizeText", "popup TintBlockFontMenu",
          "popup TintBlockPositionList", "popup TintBlockSizeList", "popup TintBlockBackPatternList",
          "popup TintBlockResultList", "table TintBlockSecurityStringTable", "button TintBlockAddButton",
          "button TintBlockDelButton", "button TintBlockResetButton", "checkbox TintBlockTextOrderChange"}) {
        // Names the control in a failure message, as the check itself only reports true or false.
        SCOPED_TRACE(control);
        EXPECT_FALSE(enabled(control));
    }
    EXPECT_TRUE(enabled("checkbox TintBlockMode"));
    setChecked("TintBlockMode", true);
    EXPECT_EQ(setting("KlxpageTrustMarkSwitch"), "1");
    EXPECT_TRUE(enabled("popup TintBlockString"));
    EXPECT_TRUE(enabled("popup TintBlockSizeList"));
    EXPECT_FALSE(enabled("button TintBlockDelButton"));  // a preset mark
    // The position changes while the mark is on, so the size popup goes from enabled to disabled
    // through the position alone.
    choose("TintBlockPositionList", "1");
    EXPECT_EQ(setting("KlxpageTrustMarkPosition"), "1");
    EXPECT_FALSE(enabled("popup TintBlockSizeList"));  // a mark over the page has no tile size
}

TEST_F(TilingTrustPane, ALongPaperKeepsTheMarkOffWithAlert8109)
{
    struct Case {
        const char* paper;
        std::vector<int32_t> alerts;
        const char* switched;
    };
    // Papers "40" and "47" are refused, while "2" shows that the same click is accepted on another
    // paper.
    for (const Case& c : {Case{"40", {8109}, "0"}, Case{"47", {8109}, "0"}, Case{"2", {}, "1"}}) {
        SCOPED_TRACE(c.paper);
        make();
        // Alerts are cleared after make(), so the numbers compared below come from this case
        // alone.
        harness.alerts().shown.clear();
        // The model and then the checkbox are brought to off first. A click toggles the box, so
        // starting from on would test switching off instead.
        model->setObjectForDataDict("0", "KlxpageTrustMarkSwitch");
        model->setObjectForDataDict(c.paper, "KlxpagePaperSizeCode");
        pane->updateUI();
        views().click("TintBlockMode");
        EXPECT_EQ(harness.alerts().numbers(), c.alerts);
        EXPECT_EQ(setting("KlxpageTrustMarkSwitch"), c.switched);
        // The click has already ticked the box, so after a refusal the pane has to untick it again
        // to agree with the model.
        EXPECT_EQ(views().find<ui::CheckBox>("TintBlockMode")->isChecked(), std::string(c.switched) == "1");
        // A paper that is accepted shows no alert, and front() on an empty list is undefined.
        if (!c.alerts.empty()) {
            EXPECT_NE(harness.alerts().shown.front().message.find(pane->getTryName()), std::string::npos);
        }
    }
}

TEST_F(TilingTrustPane, AddedMarksTakeTheFirstFreeNameAndThe33rdGivesAlert8102)
{
    make();
    switchOn();
    EXPECT_TRUE(offered("TintBlockString", kAddTrustMark));
    EXPECT_FALSE(offered("TintBlockString", kRenameMark));
    EXPECT_FALSE(offered("TintBlockString", kDeleteMark));
    chooseMark(kAddTrustMark);
    // User marks are numbered from 31, and a new one becomes current in both the tiling data and
    // the keyword.
    EXPECT_EQ(current(), "31");
    EXPECT_EQ(setting("KlxpageTrustMarkString"), "31");
    EXPECT_EQ(name(), "User mark");
    EXPECT_EQ(lines(), 1);
    EXPECT_TRUE(offered("TintBlockString", kRenameMark));
    EXPECT_TRUE(enabled("button TintBlockDelButton"));
    views().click("TintBlockAddButton");
    EXPECT_EQ(name(), "User mark1");
    // Two marks exist by now. Counting i from 2 to 31 adds 30 more, which makes 32 marks numbered
    // 31 to 62.
    for (int i = 2; i < 32; ++i) {
        views().click("TintBlockAddButton");
    }
    EXPECT_EQ(current(), "62");
    EXPECT_TRUE(harness.alerts().shown.empty());
    // The 33rd attempt is the first to raise an alert, and its message has to state the limit of
    // 32.
    views().click("TintBlockAddButton");
    ASSERT_EQ(harness.alerts().numbers(), std::vector<int32_t>{8102});
    EXPECT_NE(harness.alerts().shown.front().message.find("32"), std::string::npos);
}

TEST_F(TilingTrustPane, RenamingRefusesTakenNamesAndDeletingAsksFirst)
{
    make();
    switchOn();
    chooseMark(kAddTrustMark);
    chooseMark(kAddTrustMark);
    // Adding makes the newest mark current, so "31" is chosen again. It is called "User mark", and
    // the name "User mark1" now belongs to "32".
    chooseMark("31");
    const std::string preset = model->allDataStringsFromKeyword("KlxpageTrustMarkString").at(1);
    // A name counts as taken whether another user mark or a preset has it.
    for (const std::string& taken : {std::string("User mark1"), preset}) {
        SCOPED_TRACE(taken);
        harness.alerts().shown.clear();
        // The callback has to be in place before the rename command, because the sheet opens and
        // ends inside chooseMark().
        views().whileModal("SheetDialog", [&] {
            views().type("SheetText", taken);
            views().click("SheetOkButton");
        });
        chooseMark(kRenameMark);
        // Exactly one alert is expected for each refusal, which is why the list is cleared at the
        // start of the pass.
        EXPECT_EQ(harness.alerts().numbers(), std::vector<int32_t>{7993});
        EXPECT_EQ(name(), "User mark");
    }
    views().whileModal("SheetDialog", [&] {
        views().type("SheetText", "Do not copy");
        views().click("SheetOkButton");
    });
    chooseMark(kRenameMark);
    EXPECT_EQ(name(), "Do not copy");

    harness.alerts().shown.clear();
    // The queued 0 declines the next question, so the first delete leaves both marks in place.
    harness.alerts().answers.push_back(0);
    chooseMark(kDeleteMark);
    EXPECT_EQ(harness.alerts().numbers(), std::vector<int32_t>{8101});
    EXPECT_EQ(tiling()->getDataUserKeyList().size(), 2U);
    // No answer is queued any more and the deletion goes through, leaving only "32".
    chooseMark(kDeleteMark);
    EXPECT_EQ(tiling()->getDataUserKeyList(), std::vector<std::string>{"32"});
    // The keywords follow the mark the model keeps current.
    EXPECT_EQ(setting("KlxpageTrustMarkString"), current());
}

TEST_F(TilingTrustPane, LinesFollowTheArrangementAndTheSystem)
{
    struct Case {
        const char* os;
        const char* position;
        int limit;
    };
    // Sixteen lines need both the older system and position "1"; changing either one brings the
    // limit back to three.
    for (const Case c :
         {Case{"10.12.6", "1", 3}, Case{"10.12.6", "0", 3}, Case{"10.6.8", "1", 16}, Case{"10.6.8", "2", 3}}) {
        SCOPED_TRACE(std::string(c.os) + " position " + c.position);
        make(179, c.os);
        switchOn();
        chooseMark(kAddTrustMark);
        choose("TintBlockPositionList", c.position);
        // A new mark already has one line, so limit minus one clicks fill it: 2 clicks for 3
        // lines, 15 for 16.
        for (int i = 1; i < c.limit; ++i) {
            EXPECT_TRUE(enabled("button TintBlockSecurityStringAddButton"));
            views().click("TintBlockSecurityStringAddButton");
        }
        EXPECT_EQ(lines(), c.limit);
        EXPECT_FALSE(enabled("button TintBlockSecurityStringAddButton"));
        EXPECT_EQ(views().find<ui::TableView>("TintBlockSecurityStringTable")->rowCount(), c.limit);
    }
}

TEST_F(TilingTrustPane, DeletingALineOfAThreeLineArrangementKeepsAtMostThree)
{
    struct Case {
        int row;
        int left;
    };
    // Five lines meet a limit of three. The result is as if the lines were cut to three first: row
    // 4 is then already gone and 3 remain, while row 1 is still there to delete and 2 remain.
    for (const Case c : {Case{4, 3}, Case{1, 2}}) {
        SCOPED_TRACE(c.row);
        make(179, "10.6.8");
        switchOn();
        chooseMark(kAddTrustMark);
        choose("TintBlockPositionList", "1");
        // Four clicks on top of the first line give five. That is possible only because this
        // system takes up to 16 lines at position "1".
        for (int i = 1; i < 5; ++i) {
            views().click("TintBlockSecurityStringAddButton");
        }
        ASSERT_EQ(lines(), 5);
        views().selectRows("TintBlockSecurityStringTable", {c.row});
        // The arrangement changes under the selection (a preset, say).
        model->setObjectForDataDict("2", "KlxpageTrustMarkPosition");
        // The pane has not been refreshed since the position changed, so the selected row still
        // refers to the five-line table.
        views().click("TintBlockSecurityStringDelButton");
        EXPECT_EQ(lines(), c.left);
    }
}

TEST_F(TilingTrustPane, AlignmentTwoFallsBackInMono)
{
    make();
    switchOn();
    chooseMark("2");
    struct Case {
        const char* colourMode;
        const char* alignment;
    };
    for (const Case c : {Case{"1", "2"}, Case{"0", "1"}}) {
        SCOPED_TRACE(c.colourMode);
        // The colour mode has to be written before the choice, since the rule acts on the value
        // being chosen: "2" stays "2" in mode "1" and is stored as "1" in mode "0".
        model->setObjectForDataDict(c.colourMode, "KlxpageColorMode");
        choose("TintBlockAlignment", "2");
        EXPECT_EQ(setting("KlxpageTrustMarkAlignment"), c.alignment);
        // The replaced value must reach the mark as well as the keyword, or the two would
        // disagree.
        EXPECT_EQ(tiling()->getCurrentStampmarkforPosition(), c.alignment);
    }
}

TEST_F(TilingTrustPane, PatternPicturesAreShownForOneToSixOnly)
{
    make();
    struct Case {
        const char* pattern;
        int32_t answer;
    };
    // "1" and "6" are the ends of the accepted range, "0" and "7" lie just outside it, and "x" is
    // not a number at all.
    for (const Case c : {Case{"1", 0}, Case{"6", 0}, Case{"0", -1}, Case{"7", -1}, Case{"x", -1}}) {
        SCOPED_TRACE(c.pattern);
        // Without clearing, the image line recorded for an earlier pattern would still be found
        // for a refused one.
        views().clear();
        EXPECT_EQ(pane->setTintBlockBackPatternImadge(c.pattern), c.answer);
        EXPECT_EQ(views().text().find("TintBlockBackPatternImage: image") != std::string::npos, c.answer == 0)
            << views().text();
    }
}

TEST_F(TilingTrustPane, ResetAfterConfirmingGivesColourZeroSize120AndNoUnderline)
{
    make();
    switchOn();
    chooseMark("2");
    // These three values all differ from what the reset leaves when a system font name is known,
    // so each change can be seen.
    tiling()->setCurrentStampmarkforColor("3");
    tiling()->setCurrentStampmarkforStyleUnderLine("1");
    tiling()->setCurrentStampmarkforFontSize("40");
    // The first reset is declined by this 0 and must leave colour "3"; the second finds no queued
    // answer and is carried out.
    harness.alerts().answers.push_back(0);
    views().click("TintBlockResetButton");
    EXPECT_EQ(harness.alerts().numbers(), std::vector<int32_t>{8120});
    EXPECT_EQ(tiling()->getCurrentStampmarkforColor(), "3");
    views().click("TintBlockResetButton");
    EXPECT_EQ(tiling()->getCurrentStampmarkforColor(), "0");
    EXPECT_EQ(tiling()->getCurrentStampmarkforStyleUnderLine(), "0");
    EXPECT_EQ(setting("_TrustMarkTextStylePlain"), "1");
    // The size becomes "120" only where a system font name is available; otherwise the "40" set
    // above stays.
    EXPECT_EQ(tiling()->getCurrentStampmarkforFontSize(), model::PDEUtil::getSystemFontName() ? "120" : "40");
    EXPECT_EQ(tiling()->getCurrentStampmarkforPosition(), model->defaultChoiceFromKeyword("KlxpageTrustMarkAlignment"));
}

TEST_F(TilingTrustPane, AUserTextIsStoredThroughTheSheetAndLeavesTheFrame)
{
    make();
    switchOn();
    chooseMark(kAddTrustMark);
    const Rect frame = Rect::make(10, 20, 100, 50);
    // The frame is set before the text is edited, so the check below would notice an edit that
    // emptied or moved it.
    tiling()->setCurrentStampmarkforFrameRect(frame);
    views().whileModal("SheetDialog", [&] {
        views().type("SheetText", "Only for Ann");
        views().click("SheetOkButton");
    });
    // Choosing the item in row 0 opens the sheet, and the script above ends it before this call
    // returns.
    views().chooseCell("TintBlockSecurityStringTable", 0, "popup", "Edit Text…");
    EXPECT_EQ(tiling()->getCurrentStampmarkforUserStampText(0), "Only for Ann");
    EXPECT_EQ(tiling()->getCurrentStampmarkforFrameRect(), frame);
    // Cancel keeps the text.
    views().whileModal("SheetDialog", [&] {
        views().type("SheetText", "Someone else");
        views().click("SheetChancelButton");
    });
    views().chooseCell("TintBlockSecurityStringTable", 0, "popup", "Edit Text…");
    EXPECT_EQ(tiling()->getCurrentStampmarkforUserStampText(0), "Only for Ann");
}

TEST_F(TilingTrustPane, ModelsWithoutNumericSettingsHideTheNumbersAndMonoHidesTheColour)
{
    struct Case {
        int32_t id;
        bool numbersShown;
        bool colourShown;
    };
    for (const Case c : {Case{179, true, true}, Case{196, false, false}}) {
        SCOPED_TRACE(c.id);
        make(c.id);
        // The views record every change in order, so the newest matching line tells the present
        // state. A control with no such line counts as visible.
        const auto hidden = [&](const std::string& kindAndName) {
            const auto& all = host->lines();
            for (auto it = all.rbegin(); it != all.rend(); ++it) {
                if (it->rfind(kindAndName + ": hidden ", 0) == 0) {
                    return it->ends_with(" on");
                }
            }
            return false;
        };
        EXPECT_EQ(hidden("field TintBlockDensityText"), !c.numbersShown);
        EXPECT_EQ(hidden("field TintBlockFontSizeText"), !c.numbersShown);
        // The density slider stays on show for both models, also where the number field beside it
        // is hidden.
        EXPECT_FALSE(hidden("slider TintBlockDensitySlider"));
        EXPECT_EQ(hidden("popup TintBlockColor"), !c.colourShown);
    }
}

TEST_F(TilingTrustPane, PresetMarksShowOneLine)
{
    make();
    switchOn();
    for (const char* mark : {"2", "3"}) {
        SCOPED_TRACE(mark);
        chooseMark(mark);
        // A preset has a single row and a disabled table, so its line can be seen but not edited.
        EXPECT_EQ(views().find<ui::TableView>("TintBlockSecurityStringTable")->rowCount(), 1);
        EXPECT_FALSE(enabled("table TintBlockSecurityStringTable"));
    }
}

}  // namespace
}  // namespace dialog::markpanes
