// Run: build/<dir>/bench/tintblock/tintblock_bench (a Release build gives
// the figures worth recording).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "common/tint_block_codecs.h"
#include "platform/cf/plist.h"
#include "test_support/pattern_harness.h"
#include "test_support/ticket_builder.h"
#include "test_support/tint_block_test_support.h"
#include "tintblock/tindrel_entry_points.h"

namespace {

// Times the tint block entry points and the decompress30 decoder. A ticket written to disk once is
// loaded anew in each round, then the page is set up, generated, measured and torn down, so the
// page figures cover the entire life of a job. The two page benchmarks share that path and differ
// only in their output flags. The decoder runs on a stream encoded before timing starts.
constexpr uint32_t kA4Width = 4960;   // 210 mm at 600 dpi
constexpr uint32_t kA4Height = 7016;  // 297 mm at 600 dpi

// A ticket in a private folder, removed at the end.
class TicketFile {
public:
    // mkdtemp fills in the XXXXXX in place, so pattern holds the real folder name only after the
    // call succeeds; if it fails, both strings stay empty and no ticket is written.
    TicketFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tintblock-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            dir_ = pattern;
            path_ = dir_ + "/Bench_Ticket.plist";
            platform::cf::writePlistFile(path_, tindrel_test::makeTicket({{"K", tindrel_test::makePlane()}}));
        }
    }
    ~TicketFile()
    {
        // The error_code overload reports a failed removal through ec instead of throwing, which
        // inside a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
};

void generatePage(benchmark::State& state, uint8_t outputFlags)
{
    // Lives outside the loop because each round passes its path to alloc_TintBlock; its folder
    // goes when the function returns.
    const TicketFile ticket;
    tindrel_test::PatternRun run{tindrel_test::shadedImage(kA4Width, kA4Height), tindrel_test::shadedImage(512, 512)};
    uint64_t outputBytes = 0;
    for (auto _ : state) {
        run.writes.clear();
        if (alloc_TintBlock(ticket.path().c_str()) != 0) {
            state.SkipWithError("ticket");
            break;
        }
        // config and callbacks are handed over by address, so they stay in scope until the round's
        // last call.
        const _t_TBConfig config = run.config(outputFlags, 1);
        const _t_TBcallbackFunctions callbacks = run.callbacks();
        if (init_TintBlock(&config, &callbacks) != 0 || start_TintBlock() != 0) {
            state.SkipWithError("generation");
            break;
        }
        // Read after start has succeeded and before free and release; the counter reports the last
        // round's size.
        outputBytes = getImageSize_TintBlock();
        free_TintBlock();
        release_TintBlock();
    }
    // Rows are rounded up to whole bytes: (4960 + 7) / 8 = 620, times 7016 rows gives 4349920
    // bytes to compare with output_bytes.
    const uint64_t packed = uint64_t{(kA4Width + 7) / 8} * kA4Height;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kA4Width * kA4Height);
    state.counters["output_bytes"] = static_cast<double>(outputBytes);
    state.counters["packed_bytes"] = static_cast<double>(packed);
}

void BM_TintBlockA4Compressed(benchmark::State& state)
{
    generatePage(state, kTBOutputCompress);
}
void BM_TintBlockA4Bands(benchmark::State& state)
{
    generatePage(state, 0);
}

void BM_Decompress30(benchmark::State& state)
{
    // An A4 page at 300 dpi in three channels.
    const uint32_t width = 2480;
    const uint32_t height = 3508;
    const unsigned channels = 3;
    const auto image = tintblock_test::randomImage(size_t{width} * height * channels, 5, true);
    const auto stream = tintblock_test::encode30(image, width, height, channels, 5);
    // out takes the whole image, work a single row of 2480 * 3 = 7440 bytes.
    std::vector<uint8_t> out(image.size()), work(size_t{width} * channels);
    for (auto _ : state) {
        const int32_t rc = decompress30(stream.data(), static_cast<uint32_t>(stream.size()), width, height, out.data(),
                                        work.data(), static_cast<int32_t>(channels));
        // A good decode returns the full image size, 2480 * 3508 * 3 = 26099520; any other value
        // stops the benchmark.
        if (rc != static_cast<int32_t>(image.size())) {
            state.SkipWithError("decode");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
    state.counters["compressed_bytes"] = static_cast<double>(stream.size());
}

BENCHMARK(BM_TintBlockA4Compressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TintBlockA4Bands)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decompress30)->Unit(benchmark::kMillisecond);

}  // namespace
