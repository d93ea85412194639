// The list and alpha painters on a 4961 x 64 band beside memset, a
// per-pixel table-call loop and pixman's matching operations, all in the
// same run; the ratios are printed at the end.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "band_bench_kit.h"
#include "bench/rate_reporter.h"
#include "render/core/band.h"
#include "render/core/replay.h"
#include "render/painters/alpha.h"
#include "render/painters/painters.h"
#include "render/painters/rops.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render;
using namespace painters_bench;
using render::painters::PainterContext;

// Both sizes also have to fit the run records: a row number is stored in 8 bits, a column and a
// width in 16.
constexpr int32_t kWidth = 4961;
constexpr int32_t kRows = 64;
constexpr int64_t kBandPixels = int64_t{kWidth} * kRows;
// ExactBlend and its pixman peer share this value, so the two blend at the same strength.
constexpr uint8_t kAlpha = 0x80;

// A band of random content, RGBX or gray, in a known state.
struct Band {
    // The environment is given the address of pattern, and pattern points into patternBytes. Both
    // are members so that they last as long as the band painted with them.
    CGBand band{&services(), &behaviour()};
    std::vector<uint8_t> patternBytes = randomBytes(4 * 64 * 64, 7);
    IMImage pattern{};
    bool colour;

    Band(bool isColour, uint8_t code) : colour(isColour)
    {
        const uint8_t attributes[5] = {3, 1, 2, 1, 2};
        band.InitGBand(0, ignore, 0, 0);
        band.AllocBuffer(kWidth, kRows, colour ? kPageSpaceColour : kPageSpaceGray, 8, attributes, 5);
        const std::vector<uint8_t> content = randomBytes(static_cast<size_t>(band.GetLength()), 3);
        std::memcpy(band.GetBuf(), content.data(), content.size());
        // Gray bands take single levels and colour bands whole entries. The colours differ from
        // one another, so source and pattern, foreground and background, stay distinguishable in
        // the result.
        if (colour) {
            CRGBXEnvironment* env = band.GetColourEnv();
            env->InitEnvironment(kWidth, kRows);
            env->SetLogicalFunc(code);
            const IMRgbColor colours[4] = {{200, 10, 30, 0}, {255, 255, 255, 0}, {20, 140, 90, 0}, {250, 240, 230, 0}};
            env->SetSrcFGColor(&colours[0]);
            env->SetSrcBGColor(&colours[1]);
            env->SetPatFGColor(&colours[2]);
            env->SetPatBGColor(&colours[3]);
        } else {
            CGrayEnvironment* env = band.GetGrayEnv();
            env->InitEnvironment(kWidth, kRows);
            env->SetLogicalFunc(code);
            env->SetSrcFGColor(30);
            env->SetPatFGColor(90);
            env->SetPatBGColor(230);
        }
    }
    // 1: a 32-pixel (gray 8) bitmap of 32 rows, opaque; 2: a 64 x 64 image.
    void usePattern(int kind)
    {
        // Kind 1 reads the bytes as one-bit data and needs just a small part of them. The other
        // kind takes 64 * 64 pixels: all 16,384 bytes at 32 bits, or the first 4,096 at 8 bits.
        if (kind == 1) {
            pattern = IMImage{patternBytes.data(), colour ? 32 : 8, 32, colour ? 1 : 1, 1, 0, 0};
        } else {
            pattern = IMImage{patternBytes.data(), 64, 64, 64, colour ? 32 : 8, 0, 0};
        }
        // Comes after the assignment above, so the environment sees a filled description whichever
        // kind was chosen.
        band.GetEnv()->SetPattern(&pattern);
        band.GetEnv()->SetPatMode(1);
    }
    // On a colour band this addresses pixels, with GetRowWords as the row step. On a gray band it
    // merely gives pixman the pointer type it asks for.
    uint32_t* words() { return reinterpret_cast<uint32_t*>(band.GetBuf()); }
};

PainterContext context()
{
    // Returned by value; the callers fetch it once before their loop, so building it is not timed.
    return PainterContext{&painters::bestRoutines(), false};
}

// Whole rows as poly-raster records of 64 runs.
std::vector<PcodeLsetData> fullRows()
{
    std::vector<PcodeLsetData> runs;
    for (int32_t y = 0; y < kRows; ++y) {
        runs.push_back({static_cast<uint8_t>(y), 0, static_cast<uint16_t>(kWidth)});
    }
    return runs;
}

