// The preview container: where the paper lies in the preview, what the card
// reads from the settings, where clicks go, and the throttled card update,
// over the reference model and the recording views.

#include "dialog/preview/preview_container.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dialog/model/data_manager.h"
#include "model_fixture.h"
#include "platform/core/clock.h"
#include "test_support/listener_spy.h"
#include "test_support/recording_views.h"

namespace dialog::preview {
namespace {

using platform::gfx::Rect;
using platform::gfx::Size;

// In points, 72 to the inch, upright.
constexpr Size kA4{595, 842};

// The expected values are written with one decimal, so the tolerance takes up their rounding: 200
// * 595 / 842 is 141.33 and passes as 141.3.
void expectRect(const Rect& r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.origin.x, x, 0.05);
    EXPECT_NEAR(r.origin.y, y, 0.05);
    EXPECT_NEAR(r.size.width, w, 0.05);
    EXPECT_NEAR(r.size.height, h, 0.05);
}

TEST(PaperViewRect, FitsThePaperAndLaysALandscapeOneAcrossTheWidth)
{
    // The height limits the fit: 200 / 842 scales the width to 141.3, and the remaining 58.7 is
    // split into two margins of 29.3. With false the sides of the paper change places, and so do
    // the margins.
    expectRect(paperViewRect({200, 200}, kA4, true), 29.3, 0, 141.3, 200);
    expectRect(paperViewRect({200, 200}, kA4, false), 0, 29.3, 200, 141.3);
    // A paper wider than the view fits by its width.
    expectRect(paperViewRect({200, 100}, {400, 100}, true), 0, 25, 200, 50);
}

TEST(PaperViewRect, AnEmptyPaperOrViewGivesTheZeroRectangle)
{
    EXPECT_EQ(paperViewRect({200, 200}, {0, 0}, true), Rect{});
    // One side of zero is enough to make the paper empty.
    EXPECT_EQ(paperViewRect({200, 200}, {0, 842}, false), Rect{});
    EXPECT_EQ(paperViewRect({0, 0}, kA4, true), Rect{});
}

TEST(ClickTarget, MarkPagesSendClicksByTypeAndEveryOtherPageToTheCard)
{
    struct Case {
        int64_t menu;
        int64_t type;
        bool tiling;
        ClickTarget target;
    };
    // The tiling flag does not decide alone: at menu 0x90 type 3 stays with the text view although
    // tiling is on, while at 0xD0 type 5 goes to the tiling view. At 0x50 type 7 goes there with
    // the flag off. Type 0 on a mark page reaches no view, not even the card.
    const Case cases[] = {
        {0x01, 3, false, ClickTarget::Card},  // the basic tab, a mark set
        {0x10, 4, false, ClickTarget::Card},  // the security tab without a mark page
        {0x90, 0, false, ClickTarget::Nowhere},       {0x90, 2, false, ClickTarget::TextMarkView},
        {0x90, 3, true, ClickTarget::TextMarkView},   {0x50, 7, false, ClickTarget::TilingMarkView},
        {0x90, 4, false, ClickTarget::ImageMarkView}, {0xD0, 5, true, ClickTarget::TilingMarkView},
    };
    for (const Case& c : cases) {
        // The menu is printed in decimal, so 0x90 appears as 144 in a failure.
        SCOPED_TRACE(testing::Message() << "menu " << c.menu << " type " << c.type << " tiling " << c.tiling);
        EXPECT_EQ(clickTargetFor(c.menu, c.type, c.tiling), c.target);
    }
}

class PreviewContainerTest : public ::testing::Test {
protected:
    // A constructor cannot use the fatal ASSERT macros. If the model cannot be created, hub_ and
    // preview_ stay null, so each test begins by asserting hub_.
    PreviewContainerTest()
    {
        hub_ = harness_.createModel(dialog_test::kReferenceModel);
        if (hub_) {
            set("_CurrentSheet", "1");
            preview_ = animatedPreviews(loop_)(views_, *hub_, {});
        }
    }
    // Takes the keyword first, while setObjectForDataDict() takes the choice first.
    void set(std::string_view keyword, std::string_view choice) { hub_->setObjectForDataDict(choice, keyword); }
    // The cast is unchecked: it relies on animatedPreviews() creating this namespace's PDEPreview
    // behind the panes interface.
    PDEPreview& preview() { return static_cast<PDEPreview&>(*preview_); }
    // The clock jumps the whole way before any work runs, so callbacks due in between all see the
    // final time. The second run picks up work queued during the first. With 0 it runs what is due
    // now without moving the time.
    void advance(uint64_t ms)
    {
        clock_.advance(ms);
        loop_.runPending();
        loop_.runPending();
    }
    // Whether the view painted since the last look.
    bool painted()
    {
        bool any = false;
        for (const std::string& line : views_.takeLines())
            any = any || line == "scene Preview: display";
        return any;
    }

