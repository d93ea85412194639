#pragma once
// Halftones of the bitmap path: 1-bit and 2-bit (multi-level) rows made from
// gray rows with the job's dither records.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace filter::bitmap {

// Byte layout of a dither record: W (threshold bytes a row) and H (rows),
// big-endian 16-bit each, two bytes not read here, then W x H thresholds.
inline constexpr size_t kDitherHeaderBytes = 6;

// Whether a record can be used: header present, W >= 1, H >= 1, the
// multi-level one with W a multiple of 3, and every threshold inside the
// record. Models are checked with it when they are loaded.
bool isValidDitherRecord(std::span<const uint8_t> record, bool multiLevel);

// The record of a job's dither matrix of width x height thresholds.
std::vector<uint8_t> ditherRecord(int width, int height, std::span<const uint8_t> thresholds);

// 1-bit rows (1 a dot, bit 7 leftmost), (width + 7) / 8 bytes a row, from
// lines packed rows of width gray bytes. x0 is the horizontal dither phase,
// y0 the page line of the first row; rgbDrawing inverts the source bytes
// first (ink gray drawn from an RGB sheet); gamma, when given, maps them
// (256 bytes). false, and nothing written, for a record that fails
// isValidDitherRecord.
bool MakeBareImage(std::span<const uint8_t> dither, bool rgbDrawing, int width, int lines, const uint8_t* src,
                   uint8_t* dst, int x0, int y0, const uint8_t* gamma);

// 2-bit levels (0 none to 3 full dot, bits 7-6 leftmost), (2 x width + 7) / 8
// bytes a row, ORed into dst, which the caller clears. As MakeBareImage
// otherwise, with three thresholds a pixel.
bool MakePGIImage(std::span<const uint8_t> dither, bool rgbDrawing, int width, int lines, const uint8_t* src,
                  uint8_t* dst, int x0, int y0, const uint8_t* gamma);

}  // namespace filter::bitmap
