// The reference colour transforms: written from the rules, one pixel at a
// time, with no tables shared with the module.

#include "transform_reference.h"

#include <algorithm>

namespace colour_test {

namespace {

// Cell and 16.16 weight of a level: cells of 32 (9 points) or 16 levels,
// the first one level narrower, its weights v·65536/31 (or /15) rounded down.
void cellOf(int n, int v, int64_t& cell, int64_t& weight)
{
    // Both grids cover the 256 levels exactly: 8 cells of 32 or 16 cells of 16. Any size other
    // than 9 is treated as 17.
    const int64_t width = n == 9 ? 32 : 16;
    cell = v / width;
    // The last level of a cell has the full weight 65536 and so lands on the next node. With 9
    // points, 31 gives 31·65536/31, 32 starts cell 1 with weight 2048, and 255 gives cell 7 with
    // 32·2048 = 65536. Level 255 thus reaches node 8, and cell + 1 never passes the last node.
    weight = v < width ? v * 65536 / (width - 1) : (v % width + 1) * (65536 / width);
}

// Rounds a row up to a multiple of 8 bytes: 3 becomes 8, 8 stays 8 and 9 becomes 16. It applies to
// the output planes, not to the input words.
std::size_t stride(int width)
{
    return static_cast<std::size_t>((width + 7) / 8 * 8);
}

// Flags start at -1 and are only ever changed to 0, so a single pixel with ink marks its plane for
// the whole band.
void clearFlags(ReferenceBand& band, const Ink& ink)
{
    // Flags are in plane order 2, 1, 0, 3.
    const int flagOf[4] = {2, 1, 0, 3};
    for (int p = 0; p < 4; ++p) {
        if (ink[static_cast<std::size_t>(p)] != 0) {
            band.flags[static_cast<std::size_t>(flagOf[p])] = 0;
        }
    }
}

// Writes the four ink planes only. The fifth plane holds attributes, which the callers fill by
// rules of their own.
void putInk(std::array<std::vector<uint8_t>, 5>& planes, std::size_t at, const Ink& ink)
{
    for (std::size_t p = 0; p < 4; ++p) {
        planes[p][at] = ink[p];
    }
}

// Reads ink back from the output, for the forms that reuse a pixel of the row above; that row must
// already be written.
Ink inkAt(const std::array<std::vector<uint8_t>, 5>& planes, std::size_t at)
{
    return {planes[0][at], planes[1][at], planes[2][at], planes[3][at]};
}

}  // namespace

// Tetrahedral interpolation: the order of the three weights picks one of six tetrahedra in the
// cell. Each sum walks from node (0, 0, 0) to (1, 1, 1), stepping first along the axis with the
// largest weight. The four factors add up to 65536, so the result never exceeds the largest node
// used.
Ink referenceTetra(const uint8_t* nodes, int n, int r, int g, int b)
{
    int64_t cr, cg, cb, fr, fg, fb;
    cellOf(n, r, cr, fr);
    cellOf(n, g, cg, fg);
    cellOf(n, b, cb, fb);
    const int64_t nn = n;
    const auto node = [&](int p, int64_t i, int64_t j, int64_t k) -> int64_t {
        // Nodes are stored plane by plane, with blue changing fastest, then green, then red.
        return nodes[p * nn * nn * nn + (cr + i) * nn * nn + (cg + j) * nn + (cb + k)];
    };
    Ink out{};
    for (int p = 0; p < 4; ++p) {
        int64_t sum;
        // With equal levels the two middle factors are zero, so only the nodes on the diagonal
        // count.
        if (r == g && g == b) {
            sum = node(p, 0, 0, 0) * (65536 - fr) + fr * node(p, 1, 1, 1);
        } else if (fr < fg && fr < fb && fg < fb) {
            sum = (65536 - fb) * node(p, 0, 0, 0) + (fb - fg) * node(p, 0, 0, 1) + (fg - fr) * node(p, 0, 1, 1) +
                  fr * node(p, 1, 1, 1);
        } else if (fr < fg && fr < fb) {
            sum = (65536 - fg) * node(p, 0, 0, 0) + (fg - fb) * node(p, 0, 1, 0) + (fb - fr) * node(p, 0, 1, 1) +
                  fr * node(p, 1, 1, 1);
        } else if (fr < fg) {
            sum = (65536 - fg) * node(p, 0, 0, 0) + (fg - fr) * node(p, 0, 1, 0) + (fr - fb) * node(p, 1, 1, 0) +
                  fb * node(p, 1, 1, 1);
        } else if (fr < fb) {
            sum = (65536 - fb) * node(p, 0, 0, 0) + (fb - fr) * node(p, 0, 0, 1) + (fr - fg) * node(p, 1, 0, 1) +
                  fg * node(p, 1, 1, 1);
        } else if (fg < fb) {
            sum = (65536 - fr) * node(p, 0, 0, 0) + (fr - fb) * node(p, 1, 0, 0) + (fb - fg) * node(p, 1, 0, 1) +
                  fg * node(p, 1, 1, 1);
        } else {
            // Reached when fr >= fg >= fb. Where two weights are equal, the node between them gets
            // the factor 0, so it does not matter which branch takes a tie.
            sum = (65536 - fr) * node(p, 0, 0, 0) + (fr - fg) * node(p, 1, 0, 0) + (fg - fb) * node(p, 1, 1, 0) +
                  fb * node(p, 1, 1, 1);
        }
        // The shift drops the fraction and does not round: 164.5 becomes 164.
        out[static_cast<std::size_t>(p)] = static_cast<uint8_t>(sum >> 16);
    }
    return out;
}

// Converts one pixel in a fixed order: the input stage if any adjust flag is set, otherwise the
// shortcuts for pure white and black, then the gray path or the LUT. With adjust flags set,
// `shortcuts` has no effect.
Ink referencePixel(const CMControl& h, int r, int g, int b, bool shortcuts)
{
    // 255 is left out, so that intent takes the colour path although its bit 7 is set.
    const bool gray = h.intent >= 128 && h.intent <= 254;
    if (h.adjustFlags != 0) {
        const int64_t r1 = h.inputTables[0][static_cast<std::size_t>(r)];
        const int64_t g1 = h.inputTables[1][static_cast<std::size_t>(g)];
        const int64_t b1 = h.inputTables[2][static_cast<std::size_t>(b)];
        const int64_t m = std::min({r1, g1, b1});
        // The factor is in thousandths, so 1000 changes nothing, while a saturation of 50 gives
        // 1500 and one of -50 gives 500.
        const int64_t s = (h.saturation == 0 || (r1 == g1 && g1 == b1)) ? 1000 : 1000 + 10 * h.saturation;
        const auto stretch = [&](int64_t x) {
            // Moves each level away from or towards the smallest one, which stays as it is. With a
            // minimum of 100 and a factor of 1500, level 200 becomes 250, and 220 would become 280
            // and is held at 255.
            return static_cast<int>(std::clamp<int64_t>(m + s * (x - m) / 1000, 0, 255));
        };
        r = stretch(r1);
        g = stretch(g1);
        b = stretch(b1);
    } else if (shortcuts && r == 255 && g == 255 && b == 255) {
        // White gets no ink whatever the LUT holds at its white corner.
        return {0, 0, 0, 0};
    } else if (shortcuts && r == 0 && g == 0 && b == 0) {
        if (gray) {
            return {0, 0, 0, 255};
        }
        // Nodes in one plane, so p·n3 is node (0, 0, 0) of plane p. Interpolation would give the
        // same ink, as level 0 has weight 0.
        const std::size_t n3 = std::size_t{h.lut.gridSize} * h.lut.gridSize * h.lut.gridSize;
        return {h.lut.nodes[0], h.lut.nodes[n3], h.lut.nodes[2 * n3], h.lut.nodes[3 * n3]};
    }
    if (gray) {
        // Uses the levels after the input stage. The mean is rounded down, so (0, 0, 1) still
        // gives 255.
        return {0, 0, 0, static_cast<uint8_t>(255 - (r + g + b) / 3)};
    }
    return referenceTetra(h.lut.nodes, h.lut.gridSize, r, g, b);
}

// Chooses a handle for each pixel by the top byte of its word. A null choice ends the whole band
// at once, and pixels already converted stay in the planes.
ReferenceBand referenceBlock(CMControl* const (&handles)[4], int rows, int width, const std::vector<uint32_t>& words,
                             std::array<std::vector<uint8_t>, 5>& planes)
{
    ReferenceBand band;
    band.flags.fill(-1);
    // Input rows take an even number of words, so a width of 3 moves on by 4 and the last word is
    // never read.
    const std::size_t in = static_cast<std::size_t>(width + width % 2);
    for (int y = 0; y < rows; ++y) {
        int lastAttribute = 0;
        for (int x = 0; x < width; ++x) {
            const uint32_t w = words[static_cast<std::size_t>(y) * in + static_cast<std::size_t>(x)];
            const int a = static_cast<int>(w >> 24);
            lastAttribute = a;
            int chosen = 0;
            // Runs downwards so that the lowest index wins when several handles share an
            // attribute. Without a match the choice stays at handle 0.
            for (int i = 3; i >= 0; --i) {
                // An empty slot counts as attribute 255, so a word with that attribute can select
                // a null handle.
                const int ai = handles[i] != nullptr ? handles[i]->lut.attribute : 255;
                if (ai == a) {
                    chosen = i;
                }
            }
            const CMControl* h = handles[chosen];
            if (h == nullptr) {
                band.result = 2;
                return band;
            }
            const Ink ink = referencePixel(*h, static_cast<int>(w & 0xFF), static_cast<int>((w >> 8) & 0xFF),
                                           static_cast<int>((w >> 16) & 0xFF), h->adjustFlags == 0);
            const std::size_t at = static_cast<std::size_t>(y) * stride(width) + static_cast<std::size_t>(x);
            putInk(planes, at, ink);
            clearFlags(band, ink);
            planes[4][at] = static_cast<uint8_t>(a & 1);
        }
        // Padding repeats the attribute bit of the row's last pixel; the ink planes are not
        // padded.
        for (std::size_t x = static_cast<std::size_t>(width); x < stride(width); ++x) {
            planes[4][static_cast<std::size_t>(y) * stride(width) + x] = static_cast<uint8_t>(lastAttribute & 1);
        }
    }
    return band;
}

// Converts with one handle and ignores the attribute byte of the words. The attribute plane gets
// the handle's own bit instead, over the full padded row.
ReferenceBand referenceRGBX(const CMControl& h, int rows, int width, const std::vector<uint32_t>& words,
                            std::array<std::vector<uint8_t>, 5>& planes, bool xrgb)
{
    ReferenceBand band;
    band.flags.fill(-1);
    // Both layouts end up with red in the low byte: XRGB drops its lowest byte, the other its
    // highest.
    const auto colour = [xrgb](uint32_t w) { return xrgb ? w >> 8 : w & 0xFFFFFF; };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            // Input rows are packed without a pad word, even for odd widths.
            const std::size_t i = static_cast<std::size_t>(y * width + x);
            const uint32_t w = words[i];
            const std::size_t at = static_cast<std::size_t>(y) * stride(width) + static_cast<std::size_t>(x);
            Ink ink;
            // An unadjusted pixel with the same colour as the one above copies that ink from the
            // output. The ignored byte is left out of the comparison, so it cannot prevent the
            // copy.
            if (h.adjustFlags == 0 && y > 0 && colour(w) == colour(words[i - static_cast<std::size_t>(width)])) {
                ink = inkAt(planes, at - stride(width));
            } else {
                const uint32_t c = colour(w);
                const int r = static_cast<int>(c & 0xFF);
                const int g = static_cast<int>((c >> 8) & 0xFF);
                const int b = static_cast<int>((c >> 16) & 0xFF);
                ink = referencePixel(h, r, g, b, h.adjustFlags == 0);
            }
            putInk(planes, at, ink);
            clearFlags(band, ink);
        }
        for (std::size_t x = 0; x < stride(width); ++x) {
            planes[4][static_cast<std::size_t>(y) * stride(width) + x] = h.lut.attribute & 1;
        }
    }
    return band;
}

