#pragma once
// What the band transforms share: the call checks, the five output planes
// with their padded rows, the empty-plane flags and unaligned word loads.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cm_kernel.h"
#include "cm_pixel_path.h"

namespace colour {

constexpr int32_t kPlaneEmpty = -1;
constexpr int32_t kPlaneUsed = 0;
constexpr int kInkPlanes = 4;
constexpr int kAttributePlane = 4;
constexpr int kOutputPlanes = 5;

// Output rows are padded to a multiple of 8 bytes.
constexpr std::size_t paddedWidth(std::size_t width)
{
    return (width + 7) & ~std::size_t{7};
}

// Input words may lie at any alignment.
inline uint32_t loadWord(const uint32_t* words, std::size_t i)
{
    uint32_t word;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(words) + i * sizeof word, sizeof word);
    return word;
}

// Sets the four flags to -1 and checks a band call's arguments. Returns
// kCMParamErr for a null flag, plane or input pointer or a negative size;
// otherwise kCMNoErr, with `work` false when the band has no pixel.
int32_t startBand(int32_t* flags, uint8_t* const* planes, int32_t rows, int32_t width, const void* input, bool& work);

// Clears the flag of every plane that `inkSeen` (an OR of packed ink words)
// put a non-zero value into. The flags are in plane order 2, 1, 0, 3.
inline void markUsed(int32_t* flags, uint32_t inkSeen)
{
    constexpr int kFlagOfPlane[kInkPlanes] = {2, 1, 0, 3};
    for (int p = 0; p < kInkPlanes; ++p) {
        if (inkOf(inkSeen, p) != 0) {
            flags[kFlagOfPlane[p]] = kPlaneUsed;
        }
    }
}

// CMBlockTransformRGBXtoCMYKX64___ through a chosen kernel routine, which
// must be supported; tests force each one.
int32_t blockTransform(KernelPath routine, CMControl* const (&handles)[4], int32_t rows, int32_t width,
                       const uint32_t* pixels, uint8_t** planes, int32_t* emptyFlags);

// The output rows of one band: ink written per pixel, padding skipped.
class BandRows {
public:
    BandRows(uint8_t* const* planes, std::size_t width) : stride_(paddedWidth(width))
    {
        for (int p = 0; p < kOutputPlanes; ++p) {
            row_[p] = planes[p];
        }
    }

    void put(std::size_t j, uint32_t ink)
    {
        for (int p = 0; p < kInkPlanes; ++p) {
            row_[p][j] = inkOf(ink, p);
        }
        seen_ |= ink;
    }
    void fill(std::size_t j, std::size_t count, uint32_t ink)
    {
        for (int p = 0; p < kInkPlanes; ++p) {
            std::memset(row_[p] + j, inkOf(ink, p), count);
        }
        seen_ |= ink;
    }
    // Takes the outputs of the row above; their flags are already cleared.
    void copyAbove(std::size_t j, std::size_t count)
    {
        for (int p = 0; p < kInkPlanes; ++p) {
            std::memcpy(row_[p] + j, row_[p] + j - stride_, count);
        }
    }
    uint8_t* attributes() { return row_[kAttributePlane]; }
    uint8_t* plane(int p) { return row_[p]; }
    // Notes inks written through plane() pointers.
    void see(uint32_t inkSeen) { seen_ |= inkSeen; }
    std::size_t stride() const { return stride_; }
    uint32_t seen() const { return seen_; }
    void nextRow()
    {
        for (uint8_t*& row : row_) {
            row += stride_;
        }
    }

private:
    uint8_t* row_[kOutputPlanes];
    std::size_t stride_;
    uint32_t seen_ = 0;
};

}  // namespace colour
