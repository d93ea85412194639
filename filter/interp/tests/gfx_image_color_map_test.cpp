// GfxImageColorMap: decode arrays, table sizes, Indexed and Separation
// tables, clamped samples, copies, the tabled fast paths and the first
// pixels converted before any table is built.

#include "filter/interp/gfx_image_color_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "pdf_text.h"

namespace {

// Returns a bare pointer that the caller must place with an owner. The tests hand it to a map,
// which takes it over, or wrap it in a unique_ptr. Two maps therefore need two parses, never one
// shared space.
GfxColorSpace* parseSpace(const char* text)
{
    pdf_text::Obj obj(text);
    return GfxColorSpace::parse(obj.get());
}

// An image's colour space as PDF text, its bits a sample and its decode
// array (nullptr: none), for the tables of cases below.
struct SpaceCase {
    const char* name;
    const char* space;
    int bits;
    const char* decode;
};

// Passes the address of a single byte, so it fits only maps with one component a pixel. The -1 is
// no valid gray and shows up if getGray writes nothing.
int grayOf(GfxImageColorMap& map, unsigned char sample)
{
    int gray = -1;
    map.getGray(&sample, &gray);
    return gray;
}

TEST(GfxImageColorMap, DecodeArraysMapSamplesToTheirRange)
{
    struct Case {
        const char* name;
        int bits;
        const char* decode;  // nullptr: none
        unsigned char sample;
        int gray;
    };
    // A sample is divided by the largest value its bits can hold, then mapped into the decode
    // range: 5 of 4 bits gives 5 / 15. At 16 bits only the high byte is passed, hence 128 / 255. A
    // byte of 200 in a 1-bit map is clamped to 1 and gives full white.
    const Case cases[] = {
        {"8-bit default, 0", 8, nullptr, 0, 0},
        {"8-bit default, 255", 8, nullptr, 255, gfxColorComp1},
        {"8-bit inverted, 0", 8, "[1 0]", 0, gfxColorComp1},
        {"8-bit inverted, 255", 8, "[1 0]", 255, 0},
        {"1-bit, 1", 1, nullptr, 1, gfxColorComp1},
        {"4-bit, 5", 4, nullptr, 5, dblToCol(5 / 15.0)},
        {"16-bit high byte 128", 16, nullptr, 128, dblToCol(128 / 255.0)},
        // JPEG samples are bytes whatever BitsPerComponent says.
        {"1-bit fed a byte", 1, nullptr, 200, gfxColorComp1},
        {"4-bit fed a byte", 4, nullptr, 255, gfxColorComp1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text null makes a PDF null object, which the map treats as having no decode array.
        pdf_text::Obj decode(c.decode != nullptr ? c.decode : "null");
        GfxImageColorMap map(c.bits, decode.get(), new GfxDeviceGrayColorSpace());
        ASSERT_TRUE(map.isOk());
        EXPECT_EQ(map.getNumPixelComps(), 1);
        EXPECT_EQ(map.getBits(), c.bits);
        EXPECT_EQ(grayOf(map, c.sample), c.gray);
    }
}

TEST(GfxImageColorMap, TablesCoverTheLargestSample)
{
    const int bits[] = {1, 2, 4, 8, 16};
    // 2^bits - 1 up to 8 bits. A 16-bit map stays at 255 because it is fed one byte a sample.
    const int largest[] = {1, 3, 15, 255, 255};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(bits[i]);
        GfxImageColorMap map(bits[i], nullptr, new GfxDeviceRGBColorSpace());
        EXPECT_EQ(map.getMaxPixel(), largest[i]);
        // Only red is at its largest, so a table that stopped one entry short, or a mix-up of
        // components, would show.
        const unsigned char top[3] = {static_cast<unsigned char>(largest[i]), 0, 0};
        GfxRGB rgb{};
        map.getRGB(top, &rgb);
        EXPECT_EQ(rgb.r, gfxColorComp1);
        EXPECT_EQ(rgb.g, 0);
    }
}

TEST(GfxImageColorMap, BadDecodeArraysLeaveTheMapNotOk)
{
    // Three components need exactly six numbers. The list has four and eight numbers, six entries
    // of which the last is a string, and two objects that are no array. The colour space is handed
    // over even when the map then reports that it is not ok.
    const char* decodes[] = {"[0 1 0 1]", "[0 1 0 1 0 (x)]", "/Decode", "7", "[0 1 0 1 0 1 0 1]"};
    for (const char* d : decodes) {
        SCOPED_TRACE(d);
        pdf_text::Obj decode(d);
        GfxImageColorMap map(8, decode.get(), new GfxDeviceRGBColorSpace());
        EXPECT_FALSE(map.isOk());
    }
    // A range narrower than 0 to 1 is valid; only the count and the kind of the entries matter.
    pdf_text::Obj good("[0 1 0 1 0.5 1]");
    GfxImageColorMap map(8, good.get(), new GfxDeviceRGBColorSpace());
    EXPECT_TRUE(map.isOk());
}

TEST(GfxImageColorMap, IndexedSamplesBeyondThePaletteTakeItsLastEntry)
{
    // The palette ends at index 3 while 4-bit samples reach 15, so 4 to 15 must take entry 3. The
    // sample 255 is beyond even the 4 bits and must end at the same entry instead of reading past
    // a table.
    GfxImageColorMap map(4, nullptr, parseSpace("[/Indexed /DeviceRGB 3 <000000 FF0000 00FF00 0000FF>]"));
    ASSERT_TRUE(map.isOk());
    EXPECT_EQ(map.getNumPixelComps(), 1);
    const struct {
        unsigned char sample;
        GfxRGB rgb;
    } cases[] = {
        {0, {0, 0, 0}},
        {1, {gfxColorComp1, 0, 0}},
        {2, {0, gfxColorComp1, 0}},
        {3, {0, 0, gfxColorComp1}},
        {4, {0, 0, gfxColorComp1}},
        {15, {0, 0, gfxColorComp1}},
        {255, {0, 0, gfxColorComp1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sample));
        GfxRGB rgb{};
        map.getRGB(&c.sample, &rgb);
        EXPECT_EQ(rgb.r, c.rgb.r);
        EXPECT_EQ(rgb.g, c.rgb.g);
        EXPECT_EQ(rgb.b, c.rgb.b);
    }
}

TEST(GfxImageColorMap, SeparationTintsGoThroughTheTransform)
{
    // Sample 255 decodes to tint 1, where the function gives C1, magenta alone. The function's
    // four outputs become the CMYK components unchanged.
    GfxImageColorMap map(
        8, nullptr,
        parseSpace(
            "[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] /N 1 >>]"));
    ASSERT_TRUE(map.isOk());
    const unsigned char full = 255;
    GfxCMYK cmyk{};
    map.getCMYK(&full, &cmyk);
    EXPECT_EQ(cmyk.c, 0);
    EXPECT_EQ(cmyk.m, gfxColorComp1);
    EXPECT_EQ(cmyk.k, 0);
}

TEST(GfxImageColorMap, RgbxPixelsIgnoreTheirFourthByte)
{
    GfxImageColorMap map(8, nullptr, new GfxDeviceRGBXColorSpace());
    ASSERT_TRUE(map.isOk());
    // Callers have to step four bytes a pixel here, though only three of them carry colour.
    EXPECT_EQ(map.getNumPixelComps(), 4);
    // The two pixels differ in the fourth byte alone, so equal results show that it takes no part.
    const unsigned char a[4] = {10, 20, 30, 0};
    const unsigned char b[4] = {10, 20, 30, 255};
    GfxRGB ra{};
    GfxRGB rb{};
    map.getRGB(a, &ra);
    map.getRGB(b, &rb);
    EXPECT_EQ(ra.r, rb.r);
    EXPECT_EQ(ra.b, rb.b);
    EXPECT_EQ(ra.b, dblToCol(30 / 255.0));
    // Past the first few pixels, when the tables take over, as DeviceRGB.
    GfxImageColorMap rgb(8, nullptr, new GfxDeviceRGBColorSpace());
    // 512 pixels take both maps from direct conversion into their tables. The casts wrap, so v =
    // 300 gives the bytes 44, 132, 211 and 52; each component meets all 256 values in any 256
    // steps.
    for (int v = 0; v < 512; ++v) {
        SCOPED_TRACE(v);
        const unsigned char x[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v * 3),
                                    static_cast<unsigned char>(255 - v), static_cast<unsigned char>(v * 7)};
        GfxRGB got{};
        GfxRGB want{};
        map.getRGB(x, &got);
        // This map has three components and reads only the first three bytes of x, so the same
        // array serves both.
        rgb.getRGB(x, &want);
        EXPECT_EQ(std::tie(got.r, got.g, got.b), std::tie(want.r, want.g, want.b));
    }
}

