#pragma once
// IMMDCStatus: the state cache of the rendering-library device, setting each changed colour, screen, logical
// function and line attribute through the facade with the library job's handle.

#include <cstddef>
#include <cstdint>

#include "filter/pagelang/c_status.h"

class PageCommand;

namespace filter::renderdev {

class VORA;

// Longest dash array handed to the library; longer arrays are cut.
inline constexpr long kMaxDashSegments = 255;

// The line width after the model's minimum-width correction for the job's drawing mode (filled rectangles use it
// too); a width of 0 is not raised here.
int32_t dotCorrectedWidth(const filter::job::GlobalVPParams& params, int32_t width);

class IMMDCStatus : public CStatus {
public:
    // writer (for getScale), params and facade belong to the device and outlive the cache; job is the library job's
    // handle, passed last to every call.
    IMMDCStatus(PageCommand* writer, filter::job::GlobalVPParams& params, VORA* facade, uint64_t job,
                unsigned char alphaBlendMode);
    ~IMMDCStatus() override = default;

    void LineStatus(GfxState* state) override;
    void SetColor(RGBColor color, long kind, long patternState, unsigned char flag) override;
    // Page start: fixed line attributes, no dash, screen off, logical function 168 and black.
    void Reset() override;
    float GetLastGrayColor() override { return static_cast<float>(lastGray_); }
    void SetLastGrayColor(float gray) override { lastGray_ = gray; }
    void SetMiterLimit(int16_t limit) override;
    // Always 1.
    int SetLineDash(GfxState* state, double* dash, long count, double phase) override;
    void SetClip(void*) override {}
    void SetWriteFunction(long function, long value) override;
    void SetPattern(long, void*) override {}
    // pattern: 8 bytes, one per row of the 8 x 8 one-bit screen.
    void SetOpacity(const uint8_t* pattern, long kind, long level) override;
    void SetAlphaBlend(double alpha) override;
    // Ends an opacity; nothing is cached.
    virtual void ResetOpacity();

private:
    bool hostBasedMono() const;
    bool hostBasedColourOrS04() const;
    // Colour calls take the RGBX record (else the one-byte gray form).
    bool rgbxColourForm() const;
    void screenOff();
    void setGray(uint8_t value);
    void setRgb(uint8_t r, uint8_t g, uint8_t b);

    PageCommand* writer_;
    VORA* facade_;
    uint64_t job_;
    RGBColor rgb_{0, 0, 0};
    double lastGray_ = 0.0;
    int32_t logicalFunction_ = 204;
    int32_t patternState_ = 0;
    int32_t opacityLevel_ = 0;
};

}  // namespace filter::renderdev
