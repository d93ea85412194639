// The mono p-code stream reader, written from the stream's framing rules.

#include "mono_stream/mono_stream.h"

#include <utility>

namespace mono_stream {
namespace {

constexpr uint32_t kChunk = 2048;
constexpr uint32_t kChecksum = 4;

void closeBlock(Block& block, std::vector<std::string>& errors, const std::string& where)
{
    block.complete = block.bytes.size() == block.length;
    if (!block.complete) {
        errors.push_back(where + "block of band " + std::to_string(block.band) + " announced " +
                         std::to_string(block.length) + " bytes, got " + std::to_string(block.bytes.size()));
        return;
    }
    uint32_t sum = 0;
    for (size_t i = 0; i + kChecksum < block.bytes.size(); ++i) {
        sum += block.bytes[i];
    }
    uint32_t stored = 0;
    for (size_t i = block.bytes.size() - kChecksum; i < block.bytes.size(); ++i) {
        stored = stored << 8 | block.bytes[i];
    }
    block.checksumOk = stored == sum;
    if (!block.checksumOk) {
        errors.push_back(where + "block of band " + std::to_string(block.band) + ": checksum " +
                         std::to_string(stored) + ", byte sum " + std::to_string(sum));
    }
}

}  // namespace

Reading readStream(const std::vector<test_support::PcodeCall>& calls)
{
    Reading out;
    bool open = false;
    // The data calls of the open block, kept until the block ends so that the
    // size rule can tell its last call and a block sent whole.
    std::vector<uint32_t> sizes;
    std::vector<size_t> indexes;
    const auto finish = [&](const std::string& where) {
        Block& block = out.blocks.back();
        closeBlock(block, out.errors, where);
        const bool whole = sizes.size() == 1 && sizes[0] == block.length;
        for (size_t k = 0; k < sizes.size() && !whole; ++k) {
            const bool last = k + 1 == sizes.size();
            const uint32_t limit = last ? kChunk + kChecksum : kChunk;
            if (sizes[k] > limit) {
                out.errors.push_back("call " + std::to_string(indexes[k]) + ": " + std::to_string(sizes[k]) +
                                     " bytes in a chunk call (at most " + std::to_string(limit) + ")");
            }
        }
        sizes.clear();
        indexes.clear();
        open = false;
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        const test_support::PcodeCall& call = calls[i];
        const std::string where = "call " + std::to_string(i) + ": ";
        if (call.kind != 0) {
            out.errors.push_back(where + "kind " + std::to_string(call.kind) + ", not 0");
        }
        if (!call.hasData) {
            if (open) {
                finish(where);
            }
            if (call.failed) {
                out.errors.push_back(where + "announcement failed");
            }
            if (call.length < kChecksum) {
                out.errors.push_back(where + "announced " + std::to_string(call.length) +
                                     " bytes, no room for the checksum");
            }
            Block block;
            block.band = call.band;
            block.length = call.length;
            out.blocks.push_back(std::move(block));
            open = true;
            continue;
        }
        if (call.failed) {
            out.errors.push_back(where + "failed: " + std::to_string(call.length) + " bytes lost");
            continue;
        }
        if (!open) {
            out.errors.push_back(where + std::to_string(call.length) + " bytes outside any block");
            continue;
        }
        Block& block = out.blocks.back();
        if (call.band != block.band) {
            out.errors.push_back(where + "band " + std::to_string(call.band) + " inside the block of band " +
                                 std::to_string(block.band));
        }
        if (call.length == 0) {
            out.errors.push_back(where + "empty data call");
        }
        if (block.bytes.size() + call.data.size() > block.length) {
            out.errors.push_back(where + "passes the block's announced " + std::to_string(block.length) + " bytes");
        }
        block.bytes.insert(block.bytes.end(), call.data.begin(), call.data.end());
        ++block.calls;
        sizes.push_back(call.length);
        indexes.push_back(i);
        if (block.bytes.size() >= block.length) {
            finish(where);
        }
    }
    if (open) {
        finish("end: ");
    }
    return out;
}

}  // namespace mono_stream
