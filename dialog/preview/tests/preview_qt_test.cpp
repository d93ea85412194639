// The preview container's card over the Qt views on the offscreen platform,
// on the simulated clock: painted at rest in colour and in mono, with the
// settings text in front, while it turns, with the booklet open and as the
// output stack, and closed in the middle of a turn or an opening.
// Reviewed screenshots are pinned in screenshots/ (rerun with
// VORNA_UPDATE_GOLDEN=1 after a reviewed change).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "dialog/model/data_manager.h"
#include "dialog/preview/preview_container.h"
#include "model_fixture.h"
#include "platform/core/clock.h"
#include "test_support/listener_spy.h"
#include "ui_qt_testing/window_harness.h"

namespace dialog::preview {
namespace {

namespace ui = platform::ui;

// The name goes in without folder or extension, so a test can use the same string for its trace
// and for its picture.
std::string pinned(const char* name)
{
    return std::string(VORNA_PREVIEW_SCREENSHOT_DIR) + "/" + name + ".png";
}

// The whole path from the data hub through the preview to a shown window is built once for each
// test, and the constructor leaves the card at rest. If the model cannot be made, the constructor
// stops early and the preview and window stay null, so a test must assert hub_ before it touches
// either of them.
class PreviewQtTest : public ::testing::Test {
protected:
    PreviewQtTest()
    {
        hub_ = harness_.createModel(dialog_test::kReferenceModel);
        if (!hub_)
            return;
        // These choices are written before the preview exists, so its first update already reads
        // them.
        for (auto [keyword, choice] : {std::pair{"_CurrentSheet", "1"},
                                       {"KlxpageDuplex", "1"},
                                       {"KlxpagePrintHeader", "1"},
                                       {"KlxpageHeaderLeft", "2"},
                                       {"KlxpagePasswordPrint", "1"}})
            hub_->setObjectForDataDict(choice, keyword);
        ui::qt::Application& app = ui_qt_testing::application();
        preview_ = animatedPreviews(app.loop())(app.views(), *hub_, {});
        window_ = app.views().window("Main", ui::WindowKind::Normal, spy_);
        window_->setContent(ui::column({preview_->getView()}));
        window_->show();
        preview_->update();
        advance(5000);
    }
    ~PreviewQtTest() override
    {
        // The window is null when the constructor stopped early.
        if (window_)
            window_->hide();
        ui_qt_testing::settle();
    }
    // In steps, so that a timer set by another timer fires in its turn.
    void advance(uint64_t ms)
    {
        ui_qt_testing::settle();
        for (uint64_t step = 0; step < ms; step += 50) {
            // The last step is cut to what is left: 120 ms runs as 50, 50 and 20.
            clock_.advance(std::min<uint64_t>(50, ms - step));
            ui_qt_testing::settle();
        }
    }
    // The cast is unchecked, so the factory called in the constructor must go on making a
    // PDEPreview.
    PDEPreview& preview() { return static_cast<PDEPreview&>(*preview_); }
    ui::Element& scene() { return *ui_qt_testing::findView("Main", "Preview"); }
    void openBooklet(bool left, bool portrait)
    {
        // The hub takes "1" for portrait and "4" for landscape, and "0" for a booklet that opens
        // to the left. All three choices are written before the single update, so the card sees
        // them together.
        hub_->setObjectForDataDict(portrait ? "1" : "4", "orientation-requested");
        hub_->setObjectForDataDict(left ? "0" : "1", "KlxpageBookletOpenForm");
        hub_->setObjectForDataDict("1", "KlxpageBookletSwitch");
        preview_->update();
        advance(5000);
    }

