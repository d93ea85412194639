// The band painters on a 4962-pixel RGBX band beside a plain table-driven
// loop (one raster-operation call per pixel), memset, memcpy and pixman's
// matching operations, all in the same run; the ratios are printed at the
// end.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "band_bench_kit.h"
#include "bench/rate_reporter.h"
#include "render/core/band.h"
#include "render/core/replay.h"
#include "render/painters/painters.h"
#include "render/painters/rops.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render;
using namespace painters_bench;
using render::painters::PainterContext;

// Measures how many pixels a second different ways of painting the same band reach. Each benchmark
// builds its own Band before the timed loop, paints it over and over, and reports its pixel count
// through pixelsPerIteration. Fixed random seeds give a painter and its reference the same
// starting pixels and the same source bits. registerAll gives the cases their names, and
// printRatios later looks the rates up by those names, so a name changed in one must be changed in
// the other.
constexpr int32_t kWidth = 4962;
constexpr int32_t kRows = 64;
// 4962 x 64 = 317568 pixels; padding words at the end of a row are not counted.
constexpr int64_t kBandPixels = int64_t{kWidth} * kRows;
// The code that gets the lower target in printRatios, and the one both 1-bit pattern cases use.
constexpr uint8_t kGeneric = 0xB8;
constexpr uint8_t kShortcuts[] = {0xCC, 0xF0, 0xA8, 0x5A, 0x66, 0x88};

// Glyph-like rows: runs of clear and set bytes with edges between them.
std::vector<uint8_t> glyphBytes(size_t n, uint32_t seed)
{
    // The generator is seeded by the caller, so the three glyph cases, which pass seed 11, work on
    // identical bits.
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) {
        // Picks 0 to 3 give a clear byte, 4 and 5 a full one, and 6 and 7 draw a second number for
        // a mixed byte. On average half the bytes are clear, a quarter full and a quarter mixed,
        // so about 3/8 of the bits are set.
        const uint32_t pick = random() % 8;
        b = pick < 4 ? 0 : pick < 6 ? 0xFF : static_cast<uint8_t>(random());
    }
    return bytes;
}

// A band of random content with a colour environment in a known state.
struct Band {
    // The pattern image points into patternBits, which holds 32 rows of 4 bytes. Both are members
    // so that they outlive the constructor; a copied Band would have an image still pointing at
    // the first one's bytes.
    CGBand band{&services(), &behaviour()};
    std::vector<uint8_t> patternBits = randomBytes(4 * 32, 7);
    IMImage pattern{};

    Band(uint8_t code, bool bitPattern)
    {
        const uint8_t attributes[5] = {3, 1, 2, 1, 2};
        band.InitGBand(0, ignore, 0, 0);
        band.AllocBuffer(kWidth, kRows, kPageSpaceColour, 8, attributes, 5);
        // The size comes from the band and not from kBandPixels, so row padding is filled too.
        // Seed 3 starts every case from the same pixels.
        const std::vector<uint8_t> content = randomBytes(static_cast<size_t>(band.GetLength()), 3);
        std::memcpy(band.GetBuf(), content.data(), content.size());
        CRGBXEnvironment* env = band.GetColourEnv();
        env->InitEnvironment(kWidth, kRows);
        env->SetParamEx(attributes, 5);
        env->SelectAttribute(3);
        env->SetLogicalFunc(code);
        const IMRgbColor colours[4] = {{200, 10, 30, 0}, {255, 255, 255, 0}, {20, 140, 90, 0}, {250, 240, 230, 0}};
        env->SetSrcFGColor(&colours[0]);
        env->SetSrcBGColor(&colours[1]);
        env->SetPatFGColor(&colours[2]);
        env->SetPatBGColor(&colours[3]);
        if (bitPattern) {
            pattern = IMImage{patternBits.data(), 32, 32, 1, 1, 0, 0};
            env->SetPattern(&pattern);
            env->SetPatMode(1);
        }
    }
    CRGBXEnvironment* env() { return band.GetColourEnv(); }
    // Pixels as 32-bit words. Row y starts at y * GetRowWords(), which need not equal y * kWidth.
    uint32_t* words() { return reinterpret_cast<uint32_t*>(band.GetBuf()); }
};

