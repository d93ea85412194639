#pragma once
// The page-language commands of trust patterns: the pattern colour of a
// colour job and the definition and removal of a one-bit pattern ("sp{E"),
// which the watermark registration and the page pass's fill share.

#include <cstdint>

class KLXPageCommand;

namespace klxpage {

struct TrustColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// From the trust-mark colour setting: 1 magenta, 2 cyan, any other black.
TrustColour trustPatternColour(int setting);

// A one-bit pattern: rows of (width + 7) / 8 bytes, or their form-5 code.
struct OneBitPattern {
    const uint8_t* data = nullptr;
    uint32_t dataLength = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Defines the pattern: n;0;0;w;h;5 "sp{E" in a colour job, n;0;w;h;5
// "sp{E" in a monochrome one, then the n bytes of its form-5 code (the data
// as they are for form 5, the rows coded otherwise). False, with nothing
// written, when the rows are missing or cannot be coded.
bool definePattern(KLXPageCommand& writer, const OneBitPattern& pattern, long form, bool colour);
// Removes it: 0;0;0;0;0;5 "sp{E" and 3;2;1 "cpE" in colour, 0;0;0;0;5
// "sp{E" and 0;0;100 "spE" in monochrome.
void undefinePattern(KLXPageCommand& writer, bool colour);

}  // namespace klxpage
