#pragma once
// Turning, mirroring and nearest scaling of images into device orientation,
// one family of functions per pixel layout, with the 1-bit bit tables and
// the glyph-cell rotation.

#include <array>
#include <cstdint>
#include <optional>

#include "render/core/font_cache.h"
#include "render/core/memory.h"
#include "render/geometry/matrix.h"
#include "render/vora_records.h"

namespace render::image {

using render::CImageCell;
using vora::VORAColor;
using vora::VORAImage;

// Who owns the source's pixel data after a family call.
// kKeep: the caller keeps it; the result always has its own block and the
//   source is never scaled.
// kTake: the family owns it from the call on and releases it exactly once on
//   every road, success or failure (an unrotated result may share it instead);
//   the source descriptor's baseAddr is null afterwards. The source is also
//   scaled by the matrix's scale factor.
enum class Consume : int16_t { kKeep = 0, kTake = 1 };

// The 4-bit family always takes its source; the flag only says whether the
// source is scaled by the matrix's scale factor.
enum class FourBitTake : int16_t { kAtSize = 0, kScaled = 1 };

// The eight members every family has, chosen from the matrix.
enum class Member : uint8_t {
    kRotate90,
    kRotate180,
    kRotate270,
    kRotate0,
    kReflective90,
    kReflective180,
    kReflective270,
    kReflective0,
    kScaling,
};

// Images whose pixel blocks pass this are refused as if memory ran out.
constexpr uint64_t kMaxImageBytes = uint64_t{1} << 30;

// Bytes of one packed row of width pixels of a depth code: (w + 7) / 8,
// (w + 1) / 2, w, 2w and 4w for depths 1, 4 and 104, 8, 108 and 255, 254,
// 24 and 124; 0 for a code with no layout.
uint64_t packedRowBytes(uint8_t depth, int32_t width);

// The member of the four unit classes (-3, 2, -2, 3); kScaling for any other.
Member unitMember(const GMatrix& m);
// Class -3, 2, -2, 3 first, then the four reflections by exact comparison,
// else kScaling.
Member chooseMember(const GMatrix& m);

// A result of a family: its own data block (or the source's, for an
// unrotated kTake result), owned by the caller. nullopt when memory ran out,
// a size passed kMaxImageBytes or the matrix cannot be served.
using Rotated = std::optional<VORAImage>;

// 24 and 124: one 32-bit word a pixel, rows 4 x width apart.
Rotated RotateRGBImage(VORAImage* image, const GMatrix* m, Consume consume, int32_t ignored = 0);
// 8, 108, 255: one byte a pixel, rows width apart; the result gets depth.
Rotated Rotate8bitImage(VORAImage* image, const GMatrix* m, Consume consume, uint8_t depth, int32_t ignored = 0);
Rotated RotateGrayImage(VORAImage* image, const GMatrix* m, Consume consume);
// 254: two bytes a pixel, rows 2 x width apart; the result gets depth.
Rotated Rotate2bitImage(VORAImage* image, const GMatrix* m, Consume consume, uint8_t depth, int32_t ignored = 0);
Rotated RotateGrayplusImage(VORAImage* image, const GMatrix* m, Consume consume);
// 4 and 104, rows rowBytes apart: always takes the source; the result holds
// one byte (0 to 15) a pixel, depth 8 (from 4) or 108 (from 104).
Rotated Rotate4bitImage(VORAImage* image, const GMatrix* m, FourBitTake take, int32_t ignored = 0);
// 1: one bit a pixel, rows (width + 7) / 8 apart; result rows likewise, spare
// bits 0. Serves only the eight unit forms and the four right-angle turns
// times the scale factor.
Rotated Rotate1bitImage(VORAImage* image, const GMatrix* m, Consume consume, int32_t ignored = 0);

// The members of the byte families, by pixel size 4, 1 or 2; depth goes to
// the result (the 32-bit family passes the source's).
Rotated rotateBytes(Member member, int pixelBytes, VORAImage* image, Consume consume, uint8_t depth);
// Nearest scaling by s (by 1 when scale is false) then the turn that m times
// s asks for; any other matrix gives the scaled block unturned.
Rotated scaleBytes(int pixelBytes, VORAImage* image, const GMatrix* m, Consume consume, uint8_t depth, bool scale);

// The 16.16 step and scaled size of nearest scaling; nullopt for a scale
// that is not a finite positive number or a size past int32 range.
struct ScaleGrid {
    int32_t width;
    int32_t height;
    int64_t step;
};
std::optional<ScaleGrid> scaleGrid(int32_t width, int32_t height, float s, bool scale);

// Bit tables of the 1-bit turns.
extern const std::array<uint8_t, 256> RevTbl;
// Byte k (bits 8k to 8k + 7) is 0x80 when bit 3 - k of the index is set.
extern const std::array<uint32_t, 16> Rot270Tbl8x8;
// Byte k is 0x01 when bit k of the index is set.
extern const std::array<uint32_t, 16> Rot90Tbl8x8;

// The 1-bit members: source rows (width + 7) / 8 apart, result blocks
// zero-filled by the caller with the sizes of resultSize1bit.
void Rotate90(int32_t width, int32_t height, const uint8_t* source, uint8_t* result);
void Rotate270(int32_t width, int32_t height, const uint8_t* source, uint8_t* result);
void Rotate180(int32_t width, int32_t height, const uint8_t* source, uint8_t* result);
void Rotate0(int32_t width, int32_t height, const uint8_t* source, uint8_t* result);
void ReflectiveRotate180(int32_t width, int32_t height, const uint8_t* source, uint8_t* result);
void ReflectiveRotate0(int32_t width, int32_t height, const uint8_t* source, uint8_t* result);
// The transposing reflections need a scratch copy: false (result untouched)
// when it cannot be had.
bool ReflectiveRotate90(int32_t width, int32_t height, const uint8_t* source, uint8_t* result);
bool ReflectiveRotate270(int32_t width, int32_t height, const uint8_t* source, uint8_t* result);
// Mirrors every row in place, spare bits kept 0.
void ReflectiveBitmap(int32_t width, int32_t height, uint8_t* bytes);
// Nearest scaling of a 1-bit image into result (width, height, rowBytes and
// a new zero-filled block, or null data when memory runs out or the size is
// refused). The source is never released.
void ScaleBitmap(int32_t width, int32_t height, const uint8_t* source, float s, VORAImage* result, bool scale,
                 bool ignored = false);

// The glyph turned for m (scaled by its scale factor when scale is set) as
// a glyph cell owning its new data, with the position of the glyph's top-left
// corner inside the cell; null for a matrix outside the twelve forms, a cell
// side past 16 bits or when memory runs out. The glyph bytes stay the
// caller's.
Owned<CImageCell> RotateImageCache(int16_t width, int16_t height, const uint8_t* glyph, const GMatrix* m,
                                   uint8_t scale);

// The services-table shapes of the turns, for the core's band layers, screens
// and glyph cache: a new record from VORAMem_Alloc (or cell) the caller
// frees, or null. The source stays the caller's; with share set an unturned
// result shares its data.
CImageCell* serviceRotateImageCache(int16_t width, int16_t height, const uint8_t* data, const GMatrix* matrix,
                                    uint8_t flag);
VORAImage* serviceRotate1bitImage(const VORAImage* image, const GMatrix* matrix, uint8_t share, uint8_t flag);
// The byte turns always give new data: rows packed at width pixels of 1
// (8, 108, 255), 2 (254) or 4 bytes (24, 124), the source's depth kept.
VORAImage* serviceRotateGrayImage(const VORAImage* image, const GMatrix* matrix, uint8_t flag);
VORAImage* serviceRotateRGBImage(const VORAImage* image, const GMatrix* matrix, uint8_t flag, uint8_t flag2);
VORAImage* serviceRotateGrayplusImage(const VORAImage* image, const GMatrix* matrix, uint8_t flag);

// Whole-image 1-bit turns into the destination's cleared block (sized by
// the caller): RotateImage90 turns by 270, RotateImage270 by 90.
void RotateImage90(const VORAImage* source, VORAImage* destination);
void RotateImage180(const VORAImage* source, VORAImage* destination);
void RotateImage270(const VORAImage* source, VORAImage* destination);
// One line of a turned 1-bit image, rows rowBytes apart, most significant
// bit first, bits past the segment 0: column x from y0 down to y1, from y1
// up to y0, row y from x1 back to x0.
void RotateRaster90(const VORAImage* image, int32_t x, int32_t y0, int32_t y1, uint8_t* out);
void RotateRaster270(const VORAImage* image, int32_t x, int32_t y0, int32_t y1, uint8_t* out);
void RotateRaster180(const VORAImage* image, int32_t y, int32_t x0, int32_t x1, uint8_t* out);
// Many lines at once, read in place: out row j (rowBytes apart, (y1 - y0 +
// 8) / 8 bytes written, bits past the segment 0) is RotateRaster90's line
// of column x1 - j, or RotateRaster270's of column x0 + j. Every pixel
// named lies inside the image.
void RotateBlock90(const VORAImage* image, int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint8_t* out,
                   size_t rowBytes);
void RotateBlock270(const VORAImage* image, int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint8_t* out,
                    size_t rowBytes);

// Bytes of a zero-filled block of rows x rowBytes, or null when the product
// passes kMaxImageBytes or memory runs out.
uint8_t* allocImageBlock(uint64_t rowBytes, uint64_t rows, bool clear);

}  // namespace render::image
