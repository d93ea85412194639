// Relay throughput and writer set-up cost, each beside a plain baseline in
// the same run: the writer's FIFO to file:// against write(2) of the same
// bytes (on the disk and on a memory file system), the
// simulator over loopback against a plain socket copy, and a writer's
// set-up plus teardown against one memcpy of a chunk.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "filter/pagelang/page_command.h"
#include "relay/ferlay.h"
#include "relay_test_job.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"

namespace {

constexpr size_t kJobBytes = 64 * 1024 * 1024;
// The simulator keeps every byte: room for the warm-up and three timed jobs,
// made before the clock runs.
constexpr size_t kSimulatorReserveBytes = 4 * kJobBytes;

// One private root for the whole run, so that the status folder and files
// exist as on an installed system; without it every job start takes the
// failure path of the status-file writes.
const test_support::TempRoot& benchRoot()
{
    static const test_support::TempRoot root;
    return root;
}

const std::string& jobBytes()
{
    static const std::string bytes = relay_test::randomBytes(kJobBytes, 3);
    return bytes;
}

class BenchLink final : public PageCommandJobLink {
public:
    void setCreateThread(int value) override { value_ = value; }
    int isCreateThread() const override { return value_; }
    void setCIOErr() override {}

private:
    int value_ = 0;
};

// The filter's writer: its bytes go through the stream into the pipe.
class BenchWriter final : public PageCommand {
public:
    using PageCommand::PageCommand;
    using PageCommand::writeBytes;
};

// One job through the writer: made, fed in the stream's buffer-sized
// pieces, and ended (the pipe closed, the relay joined).
void relayOneJob()
{
    PageCommandJob job;
    job.queueName = "bench";
    BenchLink link;
    BenchWriter writer(job, link);
    const std::string& bytes = jobBytes();
    for (size_t at = 0; at < bytes.size(); at += PageCommand::kPipeBufferBytes) {
        writer.writeBytes(bytes.data() + at, std::min(PageCommand::kPipeBufferBytes, bytes.size() - at));
    }
}

// The file goes to the disk's /tmp or to the memory file system /dev/shm:
// the second shows the relay's own ceiling where the disk is slower.
void BM_FifoToFile(benchmark::State& state, const char* folder)
{
    benchRoot();
    jobBytes();
    const std::string out = std::string(folder) + "/relay-bench.prn";
    setenv("PRINTER", "bench", 1);
    setenv("DEVICE_URI", ("file://" + out).c_str(), 1);
    for (auto _ : state) {
        ::unlink(out.c_str());
        relayOneJob();
    }
    ::unlink(out.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kJobBytes));
}
BENCHMARK_CAPTURE(BM_FifoToFile, disk, "/tmp")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FifoToFile, tmpfs, "/dev/shm")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainWriteToFile(benchmark::State& state, const char* folder)
{
    jobBytes();
    const std::string out = std::string(folder) + "/relay-bench-plain.prn";
    for (auto _ : state) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        for (size_t at = 0; at < kJobBytes; at += 8192) {
            benchmark::DoNotOptimize(::write(fd, jobBytes().data() + at, 8192));
        }
        ::close(fd);
    }
    ::unlink(out.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kJobBytes));
}
BENCHMARK_CAPTURE(BM_PlainWriteToFile, disk, "/tmp")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainWriteToFile, tmpfs, "/dev/shm")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FifoToSimulator(benchmark::State& state)
{
    benchRoot();
    jobBytes();
    test_support::PrinterSim sim;
    test_support::PrinterState printer;
    sim.setStatusReplies({test_support::jobLanguageStatusLine(printer)});
    sim.reserve(kSimulatorReserveBytes);
    setenv("PRINTER", "bench", 1);
    setenv("DEVICE_URI", ("socket://127.0.0.1:" + std::to_string(sim.port()) + "?iotype=4").c_str(), 1);
    size_t expected = 0;
    for (auto _ : state) {
        relayOneJob();
        expected += kJobBytes;
        sim.waitForBytes(expected);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kJobBytes));
}
BENCHMARK(BM_FifoToSimulator)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PlainSocketToSimulator(benchmark::State& state)
{
    jobBytes();
    test_support::PrinterSim sim;
    sim.reserve(kSimulatorReserveBytes);
    size_t expected = 0;
    for (auto _ : state) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(sim.port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        for (size_t at = 0; at < kJobBytes;) {
            const ssize_t sent = ::send(fd, jobBytes().data() + at, std::min<size_t>(8192, kJobBytes - at), 0);
            at += sent > 0 ? static_cast<size_t>(sent) : 0;
        }
        ::close(fd);
        expected += kJobBytes;
        sim.waitForBytes(expected);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kJobBytes));
}
BENCHMARK(BM_PlainSocketToSimulator)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WriterSetUpAndTeardown(benchmark::State& state)
{
    benchRoot();
    setenv("PRINTER", "bench", 1);
    setenv("DEVICE_URI", "file:///dev/null", 1);
    PageCommandJob job;
    job.queueName = "bench";
    BenchLink link;
    for (auto _ : state) {
        PageCommand writer(job, link);
        benchmark::DoNotOptimize(writer.failed());
    }
}
BENCHMARK(BM_WriterSetUpAndTeardown)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ChunkMemcpy(benchmark::State& state)
{
    static char target[8192];
    for (auto _ : state) {
        std::memcpy(target, jobBytes().data(), sizeof target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ChunkMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
