// TessaHB2's band side on a 600 dpi A4 text page (4960 x 7040 dots, bands
// of 64 rows): toner-save thinning plus REP3 beside REP3 alone (on the page
// and on the page as thinning leaves it) and memcpy of the same bytes; the
// span encoders; XOR strokes of 700 and 7000 rows.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/rate_reporter.h"
#include "make_planes.h"
#include "render/mono/band_compress.h"
#include "render/tessahb2/band_table.h"
#include "render/tessahb2/page_device.h"

namespace {

using namespace render::tessahb2;

// Rows are rounded up to whole 32-bit words: (4960 + 31) / 32 = 155 words, or 620 bytes.
constexpr int32_t kRowBytes = (codec_bench::kPageWidth + 31) / 32 * 4;  // 620
constexpr int32_t kBandRows = 64;
constexpr int32_t kBands = codec_bench::kPageHeight / kBandRows;  // 110
constexpr size_t kBandBytes = static_cast<size_t>(kRowBytes) * kBandRows;

const std::vector<uint8_t>& textPage()
{
    static const std::vector<uint8_t> page = [] {
        const auto W = codec_bench::kPageWidth;
        const auto H = codec_bench::kPageHeight;
        const std::vector<uint8_t> plane = codec_bench::makeTextPlane(W, H, 47);
        std::vector<uint8_t> bits(static_cast<size_t>(kRowBytes) * H, 0);
        for (size_t y = 0; y < H; ++y) {
            for (size_t x = 0; x < W; ++x) {
                // The plane has a byte a dot; the page packs eight dots to a byte, the leftmost in
                // the top bit. Dot 10 sets 0x20 in byte 1.
                if (plane[y * W + x] != 0) {
                    bits[y * kRowBytes + x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
                }
            }
        }
        return bits;
    }();
    return page;
}

// Sets the items to the page's raw bytes, 110 x 39 680 = 4 364 800 a round, whatever a bench does
// with them. The rates of all page benches can therefore be divided by one another.
void pageBytes(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBands * static_cast<int64_t>(kBandBytes));
}

void Memcpy(benchmark::State& state)
{
    const auto& page = textPage();
    std::vector<uint8_t> out(page.size());
    for (auto _ : state) {
        std::memcpy(out.data(), page.data(), page.size());
        benchmark::DoNotOptimize(out.data());
    }
    pageBytes(state);
}

// Thinning a band also takes the rows below it. They come from the untouched page, and the last
// band, 109, has none and gets null.
const uint8_t* nextBand(int32_t b)
{
    return b + 1 < kBands ? textPage().data() + (b + 1) * kBandBytes : nullptr;
}

// The page as toner save leaves it, band by band.
const std::vector<uint8_t>& thinnedPage()
{
    static const std::vector<uint8_t> page = [] {
        std::vector<uint8_t> bits = textPage();
        // Starts as zeros and is handed from band to band, so the bands are taken in page order.
        std::vector<uint8_t> edge(kRowBytes);
        for (int32_t b = 0; b < kBands; ++b) {
            render::tessahb2::GetEdgeBand(kRowBytes, kBandRows, bits.data() + b * kBandBytes, edge.data(), nextBand(b));
        }
        return bits;
    }();
    return page;
}

// Each band of page copied into its raster as the page close finds it, then work(raster, band).
template <class Work>
void overBands(benchmark::State& state, Work work, const std::vector<uint8_t>& page = textPage())
{
    std::vector<uint8_t> raster(kBandBytes);
    for (auto _ : state) {
        for (int32_t b = 0; b < kBands; ++b) {
            // Work may change the raster in place, as thinning does, so every band starts from a
            // fresh copy. The copy is timed in each bench built on this, which keeps them
            // comparable.
            std::memcpy(raster.data(), page.data() + b * kBandBytes, kBandBytes);
            work(raster.data(), b);
            benchmark::DoNotOptimize(raster.data());
        }
    }
    pageBytes(state);
}

void rep3Over(benchmark::State& state, const std::vector<uint8_t>& page)
{
    std::vector<uint8_t> out(kBandBytes);
    overBands(
        state,
        [&](uint8_t* raster, int32_t) {
            int32_t length = 0;
            render::mono::REP3_compress(raster, kRowBytes, kBandRows, out.data(), static_cast<int32_t>(kBandBytes),
                                        &length);
            benchmark::DoNotOptimize(length);
        },
        page);
}

void Rep3(benchmark::State& state)
{
    rep3Over(state, textPage());
}

// REP3 alone on the bytes toner save hands it.
void Rep3Thinned(benchmark::State& state)
{
    // The thinned page is made while the argument is evaluated, before the timed loop starts.
    rep3Over(state, thinnedPage());
}

void TonerSaveRep3(benchmark::State& state)
{
    std::vector<uint8_t> out(kBandBytes);
    std::vector<uint8_t> edge(kRowBytes);
    overBands(state, [&](uint8_t* raster, int32_t b) {
        // Thinning rewrites the raster, and the image below wraps that same memory, so the order
        // matters: the compressor has to see the thinned rows.
        GetEdgeBand(kRowBytes, kBandRows, raster, edge.data(), nextBand(b));
        const vora::VORAImage image{raster, codec_bench::kPageWidth, kBandRows, kRowBytes, 1};
        int32_t length = 0;
        PcodeBandCompress(&image, out.data(), &length);
        benchmark::DoNotOptimize(length);
    });
}

// The thinning alone, to show where the time goes.
void TonerSave(benchmark::State& state)
{
    std::vector<uint8_t> edge(kRowBytes);
    overBands(state,
              [&](uint8_t* raster, int32_t b) { GetEdgeBand(kRowBytes, kBandRows, raster, edge.data(), nextBand(b)); });
}

// A page's writer and device with its band tables.
struct Page {
    PcodeGlobal* global;
    std::vector<DBandTbl> tables;
    device dev{};
    std::vector<uint8_t> ones = std::vector<uint8_t>(4, 0xFF);