    // Members are destroyed in reverse order. The preview comes last so that it goes first, while
    // the views, the loop, the model and the clock it works with still exist.
    platform::core::SimulatedClock clock_{100000};
    platform::core::ScopedClock guard_{clock_};
    dialog_test::ModelHarness harness_;
    std::unique_ptr<model::PDEDataManager> hub_;
    platform::ui::MainLoop loop_;
    test_support::RecordingViews views_;
    std::unique_ptr<panes::PDEPreview> preview_;
};

TEST_F(PreviewContainerTest, PublishesWhereThePaperLiesAsText)
{
    ASSERT_NE(hub_, nullptr);
    const Rect r = preview().getPaperViewRect();
    ASSERT_GT(r.size.width, 0);
    // The expected text is made with the same narrowing to float and the same conversion, so the
    // comparison does not depend on how many digits are written.
    EXPECT_EQ(hub_->choiceFromKeyword("PaperViewWRect"),
              model::PDEUtil::strFloatToNS(static_cast<float>(r.size.width)));
    EXPECT_EQ(hub_->choiceFromKeyword("PaperViewYRect"), model::PDEUtil::strFloatToNS(static_cast<float>(r.origin.y)));
    const std::optional<PreviewSettings> s = readPreviewSettings(*hub_, 2.0);
    ASSERT_TRUE(s.has_value());
    // Whole points of the published rectangle, scaled.
    EXPECT_EQ(s->docRect.size.height, 2 * std::floor(r.size.height));
    EXPECT_EQ(s->docRect.origin.x, 2 * std::floor(r.origin.x));
}

TEST_F(PreviewContainerTest, TheCardReadsTheSettingsOnlyWhileTheSheetIsShown)
{
    ASSERT_NE(hub_, nullptr);
    set("KlxpageDuplex", "1");
    set("KlxpageMenuSelect", "144");  // 0x90: the stamp-mark page
    // The settings are a snapshot, so they have to be read again after each change to the model.
    std::optional<PreviewSettings> s = readPreviewSettings(*hub_, 1.0);
    ASSERT_TRUE(s.has_value());
    EXPECT_TRUE(s->isDuplex);
    EXPECT_TRUE(s->isStampMode);
    set("KlxpageBookletSwitch", "1");
    s = readPreviewSettings(*hub_, 1.0);
    EXPECT_TRUE(s->isBooklet);
    EXPECT_FALSE(s->isDuplex);  // booklet printing shows no binding
    set("_CurrentSheet", "0");
    // Any sheet state can hide the settings: with "0" no value comes back at all, whatever the
    // other keywords hold.
    EXPECT_FALSE(readPreviewSettings(*hub_, 1.0).has_value());
}

TEST_F(PreviewContainerTest, TheInformationPageNamesTheSettingsAndTheVersions)
{
    ASSERT_NE(hub_, nullptr);
    set("KlxpagePrinterName", "Office 3");
    set("_VersionInfoPPD", std::string(40, '9'));
    InformationTexts t = readInformationTexts(*hub_);
    EXPECT_EQ(t.printer, "Office 3");
    EXPECT_TRUE(t.layoutTitle.has_value());
    set("PageSize", "");
    t = readInformationTexts(*hub_);
    EXPECT_EQ(t.paperSize, "Custom");
    EXPECT_EQ(readVersionTexts(*hub_).ppd, std::string(31, '9'));
}

TEST_F(PreviewContainerTest, TheVersionPageShowsTheInstalledPartsAndNothingForTheOthers)
{
    ASSERT_NE(hub_, nullptr);
    // The smallest property list with a bundle version, enough for the parts that are read by that
    // key. The filter file further down uses the key XmlVersion instead.
    const auto plist = [](const char* version) {
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>CFBundleVersion</key><string>") +
               version + "</string></dict></plist>\n";
    };
    harness_.root().writeFile("/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin/Contents/Info.plist",
                              plist("2.5"));
    harness_.root().writeFile("/Library/Printers/VORNA/ZavadEduzero/Utilities/Panelix.app/Contents/Info.plist",
                              plist("3.17"));
    // Both monitors get the same version, so the result does not depend on which of them is read.
    for (const char* monitor : {"Statora", "Statora3"})
        harness_.root().writeFile(std::string("/Library/Printers/VORNA/ZavadEduzero/Utilities/") + monitor +
                                      ".app/Contents/Info.plist",
                                  plist("4.2"));
    harness_.root().writeFile("/Library/Printers/VORNA/ZavadEduzero/RI2/env/FilterVersion.xml",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>XmlVersion</key><string>1.2</string></dict></plist>\n");
    // A PPD version is cut on a character boundary: the two-byte letter
    // at bytes 31 and 32 is left out whole.
    set("_VersionInfoPPD", std::string(30, 'a') + "\xC3\xA9z");
    const VersionTexts t = readVersionTexts(*hub_);
    // The part after the point is a number filled up to two digits, not a decimal fraction: "2.5"
    // becomes "2.05", while "3.17" already has two digits and stays.
    EXPECT_EQ(t.pde, "2.05");
    EXPECT_EQ(t.rcp, "3.17");
    EXPECT_EQ(t.filter, "1.02");
    EXPECT_EQ(t.vpw, "4.02");
    EXPECT_EQ(t.xml, "") << "no model library installed";
    EXPECT_EQ(t.ppd, std::string(30, 'a'));
}

TEST_F(PreviewContainerTest, RedrawsHalfASecondApartUpdateTheCardOnce)
{
    ASSERT_NE(hub_, nullptr);
    preview_->update();
    advance(0);
    advance(10000);  // everything settled
    painted();
    // The first redraw after a full update leaves the card alone.
    preview().animationUpdate();
    advance(0);
    EXPECT_FALSE(painted());
    // Long after: the first of two redraws 0.3 s apart updates the card.
    advance(10000);
    // Forgets what was painted during the wait, so that the next look sees the redraw alone.
    painted();
    preview().animationUpdate();
    advance(0);
    EXPECT_TRUE(painted());
    // Moves only the time. The loop runs after the second request, which then lies 300 ms after
    // the first and inside the half second.
    clock_.advance(300);
    preview().animationUpdate();
    advance(0);
    EXPECT_FALSE(painted());
}

TEST_F(PreviewContainerTest, ClicksOnTheBasicTabTurnTheCardAndOnAMarkPageWithoutAMarkNothing)
{
    ASSERT_NE(hub_, nullptr);
    preview_->update();
    advance(0);
    // Lets the first showing finish, so that the clicks meet a card at rest.
    advance(5000);
    set("KlxpageMenuSelect", "144");
    // No mark type has been set, so the click goes nowhere. The menu is read at the moment of the
    // click: changing it below takes effect without an update().
    views_.press("Preview", {120, 90}, platform::ui::Modifier::Shift);
    EXPECT_EQ(preview().card().viewMode(), kViewDocument);
    set("KlxpageMenuSelect", "1");
    views_.press("Preview", {120, 90}, platform::ui::Modifier::Shift);
    EXPECT_NE(preview().card().viewMode(), kViewDocument);
}

TEST_F(PreviewContainerTest, ADesktopWithoutAnimationGetsTheFlatDrawing)
{
    ASSERT_NE(hub_, nullptr);
    // The old preview has to go before the new one is made. A plain assignment would build the
    // second while the first was still attached to the same views and model.
    preview_.reset();
    views_.setDesktopAnimates(false);
    preview_ = animatedPreviews(loop_)(views_, *hub_, {});
    preview_->update();
    advance(0);
    platform::ui::LayerSceneView::Source& shown = preview().sceneSource();
    const auto items = shown.sceneAt(clock_.nowMillis());
    // The whole card arrives as one picture the size of its view, instead of one item for each
    // layer.
    ASSERT_EQ(items.size(), 1u);
    ASSERT_NE(items[0].contents, nullptr);
    EXPECT_EQ(items[0].bounds, (Rect{{0, 0}, {preview().card().viewRect().size}}));
    EXPECT_FALSE(shown.animatesAt(clock_.nowMillis()));
    // Drawn once until the card changes.
    EXPECT_EQ(shown.sceneAt(clock_.nowMillis())[0].contents, items[0].contents);
    set("KlxpageDuplex", "1");
    preview_->update();
    EXPECT_NE(shown.sceneAt(clock_.nowMillis())[0].contents, items[0].contents);
}

TEST_F(PreviewContainerTest, ClosingMidTurnLeavesNothingBehind)
{
    ASSERT_NE(hub_, nullptr);
    preview_->update();
    advance(5000);
    views_.press("Preview", {120, 90}, platform::ui::Modifier::Shift);
    advance(100);
    // Shows that the turn really has a step waiting in the loop; otherwise finding none after the
    // reset would mean nothing.
    EXPECT_TRUE(loop_.nextDeadline().has_value());
    preview_.reset();
    EXPECT_FALSE(loop_.nextDeadline().has_value());
    // Runs the loop well past the end of the turn, when a step left behind would reach the
    // destroyed preview.
    advance(5000);
}

TEST(PreviewContainerPhoto, TheCorrectedSampleCoversThePageAndAShortOneShowsNothing)
{
    platform::core::SimulatedClock clock{100000};
    platform::core::ScopedClock guard{clock};
    dialog_test::ModelHarness harness;
    // A colour model with photo correction and a 4 x 2 sample.
    const auto hub = harness.createModel(5114, {{"ColorPrinter", platform::cf::Value(1)},
                                                {"QWDVersion", platform::cf::Value(1)},
                                                {"QWDImageDataWidth", platform::cf::Value(4)},
                                                {"QWDImageDataHeight", platform::cf::Value(2)}});
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(hub->getVendorColorMode());
    for (const auto& [keyword, choice] : {std::pair{"_CurrentSheet", "1"},
                                          {"KlxpageColorMode", "1"},
                                          {"KlxpageColorCorrection", "2"},
                                          {"KlxpageMenuSelect", "1024"}}) {
        hub->setObjectForDataDict(choice, keyword);
    }
    platform::ui::MainLoop loop;
    test_support::RecordingViews views;
    const auto preview = animatedPreviews(loop)(views, *hub, {});
    PDEPreview& container = static_cast<PDEPreview&>(*preview);
    const auto photo = [&] { return container.card().subLayer(kSubPhoto, 0)->model(); };

    // Three bytes for each of the 4 x 2 pixels, 24 in all.
    std::vector<uint8_t> sample(4 * 2 * 3, 200);
    hub->setQWDImageData(sample.data(), sample.size());
    // Drops what the set-up logged, so that the lines counted below come from the updates.
    harness.log().clear();
    container.update();
    ASSERT_NE(photo().contents, nullptr);
    EXPECT_EQ(photo().opacity, 1);
    // The sample is only 4 pixels wide; the picture is as wide as the card's view.
    EXPECT_EQ(photo().contents->width(), static_cast<int>(container.card().viewRect().size.width));
    EXPECT_TRUE(harness.log().lines().empty());

    // Also on entering the colour page, where the photo is shown anew.
    hub->setQWDImageData(sample.data(), sample.size() - 1);
    hub->setObjectForDataDict("0", "KlxpageMenuSelect");
    container.update();
    hub->setObjectForDataDict("1024", "KlxpageMenuSelect");
    container.update();
    EXPECT_EQ(photo().contents, nullptr);
    // Two updates ran with the short sample, but it is reported once.
    ASSERT_EQ(harness.log().lines().size(), 1U);
    EXPECT_NE(harness.log().lines()[0].find("photo sample of 23 bytes"), std::string::npos) << harness.log().lines()[0];
}

}  // namespace
}  // namespace dialog::preview
