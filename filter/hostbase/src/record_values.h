#pragma once
// Job values that several host-based records carry: resolution code, dpi,
// time code, paper source codes, custom sizes and the page offsets.

#include <cstdint>

namespace filter::job {
class GlobalVPParams;
}

namespace filter::hostbase {

// 1 for drawing mode 2, 0 for mode 1, 2 for any other.
uint8_t resolutionCode(int16_t drawingMode);
// 1200 for drawing mode 3, 600 for mode 2, 300 otherwise.
int32_t recordDpi(int16_t drawingMode);
// The dots added to a colour page's offsets: dpi / 6.
int32_t offsetBase(int16_t drawingMode);
// The dpi custom sizes are measured in: 600, 300, else 1200.
int32_t customDpi(int16_t drawingMode);
// Seconds modulo 65536, with 0 sent as 1 and 65535 as 65534.
uint16_t timeCode(long seconds);
// The current time's code.
uint16_t currentTimeCode();

// The first and second offsets in millimetres and the page lines of sets 00
// and 01 (the table by transport and orientation).
struct PageLines {
    int32_t first = 0;
    int32_t second = 0;
    int32_t lines = 0;  // L
    int32_t pad = 0;
    int32_t bands = 0;  // ceil(L / 64)
};
PageLines pageLines01(const filter::job::GlobalVPParams& params);
// An offset in millimetres as dots on the wire: colour pages base +
// trunc(dpi x O / 25.4), mono pages trunc((O + k) x dpi / 25.4).
int32_t offsetDots01(int32_t millimetres, bool colourPage, int32_t k, int16_t drawingMode);

// Custom width and height in millimetres for a custom paper (0, 0 else).
struct CustomSize {
    int32_t width = 0;
    int32_t height = 0;
};
CustomSize customSize01(const filter::job::GlobalVPParams& params, int16_t paperCode);

// A super-low mono model in avoid-memory mode.
bool avoidsMemory(const filter::job::GlobalVPParams& params);

// Such a model builds its job and page records at drawing mode 2 and goes
// back to mode 1 after them.
class AvoidMemoryMode {
public:
    explicit AvoidMemoryMode(filter::job::GlobalVPParams& params);
    ~AvoidMemoryMode();
    AvoidMemoryMode(const AvoidMemoryMode&) = delete;
    AvoidMemoryMode& operator=(const AvoidMemoryMode&) = delete;

private:
    filter::job::GlobalVPParams& params_;
    bool active_;
};

// a rounded up to a multiple of m.
constexpr int32_t roundUp(int32_t a, int32_t m)
{
    return (a + m - 1) / m * m;
}

}  // namespace filter::hostbase
