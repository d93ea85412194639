// Reading CMaps and CID-to-Unicode files, CMap cache hits and building the font configuration.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "filter/fonts/cfont.h"
#include "filter/fonts/char_code_to_unicode.h"
#include "filter/fonts/cmap.h"

namespace {

// Times the loading of character maps and font configuration, with a plain byte-by-byte read of
// the same file as the measure for each of the two parsers. The paths are built from
// VORNA_STAGE_DIR at load time, and the VORNA_ROOT variable is set before main, so the benchmark
// functions need no set-up of their own. Objects handed out with a reference count are released
// within the round that got them.
const std::string kResources =
    std::string(VORNA_STAGE_DIR) + "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources";

struct StageRoot {
    StageRoot() { setenv("VORNA_ROOT", VORNA_STAGE_DIR, 1); }
};
// Its constructor runs during static initialization, ahead of every benchmark in the file. The
// last setenv argument of 1 replaces a value inherited from the shell.
const StageRoot stageRoot;

// Baseline: the bytes of a file read with getc, as the readers take them.
size_t readBytes(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "r");
    size_t n = 0;
    int c;
    while ((c = std::getc(f)) != EOF)
        n += static_cast<size_t>(c);
    std::fclose(f);
    return n;
}

void BM_ReadBytes_UniJisUcs2H(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readBytes(kResources + "/CMap/Adobe-Japan1/UniJIS-UCS2-H"));
}
BENCHMARK(BM_ReadBytes_UniJisUcs2H)->Unit(benchmark::kMillisecond);

void BM_ParseCMap_UniJisUcs2H(benchmark::State& state)
{
    CFont cfont((kResources + "/rc3").c_str());
    GString coll("Adobe-Japan1"), name("UniJIS-UCS2-H");
    for (auto _ : state) {
        CMapCache cache;  // a fresh cache: every round reads the file
        CMap* cmap = cache.getCMap(&coll, &name, &cfont);
        benchmark::DoNotOptimize(cmap);
        cmap->decRefCnt();
    }
}
BENCHMARK(BM_ParseCMap_UniJisUcs2H)->Unit(benchmark::kMillisecond);

void BM_CMapCacheHit(benchmark::State& state)
{
    CFont cfont((kResources + "/rc3").c_str());
    GString coll("Adobe-Japan1"), name("90ms-RKSJ-H");
    // One request ahead of the loop keeps the first load out of the timing.
    cfont.getCMap(&coll, &name)->decRefCnt();
    for (auto _ : state) {
        CMap* cmap = cfont.getCMap(&coll, &name);
        benchmark::DoNotOptimize(cmap);
        cmap->decRefCnt();
    }
}
BENCHMARK(BM_CMapCacheHit);

void BM_ReadBytes_CidToUnicode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readBytes(kResources + "/CIDToUnicode/Adobe-Japan1"));
}
BENCHMARK(BM_ReadBytes_CidToUnicode)->Unit(benchmark::kMillisecond);

void BM_ParseCidToUnicode(benchmark::State& state)
{
    GString file((kResources + "/CIDToUnicode/Adobe-Japan1").c_str()), coll("Adobe-Japan1");
    for (auto _ : state) {
        CharCodeToUnicode* ctu = CharCodeToUnicode::parseCIDToUnicode(&file, &coll);
        benchmark::DoNotOptimize(ctu);
        ctu->decRefCnt();
    }
}
BENCHMARK(BM_ParseCidToUnicode)->Unit(benchmark::kMillisecond);

void BM_BuildCFontWithRc3(benchmark::State& state)
{
    std::string rc3 = kResources + "/rc3";
    for (auto _ : state) {
        // Construction and destruction both fall inside the timed round.
        CFont cfont(rc3.c_str());
        benchmark::DoNotOptimize(&cfont);
    }
}
BENCHMARK(BM_BuildCFontWithRc3)->Unit(benchmark::kMicrosecond);

}  // namespace
