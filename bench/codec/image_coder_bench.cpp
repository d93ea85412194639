// The image coders per 64-line band of 600 dpi A4 width, beside memcpy,
// zlib level 1 and lz4 level 1 on the same bytes; ratios printed at the end.

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "codec/rep3.h"
#include "codec/rep_mode.h"
#include "make_planes.h"
#include "render/core/services.h"
#include "render/image/continuity.h"
#include "render/image/image_forms.h"
#include "render/image/rep2.h"
#include "render/image/rgbx.h"
#include "render/image/run_length.h"

namespace {

using codec_bench::kPageWidth;

constexpr uint32_t kBand = 64;
constexpr uint32_t kRows = 1024;  // sixteen bands of each image
// White with the top byte clear, which is how make() builds its RGBX words; CountContiLen is given
// the same value.
constexpr uint32_t kWhite = 0x00FFFFFFu;

// The values index kDataNames and the images held by data(), and serve as benchmark arguments, so
// a new kind needs its name at the same position and must come before kDataCount.
enum Data { kTextBits, kTextBytes, kPhotoRgbx, kFlatRgbx, kTextRgbx, kPhotoGray, kDataCount };
const char* const kDataNames[kDataCount] = {"text 1-bit", "text 8-bit", "photo RGBX",
                                            "flat RGBX",  "text RGBX",  "photo 8-bit"};

// Rows follow one another without padding beyond the last whole byte, so row y starts at y *
// rowBytes.
struct Image {
    std::vector<uint8_t> bytes;
    size_t rowBytes;
};

// Builds one test image of kRows rows. The text kinds all derive from the same text plane, so
// their 1-bit, 8-bit and RGBX forms show the same picture.
Image make(int kind)
{
    const uint32_t W = kPageWidth;
    const std::vector<uint8_t> text = codec_bench::makeTextPlane(W, kRows, 47);
    Image image;
    switch (kind) {
    case kTextBits: {
        // Rounded up so that a width that is not a multiple of 8 keeps its last dots: 4961 dots
        // would take 621 bytes.
        image.rowBytes = (W + 7) / 8;
        image.bytes.assign(image.rowBytes * kRows, 0);
        for (size_t y = 0; y < kRows; ++y) {
            for (size_t x = 0; x < W; ++x) {
                if (text[y * W + x] != 0) {
                    // The leftmost dot is the highest bit: x = 10 falls in byte 1 and sets 0x80 >>
                    // 2 = 0x20.
                    image.bytes[y * image.rowBytes + x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
                }
            }
        }
        break;
    }
    case kTextBytes:
        image.rowBytes = W;
        image.bytes = text;
        break;
    case kPhotoGray:
        image.rowBytes = W;
        image.bytes = codec_bench::makePhotoPlane(W, kRows, 48);
        break;
    case kPhotoRgbx: {
        const std::vector<uint8_t> r = codec_bench::makePhotoPlane(W, kRows, 48);
        const std::vector<uint8_t> g = codec_bench::makePhotoPlane(W, kRows, 49);
        const std::vector<uint8_t> b = codec_bench::makePhotoPlane(W, kRows, 50);
        image.rowBytes = 4 * static_cast<size_t>(W);
        image.bytes.resize(image.rowBytes * kRows);
        for (size_t i = 0; i < r.size(); ++i) {
            // Red is in the low byte and the top byte stays zero: r = 0x10, g = 0x20, b = 0x30
            // give 0x00302010.
            const uint32_t word = static_cast<uint32_t>(b[i]) << 16 | static_cast<uint32_t>(g[i]) << 8 | r[i];
            // Copied as bytes because the image is a byte vector, which avoids writing through a
            // cast pointer.
            std::memcpy(image.bytes.data() + 4 * i, &word, 4);
        }
        break;
    }
    case kFlatRgbx:
    case kTextRgbx: {
        // Flat: eight fills across the page changing every 96 rows.
        image.rowBytes = 4 * static_cast<size_t>(W);
        image.bytes.resize(image.rowBytes * kRows);
        for (size_t y = 0; y < kRows; ++y) {
            for (size_t x = 0; x < W; ++x) {
                uint32_t word = 0;
                if (kind == kTextRgbx) {
                    // Text samples that are not zero are ink and become black; the rest become
                    // white.
                    word = text[y * W + x] != 0 ? 0u : kWhite;
                } else {
                    // Numbers the fill by column and by 96-row step. At y = 200 in column 2 it is
                    // 2 + 3 * 2 = 8, and 8 * 0x3F1D5B = 0x1F8EAD8 is cut to 0xF8EAD8. As 96 is not
                    // a multiple of 64, some colour changes fall inside a band.
                    const uint32_t fill = static_cast<uint32_t>(x / (W / 8) + 3 * (y / 96));
                    word = (fill * 0x3F1D5Bu) & 0xFFFFFFu;
                }
                std::memcpy(image.bytes.data() + 4 * (y * W + x), &word, 4);
            }
        }
        break;
    }
    default:
        break;
    }
    return image;
}

// All images are made on the first call and kept until the program ends, so the references handed
// out stay valid. overBands calls this before it starts its clock, which keeps the making out of
// the times.
const Image& data(int kind)
{
    static const std::vector<Image> images = [] {
        std::vector<Image> all;
        for (int k = 0; k < kDataCount; ++k) {
            all.push_back(make(k));
        }
        return all;
    }();
    return images[static_cast<size_t>(kind)];
}

// Seconds per pass over the image, by case name, for the ratios.
std::map<std::string, double>& passes()
{
    // Lives in a function so that it exists whenever a benchmark first writes to it; overBands
    // fills it and printRatios reads it after the run.
    static std::map<std::string, double> seconds;
    return seconds;
}
// Output bytes over input bytes, under the same keys as passes().
std::map<std::string, double>& sizes()
{
    static std::map<std::string, double> share;
    return share;
}

// Runs code(band, bandBytes, rowBytes, out) over every band; reports input
// bytes per second and the output's share of the input.
template <class Code>
void overBands(benchmark::State& state, const std::string& name, int kind, Code code)
{
    const Image& image = data(kind);
    const size_t bandBytes = image.rowBytes * kBand;
    // Eight times the band plus 4096 bytes lets a coder's output grow. CreateRunLength is told no
    // capacity and depends on this room; most others get the size through room().
    std::vector<uint8_t> out(8 * bandBytes + 4096);
    size_t total = 0;
    // Process CPU time: the shared machine's load stretches wall time.
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        total = 0;
        // kRows is sixteen times kBand, so the bands cover the whole image and the sizes below can
        // use its full byte count.
        for (size_t at = 0; at + bandBytes <= image.bytes.size(); at += bandBytes) {
            total += code(image.bytes.data() + at, bandBytes, image.rowBytes, out);
        }
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the output as read, so the stores of a pass cannot be dropped,
        // which matters most for memcpy.
        benchmark::ClobberMemory();
    }
    const double elapsed = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    const std::string key = name + " / " + kDataNames[kind];
    // The library may call a benchmark several times while it settles on an iteration count. Each
    // call overwrites the entry, so the last one remains, and dividing by the iterations makes it
    // seconds per pass.
    passes()[key] = elapsed / static_cast<double>(state.iterations());
    sizes()[key] = static_cast<double>(total) / static_cast<double>(image.bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.bytes.size()));
    state.counters["size"] = sizes()[key];
}

