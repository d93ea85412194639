// Decoding a host-based status reply and building its status text, beside
// the command-access library's decoders and status line on the same reply:
// the work a printer reply costs the relay, against a peer doing the same.

#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "cmdaccess/binary_status.h"
#include "cmdaccess/status_string.h"
#include "hb_protocol.h"
#include "hb_replies.h"
#include "relay_state.h"
#include "test_support/printer_state.h"

namespace {

int16_t discard(char*, long*, int32_t)
{
    return 0;
}

std::vector<unsigned char> statusReply()
{
    test_support::PrinterState printer;
    printer.kind = test_support::PrinterKind::HostBased02;
    printer.status.currentBuffSize = 123456;
    printer.status.statusCode = 1001;
    printer.status.jobRunning = 1;
    std::memset(printer.status.jobHostName, 'h', 64);
    return test_support::binaryReply(printer, 'P');
}

// Ours: the 'P' reply decoded and the "ST:" text made (pushed only when it
// changed, so each round flips one field to make it change).
void BM_DecodeAndStatusText(benchmark::State& state)
{
    ferlay::resetProtocol(ferlay::kHostBased02, 1, discard);
    std::vector<unsigned char> reply = statusReply();
    unsigned char flip = 0;
    for (auto _ : state) {
        reply[19] = ++flip;
        ferlay::AnalizeResponse02(reply.data(), reply.size(), 'P');
        benchmark::DoNotOptimize(ferlay::protocol().lastText.data());
    }
}
BENCHMARK(BM_DecodeAndStatusText);

// The peer: the command-access decoders and its status line.
void BM_PeerDecodeAndStatusLine(benchmark::State& state)
{
    std::vector<unsigned char> reply = statusReply();
    _ZRKStatus status{};
    char line[256];
    unsigned char flip = 0;
    for (auto _ : state) {
        reply[19] = ++flip;
        parseStdStatus(reply.data(), static_cast<int32_t>(reply.size()), &status);
        parseReqStatus(reply.data(), static_cast<int32_t>(reply.size()), &status);
        makeZRKStatusString(&status, line, 1);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_PeerDecodeAndStatusLine);

}  // namespace

BENCHMARK_MAIN();
