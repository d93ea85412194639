// The reference rasteriser's reading of the image forms: alpha blending,
// write functions on R, G and B with a black pattern, mono ink, one-bit
// images, index-colour images, scaling to the shown size and clipping to the
// sheet and the clip rectangle; and pattern fills, page-wide ones included.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/klxpage_raster.h"

namespace {

using test_support::KLXPageDecoded;
using test_support::rasteriseKLXPage;
using Bytes = std::vector<uint8_t>;

// A page of one image: its write function, place, header and rows.
KLXPageDecoded onePage(const std::string& function, int x, const std::string& header, const Bytes& rows)
{
    KLXPageDecoded d;
    const bool oneBit = header.rfind("5;", 0) == 0;
    const std::string block = oneBit ? "u{I" : "cr{I";
    d.lines = {"wfE 5;" + function,
               "X " + std::to_string(x),
               "Y 0",
               (oneBit ? "srI " : "scrI ") + header,
               block + " 1;1 [1 bytes 0]",
               "ecrI",
               "FF"};
    d.blocks = {{block, true, rows}};
    return d;
}

// Each case paints one image on a white sheet of three dots. For alpha 127 a channel is source
// times 127/255 plus white times 128/255: 200 gives 99.6 + 128, rounded to 228.
TEST(KLXPageRaster, EachFormPaintsAsThePrinterWould)
{
    struct Case {
        const char* name;
        std::string function;
        int x;
        std::string header;
        Bytes rows;
        Bytes sheet;  // 3 x 1 dots, R, G, B
    };
    // Near the end of the header stand the image's own width and height, then the shown ones. In
    // the mono case 2;1;4;1 shows two dots as four: white, white, black, black, of which the sheet
    // keeps three. In the one-bit case 0x40 is read from the top bit as 0, 1, 0, hence black,
    // white, black.
    const Case cases[] = {
        {"alpha 127 over white",
         "204",
         1,
         "2;104;0;30;1;1;1;1;0",
         {200, 100, 50, 127},
         {255, 255, 255, 228, 178, 153, 255, 255, 255}},
        {"copied", "204", 0, "2;102;0;30;1;1;1;1;0", {10, 20, 30}, {10, 20, 30, 255, 255, 255, 255, 255, 255}},
        {"a stamp without alpha: white keeps the page, black takes the pattern",
         "184",
         0,
         "2;102;0;30;2;1;2;1;0",
         {255, 255, 255, 0, 0, 0},
         {255, 255, 255, 0, 0, 0, 255, 255, 255}},
        {"mono ink: none is white, full is black, shown twice as wide",
         "184",
         0,
         "1;1;1;0;10;2;1;4;1;0",
         {0, 255},
         {255, 255, 255, 255, 255, 255, 0, 0, 0}},
        {"one bit: set bits white, through the source-and-page function",
         "136",
         0,
         "5;3;1;3;1;0",
         {0x40},
         {0, 0, 0, 255, 255, 255, 0, 0, 0}},
        {"clipped at the sheet's right edge",
         "204",
         2,
         "2;102;0;30;1;1;3;1;0",
         {0, 0, 0},
         {255, 255, 255, 255, 255, 255, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sheet = rasteriseKLXPage(onePage(c.function, c.x, c.header, c.rows), 3, 1);
        EXPECT_EQ(sheet.rgb, c.sheet);
        ASSERT_EQ(sheet.images.size(), 1u);
        // The place reported is the one asked for, even when part of the image falls off the
        // sheet.
        EXPECT_EQ(sheet.images[0].x, c.x);
        EXPECT_TRUE(sheet.skipped.empty());
    }
}

TEST(KLXPageRaster, OtherPagesAndUndecodedImagesAreNotPainted)
{
    // The single dot is black, so any painting would show on the white sheet.
    KLXPageDecoded d = onePage("204", 0, "2;102;0;30;1;1;1;1;0", {0, 0, 0});
    // Pages count from 0, so page 1 is the one after the form feed and has no image of its own.
    EXPECT_EQ(rasteriseKLXPage(d, 1, 1, 1).rgb, (Bytes{255, 255, 255}));
    d.blocks[0].decoded = false;
    const auto sheet = rasteriseKLXPage(d, 1, 1);
    EXPECT_EQ(sheet.rgb, (Bytes{255, 255, 255}));
    // A skipped image is named by its block line without the bracketed part.
    EXPECT_EQ(sheet.skipped, std::vector<std::string>{"cr{I 1;1"});
}

// A 3 x 2 sheet filled with a 2 x 1 pattern (bits 10): its colour where
// set, white where clear, through the fills' function alone.
TEST(KLXPageRaster, APatternFillTilesTheBoxOfItsPath)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        Bytes sheet;
    };
    // The 4 in lnpG is followed by four x;y pairs, (0,0), (0,2), (3,2) and (3,0), which box in the
    // whole 3 x 2 sheet.
    const std::vector<std::string> rectangle = {"bgpG 0", "mvpG 0;0;0", "lnpG 0;4;0;0;0;2;3;2;3;0", "clpG", "enpG"};
    // The pattern has to come before the path and the draw command after it, so each case chooses
    // only what goes in front, the pattern and the draw.
    const auto page = [&](std::vector<std::string> before, const std::string& pattern, const std::string& draw) {
        std::vector<std::string> lines = std::move(before);
        lines.push_back(pattern);
        lines.insert(lines.end(), rectangle.begin(), rectangle.end());
        lines.push_back(draw);
        lines.push_back("FF");
        return lines;
    };
    // The two-dot pattern restarts at the third dot, so both rows read black, white, black.
    const Bytes black{0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0};
    // The colour form of sp{E has one parameter more before its size and takes its colour from
    // fpE, here 255;0;0. The last parameter that matters to drpG here is the second: 1 fills and 0
    // strokes.
    const Case cases[] = {
        {"monochrome", page({"wfE 1;240"}, "sp{E 1;0;2;1;5 [1 bytes 0]", "drpG 0;1"), black},
        {"the tint-block form", page({"wfE 1;240"}, "sp{E 1;0;2;1;5 [1 bytes 0]", "drpG 0;1;1;0;0"), black},
        {"colour",
         page({"fpE 1;2;3;255;0;0", "wfE 2;240"}, "sp{E 1;0;0;2;1;5 [1 bytes 0]", "drpG 0;1"),
         {255, 0, 0, 255, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255, 255, 255, 0, 0}},
        {"an image's function leaves the fill's", page({"wfE 5;0"}, "sp{E 1;0;2;1;5 [1 bytes 0]", "drpG 0;1"), black},
        {"a stroke paints nothing", page({}, "sp{E 1;0;2;1;5 [1 bytes 0]", "drpG 0;0"), Bytes(18, 255)},
        {"an ended pattern paints nothing", page({}, "sp{E 0;0;0;0;5 [0 bytes 0]", "drpG 0;1"), Bytes(18, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KLXPageDecoded d;
        d.lines = c.lines;
        const bool ended = std::find(c.lines.begin(), c.lines.end(), "sp{E 0;0;0;0;5 [0 bytes 0]") != c.lines.end();
        // The byte 0x80 has only its top bit set, which gives the 2 x 1 pattern one set dot and
        // one clear. An ended pattern has no bytes, so its block is empty to match its line.
        d.blocks = {{"sp{E", true, ended ? Bytes{} : Bytes{0x80}}};
        EXPECT_EQ(rasteriseKLXPage(d, 3, 2).rgb, c.sheet);
    }
}

// Index-colour images take their dots from the palette last registered, at
// every depth; with a palette too short for the depth they are passed over.
TEST(KLXPageRaster, IndexColourImagesPaintTheirPaletteEntries)
{
    // Entries 0..3: red, green, blue, white; the fourth byte is unused.
    const Bytes palette{255, 0, 0, 9, 0, 255, 0, 9, 0, 0, 255, 9, 255, 255, 255, 9};
    struct Case {
        const char* name;
        std::string format;
        Bytes paletteBytes;
        Bytes rows;
        Bytes sheet;  // 3 x 1 dots
    };
    const Bytes all3{0, 0, 255, 0, 255, 0, 255, 0, 0};
    // Four-bit and eight-bit images can name more than four entries; 1024 bytes make 256 entries
    // of four bytes, enough for both.
    const auto pad = [&](Bytes p) {
        p.resize(1024, 0);
        return p;
    };
    // Indexes are packed from the top bit down. At two bits 0x90 is 10 01 00, entries 2, 1 and 0:
    // blue, green, red. At four bits 0x21 0x00 gives the same three and a spare half byte.
    const Case cases[] = {
        {"1 bit", "201", palette, {0x40}, {255, 0, 0, 0, 255, 0, 255, 0, 0}},
        {"2 bits", "202", palette, {0x90}, all3},
        {"4 bits", "203", pad(palette), {0x21, 0x00}, all3},
        {"8 bits", "204", pad(palette), {2, 1, 0}, all3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KLXPageDecoded d;
        d.lines = {"plr{E " + std::to_string(c.paletteBytes.size()) + ";1;2 [bytes]",
                   "wfE 5;204",
                   "X 0",
                   "Y 0",
                   "scrI 2;" + c.format + ";1;5;3;1;3;1;0",
                   "cr{I 1;1 [1 bytes 0]",
                   "ecrI",
                   "FF"};
        // Blocks stand in the order of their lines, the palette first and the image second.
        d.blocks = {{"plr{E", true, c.paletteBytes}, {"cr{I", true, c.rows}};
        EXPECT_EQ(rasteriseKLXPage(d, 3, 1).rgb, c.sheet);
        // Four bytes leave one entry, too few even for one bit. The plr{E line still states the
        // old size, so the shortage shows only in the block's data.
        d.blocks[0].data.resize(4);
        const auto without = rasteriseKLXPage(d, 3, 1);
        EXPECT_EQ(without.rgb, Bytes(9, 255));
        EXPECT_EQ(without.skipped.size(), 1u);
    }
}

// "awmG" fills its area with the last pattern on every later page, under
// what the page paints; "caE" clips images, fills and the page-wide fill.
TEST(KLXPageRaster, PageWideFillsAndTheClipRectangle)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int page;
        Bytes sheet;  // 3 x 1 dots
    };
    const std::string pattern = "sp{E 1;0;0;2;1;5 [1 bytes 0]";
    const std::string image = "scrI 2;102;0;30;1;1;1;1;0";
    const Bytes red{255, 0, 0, 255, 255, 255, 255, 0, 0};
    // A black image dot combined with the page by 136 turns the red third dot black, which shows
    // the fill lies beneath it. In the clipped case 1;0;2;1 leaves dots 1 and 2: dot 0 would have
    // been black but stays white, dot 1 is clear in the pattern, and dot 2 is painted.
    const Case cases[] = {
        {"seven parameters", {"fpE 1;2;3;255;0;0", pattern, "awmG 1;3;0;0;3;1;0", "FF"}, 0, red},
        {"nine parameters, on a later page", {"fpE 1;2;3;255;0;0", pattern, "awmG 1;1;0;0;3;1;0;0;0", "FF"}, 1, red},
        {"its area only", {pattern, "awmG 1;0;0;0;1;1;0", "FF"}, 0, {0, 0, 0, 255, 255, 255, 255, 255, 255}},
        {"under a later image",
         {"fpE 1;2;3;255;0;0", pattern, "awmG 1;3;0;0;3;1;0", "wfE 5;136", "X 2", "Y 0", image, "cr{I 1;1 [1 bytes 0]",
          "FF"},
         0,
         {255, 0, 0, 255, 255, 255, 0, 0, 0}},
        {"clipped",
         {"cmE 3", "caE 1;0;2;1;0", pattern, "awmG 1;3;0;0;3;1;0", "FF"},
         0,
         {255, 255, 255, 255, 255, 255, 0, 0, 0}},
        {"an image clipped", {"caE 0;0;1;1", "X 1", "Y 0", image, "cr{I 1;1 [1 bytes 0]", "FF"}, 0, Bytes(9, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KLXPageDecoded d;
        d.lines = c.lines;
        // Every block line needs its own entry, in line order: one pattern byte for sp{E, one
        // black dot for cr{I.
        for (const std::string& line : c.lines) {
            if (line.rfind("sp{E", 0) == 0) {
                d.blocks.push_back({"sp{E", true, {0x80}});
            } else if (line.rfind("cr{I", 0) == 0) {
                d.blocks.push_back({"cr{I", true, {0, 0, 0}});
            }
        }
        EXPECT_EQ(rasteriseKLXPage(d, 3, 1, c.page).rgb, c.sheet);
    }
}

}  // namespace
