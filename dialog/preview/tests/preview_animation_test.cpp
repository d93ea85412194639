// The page card: scale and size of the scene, its layer tree, the picture
// cache and the pictures chosen from the settings.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "dialog/preview/preview_animation.h"
#include "fake_pictures.h"
#include "platform/core/clock.h"

namespace {

using namespace dialog::preview;
using namespace dialog::preview::test_support;
using platform::core::ScopedClock;
using platform::core::SimulatedClock;
using platform::gfx::Point;
using platform::gfx::Rect;

// Checks the page card, from its size and layers to the pictures it shows. An update takes the
// whole settings, chooses a picture slot for each layer, makes the pictures the cache can't supply
// and sets them on two sides: side 0 lies on the page, side 1 on its reflection. The first update
// applies at once and later ones ease on the simulated clock, so tests sample at later times.
// Hiding the view goes through a posted function, which the tests queue and run by hand. The
// choices of slot and opacity are also checked directly.
TEST(PreviewScale, IsOneOnHighResolutionScreensFrom1010)
{
    struct Case {
        bool from1010;
        double backing, userSpace, expected;
    };
    // From 10.10 a backing scale of 1 or more gives 1, a smaller one is kept, and the user space
    // scale is ignored. Before that the user space scale is the answer.
    for (const Case& c : {Case{true, 2.0, 1.0, 1.0}, Case{true, 1.0, 2.0, 1.0}, Case{true, 0.5, 1.0, 0.5},
                          Case{false, 2.0, 1.5, 1.5}}) {
        SCOPED_TRACE(c.backing);
        EXPECT_EQ(previewScale(c.from1010, c.backing, c.userSpace), c.expected);
    }
}

TEST(PreviewScale, AFrameOfHalfPointsRoundsUpAndBoundsShrinkOnlyWhenScaled)
{
    PreviewGeometry g = previewGeometry({250.5, 180}, previewScale(true, 2.0, 1.0));
    EXPECT_EQ(g.viewRect, Rect::make(0, 0, 251, 180));
    EXPECT_EQ(g.bounds, Rect::make(0, 0, 251, 180));
    // The view is rounded up, 250.5 * 1.5 = 375.75 to 376 and 180 * 1.5 = 270. With a scale other
    // than 1 the bounds are one less each way.
    g = previewGeometry({250.5, 180}, 1.5);
    EXPECT_EQ(g.viewRect, Rect::make(0, 0, 376, 270));
    EXPECT_EQ(g.bounds, Rect::make(0, 0, 375, 269));
    // Single precision first: a hair above a whole number rounds to it.
    EXPECT_EQ(scaledCeil(3.0000001, 1), 3);
    // Floats near 3 are about 2.4e-7 apart, so 3.0000001 became exactly 3 above. The fraction of
    // 100.1 survives and rounds up.
    EXPECT_EQ(scaledCeil(100.1, 1), 101);
}

// The card comes after the guard, so its layers are built under the simulated clock. It has no
// picture source; tests put pictures in by hand.
struct CardTest : ::testing::Test {
    SimulatedClock clock{5000};
    ScopedClock guard{clock};
    PDEPreviewAnimation card{{200, 150}, 1.0};
    uint64_t now() { return clock.nowMillis(); }
};

TEST_F(CardTest, TheTreeStacksTheDocumentPageOverTheInformationPage)
{
    const auto& root = card.rootLayer();
    EXPECT_EQ(card.scene().root(), root);
    // Under the card: the booklet pages, then the output sheets.
    ASSERT_EQ(root->sublayers().size(), 8u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(root->sublayers()[i], card.bookRows()[i].layers[kRowPage]);
        EXPECT_EQ(root->sublayers()[3 + i], card.feedRows()[i].layers[kRowPage]);
    }
    EXPECT_EQ(root->sublayers()[6], card.docLayer(kInfoPage));
    EXPECT_EQ(root->sublayers()[7], card.docLayer(kDocPage));
    EXPECT_EQ(root->model().backgroundColor, (platform::gfx::Color{0, 0, 0, 1}));
    EXPECT_EQ(root->model().position, (Point{100, 75}));

    // One row holds the layer indices of a page and the number of its pictures; the flag chooses
    // between the document's and the information page's picture layers.
    struct Page {
        int page, cover, reflection, shade, pictures;
        bool document;
    };
    for (const Page& p : {Page{kDocPage, kDocCover, kDocReflection, kDocShade, kSubLayerCount, true},
                          Page{kInfoPage, kInfoCover, kInfoReflection, kInfoShade, kInfoLayerCount, false}}) {
        SCOPED_TRACE(p.page);
        std::vector<std::shared_ptr<Layer>> onPage, onReflection;
        for (int k = 0; k < p.pictures; ++k) {
            onPage.push_back(p.document ? card.subLayer(k, 0) : card.infoSubLayer(k, 0));
            onReflection.push_back(p.document ? card.subLayer(k, 1) : card.infoSubLayer(k, 1));
        }
        // The order of adding is the order of painting: the cover goes over the pictures, and the
        // reflection comes last. The reflection has its own copies of the pictures with the shade
        // over them.
        onPage.push_back(card.docLayer(p.cover));
        onPage.push_back(card.docLayer(p.reflection));
        onReflection.push_back(card.docLayer(p.shade));
        EXPECT_EQ(card.docLayer(p.page)->sublayers(), onPage);
        EXPECT_EQ(card.docLayer(p.reflection)->sublayers(), onReflection);

        // Pictures hidden and centred; the cover transparent; the reflection
        // mirrored one page below; the shade half a point wider each side.
        for (int k = 0; k < p.pictures; ++k) {
            EXPECT_EQ(onPage[k]->model().opacity, 0);
            EXPECT_EQ(onPage[k]->model().position, (Point{100, 75}));
        }
        EXPECT_EQ(card.docLayer(p.cover)->model().opacity, 0);
        EXPECT_EQ(card.docLayer(p.page)->model().opacity, 1);
        const auto reflection = card.docLayer(p.reflection)->model();
        // The page's centre is at y = 75; one page height of 150 lower is -75.
        EXPECT_EQ(reflection.position, (Point{100, -75}));
        EXPECT_EQ(reflection.bounds, Rect::make(0, 0, 200, 150));
        EXPECT_EQ(reflection.transform, LayerTransform::scale(1, -1, 1));
        const auto shade = card.docLayer(p.shade)->model();
        EXPECT_EQ(shade.bounds, Rect::make(0, 0, 201, 151));
        // The shade reaches from -0.5 to 200.5 across. In y it runs from 0 to 151, so the extra
        // point lies on one side only.
        EXPECT_EQ(shade.position, (Point{100, 75.5}));
    }
    // Built at once: nothing moves at start.
    EXPECT_FALSE(card.scene().animatesAt(now()));
}

TEST_F(CardTest, ReleasingThePicturesEmptiesTheLayersAndTheCacheButTheLastSlots)
{
    const Picture p = onePixel();
    // One picture fills all the slots, so its use count at the end tells how many places still
    // hold it.
    for (int slot = 0; slot < kImageSlotCount; ++slot)
        card.docImage(slot) = p;
    card.subLayer(kSubDocument, 0)->setContents(p);
    card.subLayer(kSubDocument, 0)->setOpacity(1);
    card.infoSubLayer(kInfoText, 1)->setContents(p);
    card.docLayer(kDocShade)->setContents(p);

    // False releases nothing and leaves the hide mode off.
    card.setShouldHide(false);
    EXPECT_EQ(card.docImage(0), p);
    EXPECT_FALSE(card.isHideMode());

    card.setShouldHide(true);
    EXPECT_TRUE(card.isHideMode());
    EXPECT_TRUE(card.isPrepare());
    for (int slot = 0; slot < kImageSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        // The slots up to and including kImagePhotoPreview are emptied; those after it keep their
        // pictures.
        EXPECT_EQ(card.docImage(slot) != nullptr, slot > kImagePhotoPreview);
    }
    EXPECT_EQ(card.subLayer(kSubDocument, 0)->model().contents, nullptr);
    EXPECT_EQ(card.subLayer(kSubDocument, 0)->model().opacity, 0);
    EXPECT_EQ(card.infoSubLayer(kInfoText, 1)->model().contents, nullptr);
    EXPECT_EQ(card.docLayer(kDocShade)->model().contents, nullptr);
    // Only the cache's last slots and this test still hold the picture.
    EXPECT_EQ(p.use_count(), 1 + (kImageSlotCount - 1 - kImagePhotoPreview));
}

// The card is declared after the pictures and the queue because it gets a pointer to the one and a
// function that writes to the other. Being destroyed first, it never outlives them.
struct UpdateTest : ::testing::Test {
    SimulatedClock clock{5000};
    ScopedClock guard{clock};
    FakePictures pictures;
    std::vector<std::function<void()>> posted;
    // Posted functions are stored and not run, so a test decides when, or whether, the hide
    // happens.
    PDEPreviewAnimation card{{200, 150}, 1.0, &pictures, [this](std::function<void()> f) { posted.push_back(f); }};
    PreviewSettings settings;
    // The page is 142 wide and centred in the view of 200: 29 + 142 + 29.
    UpdateTest() { settings.docRect = Rect::make(29, 0, 142, 150); }
    uint64_t now() { return clock.nowMillis(); }
    // Five seconds ahead is past the longest move here, so this is the settled state.
    LayerSample shown(int slot) { return card.subLayer(slot, 0)->sample(now() + 5000); }
    void expectBothAt(int slot, double opacity, const Picture& picture)
    {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << " side " << side);
            const LayerSample s = card.subLayer(slot, side)->sample(now() + 5000);
            EXPECT_EQ(s.opacity, opacity);
            // A transparent layer may keep an old picture, so its contents are not compared.
            if (opacity > 0) {
                EXPECT_EQ(s.contents, picture);
            }
        }
    }
};

