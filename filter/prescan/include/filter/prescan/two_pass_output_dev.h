#pragma once
// TwoPassOutputDev: the device of the pre-scan pass. It draws nothing; it
// keeps the page size and counts the images the pre-scan judges.

#include <cstdint>

#include "filter/interp/output_dev.h"

namespace filter::job {
class GlobalVPParams;
}

namespace filter::prescan {

class TwoPass;

class TwoPassOutputDev : public OutputDev {
public:
    // job (not owned, may be null) gives the page size and alpha support.
    TwoPassOutputDev(TwoPass* twoPass, filter::job::GlobalVPParams* job);
    ~TwoPassOutputDev() override;

    int upsideDown() override { return 0; }
    int useDrawChar() override { return 0; }
    int interpretType3Chars() override { return 0; }
    void startPage(int pageNum, GfxState* state) override;
    void drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height, GfxImageColorMap* colorMap,
                   int* maskColors, int inlineImg, int kind) override;
    int isSupportAlphaBlend() override { return alphaBlend_ ? 1 : 0; }
    int isOk() { return 1; }

    // The job's page size in points and the current page in device units.
    int32_t jobPageWidth() const { return jobWidth_; }
    int32_t jobPageHeight() const { return jobHeight_; }
    uint32_t pageWidth() const { return pageWidth_; }
    uint32_t pageHeight() const { return pageHeight_; }

private:
    // Places a qualifying image and records it in its group.
    void recordPhoto(GfxState* state, PDFStream* str, int width, int height, GfxImageColorMap* colorMap);

    TwoPass* prescan_;
    int32_t jobWidth_ = 0;
    int32_t jobHeight_ = 0;
    bool alphaBlend_ = false;
    uint32_t pageWidth_ = 0;
    uint32_t pageHeight_ = 0;
};

}  // namespace filter::prescan
