#pragma once
// The mono library's run-length record of glyph and image-cache bitmaps:
// rows of the given row bytes, each coded as runs over its width in dots
// (whole white or black bytes taken eight dots at a time, so a run may count
// padding dots that the reader clips), grouped by the image library's group
// layer.

#include <cstddef>
#include <cstdint>

#include "render/mono/decoded.h"

namespace render::mono {

// Bytes the runs of one row take, exactly as PutRunLength writes them.
uint64_t CountRunLength(const uint8_t* row, int32_t width, int32_t rowBytes);
// Writes the row's runs at out (CountRunLength bytes); returns the bytes written.
uint64_t PutRunLength(const uint8_t* row, int32_t width, int32_t rowBytes, uint8_t* out);
// 1 when the rows' bytes are equal, else 0.
int32_t CmpScanline(const uint8_t* row, const uint8_t* other, int32_t bytes);

// The bytes of the row groups of a record, its length word left out.
uint64_t RunLengthSize(const uint8_t* raster, int32_t rowBytes, int32_t width, int32_t rows);
// Writes the row groups from the record's fifth byte on (RunLengthSize bytes).
void CreateRunLength(const uint8_t* raster, int32_t rowBytes, int32_t width, int32_t rows, uint8_t* record);

// A new record (VORAMem_Alloc, the caller's): a 32-bit length in host
// order counting itself, then the row groups. Null when the record would
// not be smaller than the raw rows, when its size passes 32 bits, for bad
// arguments (rowBytes under (width + 7) / 8) or when memory runs out.
uint8_t* RunLength_compress(int32_t width, int32_t rows, int32_t rowBytes, const uint8_t* raster);

// Decodes one row's runs (at most available bytes) into row, whose marks
// are ORed in; a run past the width is clipped there. Returns the bytes
// read; *cut is set when the runs ended before the width.
uint64_t RLSpread(const uint8_t* runs, uint64_t available, int32_t width, uint8_t* row, bool* cut);

// Decodes the groups that follow a record's length word (size bytes) into
// rows of rowBytes in output (capacity bytes, all zero on entry).
Decoded Runlength_decompress(int32_t width, int32_t rows, int32_t rowBytes, const uint8_t* groups, size_t size,
                             uint8_t* output, size_t capacity);

}  // namespace render::mono
