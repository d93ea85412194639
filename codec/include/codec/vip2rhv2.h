#pragma once
// The Vip2Rhv2 band plane coder: the plane form (8-bit and N-bit, forward
// and reverse), the gray plane form and the RGBX band form.
//
// Every coder writes only inside the capacity it is given and never
// allocates; all buffers stay the caller's. Results are kCodecOk or
// kCodecFailed (codec/results.h).

#include <cstddef>
#include <cstdint>

namespace codec::band {

// Parameters of the plane form.
struct Vip2Rhv2CompInfo {
    uint32_t lineBytes = 0;                  // W, samples per line
    uint32_t lineCount = 0;                  // H, lines
    int32_t form = 4;                        // 4: 8-bit, 5: N-bit; 2 requires an even W
    uint8_t bitsPerSample = 8;               // N, 1 to 8
    uint32_t settings[5] = {0, 1, 0, 0, 0};  // not read
    // A line's padded code must stay below this many bytes; taken as at
    // most 65536 so that a line's length always fits its 16-bit entry.
    uint32_t lineLimit = 0;
};

constexpr uint32_t kLineLimitCeiling = 65536;

// Plane form: each line's code from an offset that is a multiple of 8,
// zero-padded; byteSizeTable (2 x H bytes) receives each line's code bytes,
// big-endian. *size holds out's capacity on entry and the bytes written on
// success; it is left alone on failure, when out and the table are partly
// written. work is not used. The 8-bit form ignores bitsPerSample; the
// N-bit forms fail when it is outside 1 to 8. The Rev forms code the plane
// turned by 180 degrees.
int32_t Vip2Rhv2CompressPlane8bit(const uint8_t* plane, uint8_t* out, uint8_t* byteSizeTable, uint8_t* work,
                                  const Vip2Rhv2CompInfo* info, size_t* size);
int32_t Vip2Rhv2CompressPlaneNbit(const uint8_t* plane, uint8_t* out, uint8_t* byteSizeTable, uint8_t* work,
                                  const Vip2Rhv2CompInfo* info, size_t* size);
int32_t Vip2Rhv2CompressPlane8bitRev(const uint8_t* plane, uint8_t* out, uint8_t* byteSizeTable, uint8_t* work,
                                     const Vip2Rhv2CompInfo* info, size_t* size);
int32_t Vip2Rhv2CompressPlaneNbitRev(const uint8_t* plane, uint8_t* out, uint8_t* byteSizeTable, uint8_t* work,
                                     const Vip2Rhv2CompInfo* info, size_t* size);

// Bytes the gray plane form may write for W x H: the table area (2 x H
// rounded up to 8) and the data area (W x H).
size_t vip2Rhv2GrayCapacity(uint32_t W, uint32_t H);

// Gray plane form of one byte lane of W x H 4-byte pixels (lane 3 when
// laneFlag is non-zero, else lane 0): the table area, then each line's code
// or 0x7F and its raw samples, padded to 8 from the data area's start.
// With out null only *size = vip2Rhv2GrayCapacity(W, H). Otherwise writes
// inside min(capacity, vip2Rhv2GrayCapacity) bytes, sets *size to the
// bytes written (0 on failure). The Reverse form codes the lane turned by
// 180 degrees.
int32_t Vip2Rhv2CompressGray(const uint8_t* pixels, uint8_t* out, size_t capacity, int16_t laneFlag, uint32_t W,
                             uint32_t H, size_t* size);
int32_t Vip2Rhv2CompressReverseGray(const uint8_t* pixels, uint8_t* out, size_t capacity, int16_t laneFlag, uint32_t W,
                                    uint32_t H, size_t* size);

// Bytes the RGBX band form may write: 16 + 4 x W x H.
size_t rgbxVip2Rhv2Capacity(uint32_t W, uint32_t H);

// RGBX band form: a 16-byte header of four big-endian 32-bit lane sizes,
// then each lane coded as one stream (or 0x7F and its raw bytes), padded to
// 8 from the header's end. With out null only *size = rgbxVip2Rhv2Capacity.
// Writes inside min(capacity, rgbxVip2Rhv2Capacity); *size 0 on failure.
int32_t RGBXVip2Rhv2Compress(const uint8_t* pixels, uint8_t* out, size_t capacity, uint32_t W, uint32_t H,
                             size_t* size);

}  // namespace codec::band
