#pragma once
// Mark bitmap transfer: the strength a mark is printed at and the pixel
// forms the vector devices send a mark bitmap in. A mark bitmap holds
// premultiplied R, G, B, A pixels in rows of width x 4 bytes, opaque white
// where nothing was drawn; an unmarked pixel is one whose red, green and
// blue are all 255. The forms are read from the bitmap and written to a
// buffer of the caller's, never in place.

#include <cstdint>

namespace platform::gfx {
class Context;
}

namespace filter::security {

struct MarkPixels {
    const uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// The mark kind of a stamp, whose density applies; other kinds print at
// full strength.
inline constexpr int16_t kStampMarkKind = 1;

// The alpha of a marked pixel in the alpha forms: density x 255 / the
// model's maximum (6 for a maximum of 0 or 6, or below 0), in single
// precision, truncated; 255 for other kinds. A density beyond 0 to the
// maximum is held to it.
int markAlpha(int16_t kind, int density, int densityMax);
// The strength factor of the forms without alpha: density / maximum, with
// 0.1 for density 1 and 1.0 for density 6 on a maximum of 0 or 6; 1.0 for
// other kinds.
float markStrength(int16_t kind, int density, int densityMax);

// 0.299 R + 0.587 G + 0.114 B in double precision.
double markLuminance(const uint8_t* pixel);
// As a byte: rounded to single precision, 255 above 255, else truncated.
uint8_t luminanceByte(double luminance);

// R, G, B, A with A 0 for an unmarked pixel and alpha for the others; with
// gray, R, G and B become the luminance byte. out: width x height x 4.
void toAlphaPixels(const MarkPixels& mark, uint8_t* out, int alpha, bool gray);
// Unmarked pixels white, the others' R, G and B times strength, truncated;
// outBytes 3 (R, G, B) or 4 (the fourth byte the bitmap's).
void toStrengthPixels(const MarkPixels& mark, uint8_t* out, float strength, int outBytes);
// One byte of toner a pixel (0 prints nothing) for the page language: with
// threshold, 0 where the luminance in single precision is 255 or more, else
// 255; otherwise (255 - L) x strength truncated, 0 for L of 255 or more.
void toTonerBytes(const MarkPixels& mark, uint8_t* out, float strength, bool threshold);
// One gray byte a pixel (255 white) for the rendering library: with
// threshold, 255 where the luminance is 255 or more, else 0; otherwise
// 255 - (255 - L) x strength truncated (L truncated when strength is 1),
// 255 for L of 255 or more.
void toGrayBytes(const MarkPixels& mark, uint8_t* out, float strength, bool threshold);
// Gray and alpha pairs from the pixels of toAlphaPixels (gray taken as the
// luminance of their R, G, B). out: width x height x 2.
void toGrayAlphaPairs(const uint8_t* alphaPixels, int32_t width, int32_t height, uint8_t* out);

// Images drawn unsmoothed: anti-aliasing off by the switch the running OS
// version has, interpolation none.
void drawImagesUnsmoothed(platform::gfx::Context& ctx);

}  // namespace filter::security