TEST(GfxImageColorMap, GetColorDecodesWithoutTables)
{
    // The first pair inverts, so byte 255 gives 0. The second doubles, so 51 gives 51 / 255 * 2 =
    // 0.4. The last pair is the default and takes 255 to full.
    pdf_text::Obj decode("[1 0 0 2 0 1 0 1]");
    GfxImageColorMap map(8, decode.get(), new GfxDeviceCMYKColorSpace());
    ASSERT_TRUE(map.isOk());
    const unsigned char px[4] = {255, 51, 0, 255};
    GfxColor color{};
    map.getColor(px, &color);
    EXPECT_EQ(color.c[0], 0);
    EXPECT_EQ(color.c[1], dblToCol(0.4));
    EXPECT_EQ(color.c[3], gfxColorComp1);
}

TEST(GfxImageColorMap, CopiesConvertAsTheOriginal)
{
    GfxImageColorMap original(2, nullptr, parseSpace("[/Indexed /DeviceGray 3 <00 55 AA FF>]"));
    GfxImageColorMap copy(&original);
    EXPECT_TRUE(copy.isOk());
    EXPECT_EQ(copy.getBits(), 2);
    for (unsigned char s = 0; s < 4; ++s) {
        SCOPED_TRACE(static_cast<int>(s));
        EXPECT_EQ(grayOf(copy, s), grayOf(original, s));
    }
    // The loop only shows that the two maps agree; this fixed value also rules out that both are
    // wrong in the same way.
    EXPECT_EQ(grayOf(copy, 2), dblToCol(0xAA / 255.0));
}

