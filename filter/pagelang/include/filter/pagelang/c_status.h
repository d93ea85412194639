#pragma once
// CStatus: the graphics state a vector device last sent, read from the
// interpreter's state and compared with what was sent, so that only changes
// reach the virtual set operations of the device's own cache.

#include <array>
#include <cstdint>
#include <vector>

#include "filter/interp/gfx_color.h"

class GfxState;

namespace filter::job {
class GlobalVPParams;
}

// A colour as the page language takes it: each component 0 to 255.
struct RGBColor {
    uint16_t r;
    uint16_t g;
    uint16_t b;
};

// One 8 x 8 screen tile: row y is byte y, column x is bit 0x80 >> x.
using ScreenPattern = std::array<uint8_t, 8>;

// The 65 screen tiles of 300 and 600 dpi; tile p has exactly p bits set.
const ScreenPattern& pattern2_300(int level);
const ScreenPattern& pattern2_600(int level);

class CStatus {
public:
    // params is the job's (not owned, it outlives the cache).
    CStatus(filter::job::GlobalVPParams& params, uint8_t alphaBlendMode);
    virtual ~CStatus() = default;
    CStatus(const CStatus&) = delete;
    CStatus& operator=(const CStatus&) = delete;

    virtual void LineStatus(GfxState*) {}
    // Sends the state's miter limit when it differs from the one sent.
    virtual void MiterLimit(GfxState* state);
    // Sends the state's dash when it differs; the result of the last send.
    virtual int LineDash(GfxState* state);
    // Sends "no dash" once when a dash was sent.
    virtual void LineDash();
    virtual void Clip(GfxState*) {}
    virtual void SetColor(RGBColor, long /*kind*/, long /*patternState*/, unsigned char /*flag*/) {}
    // The colour for a drawing of that kind (1 text, 2 stroke, 3 fill and
    // image, others for image cases), handed to SetColor.
    virtual void Color(GfxState* state, long kind, unsigned char flag);
    virtual void WriteFunction(GfxState*, long a, long b, long c);
    virtual void Pattern(GfxState*, long) {}
    virtual void SetMaskPattern(unsigned char value) { maskPattern_ = value; }
    virtual void SetStrokeColor(GfxRGB* color);
    virtual void Opacity(double alpha, long kind);
    virtual void Reset() {}
    // 0 where the screen of that level (255 lightest) has its bit set, else 255.
    virtual uint8_t GetBit(unsigned char level, long x, long y);
    virtual float GetLastGrayColor() { return 0.0f; }
    virtual void SetLastGrayColor(float) {}
    virtual void SetMiterLimit(int16_t) {}
    virtual int SetLineDash(GfxState*, double*, long, double) { return 1; }
    virtual void SetClip(void*) {}
    virtual void SetWriteFunction(long, long) {}
    virtual void SetPattern(long, void*) {}
    virtual void SetOpacity(const uint8_t*, long, long) {}
    virtual void SetAlphaBlend(double) {}

    // The screen table this job draws with (see pattern2_300).
    const ScreenPattern& screenPattern(int level) const;
    // Whether a dash of one or more entries is the last one sent.
    bool holdsDashArray() const { return !dashArray_.empty(); }

protected:
    filter::job::GlobalVPParams& params_;
    int16_t lineWidth_ = 0;
    int16_t lineJoin_ = 0;
    int16_t lineCap_ = 0;
    int16_t miterLimit_ = 0;
    std::vector<double> dashArray_;
    int32_t dashCount_ = 0;
    double dashPhase_ = 0.0;
    uint8_t maskPattern_ = 0;
    GfxRGB patternColor_{};
    uint8_t dashResult_ = 1;
    uint8_t alphaBlendMode_ = 0;
};