TEST_F(UpdateTest, TheFirstUpdateIsAppliedAtOnceAndLaterOnesAnimate)
{
    settings.isHeader = true;
    card.updateSub(settings);
    // The hidden booklet pages take the pictures with their own timing.
    EXPECT_FALSE(card.docLayer(kDocPage)->animatesAt(now()));
    EXPECT_FALSE(card.docLayer(kInfoPage)->animatesAt(now()));
    expectBothAt(kSubDocument, 1, pictures.bySlot[kImageDoc]);
    expectBothAt(kSubHeader, 0.5, pictures.bySlot[kImageHeader]);
    // The printer pictures lie in the same order as the document pictures, so a fixed offset leads
    // from one to the other.
    EXPECT_EQ(card.infoSubLayer(kInfoPrinter, 1)->model().contents, pictures.bySlot[kImagePrinterFirst + kImageDoc]);
    EXPECT_EQ(card.infoSubLayer(kInfoText, 0)->model().opacity, 1);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(card.infoSubLayer(kInfoText, side)->model().contents, pictures.bySlot[kImageSettingsText]);
        EXPECT_EQ(card.infoSubLayer(kInfoLogo, side)->model().contents, pictures.bySlot[kImageLogo]);
    }

    settings.isHeader = false;
    card.updateSub(settings);
    // Later updates take 1.2 seconds. Half of that leaves 0.5 * (1 - 0.8024), about 0.099, of the
    // header.
    EXPECT_NEAR(card.subLayer(kSubHeader, 0)->sample(now() + 600).opacity, 0.5 * (1 - standardEase(0.5)), 1e-9);
    EXPECT_FALSE(card.scene().animatesAt(now() + 1200));
    // Cached: made once each; the header follows its settings, so it is
    // made again whenever shown.
    EXPECT_EQ(pictures.made[kImageDoc], 1);
    settings.isHeader = true;
    card.updateSub(settings);
    EXPECT_EQ(pictures.made[kImageDoc], 1);
    // The header was shown in the first and third update and hidden in the second, which made
    // none.
    EXPECT_EQ(pictures.made[kImageHeader], 2);
    // Both shades show the one shade picture, made once.
    EXPECT_EQ(card.docLayer(kDocShade)->model().contents, pictures.bySlot[kImageShade]);
    EXPECT_EQ(card.docLayer(kInfoShade)->model().contents, pictures.bySlot[kImageShade]);
    EXPECT_EQ(pictures.made[kImageShade], 1);
    // The settings text is made at each of the three updates, the logo once.
    EXPECT_EQ(pictures.made[kImageSettingsText], 3);
    EXPECT_EQ(pictures.made[kImageLogo], 1);
}