// The tabled fast paths against the space's own conversion of the decoded
// colour, for every byte value, and the line calls against single pixels.
TEST(GfxImageColorMap, TabledPixelsConvertAsTheSpaceDoes)
{
    // The rows mix one-, three- and four-component spaces with inverted decode ranges and with
    // ranges that leave 0 to 1, such as -0.5 to 1.5, where a table has to clip as the space itself
    // would.
    const SpaceCase cases[] = {
        {"gray 8", "/DeviceGray", 8, nullptr},
        {"gray 1 inverted", "/DeviceGray", 1, "[1 0]"},
        {"gray 2", "/DeviceGray", 2, nullptr},
        {"gray 4 past the range", "/DeviceGray", 4, "[-0.5 1.5]"},
        {"gray 16", "/DeviceGray", 16, nullptr},
        {"RGB 8", "/DeviceRGB", 8, nullptr},
        {"RGB 8 clipped and inverted", "/DeviceRGB", 8, "[1 0 -0.25 1.25 0.2 0.8]"},
        {"RGB 4", "/DeviceRGB", 4, nullptr},
        {"Indexed RGB 8", "[/Indexed /DeviceRGB 2 <FF000000FF000000FF>]", 8, nullptr},
        {"Indexed gray 4", "[/Indexed /DeviceGray 3 <00408020>]", 4, nullptr},
        {"CMYK 8", "/DeviceCMYK", 8, nullptr},
        {"Lab 8", "[/Lab << /WhitePoint [0.95 1 1.09] >>]", 8, nullptr},
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        pdf_text::Obj decode(c.decode != nullptr ? c.decode : "null");
        GfxImageColorMap map(c.bits, decode.get(), parseSpace(c.space));
        // The map owns its own space, so the reference is parsed a second time and kept apart from
        // it.
        std::unique_ptr<GfxColorSpace> ref(parseSpace(c.space));
        ASSERT_TRUE(map.isOk() && ref != nullptr);
        const int comps = map.getNumPixelComps();
        // Every byte value in each component, the others walking apart.
        std::vector<unsigned char> pixels;
        for (int v = 0; v < 256; ++v) {
            for (int k = 0; k < comps; ++k) {
                // The offset of 85 is a third of 255, so an RGB pixel at v = 0 is 0, 85, 170.
                // Every component still takes each byte value once.
                pixels.push_back(static_cast<unsigned char>((v + 85 * k) & 0xFF));
            }
        }
        std::vector<GfxRGB> rgbLine(256);
        std::vector<int> grayLine(256);
        // Both lines are converted before any single pixel is asked for, and are held against the
        // single-pixel results further down.
        map.getRGBLine(pixels.data(), rgbLine.data(), 256);
        map.getGrayLine(pixels.data(), grayLine.data(), 256);
        for (int v = 0; v < 256; ++v) {
            SCOPED_TRACE(v);
            const unsigned char* px = &pixels[static_cast<size_t>(v * comps)];
            unsigned char clamped[gfxColorMaxComps] = {};
            for (int k = 0; k < comps; ++k) {
                // Brings the samples into the map's range before getColor, to match what the other
                // calls do with oversized bytes: in a 2-bit map 200 becomes 3. The calls under
                // test get the raw bytes in px.
                clamped[k] = static_cast<unsigned char>(std::min<int>(px[k], map.getMaxPixel()));
            }
            GfxColor color{};
            map.getColor(clamped, &color);
            GfxRGB wantRGB{};
            int wantGray = 0;
            GfxCMYK wantCMYK{};
            // The expected values come from the separate space and the decoded colour, by a path
            // that uses none of the map's tables.
            ref->getRGB(&color, &wantRGB);
            ref->getGray(&color, &wantGray);
            ref->getCMYK(&color, &wantCMYK);
            GfxRGB rgb{};
            int gray = 0;
            GfxCMYK cmyk{};
            map.getRGB(px, &rgb);
            map.getGray(px, &gray);
            map.getCMYK(px, &cmyk);
            EXPECT_EQ(std::tie(rgb.r, rgb.g, rgb.b), std::tie(wantRGB.r, wantRGB.g, wantRGB.b));
            EXPECT_EQ(gray, wantGray);
            EXPECT_EQ(std::tie(cmyk.c, cmyk.m, cmyk.y, cmyk.k),
                      std::tie(wantCMYK.c, wantCMYK.m, wantCMYK.y, wantCMYK.k));
            EXPECT_EQ(std::tie(rgbLine[v].r, rgbLine[v].g, rgbLine[v].b), std::tie(rgb.r, rgb.g, rgb.b));
            EXPECT_EQ(grayLine[v], gray);
        }
        // Bytes straight from the tables, where the map has byte tables.
        std::vector<unsigned char> bytes(3 * 256, 7);
        if (map.getRGBBytesLine(pixels.data(), bytes.data(), 256)) {
            for (int v = 0; v < 256; ++v) {
                SCOPED_TRACE(v);
                // Where byte output exists, it must equal the wide result reduced by colToByte, so
                // callers may use either path for the same pixels.
                EXPECT_EQ(bytes[static_cast<size_t>(3 * v)], colToByte(rgbLine[v].r));
                EXPECT_EQ(bytes[static_cast<size_t>(3 * v + 1)], colToByte(rgbLine[v].g));
                EXPECT_EQ(bytes[static_cast<size_t>(3 * v + 2)], colToByte(rgbLine[v].b));
            }
        } else {
            EXPECT_EQ(bytes, std::vector<unsigned char>(3 * 256, 7));
        }
    }
}

