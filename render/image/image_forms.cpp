// The form choice of colour images and the compressed records.

#include "render/image/image_forms.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "codec/rep_mode.h"
#include "render/core/band.h"
#include "render/core/memory.h"
#include "render/image/rgbx.h"
#include "render/image/run_length.h"

namespace render::image {
namespace {

// Picks a compressed form for colour images and builds length-prefixed records.
// GD_DecideCompressType codes a few middle rows with both colour coders and lets decideFromSizes
// compare the results; GDCompressData then codes a whole image in the form its caller names. Both
// use one block laid out as four bytes for the length word, the coder's output, then any work area
// the coder needs. A null record tells the caller to keep the data raw, and the block is released
// on each such return.
constexpr uint64_t kMaxCoderRoom = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
constexpr uint64_t kMaxBlock = std::numeric_limits<uint32_t>::max();

OwnedBlock<uint8_t> allocateBlock(uint64_t size)
{
    // The allocator takes a 32-bit size, so a larger request is refused here; the cast would
    // otherwise cut it down to a block that is too small.
    if (size > kMaxBlock) {
        return nullptr;
    }
    return OwnedBlock<uint8_t>(static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(size), 1)));
}

}  // namespace

int32_t decideFromSizes(int32_t rephufSize, int32_t rgbxSize)
{
    // A failed trial arrives as a negative size; refusing an rgbx size of 0 also keeps the
    // division below defined.
    if (rephufSize < 0 || rgbxSize <= 0) {
        return kCmpRgbx;
    }
    // The 64-bit product cannot overflow, and the division drops the fraction: 599 against 1000
    // gives 59 and picks the planes, 600 gives 60 and picks rgbx.
    return static_cast<int64_t>(rephufSize) * 100 / rgbxSize < 60 ? kCmpRgbPlanes : kCmpRgbx;
}

int32_t GD_DecideCompressType(const uint32_t* pixels, int32_t width, int32_t height)
{
    if (pixels == nullptr || width <= 0 || height < 0) {
        return kCmpRgbx;
    }
    int32_t s = height / 20;
    if (s <= 1) {
        return kCmpRgbx;
    }
    s = std::min(s, 10);
    // Centres the sample: a height of 100 gives s = 5 and first = 48, so rows 48 to 52 are coded.
    const int32_t first = (height - s + 1) / 2;
    const uint64_t w = static_cast<uint64_t>(width);
    const uint64_t cap = 4 * w * static_cast<uint64_t>(s);
    if (cap > kMaxCoderRoom) {
        return kCmpRgbx;
    }
    const OwnedBlock<uint8_t> block = allocateBlock(cap + 8 * w + 4);
    if (block == nullptr) {
        return kCmpRgbx;
    }
    const uint32_t* sample = pixels + w * static_cast<uint64_t>(first);
    uint8_t* out = block.get() + 4;
    const int32_t planes = codec::image::rephuf_rgb_compress(reinterpret_cast<const uint8_t*>(sample), width, s, out,
                                                             static_cast<int32_t>(cap), out + cap);
    if (planes < 0) {
        return kCmpRgbx;
    }
    // Only the two sizes matter, so this trial overwrites the output of the first one.
    const int32_t rgbx = rgbx_compress(sample, width, s, out, static_cast<int32_t>(cap));
    return decideFromSizes(planes, rgbx);
}

uint32_t rgbPlanesRecordLength(uint64_t n)
{
    // For n = 10 this gives 4 x 3 + 5 = 17: the length word, 10 code bytes and 3 zeros. The
    // padding is always 2 to 5 bytes.
    return static_cast<uint32_t>(4 * ((n + 4) / 4) + 5);
}

uint8_t* GDCompressData(int32_t width, int32_t rows, int32_t type, const void* data, const device* dev)
{
    if (data == nullptr || dev == nullptr || width <= 0 || rows <= 0) {
        return nullptr;
    }
    const uint64_t limit = static_cast<uint64_t>(CalcBandWidth(dev->flags, dev->pageSpace, dev->pageWidth)) *
                           static_cast<uint64_t>(std::max(dev->bandHeight, 0));
    const uint64_t w = static_cast<uint64_t>(width);
    // A single row is given twice its size as room, and that doubled figure is also what the limit
    // test below sees.
    const uint64_t p = rows == 1 ? 2 * w : w * static_cast<uint64_t>(rows);
    if (type == kCmpRunLength) {
        if (static_cast<uint64_t>(rows) * bitRowBytes(static_cast<uint32_t>(width)) >= limit) {
            return nullptr;
        }
        return pMakeRunLength(width, rows, static_cast<const uint8_t*>(data));
    }
    uint64_t size = 0;
    uint64_t work = 0;
    switch (type) {
    case kCmpIndex:
    case kCmpIndexToo:
        size = p;
        work = w;
        break;
    case kCmpRgbx:
    case kCmpLanes4:
        size = 4 * p;
        break;
    case kCmpRgbPlanes:
        size = 4 * p;
        work = 8 * w;
        break;
    case kCmpLanes2:
        size = 2 * p;
        break;
    default:
        return nullptr;
    }
    // The coders take their room as int32_t, so this bound must hold before the narrowing cast to
    // room.
    if (size >= limit || size > kMaxCoderRoom) {
        return nullptr;
    }
    // The work area also covers the form-4 padding: it is at least 8 bytes, and the padding is at
    // most 5.
    OwnedBlock<uint8_t> block = allocateBlock(size + work + 4);
    if (block == nullptr) {
        return nullptr;
    }
    uint8_t* out = block.get() + 4;
    const auto room = static_cast<int32_t>(size);
    const auto* bytes = static_cast<const uint8_t*>(data);
    int32_t n = -1;
    switch (type) {
    case kCmpIndex:
    case kCmpIndexToo:
        n = codec::image::rephuf_Index_compress(bytes, width, rows, out, room, out + size);
        break;
    case kCmpRgbx:
        n = rgbx_compress(static_cast<const uint32_t*>(data), width, rows, out, room);
        break;
    case kCmpRgbPlanes:
        n = codec::image::rephuf_rgb_compress(bytes, width, rows, out, room, out + size);
        break;
    case kCmpLanes4:
        n = codec::image::CS_RGBCompress(width, rows, data, out, 4, room);
        break;
    default:
        n = codec::image::CS_RGBCompress(width, rows, data, out, 2, room);
        break;
    }
    if (n < 0) {
        return nullptr;
    }
    const uint64_t code = static_cast<uint64_t>(n);
    const uint64_t length = type == kCmpRgbPlanes ? rgbPlanesRecordLength(code) : code + 4;
    // The form-4 padding may lie where the coder's work area was.
    std::fill(block.get() + 4 + code, block.get() + length, uint8_t{0});
    // If shrinking fails, block still owns the memory and frees it on return. After success the
    // old pointer must be given up with release, or the destructor would free memory that now
    // belongs to the record.
    auto* shrunk = static_cast<uint8_t*>(DMEReAlloc(block.get(), length, size + work + 4));
    if (shrunk == nullptr) {
        return nullptr;
    }
    block.release();
    const auto word = static_cast<uint32_t>(length);
    std::memcpy(shrunk, &word, 4);
    return shrunk;
}

}  // namespace render::image
