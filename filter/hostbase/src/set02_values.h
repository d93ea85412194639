#pragma once
// The values of set 02's job and page records: media, page offsets, custom
// sizes and the page's band figures.

#include <cstdint>

namespace filter::job {
class GlobalVPParams;
}

namespace filter::hostbase {

// The media byte of set 02's start of job, by paper type.
uint8_t media02(int16_t paperType);
// The paper-source byte of sets 01 to 04.
uint8_t source02(int16_t feeder);

// First and second offsets in dots: side, reverse transfer, rotate 180 and
// binding width applied, each limited to +-30 mm.
struct Offsets {
    int32_t first = 0;
    int32_t second = 0;
};
inline constexpr int32_t kOffsetLimitMm = 30;
// The same in millimetres, before conversion to dots.
Offsets offsetsMm(const filter::job::GlobalVPParams& params, long bindX, long bindY);
Offsets offsets02(const filter::job::GlobalVPParams& params, long bindX, long bindY);

// Custom width and height in millimetres, the width limited by the model.
struct Size02 {
    int32_t width = 0;
    int32_t height = 0;
};
Size02 customSize02(const filter::job::GlobalVPParams& params, int16_t paperCode);

// The copies field: 1 when the printer makes the copies from stored data.
int32_t copies02(const filter::job::GlobalVPParams& params);
// The duplex-flags byte: blank page bit 0, back side bit 1, on two-sided jobs.
uint8_t duplexFlags02(const filter::job::GlobalVPParams& params);

}  // namespace filter::hostbase
