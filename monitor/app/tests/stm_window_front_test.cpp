// The status window's places and manuals without views.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "monitor/app/stm_window_front.h"

namespace {

using namespace statora;
using platform::gfx::Point;
using platform::gfx::Rect;
using platform::gfx::Size;

// A 1440 × 900 screen whose menu bar and dock leave this much (y-up).
const Rect kAvailable = Rect::make(0, 70, 1440, 808);
const Size kDetails{520, 420};

TEST(WindowPlaces, StoredOriginsStayOnTheScreen)
{
    struct Case {
        const char* name;
        float left, bottom;
        std::optional<Point> origin;
    };
    const Case cases[] = {
        {"none stored: centred", kNoStoredPosition, kNoStoredPosition, std::nullopt},
        {"on the screen", 100, 200, Point{100, 200}},
        {"only one at -999 is a position", kNoStoredPosition, 200, Point{0, 200}},
        {"right of the screen", 5000, 200, Point{920, 200}},
        {"below the dock", 100, -300, Point{100, 70}},
        {"above the menu bar", 100, 800, Point{100, 458}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stm_storedDetailsOrigin(c.left, c.bottom, kDetails, kAvailable), c.origin);
    }
    // Larger than the area: the left and top edges stay in it.
    EXPECT_EQ(stm_clampedOrigin({300, 300}, {2000, 1000}, kAvailable), (Point{0, -122}));
}

TEST(WindowPlaces, AShiftMovesTwentyPointsAWindowRightAndDown)
{
    // Three windows: the found one moves by two steps.
    EXPECT_EQ(stm_shiftedOrigin({100, 400}, 2, kDetails, kAvailable), (Point{140, 360}));
    EXPECT_EQ(stm_shiftedOrigin({100, 400}, 0, kDetails, kAvailable), (Point{100, 400}));
    // Never off the screen, however many windows.
    EXPECT_EQ(stm_shiftedOrigin({900, 100}, 40, kDetails, kAvailable), (Point{920, 70}));
}

TEST(WindowPlaces, FlippingTwiceGivesTheOriginBack)
{
    EXPECT_EQ(stm_flippedY(200, 420, 900), 280);
    EXPECT_EQ(stm_flippedY(stm_flippedY(200, 420, 900), 420, 900), 200);
}

TEST(WindowPlaces, PanelsAndOrderButtonSitBesideTheDetailsWindow)
{
    const auto panels = stm_tab2ButtonPanelFrames({100, 200});
    EXPECT_EQ(panels[0], Rect::make(137, 377, 22, 58));
    EXPECT_EQ(panels[1], Rect::make(538, 377, 22, 58));
    EXPECT_EQ(stm_orderOnlineButtonOrigin(96), (Point{400, 60}));
    EXPECT_EQ(stm_orderOnlineButtonOrigin(120), (Point{376, 55}));
}

TEST(Manuals, TheUserGuidesPathAndTitleMustFitTheirBuffers)
{
    const uint8_t name[] = {6, 'L', 'P', '-', '9', '0', '0', 'X'};
    EXPECT_EQ(stm_modelNameText(name), "LP-900");
    EXPECT_EQ(stm_modelNameText(nullptr), "");

    const auto request = stm_userGuideRequest("/Guides", "UG.pdf", "LP-900", "User's Guide");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->path, "/Guides/UG.pdf");
    EXPECT_EQ(request->modelName, "LP-900");
    EXPECT_EQ(request->title, "LP-900 (User's Guide)");
    EXPECT_EQ(request->page, 1);

    // "/" and the file make 248 + 1 + 6 = 255 bytes: fits; one more does not.
    EXPECT_TRUE(stm_userGuideRequest(std::string(248, 'f'), "UG.pdf", "M", "T"));
    EXPECT_FALSE(stm_userGuideRequest(std::string(249, 'f'), "UG.pdf", "M", "T"));
    // The title: name, " (", title, ")" in 255 bytes.
    EXPECT_TRUE(stm_userGuideRequest("/G", "UG.pdf", "M", std::string(251, 't')));
    EXPECT_FALSE(stm_userGuideRequest("/G", "UG.pdf", "M", std::string(252, 't')));
}

}  // namespace
