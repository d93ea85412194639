// A 64-line colour band's four planes sent through the set-04 writer beside
// the same bytes written straight into an equally buffered stream, in the
// same run: the band records must not copy band data. Two baselines: the
// table and plane bytes alone, and the records' whole bytes (header and
// fixed fields too, which also puts the plane data at the same alignment).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "filter/hostbase/host_based_sets.h"
#include "hb_fixture.h"

namespace {

constexpr size_t kPlaneBytes = 4960 * 64 / 8;  // a 1-bit plane of an A4 band at 600 dpi
constexpr size_t kTableBytes = 128;            // 64 lines, two bytes each
constexpr int kPlanes = 4;

FILE* nullStream(std::vector<char>& buffer)
{
    FILE* stream = std::fopen("/dev/null", "w");
    buffer.resize(PageCommand::kPipeBufferBytes);
    std::setvbuf(stream, buffer.data(), _IOFBF, buffer.size());
    return stream;
}

class BenchWriter : public HBS04Command {
public:
    explicit BenchWriter(filter::job::GlobalVPParams& params)
        : HBS04Command(hostbase_test::hostJob(), link_, params, hostbase_test::withoutRelay())
    {
        setTransMode(0);
        if (output_ != nullptr) {
            std::fclose(output_);
        }
        output_ = nullStream(buffer_);
    }
    ~BenchWriter() override
    {
        std::fclose(output_);
        output_ = nullptr;
    }

private:
    static inline hostbase_test::NoLink link_;
    std::vector<char> buffer_;
};

void BandRecords(benchmark::State& state)
{
    auto job = hostbase_test::makeJob([](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
        next.mS04Printer = 1;
        env.mColorPrinter = 1;
    });
    std::vector<char> table(kTableBytes, 1), plane(kPlaneBytes, 2);
    job->setHBrasterByteTablePtr(table.data());
    job->setHBrasterByteTableSize(kTableBytes);
    job->setHBSBdataSize(kPlaneBytes);
    BenchWriter writer(*job);
    for (auto _ : state) {
        for (int p = 0; p < kPlanes; ++p) {
            benchmark::DoNotOptimize(writer.hostBaseSendBand(plane.data(), 1, 0));
        }
    }
    state.SetBytesProcessed(state.iterations() * kPlanes * (kTableBytes + kPlaneBytes));
}
BENCHMARK(BandRecords);

void MemcpyIntoStream(benchmark::State& state)
{
    std::vector<char> buffer;
    FILE* stream = nullStream(buffer);
    std::vector<char> table(kTableBytes, 1), plane(kPlaneBytes, 2);
    for (auto _ : state) {
        for (int p = 0; p < kPlanes; ++p) {
            std::fwrite(table.data(), table.size(), 1, stream);
            std::fwrite(plane.data(), plane.size(), 1, stream);
        }
    }
    state.SetBytesProcessed(state.iterations() * kPlanes * (kTableBytes + kPlaneBytes));
    std::fclose(stream);
}
BENCHMARK(MemcpyIntoStream);

void RecordBytesIntoStream(benchmark::State& state)
{
    std::vector<char> buffer;
    FILE* stream = nullStream(buffer);
    // GS, the decimal length after the header, "vrn{I", the 12 fixed bytes.
    const std::string head =
        "\x1d" + std::to_string(12 + kTableBytes + kPlaneBytes) + "vrn{I" + std::string(12, '\x4c');
    std::vector<char> table(kTableBytes, 1), plane(kPlaneBytes, 2);
    for (auto _ : state) {
        for (int p = 0; p < kPlanes; ++p) {
            std::fwrite(head.data(), head.size(), 1, stream);
            std::fwrite(table.data(), table.size(), 1, stream);
            std::fwrite(plane.data(), plane.size(), 1, stream);
        }
    }
    state.SetBytesProcessed(state.iterations() * kPlanes * (kTableBytes + kPlaneBytes));
    std::fclose(stream);
}
BENCHMARK(RecordBytesIntoStream);

}  // namespace
