#pragma once
// Decoder of one coded line of the Vip2Rhv2 and REP forms.

#include <cstddef>
#include <cstdint>
#include <span>

namespace test_codecs {

struct LineState {
    int mode = 2;
    int recent = 255;
    int second = 0;
    size_t lastRun = 1;
    size_t repeatedRun = 1;
};

enum class LineKind {
    Vip2Rhv2,  // left prediction, no copy runs
    RepFirst,  // copy runs against zeros, left prediction
    RepLater   // copy runs against above, (left + above) / 2 prediction
};

// Decodes width samples from exactly the bytes of code; above holds width
// samples for RepLater. False for a bad stream.
bool decodeLine(std::span<const uint8_t> code, size_t width, LineKind kind, std::span<const uint8_t> above,
                LineState& state, uint8_t* samples);

}  // namespace test_codecs
