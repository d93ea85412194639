// Band conversion of the sheet into 64-line host-based bands with a white
// margin, upright or turned a quarter turn clockwise.

#include <algorithm>
#include <cstring>

#include "filter/bitmap/pixel_conversion.h"

namespace filter::bitmap {
namespace {

enum class Form { RGBX, XRGB, RGBToGray, Gray };

constexpr size_t dstPixelSize(Form f)
{
    return f == Form::RGBX || f == Form::XRGB ? 4 : 1;
}

constexpr size_t srcPixelSize(Form f)
{
    return f == Form::Gray ? 1 : 4;
}

template <Form F>
inline void putPixel(const uint8_t* sp, uint8_t* dp, uint8_t x)
{
    if constexpr (F == Form::RGBX) {
        dp[0] = sp[0];
        dp[1] = sp[1];
        dp[2] = sp[2];
        dp[3] = x;
    } else if constexpr (F == Form::XRGB) {
        dp[0] = x;
        dp[1] = sp[0];
        dp[2] = sp[1];
        dp[3] = sp[2];
    } else if constexpr (F == Form::RGBToGray) {
        const double l = luminance(sp[0], sp[1], sp[2]);
        dp[0] = l > 255.0 ? 255 : static_cast<uint8_t>(l);
    } else {
        dp[0] = sp[0];
    }
}

template <Form F>
void whiteRow(uint8_t* row, size_t rowBytes, uint8_t x)
{
    std::memset(row, 0xFF, rowBytes);
    if constexpr (F == Form::RGBX || F == Form::XRGB) {
        const size_t at = F == Form::RGBX ? 3 : 0;
        for (size_t i = 0; i + 4 <= rowBytes; i += 4) {
            row[i + at] = x;
        }
    }
}

template <Form F, bool Turn>
void convertBand(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w, int h,
                 int dstRowBytes, int H, uint8_t x)
{
    if (dst == nullptr || dstRowBytes <= 0) {
        return;
    }
    const auto rowBytes = static_cast<size_t>(dstRowBytes);
    const int64_t m = std::max(setup.margin, 0);
    const int64_t n = Turn ? w : h;       // data lines
    const int64_t across = Turn ? h : w;  // data pixels of a line
    const auto rowPixels = static_cast<int64_t>(rowBytes / dstPixelSize(F));
    const int64_t count = std::clamp<int64_t>(std::min(across, rowPixels - m), 0, INT32_MAX);
    const auto srcPitch = static_cast<int64_t>(srcRowBytes);
    const int64_t first = setup.reverseTransfer ? int64_t{H} - s - kBandLines : s;
    for (int k = 0; k < kBandLines; ++k) {
        uint8_t* row = dst + static_cast<size_t>(k) * rowBytes;
        whiteRow<F>(row, rowBytes, x);
        const int64_t y = first + k;
        if (src == nullptr || y < 0 || y >= H || y < m || y >= m + n || w <= 0 || h <= 0) {
            continue;
        }
        uint8_t* dp = row + static_cast<size_t>(m) * dstPixelSize(F);
        if constexpr (!Turn) {
            const uint8_t* sp = src + (y - m) * srcPitch;
            for (int64_t i = 0; i < count; ++i, dp += dstPixelSize(F), sp += srcPixelSize(F)) {
                putPixel<F>(sp, dp, x);
            }
        } else {
            // One source column, read from the bottom line upward.
            const uint8_t* sp = src + (h - 1) * srcPitch + (y - m) * static_cast<int64_t>(srcPixelSize(F));
            for (int64_t i = 0; i < count; ++i, dp += dstPixelSize(F), sp -= srcPitch) {
                putPixel<F>(sp, dp, x);
            }
        }
    }
}

}  // namespace

void convertData(const BandSetup& setup, bool colorPage, bool dependCMM, bool rgbDrawing, const uint8_t* src,
                 uint8_t* dst, int s, int srcRowBytes, int w, int h, int dstRowBytes, int dstWidth, int H, char x,
                 unsigned char turn)
{
    if (colorPage) {
        if (dependCMM) {
            (turn == 0 ? convertDataColor0XRGB : convertDataColor90XRGB)(setup, src, dst, s, srcRowBytes, w, h,
                                                                         dstRowBytes, dstWidth, H, x, turn);
        } else {
            (turn == 0 ? convertDataColor0 : convertDataColor90)(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes,
                                                                 dstWidth, H, x, turn);
        }
    } else if (rgbDrawing) {
        (turn == 0 ? convertDataMono0GCRGBtoGray : convertDataMono90GCRGBtoGray)(setup, src, dst, s, srcRowBytes, w, h,
                                                                                 dstRowBytes, dstWidth, H, turn);
    } else {
        (turn == 0 ? convertDataMonochrome0 : convertDataMonochrome90)(setup, src, dst, s, srcRowBytes, w, h,
                                                                       dstRowBytes, dstWidth, H, turn);
    }
}

void convertDataColor0(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w, int h,
                       int dstRowBytes, int /*dstWidth*/, int H, char x, unsigned char /*turn*/)
{
    convertBand<Form::RGBX, false>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, static_cast<uint8_t>(x));
}

void convertDataColor90(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w, int h,
                        int dstRowBytes, int /*dstWidth*/, int H, char x, unsigned char /*turn*/)
{
    convertBand<Form::RGBX, true>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, static_cast<uint8_t>(x));
}

void convertDataColor0XRGB(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w,
                           int h, int dstRowBytes, int /*dstWidth*/, int H, char x, unsigned char /*turn*/)
{
    convertBand<Form::XRGB, false>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, static_cast<uint8_t>(x));
}

void convertDataColor90XRGB(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w,
                            int h, int dstRowBytes, int /*dstWidth*/, int H, char x, unsigned char /*turn*/)
{
    convertBand<Form::XRGB, true>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, static_cast<uint8_t>(x));
}

void convertDataMono0GCRGBtoGray(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes,
                                 int w, int h, int dstRowBytes, int /*dstWidth*/, int H, unsigned char /*turn*/)
{
    convertBand<Form::RGBToGray, false>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, 0);
}

void convertDataMono90GCRGBtoGray(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes,
                                  int w, int h, int dstRowBytes, int /*dstWidth*/, int H, unsigned char /*turn*/)
{
    convertBand<Form::RGBToGray, true>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, 0);
}

void convertDataMonochrome0(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w,
                            int h, int dstRowBytes, int /*dstWidth*/, int H, unsigned char /*turn*/)
{
    convertBand<Form::Gray, false>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, 0);
}

void convertDataMonochrome90(const BandSetup& setup, const uint8_t* src, uint8_t* dst, int s, int srcRowBytes, int w,
                             int h, int dstRowBytes, int /*dstWidth*/, int H, unsigned char /*turn*/)
{
    convertBand<Form::Gray, true>(setup, src, dst, s, srcRowBytes, w, h, dstRowBytes, H, 0);
}

}  // namespace filter::bitmap
