// The colour p-code library's image turns: its descriptor shapes over the
// shared byte and bit kernels, the nibble-keeping 4-bit members and the
// dispatchers.

#include "render/image/pcode_turns.h"

#include <algorithm>
#include <cstring>

#include "render/image/rotate.h"
#include "rotate_map.h"

namespace render::image::pc2 {

namespace {

// A new descriptor holding a kernel's result, or null (the result's block
// released) when the descriptor cannot be had.
VORAImage* describe(Rotated result)
{
    // An empty result means the kernel produced nothing, so there is no block to release here.
    if (!result) {
        return nullptr;
    }
    auto* record = static_cast<VORAImage*>(VORAMem_Alloc(sizeof(VORAImage), 0));
    if (record == nullptr) {
        // Nothing else refers to the result's pixels yet, so they must be released here or they
        // would leak.
        VORAMem_Free(result->baseAddr);
        return nullptr;
    }
    *record = *result;
    return record;
}

// One member of a byte family on a kept source; the result keeps the depth.
VORAImage* turn(Member member, int pixelBytes, const VORAImage* image)
{
    // The kernel gets a local copy of the descriptor, so nothing it does to that copy reaches the
    // caller's const one. The pixels themselves are shared with the copy, and Consume::kKeep
    // leaves them with the caller.
    VORAImage source = *image;
    return describe(rotateBytes(member, pixelBytes, &source, Consume::kKeep, image->depth));
}

// Resamples by the matrix on a kept source, through the same local descriptor copy as turn. Any
// nonzero scaled counts as true.
VORAImage* scale(int pixelBytes, const VORAImage* image, const GMatrix* matrix, uint8_t scaled)
{
    VORAImage source = *image;
    return describe(scaleBytes(pixelBytes, &source, matrix, Consume::kKeep, image->depth, scaled != 0));
}

// The family's member for the matrix; the identity copies.
VORAImage* dispatch(int pixelBytes, const VORAImage* image, const GMatrix* matrix, uint8_t scaled)
{
    // Only a matrix classed as kScaling reaches scale and uses scaled; for the plain turns and
    // reflections the flag has no effect.
    const Member member = chooseMember(*matrix);
    return member == Member::kScaling ? scale(pixelBytes, image, matrix, scaled) : turn(member, pixelBytes, image);
}

// Bytes of a row of packed 4-bit pixels. An odd width rounds up: 5 pixels take 3 bytes, the last
// low nibble being spare.
size_t nibbleRow(int32_t width)
{
    return (static_cast<size_t>(width) + 1) / 2;
}

// The left pixel of a pair sits in the high nibble: x = 2 reads the high half of byte 1 and x = 3
// its low half.
uint8_t nibbleAt(const uint8_t* data, size_t rowBytes, int32_t x, int32_t y)
{
    const uint8_t byte = data[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) / 2];
    return (x & 1) == 0 ? static_cast<uint8_t>(byte >> 4) : static_cast<uint8_t>(byte & 0x0F);
}

// A 4-bit member: packed nibbles in, packed nibbles out, spare nibbles 0.
VORAImage* turnNibbles(Member member, const VORAImage* image)
{
    const int32_t w = image->width;
    const int32_t h = image->height;
    // Members that swap the axes turn a w x h source into an h x w result, so the row size and the
    // row count below must come from rw and rh.
    const bool swap = detail::transposes(member);
    const int32_t rw = swap ? h : w;
    const int32_t rh = swap ? w : h;
    // The descriptor is allocated before the pixels, so a failure of the second allocation has
    // only this record to undo.
    auto* record = static_cast<VORAImage*>(VORAMem_Alloc(sizeof(VORAImage), 0));
    if (record == nullptr) {
        return nullptr;
    }
    const size_t row = nibbleRow(rw);
    // The block must start zero-filled, because the loop below ORs each nibble in and never clears
    // one; this also leaves the spare nibble of an odd row 0.
    uint8_t* block = allocImageBlock(row, static_cast<uint64_t>(rh), true);
    if (block == nullptr) {
        VORAMem_Free(record);
        return nullptr;
    }
    // The source stride is worked out from the width and image->rowBytes is not read, so source
    // rows must be packed with no padding after them.
    const size_t sourceRow = nibbleRow(w);
    // Each call pairs a target pixel (x, y) with the source pixel (sx, sy) that lands there.
    detail::visit(member, w, h, [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
        const uint8_t v = nibbleAt(image->baseAddr, sourceRow, sx, sy);
        // Two target pixels share a byte: x = 4 goes to the high half of byte 2 and x = 5 to its
        // low half, hence the OR rather than a store.
        block[static_cast<size_t>(y) * row + static_cast<size_t>(x) / 2] |=
            (x & 1) == 0 ? static_cast<uint8_t>(v << 4) : v;
    });
    *record = VORAImage{block, rw, rh, static_cast<int32_t>(row), image->depth};
    return record;
}

// Shared body of the two index dispatchers, which take over the source on a real turn. A null
// result means either a matrix that is not a plain turn or a failed allocation, and in both cases
// the source still belongs to the caller.
template <class Turn>
VORAImage* rotateIndex(VORAImage* image, const GMatrix* matrix, Turn turned)
{
    const Member member = unitMember(*matrix);
    if (member == Member::kScaling) {
        return nullptr;
    }
    // The identity makes only a new descriptor. It points at the same pixels as the source, which
    // is not released, so the two descriptors must not both free the block.
    if (member == Member::kRotate0) {
        auto* record = static_cast<VORAImage*>(VORAMem_Alloc(sizeof(VORAImage), 0));
        if (record != nullptr) {
            *record = *image;
        }
        return record;
    }
    VORAImage* result = turned(member, image);
    // The source goes only once the turned copy exists; releasing it earlier would lose the image
    // when an allocation fails.
    if (result != nullptr) {
        detail::releaseSource(image);
    }
    return result;
}

}  // namespace