// Turns a row's bytes into the coder's units: 4 for RGBX words, 1 for single bytes.
int32_t width(size_t rowBytes, size_t unit)
{
    return static_cast<int32_t>(rowBytes / unit);
}
int32_t room(const std::vector<uint8_t>& out)
{
    return static_cast<int32_t>(out.size());
}
// Zero counts as failure here just like a negative result, and the band is then charged at its raw
// size.
size_t sent(int32_t n, size_t raw)
{
    return n > 0 ? static_cast<size_t>(n) : raw;
}

void Memcpy(benchmark::State& state)
{
    overBands(state, "memcpy", static_cast<int>(state.range(0)),
              [](const uint8_t* band, size_t n, size_t, std::vector<uint8_t>& out) {
                  std::memcpy(out.data(), band, n);
                  return n;
              });
}

void Zlib1(benchmark::State& state)
{
    overBands(state, "zlib-1", static_cast<int>(state.range(0)),
              [](const uint8_t* band, size_t n, size_t, std::vector<uint8_t>& out) {
                  // In: the capacity; out: the compressed size. It is therefore set anew for every
                  // band.
                  uLongf length = static_cast<uLongf>(out.size());
                  compress2(out.data(), &length, band, static_cast<uLong>(n), 1);
                  return static_cast<size_t>(length);
              });
}

