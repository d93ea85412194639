// A six-integer KLX/Page command into a memory stream beside fprintf of the
// same text into the same kind of stream, and state-cache calls that find
// nothing changed beside a call of an empty virtual function.

#include <cstdio>
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "filter/interp/gfx_state.h"
#include "filter/job/testing/offline_job.h"
#include "filter/pagelang/printer_c_status.h"
#include "filter/pagelang/testing/memory_writer.h"

namespace {

using filter::pagelang::testing::MemoryWriter;

// Value-initialising p leaves the members not set here at zero.
_KLXPAGEParams integer(int32_t value)
{
    _KLXPAGEParams p{};
    p.value.i = value;
    return p;
}

void BM_sixIntegerCommand(benchmark::State& state)
{
    MemoryWriter writer;
    _KLXPAGEParams params[6] = {integer(1), integer(2), integer(3), integer(4960), integer(-7015), integer(255)};
    int64_t count = 0;
    for (auto _ : state) {
        // The fourth integer cycles through 0 to 8191, so its text varies between one and four
        // digits instead of repeating one constant string.
        params[3].value.i = static_cast<int32_t>(count & 8191);
        writer.writeKLXPAGE("fpE", params, 6);
        // The stream is emptied after every 4096 commands, which keeps its memory bounded however
        // many iterations run. The fprintf benchmark rewinds at the same interval.
        if ((++count & 4095) == 0) {
            writer.clear();
        }
    }
    state.SetItemsProcessed(count);
}
BENCHMARK(BM_sixIntegerCommand);

void BM_fprintfSixIntegers(benchmark::State& state)
{
    char* memory = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&memory, &size);
    int64_t count = 0;
    for (auto _ : state) {
        // The \x1d escape ends at the percent sign, which is not a hex digit. A digit or a letter
        // from a to f placed right after it would be read as part of the escape.
        std::fprintf(stream, "\x1d%d;%d;%d;%d;%d;%dfpE", 1, 2, 3, static_cast<int>(count & 8191), -7015, 255);
        if ((++count & 4095) == 0) {
            // Moves the position back to the start, so later output overwrites the buffer rather
            // than growing it.
            std::rewind(stream);
        }
    }
    // The stream may reallocate the buffer until it is closed, so the close has to come before the
    // free.
    std::fclose(stream);
    std::free(memory);
    state.SetItemsProcessed(count);
}
BENCHMARK(BM_fprintfSixIntegers);

// Holds a cache already primed with the values the benchmarks repeat. Members are initialised in
// declaration order, and cache is built from writer and job, so both must stay declared above it.
// The constructor body runs after gfx exists and makes each call once; a timed call with other
// arguments would no longer measure the unchanged case.
struct CacheBench {
    CacheBench() : job(filter::job::testing::makeOfflineJob()), writer(job.get()), cache(&writer, *job, 0)
    {
        gfx.setCTM(2, 0, 0, 2, 0, 0);
        gfx.setLineWidth(1.5);
        gfx.setMiterLimit(10.0);
        cache.LineStatus(&gfx);
        cache.MiterLimit(&gfx);
        cache.SetColor({10, 20, 30}, 3, 0, 0);
        cache.WriteFunction(&gfx, 3, 0, 9);
    }
    std::unique_ptr<filter::job::GlobalVPParams> job;
    MemoryWriter writer;
    PrinterCStatus cache;
    GfxState gfx{72.0, 72.0, 0, 0, 612, 792, 0, 0};
};

void BM_unchangedLineStatus(benchmark::State& state)
{
    CacheBench b;
    for (auto _ : state) {
        b.cache.LineStatus(&b.gfx);
    }
}
BENCHMARK(BM_unchangedLineStatus);

void BM_unchangedMonoColour(benchmark::State& state)
{
    CacheBench b;
    CStatus& cache = b.cache;
    for (auto _ : state) {
        // These arguments must match the SetColor call in the CacheBench constructor.
        cache.SetColor({10, 20, 30}, 3, 0, 0);
    }
}
BENCHMARK(BM_unchangedMonoColour);

void BM_unchangedColourFromState(benchmark::State& state)
{
    CacheBench b;
    // The constructor sets the colour only through SetColor, so this untimed call stores the one
    // taken from the graphics state. Without it the first timed call could find a change.
    b.cache.Color(&b.gfx, 3, 0);
    CStatus& cache = b.cache;
    for (auto _ : state) {
        cache.Color(&b.gfx, 3, 0);
    }
}
BENCHMARK(BM_unchangedColourFromState);

void BM_unchangedMiterLimitAndWriteFunction(benchmark::State& state)
{
    CacheBench b;
    CStatus& cache = b.cache;
    for (auto _ : state) {
        cache.MiterLimit(&b.gfx);
        cache.WriteFunction(&b.gfx, 3, 0, 9);
    }
    // Each iteration makes two cache calls, so the item rate is per call and compares with the
    // single-call benchmarks.
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_unchangedMiterLimitAndWriteFunction);

struct Empty {
    virtual ~Empty() = default;
    virtual void call(GfxState*) {}
};

void BM_emptyVirtualCall(benchmark::State& state)
{
    Empty empty;
    // The pointer itself is volatile, not the object. It is reloaded on every iteration, which
    // stops the compiler from proving the target's type and replacing the virtual call with
    // nothing.
    Empty* volatile target = &empty;
    GfxState gfx{72.0, 72.0, 0, 0, 612, 792, 0, 0};
    for (auto _ : state) {
        target->call(&gfx);
    }
}
BENCHMARK(BM_emptyVirtualCall);

}  // namespace