// 12 800 runs of 1 to 200 pixels, 64 a record.
std::vector<PcodeLsetData> shortRuns(int64_t& pixels)
{
    // The fixed seed gives the painter and the pixman_fill peer the same list of runs.
    std::mt19937 random(17);
    std::vector<PcodeLsetData> runs;
    // Cleared first, because the loop adds to the caller's variable.
    pixels = 0;
    for (int i = 0; i < 12800; ++i) {
        const auto n = static_cast<uint16_t>(1 + random() % 200);
        // The modulus keeps a run inside the band: with n = 200, x is at most 4760 and the run
        // ends at 4960. Runs may overlap, and overlapped pixels are counted again because they are
        // painted again.
        const auto x = static_cast<uint16_t>(random() % (kWidth - n));
        runs.push_back({static_cast<uint8_t>(random() % kRows), x, n});
        pixels += n;
    }
    return runs;
}

// Cuts the list into records of at most kLsetEntries runs, the last one taking what remains. With
// 64 to a record, 12,800 short runs make 200 painter calls and the 64 full rows make one. The
// records point into the vector instead of copying it.
void paintRuns(const PainterContext& c, Band& b, std::vector<PcodeLsetData>& runs)
{
    for (size_t i = 0; i < runs.size(); i += kLsetEntries) {
        IMCPolyRaster p{0, static_cast<uint16_t>(std::min<size_t>(kLsetEntries, runs.size() - i)), runs.data() + i};
        if (b.colour) {
            painters::imPolyRasterSpread(c, &b.band, b.band.GetColourEnv(), &p);
        } else {
            painters::imPolyRasterSpreadGray(c, &b.band, b.band.GetGrayEnv(), &p);
        }
    }
}

