#pragma once
// The scripted page of TessaHB4's page test and benchmark: fills, a stroke,
// glyphs through a round clip, an image and a screen on a 160 x 120 page,
// through the exported entry points.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "render/vora_entries.h"

namespace tessahb4_scripted {

// Keeps the first non-zero answer of a run of calls.
class FirstFailure {
public:
    void operator()(uint16_t result)
    {
        if (first_ == 0) {
            first_ = result;
        }
    }
    uint16_t result() const { return first_; }

private:
    uint16_t first_ = 0;
};

inline uint16_t setColour(uint8_t r, uint8_t g, uint8_t b, uint64_t h)
{
    vora::VORAColor c{r, g, b, 0};
    return VORASetColor(&c, 0, h);
}

// A letter-like 12 x 16 glyph: a ring with a bar through it.
inline std::vector<uint8_t> glyphBits()
{
    std::vector<uint8_t> bits(2 * 16, 0);
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            const int32_t dx = 2 * x - 11;
            const int32_t dy = 2 * y - 15;
            const int32_t d = dx * dx + dy * dy;
            if ((d >= 64 && d <= 144) || (y == 8 && x > 2)) {
                bits[static_cast<size_t>(y) * 2 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return bits;
}

// The drawing of the page (sent again for every band window); the glyph
// is in slot 3. Answers the first failure, or 0.
inline uint16_t script(uint64_t h)
{
    FirstFailure call;
    const vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    call(VORASetMatrix(const_cast<vora::VORAMatrix*>(&unit), h));
    call(VORASetLogicalFunc(0xF0, h));
    // Fills: a pale block over the upper half and a red disc across bands.
    call(setColour(200, 220, 255, h));
    call(VORARectPath(6, 6, 148, 50, h));
    call(VORAFill(0, h));
    call(setColour(220, 30, 40, h));
    vora::VORAPoint disc[2] = {{14, 30}, {84, 100}};
    call(VORAEllipsePath(disc, h));
    call(VORAFill(1, h));
    // A thick zigzag stroke with round joins.
    call(setColour(20, 140, 60, h));
    call(VORASetLineWidth(5, h));
    call(VORASetLineJoin(1, h));
    call(VORAMoveTo(10, 112, h));
    vora::VORAPoint zig[4] = {{40, 70}, {70, 112}, {100, 70}, {150, 108}};
    call(VORALinesTo(zig, 4, h));
    call(VORAStroke(h));
    // Glyphs through a round clip: the row is cut at the clip's edge.
    call(VORAPushClip(h));
    vora::VORAPoint round[2] = {{92, 10}, {152, 62}};
    call(VORAEllipsePath(round, h));
    call(VORAClip(0, 1, h));
    call(setColour(0, 0, 0, h));
    for (int32_t i = 0; i < 5; ++i) {
        call(VORAPutImageCache(86 + 14 * i, 28, 3, h));
    }
    call(VORAPopClip(h));
    // The same glyph unclipped.
    call(VORAPutImageCache(60, 8, 3, h));
    // A depth-24 gradient image, handed over to the library.
    constexpr int32_t kImageWidth = 40;
    constexpr int32_t kImageHeight = 30;
    auto* pixels = static_cast<uint8_t*>(std::malloc(4 * kImageWidth * kImageHeight));
    if (pixels == nullptr) {
        return vora::kVoraNoMemory;
    }
    for (int32_t y = 0; y < kImageHeight; ++y) {
        for (int32_t x = 0; x < kImageWidth; ++x) {
            uint8_t* p = pixels + 4 * (y * kImageWidth + x);
            p[0] = static_cast<uint8_t>(6 * x);
            p[1] = static_cast<uint8_t>(8 * y);
            p[2] = static_cast<uint8_t>(255 - 3 * (x + y));
            p[3] = 0;
        }
    }
    vora::VORAImage image{pixels, kImageWidth, kImageHeight, 4 * kImageWidth, 24};
    call(VORASetLogicalFunc(0xCC, h));
    call(VORAPutImage(&image, 112, 66, kImageWidth, kImageHeight, h));
    // A blue 8 x 8 checker screen over a band boundary, then no screen.
    uint8_t checker[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
    vora::VORAImage screen{checker, 8, 8, 1, 1};
    call(VORASetLogicalFunc(0xF0, h));
    call(VORASetScreen(&screen, 0, h));
    call(setColour(30, 60, 200, h));
    call(VORARectPath(92, 40, 16, 40, h));
    call(VORAFill(0, h));
    call(VORASetScreen(nullptr, 0, h));
    return call.result();
}

}  // namespace tessahb4_scripted
