// Where the card's pictures land and how mono pictures turn grey.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "dialog/preview/preview_animation.h"
#include "dialog/preview/preview_pictures.h"
#include "platform/core/clock.h"

namespace {

using dialog::preview::fitPicture;
using dialog::preview::greyPixels;
using platform::gfx::Rect;
using platform::gfx::Size;

TEST(FitPicture, ContainsOrCoversTheTargetCentred)
{
    struct Case {
        const char* name;
        Size image;
        Rect target;
        bool cover;
        Rect expected;
    };
    for (const Case& c : {
             // The photo sample covering a tall scene.
             Case{"cover, tall scene", {100, 50}, Rect::make(0, 0, 200, 300), true, Rect::make(-200, 0, 600, 300)},
             Case{"contain, tall scene", {100, 50}, Rect::make(0, 0, 200, 300), false, Rect::make(0, 100, 200, 100)},
             // A wide picture on portrait paper: white bands above and below.
             Case{"contain on paper", {300, 200}, Rect::make(29.5, 0, 141, 200), false, Rect::make(29, 53, 141, 94)},
             Case{"cover on paper", {300, 200}, Rect::make(29.5, 0, 141, 200), true, Rect::make(-50, 0, 300, 200)},
             // Sizes round up, origins down.
             Case{"rounding", {3, 3}, Rect::make(0, 0, 10, 7), false, Rect::make(1, 0, 7, 7)},
             Case{"empty image", {0, 10}, Rect::make(0, 0, 10, 10), false, Rect{}},
             Case{"empty target", {10, 10}, Rect::make(5, 5, 0, 10), true, Rect{}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitPicture(c.image, c.target, c.cover), c.expected);
    }
}

TEST(GreyPixels, TakeTheTruncatedLumaAndKeepAlpha)
{
    std::vector<uint8_t> px = {255, 255, 255, 255, 255, 0, 0, 200, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 7};
    greyPixels(px);
    // 76.5, 150.45, 28.05 and 18.1 truncated; white stays white.
    EXPECT_EQ(px, (std::vector<uint8_t>{255, 255, 255, 255, 76, 76, 76, 200, 150, 150, 150,
                                        128, 28,  28,  28,  0,  18, 18, 18,  40,  7}));
}

// R, G, B, A of the pixel whose lower-left corner is (x, y) in the y-up space.
std::vector<int> rgbaAt(const dialog::preview::Picture& p, int x, int y)
{
    const size_t i = (static_cast<size_t>(p->height() - 1 - y) * p->width() + x) * 4;
    return {p->rgba()[i], p->rgba()[i + 1], p->rgba()[i + 2], p->rgba()[i + 3]};
}

int alphaAt(const dialog::preview::Picture& p, int x, int y)
{
    return rgbaAt(p, x, y)[3];
}

TEST(ScenePictures, HeaderBarsStandAtTheChosenPositionsOnly)
{
    using dialog::preview::drawHeaderBars;
    using dialog::preview::makeScenePicture;
    const Rect paper = Rect::make(30, 0, 140, 200);
    // Header left, footer centre and footer right chosen; the rest none.
    const auto p = makeScenePicture(200, 200, [&](platform::gfx::Context& ctx) {
        drawHeaderBars(ctx, paper, 1, {2, 1, 1, 1, 5, 3});
    });
    ASSERT_NE(p, nullptr);
    int covered = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            covered += alphaAt(p, x, y) == 255;
    EXPECT_EQ(covered, 3 * 20 * 4);
    struct Spot {
        int x, y, alpha;
    };
    for (const Spot& s : {Spot{40, 190, 255}, Spot{59, 193, 255}, Spot{60, 190, 0}, Spot{90, 6, 255}, Spot{140, 9, 255},
                          Spot{100, 190, 0}, Spot{40, 6, 0}}) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        EXPECT_EQ(alphaAt(p, s.x, s.y), s.alpha);
    }
}

TEST(ScenePictures, TheShadeIsLightestNextToThePageOnScreen)
{
    using namespace dialog::preview;
    platform::core::SimulatedClock clock;
    const platform::core::ScopedClock guard(clock);
    PDEPreviewAnimation card{{200, 160}, 1.0};
    const auto shade = makeScenePicture(200, 160, [](platform::gfx::Context& ctx) { drawShade(ctx, {200, 160}); });
    ASSERT_NE(shade, nullptr);
    // The shade's bitmap rows as the page sees them through the reflection:
    // the row next to the page (page y = 0) is the bitmap's bottom one.
    const auto toPage =
        layerToSuperlayer(card.docLayer(kDocShade)->model(), card.docLayer(kDocReflection)->model())
            .concat(layerToSuperlayer(card.docLayer(kDocReflection)->model(), card.docLayer(kDocPage)->model()));
    EXPECT_NEAR(toPage.project({100.5, 0.5}).y, -0.5, 1e-9);
    EXPECT_NEAR(toPage.project({100.5, 159.5}).y, -159.5, 1e-9);
    EXPECT_NEAR(alphaAt(shade, 100, 0), 128, 1);
    EXPECT_NEAR(alphaAt(shade, 100, 159), 255, 1);
    EXPECT_LT(alphaAt(shade, 100, 40), alphaAt(shade, 100, 120));
    EXPECT_EQ(shade->rgba()[0], 0);
}

TEST(ScenePictures, DrawnSlotsFollowTheSettings)
{
    using namespace dialog::preview;
    PreviewSettings settings;
    settings.docRect = Rect::make(30, 0, 140, 200);
    const Size scene{200, 200};
    // No header content anywhere: a transparent picture.
    const auto header = makeDrawnPicture(kImageHeader, settings, scene, 1);
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(std::all_of(header->rgba().begin(), header->rgba().end(), [](uint8_t b) { return b == 0; }));

    // Trust colour 2: blue in colour, black in mono; only on the paper.
    settings.trustColor = 2;
    const auto blue = makeDrawnPicture(kImageTint, settings, scene, 1);
    settings.isColor = false;
    const auto black = makeDrawnPicture(kImageTint, settings, scene, 1);
    EXPECT_EQ(rgbaAt(blue, 100, 100)[2], rgbaAt(blue, 100, 100)[3]);
    EXPECT_EQ(rgbaAt(blue, 100, 100)[0], 0);
    EXPECT_NEAR(rgbaAt(blue, 100, 100)[3], 51, 1);
    EXPECT_EQ(rgbaAt(black, 100, 100)[2], 0);
    EXPECT_NEAR(rgbaAt(black, 100, 100)[3], 51, 1);
    EXPECT_EQ(rgbaAt(black, 10, 100)[3], 0);

    // Pictures that come from resources are not drawn here.
    EXPECT_EQ(makeDrawnPicture(kImageDoc, settings, scene, 1), nullptr);
    EXPECT_EQ(makeDrawnPicture(kImageHeader, settings, {0, 200}, 1), nullptr);
}

TEST(ResourcePictures, LandscapeNamesExistForTheTextCadAndPlainPagesOnly)
{
    using namespace dialog::preview;
    struct Case {
        int slot;
        const char* portrait;
        const char* landscape;
    };
    for (const Case& c :
         {Case{kImageDoc, "doc", "docL"}, Case{kImageDoc1, "doc1", "doc1L"}, Case{kImageCad, "cad", "cadL"},
          Case{kImagePhoto, "QWDData", "QWDData"}, Case{kImageCustom, "custom", "custom"},
          Case{kImagePrinterFirst, "printer", "printer"}, Case{9, "printer", "printer"}, Case{kImageLogo, "", ""}}) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(resourceNameFor(c.slot, 1), c.portrait);
        EXPECT_EQ(resourceNameFor(c.slot, 2), c.landscape);
    }
}