void FullRows(benchmark::State& state, bool colour, uint8_t code, int pattern)
{
    Band b(colour, code);
    // Kind 0 installs no pattern at all, so these cases paint from the pattern colours set in the
    // constructor.
    if (pattern != 0) {
        b.usePattern(pattern);
    }
    std::vector<PcodeLsetData> runs = fullRows();
    const PainterContext c = context();
    for (auto _ : state) {
        paintRuns(c, b, runs);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

void ShortRuns(benchmark::State& state)
{
    Band b(true, 0xF0);
    int64_t pixels = 0;
    std::vector<PcodeLsetData> runs = shortRuns(pixels);
    const PainterContext c = context();
    for (auto _ : state) {
        paintRuns(c, b, runs);
        benchmark::ClobberMemory();
    }
    // The rate is based on the pixels in the runs, around 1.3 million a pass, not on the area of
    // the band.
    pixelsPerIteration(state, pixels);
}

// One record of one pixel, dispatch and box included; items are records.
void OnePixelRecord(benchmark::State& state)
{
    Band b(true, 0xF0);
    PcodeLsetData run{5, 100, 1};
    // The record points at run, so moving run.x below changes the next call without building a new
    // record.
    IMCPolyRaster p{0, 1, &run};
    const PainterContext c = context();
    for (auto _ : state) {
        painters::imPolyRasterSpread(c, &b.band, b.band.GetColourEnv(), &p);
        benchmark::ClobberMemory();
        // Steps across the row and wraps at its end, 4960 going to 6. As 7 and 4961 share no
        // factor, all columns are visited before one repeats.
        run.x = static_cast<uint16_t>((run.x + 7) % kWidth);
    }
    // Counting one item an iteration turns the rate into records, which printRatios converts to
    // time.
    pixelsPerIteration(state, 1);
}

void GrayCmpSolid(benchmark::State& state)
{
    Band b(false, 0xF0);
    std::vector<PcodeCMPLsetData> spans;
    int64_t pixels = 0;
    for (int32_t y = 0; y < kRows; ++y) {
        const auto x = static_cast<uint16_t>(y % 5);
        // Starts and widths vary from row to row, so the ends are not aligned alike. Row 4 starts
        // at 4 and is 4953 - 12 % 11 = 4952 wide, ending at 4956; no span passes the band's edge.
        // MemsetGraySpans repeats both formulas, so a change here belongs there too.
        spans.push_back({x, static_cast<uint16_t>(kWidth - 8 - (y * 3) % 11)});
        pixels += spans.back().width;
    }
    IMCCMPPolyRaster p{0, 0, static_cast<uint16_t>(spans.size()), spans.data()};
    const PainterContext c = context();
    for (auto _ : state) {
        painters::imCmpPolyRasterSpreadGray(c, &b.band, b.band.GetGrayEnv(), &p);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, pixels);
}

// One bit a pixel in whole bytes: 4968 / 8 = 621.
constexpr int32_t kGlyphPitch = (kWidth + 7) / 8;

std::vector<uint8_t> glyphBytes()
{
    std::mt19937 random(11);
    std::vector<uint8_t> bytes(static_cast<size_t>(kGlyphPitch * kRows));
    for (uint8_t& b : bytes) {
        // Of eight equally likely picks, four give an empty byte, two a full one and two a random
        // one. The bits thus come largely in solid stretches, with some mixed bytes between them.
        const uint32_t pick = random() % 8;
        b = pick < 4 ? 0 : pick < 6 ? 0xFF : static_cast<uint8_t>(random());
    }
    return bytes;
}

void GrayGlyph(benchmark::State& state)
{
    Band b(false, 0xF0);
    const std::vector<uint8_t> bits = glyphBytes();
    SPImage p{};
    p.width = kWidth;
    p.height = kRows;
    p.srcWidth = kWidth;
    p.srcHeight = kRows;
    // The pitch counts bytes while the widths count pixels.
    p.srcPitch = kGlyphPitch;
    p.data = bits.data();
    const PainterContext c = context();
    for (auto _ : state) {
        painters::imFontSpreadGray(c, &b.band, b.band.GetGrayEnv(), &p);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

void ExactBlend(benchmark::State& state)
{
    Band b(true, 0xF0);
    const PainterContext c = context();
    // These are 0xC8, 0x0A and 0x1E, the high bytes of the colour used by PixmanOverConstant.
    const IMRgbColor colour{200, 10, 30, 0};
    for (auto _ : state) {
        // composeRun handles a single row, so one pass over the band takes 64 calls, and their
        // overhead is part of the result.
        for (int32_t y = 0; y < kRows; ++y) {
            painters::composeRun(c, b.band, 0, y, kWidth, colour, kAlpha, 0x03000000u);
        }
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// Peers.

void Memset(benchmark::State& state, bool colour)
{
    Band b(colour, 0xF0);
    // The whole reported length is written, including whatever row padding it contains, while the
    // rate counts visible pixels.
    const auto bytes = static_cast<size_t>(b.band.GetLength());
    for (auto _ : state) {
        std::memset(b.band.GetBuf(), 0x5C, bytes);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

void MemsetGraySpans(benchmark::State& state)
{
    Band b(false, 0xF0);
    int64_t pixels = 0;
    for (auto _ : state) {
        // Reset on each pass, so that after the loop it holds the pixels of one iteration and not
        // the sum of them all.
        pixels = 0;
        for (int32_t y = 0; y < kRows; ++y) {
            const int32_t n = kWidth - 8 - (y * 3) % 11;
            // The row is widened to 64 bits before the multiplication; the offset then adds the
            // same y % 5 start that GrayCmpSolid uses.
            std::memset(b.band.GetBuf() + static_cast<int64_t>(y) * b.band.GetRowBytes() + y % 5, 0x5C,
                        static_cast<size_t>(n));
            pixels += n;
        }
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, pixels);
}

void PixmanFillRuns(benchmark::State& state)
{
    Band b(true, 0xF0);
    int64_t pixels = 0;
    const std::vector<PcodeLsetData> runs = shortRuns(pixels);
    for (auto _ : state) {
        for (const PcodeLsetData& e : runs) {
            // pixman_fill takes its stride in 32-bit words, unlike pixman_image_create_bits, which
            // takes bytes. Each run is a rectangle one row high.
            pixman_fill(b.words(), b.band.GetRowWords(), 32, e.x, e.row, e.width, 1, 0x035C7A20u);
        }
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, pixels);
}

// pixman composites into the band's own raster.
struct PixmanBand {
    // The band is declared before the image and so exists when the constructor wraps its raster;
    // the destructor releases the image while the band is still alive.
    Band b;
    pixman_image_t* dest;
    explicit PixmanBand(bool colour) : b(colour, 0xF0)
    {
        dest = colour ? pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kRows, b.words(), b.band.GetRowBytes())
                      : pixman_image_create_bits(PIXMAN_a8, kWidth, kRows, b.words(), b.band.GetRowBytes());
    }
    ~PixmanBand() { pixman_image_unref(dest); }
    // A copy would hold the same image pointer and release it twice, so copying is ruled out.
    PixmanBand(const PixmanBand&) = delete;
    PixmanBand& operator=(const PixmanBand&) = delete;
};

void PixmanOverConstant(benchmark::State& state)
{
    PixmanBand pb(true);
    const pixman_color_t colour{0xC800, 0x0A00, 0x1E00, 0xFFFF};
    // Multiplying by 257 spreads an 8-bit value over 16 bits: 0x80 becomes 0x8080.
    const pixman_color_t alpha{0, 0, 0, kAlpha * 257};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    pixman_image_t* mask = pixman_image_create_solid_fill(&alpha);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, pb.dest, 0, 0, 0, 0, 0, 0, kWidth, kRows);
        benchmark::ClobberMemory();
    }
    // The fills are made once before the loop and released after it, so creating them is not
    // timed.
    pixman_image_unref(mask);
    pixman_image_unref(solid);
    pixelsPerIteration(state, kBandPixels);
}

// A repeating 32 x 32 a1 mask under a solid colour: a bitmap pattern.
void PixmanBitmapPattern(benchmark::State& state)
{
    PixmanBand pb(true);
    // One 32-bit word holds a row of the mask, so 32 rows need 32 words and the stride is 4 bytes.
    std::vector<uint32_t> bits(32 * 32 / 32);
    const std::vector<uint8_t> random = randomBytes(bits.size() * 4, 7);
    std::memcpy(bits.data(), random.data(), random.size());
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a1, 32, 32, bits.data(), 4);
    // Without repetition the mask would count as transparent outside its first 32 x 32 pixels, and
    // the rest of the band would go unpainted.
    pixman_image_set_repeat(mask, PIXMAN_REPEAT_NORMAL);
    const pixman_color_t colour{0xC800, 0x0A00, 0x1E00, 0xFFFF};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, pb.dest, 0, 0, 0, 0, 0, 0, kWidth, kRows);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(solid);
    pixman_image_unref(mask);
    pixelsPerIteration(state, kBandPixels);
}

void PixmanImagePattern(benchmark::State& state)
{
    PixmanBand pb(true);
    // The same size and seed as Band::patternBytes, so both sides tile the same image.
    std::vector<uint8_t> tile = randomBytes(64 * 64 * 4, 7);
    pixman_image_t* source =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, 64, 64, reinterpret_cast<uint32_t*>(tile.data()), 64 * 4);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_NORMAL);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, pb.dest, 0, 0, 0, 0, 0, 0, kWidth, kRows);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixelsPerIteration(state, kBandPixels);
}

