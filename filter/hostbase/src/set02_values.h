#pragma once
// The values of set 02's job and page records: media, page offsets, custom
// sizes and the page's band figures.

#include <cstdint>

namespace filter::job {
class GlobalVPParams;
}

namespace filter::hostbase {

// The kinds of the closing records of sets 02 to 04.
inline constexpr uint8_t kEndPage02 = 'G';
inline constexpr uint8_t kEndJob02 = 'C';
inline constexpr uint8_t kEndDoc02 = 'A';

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

// Custom-size dots as millimetres: at 300 dpi on a model in avoid-memory
// mode (when superLowCase), else at the drawing mode's dpi, plus 0.9 on
// models that round custom sizes up, truncated.
int32_t millimetres(const filter::job::GlobalVPParams& params, int dots, bool superLowCase);

// Custom width and height in millimetres, the width limited by the model.
struct Size02 {
    int32_t width = 0;
    int32_t height = 0;
};
Size02 customSize02(const filter::job::GlobalVPParams& params, int16_t paperCode);

// The page-data byte of a start of page, which also sets the job's screen
// kind: 0 and screen 0 in the mono form; on a mono page of the colour form
// 0x20 with the transmission mode and the N-bit setting, screen 4; on a
// colour page the page's data mode.
uint8_t pageDataByte02(filter::job::GlobalVPParams& params, bool colourForm, bool colourPage);

// The copies field: 1 when the printer makes the copies from stored data.
int32_t copies02(const filter::job::GlobalVPParams& params);
// The duplex-flags byte: blank page bit 0, back side bit 1, on two-sided jobs.
uint8_t duplexFlags02(const filter::job::GlobalVPParams& params);

}  // namespace filter::hostbase
