// The rendering-library device's text over a facade recording the glyph calls: glyphs stored once and placed by
// identifier, masks for glyphs the cache does not take or the library refuses, the buffers handed over, opacity
// without alpha blending, render modes and runaway positions.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filter/drvdev/driver_page_output_dev.h"
#include "filter/glyphs/font_cache.h"
#include "text_fixture.h"

namespace drvdev_test {
namespace {

TEST_F(TextTest, AGlyphIsStoredOnceThenPlacedByIdentifier)
{
    const Lines first = show("HH");
    ASSERT_EQ(first.size(), 3u) << testing::PrintToString(first);
    ASSERT_EQ(first[0].rfind("SetImageCache(0,", 0), 0u) << first[0];
    const std::vector<long> stored = fields(first[0]);
    // Rows of (width + 7) / 8 bytes; the identifier is the cache's.
    EXPECT_EQ(stored[3], (stored[1] + 7) / 8 * stored[2]);
    const long id = stored[4];  // The glyph's own bitmap: an H at 12 points has well over a hundred dots of ink.
    EXPECT_GT(facade_->storedInk, 100);
    for (size_t i : {1u, 2u}) {
        ASSERT_EQ(first[i].rfind("PutImageCache(", 0), 0u) << first[i];
        EXPECT_EQ(fields(first[i])[2], id);
    }
    // The second H sits to the right of the first, on the same line, about 600 / 72 dots a point of advance.
    EXPECT_GT(fields(first[2])[0], fields(first[1])[0]);
    EXPECT_EQ(fields(first[2])[1], fields(first[1])[1]);

    // Later strings place it only.
    const Lines again = show("H", 12, 300, 500);
    ASSERT_EQ(again.size(), 1u) << testing::PrintToString(again);
    EXPECT_EQ(again[0].rfind("PutImageCache(", 0), 0u);
    EXPECT_EQ(fields(again[0])[2], id);
    // The stored buffer ended in 256 zero bytes; it was ours to free (ASan checks the rest).
    EXPECT_TRUE(facade_->slackZero);
}

// A glyph counts for its gray frame, a byte a dot. The printer's store of
// a p-code or page-language model holds 4 MiB of them; a host-based
// library's image cache as many cells as its identifiers, so that no glyph
// of a long document is drawn again at each occurrence.
TEST(DriverGlyphCache, AHostBasedLibraryKeepsAGlyphForEachIdentifier)
{
    constexpr short kSide = filter::drvdev::kGlyphCellLimit;
    constexpr unsigned long kFrame = static_cast<unsigned long>(kSide) * kSide;
    for (const bool hostBased : {true, false}) {
        SCOPED_TRACE(hostBased);
        const std::unique_ptr<FontCache> cache = filter::drvdev::newGlyphCache(hostBased);
        GString tag("F1");
        GString name("Font");
        const Ref id{7, 0};
        unsigned long kept = 0;
        for (short code = 0; code < 1200; ++code) {
            kept += cache->Add(&tag, &name, id, code, kSide, kSide, 0, 0, kFrame, nullptr) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(kept, hostBased ? filter::drvdev::kGlyphCountLimit : filter::drvdev::kGlyphByteLimit / kFrame + 1);
    }
}

TEST_F(TextTest, AGlyphAboveTheCellLimitIsDrawnAsAMaskEveryTime)
{
    // 60 points is 500 dots: the cap height is well above 248.
    const Lines lines = show("HH", 60);
    ASSERT_EQ(lines.size(), 2u) << testing::PrintToString(lines);
    for (const std::string& l : lines) {
        SCOPED_TRACE(l);
        ASSERT_EQ(l.rfind("PutImageMask(", 0), 0u);
        const std::vector<long> f = fields(l);
        EXPECT_GT(f[1], filter::drvdev::kGlyphCellLimit);
        EXPECT_EQ(f[2], (f[0] + 7) / 8);  // row bytes
        EXPECT_EQ(f[3], 1);               // depth
    }
    EXPECT_TRUE(facade_->slackZero);
}

TEST_F(TextTest, AGlyphTheLibraryRefusesIsDrawnAsAMask)
{
    for (const char* refused : {"SetImageCache", "PutImageCache"}) {
        SCOPED_TRACE(refused);
        SetUp();
        facade_->failing = refused;
        facade_->failure = vora::kVoraBadArgument;
        const Lines lines = show("H");
        ASSERT_EQ(lines.size(), std::string(refused) == "SetImageCache" ? 2u : 3u) << testing::PrintToString(lines);
        EXPECT_EQ(lines.back().rfind("PutImageMask(", 0), 0u) << lines.back();
        // The device's cache still holds the glyph: the next one asks the library's cache first.
        facade_->failing.clear();
        const Lines next = show("H");
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0].rfind("PutImageCache(", 0), 0u);
        TearDown();
    }
}

TEST_F(TextTest, WithTheGlyphCacheOffEveryGlyphIsAMask)
{
    // What a collate-separate unit end leaves behind.
    glyphCache_->Clear();
    ASSERT_FALSE(glyphCache_->isEnabled());
    const Lines lines = show("HiH");
    ASSERT_EQ(lines.size(), 3u) << testing::PrintToString(lines);
    for (const std::string& l : lines) {
        EXPECT_EQ(l.rfind("PutImageMask(", 0), 0u) << l;
    }
}

TEST_F(TextTest, GlyphsBeyondFiftyInchesAreSkippedButStillStored)
{
    // 4000 inches to the right: the glyph is not placed.
    const Lines far = show("H", 12, 288000, 700);
    ASSERT_EQ(far.size(), 1u) << testing::PrintToString(far);
    EXPECT_EQ(far[0].rfind("SetImageCache(", 0), 0u);
    // A large glyph where the position saturates makes no mask either.
    EXPECT_EQ(show("W", 60, -1e12, 700).size(), 0u);
    // Back on the page, the stored glyph is placed by identifier.
    const Lines near = show("H");
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].rfind("PutImageCache(", 0), 0u);
}