TEST_F(UpdateTest, ThePictureLayersFollowTheSettings)
{
    // Each case changes the base settings and names one layer with the opacity and picture it must
    // get. A null picture function means that the layer is hidden and its contents don't matter.
    struct Case {
        const char* name;
        std::function<void(PreviewSettings&)> change;
        int slot;
        double opacity;
        std::function<Picture(FakePictures&)> picture;
    };
    // Some cases differ in a single setting: preset 13 is the custom picture in colour but the
    // text page in mono, and the photo needs both the colour page and qwdMode. Booklet wins over
    // duplex and hides the binding.
    const std::vector<Case> cases = {
        {"binding top", [](auto& s) { s.isDuplex = true, s.duplexOption = 1; }, kSubBinding, 1,
         [](auto& p) { return p.bySlot[kImageBindingTop]; }},
        {"booklet with duplex", [](auto& s) { s.isDuplex = true, s.isBooklet = true; }, kSubBinding, 0, nullptr},
        {"stamp", [](auto& s) { s.isStamp = true; }, kSubStamp, 1, [](auto& p) { return p.stamp; }},
        {"tint, tiling", [](auto& s) { s.isTrustMark = true, s.isNewTrustMark = true; }, kSubTint, 0.65,
         [](auto& p) { return p.tint; }},
        {"tint, first generation", [](auto& s) { s.isTrustMark = true; }, kSubTint, 1,
         [](auto& p) { return p.bySlot[kImageTint]; }},
        {"password", [](auto& s) { s.isPassword = true; }, kSubPassword, 0.5,
         [](auto& p) { return p.bySlot[kImagePassword]; }},
        {"user settings", [](auto& s) { s.document = 1; }, kSubBadge, 0.75,
         [](auto& p) { return p.bySlot[kImageBadge]; }},
        {"preset", [](auto& s) { s.document = 4; }, kSubBadge, 0, nullptr},
        {"arrow, landscape 1", [](auto& s) { s.feedDirectionSupport = true, s.feedDirection = 1, s.orientation = 2; },
         kSubArrow, 1, [](auto& p) { return p.bySlot[kImageArrowUp]; }},
        {"arrow, direction 3", [](auto& s) { s.feedDirectionSupport = true, s.feedDirection = 3; }, kSubArrow, 0,
         nullptr},
        {"mono preset 13", [](auto& s) { s.isColor = false, s.document = 13; }, kSubDocument, 1,
         [](auto& p) { return p.bySlot[kImageDoc1]; }},
        {"colour preset 13", [](auto& s) { s.document = 13; }, kSubDocument, 1,
         [](auto& p) { return p.bySlot[kImageCustom]; }},
        {"photo on the colour page", [](auto& s) { s.colorSettingMode = s.qwdMode = true; }, kSubPhoto, 1,
         [](auto& p) { return p.bySlot[kImagePhotoPreview]; }},
        {"colour page without the photo", [](auto& s) { s.colorSettingMode = true; }, kSubPhoto, 0, nullptr},
        {"photo in mono", [](auto& s) { s.isColor = false, s.colorSettingMode = s.qwdMode = true; }, kSubPhoto, 0,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePictures fresh;
        // A new card for each case makes this its first update, which applies at once, so sampling
        // at the present time already shows the result. No case opens a mark page, so no posting
        // function is needed.
        PDEPreviewAnimation one{{200, 150}, 1.0, &fresh, {}};
        PreviewSettings s = settings;
        c.change(s);
        one.updateSub(s);
        for (int side = 0; side < 2; ++side) {
            const LayerSample got = one.subLayer(c.slot, side)->sample(now());
            EXPECT_EQ(got.opacity, c.opacity);
            if (c.picture) {
                EXPECT_EQ(got.contents, c.picture(fresh));
            }
        }
    }
}

TEST_F(UpdateTest, ThePhotoIsMadeAnewAtEachUpdateAndCrossFadesAsTheHardwareAllows)
{
    settings.colorSettingMode = settings.qwdMode = true;
    card.updateSub(settings);
    expectBothAt(kSubPhoto, 1, pictures.bySlot[kImagePhotoPreview]);
    // The sample is corrected in place: every update makes the photo anew.
    const int made = pictures.made[kImagePhotoPreview];
    // Reads the clock at each call, so the time counts from the latest update.
    const auto photoFadeAt = [&](uint64_t ms) { return card.subLayer(kSubPhoto, 0)->sample(now() + ms).fade; };
    for (bool filter : {false, true}) {
        SCOPED_TRACE(filter ? "fragment programs" : "none");
        card.setQWDFilter(filter);
        // Lets the former fade end, so that the next one starts from a settled photo.
        clock.advance(5000);
        // The source must hand out a different picture object, as the same one again would be no
        // change and would start no fade.
        pictures.bySlot[kImagePhotoPreview] = onePixel();
        settings.photoSettings[2] += 1;
        card.updateSub(settings);
        // With fragment programs a changed photo setting cross-fades
        // linearly, else the photo follows the 0.8 s standard ease.
        EXPECT_NEAR(photoFadeAt(400), filter ? 0.5 : standardEase(0.5), 1e-6);
        EXPECT_NEAR(photoFadeAt(800), 1, 1e-9);
    }
    // One photo for each round of the loop, with or without the filter.
    EXPECT_EQ(pictures.made[kImagePhotoPreview], made + 2);
    // Off the colour page the photo goes.
    settings.colorSettingMode = false;
    card.updateSub(settings);
    EXPECT_EQ(shown(kSubPhoto).opacity, 0);
}

TEST_F(UpdateTest, UserSettingsAfterAPhotoPresetKeepThePhotoAndThePreset)
{
    settings.document = 5;
    card.updateSub(settings);
    // Kind 1 stands for the user's own settings. It has no picture of its own, so the photo of
    // preset 5 stays and the badge is laid over it.
    settings.document = 1;
    card.updateSub(settings);
    EXPECT_EQ(card.currentPreset(), 5);
    expectBothAt(kSubDocument, 1, pictures.bySlot[kImagePhoto]);
    expectBothAt(kSubBadge, 0.75, pictures.bySlot[kImageBadge]);
    // The custom picture leaves the preset alone.
    settings.document = 13;
    card.updateSub(settings);
    EXPECT_EQ(card.currentPreset(), 5);
}

TEST_F(UpdateTest, AMarkPageFadesTheSceneOutThenHidesItAndLeavingFadesItBackIn)
{
    // Uses up the first update, which would apply at once; the fade below needs a later one.
    card.updateSub(settings);
    settings.isStampMode = true;
    settings.isBooklet = true;
    card.updateSub(settings);
    const uint64_t t0 = now();
    // The whole scene fades through the root's opacity in 0.4 seconds, so the layers below it need
    // no change.
    EXPECT_NEAR(card.rootLayer()->sample(t0 + 200).opacity, 1 - standardEase(0.5), 1e-9);
    EXPECT_EQ(card.rootLayer()->sample(t0 + 400).opacity, 0);
    ASSERT_EQ(posted.size(), 1u);
    // The view stays visible until the posted function runs, which leaves the fade time to be
    // seen.
    EXPECT_FALSE(card.isHidden());
    posted[0]();
    EXPECT_TRUE(card.isHidden());

    // Staying on the page changes nothing more (once the booklet pages
    // have taken their pictures and folded).
    clock.advance(1200);
    settings.isHeader = true;
    card.updateSub(settings);
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_FALSE(card.scene().animatesAt(now()));
    // The header setting is not taken over while the mark page is open. The next update after
    // leaving applies it.
    EXPECT_EQ(card.subLayer(kSubHeader, 0)->model().opacity, 0);

    settings.isStampMode = false;
    card.updateSub(settings);
    EXPECT_FALSE(card.isHidden());
    // Coming back takes 1.2 seconds, so 600 ms is half way. The view is shown again at once, as
    // the fade would be invisible otherwise.
    EXPECT_NEAR(card.rootLayer()->sample(now() + 600).opacity, standardEase(0.5), 1e-9);
    EXPECT_EQ(card.subLayer(kSubHeader, 0)->model().opacity, 0.5);
}

TEST_F(UpdateTest, LeavingTheMarkPageBeforeTheHideRunsKeepsTheViewShown)
{
    settings.isStampMode = true;
    card.updateSub(settings);
    settings.isStampMode = false;
    card.updateSub(settings);
    ASSERT_EQ(posted.size(), 1u);
    // The hide was queued while the mark page was open and runs after it was left. It has to look
    // at the state when it runs, not when it was posted.
    posted[0]();
    EXPECT_FALSE(card.isHidden());
}

TEST_F(UpdateTest, AHideQueuedForACardThatIsGoneDoesNothing)
{
    // Held by a pointer so that the test can destroy the card while its function is still queued.
    auto gone = std::make_unique<PDEPreviewAnimation>(platform::gfx::Size{200, 150}, 1.0, &pictures,
                                                      [this](std::function<void()> f) { posted.push_back(f); });
    settings.isStampMode = true;
    gone->updateSub(settings);
    gone.reset();
    ASSERT_EQ(posted.size(), 1u);
    // The function outlives its card, so it must find out that the card is gone before it touches
    // any member.
    posted[0]();
}

TEST_F(UpdateTest, AColourPaperOrOrientationChangeRebuildsThePictures)
{
    card.updateSub(settings);
    // The changes add up: the paper change is made in mono, and the orientation change in mono on
    // the wide paper.
    for (auto change : std::vector<std::function<void(PreviewSettings&)>>{
             [](auto& s) { s.isColor = false; }, [](auto& s) { s.docRect = Rect::make(0, 29, 200, 92); },
             [](auto& s) { s.orientation = 2; }}) {
        // Going to mono moves the page from kImageDoc to kImageDoc1, so the sum of both counts is
        // compared: each change makes exactly one new page picture.
        const int before = pictures.made[kImageDoc1] + pictures.made[kImageDoc];
        change(settings);
        card.updateSub(settings);
        EXPECT_EQ(pictures.made[kImageDoc1] + pictures.made[kImageDoc], before + 1);
    }
    // Nothing changed: nothing rebuilt.
    const int before = pictures.made[kImageDoc1];
    card.updateSub(settings);
    EXPECT_EQ(pictures.made[kImageDoc1], before);
}

TEST(DocumentPictures, FollowTheKindInColourAndAreTheTextPageInMono)
{
    struct Case {
        int32_t kind;
        bool color;
        int doc;
        bool isPreset;
    };
    // In mono each kind tried gives the text page and counts as a preset, even 13, which in colour
    // is the custom picture and none.
    for (const Case& c :
         {Case{3, true, kImageDoc1, true}, Case{17, true, kImageDoc1, true}, Case{2, true, kImageDoc, true},
          Case{20, true, kImageDoc, true}, Case{5, true, kImagePhoto, true}, Case{19, true, kImagePhoto, true},
          Case{4, true, kImageCad, true}, Case{10, true, kImageCad, true}, Case{13, true, kImageCustom, false},
          Case{0, true, kImageCustom, false}, Case{13, false, kImageDoc1, true}, Case{2, false, kImageDoc1, true},
          Case{5, false, kImageDoc1, true}}) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.color ? " colour" : " mono"));
        const DocumentPictures d = documentPicturesFor(c.kind, c.color);
        EXPECT_EQ(d.docSlot, c.doc);
        EXPECT_EQ(d.printerSlot, kImagePrinterFirst + c.doc);
        EXPECT_EQ(d.isPreset, c.isPreset);
    }
    // User-defined settings keep showing the preset shown last.
    EXPECT_EQ(shownDocumentKind(1, 5), 5);
    EXPECT_EQ(shownDocumentKind(0, 5), 5);
    // Kinds 0 and 1 fall back to the last preset, but 13 stays itself and shows the custom
    // picture.
    EXPECT_EQ(shownDocumentKind(13, 5), 13);
}

