// The mono band coders, their decoders and the mono stream writer on 600 dpi
// bands of 620 x 64 bytes, text and halftone, beside memcpy, zlib level 1
// and lz4 level 1 on the same bytes; ratios printed at the end.

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/rate_reporter.h"
#include "make_planes.h"
#include "render/mono/band_compress.h"
#include "render/mono/spool_data.h"

namespace {

using namespace render::mono;

// Turns synthetic page bands into one-bit raster and runs each coder, decoder, writer and peer
// over them, or over their coded forms, through overBands. page builds both kinds of raster once,
// and the benchmark's argument picks the kind. The decoders get their input from streams, which
// runs the coders before timing starts. overBands counts raw bytes as the work done, whatever the
// output size, so that report can set the rates side by side under the keys that name builds.
constexpr size_t kRowBytes = codec_bench::kPageWidth / 8;  // 620
constexpr size_t kBandRows = 64;
// 620 x 64 = 39680 bytes. Row and band lengths are both even, so each row in the 16-bit store
// starts on a 2-byte boundary.
constexpr size_t kBandBytes = kRowBytes * kBandRows;
constexpr size_t kBands = 16;

// These values are also the benchmark argument and the digit in the reported names, so their order
// has to match kKindNames and the legend that report prints. kKinds is the count.
enum Kind { kText, kHalftone, kKinds };
const char* const kKindNames[kKinds] = {"text", "halftone"};

// Sixteen bands of the page: glyph strokes, or a photo through an 8 x 8
// ordered screen. Rows 2-byte aligned for REP2.
struct Page {
    std::vector<uint16_t> store;
    const uint8_t* band(size_t b) const { return reinterpret_cast<const uint8_t*>(store.data()) + b * kBandBytes; }
};

const Page& page(int kind)
{
    // Built on the first call and shared by the benchmarks. overBands asks for it before its loop,
    // so the building is not timed.
    static const std::vector<Page> pages = [] {
        static constexpr uint8_t kBayer[8][8] = {{0, 48, 12, 60, 3, 51, 15, 63}, {32, 16, 44, 28, 35, 19, 47, 31},
                                                 {8, 56, 4, 52, 11, 59, 7, 55},  {40, 24, 36, 20, 43, 27, 39, 23},
                                                 {2, 50, 14, 62, 1, 49, 13, 61}, {34, 18, 46, 30, 33, 17, 45, 29},
                                                 {10, 58, 6, 54, 9, 57, 5, 53},  {42, 26, 38, 22, 41, 25, 37, 21}};
        const auto W = codec_bench::kPageWidth;
        const auto H = static_cast<uint32_t>(kBands * kBandRows);
        std::vector<Page> all(kKinds);
        const std::vector<uint8_t> planes[kKinds] = {codec_bench::makeTextPlane(W, H, 47),
                                                     codec_bench::makePhotoPlane(W, H, 48)};
        for (int k = 0; k < kKinds; ++k) {
            all[k].store.assign(kBands * kBandBytes / 2, 0);
            auto* bits = reinterpret_cast<uint8_t*>(all[k].store.data());
            for (size_t y = 0; y < H; ++y) {
                for (size_t x = 0; x < W; ++x) {
                    const uint8_t v = planes[k][y * W + x];
                    // Text inks every non-zero sample. A photo sample becomes a level from 0 to 63
                    // and inks where its screen cell is larger: 128 gives 32, which inks the 31
                    // cells holding 33 to 63, while 255 gives 63 and inks none.
                    const bool ink = k == kText ? v != 0 : v / 4 < kBayer[y % 8][x % 8];
                    if (ink) {
                        // The leftmost pixel is the top bit: x = 10 goes to byte 1 with the mask
                        // 0x80 >> 2 = 0x20.
                        bits[y * kRowBytes + x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
                    }
                }
            }
        }
        return all;
    }();
    return pages[static_cast<size_t>(kind)];
}

// Runs code(band, out) over every band; reports raw bytes as items and the
// output's share of them.
template <class Code>
void overBands(benchmark::State& state, Code code)
{
    const Page& p = page(static_cast<int>(state.range(0)));
    // 83456 bytes, well above what zlib or lz4 can need for a 39680-byte band even when it does
    // not shrink, so neither runs out of room.
    std::vector<uint8_t> out(2 * kBandBytes + 4096);
    size_t total = 0;
    for (auto _ : state) {
        // Reset in each pass, so the size counter describes one pass over the 16 bands and not the
        // sum of all iterations.
        total = 0;
        for (size_t b = 0; b < kBands; ++b) {
            total += code(p.band(b), out);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kBands * kBandBytes));
    state.counters["size"] = static_cast<double>(total) / static_cast<double>(kBands * kBandBytes);
}

int32_t room(const std::vector<uint8_t>& out)
{
    return static_cast<int32_t>(out.size());
}

void Memcpy(benchmark::State& state)
{
    overBands(state, [](const uint8_t* band, std::vector<uint8_t>& out) {
        std::memcpy(out.data(), band, kBandBytes);
        return kBandBytes;
    });
}

void Zlib1(benchmark::State& state)
{
    overBands(state, [](const uint8_t* band, std::vector<uint8_t>& out) {
        // length goes in as the room and comes back as the compressed size, so it is set afresh
        // for each band.
        uLongf length = static_cast<uLongf>(out.size());
        compress2(out.data(), &length, band, kBandBytes, 1);
        return static_cast<size_t>(length);
    });
}

void Lz4Level1(benchmark::State& state)
{
    overBands(state, [](const uint8_t* band, std::vector<uint8_t>& out) {
        return static_cast<size_t>(LZ4_compress_default(reinterpret_cast<const char*>(band),
                                                        reinterpret_cast<char*>(out.data()),
                                                        static_cast<int>(kBandBytes), room(out)));
    });
}

// A band that is not reported as kCompressed counts with its raw 39680 bytes, which adds 1/16 to
// the size counter.
size_t rep3(const uint8_t* band, std::vector<uint8_t>& out)
{
    int32_t length = 0;
    return REP3_compress(band, kRowBytes, kBandRows, out.data(), room(out), &length) == kCompressed
               ? static_cast<size_t>(length)
               : kBandBytes;
}

void Rep3(benchmark::State& state)
{
    overBands(state, rep3);
}

// REP2's work table is made on first use and then reused, so its allocation is not part of each
// band's cost. The calls share it, so they must not run at the same time.
std::vector<uint16_t>& rep2Table()
{
    static std::vector<uint16_t> table(4096);
    return table;
}

size_t rep2(const uint8_t* band, std::vector<uint8_t>& out)
{
    int32_t length = 0;
    return REP2_compress(band, kRowBytes, kBandRows, out.data(), room(out), &length, rep2Table().data()) == kCompressed
               ? static_cast<size_t>(length)
               : kBandBytes;
}

void Rep2(benchmark::State& state)
{
    overBands(state, rep2);
}

// Each band's stream, made once; REP3's behind its length word.
std::vector<std::vector<uint8_t>> streams(int kind, bool rep3Form)
{
    std::vector<std::vector<uint8_t>> all;
    std::vector<uint8_t> out(2 * kBandBytes);
    for (size_t b = 0; b < kBands; ++b) {
        const size_t n = rep3Form ? rep3(page(kind).band(b), out) : rep2(page(kind).band(b), out);
        const size_t prefix = rep3Form ? 4 : 0;
        std::vector<uint8_t> s(prefix + n);
        // The length word counts itself: a stream of 1000 bytes is stored behind 1004. For REP2
        // prefix is 0, so the copy of L writes nothing and the stream starts at byte 0.
        const auto L = static_cast<uint32_t>(n + 4);
        std::memcpy(s.data(), &L, prefix);
        std::memcpy(s.data() + prefix, out.data(), n);
        all.push_back(std::move(s));
    }
    return all;
}

void Rep3Decode(benchmark::State& state)
{
    const auto coded = streams(static_cast<int>(state.range(0)), true);
    // overBands visits bands 0 to 15 in order in each pass, so b modulo 16 stays in step with the
    // band and needs no reset.
    size_t b = 0;
    overBands(state, [&](const uint8_t*, std::vector<uint8_t>& out) {
        const auto& s = coded[b++ % kBands];
        // Stream and size both leave out the 4-byte length word. The width is given in pixels, 8 *
        // 620 = 4960, where the coder took bytes.
        benchmark::DoNotOptimize(REP3_decompress(s.data() + 4, 8 * kRowBytes, kBandRows, out.data(),
                                                 static_cast<int32_t>(kBandBytes), s.size() - 4, out.size()));
        return kBandBytes;
    });
}

void Rep2Decode(benchmark::State& state)
{
    const auto coded = streams(static_cast<int>(state.range(0)), false);
    size_t b = 0;
    overBands(state, [&](const uint8_t*, std::vector<uint8_t>& out) {
        const auto& s = coded[b++ % kBands];
        benchmark::DoNotOptimize(
            REP2_decompress(s.data(), 8 * kRowBytes, kBandRows, out.data(), 0, s.size(), out.size()));
        return kBandBytes;
    });
}

// The receiver reads each call once, as a connection would.
uint32_t sink(uint16_t, uint16_t, uint8_t* data, uint32_t length, uint64_t, vora::Rect*, vora::Rect*)
{
    // The test guards length - 1, which would wrap to the largest 32-bit value at length 0.
    if (data != nullptr && length != 0) {
        benchmark::DoNotOptimize(data[length - 1]);
    }
    return 0;
}

constexpr size_t kPiece = 2048;

// Each band as one block written 2 KB at a time: every piece fills the chunk
// and goes out summed.
void Spool2K(benchmark::State& state)
{
    CSpoolData spool;
    if (spool.InitSpoolData(sink, 0) != render::kOK) {
        state.SkipWithError("no spool writer");
        return;
    }
    overBands(state, [&](const uint8_t* band, std::vector<uint8_t>&) {
        // For each band a block is opened, filled and closed, in that order. It is opened with
        // 39684, 4 more than the raster bytes written below.
        static_cast<void>(spool.PrintInitBand(static_cast<int32_t>(kBandBytes + 4), 0));
        for (size_t at = 0; at < kBandBytes; at += kPiece) {
            // 39680 bytes make 19 pieces of 2048 and a last one of 768.
            const size_t n = std::min(kPiece, kBandBytes - at);
            static_cast<void>(spool.WriteStrBuffer(band + at, static_cast<int32_t>(n)));
        }
        static_cast<void>(spool.closeBlock());
        return kBandBytes;
    });
}

// The same bytes copied 2 KB at a time into one 2 KB buffer.
void Memcpy2K(benchmark::State& state)
{
    overBands(state, [](const uint8_t* band, std::vector<uint8_t>& out) {
        for (size_t at = 0; at < kBandBytes; at += kPiece) {
            std::memcpy(out.data(), band + at, std::min(kPiece, kBandBytes - at));
            // Each piece lands at the same start of out. Without this barrier the compiler could
            // drop a copy that the next one overwrites.
            benchmark::ClobberMemory();
        }
        return kBandBytes;
    });
}

// Google Benchmark names a run by its function and argument, so Rep3 on halftone is "Rep3/1". The
// lookups in report depend on the same form.
std::string name(const char* subject, int kind)
{
    return std::string(subject) + "/" + std::to_string(kind);
}

void report(const std::map<std::string, double>& rates)
{
    // A row sets a benchmark beside the one it is compared with. The last number is 0 against the
    // general peers, 2 for a decoder beside its coder and 0.25 for the writer beside the chunked
    // copy.
    std::vector<bench::RatioTarget> rows;
    for (int k = 0; k < kKinds; ++k) {
        for (const char* peer : {"Memcpy", "Zlib1", "Lz4Level1"}) {
            rows.push_back({name("Rep3", k), name(peer, k), 0});
            rows.push_back({name("Rep2", k), name(peer, k), 0});
        }
        rows.push_back({name("Rep3Decode", k), name("Rep3", k), 2});
        rows.push_back({name("Rep2Decode", k), name("Rep2", k), 2});
        rows.push_back({name("Spool2K", k), name("Memcpy2K", k), 0.25});
    }
    bench::printRatioTargets(rates, rows);
    std::printf("\n(0 = text, 1 = halftone; rates in MB of raw raster a second)\n");
    for (int k = 0; k < kKinds; ++k) {
        for (const char* coder : {"Rep3", "Rep2"}) {
            const auto it = rates.find(name(coder, k));
            // A filtered run has no rate for what it left out, and those lines are skipped. The
            // test against 300 uses the unrounded rate, so 299.7 prints as 300 and still reads
            // MISSED.
            if (it != rates.end()) {
                std::printf("%-10s %-9s %8.0f MB/s  >= 300: %s\n", coder, kKindNames[k], it->second,
                            it->second >= 300 ? "met" : "MISSED");
            }
        }
    }
}

}  // namespace

BENCHMARK(Memcpy)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Zlib1)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lz4Level1)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Rep3)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Rep2)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Rep3Decode)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Rep2Decode)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy2K)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Spool2K)->DenseRange(0, kKinds - 1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, report);
}
