// Glyph names of a TrueType font with 60,010 glyphs ('post' 2.0): the
// reader's name map against FreeType naming every glyph of the same font,
// with the heap warm, with its free memory handed back before each round,
// and as the first call of a new process.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "filter/core/ghash.h"
#include "filter/fonts/truetype_font_file.h"
#include "platform/text/font_program.h"
#include "test_support/run_command.h"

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

// The first call of a new process, which is how a filter meets it: every
// round runs name_to_gid_once, which times the one call itself. The
// baseline runs the same program faulting in 1,000 new pages.
void runOnce(benchmark::State& state, const std::string& what)
{
    double faults = 0;
    for (auto _ : state) {
        test_support::CommandResult run = test_support::runCommand({VORNA_NAME_TO_GID_ONCE, what});
        long long ns = 0;
        long pageFaults = 0;
        if (run.exitCode != 0 || std::sscanf(run.out.c_str(), "%lld %ld", &ns, &pageFaults) != 2) {
            state.SkipWithError("name_to_gid_once failed");
            break;
        }
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
        faults += static_cast<double>(pageFaults);
    }
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}

void BM_NameToGID_60kGlyphs_NewProcess(benchmark::State& state)
{
    runOnce(state, std::string(VORNA_FONT_FIXTURES) + "/many_glyphs.ttf");
}
BENCHMARK(BM_NameToGID_60kGlyphs_NewProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

void BM_FaultIn1000Pages_NewProcess(benchmark::State& state)
{
    runOnce(state, "--pages");
}
BENCHMARK(BM_FaultIn1000Pages_NewProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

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
