// The rephuf pixel coders and the form dispatch of compressData.

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "codec/rep3.h"
#include "codec/rephuf_pixels.h"
#include "codec/value_code.h"
#include "filter/pagelang/raster_coders.h"

namespace klxpage {
namespace {

// The shared line coder sends the value code of MakeHufmanTable30; a table
// with other codes cannot be honoured, so it is refused rather than ignored.
bool isValueCodeTable(const codec::HuffmanTable* table)
{
    // A missing table is refused too, so callers of the rephuf forms must supply one.
    if (table == nullptr) {
        return false;
    }
    for (size_t b = 0; b < 256; ++b) {
        if (table->code[b] != codec::Vip2Rhv2Code[b] || table->length[b] != codec::Vip2Rhv2Leng[b]) {
            return false;
        }
    }
    return true;
}

// Checks the arguments, then leaves the coding to the shared pixel coder and folds its negative
// results into kRephufFailed. The sizes must be tested first, because they are cast to unsigned
// below and a negative one would become huge.
int32_t rephuf(const uint8_t* source, int32_t width, int32_t lines, uint8_t* destination, int32_t destinationSize,
               uint8_t* work, const codec::HuffmanTable* table, unsigned bytesPerPixel)
{
    if (width <= 0 || lines <= 0 || destinationSize < 0 || work == nullptr || !isValueCodeTable(table)) {
        return kRephufFailed;
    }
    const int64_t n =
        codec::page::rephufPixels(source, static_cast<uint32_t>(width), static_cast<uint32_t>(lines), bytesPerPixel,
                                  destination, static_cast<uint64_t>(destinationSize), work);
    // A result of 1 would read as failure: no image codes to a single byte,
    // since every plane row takes one at least.
    return n < 0 ? kRephufFailed : static_cast<int32_t>(n);
}

// Supplies the work buffer that the direct rephuf calls expect from their caller, and turns the
// length result into an end pointer.
uint8_t* rephufForm(const uint8_t* source, int32_t width, int32_t height, uint8_t* destination, int32_t destinationSize,
                    const codec::HuffmanTable* table, unsigned bytesPerPixel)
{
    // Must come before the size calculation, where a negative width would convert to a huge
    // size_t.
    if (width <= 0) {
        return nullptr;
    }
    // Two rows of pixels: a width of 100 at 3 bytes a pixel gives 600 bytes.
    const size_t workBytes = static_cast<size_t>(width) * 2 * bytesPerPixel;
    std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[workBytes]);
    if (!work) {
        return nullptr;
    }
    const int32_t n = rephuf(source, width, height, destination, destinationSize, work.get(), table, bytesPerPixel);
    return n == kRephufFailed ? nullptr : destination + n;
}

}  // namespace

// Returns the coded length, or kRephufFailed; the caller owns the work buffer, and null there is a
// failure.
int32_t rephuf_compress(const uint8_t* source, int32_t width, int32_t lines, uint8_t* destination,
                        int32_t destinationSize, uint8_t* work, const codec::HuffmanTable* table)
{
    return rephuf(source, width, lines, destination, destinationSize, work, table, 3);
}

int32_t rephuf_compressRGBA(const uint8_t* source, int32_t width, int32_t lines, uint8_t* destination,
                            int32_t destinationSize, uint8_t* work, const codec::HuffmanTable* table)
{
    return rephuf(source, width, lines, destination, destinationSize, work, table, 4);
}

// Picks a coder by form and returns one past the last byte written, or null on failure. Only the
// rephuf forms look at the table, so the others accept null.
uint8_t* compressData(const uint8_t* source, int16_t form, int32_t width, int32_t height, int32_t /*unused*/,
                      uint8_t* destination, int32_t destinationSize, const codec::HuffmanTable* table)
{
    if (destination == nullptr) {
        return nullptr;
    }
    // A negative size becomes no room at all instead of wrapping to a huge capacity.
    const size_t capacity = destinationSize < 0 ? 0 : static_cast<size_t>(destinationSize);
    switch (form) {
    case kFormHUFCL:
        return compressHUFCL(source, destination, capacity, width, height);
    case kFormRephuf:
        return rephufForm(source, width, height, destination, destinationSize, table, 3);
    case kFormRephufRGBA:
        return rephufForm(source, width, height, destination, destinationSize, table, 4);
    case kFormREP3: {
        // Width is in bytes for this form and is multiplied by 8 to get bits, so the limit keeps
        // the bit count within 32 signed bits.
        if (width <= 0 || height < 0 || width > INT32_MAX / 8) {
            return nullptr;
        }
        size_t n = 0;
        if (codec::compressREP3(source, static_cast<uint32_t>(width) * 8, static_cast<uint32_t>(height), destination,
                                capacity, &n) != codec::kRep3HostDone) {
            return nullptr;
        }
        // Swaps the two bytes of each 16-bit pair in place. With an odd length the last byte stays
        // put: for n = 5, bytes 0 and 1 and bytes 2 and 3 change places, and byte 4 is left.
        for (size_t k = 0; k + 1 < n; k += 2) {
            std::swap(destination[k], destination[k + 1]);
        }
        return destination + n;
    }
    default:
        // An unknown form writes nothing and returns the start, which a caller sees as zero bytes
        // of output, not as an error.
        return destination;
    }
}

// Zero means the block cannot be coded: it is empty, or its size or room exceeds what the int32_t
// parameters of compressData can carry.
uint64_t form5Room(uint64_t rowBytes, uint64_t rows)
{
    constexpr uint64_t kMostBlock = std::numeric_limits<int32_t>::max();
    // Both factors are limited before they are multiplied, so the 64-bit product cannot overflow.
    if (rowBytes == 0 || rows == 0 || rowBytes > kMostBlock || rows > kMostBlock || rowBytes * rows > kMostBlock) {
        return 0;
    }
    const uint64_t room = 2 * rowBytes * rows + codec::rep3RowMargin(rowBytes);
    return room > kMostBlock ? 0 : room;
}

// An empty vector stands for every failure handled here: null rows, no valid room, short memory or
// a failed coder.
std::vector<uint8_t> codeRowsForm5(const uint8_t* rows, uint64_t rowBytes, uint64_t height)
{
    const uint64_t room = form5Room(rowBytes, height);
    if (rows == nullptr || room == 0) {
        return {};
    }
    std::vector<uint8_t> code;
    try {
        code.resize(room);
    } catch (const std::bad_alloc&) {
        return {};
    }
    const uint8_t* end = compressData(rows, kFormREP3, static_cast<int32_t>(rowBytes), static_cast<int32_t>(height), 0,
                                      code.data(), static_cast<int32_t>(room), nullptr);
    if (end == nullptr) {
        return {};
    }
    // Cuts the worst-case buffer down to the bytes actually written.
    code.resize(static_cast<size_t>(end - code.data()));
    return code;
}

}  // namespace klxpage
