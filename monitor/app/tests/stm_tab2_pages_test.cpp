// Page turning of the paged consumables tab and the slide's steps.

#include <gtest/gtest.h>

#include <vector>

#include "monitor/app/stm_tab2_pages.h"

namespace {

using statora::STM_Slide;
using statora::STM_Tab2Pages;

TEST(ConsumablesPages, TheStoredPageComesInFromTheLeft)
{
    STM_Tab2Pages pages;
    pages.open(2, 3);
    EXPECT_EQ(pages.stm_tab2PageNum(), 3);
    EXPECT_EQ(pages.nextPage(), 2);
    EXPECT_EQ(pages.motion(), 0);
    pages.turned();
    EXPECT_EQ(pages.indicator(), "2/3");

    pages.open(3, 3);  // the last page comes in from page 1
    EXPECT_EQ(pages.stm_tab2PageNum(), 1);
    pages.open(9, 3);  // a stored page past the pages
    EXPECT_EQ(pages.nextPage(), 1);
    EXPECT_EQ(pages.stm_tab2PageNum(), 2);
}

TEST(ConsumablesPages, TurningWraps)
{
    STM_Tab2Pages pages;
    pages.open(3, 3);
    pages.turned();
    ASSERT_EQ(pages.indicator(), "3/3");
    ASSERT_TRUE(pages.stm_replacementPartsNextPage());
    EXPECT_EQ(pages.motion(), 1);
    pages.turned();
    EXPECT_EQ(pages.indicator(), "1/3");
    ASSERT_TRUE(pages.stm_replacementPartsPreviousPage());
    EXPECT_EQ(pages.motion(), 0);
    pages.turned();
    EXPECT_EQ(pages.indicator(), "3/3");
    ASSERT_TRUE(pages.stm_replacementPartsPreviousPage());
    pages.turned();
    EXPECT_EQ(pages.indicator(), "2/3");
}

TEST(ConsumablesPages, APartsPageTurnsForwardUnlessShown)
{
    STM_Tab2Pages pages;
    pages.open(1, 4);
    pages.turned();
    EXPECT_FALSE(pages.stm_controlReplacementPage(1));  // already shown
    EXPECT_FALSE(pages.stm_controlReplacementPage(0));  // no page for the part
    EXPECT_FALSE(pages.stm_controlReplacementPage(5));
    ASSERT_TRUE(pages.stm_controlReplacementPage(4));
    EXPECT_EQ(pages.motion(), 1);
    pages.turned();
    EXPECT_EQ(pages.indicator(), "4/4");
}

TEST(ConsumablesPages, OtherCountsReadAsOnePage)
{
    for (const int16_t count : {0, 1, 5, -2}) {
        SCOPED_TRACE(count);
        STM_Tab2Pages pages;
        pages.open(2, count);
        pages.turned();
        EXPECT_FALSE(pages.paged());
        EXPECT_EQ(pages.stm_tab2PageNum(), 1);
        EXPECT_FALSE(pages.stm_replacementPartsNextPage());
        EXPECT_FALSE(pages.stm_replacementPartsPreviousPage());
        EXPECT_FALSE(pages.stm_controlReplacementPage(2));
        EXPECT_EQ(pages.stm_tab2PageNum(), 1);
    }
}

std::vector<double> slide(double start, double end, bool forward)
{
    STM_Slide s(start, end, forward);
    std::vector<double> positions;
    bool more = true;
    while (more) {
        more = s.step();
        positions.push_back(s.position());
    }
    return positions;
}

TEST(ConsumablesPages, SlideStepsDoubleAndStopAtTheirEnd)
{
    using V = std::vector<double>;
    EXPECT_EQ(slide(0, 40, true), (V{2, 6, 14, 30, 40}));
    EXPECT_EQ(slide(40, 40, false), (V{38, 34, 26, 10, 0}));
    // Already at its end: one step that does not move.
    EXPECT_EQ(slide(40, 40, true), (V{40}));
    // A page no wider than the view: the end is 0 and nothing moves.
    EXPECT_EQ(slide(0, -5, true), (V{0}));
}

}  // namespace
