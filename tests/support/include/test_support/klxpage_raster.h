#pragma once
// A reference rasteriser of page-printer streams for tests: it paints the
// images a page decoded by decodeKLXPage carries, at their places, and the
// paths filled with a one-bit fill pattern, which is all the security marks
// the filter writes need. Colour images with alpha blend by it; the others
// go through the images' write function last set, a raster operation of
// pattern, source and destination on R, G and B (an 8-bit mono image's ink
// i as 255 - i, a one-bit image's set bits white, an index-colour image's
// entries of the last "plr{E" palette), with the pattern black. The bitmap
// path's bands paint too: colour bands ("scrI" kind 101, or "dcrI" blocks
// placed in the 64-line band "lbaI" names) in B, G, R order,
// bi-level bands ("brI") with their set bits ink, multi-level ones ("bcrI")
// in ink gray.
// A pattern fill paints the box of the path's points with the pattern tiled
// from the sheet's origin (set bits in the "fpE" colour, black without one,
// clear bits white) through the fills' write function; an "awmG" area is
// filled so at the start of every page from then on, under the page. The
// last "caE" rectangle clips them all; clip paths are not applied.

#include <cstdint>
#include <string>
#include <vector>

#include "test_support/klxpage_decoder.h"

namespace test_support {

struct KLXPageSheet {
    struct Area {
        int64_t x = 0;
        int64_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a dot, rows from the top
    // Where each painted image went, before clipping, in order.
    std::vector<Area> images;
    // Each pattern-filled box, in order.
    std::vector<Area> fills;
    // Image blocks passed over: not decoded, or of a form not painted here
    // (one "mnemonic parameters" line each).
    std::vector<std::string> skipped;

    const uint8_t* at(int32_t x, int32_t y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
};

// Page `page` (from 0; a page ends at "FF") on a white sheet of width x
// height dots: each image at the last X and Y, scaled to its shown size by
// nearest dots, clipped to the sheet.
KLXPageSheet rasteriseKLXPage(const KLXPageDecoded& decoded, int32_t width, int32_t height, int page = 0);

}  // namespace test_support
