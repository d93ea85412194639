#pragma once
// The values of the job and page records of sets 03 and 04: media codes,
// paper sources, the colour-mode byte, offsets, the minimum page height
// with its appended empty bands, custom sizes and the colour control.

#include <array>
#include <cstdint>

namespace filter::job {
class GlobalVPParams;
}

namespace filter::hostbase {

// Media codes A and B by the model's paper-type mode and the converted
// paper type t.
uint8_t mediaA(int paperTypeMode, int16_t t);
uint8_t mediaB(int paperTypeMode, int16_t t, bool set04);
// The paper-source byte; set 04 knows source 7.
uint8_t source03(const filter::job::GlobalVPParams& params, int16_t printerPaper, bool set04);
uint8_t colourModeByte(const filter::job::GlobalVPParams& params);
// The page offsets in dots: base + trunc(dpi x O / 25.4) in every print mode.
struct Offsets03 {
    int32_t first = 0;
    int32_t second = 0;
};
Offsets03 offsets03(const filter::job::GlobalVPParams& params, long bindX, long bindY);

// The page lines and the empty bands appended to reach the model's minimum
// height, which is bounded to the 16-bit line fields.
struct PageHeight {
    int32_t lines = 0;
    int16_t dummyBands = 0;
};
PageHeight pageHeight03(const filter::job::GlobalVPParams& params);

// Custom size across and along the feed direction: set 03 in millimetres
// (across limited), set 04 in dots (across limited). 0, 0 for a standard
// paper in set 04; set 03 limits a standard paper's across value too.
struct FeedSize {
    int32_t across = 0;
    int32_t along = 0;
};
FeedSize customSize03(const filter::job::GlobalVPParams& params, int16_t paperCode);
FeedSize customSize04(const filter::job::GlobalVPParams& params, int16_t paperCode);
// The blank page's size: two-sided custom papers only, millimetres, no limit.
FeedSize blankSize03(const filter::job::GlobalVPParams& params, int16_t paperCode);

// The colour control's screen values S1 to S8.
std::array<uint8_t, 8> screenValues(int16_t halftone, int16_t method);
uint8_t gammaByte(int16_t revision);

}  // namespace filter::hostbase
