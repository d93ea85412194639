// Glyph names of a TrueType font with 60,010 glyphs ('post' 2.0): the
// reader's name map against FreeType naming every glyph of the same font,
// with the heap warm and with its free memory handed back before each round.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "filter/core/ghash.h"
#include "filter/fonts/truetype_font_file.h"
#include "platform/text/font_program.h"

namespace {

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

const std::string& manyGlyphs()
{
    static const std::string data = [] {
        std::ifstream in(std::string(VORNA_FONT_FIXTURES) + "/many_glyphs.ttf", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return data;
}

void BM_NameToGID_60kGlyphs(benchmark::State& state)
{
    const std::string& data = manyGlyphs();
    TrueTypeFontFile reader(data.data(), static_cast<int>(data.size()));
    for (auto _ : state) {
        std::unique_ptr<GHash> names(reader.getNameToGID());
        benchmark::DoNotOptimize(names->getLength());
    }
    state.counters["glyphs"] = reader.getNumGlyphs();
}
BENCHMARK(BM_NameToGID_60kGlyphs)->Unit(benchmark::kMillisecond);

// As a filter meets it: the pages the table needs are not yet the process's.
// malloc_trim returns every free page, so each round faults them in anew.
void BM_NameToGID_60kGlyphs_FreshHeap(benchmark::State& state)
{
    const std::string& data = manyGlyphs();
    TrueTypeFontFile reader(data.data(), static_cast<int>(data.size()));
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        long before = minorFaults();
        state.ResumeTiming();
        std::unique_ptr<GHash> names(reader.getNameToGID());
        benchmark::DoNotOptimize(names->getLength());
        faults += minorFaults() - before;
    }
    state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NameToGID_60kGlyphs_FreshHeap)->Unit(benchmark::kMillisecond);

// Baseline for the fresh-heap cases: faulting in 1,000 new pages (4 MB, about
// what the 60,010 names take), which on a virtual machine costs far more
// than the work done in them.
void BM_FaultIn1000Pages(benchmark::State& state)
{
    constexpr size_t kPages = 1000;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    for (auto _ : state) {
        state.PauseTiming();
        void* p = mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            state.SkipWithError("mmap failed");
            break;
        }
        state.ResumeTiming();
        for (size_t i = 0; i < kPages; ++i)
            static_cast<volatile char*>(p)[i * page] = 1;
        state.PauseTiming();
        munmap(p, kPages * page);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FaultIn1000Pages)->Unit(benchmark::kMillisecond);

// The first call of a new process; run it alone (--benchmark_filter) in
// several processes.
void BM_NameToGID_60kGlyphs_FirstCall(benchmark::State& state)
{
    const std::string& data = manyGlyphs();
    TrueTypeFontFile reader(data.data(), static_cast<int>(data.size()));
    long before = minorFaults();
    for (auto _ : state) {
        std::unique_ptr<GHash> names(reader.getNameToGID());
        benchmark::DoNotOptimize(names->getLength());
    }
    state.counters["faults"] = static_cast<double>(minorFaults() - before);
}
BENCHMARK(BM_NameToGID_60kGlyphs_FirstCall)->Unit(benchmark::kMillisecond)->Iterations(1);

// Peer: FreeType's name of every glyph (its own 'post' cache already built).
void BM_FreeTypeGlyphNames_60kGlyphs(benchmark::State& state)
{
    const std::string& data = manyGlyphs();
    auto ft = platform::text::FontProgram::load({reinterpret_cast<const uint8_t*>(data.data()), data.size()});
    for (auto _ : state) {
        size_t total = 0;
        for (int gid = 0; gid < ft->glyphCount(); ++gid)
            total += ft->glyphName(gid).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_FreeTypeGlyphNames_60kGlyphs)->Unit(benchmark::kMillisecond);

}  // namespace