void Lz4Level1(benchmark::State& state)
{
    overBands(state, "lz4-1", static_cast<int>(state.range(0)),
              [](const uint8_t* band, size_t n, size_t, std::vector<uint8_t>& out) {
                  // Output room is well above lz4's worst case for a band, so the call does not
                  // run out of space and the result is a real size.
                  return static_cast<size_t>(LZ4_compress_default(reinterpret_cast<const char*>(band),
                                                                  reinterpret_cast<char*>(out.data()),
                                                                  static_cast<int>(n), room(out)));
              });
}

void RunLength(benchmark::State& state)
{
    overBands(state, "run-length", kTextBits, [](const uint8_t* band, size_t n, size_t, std::vector<uint8_t>& out) {
        (void)n;
        // Works on the 1-bit text alone, and the width passed is in dots, not bytes. The return
        // value is taken directly as the output size.
        return static_cast<size_t>(render::image::CreateRunLength(kPageWidth, kBand, band, out.data()));
    });
}

// The band is copied in first so every pass marks the same words; the copy
// alone is the memcpy case on the same data.
void CountContiLen(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    // One word per dot of a band, exactly the n bytes of an RGBX band. Data of this benchmark must
    // therefore be RGBX, as the two registered kinds are.
    std::vector<uint32_t> words(static_cast<size_t>(kPageWidth) * kBand);
    overBands(state, "copy + CountContiLen", kind, [&](const uint8_t* band, size_t n, size_t, std::vector<uint8_t>&) {
        std::memcpy(words.data(), band, n);
        // A new counter for each band, so nothing counted in one band carries over into the next.
        render::CContinuity counter{1};
        // The limits are inclusive, hence the - 1 on the last row and column. Comparing with zero
        // and multiplying by n reports the whole band or nothing, so the size shown for this case
        // is no compression ratio.
        return static_cast<size_t>(render::image::CountContiLen(&counter, static_cast<int32_t>(kPageWidth), kBand,
                                                                words.data(), kWhite, 0, kBand - 1, 0,
                                                                static_cast<int32_t>(kPageWidth) - 1) != 0) *
               n;
    });
}

void Rgbx(benchmark::State& state)
{
    overBands(state, "rgbx", static_cast<int>(state.range(0)),
              [](const uint8_t* band, size_t n, size_t rowBytes, std::vector<uint8_t>& out) {
                  // Width goes in as dots, four bytes each, while n stays in bytes for the raw
                  // fallback.
                  return sent(render::image::rgbx_compress(reinterpret_cast<const uint32_t*>(band), width(rowBytes, 4),
                                                           kBand, out.data(), room(out)),
                              n);
              });
}

void RepRgbPlanes(benchmark::State& state)
{
    // The work area is made once and reused by every band, so its allocation is not part of the
    // time.
    std::vector<uint8_t> work(8 * kPageWidth);
    overBands(state, "rephuf_rgb", static_cast<int>(state.range(0)),
              [&](const uint8_t* band, size_t n, size_t rowBytes, std::vector<uint8_t>& out) {
                  return sent(codec::image::rephuf_rgb_compress(band, width(rowBytes, 4), kBand, out.data(), room(out),
                                                                work.data()),
                              n);
              });
}

