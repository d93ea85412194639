#pragma once
// Reads the mono p-code stream from the callback calls a capture kept
// (test_support::PcodeCapture), as the printer would receive it, and checks
// its framing: every call of kind 0; a block opens with an announcement (no
// data, the block's length L) and its data calls add up to exactly L; a data
// call that is not the block's last carries at most 2048 bytes and a last one
// at most 2052, unless the block comes in one call (a band raster record);
// the last 4 bytes of a block are the big-endian sum of its other bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "test_support/pcode_capture.h"

namespace mono_stream {

struct Block {
    uint16_t band;
    uint32_t length;             // as announced, checksum included
    std::vector<uint8_t> bytes;  // as received, checksum included
    size_t calls = 0;            // data calls that carried it
    bool complete = false;       // all L bytes arrived
    bool checksumOk = false;
};

struct Reading {
    std::vector<Block> blocks;        // every announced block, in order
    std::vector<std::string> errors;  // "call N: ...", in call order
    bool ok() const { return errors.empty(); }
};

// Calls the callback answered with failure never reached the printer: each
// is an error, and its bytes are left out of its block.
Reading readStream(const std::vector<test_support::PcodeCall>& calls);

}  // namespace mono_stream
