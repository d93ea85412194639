// The image, index-image, gray bitmap and high-quality scaled-image painters
// on a 4961 x 64 band beside memcpy and pixman's matching operations in the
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
#include "render/painters/painters.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render;
using namespace painters_bench;
using render::painters::PainterContext;

constexpr int32_t kWidth = 4961;
constexpr int32_t kRows = 64;
constexpr int64_t kBandPixels = int64_t{kWidth} * kRows;

const PainterContext& context()
{
    // The static is built on the first call and shared by all later ones, so fetching the context
    // inside a timed loop costs next to nothing. It keeps the address of the routine table, not a
    // copy.
    static const PainterContext kContext{&painters::bestRoutines(), false};
    return kContext;
}

// Photo-like samples: a smooth field with a little noise, so neighbours are
// mostly alike and sometimes not.
std::vector<uint32_t> photoWords(int32_t width, int32_t height, uint32_t seed)
{
    std::mt19937 random(seed);
    // The width is widened before the multiplication, so the product is computed as size_t.
    std::vector<uint32_t> words(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The field rises by 7/5 a pixel and 3/5 a row: x = 10, y = 5 gives (70 + 15) / 5 =
            // 17. Masking to eight bits makes it wrap about every 183 pixels, which leaves a sharp
            // edge in the smooth field.
            const uint32_t base = static_cast<uint32_t>((x * 7 + y * 3) / 5) & 0xFF;
            const uint32_t r = (base + random() % 40) & 0xFF;
            const uint32_t g = (base * 2 + random() % 40) & 0xFF;
            // Noise can carry a channel past 255, where it wraps: with base 17 blue runs from 238
            // up to 277, and 277 is stored as 21. Separate statements also fix the order of the
            // three draws.
            const uint32_t b = (255 - base + random() % 40) & 0xFF;
            words[static_cast<size_t>(y) * width + x] = r | g << 8 | b << 16;
        }
    }
    return words;
}

// A band of random content, its environment set for a source copy.
struct Band {
    // A member of the benchmark's local object, so the raster lives for the whole timed loop and
    // is set up before it.
    CGBand band{&services(), &behaviour()};

    explicit Band(bool colour)
    {
        const uint8_t attributes[5] = {3, 1, 2, 1, 2};
        band.InitGBand(0, ignore, 0, 0);
        band.AllocBuffer(kWidth, kRows, colour ? kPageSpaceColour : kPageSpaceGray, 8, attributes, 5);
        const std::vector<uint8_t> content = randomBytes(static_cast<size_t>(band.GetLength()), 3);
        std::memcpy(band.GetBuf(), content.data(), content.size());
        // The branch prepares just the environment that matches the band's colour space, so a
        // caller must paint through GetColourEnv or GetGrayEnv according to the flag it passed.
        if (colour) {
            band.GetColourEnv()->InitEnvironment(kWidth, kRows);
            band.GetColourEnv()->SetLogicalFunc(0xCC);
        } else {
            band.GetGrayEnv()->InitEnvironment(kWidth, kRows);
            band.GetGrayEnv()->SetLogicalFunc(0xCC);
        }
    }
};

// The destination size is fixed to the band, while the source may be smaller or larger. The pitch
// is in pixels for 32-bit and one-byte sources but in bytes for a 1-bit one. The data is borrowed
// and must outlive the returned value.
SPImage piece(const void* data, int32_t srcWidth, int32_t srcHeight, int32_t pitch)
{
    SPImage p{};
    p.data = data;
    p.width = kWidth;
    p.height = kRows;
    p.srcWidth = srcWidth;
    p.srcHeight = srcHeight;
    p.srcPitch = pitch;
    p.depth = 32;
    return p;
}

// The kind selects the painter, the source layout and the band: Colour reads four bytes a pixel
// and the others one, and Index still paints on a colour band.
enum class Kind { Colour, Gray, Index };