    // The tables get their full number here and are not resized later, because the device keeps a
    // bare pointer to the first of them.
    explicit Page(int32_t bands)
        : global(VORAPcodeInit(600, 0, 0, nullptr, 0, 0, 0, 0)), tables(static_cast<size_t>(bands), initialBandTbl())
    {
        VORAPcodeStartPage(codec_bench::kPageWidth, kRowBytes, kBandRows, bands, global);
        dev.pcodeGlobal = global;
        dev.bandHeight = kBandRows;
        dev.bandCount = bands;
        dev.patternOpaque = dev.opaque = 1;
        // The operation for the XOR strokes; SpanEncoders puts its own in its place.
        dev.logicalFunc = dev.requestedFunc = 0x5A;
        dev.patternTile = {ones.data(), 32, 1, 4, 1};
        dev.bands = tables.data();
        // An empty range of touched bands: the first is above any band and the last below, so the
        // first span can set both by minimum and maximum.
        dev.lsetFirstBand = dev.vsetFirstBand = INT16_MAX;
        dev.lsetLastBand = dev.vsetLastBand = -1;
    }
    ~Page()
    {
        // The device is a plain member filled in by hand, so only what its band tables hold is
        // freed, while the tables and the writer still exist.
        dFreeBandTables(&dev);
        VORAPcodeEnd(global);
    }
};

// Short spans over a band, as text fills give them; painted when flushed.
void SpanEncoders(benchmark::State& state)
{
    Page page(1);
    page.dev.logicalFunc = page.dev.requestedFunc = 0xFF;
    constexpr int kSpans = 64 * 1024;
    for (auto _ : state) {
        for (int i = 0; i < kSpans; ++i) {
            // Scatters the spans: i = 0, 1 and 2 start at 0, 37 and 74 on successive rows. x stays
            // below 4900, so x + 9 is inside the page, and the row wraps at 64, so one band is
            // enough.
            const int32_t x = (i * 37) % 4900;
            SetPCodeLset(x, x + 9, i % kBandRows, &page.dev);
        }
        // Flushed inside the loop, so the painting of the spans is timed with their collection.
        dEncodeRemainedLset(&page.dev);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSpans);
}

// A slanted stroke: a few overlapping spans per row, collected and flushed.
void XorStroke(benchmark::State& state)
{
    const auto rows = static_cast<int32_t>(state.range(0));
    // Rounded up so that the last rows have a band: 700 rows need 11 bands and 7000 need 110.
    Page page((rows + kBandRows - 1) / kBandRows);
    for (auto _ : state) {
        for (int32_t y = 0; y < rows; ++y) {
            // One dot to the right every second row. At 7000 rows x reaches 3499, so the wrap at
            // 4800 is not met.
            const int32_t x = (y / 2) % 4800;
            SetPCodeXORLset(x, x + 20, y, &page.dev);
            // Overlaps the span before it from x + 10 to x + 20, while the third stands apart.
            // Under XOR a dot painted twice turns back, so overlaps cannot simply be painted one
            // after the other.
            SetPCodeXORLset(x + 10, x + 40, y, &page.dev);
            SetPCodeXORLset(x + 60, x + 80, y, &page.dev);
        }
        dFlushXORLset(&page.dev);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rows);
}

void report(const std::map<std::string, double>& rates)
{
    // A floor of 1 / 1.5 on the rate allows one and a half times the time. The XOR pair compares
    // rows per second at ten times the length: cost that grew with the square of the rows would
    // give about 0.1 and fall short of 0.5.
    bench::printRatioTargets(rates, {
                                        {"TonerSaveRep3", "Rep3", 1 / 1.5},
                                        {"TonerSaveRep3", "Rep3Thinned", 1 / 1.5},
                                        {"Rep3Thinned", "Rep3", 0},
                                        {"Rep3", "Memcpy", 0},
                                        {"TonerSave", "Rep3", 0},
                                        {"XorStroke/7000", "XorStroke/700", 0.5},
                                    });
    const auto pageMs = [&](const char* name) {
        const auto it = rates.find(name);
        // Rates are in millions of items a second, so 1000 means 4 364 800 / 1e9 s, about 4.4 ms a
        // page. A bench that did not run has no rate and gives 0.
        return it == rates.end() ? 0.0 : kBands * static_cast<double>(kBandBytes) / (it->second * 1e6) * 1e3;
    };
    std::printf("\nA4 page: toner save + REP3 %.1f ms (<= 30: %s), REP3 alone %.1f ms\n", pageMs("TonerSaveRep3"),
                pageMs("TonerSaveRep3") <= 30 ? "met" : "MISSED", pageMs("Rep3"));
    const auto spans = rates.find("SpanEncoders");
    if (spans != rates.end()) {
        std::printf("span encoders %.0f M spans/s (>= 50: %s)\n", spans->second,
                    spans->second >= 50 ? "met" : "MISSED");
    }
}

}  // namespace

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(Rep3)->Unit(benchmark::kMillisecond);
BENCHMARK(Rep3Thinned)->Unit(benchmark::kMillisecond);
BENCHMARK(TonerSaveRep3)->Unit(benchmark::kMillisecond);
BENCHMARK(TonerSave)->Unit(benchmark::kMillisecond);
BENCHMARK(SpanEncoders)->Unit(benchmark::kMicrosecond);
// The arguments become part of the names, XorStroke/700 and XorStroke/7000, by which report finds
// them.
BENCHMARK(XorStroke)->Arg(700)->Arg(7000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, report);
}
