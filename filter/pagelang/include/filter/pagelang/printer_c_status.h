#pragma once
// PrinterCStatus: the state cache of the page-language device, writing
// each change as KLX/Page state commands and keeping what it last wrote so
// that a command equal to the last one is not written again.

#include <cstdint>

#include "filter/pagelang/c_status.h"

class KLXPageCommand;

class PrinterCStatus : public CStatus {
public:
    // Line widths are sent as at most this many dots.
    static constexpr int16_t kLineWidthMax = 32767;

    // writer and params are the device's (not owned; they outlive the cache).
    PrinterCStatus(KLXPageCommand* writer, filter::job::GlobalVPParams& params, unsigned char alphaBlendMode);
    ~PrinterCStatus() override = default;

    void LineStatus(GfxState* state) override;
    void SetColor(RGBColor color, long kind, long patternState, unsigned char flag) override;
    // Page start: width 1, cap 0 and join 0, which "lwG" leaves in the printer.
    void Reset() override;
    float GetLastGrayColor() override { return lastGray_; }
    void SetLastGrayColor(float gray) override { lastGray_ = gray; }
    void SetMiterLimit(int16_t limit) override;
    // Always 1.
    int SetLineDash(GfxState* state, double* dash, long count, double phase) override;
    void SetClip(void*) override {}
    void SetWriteFunction(long function, long value) override;
    // Printer function reg (1, 2, 3, 5 or 20, as written in "wfE") was
    // written without the cache: its next change is written whatever the
    // cache held.
    void forgetWriteFunction(long reg);
    void SetPattern(long, void*) override {}
    void SetOpacity(const uint8_t* pattern, long kind, long level) override;
    void SetAlphaBlend(double alpha) override;
    // Ends an opacity: written on every call.
    virtual void ResetOpacity();

private:
    bool colourPage() const;
    void setColorOnColourPage(RGBColor color, long kind, long patternState);
    void setColorOnMonoPage(RGBColor color, long kind, long patternState, unsigned char flag);
    int32_t& writeFunctionCache(long reg);

    KLXPageCommand* writer_;
    RGBColor colors_[3]{};
    int32_t selectionKind_ = 255;
    int32_t selectionPatternState_ = 1;
    int32_t monoSelector_ = 255;
    float lastGray_ = 255.0f;
    // The gray of the colour grayOf_, which no command changes.
    RGBColor grayOf_{255, 255, 255};
    float grayOfColor_ = 255.0f;
    int32_t fillPatternState_ = 255;
    int32_t strokePatternState_ = 255;
    // The last value written to the printer's write functions 1, 2, 3, 5
    // and 20, by the function number as written.
    int32_t writeFunctions_[5]{};
    int32_t opacityKind_ = 3;
    int32_t opacityLevel_ = 64;
    int32_t alphaValue_ = 255;
    int32_t alphaActive_ = 0;
};
