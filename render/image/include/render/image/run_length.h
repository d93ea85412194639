#pragma once
// The run-length bitmap (compressed image form 3): 1-bit rows as groups of
// literal and repeated rows, each row as alternating runs of 0 and 1 bits.

#include <cstddef>
#include <cstdint>

namespace render::image {

// Bytes of a row of width 1-bit pixels.
inline uint64_t bitRowBytes(uint32_t width)
{
    return (static_cast<uint64_t>(width) + 7) / 8;
}

// Coded size of one row, exactly as PutRunLength writes it.
uint64_t CountRunLength(const uint8_t* row, uint32_t width);
// Codes one row at out (which must hold CountRunLength bytes); returns the
// bytes written.
uint64_t PutRunLength(const uint8_t* row, uint32_t width, uint8_t* out);
// True when two rows are byte-identical, padding bits included.
bool CmpScanline(const uint8_t* a, const uint8_t* b, uint64_t rowBytes);
// The group layer under RunLengthSize and CreateRunLength, for any
// library's row coder: code(row, out, context) codes one row at out, or
// only counts its bytes when out is null, and returns them. Rows lie
// rowBytes apart and are compared whole. Writes the groups at out (null:
// counts only) and returns their bytes.
using RunLengthRowCoder = uint64_t (*)(const uint8_t* row, uint8_t* out, const void* context);
uint64_t runLengthGroups(uint32_t rows, uint64_t rowBytes, const uint8_t* bits, uint8_t* out, RunLengthRowCoder code,
                         const void* context);
// The group bytes CreateRunLength writes for the bitmap.
uint64_t RunLengthSize(uint32_t width, uint32_t rows, const uint8_t* bits);
// Writes the groups at out (RunLengthSize bytes); returns the bytes written.
uint64_t CreateRunLength(uint32_t width, uint32_t rows, const uint8_t* bits, uint8_t* out);

// The compressed record of the bitmap: a 32-bit length word in host byte
// order counting itself, then the groups. Null when the record would not
// be smaller than the raw rows, when it would pass 4 GiB, or when memory
// runs out: the bitmap then stays raw. The caller frees the record with
// VORAMem_Free.
uint8_t* pMakeRunLength(int32_t width, int32_t rows, const uint8_t* bits);

// Decodes one coded row into row (zero-filled, bitRowBytes(width) bytes),
// reading at most codeBytes. Returns the bytes read, or 0 when the code ends
// early or a run passes the width.
uint64_t RLSpread(const uint8_t* code, uint64_t codeBytes, uint32_t width, uint8_t* row);

// Decodes groups (the record after its length word, groupBytes long) into
// rows of bitRowBytes(width) bytes at out, which holds outBytes and must be
// zero-filled. kImageCodeOk, or kImageCodeBad for a cut or corrupt stream,
// a run past the width, or an output area smaller than the rows.
int32_t gMakeRLBitmap(int32_t width, int32_t rows, const uint8_t* groups, uint64_t groupBytes, uint8_t* out,
                      uint64_t outBytes);

}  // namespace render::image