void PixmanGrayGlyph(benchmark::State& state)
{
    PixmanBand pb(false);
    const std::vector<uint8_t> bytes = glyphBytes();
    const int32_t stride = (kWidth + 31) / 32 * 4;
    std::vector<uint32_t> bits(static_cast<size_t>(stride / 4 * kRows));
    for (int32_t y = 0; y < kRows; ++y) {
        // pixman's stride is 624 bytes against a glyph pitch of 621, so rows are copied singly and
        // the last three bytes of each stay zero.
        std::memcpy(reinterpret_cast<uint8_t*>(bits.data()) + y * stride, bytes.data() + y * kGlyphPitch, kGlyphPitch);
    }
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a1, kWidth, kRows, bits.data(), stride);
    // The high byte 0x1E is 30, the source foreground level that Band gives a gray environment.
    const pixman_color_t colour{0, 0, 0, 0x1E00};
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, pb.dest, 0, 0, 0, 0, 0, 0, kWidth, kRows);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(solid);
    pixman_image_unref(mask);
    pixelsPerIteration(state, kBandPixels);
}

// The general path's baseline: one table call a pixel with the pattern
// pixel read per pixel.
void TableLoopImagePattern(benchmark::State& state)
{
    Band b(true, 0xB8);
    b.usePattern(2);
    // The operation is taken from the table once, and s and a are likewise read before the loop,
    // which leaves the indirect call and the pattern lookup as the work for a pixel.
    const ColourRop rop = painters::logicalFuncTable[0xB8];
    const auto* tile = reinterpret_cast<const uint32_t*>(b.patternBytes.data());
    const uint32_t s = b.band.GetColourEnv()->GetSrcFGColorPack();
    const uint32_t a = b.band.GetColourEnv()->GetAttribute(kAttrSelected);
    for (auto _ : state) {
        for (int32_t y = 0; y < kRows; ++y) {
            uint32_t* d = b.words() + static_cast<int64_t>(y) * b.band.GetRowWords();
            // Tile rows are 64 words long. The remainders repeat the tile, so column 130 reads
            // tile column 2.
            const uint32_t* row = tile + (y % 64) * 64;
            for (int32_t x = 0; x < kWidth; ++x) {
                d[x] = rop(s, row[x % 64], d[x], a);
            }
        }
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

void registerAll()
{
    const auto reg = [](const char* name, auto&&... args) {
        benchmark::RegisterBenchmark(name, args...)->Unit(benchmark::kMicrosecond);
    };
    reg("Painters/ExactBlend", ExactBlend);
    reg("Painters/PolyRaster/0xF0/runs", ShortRuns);
    // The arguments after the function are colour, operation code and pattern kind. In the usual
    // ternary raster numbering 0xF0 copies the pattern and 0x5A XORs it with the destination.
    reg("Painters/PolyRaster/0xF0/rows", FullRows, true, uint8_t{0xF0}, 0);
    reg("Painters/PolyRasterGray/0xF0/rows", FullRows, false, uint8_t{0xF0}, 0);
    reg("Painters/PolyRaster/0x5A/rows", FullRows, true, uint8_t{0x5A}, 0);
    reg("Painters/PolyRaster/bitmap/rows", FullRows, true, uint8_t{0xF0}, 1);
    reg("Painters/PolyRaster/image/rows", FullRows, true, uint8_t{0xF0}, 2);
    // 0xB8 keeps the destination where source bits are set and takes the pattern elsewhere, so it
    // reads all three operands; the table loop below runs the same code on the same tile.
    reg("Painters/PolyRaster/image0xB8/rows", FullRows, true, uint8_t{0xB8}, 2);
    reg("Painters/OnePixelRecord", OnePixelRecord);
    reg("Painters/GrayGlyph", GrayGlyph);
    reg("Painters/GrayCmpSolid", GrayCmpSolid);
    reg("Peer/memsetRGBX", Memset, true);
    reg("Peer/memsetGray", Memset, false);
    reg("Peer/memsetGraySpans", MemsetGraySpans);
    reg("Peer/pixmanFillRuns", PixmanFillRuns);
    reg("Peer/pixmanOverConstant", PixmanOverConstant);
    reg("Peer/pixmanBitmapPattern", PixmanBitmapPattern);
    reg("Peer/pixmanImagePattern", PixmanImagePattern);
    reg("Peer/pixmanGrayGlyph", PixmanGrayGlyph);
    reg("Peer/tableLoopImagePattern", TableLoopImagePattern);
}

void printRatios(const std::map<std::string, double>& rates)
{
    // Names must agree with registerAll to the letter. Each painter is paired with a peer that
    // covers the same pixels, for instance the gray spans with memset over equal spans.
    bench::printRatioTargets(rates, {
                                        {"Painters/ExactBlend", "Peer/pixmanOverConstant", 0.7},
                                        {"Painters/PolyRaster/0xF0/runs", "Peer/pixmanFillRuns", 1.0},
                                        {"Painters/PolyRaster/0xF0/rows", "Peer/memsetRGBX", 0.5},
                                        {"Painters/PolyRasterGray/0xF0/rows", "Peer/memsetGray", 0.5},
                                        {"Painters/PolyRaster/0x5A/rows", "Peer/memsetRGBX", 0.35},
                                        {"Painters/PolyRaster/bitmap/rows", "Peer/pixmanBitmapPattern", 2.0},
                                        {"Painters/PolyRaster/image/rows", "Peer/pixmanImagePattern", 1.0},
                                        {"Painters/PolyRaster/image0xB8/rows", "Peer/tableLoopImagePattern", 1.0},
                                        {"Painters/GrayGlyph", "Peer/pixmanGrayGlyph", 1.5},
                                        {"Painters/GrayCmpSolid", "Peer/memsetGraySpans", 0.5},
                                    });
    // The lookup may fail, for example when a filter left this benchmark out, and then nothing is
    // printed.
    const auto one = rates.find("Painters/OnePixelRecord");
    if (one != rates.end()) {
        // Rates are in millions of items a second, so 1000 divided by the rate gives nanoseconds:
        // 25 becomes 40 ns, which meets the limit of 50.
        const double ns = 1e3 / one->second;
        std::printf("%-36s %.1f ns a record <= 50 ns %s\n", "Painters/OnePixelRecord", ns, ns <= 50 ? "met" : "MISSED");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to precede the run, which can execute just what has been registered.
    registerAll();
    return bench::runWithRates(argc, argv, printRatios);
}