// Converts the first word of each run and spreads its ink over the run. Words inside a run are not
// converted, though they still count when the run is compared with the row above.
ReferenceBand referenceRunCoded(const CMControl& h, int rows, int width, const std::vector<uint32_t>& words,
                                std::array<std::vector<uint8_t>, 5>& planes)
{
    ReferenceBand band;
    band.flags.fill(-1);
    const auto W = static_cast<std::size_t>(width);
    for (int y = 0; y < rows; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * W;
        const std::size_t out = static_cast<std::size_t>(y) * stride(width);
        // Only the first word of a row is asked; the same bit on a later word has no effect.
        const bool blank = ((words[row] >> 24) & 0x20) != 0;
        std::size_t x = 0;
        while (x < W) {
            const uint32_t w = words[row + x];
            const uint32_t a = w >> 24;
            // With bit 4 set, the whole next word is the count, or 1 if the row ends here.
            // Otherwise bits 1 and 2 hold a count from 0 to 3.
            uint64_t count = (a & 0x10) != 0 ? (x + 1 < W ? words[row + x + 1] : 1) : (a >> 1) & 3;
            // At least 1, so that the loop always moves on, and at most what is left of the row.
            // As x < W, the upper bound is never below the lower one.
            count = std::clamp<uint64_t>(count, 1, W - x);
            if (blank) {
                // The blank bit belongs to the first word, so x is 0 here and this one run ends
                // the row.
                count = W;
            }
            bool above = !blank && h.adjustFlags == 0 && y > 0;
            for (std::size_t k = 0; above && k < count; ++k) {
                // Compares whole words, attribute bits included, unlike referenceRGBX. A single
                // difference within the run makes all of it take the converted ink.
                above = words[row + x + k] == words[row + x + k - W];
            }
            const Ink converted = blank
                                      ? Ink{0, 0, 0, 0}
                                      : referencePixel(h, static_cast<int>(w & 0xFF), static_cast<int>((w >> 8) & 0xFF),
                                                       static_cast<int>((w >> 16) & 0xFF), h.adjustFlags == 0);
            for (std::size_t k = 0; k < count; ++k) {
                // Copies pixel by pixel, since the ink above can change within the span of this
                // run.
                const Ink ink = above ? inkAt(planes, out + x + k - stride(width)) : converted;
                putInk(planes, out + x + k, ink);
                clearFlags(band, ink);
            }
            x += count;
        }
        for (std::size_t k = 0; k < stride(width); ++k) {
            planes[4][out + k] = h.lut.attribute & 1;
        }
    }
    return band;
}

}  // namespace colour_test