// Asking for AVX2 where its routines are absent quietly returns the SSE2 ones. registerAll
// therefore registers isa 1 only when avx2Routines() is not null, or SSE2 figures would appear
// under an AVX2 name.
PainterContext contextOf(int isa)
{
    if (isa == 1 && painters::avx2Routines() != nullptr) {
        return PainterContext{painters::avx2Routines(), false};
    }
    return PainterContext{&painters::sse2Routines(), false};
}

// The table-driven references: one call a pixel through the code's entry.

void ReferenceSolid(benchmark::State& state, uint8_t code)
{
    Band b(code, false);
    CRGBXEnvironment* env = b.env();
    // The table is read once, before timing, so the loop pays for the call on each pixel but not
    // for the lookup.
    const ColourRop rop = painters::logicalFuncTable[code];
    const uint32_t s = env->GetSrcFGColorPack();
    const uint32_t p = env->GetPatFGColorPack();
    const uint32_t a = env->GetAttribute(kAttrSelected);
    for (auto _ : state) {
        for (int32_t y = 0; y < kRows; ++y) {
            uint32_t* d = b.words() + static_cast<int64_t>(y) * b.band.GetRowWords();
            for (int32_t x = 0; x < kWidth; ++x) {
                // The result goes back into the band, so the next iteration reads what this one
                // wrote.
                d[x] = rop(s, p, d[x], a);
            }
        }
        // Makes the compiler treat the band as read here, so it cannot drop stores that nothing
        // else looks at.
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// Repeats the 32 x 32 one-bit tile over the band from its top left corner, choosing the pattern
// colour for each pixel before the call.
void ReferencePattern(benchmark::State& state)
{
    Band b(kGeneric, true);
    CRGBXEnvironment* env = b.env();
    const ColourRop rop = painters::logicalFuncTable[kGeneric];
    const uint32_t s = env->GetSrcFGColorPack();
    const uint32_t fg = env->GetPatFGColorPack();
    const uint32_t bg = env->GetPatBGColorPack();
    const uint32_t a = env->GetAttribute(kAttrSelected);
    for (auto _ : state) {
        for (int32_t y = 0; y < kRows; ++y) {
            uint32_t* d = b.words() + static_cast<int64_t>(y) * b.band.GetRowWords();
            // Tile rows are 4 bytes and repeat every 32 band rows: y = 33 uses tile row 1, which
            // starts at byte 4.
            const uint8_t* row = b.patternBits.data() + (y % 32) * 4;
            for (int32_t x = 0; x < kWidth; ++x) {
                const int32_t c = x % 32;
                // The leftmost pixel is the highest bit. For x = 42, c is 10, so the test is byte
                // 1 with mask 0x80 >> 2 = 0x20.
                const bool set = (row[c >> 3] & (0x80 >> (c & 7))) != 0;
                d[x] = rop(s, set ? fg : bg, d[x], a);
            }
        }
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// Bytes in a 1-bit source row, rounded up: (4962 + 7) / 8 = 621, with 2 pixels in the last byte.
constexpr int32_t kSourcePitch = (kWidth + 7) / 8;

void ReferenceGlyph(benchmark::State& state)
{
    Band b(0xCC, false);
    CRGBXEnvironment* env = b.env();
    const std::vector<uint8_t> bits = glyphBytes(static_cast<size_t>(kSourcePitch * kRows), 11);
    const ColourRop rop = painters::logicalFuncTable[0xCC];
    const uint32_t s = env->GetSrcFGColorPack();
    const uint32_t p = env->GetPatFGColorPack();
    // The glyph loop takes the text attribute, where the solid and pattern loops take the selected
    // one and the magnified loop the graphics one.
    const uint32_t a = env->GetAttribute(kAttrText);
    for (auto _ : state) {
        for (int32_t y = 0; y < kRows; ++y) {
            uint32_t* d = b.words() + static_cast<int64_t>(y) * b.band.GetRowWords();
            const uint8_t* row = bits.data() + static_cast<int64_t>(y) * kSourcePitch;
            for (int32_t x = 0; x < kWidth; ++x) {
                // A clear bit leaves the band pixel as it was and costs no call, so the time
                // depends on how many bits glyphBytes sets.
                if ((row[x >> 3] & (0x80 >> (x & 7))) != 0) {
                    d[x] = rop(s, p, d[x], a);
                }
            }
        }
        benchmark::ClobberMemory();
    }
    // Pixels under clear bits are counted as well, as in PaintGlyph and PixmanGlyph, which keeps
    // the three rates comparable.
    pixelsPerIteration(state, kBandPixels);
}

// A 16.16 fixed-point factor: 0x20000 is 2.0, so a source pixel covers 2 x 2 band pixels.
constexpr int32_t kMagnification = 0x20000;

void ReferenceExp(benchmark::State& state)
{
    Band b(0xCC, false);
    CRGBXEnvironment* env = b.env();
    const std::vector<uint8_t> bits = randomBytes(static_cast<size_t>(kSourcePitch * kRows), 13);
    const ColourRop rop = painters::logicalFuncTable[0xCC];
    const uint32_t fg = env->GetSrcFGColorPack();
    const uint32_t bg = env->GetSrcBGColorPack();
    const uint32_t p = env->GetPatFGColorPack();
    const uint32_t a = env->GetAttribute(kAttrGraphics);
    // The source step for one band pixel, again in 16.16: 2^32 / 0x20000 = 0x8000, or one half.
    // Being 64-bit, it also keeps the products below from overflowing.
    const int64_t inverse = (int64_t{1} << 32) / kMagnification;
    const int32_t srcWidth = kWidth / 2;
    const int32_t srcHeight = kRows / 2;
    for (auto _ : state) {
        for (int32_t y = 0; y < kRows; ++y) {
            uint32_t* d = b.words() + static_cast<int64_t>(y) * b.band.GetRowWords();
            // Band row 63 maps to 31.5, cut to source row 31, the last one. At this factor the
            // clamp changes nothing; it keeps the index inside the source if the sizes or the
            // factor are changed.
            const int32_t v = std::min(static_cast<int32_t>((y * inverse) >> 16), srcHeight - 1);
            // The source is 2481 pixels wide, but its rows still lie kSourcePitch bytes apart, the
            // pitch wholeBandImage also sets.
            const uint8_t* row = bits.data() + static_cast<int64_t>(v) * kSourcePitch;
            for (int32_t x = 0; x < kWidth; ++x) {
                const int32_t u = std::min(static_cast<int32_t>((x * inverse) >> 16), srcWidth - 1);
                const bool set = (row[u >> 3] & (0x80 >> (u & 7))) != 0;
                // Unlike a glyph, a clear bit is painted too, in the background colour, so there
                // is a call for every pixel.
                d[x] = rop(set ? fg : bg, p, d[x], a);
            }
        }
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// The painters, each in the SSE2 (0) and AVX2 (1) context.

void PaintRectangle(benchmark::State& state, uint8_t code, int isa)
{
    const PainterContext context = contextOf(isa);
    Band b(code, false);
    // The last two values are the last row and column, 63 and 4961, both included; passing the
    // sizes themselves would reach one past the band.
    IMCRectangle r{0, 0, 0, 0, kRows - 1, kWidth - 1};
    for (auto _ : state) {
        painters::imRectangleSpread(context, &b.band, b.env(), &r);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// The pattern counterpart of PaintRectangle. The code is fixed to kGeneric because
// ReferencePattern, its partner in the ratio table, uses that code.
void PaintPatternRectangle(benchmark::State& state, int isa)
{
    const PainterContext context = contextOf(isa);
    Band b(kGeneric, true);
    IMCRectangle r{0, 0, 0, 0, kRows - 1, kWidth - 1};
    for (auto _ : state) {
        painters::imRectangleSpread(context, &b.band, b.env(), &r);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// Describes a 1-bit source that covers the whole band; the source size differs from the band size
// only for the magnified case. The image keeps a bare pointer into bits, so the caller's vector
// must outlive it.
SPImage wholeBandImage(const std::vector<uint8_t>& bits, int32_t srcWidth, int32_t srcHeight)
{
    SPImage p{};
    p.width = kWidth;
    p.height = kRows;
    p.srcWidth = srcWidth;
    p.srcHeight = srcHeight;
    p.srcPitch = kSourcePitch;
    p.data = bits.data();
    return p;
}

void PaintGlyph(benchmark::State& state, int isa)
{
    const PainterContext context = contextOf(isa);
    Band b(0xCC, false);
    const std::vector<uint8_t> bits = glyphBytes(static_cast<size_t>(kSourcePitch * kRows), 11);
    SPImage p = wholeBandImage(bits, kWidth, kRows);
    for (auto _ : state) {
        painters::imFontSpread(context, &b.band, b.env(), &p);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

void PaintExp(benchmark::State& state, int isa)
{
    const PainterContext context = contextOf(isa);
    Band b(0xCC, false);
    // Set after Band's constructor has run InitEnvironment, and equal on both axes to the factor
    // ReferenceExp works out by hand.
    b.env()->SetXMagnify(kMagnification);
    b.env()->SetYMagnify(kMagnification);
    const std::vector<uint8_t> bits = randomBytes(static_cast<size_t>(kSourcePitch * kRows), 13);
    // 2481 x 32 source pixels become 4962 x 64, and the bits come from seed 13 as in ReferenceExp.
    SPImage p = wholeBandImage(bits, kWidth / 2, kRows / 2);
    for (auto _ : state) {
        painters::imBitmapSpread(context, &b.band, b.env(), &p);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// Spans of a trapezoid-like run: nearly the whole row, a little shorter or
// longer from row to row.
std::vector<PcodeCMPLsetData> bandSpans(int64_t& pixels)
{
    std::vector<PcodeCMPLsetData> spans;
    pixels = 0;
    for (int32_t y = 0; y < kRows; ++y) {
        const auto x = static_cast<uint16_t>(y % 3);
        // Widths run from 4954 to 4960 and starts from 0 to 2, so no span leaves its row. Row 11
        // is the tightest: it starts at 2 with width 4960 and ends exactly at 4962. The 8 leaves
        // room for both variations.
        const auto n = static_cast<uint16_t>(kWidth - 8 + (y * 5) % 7);
        spans.push_back({x, n});
        pixels += n;
    }
    return spans;
}

void PaintCmpSpans(benchmark::State& state, uint8_t code, int isa)
{
    const PainterContext context = contextOf(isa);
    Band b(code, false);
    int64_t pixels = 0;
    std::vector<PcodeCMPLsetData> spans = bandSpans(pixels);
    // The record points at the vector's storage, so spans must stay alive and unchanged in size
    // during the loop. Its 64 entries fit the 16-bit count.
    IMCCMPPolyRaster record{0, 0, static_cast<uint16_t>(spans.size()), spans.data()};
    for (auto _ : state) {
        painters::imCmpPolyRasterSpread(context, &b.band, b.env(), &record);
        benchmark::ClobberMemory();
    }
    // Counts the span pixels, 317245 in all, and not the full band, so the rate stays per painted
    // pixel.
    pixelsPerIteration(state, pixels);
}

// Peers.

void Memset(benchmark::State& state)
{
    Band b(0xF0, false);
    // One unbroken run of 1270272 bytes. Where rows have padding, the run covers it and stops
    // short of the last row's end, but the byte count still equals that of the band's pixels.
    const auto bytes = static_cast<size_t>(kBandPixels * 4);
    for (auto _ : state) {
        std::memset(b.words(), 0x5C, bytes);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

void MemcpySpans(benchmark::State& state)
{
    Band b(0xF0, false);
    int64_t pixels = 0;
    const std::vector<PcodeCMPLsetData> spans = bandSpans(pixels);
    // A single source row serves all the spans; the longest needs 4960 of its 4962 words.
    const std::vector<uint32_t> from(static_cast<size_t>(kWidth), 0x5C5C5C5Cu);
    for (auto _ : state) {
        for (int32_t y = 0; y < kRows; ++y) {
            const PcodeCMPLsetData& e = spans[static_cast<size_t>(y)];
            std::memcpy(b.words() + static_cast<int64_t>(y) * b.band.GetRowWords() + e.x, from.data(),
                        sizeof(uint32_t) * e.width);
        }
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, pixels);
}

void PixmanFill(benchmark::State& state)
{
    Band b(0xF0, false);
    for (auto _ : state) {
        // pixman_fill takes its stride in 32-bit words, while pixman_image_create_bits in
        // PixmanGlyph takes bytes.
        pixman_fill(b.words(), b.band.GetRowWords(), 32, 0, 0, kWidth, kRows, 0x035C7A20u);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// A solid colour through a 1-bit mask, the glyph's operation.
void PixmanGlyph(benchmark::State& state)
{
    Band b(0xCC, false);
    std::vector<uint8_t> bits = glyphBytes(static_cast<size_t>(kSourcePitch * kRows), 11);
    // pixman rows are whole 32-bit words.
    const int32_t maskStride = (kWidth + 31) / 32 * 4;
    // The stride is 624 bytes, or 156 words a row. Word storage gives pixman the alignment it
    // needs, and the 3 bytes past each 621-byte source row stay zero.
    std::vector<uint32_t> maskBits(static_cast<size_t>(maskStride / 4 * kRows));
    for (int32_t y = 0; y < kRows; ++y) {
        // Copied row by row because the two strides differ; one block copy would shift each
        // following row by 3 more bytes.
        std::memcpy(reinterpret_cast<uint8_t*>(maskBits.data()) + y * maskStride, bits.data() + y * kSourcePitch,
                    kSourcePitch);
    }
    pixman_image_t* dest =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kRows, b.words(), b.band.GetRowWords() * 4);
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a1, kWidth, kRows, maskBits.data(), maskStride);
    // Band's source foreground widened to 16 bits a channel: 200 is 0xC8 and becomes 0xC800. With
    // full alpha, OVER simply stores the colour where the mask is set.
    const pixman_color_t colour{0xC800, 0x0A00, 0x1E00, 0xFFFF};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, dest, 0, 0, 0, 0, 0, 0, kWidth, kRows);
        benchmark::ClobberMemory();
    }
    // Drops pixman's handles before maskBits and the band go out of scope; the pixels belong to
    // those two and are not freed here.
    pixman_image_unref(solid);
    pixman_image_unref(mask);
    pixman_image_unref(dest);
    pixelsPerIteration(state, kBandPixels);
}

void PixmanBlt(benchmark::State& state)
{
    Band b(0xF0, false);
    int64_t pixels = 0;
    const std::vector<PcodeCMPLsetData> spans = bandSpans(pixels);
    // A full-size source, unlike the single row in MemcpySpans, because the copy below reads from
    // the same x and y that it writes to.
    std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kRows, 0x5C5C5C5Cu);
    for (auto _ : state) {
        for (int32_t y = 0; y < kRows; ++y) {
            const PcodeCMPLsetData& e = spans[static_cast<size_t>(y)];
            // Both strides are in words: kWidth for the tightly packed source, the band's own for
            // the destination. Each call copies one row.
            pixman_blt(from.data(), b.words(), kWidth, b.band.GetRowWords(), 32, 32, e.x, y, e.x, y, e.width, 1);
        }
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, pixels);
}

// Builds the code part of the case names, such as 0xB8. Both registerAll and printRatios use it,
// so their names agree; the text and its terminator take 5 of the 8 bytes.
std::string hex(int code)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

const char* isaName(int isa)
{
    return isa == 1 ? "avx2" : "sse2";
}

void registerAll()
{
    // In spite of its name, the helper only sets the time unit; the rate comes from
    // pixelsPerIteration in each benchmark.
    const auto pixelRate = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); };
    std::vector<int> codes = {kGeneric};
    codes.insert(codes.end(), std::begin(kShortcuts), std::end(kShortcuts));
    for (int code : codes) {
        pixelRate(benchmark::RegisterBenchmark(("Reference/Solid/" + hex(code)).c_str(), ReferenceSolid,
                                               static_cast<uint8_t>(code)));
    }
    pixelRate(benchmark::RegisterBenchmark("Reference/Pattern1Bit", ReferencePattern));
    pixelRate(benchmark::RegisterBenchmark("Reference/Glyph", ReferenceGlyph));
    pixelRate(benchmark::RegisterBenchmark("Reference/Exp", ReferenceExp));
    // With AVX2 present the 17 painter cases are registered twice, giving 49 cases with the
    // references and peers, otherwise 32.
    const int isas = painters::avx2Routines() != nullptr ? 2 : 1;
    for (int isa = 0; isa < isas; ++isa) {
        const std::string suffix = std::string("/") + isaName(isa);
        for (int code : codes) {
            pixelRate(benchmark::RegisterBenchmark(("Painters/Rectangle/" + hex(code) + suffix).c_str(), PaintRectangle,
                                                   static_cast<uint8_t>(code), isa));
        }
        pixelRate(benchmark::RegisterBenchmark(("Painters/Pattern1Bit" + suffix).c_str(), PaintPatternRectangle, isa));
        pixelRate(benchmark::RegisterBenchmark(("Painters/Glyph" + suffix).c_str(), PaintGlyph, isa));
        pixelRate(benchmark::RegisterBenchmark(("Painters/Exp" + suffix).c_str(), PaintExp, isa));
        for (int code : codes) {
            pixelRate(benchmark::RegisterBenchmark(("Painters/CmpSpans/" + hex(code) + suffix).c_str(), PaintCmpSpans,
                                                   static_cast<uint8_t>(code), isa));
        }
    }
    pixelRate(benchmark::RegisterBenchmark("Peer/memset", Memset));
    pixelRate(benchmark::RegisterBenchmark("Peer/memcpySpans", MemcpySpans));
    pixelRate(benchmark::RegisterBenchmark("Peer/pixmanFill", PixmanFill));
    pixelRate(benchmark::RegisterBenchmark("Peer/pixmanGlyph", PixmanGlyph));
    pixelRate(benchmark::RegisterBenchmark("Peer/pixmanBltSpans", PixmanBlt));
}

// Keeps each case's pixel rate for the ratio table.
void printRatios(const std::map<std::string, double>& rates)
{
    std::vector<bench::RatioTarget> rows;
    // The same test as in registerAll, so no row asks for an AVX2 case that was not registered.
    const int isas = painters::avx2Routines() != nullptr ? 2 : 1;
    for (int isa = 0; isa < isas; ++isa) {
        const std::string suffix = std::string("/") + isaName(isa);
        // A row names the painter's case, the case it is held against and the target for that
        // pair. A span case shares the solid reference, which works because both rates are per
        // pixel.
        rows.push_back({"Painters/Rectangle/" + hex(kGeneric) + suffix, "Reference/Solid/" + hex(kGeneric), 0.7});
        rows.push_back({"Painters/CmpSpans/" + hex(kGeneric) + suffix, "Reference/Solid/" + hex(kGeneric), 0.7});
        for (uint8_t code : kShortcuts) {
            rows.push_back({"Painters/Rectangle/" + hex(code) + suffix, "Reference/Solid/" + hex(code), 4.0});
            rows.push_back({"Painters/CmpSpans/" + hex(code) + suffix, "Reference/Solid/" + hex(code), 4.0});
        }
        rows.push_back({"Painters/Rectangle/0xF0" + suffix, "Peer/memset", 0.6});
        rows.push_back({"Painters/Rectangle/0xF0" + suffix, "Peer/pixmanFill", 1.0});
        rows.push_back({"Painters/Pattern1Bit" + suffix, "Reference/Pattern1Bit", 0.7});
        rows.push_back({"Painters/Glyph" + suffix, "Reference/Glyph", 3.0});
        rows.push_back({"Painters/Glyph" + suffix, "Peer/pixmanGlyph", 0.0});
        rows.push_back({"Painters/Exp" + suffix, "Reference/Exp", 0.5});
        rows.push_back({"Painters/CmpSpans/0xF0" + suffix, "Peer/memcpySpans", 0.6});
        rows.push_back({"Painters/CmpSpans/0xF0" + suffix, "Peer/pixmanBltSpans", 0.0});
    }
    bench::printRatioTargets(rates, rows);
}

}  // namespace

// The cases must be registered before the run starts; printRatios is handed over as a callback
// that receives the rates by case name.
int main(int argc, char** argv)
{
    registerAll();
    return bench::runWithRates(argc, argv, printRatios);
}