TEST(ResourcePictures, AWidePictureSitsOnWhitePaperAndGoesGreyInMono)
{
    using namespace dialog::preview;
    // A pure red picture twice as wide as high on portrait paper.
    std::vector<uint8_t> red(40 * 20 * 4);
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255;
        red[i + 3] = 255;
    }
    const Picture image =
        platform::gfx::Image::fromPixels(red.data(), 40, 20, 160, platform::gfx::PixelLayout::RGBAPremultipliedLast);
    PreviewSettings settings;
    settings.docRect = Rect::make(50, 0, 100, 200);
    const Size scene{200, 200};
    // Contained: 100 x 50 in the middle, white bands above and below,
    // nothing beside the paper.
    const auto doc = makeResourcePicture(image, "doc", false, false, settings, scene, 1);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(rgbaAt(doc, 100, 100), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(rgbaAt(doc, 100, 20), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(rgbaAt(doc, 20, 100), (std::vector<int>{0, 0, 0, 0}));
    // Covering: red up to the paper's edges and cut there.
    const auto photo = makeResourcePicture(image, "QWDData", true, false, settings, scene, 1);
    EXPECT_EQ(rgbaAt(photo, 100, 20), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(rgbaAt(photo, 40, 100), (std::vector<int>{0, 0, 0, 0}));
    // Mono: the document turns grey (luma of red 76), the printer keeps it.
    settings.isColor = false;
    const auto mono = makeResourcePicture(image, "doc", false, false, settings, scene, 1);
    EXPECT_EQ(rgbaAt(mono, 100, 100), (std::vector<int>{76, 76, 76, 255}));
    const auto printer = makeResourcePicture(image, "printer", false, true, settings, scene, 1);
    EXPECT_EQ(rgbaAt(printer, 100, 100), (std::vector<int>{255, 0, 0, 255}));
    // The logo shows only in its band 42 points high from 110 up.
    const auto logo = makeResourcePicture(image, "logo", false, true, settings, scene, 1);
    EXPECT_EQ(rgbaAt(logo, 100, 109)[3], 0);
    EXPECT_EQ(rgbaAt(logo, 100, 120), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(rgbaAt(logo, 100, 152)[3], 0);
    // A missing picture draws nothing.
    EXPECT_EQ(makeResourcePicture(nullptr, "doc", false, false, settings, scene, 1), nullptr);
}

TEST(ResourcePictures, TheStagedPicturesFillTheirSlots)
{
    using namespace dialog::preview;
    PreviewSettings settings;
    settings.docRect = Rect::make(50, 0, 100, 140);
    const Size scene{200, 200};
    struct Case {
        int slot;
        int32_t orientation;
        bool onPaper;  // else the whole scene, framed
    };
    for (const Case& c :
         {Case{kImageDoc, 1, true}, Case{kImageDoc1, 2, true}, Case{kImagePhoto, 1, true}, Case{kImageCad, 2, true},
          Case{kImageCustom, 1, true}, Case{kImagePrinterFirst + kImagePhoto, 1, false}, Case{kImageLogo, 1, false}}) {
        SCOPED_TRACE(c.slot);
        settings.orientation = c.orientation;
        const Picture p = loadResourcePicture(c.slot, settings, scene, 1, VORNA_CARD_PICTURES);
        ASSERT_NE(p, nullptr);
        // Something is drawn inside the paper (or the logo's band), and
        // beside the paper only the scene-sized pictures draw.
        EXPECT_EQ(rgbaAt(p, 100, c.slot == kImageLogo ? 130 : 70)[3], 255);
        if (c.slot != kImageLogo)
            EXPECT_EQ(rgbaAt(p, 20, 70)[3], c.onPaper ? 0 : 255);
        else
            EXPECT_EQ(rgbaAt(p, 100, 70)[3], 0) << "the logo shows only in its band";
    }
    // Other slots, a folder without the pictures and no folder give nothing.
    EXPECT_EQ(loadResourcePicture(kImageHeader, settings, scene, 1, VORNA_CARD_PICTURES), nullptr);
    EXPECT_EQ(loadResourcePicture(kImageDoc, settings, scene, 1, "/nonexistent"), nullptr);
    EXPECT_EQ(loadResourcePicture(kImageDoc, settings, scene, 1, ""), nullptr);
}

TEST(ScenePictures, AnEmptyOrOversizedSceneDrawsNothing)
{
    int calls = 0;
    const auto count = [&](platform::gfx::Context&) { ++calls; };
    for (auto [w, h] : {std::pair<int64_t, int64_t>{0, 10}, {10, -1}, {int64_t{1} << 40, 10}, {8193, 8193}}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(dialog::preview::makeScenePicture(w, h, count), nullptr);
    }
    EXPECT_EQ(calls, 0);
}

}  // namespace
