// The status window's places and manuals without views.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "monitor/app/stm_window_front.h"

namespace {

using namespace statora;
using platform::gfx::Point;
using platform::gfx::Rect;
using platform::gfx::Size;

// A 1440 × 900 screen whose menu bar and dock leave this much (y-up).
const Rect kAvailable = Rect::make(0, 70, 1440, 808);
// With this size the origins that fit kAvailable run from 0 to 1440 - 520 = 920 across and from 70
// to 70 + 808 - 420 = 458 upwards. The clamped results below come from these limits.
const Size kDetails{520, 420};

// No origin comes back when both stored values are the "none" mark, which leaves the centring to
// the caller. Any other pair is a position and is clamped on each axis by itself: a left of 5000
// becomes 920 while the bottom of 200 stays.
TEST(WindowPlaces, StoredOriginsStayOnTheScreen)
{
    struct Case {
        const char* name;
        float left, bottom;
        std::optional<Point> origin;
    };
    // The third case has the mark in one value only, so it counts as a real coordinate far to the
    // left and is clamped to 0.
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

// The y axis points up, so moving down subtracts: two steps take (100, 400) to (100 + 40, 400 -
// 40). Forty steps from (900, 100) would give (1700, -700), which the clamp brings back to (920,
// 70).
TEST(WindowPlaces, AShiftMovesTwentyPointsAWindowRightAndDown)
{
    // Three windows: the found one moves by two steps.
    EXPECT_EQ(stm_shiftedOrigin({100, 400}, 2, kDetails, kAvailable), (Point{140, 360}));
    // No steps means no movement, so a first window keeps its place.
    EXPECT_EQ(stm_shiftedOrigin({100, 400}, 0, kDetails, kAvailable), (Point{100, 400}));
    // Never off the screen, however many windows.
    EXPECT_EQ(stm_shiftedOrigin({900, 100}, 40, kDetails, kAvailable), (Point{920, 70}));
}

TEST(WindowPlaces, PanelsAndOrderButtonSitBesideTheDetailsWindow)
{
    // The two panels share their height and size and differ only in x, one for each side of the
    // consumables view.
    const auto panels = stm_tab2ButtonPanelFrames();
    EXPECT_EQ(panels[0], Rect::make(37, 177, 22, 58));
    EXPECT_EQ(panels[1], Rect::make(438, 177, 22, 58));
    // The argument is the button's width. The right edge stays at 496 whatever the width, 400 + 96
    // and 376 + 120, so a longer title grows to the left. The wider button also sits 5 points
    // lower.
    EXPECT_EQ(stm_orderOnlineButtonOrigin(96), (Point{400, 60}));
    EXPECT_EQ(stm_orderOnlineButtonOrigin(120), (Point{376, 55}));
}

TEST(Manuals, TheUserGuidesPathAndTitleMustFitTheirBuffers)
{
    // The first byte is the length, 6, so the trailing X lies beyond the name and must not appear
    // in the text. There is no terminator to stop at. A null name gives an empty text.
    const uint8_t name[] = {6, 'L', 'P', '-', '9', '0', '0', 'X'};
    EXPECT_EQ(stm_modelNameText(name), "LP-900");
    EXPECT_EQ(stm_modelNameText(nullptr), "");

    const auto request = stm_userGuideRequest("/Guides", "UG.pdf", "LP-900", "User's Guide");
    // The request is optional and is dereferenced below, so the test has to stop here if there is
    // none.
    ASSERT_TRUE(request);
    EXPECT_EQ(request->path, "/Guides/UG.pdf");
    EXPECT_EQ(request->modelName, "LP-900");
    EXPECT_EQ(request->title, "LP-900 (User's Guide)");
    EXPECT_EQ(request->page, 1);

    // "/" and the file make 248 + 1 + 6 = 255 bytes: fits; one more does not.
    EXPECT_TRUE(stm_userGuideRequest(std::string(248, 'f'), "UG.pdf", "M", "T"));
    // 249 + 1 + 6 is 256 bytes. A path that is too long yields no request rather than a shortened
    // path, which would name another file.
    EXPECT_FALSE(stm_userGuideRequest(std::string(249, 'f'), "UG.pdf", "M", "T"));
    // The title: name, " (", title, ")" in 255 bytes.
    EXPECT_TRUE(stm_userGuideRequest("/G", "UG.pdf", "M", std::string(251, 't')));
    // The one-byte name, two bytes of " (", 252 of title and the closing bracket make 256, one
    // more than fits.
    EXPECT_FALSE(stm_userGuideRequest("/G", "UG.pdf", "M", std::string(252, 't')));
}

using Lines = std::vector<std::string>;

// Points are logged as whole numbers, with any fraction cut off, so that the expected lines can be
// written as plain text.
std::string text(Point p)
{
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
}

// The windows, the rest of the status window and the tab actions, logging
// what the front end does.
class Window : public STM_FrontViews, public STM_FrontHost, public STM_TabActions {
public:
    // The queries answer from the public fields below, which a test sets by hand. Showing and
    // hiding only log and leave these fields alone, so a test that needs a visible window has to
    // set detailsShown or statusShown itself.
    bool detailsVisible() const override { return detailsShown; }
    bool detailsKey() const override { return key; }
    bool statusVisible() const override { return statusShown; }
    Point detailsOrigin() const override { return origin; }
    Size detailsSize() const override { return kDetails; }
    Rect availableArea() const override { return kAvailable; }
    // Unlike the show and hide calls this one changes the state as well: later shifts and settings
    // writes start from the new origin.
    void placeDetails(Point at) override
    {
        origin = at;
        log("place " + text(at));
    }
    void centreDetails() override { log("centre"); }
    void showDetails() override { log("show details"); }
    void hideDetails() override { log("hide details"); }
    void showStatus(const std::string& title) override { log("show status " + title); }
    void hideStatus() override { log("hide status"); }
    void hideTabsAndBox() override { log("hide tabs"); }
    void setFrontProcess() override { log("front"); }
    int16_t tabItemCount() const override { return items; }
    void removeJobsTabItem() override { log("remove tab 3"); }
    int16_t selectedTabItem() const override { return selected; }
    // Only the first panel's corner goes into the log, which is enough to tell that the panels
    // were placed and in which coordinates.
    void placeButtonPanels(const std::array<Rect, 2>& frames) override { log("panels " + text(frames[0].origin)); }
    void showPageButtons(const std::string& title) override { log("page buttons " + title); }
    void hidePageButtons() override { log("no page buttons"); }
    void showOrderButton(bool shown) override { log(shown ? "order button" : "no order button"); }
    void closeOrderWindow() override { log("close order"); }
    void closeEndJobWindow() override { log("close end-of-job"); }

    bool statusAvailable() const override { return status; }
    void popupDecision() override { log("popup decision"); }
    void tabChanged() override { log("tab changed"); }
    void pollNow() override { log("poll"); }
    void refreshPopupView() override { log("refresh popup view"); }
    std::string statusWindowTitle() const override { return "Simple"; }
    int16_t settingsTab() const override { return tab; }
    float storedLeft() const override { return left; }
    float storedBottom() const override { return bottom; }
    void showPartPageOfStatus() override { log("part page"); }
    // Three pages that wrap both ways. Forwards, 1 becomes 2 and 3 becomes 3 % 3 + 1 = 1.
    // Backwards is two steps forwards: 1 becomes 2 % 3 + 1 = 3, and 2 becomes 3 % 3 + 1 = 1.
    void turnPage(bool next) override
    {
        page = next ? page % 3 + 1 : (page + 1) % 3 + 1;
        log(next ? "next page" : "previous page");
    }
    std::string pageIndicator() const override { return std::to_string(page) + "/3"; }
    int16_t currentPage() const override { return page; }
    // Page 2 is the one without online ordering, so that turning pages makes the order button come
    // and go.
    bool orderOnlineOnPage(int16_t p) const override { return p != 2; }
    void writeSettings(Point at) override { log("write " + text(at)); }

    // The new tab is kept as well as logged, so settingsTab() answers with it afterwards.
    void storeSettingsTab(int16_t t) override
    {
        tab = t;
        log("store tab " + std::to_string(t));
    }
    // These tab actions do nothing and log nothing, so the expected lines below hold just what the
    // front end asks for, not the tab control's own work on the views.
    void showTabView(bool) override {}
    void takeSimpleStatusOutOfBox() override {}
    void putSimpleStatusIntoBox() override {}
    void selectTabItem(int16_t) override {}
    void giveTabViews(bool) override {}
    void setTab2Button() override {}

    // Taking the lines empties the log, so each expectation covers the calls since the one before
    // it. A forgotten call would let lines run into the next check.
    Lines taken() { return std::exchange(lines, {}); }
    void log(std::string line) { lines.push_back(std::move(line)); }

    Lines lines;
    bool detailsShown = false, key = true, statusShown = false, status = true;
    // The starting place behind the expected "write 100,300" and "place 140,260" in the tests
    // below.
    Point origin{100, 300};
    int16_t items = 3, selected = 2, tab = 1, page = 1;
    float left = kNoStoredPosition, bottom = kNoStoredPosition;
};

class WindowFrontTest : public ::testing::Test {
protected:
    // A second call replaces the front end and ends the life of the reference returned before. The
    // window and the tab control stay, so values set on window_ carry over from case to case.
    STM_WindowFront& make(STM_FrontModel model)
    {
        front_ = std::make_unique<STM_WindowFront>(window_, window_, tabs_, std::move(model));
        return *front_;
    }

    // The order of these members matters: tabs_ is built from window_, and front_ from both, so
    // front_ comes last and is destroyed first. The one Window serves the front end as its views
    // and as its host.
    Window window_;
    STM_TabControl tabs_{window_, 4, 1, true};
    std::unique_ptr<STM_WindowFront> front_;
};

TEST_F(WindowFrontTest, TheDetailsWindowShowsAtItsStoredPlaceOrCentred)
{
    struct Case {
        const char* name;
        float left, bottom;
        int32_t jobMode;
        int16_t tab;
        bool status;
        Lines lines;
    };
    // The jobs tab is removed for job modes 0 and 4 but kept for 1, so reserve jobs alone do not
    // keep it. The popup decision follows for tabs 2 and 3 when there is a status; tab 1 does
    // without it even with one. Placing or centring comes first in each case.
    const Case cases[] = {
        {"nothing stored, jobs tab, tab 1", kNoStoredPosition, kNoStoredPosition, 1, 1, true, {"centre"}},
        {"stored off screen, reserve jobs only", 5000, 100, 4, 1, true, {"place 920,100", "remove tab 3"}},
        {"no job monitoring, tab 2", 10, 100, 0, 2, true, {"place 10,100", "remove tab 3", "popup decision"}},
        {"tab 3 without a status", 10, 100, 1, 3, false, {"place 10,100"}},
        {"tab 3 with a status", 10, 100, 1, 3, true, {"place 10,100", "popup decision"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The front end asks the window for these values while it shows, so they have to be set
        // before the call.
        window_.left = c.left;
        window_.bottom = c.bottom;
        window_.tab = c.tab;
        window_.status = c.status;
        make({.ioType = 4, .jobMode = c.jobMode, .queue = "Q"}).stm_ShowDetailWindow();
        EXPECT_EQ(window_.taken(), c.lines);
    }
    // A visible window stays where it is.
    window_.detailsShown = true;
    // Called on the front end of the last case, whose stored place, tab and status would otherwise
    // have logged two lines.
    front_->stm_ShowDetailWindow();
    EXPECT_TRUE(window_.taken().empty());
}

TEST_F(WindowFrontTest, ShowingWithAStatusPollHidesStaleContentsFirst)
{
    STM_WindowFront& front = make({.ioType = 4, .jobMode = 1, .queue = "Q"});
    // The tabs are hidden before the window appears and the poll comes last, so old contents are
    // not seen while the new status is fetched. "centre" is there because the window has no stored
    // place.
    front.stm_showWindowAndStaus();
    EXPECT_EQ(window_.taken(), (Lines{"tab changed", "hide tabs", "centre", "front", "show details", "poll"}));
    window_.detailsShown = true;
    // With the window already visible its contents are not hidden and it is not placed again, but
    // it still comes to the front and polls.
    front.stm_showWindowAndStaus();
    EXPECT_EQ(window_.taken(), (Lines{"tab changed", "front", "show details", "poll"}));

    // The popup view is refreshed before the simple status window is shown. Once that window is
    // visible, a second call does nothing at all.
    front.stm_showStatusWindow();
    EXPECT_EQ(window_.taken(), (Lines{"refresh popup view", "front", "show status Simple"}));
    window_.statusShown = true;
    front.stm_showStatusWindow();
    EXPECT_TRUE(window_.taken().empty());
}

TEST_F(WindowFrontTest, EndingClosesWhatTheWindowHas)
{
    struct Case {
        const char* name;
        bool orderOnline, statusShown;
        Lines lines;
    };
    // "hide status" depends on the window being visible and "close order" on the model's online
    // ordering. The details window is hidden first and the end-of-job window closed last in both
    // cases.
    const Case cases[] = {
        {"plain", false, false, {"hide details", "close end-of-job"}},
        {"order online, simple status showing",
         true,
         true,
         {"hide details", "hide status", "close order", "close end-of-job"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_.statusShown = c.statusShown;
        make({.ioType = 4, .jobMode = 1, .queue = "Q", .orderOnline = c.orderOnline}).stm_terminateWindow();
        EXPECT_EQ(window_.taken(), c.lines);
    }
    // Closing the details is less than ending the window. statusShown is still true from the last
    // case, yet the simple status stays and no end-of-job window is closed. With replacement parts
    // the page buttons go before the window they lie on.
    make({.ioType = 4, .queue = "Q", .replacementParts = true}).stm_closeDetailsWindow();
    EXPECT_EQ(window_.taken(), (Lines{"no page buttons", "hide details"}));
}

// The page buttons are overlays in the window: placed once, they move
// with it.
TEST_F(WindowFrontTest, APageButtonsPlaceIsInTheWindowWhereverItStands)
{
    STM_WindowFront& front = make({.ioType = 4, .queue = "Q", .replacementParts = true});
    front.stm_initTab2Button();
    EXPECT_EQ(window_.taken(), (Lines{"panels 37,177"}));
    // Two steps take the window from (100, 300) to (140, 260). No new "panels" line may follow,
    // because the frames are in the window's own coordinates.
    front.stm_shiftWindow(2);
    EXPECT_EQ(window_.taken(), (Lines{"place 140,260"}));
}

TEST_F(WindowFrontTest, TheSameWindowIsTheSameQueueOnTheSameConnection)
{
    const STM_WindowFront& front = make({.ioType = 4, .queue = "Office"});
    // The entity's name plays no part in the comparison. The I/O type must be equal, the queue
    // must match including upper and lower case, and a null queue matches no window.
    EXPECT_TRUE(front.stm_SameSTMWindow(4, "Office", "another entity"));
    EXPECT_FALSE(front.stm_SameSTMWindow(1, "Office", ""));
    EXPECT_FALSE(front.stm_SameSTMWindow(4, "office", ""));
    EXPECT_FALSE(front.stm_SameSTMWindow(4, nullptr, ""));
}

TEST_F(WindowFrontTest, PageButtonsShowOnlyOnTheKeyConsumablesTabWithAStatus)
{
    struct Case {
        const char* name;
        bool status, key;
        int16_t selected;
        const char* line;
    };
    // The page buttons need the status, the key window and tab 2 together; each of the later cases
    // takes one of these away.
    const Case cases[] = {
        {"all there", true, true, 2, "page buttons 1/3"},
        {"no status", false, true, 2, "no page buttons"},
        {"not key", true, false, 2, "no page buttons"},
        {"jobs tab", true, true, 3, "no page buttons"},
    };
    // One front end serves all the cases, so it has to ask the window for its state at each call
    // instead of remembering it.
    STM_WindowFront& front = make({.ioType = 4, .queue = "Q", .replacementParts = true, .orderOnline = true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_.status = c.status;
        window_.key = c.key;
        window_.selected = c.selected;
        front.stm_SetTab2Button();
        EXPECT_EQ(window_.taken(), Lines{c.line});
        front.stm_SetOrderOnlineButton();
        // The order button does not depend on the window being key: in the "not key" case the page
        // buttons go while the order button stays. The page is still 1, which has online ordering.
        EXPECT_EQ(window_.taken(), Lines{c.status && c.selected == 2 ? "order button" : "no order button"});
    }
    // Turning wraps; the order button follows the page.
    window_.status = true;
    // The last case left the jobs tab selected, which would hide both kinds of buttons.
    window_.selected = 2;
    front.stm_NextPageTab2View();
    EXPECT_EQ(window_.taken(), (Lines{"next page", "page buttons 2/3", "no order button"}));
    // From page 2 the first turn back reaches page 1 and the second wraps to page 3. Both have
    // online ordering, so the order button shows after each.
    front.stm_PrevPageTab2View();
    front.stm_PrevPageTab2View();
    EXPECT_EQ(window_.taken(), (Lines{"previous page", "page buttons 1/3", "order button", "previous page",
                                      "page buttons 3/3", "order button"}));
}

TEST_F(WindowFrontTest, SelectingTheConsumablesTabTurnsToThePartAndStoresTheTab)
{
    STM_WindowFront& front =
        make({.ioType = 4, .queue = "Q", .replacementParts = true, .replacementPage = true, .orderOnline = true});
    // The turn to the part's page comes before the buttons are shown, since their title carries
    // the page number. The tab is stored last.
    front.tabSelected(2);
    EXPECT_EQ(window_.taken(), (Lines{"part page", "page buttons 1/3", "order button", "store tab 2"}));
    EXPECT_TRUE(tabs_.takeNeedTabChange());
    // tabSelected() does not move the fake's own selection. The buttons are decided from
    // selectedTabItem(), so it has to be changed by hand first.
    window_.selected = 1;
    front.tabSelected(1);
    EXPECT_EQ(window_.taken(), (Lines{"no page buttons", "no order button", "store tab 1"}));
}

TEST_F(WindowFrontTest, SettingsAreWrittenOnlyAfterASuccessfulSetUp)
{
    STM_WindowFront& front = make({.ioType = 4, .queue = "Q"});
    front.stm_writePlistData();
    EXPECT_EQ(window_.taken(), Lines{"write 100,300"});
    // After a general error the same call writes nothing, so a window that was not set up properly
    // leaves the stored settings as they are.
    front.stm_setGeneralError();
    front.stm_writePlistData();
    EXPECT_TRUE(window_.taken().empty());
}

}  // namespace
