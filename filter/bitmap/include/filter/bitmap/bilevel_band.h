#pragma once
// 1-bit band passes of the monochrome host-based printers: the toner-saving
// edge thinning and the 2 x 2 magnification, with their constant tables.

#include <array>
#include <cstddef>
#include <cstdint>

#include "render/byte_doubling.h"

namespace vora {
struct DSMImage;
}

namespace filter::bitmap {

// Each pixel of a byte doubled: the doubled high nibble, then the low one.
inline constexpr const std::array<std::array<uint8_t, 2>, 256>& Byte2Short = render::kByteDoubling;

// Thins a 1-bit band in place with codec::thinEdges, in groups of four
// lines from the top, at most sixteen (an incomplete last group is left
// alone). band holds bandBytes bytes: the
// band's lines and, when it has fewer than sixteen complete groups, the line
// after the last group (an extra converted line or zeros), which is read.
// When bandBytes does not hold that line the last group is thinned as if
// nothing lay below it. save receives the last group's last line as it was;
// next, when given, is the line below the sixteenth group.
void GetEdgeBand(int rowBytes, int lines, uint8_t* band, size_t bandBytes, uint8_t* save, const uint8_t* next);

// Bytes GetEdgeBand reads of band for these sizes.
size_t edgeBandBytesRead(int rowBytes, int lines);

// 2 x 2 magnification: every source row (src.height rows of src.rowBytes
// bytes, src.baseAddr) becomes two packed rows of 2 x rowBytes bytes at
// dst.baseAddr.
void Interpolation(const vora::DSMImage& src, const vora::DSMImage& dst);

// Fills the sheet with white at the first page of an N-up sheet: when
// (index - 1) is a multiple of nUp (its low 16 bits). An N-up count below 1,
// which the driver refuses earlier, counts as 1.
void firstMemset(uint8_t* buffer, unsigned long size, uint16_t unused, int index, uint16_t nUp);

// The data-provider release callback: frees data (gmalloc'ed) when given.
void DataProviderReleaseDataCallback(void* info, const void* data, size_t size);

}  // namespace filter::bitmap
