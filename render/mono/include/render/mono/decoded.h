#pragma once
// What the mono library's decoders report about the stream they read.

#include <cstdint>

namespace render::mono {

// The first that applies, in this order.
enum class Decoded : uint8_t {
    refused,    // bad arguments, or an output too small for the rows: nothing written
    clamped,    // a run, count, copy source or distance reached outside its row or the
                // data: kept inside, every row still written
    truncated,  // the stream ended before the last row: the rest as the decoder says
    overlong,   // every row decoded with stream bytes left over
    complete,   // every row decoded from exactly the stream
};

// The report that comes first in that order.
constexpr Decoded worse(Decoded a, Decoded b)
{
    return a < b ? a : b;
}

}  // namespace render::mono