    // The order of these members matters. The clock and its guard come first, so they are in place
    // before anything can set a timer and go last. The hub stands before the preview, which was
    // built on it, and so outlives it.
    platform::core::SimulatedClock clock_{1000000};
    platform::core::ScopedClock guard_{clock_};
    dialog_test::ModelHarness harness_;
    std::unique_ptr<model::PDEDataManager> hub_;
    test_support::ListenerSpy spy_;
    std::unique_ptr<panes::PDEPreview> preview_;
    std::unique_ptr<ui::Window> window_;
};

TEST_F(PreviewQtTest, TheCardAtRestInColourAndInMono)
{
    ASSERT_NE(hub_, nullptr);
    const struct {
        const char* shot;
        const char* colour;
        const char* orientation;
    } cases[] = {{"CardColourPortrait", "1", "1"}, {"CardMonoLandscape", "0", "4"}};
    // Both choices are written in each case, because the hub keeps what the case before has set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        hub_->setObjectForDataDict(c.colour, "KlxpageColorMode");
        hub_->setObjectForDataDict(c.orientation, "orientation-requested");
        preview_->update();
        advance(5000);
        EXPECT_EQ(ui_qt_testing::compareScreenshot(*window_, pinned(c.shot)), "");
    }
}

// Turned, the information page shows the settings text over the printer.
TEST_F(PreviewQtTest, TheSettingsTextInFrontAfterATurn)
{
    ASSERT_NE(hub_, nullptr);
    ASSERT_TRUE(ui_qt_testing::dragPointer(scene(), {{200, 90}}, ui::Modifier::Shift));
    advance(3000);
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*window_, pinned("CardSettingsText")), "");
}

TEST_F(PreviewQtTest, AShiftClickTurnsTheCardAndHalfWayThePagesStandEdgeOn)
{
    ASSERT_NE(hub_, nullptr);
    // A plain click at the same point leaves the document facing, so the turn that follows comes
    // from Shift alone.
    ASSERT_TRUE(ui_qt_testing::dragPointer(scene(), {{200, 90}}));
    EXPECT_EQ(preview().card().viewMode(), kViewDocument);
    ASSERT_TRUE(ui_qt_testing::dragPointer(scene(), {{200, 90}}, ui::Modifier::Shift));
    // The mode changes with the click itself, before the clock has moved. Only the picture needs
    // the 2200 ms.
    EXPECT_EQ(preview().card().viewMode(), kViewHalfTurned);
    advance(2200);
    EXPECT_EQ(ui_qt_testing::compareScreenshot(*window_, pinned("CardMidTurn")), "");
}

TEST_F(PreviewQtTest, TheOpenBooklet)
{
    ASSERT_NE(hub_, nullptr);
    const struct {
        const char* shot;
        bool left;
        bool portrait;
    } cases[] = {
        {"BookletPortraitLeft", true, true}, {"BookletPortraitRight", false, true}, {"BookletLandscape", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        openBooklet(c.left, c.portrait);
        EXPECT_EQ(ui_qt_testing::compareScreenshot(*window_, pinned(c.shot)), "");
        // Closing the booklet and waiting makes the next case open from a card at rest, not from
        // an open booklet.
        hub_->setObjectForDataDict("0", "KlxpageBookletSwitch");
        preview_->update();
        advance(5000);
    }
}

TEST_F(PreviewQtTest, TheOutputStack)
{
    ASSERT_NE(hub_, nullptr);
    const std::optional<PreviewSettings> read = readPreviewSettings(*hub_, 1.0);
    ASSERT_TRUE(read);
    for (auto [shot, orientation] : {std::pair{"StackPortrait", 1}, {"StackLandscape", 2}}) {
        SCOPED_TRACE(shot);
        // Each case changes its own copy and hands it straight to the card, so the hub never
        // learns of the stack. Landscape is 2 in these settings, where the hub's choice is "4".
        PreviewSettings s = *read;
        s.feedDirectionSupport = true;
        s.feedDirection = 3;
        s.orientation = orientation;
        preview().card().updateSub(s);
        advance(5000);
        EXPECT_EQ(ui_qt_testing::compareScreenshot(*window_, pinned(shot)), "");
    }
}

TEST_F(PreviewQtTest, ClosingHalfWayThroughATurnIsClean)
{
    ASSERT_NE(hub_, nullptr);
    preview().mouseDown({125, 90}, true);
    advance(300);
    // The window gives up the view before the preview that supplied it is destroyed.
    window_->setContent(ui::column({}));
    preview_.reset();
    // Nothing is compared here. The clock runs on so that a timer left behind would fire with the
    // preview gone, and the test passes if that does no harm.
    advance(5000);
}

TEST_F(PreviewQtTest, ClosingWhileTheBookletOpensIsClean)
{
    ASSERT_NE(hub_, nullptr);
    hub_->setObjectForDataDict("1", "KlxpageBookletSwitch");
    preview_->update();
    // This stops 800 ms into the opening.
    for (int i = 0; i < 8; ++i)
        advance(100);
    window_->setContent(ui::column({}));
    preview_.reset();
    advance(5000);
}

}  // namespace
}  // namespace dialog::preview
