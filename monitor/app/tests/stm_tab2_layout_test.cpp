// The consumables page's one-page arrangement and the re-spacing of its
// paper rows, from a loaded page with fractional places.

#include <gtest/gtest.h>

#include "monitor/app/stm_tab2_layout.h"

namespace {

using platform::gfx::Point;
using platform::gfx::Rect;
using statora::STM_Tab2Frames;

STM_Tab2Frames loadedPage()
{
    STM_Tab2Frames f;
    f.view = Rect::make(0, 0, 500, 300);
    f.paperBox = Rect::make(5, 5, 170, 260);
    f.tonerBox = Rect::make(180, 50, 150, 210);
    f.photoBox = Rect::make(335, 50, 150, 210);
    // Row 0 is the tray, rows 1 to 5 are the cassettes and row 6 is the optional tray. Rows 0 to 5
    // start 30 apart, from 230 down to 80; row 6 is overwritten below.
    for (size_t row = 0; row < 7; ++row) {
        const double y = 230 - 30 * static_cast<double>(row);
        f.sourceIcon[row] = Rect::make(20, y, 32, 32);
        f.sourceBar[row] = Rect::make(60, y + 10, 80, 12);
        f.sourceText[row] = Rect::make(60, y - 5, 90, 14);
    }
    // The optional tray row's icon sits off whole points.
    f.sourceIcon[6] = Rect::make(20.6, 200.5, 32, 32);
    f.sourceBar[6] = Rect::make(60, 210, 80, 12);
    f.sourceText[6] = Rect::make(60, 195, 90, 14);
    for (size_t colour = 0; colour < 4; ++colour) {
        const double y = 100 - 20 * static_cast<double>(colour);
        // Toners and photoconductors load at equal frames within their own boxes, so the tests can
        // compare one set with the other after a move.
        f.tonerIcon[colour] = f.photoIcon[colour] = Rect::make(10, y, 30, 40);
        f.tonerBar[colour] = f.photoBar[colour] = Rect::make(50, y + 10, 90, 10);
        f.tonerName[colour] = f.photoName[colour] = Rect::make(50, y + 25, 90, 14);
    }
    f.wasteIcon = Rect::make(300, 40, 32, 32);
    f.wasteName = Rect::make(300, 20, 80, 14);
    return f;
}

TEST(ConsumablesLayout, OnePageWithoutTheOptionalTray)
{
    STM_Tab2Frames f = loadedPage();
    statora::stm_ChangeViewToOnePageRect(f, false);
    EXPECT_EQ(f.view, Rect::make(0, 0, 490, 280));
    EXPECT_EQ(f.paperBox, Rect::make(9, 14, 167, 249));
    EXPECT_EQ(f.tonerBox, Rect::make(177, 61, 151, 202));
    EXPECT_EQ(f.photoBox, Rect::make(329, 61, 151, 202));
    // The icon at (16, 232 - 53); the bar and text moved by (-4, -21).
    EXPECT_EQ(f.sourceIcon[0], Rect::make(16, 179, 32, 32));
    // The shift is taken from the optional row's loaded icon, not from row 0: 16 - 20.6 = -4.6 and
    // 179 - 200.5 = -21.5 are cut to -4 and -21. That row's bar at (60, 210) then gives (56, 189)
    // and its text at (60, 195) gives (56, 174). The widths are set to 100 and 106, whatever was
    // loaded.
    EXPECT_EQ(f.sourceBar[0], Rect::make(56, 189, 100, 12));
    EXPECT_EQ(f.sourceText[0], Rect::make(56, 174, 106, 14));
    // Five gaps of (189 - 22) / 5 = 33.
    for (size_t cassette = 1; cassette <= 5; ++cassette) {
        SCOPED_TRACE(cassette);
        const double down = 33 * static_cast<double>(cassette);
        EXPECT_EQ(f.sourceIcon[cassette].origin, (Point{16, 179 - down}));
        EXPECT_EQ(f.sourceBar[cassette], Rect::make(56, 189 - down, 100, 12));
        EXPECT_EQ(f.sourceText[cassette], Rect::make(56, 174 - down, 106, 14));
    }
    EXPECT_EQ(f.sourceIcon[6], loadedPage().sourceIcon[6]);  // hidden, not placed

    // Toners from (14, 185 - 56) in steps of (185 - 37 - 22) / 3 = 42.
    for (size_t colour = 0; colour < 4; ++colour) {
        SCOPED_TRACE(colour);
        const double down = 42 * static_cast<double>(colour);
        // Icon 0 goes from (10, 100) to (14, 129), and its bar and name move by the same (4, 29):
        // the bar from (50, 110) to (54, 139), the name from (50, 125) to (54, 154).
        EXPECT_EQ(f.tonerIcon[colour].origin, (Point{14, 129 - down}));
        EXPECT_EQ(f.tonerBar[colour], Rect::make(54, 139 - down, 90, 10));
        EXPECT_EQ(f.tonerName[colour].origin, (Point{54, 154 - down}));
        EXPECT_EQ(f.photoIcon[colour], f.tonerIcon[colour]);
        EXPECT_EQ(f.photoBar[colour], f.tonerBar[colour]);
        EXPECT_EQ(f.photoName[colour], f.tonerName[colour]);
    }
    // Icon and name both move by (-107, -15), so the name stays 20 points under the icon.
    EXPECT_EQ(f.wasteIcon, Rect::make(193, 25, 32, 32));
    EXPECT_EQ(f.wasteName, Rect::make(193, 5, 80, 14));
}

TEST(ConsumablesLayout, OnePageWithTheOptionalTrayHasSixGaps)
{
    STM_Tab2Frames f = loadedPage();
    statora::stm_ChangeViewToOnePageRect(f, true);
    // With the optional tray present its row takes the top place, which the ordinary tray's row
    // has in the arrangement without it.
    EXPECT_EQ(f.sourceIcon[6], Rect::make(16, 179, 32, 32));
    EXPECT_EQ(f.sourceBar[6], Rect::make(56, 189, 100, 12));
    // (189 - 22) / 6 = 27.8, cut to 27; the tray row one step down.
    EXPECT_EQ(f.sourceIcon[0].origin, (Point{16, 152}));
    // Cassette 5 is six steps below the top row: 189 - 162 = 27. Cutting the step to a whole
    // number leaves the last row slightly above the 22 that the gaps were reckoned to.
    EXPECT_EQ(f.sourceBar[5], Rect::make(56, 189 - 27 * 6, 100, 12));
    EXPECT_EQ(f.sourceText[5], Rect::make(56, 174 - 27 * 6, 106, 14));
}

TEST(ConsumablesLayout, PagedRowsSpreadBetweenTheOptionalPlaceAndCassetteFive)
{
    // These places differ from row 6 of the loaded page (215 against 200.5 for the icon), so the
    // checks below show that the rows are spread from the defaults passed in and not from the
    // frames' own row 6.
    const statora::STM_OptionalTrayDefaults loaded{Rect::make(20, 215, 32, 32), Rect::make(60, 221, 80, 12),
                                                   Rect::make(60, 201, 90, 14)};
    {
        SCOPED_TRACE("newer arrangement with the optional tray");
        STM_Tab2Frames f = loadedPage();
        statora::stm_SetCassetteDisplayPosition(f, loaded, true, true);
        const STM_Tab2Frames before = loadedPage();
        // The optional tray keeps its place here, so no paper row may move.
        EXPECT_EQ(f.sourceIcon, before.sourceIcon);
        EXPECT_EQ(f.sourceBar, before.sourceBar);
        EXPECT_EQ(f.sourceText, before.sourceText);
    }
    for (const bool newer : {false, true}) {
        SCOPED_TRACE(newer);
        STM_Tab2Frames f = loadedPage();
        // Without the optional tray both arrangements must come out the same: the tray row goes up
        // to the optional tray's place, cassette 5 stays, and cassettes 1 to 4 are spread between
        // them.
        statora::stm_SetCassetteDisplayPosition(f, loaded, newer, false);
        // Cassette 5's bar at (60, 90): steps of (221 - 90) / 5 = 26.2, cut to 26.
        EXPECT_EQ(f.sourceBar[5].origin, (Point{60, 90}));
        for (size_t cassette = 1; cassette <= 4; ++cassette) {
            SCOPED_TRACE(cassette);
            // Steps are counted upwards from cassette 5, so cassette 1 is at 90 + 4 * 26 = 194.
            // What the cut took off collects in the top gap, which is 221 - 194 = 27.
            EXPECT_EQ(f.sourceBar[cassette].origin, (Point{60, 90 + 26 * static_cast<double>(5 - cassette)}));
        }
        EXPECT_EQ(f.sourceBar[0].origin, (Point{60, 221}));
        EXPECT_EQ(f.sourceIcon[0].origin, (Point{20, 215}));
        EXPECT_EQ(f.sourceText[0].origin, (Point{60, 201}));
        // Icons: cassette 5 at 80, (215 - 80) / 5 = 27.
        EXPECT_EQ(f.sourceIcon[1].origin, (Point{20, 80 + 27 * 4}));
    }
}

TEST(ConsumablesLayout, MoveAndStretchShiftsRightAndSetsTheWidthOnly)
{
    struct Case {
        double distance;
        double width;
        Rect moved;
    };
    // The distance is added to x, and a negative one moves left: 16.5 - 6.5 = 10. The width
    // replaces the old 100 instead of being added to it, and 0 is accepted. Height and y stay.
    const Case cases[] = {
        {10, 120, Rect::make(26.5, 40, 120, 14)},
        {-6.5, 90, Rect::make(10, 40, 90, 14)},
        {0, 0, Rect::make(16.5, 40, 0, 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Rect frame = Rect::make(16.5, 40, 100, 14);
        statora::stm_MoveAndStretchItems(frame, c.distance, c.width);
        EXPECT_EQ(frame, c.moved);
    }
}

}  // namespace
