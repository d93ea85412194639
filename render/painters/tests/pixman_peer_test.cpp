// Solid pattern copies of poly-rasters and vertical lines against pixman's
// fill of the same rectangles with the attribute byte in the alpha byte, and
// plain image and index-image copies against pixman's SRC composite.

#include <pixman.h>

#include "painter_fixture.h"

namespace render::painters::testing {
namespace {

// Paints band 0 with the painters and band 1 with pixman, then compares the whole buffers, so a
// stray write outside the painted area fails too. Pixman does not know the attribute byte: the
// fill test builds it into the fill value, and the copy test writes it over pixman's alpha after
// the composite. A failed ASSERT leaves the test at once, so the reported round is the first that
// differs.
TEST(PixmanPeer, SolidPatternCopiesEqualPixmanFills)
{
    std::mt19937 random(5412);
    for (int round = 0; round < 200; ++round) {
        const int32_t width = 1 + static_cast<int32_t>(random() % 700);
        const int32_t rows = 1 + static_cast<int32_t>(random() % 64);
        Bands bands(2, width, rows, true, random);
        // Raster operation 0xF0 copies the pattern and ignores what the band held, which is why a
        // plain fill can stand beside it.
        State state = randomState(random, true, PatternState::None, 0xF0);
        bands.apply(state);
        CRGBXEnvironment* env = bands[0].GetColourEnv();
        // The mask drops the top byte of the packed colour so that only the attribute's bits
        // remain there.
        const uint32_t value = env->GetAttribute(kAttrSelected) | (env->GetPatFGColorPack() & 0xFFFFFFu);
        auto* peer = reinterpret_cast<uint32_t*>(bands[1].GetBuf());
        // pixman_fill counts its stride in 32-bit words, whereas pixman_image_create_bits in the
        // next test wants bytes.
        const int stride = bands[1].GetRowWords();
        std::vector<PcodeLsetData> runs;
        for (int i = static_cast<int>(random() % 65); i > 0; --i) {
            const auto x = static_cast<uint16_t>(random() % static_cast<uint32_t>(width));
            // Keeps the run inside the row: width 700 and x 650 allow 1 to 50 pixels, and no run
            // is longer than 200.
            const auto n = static_cast<uint16_t>(1 + random() % static_cast<uint32_t>(std::min(width - x, 200)));
            runs.push_back(PcodeLsetData{static_cast<uint8_t>(random() % static_cast<uint32_t>(rows)), x, n});
            // Pixman fills while the records are still being drawn, and the painters run later,
            // all runs before all lines. Overlaps do not matter, since every fill writes the same
            // value.
            ASSERT_TRUE(pixman_fill(peer, stride, 32, x, runs.back().row, n, 1, value));
        }
        std::vector<PcodeVsetData> lines;
        // At most 128 lines, which fits the byte-sized count of the vertical line record.
        for (int i = static_cast<int>(random() % 129); i > 0; --i) {
            const auto top = static_cast<uint8_t>(random() % static_cast<uint32_t>(rows));
            const auto h = static_cast<uint8_t>(1 + random() % static_cast<uint32_t>(rows - top));
            lines.push_back(PcodeVsetData{top, h, static_cast<uint16_t>(random() % static_cast<uint32_t>(width))});
            ASSERT_TRUE(pixman_fill(peer, stride, 32, lines.back().x, top, 1, h, value));
        }
        IMCPolyRaster p{0, static_cast<uint16_t>(runs.size()), runs.data()};
        IMCVerticalLine v{0, static_cast<uint8_t>(lines.size()), lines.data()};
        imPolyRasterSpread(defaultContext(), &bands[0], env, &p);
        imVerticalSpread(defaultContext(), &bands[0], env, &v);
        ASSERT_EQ(std::memcmp(bands[0].GetBuf(), bands[1].GetBuf(), static_cast<size_t>(bands[0].GetLength())), 0)
            << "round " << round;
    }
}

// Copies one to one of a colour image (x8r8g8b8) or an index image (c8
// through the palette): the band words are pixman's with the image
// attribute in the top byte.
TEST(PixmanPeer, PlainImageCopiesEqualPixmanSrc)
{
    std::mt19937 random(5513);
    for (int round = 0; round < 100; ++round) {
        const bool index = round % 2 == 1;
        const int32_t width = 8 + static_cast<int32_t>(random() % 300);
        const int32_t rows = 1 + static_cast<int32_t>(random() % 64);
        Bands bands(2, width, rows, true, random);
        State state = randomState(random, true, PatternState::None, 0xCC);
        bands.apply(state);
        CRGBXEnvironment* env = bands[0].GetColourEnv();
        const int32_t x = static_cast<int32_t>(random() % static_cast<uint32_t>(width));
        const int32_t y = static_cast<int32_t>(random() % static_cast<uint32_t>(rows));
        // The size is drawn from the room left after x and y, so the copy lies wholly inside the
        // band and is never empty.
        const int32_t w = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(width - x));
        const int32_t h = 1 + static_cast<int32_t>(random() % static_cast<uint32_t>(rows - y));
        const int32_t pitch = w + static_cast<int32_t>(random() % 8);
        std::vector<uint32_t> words(static_cast<size_t>(pitch * h));
        // Pixman needs rows that are a multiple of 4 bytes, so the index pitch is rounded up: 6
        // becomes 8.
        std::vector<uint8_t> bytes(static_cast<size_t>(((pitch + 3) & ~3) * h));
        std::vector<IMRgbColor> palette(256);
        pixman_indexed_t indexed{};
        for (size_t i = 0; i < palette.size(); ++i) {
            palette[i] = IMRgbColor{uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random())};
            // Copies the entry's four bytes unchanged, so both sides look up the same word for an
            // index.
            std::memcpy(&indexed.rgba[i], &palette[i], 4);
        }
        for (uint32_t& v : words) {
            // The top byte is random as well; x8r8g8b8 ignores it, and the painters must not let
            // it reach the band.
            v = static_cast<uint32_t>(random());
        }
        for (uint8_t& v : bytes) {
            v = static_cast<uint8_t>(random());
        }
        const int32_t bytePitch = (pitch + 3) & ~3;
        // Pixman works on the caller's memory without copying it, so words and bytes must outlive
        // the image.
        pixman_image_t* source =
            index ? pixman_image_create_bits(PIXMAN_c8, w, h, reinterpret_cast<uint32_t*>(bytes.data()), bytePitch)
                  : pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, words.data(), pitch * 4);
        if (index) {
            // A c8 image has no colours of its own, so the table must be attached before the
            // composite.
            pixman_image_set_indexed(source, &indexed);
        }
        pixman_image_t* band = pixman_image_create_bits(
            PIXMAN_a8r8g8b8, width, rows, reinterpret_cast<uint32_t*>(bands[1].GetBuf()), bands[1].GetRowWords() * 4);
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, band, 0, 0, 0, 0, x, y, w, h);
        pixman_image_unref(source);
        // Frees only pixman's wrapper; the pixels belong to bands[1] and stay in place.
        pixman_image_unref(band);
        const uint32_t attribute = env->GetAttribute(kAttrImage);
        for (int32_t i = 0; i < h; ++i) {
            uint32_t* row = reinterpret_cast<uint32_t*>(bands[1].GetBuf()) + (y + i) * bands[1].GetRowWords() + x;
            for (int32_t j = 0; j < w; ++j) {
                // Replaces the alpha pixman wrote, and only inside the copied rectangle, so the
                // surrounding words keep their starting contents.
                row[j] = attribute | (row[j] & 0xFFFFFFu);
            }
        }
        SPImage p{};
        p.row = y;
        p.x = x;
        p.data = index ? static_cast<const void*>(bytes.data()) : words.data();
        p.width = p.srcWidth = w;
        p.height = p.srcHeight = h;
        // The pitch is in bytes for index images but in pixels for colour ones, where pixman was
        // given pitch * 4.
        p.srcPitch = index ? bytePitch : pitch;
        if (index) {
            env->SetColorPalette(palette.data());
            imIndexImageSpread(defaultContext(), &bands[0], env, &p, 0);
        } else {
            imImageSpread(defaultContext(), &bands[0], env, &p, 0);
        }
        ASSERT_EQ(std::memcmp(bands[0].GetBuf(), bands[1].GetBuf(), static_cast<size_t>(bands[0].GetLength())), 0)
            << "round " << round << (index ? " index" : " colour");
    }
}

}  // namespace
}  // namespace render::painters::testing
