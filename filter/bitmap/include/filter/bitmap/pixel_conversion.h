#pragma once
// Pixel conversion of a drawn sheet into the raster forms of the bitmap
// path's page printers: 64-line host-based bands (RGBX, XRGB, gray) with a
// white margin, upright or turned a quarter turn clockwise; bi-level, ink
// gray and inverted rows; mirrored rows; luminance. Plain functions over
// caller buffers: they allocate nothing and keep no state.

#include <cstddef>
#include <cstdint>

namespace filter::bitmap {

// Luminance of R, G, B bytes, in double, in this order of operations.
inline double luminance(uint8_t r, uint8_t g, uint8_t b)
{
    return (0.299 * r + 0.587 * g) + 0.114 * b;
}

// The three products of luminance() by byte value, for the converters of
// whole sheets: the same values added in the same order.
struct LuminanceTables {
    double r[256];
    double g[256];
    double b[256];
    double of(const uint8_t* p) const { return (r[p[0]] + g[p[1]]) + b[p[2]]; }
};
const LuminanceTables& luminanceTables();

// Whether an R, G, B, X pixel is white (the fourth byte not read).
inline bool whitePixel(const uint8_t* p)
{
    return p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF;
}

// What the band converters read of the sheet object and the job.
struct BandSetup {
    int margin = 0;                // m, white dots around the page, below 64
    bool reverseTransfer = false;  // bands counted from the bottom of the page
};

inline constexpr int kBandLines = 64;

// Fills one 64-line band (64 x dstRowBytes bytes) of the host-based page.
// src is the sheet (w x h pixels, rows srcRowBytes apart); s is the band's
// start line, H the destination page height; x the attribute byte; turn
// non-zero for the quarter-turn forms. The form follows colorPage,
// dependCMM and rgbDrawing. Pixels past the row's end are never written and
// source lines outside 0..h-1 never read, whatever the sizes.
void convertData(const BandSetup& setup, bool colorPage, bool dependCMM, bool rgbDrawing, const uint8_t* src,
                 uint8_t* dst, int s, int srcRowBytes, int w, int h, int dstRowBytes, int dstWidth, int H, char x,
                 unsigned char turn);

// The eight forms, with the arguments of convertData.
void convertDataColor0(const BandSetup&, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w, int h,
                       int dstRowBytes, int dstWidth, int H, char x, unsigned char turn);
void convertDataColor90(const BandSetup&, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w, int h,
                        int dstRowBytes, int dstWidth, int H, char x, unsigned char turn);
void convertDataColor0XRGB(const BandSetup&, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w, int h,
                           int dstRowBytes, int dstWidth, int H, char x, unsigned char turn);
void convertDataColor90XRGB(const BandSetup&, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w, int h,
                            int dstRowBytes, int dstWidth, int H, char x, unsigned char turn);
void convertDataMono0GCRGBtoGray(const BandSetup&, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w,
                                 int h, int dstRowBytes, int dstWidth, int H, unsigned char turn);
void convertDataMono90GCRGBtoGray(const BandSetup&, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w,
                                  int h, int dstRowBytes, int dstWidth, int H, unsigned char turn);
void convertDataMonochrome0(const BandSetup&, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w, int h,
                            int dstRowBytes, int dstWidth, int H, unsigned char turn);
void convertDataMonochrome90(const BandSetup&, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w, int h,
                             int dstRowBytes, int dstWidth, int H, unsigned char turn);

// Row converters: lines rows, source rows srcRowBytes apart, destination
// rows packed.
// Ink gray (0 no ink): lines x w bytes.
void convertRGBtoGray(const uint8_t* src, uint8_t* dst, unsigned long srcRowBytes, int w, int lines);
// 1-bit (1 black) where luminance <= 127; lines x floor(w / 8) bytes, a
// last group of fewer than eight pixels is dropped.
void convertRGBtoBit(const uint8_t* src, uint8_t* dst, unsigned long srcRowBytes, int w, int lines);
// 1-bit where the gray byte is below 128; lines x dstBytesPerRow bytes.
void convertGrayToBit(const uint8_t* src, uint8_t* dst, unsigned long srcRowBytes, int dstBytesPerRow, int lines);
// Bitwise NOT of every byte: gray to ink gray.
void beforeCompressTrans(const uint8_t* src, uint8_t* dst, unsigned long srcRowBytes, int bytesPerRow, int lines);

// Mirrors, in place.
void flipData(uint8_t* buffer, int lines, int rowBytes, unsigned char fourBytePixels);
void makeMonoFlippedData(uint8_t* row, int length);
void makeRGBXColorFlippedData(uint8_t* row, int length);
void makeRGBColorFlippedData(uint8_t* row, int length);

}  // namespace filter::bitmap
