// The simple-status tab's pictures, picture views and remaining-amount bars.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/app/stm_tab1_pictures.h"
#include "platform/gfx/image.h"
#include "platform/ui/image_view.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

using namespace statora;
namespace gfx = platform::gfx;

// A picture of one colour, written as a PNG file.
std::string pictureFile(test_support::TempRoot& root, const std::string& name, int width, int height, uint8_t red,
                        uint8_t alpha)
{
    // The buffer has no row padding, so the row stride handed to the writer below has to be
    // exactly width * 4 bytes.
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) {
        // Red is stored already multiplied by alpha, as the layout named in the write below
        // demands, so red must not be above alpha. The callers here pass alpha 255, which leaves
        // red as given.
        pixels.insert(pixels.end(), {red, 0, 0, alpha});
    }
    const std::string path = root.path("/" + name).string();
    // An EXPECT, because an ASSERT returns nothing and cannot stand in a function that returns a
    // string. After a failed write the path is still returned and the test goes on.
    EXPECT_TRUE(gfx::writePNGFile(path, pixels.data(), width, height, static_cast<size_t>(width) * 4,
                                  gfx::PixelLayout::RGBAPremultipliedLast));
    return path;
}

// Red and alpha of the picture's pixel at (x, y), rows from the top.
std::pair<int, int> at(const gfx::Image& image, int x, int y)
{
    // Four bytes to a pixel and no padding between rows. In a picture 150 wide, (5, 145) is byte
    // (145 * 150 + 5) * 4 = 87020; alpha is three bytes further on.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width()) + static_cast<size_t>(x)) * 4;
    return {image.rgba()[i], image.rgba()[i + 3]};
}

TEST(PrinterPicture, LayersAreDrawnWholeFromTheCanvasOriginOverEachOther)
{
    test_support::TempRoot root;
    const std::string printer = pictureFile(root, "printer.png", 100, 60, 200, 255);
    const std::string option = pictureFile(root, "option.png", 20, 20, 90, 255);
    // The empty path and the path without a file add nothing and do not fail the composition; the
    // pictures after them are still drawn.
    const auto picture = stm_composePictures({printer, "", root.path("/none.png").string(), option});
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), kPrinterPictureSide);
    ASSERT_EQ(picture->height(), kPrinterPictureSide);
    // y-up: the pictures sit at the bottom left; the option over the printer.
    EXPECT_EQ(at(*picture, 5, 145), (std::pair{90, 255}));
    // Column 50 is past the 20-wide option but within the 100-wide printer. The next two points
    // lie above the printer's 60 rows and to the right of it.
    EXPECT_EQ(at(*picture, 50, 145), (std::pair{200, 255}));
    EXPECT_EQ(at(*picture, 50, 60), (std::pair{0, 0}));
    EXPECT_EQ(at(*picture, 120, 145), (std::pair{0, 0}));
    // Nothing readable: an empty canvas.
    const auto empty = stm_composePictures({""});
    ASSERT_TRUE(empty);
    EXPECT_EQ(at(*empty, 0, 149), (std::pair{0, 0}));
}

TEST(PrinterPicture, TheOverlayStacksAlertLayersUpToThePhase)
{
    using Layers = std::vector<int16_t>;
    struct Case {
        int16_t count, phase;
        Layers layers;
    };
    // The cases fit layers 1 up to the phase modulo the count: 32767 is 3 * 10922 + 1, which gives
    // {1}, and 4 modulo 1 is 0, which gives none. A count of 0 gives no layers and must not be
    // divided by.
    const Case cases[] = {
        {3, 0, {}}, {3, 1, {1}}, {3, 2, {1, 2}}, {3, 3, {}}, {3, 32767, {1}}, {0, 5, {}}, {1, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " layers, phase " + std::to_string(c.phase));
        EXPECT_EQ(stm_alertLayers(c.count, c.phase), c.layers);
    }
}

TEST(PrinterView, EmptyPathsAndNoNameKeepThePicture)
{
    test_support::TempRoot root;
    test_support::RecordingViews views;
    auto image = views.imageView("icon");
    STM_PrinterView view(*image, nullptr);
    // Drops what the constructor recorded, so that the check below sees the two setters alone.
    views.takeLines();
    view.stm_setImg("");
    view.stm_setIconImg(nullptr);
    EXPECT_TRUE(views.takeLines().empty());
    view.stm_setIconImg("icon_none");
    EXPECT_EQ(views.takeLines().size(), 1u);
    view.stm_setImg(pictureFile(root, "p.png", 4, 4, 10, 255));
    const auto lines = views.takeLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("scaling axes independently"), std::string::npos);
}

TEST(ProgressBar, TheRemainingPartTakesItsShareAndAtLeastOnePoint)
{
    struct Case {
        int32_t percent;
        double width;
        float remaining, rest;
    };
    // One percent of 80 is 0.8 and is raised to 1, while 2.4 stays as it is. Zero percent stays 0,
    // so an empty supply shows no sliver. The rest is the width less the remaining part.
    const Case cases[] = {
        {0, 120, 0, 120}, {100, 120, 120, 0}, {50, 121, 60.5f, 60.5f},
        {1, 80, 1, 79},   {1, 50, 1, 49},     {2, 120, 2.4f, 117.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + "% of " + std::to_string(c.width));
        const STM_ProgressSplit split = stm_progressSplit(c.percent, c.width);
        EXPECT_FLOAT_EQ(split.remaining, c.remaining);
        EXPECT_FLOAT_EQ(split.rest, c.rest);
    }
    EXPECT_STREQ(stm_progressImageName(STM_ProgressColour::Magenta), "Magenta");
    EXPECT_STREQ(stm_progressImageName(STM_ProgressColour::White), "White");
}

}  // namespace
