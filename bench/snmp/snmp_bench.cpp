// SNMP coder and job-list poll benchmarks.
//   encode / decode of a 10-binding message;
//   one status job-list poll against a local snmpd serving three jobs, in
//   the older private job MIB and in the job-monitoring MIB through both
//   libraries (built when the test harness is; look at the CPU time per poll).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "snmp/ber.h"

#ifdef VORNA_BENCH_SNMPD
#include "platform/cf/plist.h"
#include "platform/core/root.h"
#include "snmp/netquery.h"
#include "snmp/snmp_control_mib1.h"
#include "snmp/snmp_control_mib2.h"
#include "snmp/snmp_settings.h"
#include "test_support/snmpd.h"
#endif

namespace {

using Packet = snmp::BasicPacket<256>;

// Ten bindings of hrDeviceDescr-like OIDs, the most a request carries.
std::unique_ptr<Packet> tenBindings(int16_t pdu, int16_t type)
{
    // Held on the heap and returned by pointer, so the caller owns a packet that stays put while
    // the coder works on it.
    auto packet = std::make_unique<Packet>();
    std::strcpy(reinterpret_cast<char*>(packet->Community), "public");
    packet->PDUType = pdu;
    packet->RequestID = 300;
    packet->ObjectCount = 10;
    for (int i = 0; i < 10; ++i) {
        auto& o = packet->Object[i];
        // Only the last arc varies, running from 1 to 10, so no two bindings share a name. The
        // array is 12 arcs of 4 bytes, so 48 bytes are copied, and the length set below counts
        // arcs, not bytes.
        const uint32_t arcs[] = {1, 3, 6, 1, 2, 1, 25, 3, 2, 1, 3, static_cast<uint32_t>(i + 1)};
        o.OIDLength = 12;
        std::memcpy(o.Object, arcs, sizeof arcs);
        o.ValueType = type;
        o.ValueLong = 200;
        o.ValueLength = type == snmp::kTypeInteger ? 1 : 0;
    }
    return packet;
}

void BM_Encode10Bindings(benchmark::State& state)
{
    const auto packet = tenBindings(snmp::kGetRequest, snmp::kTypeNull);
    uint8_t buffer[snmp::kWorkBufferSize];
    uint16_t length = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(snmp::ber::encode(*packet, buffer, length));
        benchmark::DoNotOptimize(buffer);
    }
    // The packet never changes between passes, so the length left by the last encode stands for
    // each of them.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}
BENCHMARK(BM_Encode10Bindings);

void BM_Decode10Bindings(benchmark::State& state)
{
    const auto reply = tenBindings(snmp::kGetResponse, snmp::kTypeInteger);
    uint8_t buffer[snmp::kWorkBufferSize];
    uint16_t length = 0;
    // The input is encoded once, outside the timed loop. A nonzero result means there are no
    // usable bytes, so the function returns before decoding.
    if (snmp::ber::encode(*reply, buffer, length) != 0) {
        state.SkipWithError("the reply does not encode");
        return;
    }
    auto packet = std::make_unique<Packet>();
    uint16_t messageLength = 0;
    for (auto _ : state) {
        // The view covers just the bytes the encoder wrote, not the whole work buffer. The same
        // packet is decoded into on each pass, which keeps allocation out of the figure.
        benchmark::DoNotOptimize(snmp::ber::decode(*packet, {buffer, length}, messageLength));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * length);
}
BENCHMARK(BM_Decode10Bindings);

#ifdef VORNA_BENCH_SNMPD
// A root of its own with the agent's port in the settings.
class BenchRoot {
public:
    explicit BenchRoot(uint16_t port)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorna-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, which is why the pattern is a mutable string. On
        // failure dir_ stays empty and neither the variable nor the settings file is written.
        if (::mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        dir_ = pattern;
        ::setenv("VORNA_ROOT", dir_.c_str(), 1);
        const std::string file = platform::core::path(snmp::kSettingsPath);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        platform::cf::Value settings;
        settings.set(snmp::kKeyAgentPort, static_cast<int64_t>(port));
        platform::cf::writePlistFile(file, settings);
    }
    ~BenchRoot()
    {
        // An empty name means the constructor made no directory, so there is nothing to remove.
        if (!dir_.empty()) {
            std::filesystem::remove_all(dir_);
        }
    }
    // A copy would hold the same directory name, and the first of the two destroyed would delete
    // the tree under the other.
    BenchRoot(const BenchRoot&) = delete;
    BenchRoot& operator=(const BenchRoot&) = delete;

private:
    std::string dir_;
};

void BM_StatusJobListPoll(benchmark::State& state)
{
    const std::string table = ".1.3.6.1.4.1.32473.1.2.2.38.2.1";
    test_support::Snmpd::Options options;
    // Job 7 yields two objects: column 1 at .1.1.7 holding 7, and column 10 at .10.1.7 holding 3.
    // The jobs run in numeric order, as OIDs sort, where text order would put 12 first.
    for (const char* job : {"5", "7", "12"}) {
        options.objects.push_back({table + ".1.1." + job, "integer", job});
        options.objects.push_back({table + ".10.1." + job, "integer", "3"});
    }
    test_support::Snmpd agent(options);
    if (!agent.running()) {
        state.SkipWithError(agent.error().c_str());
        return;
    }
    // Made after the agent, since the settings need the port it runs on, and destroyed before it.
    BenchRoot root(agent.port());
    SNMPUDPControlMib1 printer("127.0.0.1");
    SNMPList list(sizeof(SNMPStatusJobList));
    for (auto _ : state) {
        printer.SNMPGetStatusJobList(&list, nullptr);
    }
    // One list serves all polls, so a poll that appended instead of refilling would leave more
    // than three entries after a second pass.
    if (list.getLength() != 3) {
        state.SkipWithError("the poll did not see three jobs");
    }
}
BENCHMARK(BM_StatusJobListPoll)->Unit(benchmark::kMicrosecond);

// Three jobs of the job-monitoring MIB with what a status poll reads.
test_support::Snmpd::Options jobMonitoringPrinter()
{
    const std::string jobs = ".1.3.6.1.4.1.2699.1.1.1.3.1.1";
    const std::string attributes = ".1.3.6.1.4.1.32473.1.5.7.1.1.3.1.";
    test_support::Snmpd::Options options;
    // Four objects per job, twelve in all. The job number comes last under the job columns, as in
    // .2.1.7, but before the final two arcs under the attributes, as in 7.2.1.
    for (const char* job : {"5", "7", "12"}) {
        for (const char* column : {".2.1.", ".3.1.", ".8.1."}) {
            options.objects.push_back({jobs + column + job, "integer", "3"});
        }
        options.objects.push_back({attributes + job + ".2.1", "integer", "1"});
    }
    return options;
}

void BM_Mib2StatusJobListPoll(benchmark::State& state)
{
    test_support::Snmpd agent(jobMonitoringPrinter());
    if (!agent.running()) {
        state.SkipWithError(agent.error().c_str());
        return;
    }
    BenchRoot root(agent.port());
    SNMPUDPControlMib2 printer("127.0.0.1");
    SNMPList list(sizeof(SNMPStatusJobList));
    for (auto _ : state) {
        printer.SNMPGetStatusJobList(&list, nullptr);
    }
    // Checked once after the loop, so the comparison adds nothing to the timing.
    if (list.getLength() != 3) {
        state.SkipWithError("the poll did not see three jobs");
    }
}
BENCHMARK(BM_Mib2StatusJobListPoll)->Unit(benchmark::kMicrosecond);

void BM_NetqueryStatusJobList(benchmark::State& state)
{
    test_support::Snmpd agent(jobMonitoringPrinter());
    if (!agent.running()) {
        state.SkipWithError(agent.error().c_str());
        return;
    }
    BenchRoot root(agent.port());
    SNMPHandle* const handle = VORNANetqueryOpen("127.0.0.1");
    int jobs = 0;
    for (auto _ : state) {
        // Each pass starts from a null head, so the walk finds no jobs if the call leaves the
        // pointer alone.
        SNMPStatusJobRecord* list = nullptr;
        VORNANetqueryGetStatusJobList(handle, &list, nullptr);
        jobs = 0;
        for (const SNMPStatusJobRecord* job = list; job != nullptr; job = job->Next) {
            ++jobs;
        }
        // Disposal comes after the count because the walk reads the records' Next links. It is
        // part of the timed work and keeps lists from piling up over the passes.
        VORNANetqueryDisposeStatusJobList(&list);
    }
    // Closed before the check, so the handle is released whether or not the count is right.
    VORNANetqueryClose(handle);
    if (jobs != 3) {
        state.SkipWithError("the list did not hold three jobs");
    }
}
BENCHMARK(BM_NetqueryStatusJobList)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

// Stands outside the unnamed namespace because it defines main, which needs external linkage. The
// benchmarks above are registered during static initialisation, before main runs them.
BENCHMARK_MAIN();
