// The card's flat drawing: the last update's pictures painted straight into
// the scene, marks at half alpha, the photo only in colour.

#include <gtest/gtest.h>

#include "dialog/preview/preview_pictures.h"
#include "platform/gfx/image.h"
#include "preview_test_support.h"

namespace dialog::preview {
namespace {

using test_support::LoopCardTest;

Picture solid(uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t px[4] = {r, g, b, 255};
    return platform::gfx::Image::fromPixels(px, 1, 1, 4, platform::gfx::PixelLayout::RGBAPremultipliedLast);
}

struct FlatTest : LoopCardTest {
    // The flat drawing over white; the red, green, blue of the scene's centre.
    std::array<int, 3> centre()
    {
        const platform::gfx::Rect scene = card->viewRect();
        const Picture p = makeScenePicture(200, 150, [&](platform::gfx::Context& ctx) {
            ctx.setFillColor({1, 1, 1, 1});
            ctx.fillRect(scene);
            card->drawRect(ctx, scene);
        });
        const uint8_t* px = &p->rgba()[(75 * 200 + 100) * 4];
        return {px[0], px[1], px[2]};
    }
};

TEST_F(FlatTest, NothingIsDrawnBeforeTheFirstUpdate)
{
    EXPECT_EQ(centre(), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(FlatTest, TheDocumentThenTheMarksAtHalfAlpha)
{
    settings.isColor = true;
    settings.document = 2;
    pictures.bySlot[documentPicturesFor(2, true).docSlot] = solid(0, 0, 200);
    card->updateSub(settings);
    EXPECT_EQ(centre(), (std::array<int, 3>{0, 0, 200}));
    pictures.bySlot[kImageHeader] = solid(200, 0, 0);
    settings.isHeader = true;
    card->updateSub(settings);
    const auto c = centre();
    EXPECT_NEAR(c[0], 100, 1);
    EXPECT_NEAR(c[2], 100, 1);
}

TEST_F(FlatTest, ThePhotoShowsInColourOnlyAndAlone)
{
    settings.qwdMode = true;
    for (bool colour : {false, true}) {
        SCOPED_TRACE(colour ? "colour" : "mono");
        settings.isColor = colour;
        pictures.bySlot[documentPicturesFor(2, colour).docSlot] = solid(0, 0, 200);
        // The photo is made anew for each drawing.
        pictures.bySlot[kImagePhotoPreview] = solid(0, 200, 0);
        card->updateSub(settings);
        EXPECT_EQ(centre(), colour ? (std::array<int, 3>{0, 200, 0}) : (std::array<int, 3>{0, 0, 200}));
    }
}

}  // namespace
}  // namespace dialog::preview
