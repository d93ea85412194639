// Random UTF-16 text never faults layout, measuring or drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/text/line.h"
#include "test_support/test_rounds.h"
#include "text_test/pinned_fonts.h"

namespace platform::text {
namespace {

// Any sequence of UTF-16 units (lone surrogates, marks, controls, scripts
// without a font) lays out, measures and draws without fault.
TEST(LineFuzz, RandomUnitsLayOutMeasureAndDraw)
{
    // A fixed seed gives the same texts on each run, so a failing round can be repeated.
    std::mt19937 rng(20240611);
    // Two thirds of the units come from this pool, which makes telling neighbours likely: 0xD83D
    // before 0xDE00 forms a surrogate pair, and either alone is a lone half.
    const char16_t pool[] = {u'A',   u' ',   u'\t',  0x0301, 0x200D, 0xFE0F, 0x0627, 0x05D0, 0x0E01,
                             0x3000, 0x6F22, 0xAC00, 0xD83D, 0xDE00, 0xDC00, 0xFFFD, 0xFFFF, 0x0000};
    std::vector<uint8_t> px(64 * 32 * 4);
    auto ctx = gfx::Context::createBitmap(px.data(), 64, 32, 64 * 4, gfx::PixelLayout::RGBAPremultipliedLast);
    for (int i = 0; i < test_support::scaledRounds(1500); ++i) {
        // Lengths run from 0 to 11, so empty text is covered too.
        std::u16string text(rng() % 12, u'\0');
        for (char16_t& u : text) {
            u = rng() % 3 == 0 ? static_cast<char16_t>(rng()) : pool[rng() % std::size(pool)];
        }
        TextAttributes a;
        a.font = Font::create(text_test::kPinnedFonts[rng() % std::size(text_test::kPinnedFonts)], 1 + rng() % 40);
        a.underline = rng() % 2 == 0;
        const auto line = Line::create(text, a);
        ASSERT_TRUE(line.has_value());
        size_t units = 0;
        for (const Line::Run& run : line->runs()) {
            // The runs must cover the text in order without gaps or overlaps: a run of 3 units at
            // 0 has to be followed by one starting at 3.
            EXPECT_EQ(run.start, units);
            units += run.length;
        }
        EXPECT_EQ(units, text.size());
        // A skewed matrix, so that bounds are also taken where the axes are not at right angles.
        const gfx::Rect ink = line->imageBounds(gfx::AffineTransform{1, 0.2, -0.3, 1, 5, 9});
        EXPECT_TRUE(std::isfinite(ink.size.width) && std::isfinite(ink.size.height));
        EXPECT_GE(line->penOffsetForFlush(0.5, 1000), 0);
        // Positions reach up to the right and top edges of the small bitmap, so much of the text
        // is drawn partly outside it.
        ctx->setTextPosition(rng() % 64, rng() % 32);
        line->draw(*ctx);
    }
}

}  // namespace
}  // namespace platform::text