TEST_F(TextTest, RenderModesDrawOnceTwiceOrNotAtAll)
{
    struct Case {
        int render;
        bool twoColours;
        size_t placements;
    };
    const Case cases[] = {{0, false, 2}, {1, false, 2}, {2, false, 2}, {2, true, 4}, {3, false, 0}, {7, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.render) + (c.twoColours ? " two colours" : ""));
        SetUp();
        auto state = doc().state(24, 100, 300, c.render);
        GfxColor red{};
        red.c[0] = gfxColorComp1;
        state->setFillColor(&red);
        GfxColor other{};
        other.c[c.twoColours ? 2 : 0] = gfxColorComp1;
        state->setStrokeColor(&other);
        facade_->take();
        showText([this](GfxState* st, GString* str) { text_->drawString(st, str); }, *state, "WW");
        size_t placed = 0;
        for (const std::string& l : facade_->take()) {
            placed += l.rfind("PutImage", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(placed, c.placements);
        TearDown();
    }
}

TEST_F(TextTest, OpacityIsSentForEachGlyphWithoutAlphaBlendingAndResetAfterTheString)
{
    auto state = doc().state(12, 72, 700);
    state->setFillOpacity(0.5);
    showText([this](GfxState* st, GString* str) { text_->drawString(st, str); }, *state, "HH");
    EXPECT_EQ(cache_->log, (Lines{"Opacity 0.50 3", "Opacity 0.50 3", "ResetOpacity"}));
}

TEST_F(TextTest, TheTypeThreeShapeFlagFollowsD1AndStrokingModes)
{
    GfxState state(72, 72, 0, 0, 100, 100, 0, 1);
    text_->type3D1(&state, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(text_->type3ShapeOnly(), 1);
    EXPECT_EQ(text_->type3Metrics().urx, 5);
    state.setRender(4);  // fill and clip: still a shape
    text_->updateRender(&state);
    EXPECT_EQ(text_->type3ShapeOnly(), 1);
    state.setRender(6);  // fill, stroke and clip
    text_->updateRender(&state);
    EXPECT_EQ(text_->type3ShapeOnly(), 0);
}

}  // namespace
}  // namespace drvdev_test
