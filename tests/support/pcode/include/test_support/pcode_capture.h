#pragma once
// A p-code writer's output callback calls, kept in call order and written in
// the capture form that tests/support/pcode_dump.py reads, and the checker
// run over them.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "render/vora_records.h"
#include "test_support/run_command.h"

namespace test_support {

struct PcodeCall {
    uint16_t kind;
    uint16_t band;
    uint32_t length;
    bool hasData;
    bool failed;  // answered with the failure result
    std::vector<uint8_t> data;
};

class PcodeCapture {
public:
    // The callback to give the writer, with user() as its user value. It
    // keeps every call, answers failure to the calls whose index (from 0) is
    // in failAt, and success to the rest.
    static uint32_t callback(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t user,
                             vora::Rect* bandRect, vora::Rect* drawnRect);
    uint64_t user() { return reinterpret_cast<uint64_t>(this); }

    // The capture in pcode_dump.py's input form.
    std::string captured() const;
    // The bytes the receiver got: the data of every call that did not fail.
    std::vector<uint8_t> received() const;
    // Runs pcode_dump.py on the capture with the arguments given; exit code 0
    // means every block checked.
    CommandResult dump(const std::vector<std::string>& arguments = {}) const;

    std::vector<PcodeCall> calls;
    std::set<size_t> failAt;
};

// Runs pcode_dump.py on a capture in its input form.
CommandResult dumpCapture(const std::string& capture, const std::vector<std::string>& arguments = {});

// The colour library's callback calls that made the blocks of a printer
// stream (announcements and whole blocks, as mono_stream::callsOfPrinterStream
// reads them): the announcement, then the block in chunks of the writer's
// 2048-byte buffer, its last part as the block's end.
std::vector<PcodeCall> colourLibraryCalls(const std::vector<PcodeCall>& blocks);

}  // namespace test_support
