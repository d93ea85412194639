#pragma once
// Decoder of one coded line of the Vip2Rhv2 and REP forms.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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

// The REP mode image forms: how lines follow one another in one stream.
struct StreamForm {
    size_t planes = 1;          // plane rows per image row, each with its own state
    bool shortMulti = false;    // 5-bit multi literal in state 4
    bool endMarkAtEnd = false;  // a multi literal reaching the line's end closes with the end mark
    bool skipRuns = false;      // lanes: code 0 / 110 leaves samples as they are
    bool lanes = false;         // every line a fresh state, left prediction, on an 8-byte boundary
};

// Decodes rows x planes lines of width samples (plane rows one after
// another) from a whole stream. Lines against zeros first, then against the
// same plane of the row before. False for a bad or unfinished stream.
bool decodeStream(std::span<const uint8_t> code, size_t width, size_t rows, const StreamForm& form,
                  std::vector<uint8_t>& out);

}  // namespace test_codecs
