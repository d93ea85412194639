// TessaHB2's band end: toner-save thinning, the 2 x 2 filter and dot
// doubling, REP3 with the raw fallback, the page's white band, and the
// output callback.

#include <algorithm>
#include <cstring>
#include <utility>

#include "codec/edge_thinning.h"
#include "render/core/memory.h"
#include "render/mono/band_compress.h"
#include "render/mono/bit_doubling.h"
#include "render/tessahb2/pcode_writer.h"
#include "writer_sizes.h"

namespace render::tessahb2 {

namespace {

// The four dot pairs of a byte over two rows: a pair becomes two marks when
// three or four of its dots are marks, else two white dots.
uint8_t filterPairs(uint8_t a, uint8_t b)
{
    const uint32_t x = (a & 0x55u) + ((a >> 1) & 0x55u);  // marks a pair, 2-bit fields
    const uint32_t y = (b & 0x55u) + ((b >> 1) & 0x55u);
    const uint32_t low = (x & 0x33u) + (y & 0x33u);  // pairs at bits 0-1 and 4-5, nibble sums
    const uint32_t high = ((x >> 2) & 0x33u) + ((y >> 2) & 0x33u);
    const uint32_t three = (((low + 0x11u) & 0x44u) >> 2) | ((high + 0x11u) & 0x44u);  // sum + 1 >= 4
    return static_cast<uint8_t>(three * 3);
}

// Codes rows of rowBytes from data and calls the callback with the band
// coded, or raw when REP3 might not fit.
void sendBand(_IMCode* block, PcodeGlobal* global, uint16_t bandNumber, uint8_t* data, size_t rowBytes)
{
    const vora::VORAImage image{data, global->width, global->bandHeight, static_cast<int32_t>(rowBytes), 1};
    int32_t length = 0;
    if (PcodeBandCompress(&image, global->bandBuffer, &length) == mono::kCompressed) {
        block->kind = vora::kVoraKindRep3Band;
        block->length = static_cast<uint32_t>(length);
        data = global->bandBuffer;
    } else {
        block->kind = vora::kVoraKindRawBand;
        block->length = static_cast<uint32_t>(rowBytes * static_cast<size_t>(global->bandHeight));
    }
    if (global->callback != nullptr) {
        global->callback(block->kind, bandNumber, data, block->length, global->userValue, nullptr, nullptr);
    }
}

void sendWhite(PcodeGlobal* global, uint16_t bandNumber)
{
    if (global->callback != nullptr) {
        global->callback(global->whiteKind, bandNumber, global->whiteBand, global->whiteLength, global->userValue,
                         nullptr, nullptr);
    }
}

}  // namespace

int32_t PcodeBandCompress(const vora::VORAImage* band, uint8_t* output, int32_t* length)
{
    const int64_t raw = static_cast<int64_t>(band->rowBytes) * band->height;
    if (raw < 1 || raw > INT32_MAX) {
        return mono::kNotCompressed;
    }
    return mono::REP3_compress(band->baseAddr, band->rowBytes, band->height, output, static_cast<int32_t>(raw), length);
}

void GetEdgeBand(int32_t R, int32_t H, uint8_t* raster, uint8_t* edgeRow, const uint8_t* next)
{
    const auto rowBytes = static_cast<size_t>(R);
    const size_t rows = static_cast<size_t>(H) / 4 * 4;
    // Every whole group of the band (up to 255 rows), unlike the bitmap
    // path's sixteen of its 64-line bands; the last group lies over the
    // band's next row, or the next band's first when the groups fill it.
    const uint8_t* below = rows < static_cast<size_t>(H) ? raster + rows * rowBytes : next;
    codec::thinEdges(raster, rowBytes, rows, below, edgeRow);
}

void BiLinear_Interpolation(const vora::VORAImage* source, vora::VORAImage* destination)
{
    const auto rowBytes = static_cast<size_t>(source->rowBytes);
    const auto height = static_cast<size_t>(source->height);
    // Whole dot pairs inside the width; the rest of each row is white.
    const size_t pairedDots = static_cast<size_t>(source->width) / 2 * 2;
    const size_t wholeBytes = std::min(pairedDots / 8, rowBytes);
    const auto partMask = static_cast<uint8_t>(0xFF00u >> (pairedDots % 8));
    std::memset(destination->baseAddr, 0, rowBytes * height);
    for (size_t r = 0; r + 1 < height; r += 2) {
        const uint8_t* top = source->baseAddr + r * rowBytes;
        const uint8_t* bottom = top + rowBytes;
        uint8_t* out = destination->baseAddr + r * rowBytes;
        for (size_t j = 0; j < wholeBytes; ++j) {
            out[j] = filterPairs(top[j], bottom[j]);
        }
        if (wholeBytes < rowBytes && partMask != 0) {
            out[wholeBytes] = filterPairs(top[wholeBytes], bottom[wholeBytes]) & partMask;
        }
        std::memcpy(out + rowBytes, out, rowBytes);
    }
}

void Interpolation(const vora::VORAImage* source, vora::VORAImage* destination)
{
    const auto rowBytes = static_cast<size_t>(source->rowBytes);
    for (size_t r = 0; r < static_cast<size_t>(source->height); ++r) {
        const uint8_t* in = source->baseAddr + r * rowBytes;
        uint8_t* out = destination->baseAddr + 2 * r * (2 * rowBytes);
        mono::doubleBits(in, rowBytes, out);
        std::memcpy(out + 2 * rowBytes, out, 2 * rowBytes);
    }
}

int16_t VORAPcodeEndBand(_IMCode* block, const _IMCode* next, PcodeGlobal* global)
{
    const auto R = static_cast<size_t>(global->rowBytes);
    const int32_t H = global->bandHeight;
    if ((global->typeFlags & kTonerSave) != 0) {
        GetEdgeBand(global->rowBytes, H, block->mode.raster, global->edgeRow,
                    next != nullptr ? next->mode.raster : nullptr);
        if (next == nullptr && global->edgeRow != nullptr) {
            std::memset(global->edgeRow, 0, outputRowBytes(*global));
        }
    }
    const vora::VORAImage raster{block->mode.raster, global->width, H, global->rowBytes, 1};
    const auto band = static_cast<uint16_t>(block->bandNumber);
    if (global->scaleMode == kScaleFilter) {
        vora::VORAImage filtered{global->bandBuffer, global->width, H, global->rowBytes, 1};
        BiLinear_Interpolation(&raster, &filtered);
        std::swap(block->mode.raster, global->bandBuffer);
        sendBand(block, global, band, block->mode.raster, R);
    } else if (global->scaleMode == kScaleDouble) {
        vora::VORAImage doubled{global->bandBuffer, 2 * global->width, 2 * H, 2 * global->rowBytes, 1};
        Interpolation(&raster, &doubled);
        std::swap(block->mode.raster, global->bandBuffer);
        block->mode.rowBytes = static_cast<int16_t>(2 * R);
        sendBand(block, global, static_cast<uint16_t>(2 * band), block->mode.raster, 2 * R);
        sendBand(block, global, static_cast<uint16_t>(2 * band + 1), block->mode.raster + 2 * R * H, 2 * R);
    } else {
        sendBand(block, global, band, block->mode.raster, R);
    }
    return 0;
}

uint16_t makeWhiteBand(PcodeGlobal* global)
{
    const size_t size = workSize(*global);
    auto* zero = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(size), 1));
    if (zero == nullptr) {
        return vora::kVoraNoMemory;
    }
    const size_t rowBytes = outputRowBytes(*global);
    const vora::VORAImage image{zero, global->width, global->bandHeight, static_cast<int32_t>(rowBytes), 1};
    int32_t length = 0;
    if (PcodeBandCompress(&image, global->bandBuffer, &length) == mono::kCompressed) {
        // A failed shrink keeps the buffer as it was.
        void* shrunk = DMEReAlloc(global->bandBuffer, static_cast<uint64_t>(length), size);
        global->whiteBand = static_cast<uint8_t*>(shrunk != nullptr ? shrunk : global->bandBuffer);
        global->whiteKind = vora::kVoraKindRep3Band;
        global->whiteLength = static_cast<uint32_t>(length);
        global->bandBuffer = zero;
    } else {
        global->whiteBand = zero;
        global->whiteKind = vora::kVoraKindRawBand;
        global->whiteLength = static_cast<uint32_t>(outputBandBytes(*global));
    }
    return 0;
}

uint16_t VORAPcodeWhiteBand(int16_t bandNumber, PcodeGlobal* global)
{
    if (global->whiteBand == nullptr) {
        return vora::kVoraNoMemory;
    }
    sendWhite(global, static_cast<uint16_t>(bandNumber));
    return 0;
}

uint16_t VORAPcodeWhiteBand2(int16_t bandNumber, PcodeGlobal* global)
{
    if (global->whiteBand == nullptr) {
        return vora::kVoraNoMemory;
    }
    sendWhite(global, static_cast<uint16_t>(2 * bandNumber));
    sendWhite(global, static_cast<uint16_t>(2 * bandNumber + 1));
    return 0;
}

}  // namespace render::tessahb2
