// The colour p-code stream writer: a 4 MB image record written through the
// 2048-byte buffer beside memcpy of the same payload, a band of a million
// 4-byte records, and 10 000 rectangles through the band state, written out.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/rate_reporter.h"
#include "render/core/device.h"
#include "render/core/pcode_global.h"
#include "render/pcode/stream_behaviour.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render;

// The receiver reads each chunk once, as a connection would.
uint32_t sink(uint16_t, uint16_t, uint8_t* data, uint32_t length, uint64_t, vora::Rect*, vora::Rect*)
{
    // The length test also guards the index below: length is unsigned, so length - 1 on an empty
    // chunk would wrap to 4294967295.
    if (data != nullptr && length != 0) {
        benchmark::DoNotOptimize(data[length - 1]);
    }
    return 0;
}

// dev holds raw pointers to global and target, so a Writer must stay where it was constructed: a
// copy's dev would still point into the first one. run() takes it by reference for that reason.
struct Writer {
    CColorPcodeGlobal global{&pcode::streamBehaviour()};
    CTargetType target;
    device dev{};

    explicit Writer(int32_t mode)
    {
        static_cast<void>(global.InitPcodeGlobal(4961, 32, 32, 1, sink, 0, 0x10, 0));
        static_cast<void>(global.InitBandTbl(1));
        dev.pcodeGlobal = &global;
        dev.pageMode = mode;
        // Width, band height and band count repeat what global was initialised with above; change
        // them together. With a single band, table 0 is the only one used.
        dev.pageWidth = 4961;
        dev.bandHeight = 32;
        dev.bandCount = 1;
        dev.targetType = &target;
    }
    CColorBandTbl* table() { return global.GetBandTbl(0); }
    // More than a getter: each call runs NewPcodeManager on the band before reading the list, so a
    // caller takes the pointer once and keeps it.
    CPcodeManager* list()
    {
        static_cast<void>(table()->NewPcodeManager(0, &dev));
        return table()->GetPcode();
    }
};

constexpr uint16_t kImageWidth = 4096;
constexpr uint8_t kImageRows = 255;
// 4096 * 255 * 4 = 4,177,920 bytes. 255 is the most rows a uint8_t holds, and the leading size_t
// makes the whole product size_t.
constexpr size_t kPayload = size_t{kImageWidth} * kImageRows * 4;

std::vector<uint8_t> payload()
{
    std::vector<uint8_t> bytes(kPayload);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The values run 7, 138, 13, ... modulo 256. As 131 is odd, each run of 256 bytes holds
        // every value once.
        bytes[i] = static_cast<uint8_t>(i * 131 + 7);
    }
    return bytes;
}

void ImagePayload(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = payload();
    Writer w(2);  // one block: the record alone passes the sub-block limit
    const PcodeSetsBBA at{0, 0, {}};
    static_cast<void>(w.list()->MakePcodeImage(&at, kImageWidth, kImageRows, kDataRGB, 0, bytes.data(), 0));
    w.table()->VORAPcodeTermination(2);
    // The band is recorded and closed once, before the loop, so each round times only the writing
    // of the same closed list.
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.table()->PcodeWriteCode(w.global.GetSpool()));
    }
    // Items are payload bytes here and in MemcpyPayload, which makes the two rates directly
    // comparable.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}
BENCHMARK(ImagePayload)->Unit(benchmark::kMicrosecond);

void MemcpyPayload(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = payload();
    std::vector<uint8_t> copy(kPayload);
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), kPayload);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kPayload));
}
BENCHMARK(MemcpyPayload)->Unit(benchmark::kMicrosecond);

constexpr int kRecords = 1000000;

void FourByteRecords(benchmark::State& state)
{
    Writer w(2);
    CPcodeManager* list = w.list();
    for (int i = 0; i < kRecords; ++i) {
        // The cast keeps the low 8 bits, so record 256 carries 0 again.
        static_cast<void>(list->MakePcodeLogicalFunc(static_cast<uint8_t>(i)));
    }
    w.table()->VORAPcodeTermination(2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.table()->PcodeWriteCode(w.global.GetSpool()));
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(FourByteRecords)->Unit(benchmark::kMillisecond);

// The same bytes copied whole: what the writer's per-record work costs beside.
void MemcpyRecords(benchmark::State& state)
{
    std::vector<uint8_t> bytes(size_t{kRecords} * 4, 0xA0);
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    // Counted in records, not bytes, to match FourByteRecords.
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(MemcpyRecords)->Unit(benchmark::kMillisecond);

constexpr int kRectangles = 10000;

// One band: 10 000 rectangles, each after the band state control, closed
// and written (page mode 0: announced, split at the sub-block limit).
void run(Writer& w, uint64_t& recording, uint64_t& writing)
{
    // recording below is read as a plain total, so the allocation count has to start here on each
    // call.
    render_standin::failAllocation(0);
    CColorBandTbl* table = w.table();
    static_cast<void>(table->NewPcodeManager(0, &w.dev));
    for (int i = 0; i < kRectangles; ++i) {
        static_cast<void>(table->PcodeControl(&w.dev));
        // 97 shares no factor with 4800, nor 31 with 4800, so no position repeats within 10 000
        // rectangles; i = 50 gives 19 and 4850 - 4800 = 50.
        const PcodeSetsBBA at{static_cast<uint8_t>(i % 31), static_cast<uint16_t>((i * 97) % 4800), {}};
        static_cast<void>(table->GetPcode()->MakePcodeRectangle(&at, 3, 1, 32, 0x10));
    }
    table->VORAPcodeTermination(0);
    recording = render_standin::allocationCount();
    static_cast<void>(table->PcodeWriteCode(w.global.GetSpool()));
    // The count runs on through both phases; subtracting the first leaves the writing's share.
    writing = render_standin::allocationCount() - recording;
    // Done last, after both counts are taken, so the next round records its band afresh.
    table->VORAPcodeFreeBlock();
}

void TenThousandRectangles(benchmark::State& state)
{
    Writer w(0);
    w.dev.rop = 0xCC;
    w.dev.patForeColor = {200, 10, 10, 0};
    uint64_t recording = 0;
    uint64_t writing = 0;
    for (auto _ : state) {
        run(w, recording, writing);
    }
    // run() overwrites both counts, so the counters show the last round, not a sum or mean.
    state.counters["allocs_recording"] = static_cast<double>(recording);
    state.counters["allocs_writing"] = static_cast<double>(writing);
    state.SetItemsProcessed(state.iterations() * kRectangles);
}
BENCHMARK(TenThousandRectangles)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::runWithRates(argc, argv, [](const std::map<std::string, double>& rates) {
        bench::printRatioTargets(rates,
                                 {{"ImagePayload", "MemcpyPayload", 0.2}, {"FourByteRecords", "MemcpyRecords", 0}});
        const auto records = rates.find("FourByteRecords");
        // A benchmark filtered out on the command line has no rate, and its line is then skipped.
        if (records != rates.end()) {
            std::printf("4-byte records: %.1f M/s (target >= 30 M/s) %s\n", records->second,
                        records->second >= 30 ? "met" : "MISSED");
        }
        const auto rectangles = rates.find("TenThousandRectangles");
        if (rectangles != rates.end()) {
            // Rates are in millions a second: 20 gives 10 000 / 20e6 s = 0.5 ms, and the 1 ms
            // target corresponds to 10.
            const double ms = kRectangles / (rectangles->second * 1e6) * 1e3;
            std::printf("10 000 rectangles: %.3f ms a band (target <= 1 ms) %s\n", ms, ms <= 1.0 ? "met" : "MISSED");
        }
    });
}
