#pragma once
// Small pieces of image drawing that both vector devices use: the CTM guard, the size cap's message, gray and ink
// of a pixel, and the byte count and skip of an inline image.

#include <cstdint>

class GfxState;
class PDFStream;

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