// The Gray members move one byte per pixel and return a new descriptor with its own pixels,
// leaving the source to the caller.
VORAImage* GrayRotate0(const VORAImage* image)
{
    return turn(Member::kRotate0, 1, image);
}
VORAImage* GrayRotate90(const VORAImage* image)
{
    return turn(Member::kRotate90, 1, image);
}
VORAImage* GrayRotate180(const VORAImage* image)
{
    return turn(Member::kRotate180, 1, image);
}
VORAImage* GrayRotate270(const VORAImage* image)
{
    return turn(Member::kRotate270, 1, image);
}
VORAImage* ReflectiveGrayRotate0(const VORAImage* image)
{
    return turn(Member::kReflective0, 1, image);
}
VORAImage* ReflectiveGrayRotate90(const VORAImage* image)
{
    return turn(Member::kReflective90, 1, image);
}
VORAImage* ReflectiveGrayRotate180(const VORAImage* image)
{
    return turn(Member::kReflective180, 1, image);
}
VORAImage* ReflectiveGrayRotate270(const VORAImage* image)
{
    return turn(Member::kReflective270, 1, image);
}

// The Grayplus members differ from the Gray ones only in moving two bytes per pixel as a unit.
VORAImage* GrayplusRotate0(const VORAImage* image)
{
    return turn(Member::kRotate0, 2, image);
}
VORAImage* GrayplusRotate90(const VORAImage* image)
{
    return turn(Member::kRotate90, 2, image);
}
VORAImage* GrayplusRotate180(const VORAImage* image)
{
    return turn(Member::kRotate180, 2, image);
}
VORAImage* GrayplusRotate270(const VORAImage* image)
{
    return turn(Member::kRotate270, 2, image);
}
VORAImage* ReflectiveGrayplusRotate0(const VORAImage* image)
{
    return turn(Member::kReflective0, 2, image);
}
VORAImage* ReflectiveGrayplusRotate90(const VORAImage* image)
{
    return turn(Member::kReflective90, 2, image);
}
VORAImage* ReflectiveGrayplusRotate180(const VORAImage* image)
{
    return turn(Member::kReflective180, 2, image);
}
VORAImage* ReflectiveGrayplusRotate270(const VORAImage* image)
{
    return turn(Member::kReflective270, 2, image);
}

// The four-byte identity. With share 0 it copies the pixels; otherwise the new descriptor points
// at the source's own block, which must then outlive both and be freed once.
VORAImage* RGBRotate0(const VORAImage* image, uint8_t share)
{
    if (share == 0) {
        return turn(Member::kRotate0, 4, image);
    }
    auto* record = static_cast<VORAImage*>(VORAMem_Alloc(sizeof(VORAImage), 0));
    if (record != nullptr) {
        *record = *image;
    }
    return record;
}
VORAImage* RGBRotate90(const VORAImage* image)
{
    return turn(Member::kRotate90, 4, image);
}
VORAImage* RGBRotate180(const VORAImage* image)
{
    return turn(Member::kRotate180, 4, image);
}
VORAImage* RGBRotate270(const VORAImage* image)
{
    return turn(Member::kRotate270, 4, image);
}
VORAImage* ReflectiveRGBRotate0(const VORAImage* image)
{
    return turn(Member::kReflective0, 4, image);
}
VORAImage* ReflectiveRGBRotate90(const VORAImage* image)
{
    return turn(Member::kReflective90, 4, image);
}
VORAImage* ReflectiveRGBRotate180(const VORAImage* image)
{
    return turn(Member::kReflective180, 4, image);
}
VORAImage* ReflectiveRGBRotate270(const VORAImage* image)
{
    return turn(Member::kReflective270, 4, image);
}

