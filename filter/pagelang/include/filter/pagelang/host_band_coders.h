#pragma once
// The band coders of a host-based command set, as the band callbacks call
// them on the job's writer.
//
// Plane forms take the plane, its line width in bytes, the line count, the
// output and its capacity, the line table and the byte-size table, the
// N-bit setting, the compression limit and the x-plane flag; they return
// the coded size, negative when the plane is not coded.

#include <cstddef>
#include <cstdint>

class HostBaseBandCoders {
public:
    virtual ~HostBaseBandCoders() = default;

    virtual int32_t CompressPlane(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                                  uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit, int32_t limit,
                                  int16_t xPlane) = 0;
    virtual int32_t CompressPlaneRev(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out,
                                     size_t capacity, uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit,
                                     int32_t limit, int16_t xPlane) = 0;
    virtual int32_t CompressPlaneREP(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out,
                                     size_t capacity, uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit,
                                     int32_t limit, int16_t xPlane) = 0;
    virtual int32_t CompressPlaneREPRev(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out,
                                        size_t capacity, uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit,
                                        int32_t limit, int16_t xPlane) = 0;
    // The gray forms read an RGBX band; xPlane chooses the lane.
    virtual int32_t CompressPlaneREPGray(const uint8_t* pixels, int32_t lineBytes, int32_t lines, uint8_t* out,
                                         size_t capacity, uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit,
                                         int32_t limit, int16_t xPlane) = 0;
    virtual int32_t CompressPlaneREPRevGray(const uint8_t* pixels, int32_t lineBytes, int32_t lines, uint8_t* out,
                                            size_t capacity, uint8_t* lineTable, uint8_t* byteSizeTable, int16_t nbit,
                                            int32_t limit, int16_t xPlane) = 0;
    // The plane packed to one bit a sample; the bytes written, negative on
    // failure.
    virtual int32_t CompressXMbit(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out, size_t capacity,
                                  uint8_t* byteSizeTable, int16_t bits) = 0;
    virtual int32_t CompressXMbitRev(const uint8_t* plane, int32_t lineBytes, int32_t lines, uint8_t* out,
                                     size_t capacity, uint8_t* byteSizeTable, int16_t bits) = 0;
    // With out null only *size, the room the coding may need; otherwise 0 on
    // success with *size the coded bytes, non-zero when coding failed.
    virtual int32_t RGBXVip2Rhv2Compress(const uint8_t* band, uint8_t* out, size_t capacity, int32_t width,
                                         int32_t lines, size_t* size) = 0;
    virtual int32_t PlaneVip2Rhv2CompressGray(const uint8_t* band, uint8_t* out, size_t capacity, int16_t component,
                                              int16_t reverse, int32_t width, int32_t lines, size_t* size) = 0;
};
