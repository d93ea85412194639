// TessaPC2m's band lists on a 600 dpi band of 4960 x 64 dots: a text-like
// band of 2000 character records (16 x 24 glyphs) and a vector band of 5000
// spans through the band table. Records made and written into the stream;
// the band painted on the host (PcodeSpread) against the spread's
// dispatchers on the same primitives; the band table's state test before
// every span when nothing changes, against the same band without it.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/rate_reporter.h"
#include "render/core/memory.h"
#include "render/mono/band_table.h"
#include "render/mono/pcode_manager.h"
#include "render/mono/run_length.h"
#include "render/mono/spread_pc2m.h"
#include "render/mono/spread_rops.h"

namespace {

using namespace render::mono;

// Builds the same fixed-seed glyphs and spans for paired benchmarks and compares their rates. A
// Job holds the settings and patterns that a CPcodeManager works from. The list benchmarks make a
// new manager in each iteration, record into it, then either write it out through writeBand or
// paint it with PcodeSpread. The worker benchmarks skip the records and call the dispatchers on a
// Plane instead. Rates count glyphs or spans, so report can divide one benchmark's rate by
// another's.
constexpr int kDots = 4960;
constexpr int kRowBytes = kDots / 8;
constexpr int kRows = 64;
constexpr int kGlyphs = 2000;
constexpr int kSpans = 5000;
constexpr int kGlyphWidth = 16;
constexpr int kGlyphRows = 24;

// Takes the spool's output and drops it, so the write benchmarks include no file or device time.
uint32_t discard(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

// The writer of one band geometry, with a 32 x 8 pattern and a black source colour.
struct Job {
    Job()
    {
        spool.InitSpoolData(discard, 0);
        global.SetPrinter(&spool);
        global.SetGeometry(kDots - 1, kRowBytes, kRows);
        global.SetWorkBuf(work.data());
        global.SetLimitSize(1 << 30);
        global.SetLimitCoef(1 << 30);
        const uint8_t coefficients[kCoefCount] = {1, 1, 1, 1, 1, 1, 1};
        global.SetExpandCoeff(coefficients);
        // 32 dots are 4 bytes a row, so 8 rows take the 32 bytes of pattern, and the single row
        // below takes the 4 bytes of black. The third values, 1 and 2, are the numbers the record
        // functions pass when they select a colour.
        patterns.entries[0] = PatternEntry{32, 8, 1, pattern.data(), nullptr};
        patterns.entries[1] = PatternEntry{32, 1, 2, black.data(), nullptr};
        patterns.count = 2;
        global.SetPTRegisters(&patterns, nullptr);
    }
    // One band of raster, 620 x 64 = 39680 bytes, and 24 more.
    std::vector<uint8_t> work = std::vector<uint8_t>(size_t(kRowBytes) * kRows + 24);
    std::vector<uint8_t> pattern = std::vector<uint8_t>(32, 0x5A);
    std::vector<uint8_t> black = std::vector<uint8_t>(4, 0xFF);
    _pt_register patterns{};
    CSpoolData spool;
    CMonoPcodeGlobal global;
    render::CTargetType target;
};

// 32 random glyphs of 48 bytes each and the 2000 places where they are put. The seed is fixed, so
// the text benchmarks paint and record identical input.
struct Text {
    Text()
    {
        std::mt19937 rng(7);
        glyphs.resize(32);
        for (auto& g : glyphs) {
            g.resize(size_t(kGlyphWidth / 8) * kGlyphRows);
            for (size_t i = 0; i < g.size(); ++i) {
                // Strokes: runs of marks in mostly white rows.
                g[i] = (rng() % 3 == 0) ? static_cast<uint8_t>(0xF0 >> (rng() % 4)) : 0;
            }
        }
        for (int i = 0; i < kGlyphs; ++i) {
            const int column = i % 300;
            places.push_back({static_cast<uint16_t>(column * kGlyphWidth + 8), static_cast<uint8_t>((i / 300) * 4 % 36),
                              static_cast<int>(rng() % glyphs.size())});
        }
    }
    struct Place {
        uint16_t x;
        uint8_t y;
        int glyph;
    };
    std::vector<std::vector<uint8_t>> glyphs;
    std::vector<Place> places;
};

// Built on the first call and shared read-only from then on.
const Text& text()
{
    static const Text t;
    return t;
}

// Ends are inclusive: x0 is at most 4759 and x1 at most 199 more, so spans are 1 to 200 dots wide
// and stop by dot 4958. Rows come in random order, not sorted.
std::vector<_lsetdata> spans()
{
    std::mt19937 rng(9);
    std::vector<_lsetdata> out;
    for (int i = 0; i < kSpans; ++i) {
        const auto x0 = static_cast<uint16_t>(rng() % (kDots - 200));
        out.push_back({x0, static_cast<uint16_t>(x0 + rng() % 200), static_cast<uint8_t>(rng() % kRows), 0});
    }
    return out;
}

void recordText(CPcodeManager& m)
{
    // Both colours are selected once, ahead of the characters that use them.
    m.MakePcodePutPatternColor(1, 0);
    m.MakePcodePutImageColor(2, 0);
    const Text& t = text();
    for (const Text::Place& p : t.places) {
        m.MakePcodeChar(p.x, static_cast<uint16_t>(p.x + kGlyphWidth - 1), p.y,
                        static_cast<uint8_t>(p.y + kGlyphRows - 1),
                        const_cast<uint8_t*>(t.glyphs[size_t(p.glyph)].data()), kGlyphWidth / 8, 0, 0);
    }
}

// The spans through the band table: its state test before every flush, and
// with stateEachSpan before every span as well (the state unchanged).
void recordVector(CMonoBandTbl& table, device& dev, const std::vector<_lsetdata>& runs, bool stateEachSpan = false)
{
    for (const _lsetdata& run : runs) {
        if (stateEachSpan) {
            table.PcodeControl(&dev);
        }
        // The append below has no bounds check of its own, so SecureRaster has to come before each
        // span, and the buffer is fetched again afterwards rather than kept across calls.
        table.SecureRaster(&dev);
        MonoLsetBuffer* b = table.GetLsetBuf();
        b->entries[b->head.count++] = run;
    }
    // Spans left in the last, partly filled buffer are still waiting here and have to be flushed
    // before the band is written.
    table.FlushLset(&dev);
}

// The same sets made by the manager alone, no state test.
void recordVectorPlain(CPcodeManager& m, const std::vector<_lsetdata>& runs)
{
    m.MakePcodePutPatternColor(1, 0);
    // 5000 spans make 78 sets of 64 and a last one of 8. Each set gets its own allocation, which
    // is handed to the manager with the record and not freed here.
    for (size_t at = 0; at < runs.size(); at += 64) {
        const size_t n = std::min<size_t>(64, runs.size() - at);
        auto* buffer = static_cast<MonoLsetBuffer*>(render::VORAMem_Alloc(sizeof(MonoLsetBuffer), 1));
        std::memcpy(buffer->entries, runs.data() + at, n * sizeof(_lsetdata));
        buffer->head.count = static_cast<uint16_t>(n);
        m.MakePcodeLset(static_cast<uint16_t>(n), buffer);
    }
}

// Ends the band before writing it; the records must all be made by then.
void writeBand(CPcodeManager& m)
{
    m.PrepareEndBand();
    m.PcodeWriteCode();
}

void BM_TextRecordsWritten(benchmark::State& state)
{
    Job job;
    for (auto _ : state) {
        CPcodeManager m(&job.target);
        m.InitPcodeManager(0, &job.global);
        recordText(m);
        writeBand(m);
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_TextRecordsWritten)->Unit(benchmark::kMicrosecond);

// Character records of one row are kept raw: the records' own cost without the coder.
void BM_RawRecordsWritten(benchmark::State& state)
{
    Job job;
    const Text& t = text();
    for (auto _ : state) {
        CPcodeManager m(&job.target);
        m.InitPcodeManager(0, &job.global);
        for (const Text::Place& p : t.places) {
            // Top and bottom row are both p.y, so each record carries one row of 16 dots, 2 bytes,
            // instead of 24 rows.
            m.MakePcodeChar(p.x, static_cast<uint16_t>(p.x + kGlyphWidth - 1), p.y, p.y,
                            const_cast<uint8_t*>(t.glyphs[size_t(p.glyph)].data()), kGlyphWidth / 8, 0, 0);
        }
        writeBand(m);
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_RawRecordsWritten)->Unit(benchmark::kMicrosecond);

void BM_VectorSpansWritten(benchmark::State& state)
{
    const bool stateEachSpan = state.range(0) != 0;
    Job job;
    const std::vector<_lsetdata> runs = spans();
    device dev;
    // NewPcodeManager is given this device, so its fields are filled in before the loop. The
    // pattern values 1 and 8 repeat the number and row count of Job's first entry.
    dev.pcodeGlobal = &job.global;
    dev.bandHeight = kRows;
    dev.pattern = {1, 8};
    dev.targetType = &job.target;
    for (auto _ : state) {
        CMonoBandTbl table;
        // The table is initialised first, then given a manager, and only then takes spans;
        // GetPcode returns that manager for writing.
        table.InitBandTbl(0);
        table.NewPcodeManager(0, &dev);
        recordVector(table, dev, runs, stateEachSpan);
        writeBand(*table.GetPcode());
    }
    state.SetItemsProcessed(state.iterations() * kSpans);
}
BENCHMARK(BM_VectorSpansWritten)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_VectorSpansPlain(benchmark::State& state)
{
    Job job;
    const std::vector<_lsetdata> runs = spans();
    for (auto _ : state) {
        CPcodeManager m(&job.target);
        m.InitPcodeManager(0, &job.global);
        recordVectorPlain(m, runs);
        writeBand(m);
    }
    state.SetItemsProcessed(state.iterations() * kSpans);
}
BENCHMARK(BM_VectorSpansPlain)->Unit(benchmark::kMicrosecond);

// The band painted on the host from its list; building the list is not timed.
void BM_TextPcodeSpread(benchmark::State& state)
{
    Job job;
    for (auto _ : state) {
        // The clock stops while the manager is made and filled, and restarts just before the
        // painting.
        state.PauseTiming();
        CPcodeManager m(&job.target);
        m.InitPcodeManager(0, &job.global);
        recordText(m);
        state.ResumeTiming();
        m.PcodeSpread();
        benchmark::DoNotOptimize(m.GetSMode()->raster);
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_TextPcodeSpread)->Unit(benchmark::kMicrosecond);

// A plane set up as the manager's, for the dispatchers called straight.
struct Plane {
    Plane(const Job& job)
    {
        mode.raster = raster.data();
        mode.width = kDots - 1;
        mode.height = kRows;
        mode.rowBytes = kRowBytes;
        mode.depth = 1;
        mode.logicalFunc = logicalFuncTable[0xEE];
        mode.logicalFunc2 = logicalFuncTable[0xEE];
        mode.srcOpaque = 1;
        mode.patternOpaque = 1;
        // 8 rows of 4 bytes, the same bits Job registers as entry 0; the source colour is its
        // one-row black entry.
        mode.pattern = IMSrcColor{const_cast<uint8_t*>(job.pattern.data()), 0, 8, 4};
        mode.srcColor = IMSrcColor{const_cast<uint8_t*>(job.black.data()), 0, 1, 4};
    }
    std::vector<uint8_t> raster = std::vector<uint8_t>(size_t(kRowBytes) * kRows);
    SpreadMode mode{};
};

void BM_TextWorkers(benchmark::State& state)
{
    Job job;
    const Text& t = text();
    for (auto _ : state) {
        // Made anew inside the timed loop, so each iteration starts from a zeroed raster and the
        // cost of allocating and clearing 39680 bytes is counted.
        Plane plane(job);
        for (const Text::Place& p : t.places) {
            // IMBitmap takes its rows before its columns, unlike MakePcodeChar; both ends are
            // inclusive, as there.
            const IMBitmap glyph{t.glyphs[size_t(p.glyph)].data(),
                                 kGlyphWidth / 8,
                                 p.y,
                                 static_cast<uint8_t>(p.y + kGlyphRows - 1),
                                 p.x,
                                 static_cast<uint16_t>(p.x + kGlyphWidth - 1)};
            pc2m::spread().imCharSpread(&plane.mode, &glyph);
        }
        benchmark::DoNotOptimize(plane.raster.data());
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_TextWorkers)->Unit(benchmark::kMicrosecond);

void BM_VectorPcodeSpread(benchmark::State& state)
{
    Job job;
    const std::vector<_lsetdata> runs = spans();
    for (auto _ : state) {
        state.PauseTiming();
        CPcodeManager m(&job.target);
        m.InitPcodeManager(0, &job.global);
        recordVectorPlain(m, runs);
        state.ResumeTiming();
        m.PcodeSpread();
        benchmark::DoNotOptimize(m.GetSMode()->raster);
    }
    state.SetItemsProcessed(state.iterations() * kSpans);
}
BENCHMARK(BM_VectorPcodeSpread)->Unit(benchmark::kMicrosecond);

void BM_VectorWorkers(benchmark::State& state)
{
    Job job;
    const std::vector<_lsetdata> runs = spans();
    for (auto _ : state) {
        Plane plane(job);
        // Cut into the same 64-span sets as recordVectorPlain, 79 calls in all, but each list
        // points straight into runs with no copy.
        for (size_t at = 0; at < runs.size(); at += 64) {
            const pc2m::IMPolyRaster list{static_cast<uint16_t>(std::min<size_t>(64, runs.size() - at)),
                                          runs.data() + at};
            pc2m::spread().imPolyRasterSpread(&plane.mode, &list);
        }
        benchmark::DoNotOptimize(plane.raster.data());
    }
    state.SetItemsProcessed(state.iterations() * kSpans);
}
BENCHMARK(BM_VectorWorkers)->Unit(benchmark::kMicrosecond);

// Each row names a benchmark, its baseline and the lowest acceptable ratio of their rates. With
// 0.95, if the plain band runs at 100 million spans a second, testing the state before each span
// must still reach 95 million. A target of 0 sets no real floor. The names must match the
// registered ones, including the "/0" and "/1" arguments.
void report(const std::map<std::string, double>& rates)
{
    // PcodeSpread at most 1.5x the workers' time: a rate of at least 1 / 1.5.
    bench::printRatioTargets(rates, {
                                        {"BM_TextPcodeSpread", "BM_TextWorkers", 1 / 1.5},
                                        {"BM_VectorPcodeSpread", "BM_VectorWorkers", 1 / 1.5},
                                        {"BM_VectorSpansWritten/1", "BM_VectorSpansWritten/0", 0.95},
                                        {"BM_VectorSpansWritten/0", "BM_VectorSpansPlain", 0},
                                    });
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, report);
}