TEST(DocumentPictures, BindingAndArrowFollowTheSettings)
{
    EXPECT_EQ(bindingSlotFor(0), kImageBindingLeft);
    EXPECT_EQ(bindingSlotFor(1), kImageBindingTop);
    EXPECT_EQ(bindingSlotFor(2), kImageBindingRight);
    // Values other than 0 and 1 give the right binding, negative ones too.
    EXPECT_EQ(bindingSlotFor(-7), kImageBindingRight);

    struct Case {
        bool supported;
        int32_t direction;
        bool booklet;
        int32_t orientation;
        double opacity;
        int slot;
    };
    // Landscape, orientation 2, swaps the two arrows: direction 1 is left in portrait and up in
    // landscape. No support or direction 3 gives opacity 0 and slot -1, which is no picture. A
    // booklet hides the arrow too, but its slot is still chosen.
    for (const Case& c : {Case{false, 1, false, 1, 0, -1}, Case{true, 1, false, 1, 1, kImageArrowLeft},
                          Case{true, 2, false, 1, 1, kImageArrowUp}, Case{true, 1, false, 2, 1, kImageArrowUp},
                          Case{true, 2, false, 2, 1, kImageArrowLeft}, Case{true, 3, false, 1, 0, -1},
                          Case{true, 2, true, 1, 0, kImageArrowUp}}) {
        SCOPED_TRACE(testing::Message() << c.direction << " orientation " << c.orientation);
        const ArrowChoice a = arrowFor(c.supported, c.direction, c.booklet, c.orientation);
        EXPECT_EQ(a.opacity, c.opacity);
        EXPECT_EQ(a.slot, c.slot);
    }
}

}  // namespace