// Mirrors each row in place, left to right, allocating nothing: a row A B C becomes C B A. Rows
// are taken as width pixels apart.
void ReflectiveRGB(int16_t width, int16_t height, VORAColor* pixels)
{
    for (int32_t y = 0; y < height; ++y) {
        VORAColor* row = pixels + static_cast<ptrdiff_t>(y) * width;
        // A negative width would hand std::reverse an end before its start; clamping to 0 makes
        // the range empty.
        std::reverse(row, row + std::max<int16_t>(width, 0));
    }
}

// 8-bit indices are moved as whole bytes and never interpreted, so these share the one-byte path
// with Gray.
VORAImage* Index8Rotate90(const VORAImage* image)
{
    return turn(Member::kRotate90, 1, image);
}
VORAImage* Index8Rotate180(const VORAImage* image)
{
    return turn(Member::kRotate180, 1, image);
}
VORAImage* Index8Rotate270(const VORAImage* image)
{
    return turn(Member::kRotate270, 1, image);
}
// Two pixels share a byte at this depth, so the byte kernels cannot be used and each pixel is
// moved by turnNibbles.
VORAImage* Index4Rotate90(const VORAImage* image)
{
    return turnNibbles(Member::kRotate90, image);
}
VORAImage* Index4Rotate180(const VORAImage* image)
{
    return turnNibbles(Member::kRotate180, image);
}
VORAImage* Index4Rotate270(const VORAImage* image)
{
    return turnNibbles(Member::kRotate270, image);
}

VORAImage* RotateGrayImage(const VORAImage* image, const GMatrix* matrix, uint8_t scale)
{
    return dispatch(1, image, matrix, scale);
}

VORAImage* RotateGrayplusImage(const VORAImage* image, const GMatrix* matrix, uint8_t scale)
{
    return dispatch(2, image, matrix, scale);
}

// The last argument has two meanings: for the identity it is RGBRotate0's share flag, so nonzero
// gives a descriptor on the caller's pixels, and for a scaling matrix it is the scaled flag.
VORAImage* RotateRGBImage(const VORAImage* image, const GMatrix* matrix, uint8_t flag)
{
    return chooseMember(*matrix) == Member::kRotate0 ? RGBRotate0(image, flag) : dispatch(4, image, matrix, flag);
}

// Goes to the scaler without classifying the matrix, so even a plain turn is resampled here,
// unlike in RotateGrayImage.
VORAImage* ScaleGrayImage(const VORAImage* image, const GMatrix* matrix, uint8_t scaled)
{
    return scale(1, image, matrix, scaled);
}

VORAImage* ScaleGrayplusImage(const VORAImage* image, const GMatrix* matrix, uint8_t scaled)
{
    return scale(2, image, matrix, scaled);
}

VORAImage* ScaleRGBImage(const VORAImage* image, const GMatrix* matrix, uint8_t scaled)
{
    return scale(4, image, matrix, scaled);
}

// May release the source: see rotateIndex for who owns what afterwards.
VORAImage* RotateIndex4Image(VORAImage* image, const GMatrix* matrix)
{
    return rotateIndex(image, matrix, [](Member m, const VORAImage* source) { return turnNibbles(m, source); });
}

VORAImage* RotateIndex8Image(VORAImage* image, const GMatrix* matrix)
{
    return rotateIndex(image, matrix, [](Member m, const VORAImage* source) { return turn(m, 1, source); });
}

CImageCell* RotateImageCache(int16_t width, int16_t height, const uint8_t* rows, const GMatrix* matrix, uint8_t scale)
{
    // The call is qualified because the bare name would find this function itself.
    Owned<CImageCell> cell = render::image::RotateImageCache(width, height, rows, matrix, scale);
    // The cell is given its own size and image again through SetImageNoCmp; if that fails, the
    // local owner still holds the cell and disposes of it on return.
    if (!cell || cell->SetImageNoCmp(cell->GetWidth(), cell->GetHeight(), cell->GetImage()) != kOK) {
        return nullptr;
    }
    return cell.release();
}

}  // namespace render::image::pc2
