// Paint preparation: the raster-operation reduction against the minterm
// formula, pattern kinds, and the emitter pair each paint gets.

#include <gtest/gtest.h>

#include "render/core/image_emitters.h"
#include "render/core/paint_prep.h"
#include "state_page.h"

namespace render {
namespace {

using Page = testing::StatePage;

// The code of f with P fixed to pattern (when 0 or 1) and S to 0 unless image.
uint8_t reducedByFormula(uint8_t code, int32_t kind, bool image)
{
    uint8_t out = 0;
    for (int index = 0; index < 8; ++index) {
        const int p = kind == kPatternBlack ? 0 : kind == kPatternWhite ? 1 : (index >> 2) & 1;
        const int s = image ? (index >> 1) & 1 : 0;
        const int d = index & 1;
        const uint8_t bit =
            render_standin::grayRopReference(code, s != 0 ? 0xFF : 0, p != 0 ? 0xFF : 0, d != 0 ? 0xFF : 0) & 1;
        out = static_cast<uint8_t>(out | (bit << index));
    }
    return out;
}

TEST(PaintPrep, RopReductionMatchesTheMintermFormula)
{
    device dev{};
    for (int code = 0; code < 256; ++code) {
        for (const int32_t kind : {kPatternBlack, kPatternWhite, kPatternOther}) {
            for (const bool image : {false, true}) {
                dev.patternKind = kind;
                GDSetLogicalFunc(code, &dev, image ? 1 : 0);
                ASSERT_EQ(dev.rop, reducedByFormula(static_cast<uint8_t>(code), kind, image))
                    << "code " << code << " kind " << kind << " image " << image;
                ASSERT_EQ(dev.requestedRop, code);
            }
        }
    }
}

TEST(PaintPrep, SourceFreeOperationsAreTheSixteen)
{
    int count = 0;
    for (int code = 0; code < 256; ++code) {
        const bool free = reducedByFormula(static_cast<uint8_t>(code), kPatternOther, false) == code;
        EXPECT_EQ(ropIgnoresSource(code), free) << code;
        count += free ? 1 : 0;
    }
    EXPECT_EQ(count, 16);
}

TEST(PaintPrep, BitmapScreenPatternKinds)
{
    struct Case {
        const char* name;
        vora::VORAColor fore, back;
        uint8_t bgMode, alpha;
        int32_t rop;
        int32_t effective;
    };
    const Case cases[] = {
        {"source copy in a fill", {9, 9, 9, 0}, {1, 2, 3, 0}, 1, 0, 0xCC, 0x00},
        {"black foreground, transparent", {0, 0, 0, 0}, {1, 2, 3, 0}, 0, 0, 0xF0, 0x00},
        {"white foreground, transparent", {255, 255, 255, 0}, {1, 2, 3, 0}, 0, 0, 0xF0, 0xFF},
        {"blue foreground", {0, 0, 255, 0}, {1, 2, 3, 0}, 0, 0, 0xF0, 0xF0},
        {"opaque, both black", {0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0, 0xF0, 0x00},
        {"opaque, black on white", {0, 0, 0, 0}, {255, 255, 255, 0}, 1, 0, 0xF0, 0xF0},
        {"alpha blending", {0, 0, 0, 0}, {1, 2, 3, 0}, 0, 1, 0xF0, 0xF0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page p(99, 99, 64);
        gstate* s = p.state();
        uint8_t bits[8] = {};
        s->screen = vora::VORAImage{bits, 8, 8, 1, 1};
        s->foreColor = c.fore;
        s->backColor = c.back;
        s->patBgMode = c.bgMode;
        p.dev()->alphaBlend = c.alpha;
        GDPreparePaint(s, p.dev(), c.rop);
        EXPECT_EQ(p.dev()->rop, c.effective);
        EXPECT_EQ(p.dev()->patternHeight, 8);
        EXPECT_EQ(p.dev()->rectEmitter, &SetPCodeRectangle);
    }
}

TEST(PaintPrep, StrokesThatMustPaintOncePickTheXorEmitters)
{
    for (int code = 0; code < 256; ++code) {
        for (const uint8_t alpha : {0, 1}) {
            Page p(99, 99, 64);
            p.dev()->alphaBlend = alpha;
            GDPrepareStroke(p.state(), p.dev(), code);
            const bool once = code == 0xA5 || code == 0x5A || code == 0x05 || code == 0x50 || code == 0x55 ||
                              code == 0x5F || code == 0xF5 || alpha != 0;
            ASSERT_EQ(p.dev()->lineEmitter == &SetPCodeXORLset, once) << code;
            ASSERT_EQ(p.dev()->rectEmitter == &SetPCodeXORRectangle, once) << code;
        }
    }
}

TEST(PaintPrep, ImagesGetTheirDepthsEmitters)
{
    struct Case {
        uint8_t depth;
        bool scaled;
        RectEmitter rect;
        LineEmitter line;
    };
    const Case cases[] = {
        {1, false, SetPCodeImage1Block, SetPCodeImage1Raster},
        {8, false, SetPCodeImage8Block, SetPCodeImage8Raster},
        {108, false, SetPCodeImage8Block, SetPCodeImage8Raster},
        {255, false, SetPCodeImage8Block, SetPCodeImage8Raster},
        {24, false, SetPCodeImage24Block, SetPCodeImage24Raster},
        {124, false, SetPCodeImage24Block, SetPCodeImage24Raster},
        {254, false, SetPCodeImage2Block, SetPCodeImage2Raster},
        {1, true, SetPCodeScaledImage1Block, SetPCodeScaledImage1Raster},
        {8, true, SetPCodeScaledImage8Block, SetPCodeScaledImage8Raster},
        {24, true, SetPCodeScaledImage24Block, SetPCodeScaledImage24Raster},
        {254, true, SetPCodeScaledImage2Block, SetPCodeScaledImage2Raster},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.depth) + (c.scaled ? 1000 : 0));
        Page p(99, 99, 64);
        vora::VORAImage image{static_cast<uint8_t*>(VORAMem_Alloc(16, 1)), 4, 4, 4, c.depth};
        const GDMatrix scale{2 << 16, 0, 0, 2 << 16, 0, 0};
        const Result r = c.scaled ? GDPreparePaintScaleimage(&image, &scale, p.state(), p.dev(), 0xCC)
                                  : GDPreparePaintImage(&image, p.state(), p.dev(), 0xCC);
        ASSERT_EQ(r, kOK);
        EXPECT_EQ(p.dev()->rectEmitter, c.rect);
        EXPECT_EQ(p.dev()->lineEmitter, c.line);
        EXPECT_NE(image.baseAddr, nullptr);  // registered: freed with the page
        EXPECT_EQ(p.dev()->scaleMatrix.a, c.scaled ? 2 << 16 : 0);
    }
}

TEST(PaintPrep, UnknownImageDepthIsRefusedAndLeftToTheCaller)
{
    Page p(99, 99, 64);
    p.dev()->rectEmitter = SetPCodeRectangle;
    vora::VORAImage image{static_cast<uint8_t*>(VORAMem_Alloc(16, 1)), 4, 4, 4, 16};
    EXPECT_EQ(GDPreparePaintImage(&image, p.state(), p.dev(), 0xCC), kBadArg);
    EXPECT_EQ(p.dev()->rectEmitter, &SetPCodeRectangle);
    EXPECT_FALSE(p.job->fontCache->HasSources());
    VORAMem_Free(image.baseAddr);
}

TEST(PaintPrep, ImageWhoseOperationIgnoresTheSourceIsPaintedAsAFill)
{
    Page p(99, 99, 64);
    vora::VORAImage image{static_cast<uint8_t*>(VORAMem_Alloc(16, 1)), 4, 4, 4, 24};
    ASSERT_EQ(GDPreparePaintImage(&image, p.state(), p.dev(), 0xAA), kOK);
    EXPECT_EQ(image.baseAddr, nullptr);
    EXPECT_EQ(p.dev()->rectEmitter, &SetPCodeRectangle);
    EXPECT_EQ(p.dev()->lineEmitter, &SetPCodeLset);
}

TEST(PaintPrep, BitmapsAndGlyphsCopyTheSourceInTheForegroundColour)
{
    Page p(99, 99, 64);
    gstate* s = p.state();
    s->foreColor = {10, 20, 30, 0};
    vora::VORAImage bitmap{static_cast<uint8_t*>(VORAMem_Alloc(8, 1)), 8, 8, 1, 1};
    ASSERT_EQ(GDPreparePaintBitmap(&bitmap, s, p.dev()), kOK);
    EXPECT_EQ(p.dev()->rop, 0xCC);
    EXPECT_EQ(p.dev()->srcForeColor.blue, 30);
    EXPECT_EQ(p.dev()->rectEmitter, &SetPCodeBitmapBlock);
    const uint8_t glyph[6] = {};
    GDPrepareImageCache(9, 3, glyph, s, p.dev());
    EXPECT_EQ(p.dev()->image.rowBytes, 2);
    EXPECT_EQ(p.dev()->image.depth, 1);
    EXPECT_EQ(p.dev()->patternKind, kPatternOther);
}

}  // namespace
}  // namespace render