// A reader that stops after a few pixels gets them converted without the
// tables: the same values as a map whose tables are built, and a copy made
// before them converts as the original.
TEST(GfxImageColorMap, PixelsBeforeTheTablesConvertAsAfterThem)
{
    const SpaceCase cases[] = {
        {"RGB 8", "/DeviceRGB", 8, nullptr},
        {"RGB 8 clipped and inverted", "/DeviceRGB", 8, "[1 0 -0.25 1.25 0.2 0.8]"},
        {"RGB 4", "/DeviceRGB", 4, nullptr},
        {"CMYK 8", "/DeviceCMYK", 8, "[0 1 1 0 0 1 0 0.5]"},
        {"Lab 8", "[/Lab << /WhitePoint [0.95 1 1.09] >>]", 8, nullptr},
        {"Indexed RGB 8", "[/Indexed /DeviceRGB 2 <FF000000FF000000FF>]", 8, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pdf_text::Obj decode(c.decode != nullptr ? c.decode : "null");
        // Two maps with the same setup: tabled is warmed up below, while fresh converts nothing
        // until the comparison starts.
        GfxImageColorMap fresh(c.bits, decode.get(), parseSpace(c.space));
        GfxImageColorMap tabled(c.bits, decode.get(), parseSpace(c.space));
        ASSERT_TRUE(fresh.isOk() && tabled.isOk());
        const int comps = fresh.getNumPixelComps();
        std::vector<unsigned char> pixels;
        for (int v = 0; v < 256; ++v) {
            for (int k = 0; k < comps; ++k) {
                // Neighbouring pixels jump, 0, 37, 74 and so on, yet reach all 256 values because
                // 37 is odd. The first few pixels, the ones converted directly, are thus not all
                // near black.
                pixels.push_back(static_cast<unsigned char>((v * 37 + 101 * k) & 0xFF));
            }
        }
        // Far past the direct conversions: every table this map has is built.
        std::vector<GfxRGB> line(256);
        // Two rounds send 512 pixels through RGB and as many through CMYK. Both are needed, since
        // the comparison below asks this map for both.
        for (int round = 0; round < 2; ++round) {
            tabled.getRGBLine(pixels.data(), line.data(), 256);
            for (int v = 0; v < 256; ++v) {
                GfxCMYK cmyk{};
                tabled.getCMYK(&pixels[static_cast<size_t>(v * comps)], &cmyk);
            }
        }
        // Has to be made before fresh converts its first pixel. Further down it would copy a map
        // that is already in use and the case of copying without tables would be lost.
        GfxImageColorMap copy(&fresh);
        for (int v = 0; v < 256; ++v) {
            SCOPED_TRACE(v);
            const unsigned char* px = &pixels[static_cast<size_t>(v * comps)];
            GfxRGB want{};
            GfxCMYK wantCmyk{};
            tabled.getRGB(px, &want);
            tabled.getCMYK(px, &wantCmyk);
            // Both maps start direct and change over to tables during the 256 pixels, so the
            // comparison covers the values on each side of that change.
            for (GfxImageColorMap* map : {&fresh, &copy}) {
                GfxRGB rgb{};
                GfxCMYK cmyk{};
                map->getRGB(px, &rgb);
                map->getCMYK(px, &cmyk);
                EXPECT_EQ(std::tie(rgb.r, rgb.g, rgb.b), std::tie(want.r, want.g, want.b));
                EXPECT_EQ(std::tie(cmyk.c, cmyk.m, cmyk.y, cmyk.k),
                          std::tie(wantCmyk.c, wantCmyk.m, wantCmyk.y, wantCmyk.k));
            }
        }
    }
}

}  // namespace