// Same data, work area and fallback as RepRgbPlanes, so the two rows of the table compare the
// coders directly.
void RepFourPlanes(benchmark::State& state)
{
    std::vector<uint8_t> work(8 * kPageWidth);
    overBands(state, "rephuf 4-plane", static_cast<int>(state.range(0)),
              [&](const uint8_t* band, size_t n, size_t rowBytes, std::vector<uint8_t>& out) {
                  return sent(codec::image::rephuf_compress(band, width(rowBytes, 4), kBand, out.data(), room(out),
                                                            work.data()),
                              n);
              });
}

void RepLanes(benchmark::State& state)
{
    overBands(state, "lanes", static_cast<int>(state.range(0)),
              [](const uint8_t* band, size_t n, size_t rowBytes, std::vector<uint8_t>& out) {
                  // The argument order differs from the other coders: width and height come before
                  // the band, and the 4 bytes per dot come before the capacity.
                  return sent(codec::image::CS_RGBCompress(width(rowBytes, 4), kBand, band, out.data(), 4, room(out)),
                              n);
              });
}

void RepIndex(benchmark::State& state)
{
    std::vector<uint8_t> work(kPageWidth);
    overBands(state, "rephuf_Index", static_cast<int>(state.range(0)),
              [&](const uint8_t* band, size_t n, size_t rowBytes, std::vector<uint8_t>& out) {
                  // One byte per dot, so the row's bytes are its width, and one row of work area
                  // is passed.
                  return sent(codec::image::rephuf_Index_compress(band, width(rowBytes, 1), kBand, out.data(),
                                                                  room(out), work.data()),
                              n);
              });
}

void Rep3(benchmark::State& state)
{
    overBands(state, "REP3", static_cast<int>(state.range(0)),
              [](const uint8_t* band, size_t n, size_t rowBytes, std::vector<uint8_t>& out) {
                  // The result is a status and the length comes back through size, so size is used
                  // just when the status is kRep3Done; otherwise the band counts as raw.
                  int32_t size = 0;
                  const int32_t result =
                      codec::REP3Compress(band, width(rowBytes, 1), kBand, out.data(), room(out), &size);
                  return result == codec::kRep3Done ? static_cast<size_t>(size) : n;
              });
}

void Rep2(benchmark::State& state)
{
    // Held as 32-bit words so that the memory is aligned, though the coder takes it as bytes;
    // hence the division by 4.
    std::vector<uint32_t> work(render::image::kRep2WorkBytes / 4);
    overBands(state, "Rep2", static_cast<int>(state.range(0)),
              [&](const uint8_t* band, size_t n, size_t rowBytes, std::vector<uint8_t>& out) {
                  uint32_t size = 0;
                  const int32_t result = render::image::Rep2Compress(
                      reinterpret_cast<const uint16_t*>(band), static_cast<uint32_t>(rowBytes * 8), kBand,
                      reinterpret_cast<uint16_t*>(out.data()), static_cast<uint32_t>(out.size()), &size,
                      reinterpret_cast<uint8_t*>(work.data()));
                  return result == render::image::kRep2Done ? static_cast<size_t>(size) : n;
              });
}

// The form choice on one band of the photo at full width.
void FormChoice(benchmark::State& state)
{
    // Fetched before the loop so that making the images is not timed. This case bypasses
    // overBands, so it has no entry in passes() and no row in the ratio table.
    const Image& image = data(kPhotoRgbx);
    for (auto _ : state) {
        benchmark::DoNotOptimize(render::image::GD_DecideCompressType(
            reinterpret_cast<const uint32_t*>(image.bytes.data()), static_cast<int32_t>(kPageWidth), kBand));
    }
}

// One row of the closing table. The names and the kind together form the keys that overBands
// stored, and atLeast is printed beside the measured ratio without being checked.
struct Target {
    const char* subject;
    const char* peer;
    int kind;
    double atLeast;  // subject speed over peer speed
};

