// The preview container with its first-generation mark views, over the
// reference model in first-generation mode: the card's stamp picture comes
// from the view of the mark's kind, and the print action's files go
// through the container to them.

#include "dialog/security/container_mark_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/os_version.h"
#include "container_fixture.h"
#include "dialog/model/pde_util.h"
#include "dialog/security/mark_files.h"
#include "platform/cf/url.h"
#include "test_support/recording_views.h"

namespace {

using dialog::preview::PDEPreview;
using dialog::preview::PDEStampMarkInfo;
using platform::gfx::Rect;

class ContainerMarkViews : public ::testing::Test {
protected:
    PDEPreview& preview() { return fixture_.container(); }

    platform::core::SimulatedClock clock_{100000};
    platform::core::ScopedClock guard_{clock_};
    platform::ui::MainLoop loop_;
    test_support::RecordingViews views_;
    container_test::StampContainer fixture_{views_, loop_};
    dialog_test::ModelHarness& harness_ = fixture_.harness;
    std::unique_ptr<dialog::model::PDEDataManager>& hub_ = fixture_.hub;
    PDEStampMarkInfo& stamps_ = fixture_.stamps;
    std::unique_ptr<dialog::panes::PDEPreview>& preview_ = fixture_.preview;
};

TEST_F(ContainerMarkViews, TheCardsStampPictureComesFromTheViewOfTheMarksKind)
{
    ASSERT_NE(hub_, nullptr);
    preview().update();
    // The text, laid out on the container's paper, drawn for the card.
    const Rect paper = stamps_.getPaperRect();
    EXPECT_EQ(paper, preview().getPaperViewRect());
    const Rect mark = stamps_.getCurrentStampmarkforStampRect();
    EXPECT_GT(mark.size.width, 0);
    EXPECT_NEAR(mark.origin.x + mark.size.width / 2, paper.origin.x + paper.size.width / 2, 0.5);
    ASSERT_NE(preview().getStampImage(), nullptr);
    EXPECT_EQ(preview().getStampImage()->width(), static_cast<int>(PDEPreview::kFrame.width));
    const auto& text = preview().getStampImage()->rgba();
    EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](uint8_t b) { return b != 0; }));
    // A picture stamp without a readable picture: the picture view's empty
    // drawing replaces the text, and the text view leaves it so.
    stamps_.setCurrentStampmarkforStampType("5");
    preview().update();
    ASSERT_NE(preview().getStampImage(), nullptr);
    const auto& empty = preview().getStampImage()->rgba();
    EXPECT_TRUE(std::all_of(empty.begin(), empty.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(ContainerMarkViews, OnTheStampPageTheMarkViewsStandInForTheCardAndADragMovesTheMark)
{
    ASSERT_NE(hub_, nullptr);
    views_.clear();
    preview().update();
    std::string log = views_.text();
    // The preview area holds the mark views alone.
    EXPECT_NE(log.find("box PreviewArea: content column spacing 0 [box MarkViews]"), std::string::npos) << log;
    // The text view's canvas (flipped like the canvas) shows the user's text.
    EXPECT_NE(log.find("canvas MarkTextView: hidden off"), std::string::npos) << log;
    EXPECT_EQ(log.find("canvas MarkImageView: hidden off"), std::string::npos) << log;

    const Rect before = stamps_.getCurrentStampmarkforStampRect();
    const platform::gfx::Point centre{before.origin.x + before.size.width / 2,
                                      before.origin.y + before.size.height / 2};
    const std::optional<std::string> originX = hub_->choiceFromKeyword("KlxpageStampOriginX");
    views_.press("MarkTextView", centre);
    views_.drag("MarkTextView", {centre.x + 10, centre.y + 6});
    views_.release("MarkTextView", {centre.x + 10, centre.y + 6});
    const Rect after = stamps_.getCurrentStampmarkforStampRect();
    EXPECT_NEAR(after.origin.x + after.size.width / 2, centre.x + 10, 0.5);
    EXPECT_NEAR(after.origin.y + after.size.height / 2, centre.y + 6, 0.5);
    const Rect page = stamps_.getStampRectToStampOrgRect(after);
    EXPECT_NE(hub_->choiceFromKeyword("KlxpageStampOriginX"), originX);
    EXPECT_EQ(hub_->choiceFromKeyword("KlxpageStampOriginX"),
              dialog::model::PDEUtil::strFloatToNS(static_cast<float>(page.origin.x)));

    // Off the mark pages the card is back.
    views_.clear();
    hub_->setObjectForDataDict("16", "KlxpageMenuSelect");
    preview().update();
    log = views_.text();
    EXPECT_NE(log.find("box PreviewArea: content column spacing 0 [scene Preview]"), std::string::npos) << log;
}

TEST_F(ContainerMarkViews, AMarkViewsRedrawUpdatesTheCardThrottled)
{
    ASSERT_NE(hub_, nullptr);
    preview().update();
    const auto opacity = [&] { return preview().card().rootLayer()->model().opacity; };
    EXPECT_EQ(opacity(), 0) << "the card fades out on the stamp page";
    // Left before the next full update: the first redraw after a full update
    // leaves the card alone, the next one brings it back.
    hub_->setObjectForDataDict("16", "KlxpageMenuSelect");
    views_.paint("MarkTextView");
    EXPECT_EQ(opacity(), 0);
    views_.paint("MarkTextView");
    EXPECT_EQ(opacity(), 1);
    // Back on the stamp page 0.3 s later: the redraw leaves the card.
    hub_->setObjectForDataDict("144", "KlxpageMenuSelect");
    clock_.advance(300);
    views_.paint("MarkTextView");
    EXPECT_EQ(opacity(), 1);
}

TEST_F(ContainerMarkViews, ThePrintActionsFilesGoThroughTheContainer)
{
    ASSERT_NE(hub_, nullptr);
    harness_.root().setOSVersion("10.6.8");
    kernova::resetOSVersionCache();
    preview().update();
    std::filesystem::create_directories(harness_.root().path(dialog::security::kMarkFileFolder));
    const std::string base = std::string(dialog::security::kMarkFileFolder) + "/Cnt123";
    ASSERT_TRUE(preview_->makeUserTextStampMarkPDFFile(base));
    EXPECT_EQ(hub_->choiceFromKeyword("KlxpageStampMarkFile"),
              platform::cf::fileURLFromPath(harness_.root().path(base + ".pdf").string()));
    EXPECT_TRUE(std::filesystem::exists(harness_.root().path(base + ".pdf")));
    // The picture stamp's picture is missing: the container answers the failure.
    stamps_.setCurrentStampmarkforStampType("5");
    stamps_.setCurrentStampmarkforFileName(
        platform::cf::fileURLFromPath(harness_.root().path("/Users/Shared/missing.png").string()));
    EXPECT_FALSE(preview_->makeUserImageStampMarkPDFFile(base + "b"));
}

}  // namespace
