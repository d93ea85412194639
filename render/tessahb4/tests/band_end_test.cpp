// The band end over the library's own services: bands painted white are
// dropped whatever the white attribute, one ink pixel is sent; the table
// holds every image turn.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "library_services.h"
#include "render/core/band.h"
#include "render/core/pcode_manager.h"

namespace {

using namespace render;

struct Sent {
    uint16_t kind;
    uint32_t length;
};

uint32_t record(uint16_t kind, uint16_t, uint8_t*, uint32_t length, uint64_t user, vora::Rect*, vora::Rect*)
{
    reinterpret_cast<std::vector<Sent>*>(user)->push_back(Sent{kind, length});
    return 0;
}

void rectangle(CPcodeManager& list, const IMRgbColor& colour, uint8_t row, uint16_t x, uint16_t w, uint8_t h)
{
    ASSERT_EQ(list.MakePcodePatternColor(&colour, 0, 0), kOK);
    const PcodeSetsBBA pos{row, x, {}};
    ASSERT_EQ(list.MakePcodeRectangle(&pos, w, h, 8, 0), kOK);
    list.RectClear();
}

// Paints a 64 x 8 band white with a pattern copy, optionally with one
// near-white pixel, and returns what the band end sent.
std::vector<Sent> paint(uint8_t attribute, uint32_t flags, bool inkPixel)
{
    std::vector<Sent> sent;
    CGBand band{&tessahb4::libraryServices(), &tessahb4::libraryBehaviour()};
    const uint8_t attributes[5] = {attribute, attribute, attribute, attribute, attribute};
    EXPECT_EQ(band.InitGBand(reinterpret_cast<uint64_t>(&sent), record, flags, 4), kOK);
    EXPECT_EQ(band.AllocBuffer(64, 8, kPageSpaceColour, 8, attributes, 5), kOK);

    CTargetType target;
    CPcodeManager list{&target};
    EXPECT_EQ(list.InitPcodeManager(8, kPageSpaceColour, 0), kOK);
    EXPECT_EQ(list.MakePcodeLogicalFunc(0xF0), kOK);
    rectangle(list, IMRgbColor{255, 255, 255, 0}, 0, 0, 64, 8);
    if (inkPixel) {
        rectangle(list, IMRgbColor{255, 254, 255, 0}, 5, 37, 1, 1);
    }
    EXPECT_EQ(list.MakePcodeBandEnd(), kOK);
    EXPECT_EQ(list.MakePcodeTermination(), kOK);
    EXPECT_EQ(list.SpreadCode(&band, nullptr, nullptr, nullptr), kOK);
    // Painted, so the white test decided.
    EXPECT_NE(band.GetInBand(), 0);
    return sent;
}

TEST(BandEnd, WhiteBandsAreDroppedAndOneInkPixelIsSent)
{
    // No image boxes: the whole-band test; image boxes: the continuity counter.
    for (uint32_t flags : {0u, kFlagImageBoxes}) {
        for (uint8_t attribute : {uint8_t{0x00}, uint8_t{0x40}, uint8_t{0xFF}}) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << " attribute " << int{attribute});
            EXPECT_TRUE(paint(attribute, flags, false).empty());
            const std::vector<Sent> sent = paint(attribute, flags, true);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_GT(sent[0].length, 0u);
        }
    }
}

TEST(LibraryServices, EveryImageTurnIsInstalled)
{
    const RenderServices& s = tessahb4::libraryServices();
    EXPECT_NE(s.RotateImageCache, nullptr);
    EXPECT_NE(s.Rotate1bitImage, nullptr);
    EXPECT_NE(s.RotateGrayImage, nullptr);
    EXPECT_NE(s.RotateRGBImage, nullptr);
    EXPECT_NE(s.RotateGrayplusImage, nullptr);
}

}  // namespace