// Names must match the strings given to overBands letter for letter, and both cases must be
// registered for the kind; otherwise printRatios leaves the row out.
const Target kTargets[] = {
    {"run-length", "zlib-1", kTextBits, 10},
    {"copy + CountContiLen", "memcpy", kTextRgbx, 0.25},
    {"copy + CountContiLen", "memcpy", kPhotoRgbx, 0.25},
    {"rgbx", "zlib-1", kPhotoRgbx, 5},
    {"rephuf_rgb", "zlib-1", kPhotoRgbx, 5},
    {"rephuf 4-plane", "zlib-1", kPhotoRgbx, 5},
    {"lanes", "zlib-1", kPhotoRgbx, 5},
    {"rephuf_Index", "zlib-1", kPhotoGray, 5},
    {"rgbx", "lz4-1", kFlatRgbx, 0.4},
    {"rephuf_rgb", "lz4-1", kFlatRgbx, 0.4},
    {"rephuf 4-plane", "lz4-1", kFlatRgbx, 0.4},
    {"lanes", "lz4-1", kFlatRgbx, 0.4},
    {"REP3", "lz4-1", kTextBytes, 0.6},
    {"Rep2", "zlib-1", kTextBytes, 6},
    {"Rep2", "zlib-1", kTextBits, 6},
};

void printRatios()
{
    std::printf("\n%-22s %-12s %-8s %8s %8s %8s\n", "case", "data", "peer", "speed", "target", "size");
    for (const Target& t : kTargets) {
        const std::string data = kDataNames[t.kind];
        const auto subject = passes().find(std::string(t.subject) + " / " + data);
        const auto peer = passes().find(std::string(t.peer) + " / " + data);
        // A case can be missing when a command-line filter ran just some of the benchmarks, so the
        // row is skipped rather than printed without numbers.
        if (subject == passes().end() || peer == passes().end()) {
            continue;
        }
        // Speed is the inverse of time: a peer at 0.08 s and a subject at 0.01 s give 8x.
        double ratio = peer->second / subject->second;
        if (std::string(t.peer) == "memcpy") {
            // The count alone: the copy's time taken out.
            ratio = peer->second / (subject->second - peer->second);
        }
        // The size column is the subject's output share, with the peer's in brackets; below 1 the
        // output is smaller than the input.
        std::printf("%-22s %-12s %-8s %7.2fx %7.2fx %8.3f (peer %.3f)\n", t.subject, data.c_str(), t.peer, ratio,
                    t.atLeast, sizes()[subject->first], sizes()[peer->first]);
    }
}

}  // namespace

// DenseRange includes both ends, hence the - 1. The three peers run on every kind, so each subject
// finds its peer on the same data.
BENCHMARK(Memcpy)->DenseRange(0, kDataCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(Zlib1)->DenseRange(0, kDataCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4Level1)->DenseRange(0, kDataCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(RunLength)->Unit(benchmark::kMillisecond);
BENCHMARK(CountContiLen)->Arg(kTextRgbx)->Arg(kPhotoRgbx)->Unit(benchmark::kMillisecond);
BENCHMARK(Rgbx)->Arg(kPhotoRgbx)->Arg(kFlatRgbx)->Unit(benchmark::kMillisecond);
BENCHMARK(RepRgbPlanes)->Arg(kPhotoRgbx)->Arg(kFlatRgbx)->Unit(benchmark::kMillisecond);
BENCHMARK(RepFourPlanes)->Arg(kPhotoRgbx)->Arg(kFlatRgbx)->Unit(benchmark::kMillisecond);
BENCHMARK(RepLanes)->Arg(kPhotoRgbx)->Arg(kFlatRgbx)->Unit(benchmark::kMillisecond);
BENCHMARK(RepIndex)->Arg(kPhotoGray)->Unit(benchmark::kMillisecond);
BENCHMARK(Rep3)->Arg(kTextBytes)->Unit(benchmark::kMillisecond);
// Rep2 takes both text forms, as its width is counted in bits.
BENCHMARK(Rep2)->Arg(kTextBytes)->Arg(kTextBits)->Unit(benchmark::kMillisecond);
BENCHMARK(FormChoice)->Unit(benchmark::kMillisecond);

// Written out in place of BENCHMARK_MAIN because the ratios can be worked out only after all the
// benchmarks have filled passes() and sizes().
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    return 0;
}
