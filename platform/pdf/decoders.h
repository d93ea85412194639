#pragma once
// The general stream filters as pull decoders: each stage reads its input
// from the stage before in small pieces, so a stream is decoded only as far
// as it is read and no stage holds more than a piece at a time. Further
// decoders take their place in makeStage.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/pdf/memory_budget.h"

namespace platform::pdf {

// Bytes read in pieces.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to n bytes into out; 0 only at the end of the data, or where
    // damaged data stop it.
    virtual size_t read(uint8_t* out, size_t n) = 0;
    // Whether this stage or one before it stopped at damaged data (the
    // bytes before the damage stand).
    virtual bool damaged() const = 0;
};

enum class GeneralFilter { Flate, LZW, ASCII85, ASCIIHex, RunLength };

// A general filter and the entries of its parameters that it reads, with
// their defaults.
struct FilterSpec {
    GeneralFilter filter = GeneralFilter::Flate;
    int64_t predictor = 1;
    int64_t colors = 1;
    int64_t bitsPerComponent = 8;
    int64_t columns = 1;
    int64_t earlyChange = 1;
};

// The general filter of a name, full or abbreviated as inline images write
// it; nullopt for any other name.
std::optional<GeneralFilter> generalFilter(std::string_view name);

// A filter's spec from its decode parameters: entry(key) is the integer a
// key holds, nullopt for the default.
FilterSpec filterSpec(GeneralFilter filter, const std::function<std::optional<int64_t>(const char* key)>& entry);

// The row buffers the filters' predictors keep while they decode.
uint64_t predictorRows(const std::vector<FilterSpec>& specs);

// raw through the filters in order, decoded as it is read; raw must outlive
// the source. Null when a filter's parameters cannot be served (a predictor
// other than 1, 2 or 10 to 15, components or depths out of range).
std::unique_ptr<ByteSource> decodingSource(std::span<const uint8_t> raw, const std::vector<FilterSpec>& filters);

// The most bytes data of rawBytes encoded bytes may decode to: the ratio
// bound past its floor, and kMaxStreamBytes.
uint64_t decodedLimit(uint64_t rawBytes);

// How collect ended.
enum class Collected {
    End,         // the data's end
    Wanted,      // wanted bytes at hand, the rest not decoded
    Damaged,     // damaged data: the bytes before it are at hand
    OverLimit,   // past the limit: nothing kept
    OverBudget,  // past the hold's budget: nothing kept
    Cancelled,   // the cancel flag was set: nothing kept
};

// Appends the source's bytes to out, held on hold as they come (as `what`),
// up to wanted bytes or limit. Past the limit or the budget, or once cancel
// is set, out and hold are emptied.
Collected collect(ByteSource& source, uint64_t limit, size_t wanted, std::vector<uint8_t>& out, MemoryHold& hold,
                  const char* what, const std::atomic<int32_t>* cancel);

}  // namespace platform::pdf