// A plain copy (magnification 1.0) or a magnified one of a whole band.
void Copy(benchmark::State& state, Kind kind, int32_t magnify)
{
    const bool colour = kind != Kind::Gray;
    Band b(colour);
    // Magnification is 16.16 fixed point. At 0x20000 the source is 4961 / 2 + 1 = 2481 pixels by
    // 33 rows, at 0x8000 it is 9923 by 129. The extra pixel and row make up for the fraction that
    // the division drops.
    const int64_t sourceWidth = static_cast<int64_t>(kWidth) * 0x10000 / magnify + 1;
    const int64_t sourceRows = static_cast<int64_t>(kRows) * 0x10000 / magnify + 1;
    const auto pitch = static_cast<int32_t>(sourceWidth);
    const std::vector<uint8_t> bytes =
        randomBytes(static_cast<size_t>(sourceWidth * sourceRows * (kind == Kind::Colour ? 4 : 1)), 9);
    std::vector<IMRgbColor> palette(256);
    const std::vector<uint8_t> entries = randomBytes(256 * 4, 5);
    std::memcpy(palette.data(), entries.data(), entries.size());
    // The piece points into bytes, which therefore stays in scope until the loop has ended.
    SPImage p = piece(bytes.data(), pitch, static_cast<int32_t>(sourceRows), pitch);
    // The scale goes to the environment rather than into the piece, whose width and height remain
    // those of the band.
    b.band.GetEnv()->SetXMagnify(magnify);
    b.band.GetEnv()->SetYMagnify(magnify);
    if (kind == Kind::Index) {
        b.band.GetColourEnv()->InstallPalette(palette.data(), 256);
    }
    for (auto _ : state) {
        // The switch runs once a band of 317,504 pixels, so its cost disappears in the
        // measurement. The painters are called directly with a context here, not through the
        // services table.
        switch (kind) {
        case Kind::Colour:
            painters::imImageSpread(context(), &b.band, b.band.GetColourEnv(), &p, 0);
            break;
        case Kind::Gray:
            painters::imImageSpreadGray(context(), &b.band, b.band.GetGrayEnv(), &p, 0);
            break;
        case Kind::Index:
            painters::imIndexImageSpread(context(), &b.band, b.band.GetColourEnv(), &p, 0);
            break;
        }
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// A 1-bit source on a gray band: set bits take the foreground, clear bits
// leave the band (source mode 0).
void GrayBitmap(benchmark::State& state)
{
    Band b(false);
    // One bit a pixel rounded up to whole bytes gives 4968 / 8 = 621; the last byte of a row
    // carries a single used pixel.
    const int32_t pitch = (kWidth + 7) / 8;
    const std::vector<uint8_t> bits = randomBytes(static_cast<size_t>(pitch) * kRows, 13);
    SPImage p = piece(bits.data(), kWidth, kRows, pitch);
    // The level 40 is 0x28, the same gray that the pixman peer expresses as 0x2828.
    b.band.GetGrayEnv()->SetSrcFGColor(uint8_t{40});
    b.band.GetGrayEnv()->SetSrcMode(0);
    for (auto _ : state) {
        painters::imBitmapSpreadGray(context(), &b.band, b.band.GetGrayEnv(), &p);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// The high-quality painter at 2x both ways on photo-like or flat input.
void HighQuality(benchmark::State& state, bool photo)
{
    Band b(true);
    // At 2x the source is 2481 by 33, rounded up in the same way as in Copy, and equals the size
    // that PixmanColour computes for a factor of 2.
    const int32_t sourceWidth = kWidth / 2 + 1;
    const int32_t sourceRows = kRows / 2 + 1;
    std::vector<uint32_t> source = photoWords(sourceWidth, sourceRows, 21);
    if (!photo) {
        // All pixels become equal, so interpolation has no differences to work on. The pixman
        // peer's flat case uses the same word.
        std::fill(source.begin(), source.end(), 0x00406080u);
    }
    // The painter's work area is allocated once, outside the loop, so allocation is not timed. It
    // holds eight bytes for each row word over the band's rows plus two.
    std::vector<uint8_t> work(static_cast<size_t>(kRows + 2) * b.band.GetRowWords() * 8);
    SPImage p = piece(source.data(), sourceWidth, sourceRows, sourceWidth);
    b.band.GetEnv()->SetXMagnify(0x20000);
    b.band.GetEnv()->SetYMagnify(0x20000);
    for (auto _ : state) {
        painters::imHIImageSpread(context(), &b.band, b.band.GetColourEnv(), &p, work.data(), 0);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// The peers.

void Memcpy(benchmark::State& state, int bytesPerPixel)
{
    // A row is 19,844 bytes for RGBX and 4,961 for gray. Both variants report the same pixel
    // count, so each compares directly with the painter of its own depth.
    const size_t row = static_cast<size_t>(kWidth) * bytesPerPixel;
    const std::vector<uint8_t> from = randomBytes(row * kRows, 9);
    std::vector<uint8_t> to(row * kRows);
    for (auto _ : state) {
        for (int32_t y = 0; y < kRows; ++y) {
            std::memcpy(to.data() + row * y, from.data() + row * y, row);
        }
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

// pixman SRC (or OVER through a mask) of a source onto the band-sized
// destination, with a transform and filter when given.
struct PixmanScene {
    // The vectors hold the pixels that the images merely point to. They must reach their final
    // size before an image is created on them, since a later resize could move the storage.
    std::vector<uint32_t> destination;
    std::vector<uint32_t> source;
    pixman_image_t* dest = nullptr;
    pixman_image_t* from = nullptr;
    pixman_image_t* mask = nullptr;
    pixman_indexed_t indexed{};

    // The destructor body runs before the members are destroyed, so the images are released while
    // their pixels still exist. Null entries are skipped, which lets a case leave out the mask.
    ~PixmanScene()
    {
        for (pixman_image_t* image : {dest, from, mask}) {
            if (image != nullptr) {
                pixman_image_unref(image);
            }
        }
    }
    // Needs from to exist already. pixman's transform maps destination positions to source
    // positions, so it takes the reciprocal: factor 2 becomes a step of 0.5, or 0x8000 in 16.16.
    void scale(double factor, pixman_filter_t filter)
    {
        pixman_transform_t inverse;
        const pixman_fixed_t step = pixman_double_to_fixed(1.0 / factor);
        pixman_transform_init_scale(&inverse, step, step);
        pixman_image_set_transform(from, &inverse);
        pixman_image_set_filter(from, filter, nullptr, 0);
        // Samples beyond the border take the nearest edge pixel; without this, bilinear filtering
        // would mix transparent pixels in at the edges.
        pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
    }
};

// The scene comes by reference, because a copy would release the same images a second time. A null
// mask means an unmasked composite.
void PixmanRun(benchmark::State& state, PixmanScene& s, pixman_op_t op)
{
    for (auto _ : state) {
        pixman_image_composite32(op, s.from, s.mask, s.dest, 0, 0, 0, 0, 0, 0, kWidth, kRows);
        benchmark::ClobberMemory();
    }
    pixelsPerIteration(state, kBandPixels);
}

void PixmanColour(benchmark::State& state, double factor, pixman_filter_t filter, bool photo)
{
    PixmanScene s;
    // The same sizes as in Copy: 2481 by 33 at factor 2, 9923 by 129 at 0.5 and 4962 by 65 at 1.
    const auto width = static_cast<int32_t>(kWidth / factor) + 1;
    const auto rows = static_cast<int32_t>(kRows / factor) + 1;
    s.destination.resize(static_cast<size_t>(kBandPixels));
    // Seed 21 and equal dimensions give the bilinear 2x case the very words that HighQuality
    // paints from.
    s.source = photo ? photoWords(width, rows, 21) : std::vector<uint32_t>(static_cast<size_t>(width) * rows, 0x406080);
    s.dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kRows, s.destination.data(), kWidth * 4);
    s.from = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, rows, s.source.data(), width * 4);
    // Factor 1.0 is passed as a literal, so the exact comparison holds. The image then gets
    // neither transform nor filter and pixman performs a plain copy; the filter argument is
    // unused.
    if (factor != 1.0) {
        s.scale(factor, filter);
    }
    PixmanRun(state, s, PIXMAN_OP_SRC);
}

void PixmanIndex(benchmark::State& state)
{
    PixmanScene s;
    // pixman strides must be whole 32-bit words, so 4961 one-byte pixels are rounded up to 4964.
    const int32_t pitch = (kWidth + 3) & ~3;
    const std::vector<uint8_t> bytes = randomBytes(static_cast<size_t>(pitch) * kRows, 9);
    s.source.resize(static_cast<size_t>(pitch) * kRows / 4);
    std::memcpy(s.source.data(), bytes.data(), bytes.size());
    s.destination.resize(static_cast<size_t>(kBandPixels));
    const std::vector<uint8_t> entries = randomBytes(256 * 4, 5);
    // The same 1,024 bytes, from the same seed, that Copy installs as its palette.
    std::memcpy(s.indexed.rgba, entries.data(), entries.size());
    s.dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kRows, s.destination.data(), kWidth * 4);
    s.from = pixman_image_create_bits(PIXMAN_c8, kWidth, kRows, s.source.data(), pitch);
    // pixman keeps a pointer to the table, which is why it lives in the scene beside the image.
    pixman_image_set_indexed(s.from, &s.indexed);
    PixmanRun(state, s, PIXMAN_OP_SRC);
}

// A solid gray OVER an a8 band through a 1-bit mask.
void PixmanSolidInA1(benchmark::State& state)
{
    PixmanScene s;
    // 4961 bits round up to 156 words, a stride of 624 bytes against the 621 of GrayBitmap. The
    // seed is shared, but rows therefore start at different places in the random stream.
    const int32_t stride = ((kWidth + 31) / 32) * 4;
    const std::vector<uint8_t> bits = randomBytes(static_cast<size_t>(stride) * kRows, 13);
    s.source.resize(bits.size() / 4);
    std::memcpy(s.source.data(), bits.data(), bits.size());
    const int32_t destStride = (kWidth + 3) & ~3;
    s.destination.resize(static_cast<size_t>(destStride) * kRows / 4);
    s.dest = pixman_image_create_bits(PIXMAN_a8, kWidth, kRows, s.destination.data(), destStride);
    // The full alpha of 0xFFFF makes OVER replace the destination where a mask bit is set and
    // leave it alone elsewhere.
    const pixman_color_t grey{0x2828, 0x2828, 0x2828, 0xFFFF};
    s.from = pixman_image_create_solid_fill(&grey);
    s.mask = pixman_image_create_bits(PIXMAN_a1, kWidth, kRows, s.source.data(), stride);
    PixmanRun(state, s, PIXMAN_OP_OVER);
}

void registerAll()
{
    const auto reg = [](const char* name, auto&&... args) {
        benchmark::RegisterBenchmark(name, args...)->Unit(benchmark::kMicrosecond);
    };
    // The last argument is the 16.16 magnification: 0x10000 is 1.0, 0x20000 is 2.0 and 0x8000 is
    // one half.
    reg("Image/copyRGBX", Copy, Kind::Colour, 0x10000);
    reg("Image/copyGray", Copy, Kind::Gray, 0x10000);
    reg("Image/copyIndex", Copy, Kind::Index, 0x10000);
    reg("Image/exp2x", Copy, Kind::Colour, 0x20000);
    reg("Image/expHalf", Copy, Kind::Colour, 0x8000);
    reg("GrayBitmap/transparent", GrayBitmap);
    reg("HighQuality/photo2x", HighQuality, true);
    reg("HighQuality/flat2x", HighQuality, false);
    reg("Peer/memcpyRGBX", Memcpy, 4);
    reg("Peer/memcpyGray", Memcpy, 1);
    // The factors repeat the magnifications above as plain numbers, so a new scale needs an entry
    // in both forms to stay comparable.
    reg("Peer/pixmanSrcX8", PixmanColour, 1.0, PIXMAN_FILTER_NEAREST, true);
    reg("Peer/pixmanSrcC8", PixmanIndex);
    reg("Peer/pixmanNearest2x", PixmanColour, 2.0, PIXMAN_FILTER_NEAREST, true);
    reg("Peer/pixmanNearestHalf", PixmanColour, 0.5, PIXMAN_FILTER_NEAREST, true);
    reg("Peer/pixmanSolidInA1", PixmanSolidInA1);
    reg("Peer/pixmanBilinear2xPhoto", PixmanColour, 2.0, PIXMAN_FILTER_BILINEAR, true);
    reg("Peer/pixmanBilinear2xFlat", PixmanColour, 2.0, PIXMAN_FILTER_BILINEAR, false);
}

void printRatios(const std::map<std::string, double>& rates)
{
    // Names here must equal the registered ones exactly. The RGBX copy is held against two peers,
    // memcpy and pixman's own copy.
    bench::printRatioTargets(rates, {
                                        {"Image/copyRGBX", "Peer/memcpyRGBX", 0.6},
                                        {"Image/copyRGBX", "Peer/pixmanSrcX8", 0.6},
                                        {"Image/copyGray", "Peer/memcpyGray", 0.8},
                                        {"Image/copyIndex", "Peer/pixmanSrcC8", 1.2},
                                        {"Image/exp2x", "Peer/pixmanNearest2x", 1.0},
                                        {"Image/expHalf", "Peer/pixmanNearestHalf", 1.0},
                                        {"GrayBitmap/transparent", "Peer/pixmanSolidInA1", 1.5},
                                        {"HighQuality/photo2x", "Peer/pixmanBilinear2xPhoto", 0.5},
                                        {"HighQuality/flat2x", "Peer/pixmanBilinear2xFlat", 1.0},
                                    });
}

}  // namespace

int main(int argc, char** argv)
{
    // The benchmarks must be registered before the run starts; printRatios is handed over to
    // receive the collected rates.
    registerAll();
    return bench::runWithRates(argc, argv, printRatios);
}
