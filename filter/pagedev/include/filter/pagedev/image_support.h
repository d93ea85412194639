#pragma once
// Small pieces of image drawing that both vector devices use: the CTM guard, the size cap's message, gray and ink
// of a pixel, the byte count and skip of an inline image, web smoothing and photo correction of samples.

#include <cstdint>
#include <vector>

class GfxState;
class PageCommand;
class PDFStream;

namespace filter::job {
class GlobalVPParams;
}

namespace filter::pagedev {

// Photo correction of converted samples, run by the pre-scan object; the
// device fills it when the job has one. Both return 0 on success.
struct PhotoCorrection {
    void* context = nullptr;
    int32_t (*prepare)(void* context, long width, long height, unsigned long* scale) = nullptr;
    int32_t (*convert)(void* context, long form, long srcWidth, long srcHeight, long dstWidth, long dstHeight,
                       char* src, char* dst) = nullptr;
    // Counts an image the correction leaves alone (mono pages of the rendering-library device).
    void (*countImage)(void* context) = nullptr;
};

// Samples of one image: rows of width x components bytes.
struct SampleImage {
    std::vector<uint8_t>& data;
    int& width;
    int& height;
    int components;  // 3 (form 1) or 4 (form 5)
};

// Web smoothing: the samples scaled part of the way to (targetWidth, targetHeight) through the writer's bilinear
// scaling, when the model smooths that way, the job asks for it and colour holds. True when they were replaced.
bool smoothSamples(PageCommand& writer, filter::job::GlobalVPParams& params, bool colour, SampleImage image,
                   int32_t targetWidth, int32_t targetHeight);

// Photo correction through the pre-scan's hooks when the job smooths or asks for photo correction type 2. True when
// the samples were replaced (enlarged by the pre-scan's factor).
bool correctPhotoSamples(const PhotoCorrection& photo, filter::job::GlobalVPParams& params, SampleImage image);

}  // namespace filter::pagedev

namespace filter::pagedev::image_detail {

// Restores the six CTM values it saw on every way out of its scope.
class CTMGuard {
public:
    explicit CTMGuard(GfxState* state);
    ~CTMGuard();
    CTMGuard(const CTMGuard&) = delete;
    CTMGuard& operator=(const CTMGuard&) = delete;
    const double* saved() const { return saved_; }
    void restore();

private:
    GfxState* state_;
    double saved_[6];
};

// One "DEBUG:" line for an image dropped by the size cap.
void droppedOverCap(const char* what, int width, int height);

// (int)(255 - g) with g = 0.299 R + 0.587 G + 0.114 B.
uint8_t inkOf(uint8_t r, uint8_t g, uint8_t b);
uint8_t grayOf(uint8_t r, uint8_t g, uint8_t b);

// Bytes of an inline image's rows, ((width x bits + 7) / 8) x height; the
// largest count when that overflows (the stream's end stops the read), 0
// for sizes not above 0.
long long inlineBytes(long long width, long long height, long long bitsPerPixel);

// Drops count bytes of an inline image so the content stream goes on after it.
void skipInline(PDFStream* str, long long count);

}  // namespace filter::pagedev::image_detail
