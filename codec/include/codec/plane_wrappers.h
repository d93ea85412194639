#pragma once
// The band plane wrappers: argument checks, the choice of coder, the raw
// fallback with its byte-size table, the 1-bit X-plane packer, the gray
// raw layout and the plane-buffer form.
//
// Every function writes only inside the capacity it is given, never
// allocates and keeps no state; all buffers stay the caller's. A table
// argument receives 2 x H bytes of 16-bit big-endian entries.

#include <cstddef>
#include <cstdint>

namespace codec::band {

// Plane wrappers. Checks, each giving kCodecFailed with nothing written: a
// null plane, out or table; W odd; W x H above capacity; capacity not a
// multiple of 8; bits outside 1 to 8; limitPerMille above 1000 as an
// unsigned 16-bit value. Then the coder runs (bits 8: the 8-bit form,
// else the N-bit form) with out's capacity; its byte count is the result.
// When it fails: with noRaw non-zero the result is kCodecFailed and out
// holds nothing usable; otherwise out holds the raw plane (N-bit samples
// widened to 8 bits, reverse forms turned by 180 degrees), the table H
// entries of W, and the result is kCodecFailed. work is workBytes of room;
// the REP forms need W bytes of it (the gray forms 4 x W).
int32_t CompressPlane(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* work,
                      size_t workBytes, uint8_t* byteSizeTable, int bits, int16_t limitPerMille, int16_t noRaw);
int32_t CompressPlaneRev(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* work,
                         size_t workBytes, uint8_t* byteSizeTable, int bits, int16_t limitPerMille, int16_t noRaw);
// REP forms; limitPerMille is only range-checked.
int32_t CompressPlaneREP(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* work,
                         size_t workBytes, uint8_t* byteSizeTable, int bits, int16_t limitPerMille, int16_t noRaw);
int32_t CompressPlaneREPRev(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* work,
                            size_t workBytes, uint8_t* byteSizeTable, int bits, int16_t limitPerMille, int16_t noRaw);
// REP on lane 3 (laneFlag non-zero) or lane 0 of 4-byte pixels; they always
// write the raw lane plane when the coder fails.
int32_t CompressPlaneREPGray(const uint8_t* pixels, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                             uint8_t* work, size_t workBytes, uint8_t* byteSizeTable, int bits, int16_t limitPerMille,
                             int16_t laneFlag);
int32_t CompressPlaneREPRevGray(const uint8_t* pixels, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                                uint8_t* work, size_t workBytes, uint8_t* byteSizeTable, int bits,
                                int16_t limitPerMille, int16_t laneFlag);

// 1-bit packing of the X plane: per line W / 8 bytes (sample k of a group
// gives bit 7 - k, from the sample's low bit), zero-padded to 8 from out's
// start; the table gets H entries of W / 8. Returns the bytes written, or
// kCodecFailed when W x H is 0, W is not a multiple of 8, the padded lines
// exceed capacity, a pointer is null or bits is not 1.
int32_t CompressXMbit(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                      uint8_t* byteSizeTable, uint8_t bits);
int32_t CompressXMbitRev(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                         uint8_t* byteSizeTable, uint8_t bits);

// lines entries of value's low 16 bits; returns 2 x lines.
int32_t RasterByteSizeTableCreate(uint32_t value, uint32_t lines, uint8_t* table);
// lines entries of W / 8 (low 16 bits); returns 2 x lines.
int32_t RasterByteSizeTableCreateXMbit(uint32_t W, uint32_t lines, uint8_t* table);

// The Vip2Rhv2 gray plane form (reverse non-zero: its reverse twin). With
// out null only the size query. On failure out holds the gray raw layout
// (RGBX2PLANE), *size is 0 and the result is kCodecFailed.
int32_t PlaneVip2Rhv2CompressGray(const uint8_t* pixels, uint8_t* out, size_t capacity, int16_t laneFlag,
                                  int16_t reverse, uint32_t W, uint32_t H, size_t* size);

// Gray raw layout: H table entries of W, then the W x H lane bytes right
// after the table's 2 x H bytes (reverse: the band turned by 180 degrees).
// Returns the bytes written, 0 when pixels or out is null or H is 0, and
// kCodecFailed when they do not fit capacity or H exceeds 65535.
int32_t RGBX2PLANE(const uint8_t* pixels, uint8_t* out, size_t capacity, int16_t reverse, uint32_t W, uint32_t H,
                   int16_t laneFlag);

// Bytes PlaneVip2Rhv2Compress and PlaneCopy may write: the table area
// (2 x H rounded up to 8) and H lines of W rounded up to 8.
size_t planeBufferCapacity(uint32_t W, uint32_t H);

// Plane-buffer form: source lines at a stride of W rounded up to 8 (mode 1
// keeps each byte's low 2 bits), coded into the gray plane form's layout.
// With out null only *size = planeBufferCapacity. work needs W bytes. On
// failure out holds PlaneCopy's layout, *size is 0, and the result is
// kCodecFailed.
int32_t PlaneVip2Rhv2Compress(const uint8_t* plane, uint8_t* out, size_t capacity, uint8_t* work, size_t workBytes,
                              uint8_t mode, uint32_t W, uint32_t H, size_t* size);

// The plane-buffer form's raw layout: the table area with H entries of W
// rounded up to 8, then each line's W bytes (mode 1: low 2 bits) and zeros
// up to that rounded size. Source stride as PlaneVip2Rhv2Compress. Returns
// the bytes written or kCodecFailed when they do not fit capacity.
int32_t PlaneCopy(const uint8_t* plane, uint8_t* out, size_t capacity, uint8_t mode, uint32_t W, uint32_t H);

}  // namespace codec::band
