// The image encoders' band walk, scan buffers and records.

#include "frame.h"

#include <utility>

#include "render/core/pcode_global.h"
#include "render/core/pcode_manager.h"
#include "render/image/image_forms.h"

namespace render::pcode::encode {

// The diagonal pairs are tested apart, so an upright mapping passes on a and d and a quarter turn
// on b and c; one large entry from each pair is not enough. In 16.16, 32768 is one half: a = 32768
// with d = -40000 passes, a = 32768 with d = 20000 does not.
bool notEnlarged(const GDMatrix& m)
{
    const auto big = [](int32_t v) { return v > 32767 || v < -32767; };
    return (big(m.a) && big(m.d)) || (big(m.b) && big(m.c));
}

Result openBand(device* dev, int32_t band, CColorBandTbl*& table)
{
    table = dev->pcodeGlobal->GetBandTbl(static_cast<uint16_t>(band));
    if (table == nullptr) {
        return kBadArg;
    }
    return table->NewPcodeManager(static_cast<uint16_t>(band), dev);
}

OwnedBlock<uint8_t> scanBuffer(size_t bytes)
{
    // The allocator's count is 32 bits wide; without this test a request of 4294967312 bytes would
    // be cut to 16.
    if (bytes > UINT32_MAX) {
        return nullptr;
    }
    return OwnedBlock<uint8_t>(
        static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(std::max<size_t>(bytes, 1)), 1)));
}

namespace {

// The coder's form of width x rows pixels where the page mode allows, else null.
OwnedBlock<uint8_t> compressed(const device* dev, int32_t width, int32_t rows, int32_t cmpType, const void* data)
{
    // Null here means the data stays plain, not that the call failed.
    if (dev->pageMode != 0 && dev->pageMode != 1) {
        return nullptr;
    }
    return OwnedBlock<uint8_t>(image::GDCompressData(width, rows, cmpType, data, dev));
}

}  // namespace

Result recordData(device* dev, CColorBandTbl* table, int32_t width, int32_t rows, OwnedBlock<uint8_t> owned,
                  const uint8_t* inPlace, int32_t cmpType, const MakeRecord& make)
{
    const uint8_t* plain = owned != nullptr ? owned.get() : inPlace;
    OwnedBlock<uint8_t> packed = compressed(dev, width, rows, cmpType, plain);
    uint8_t used = 0;
    if (packed != nullptr) {
        // This frees the uncompressed buffer, so plain may dangle from here on.
        owned = std::move(packed);
        used = static_cast<uint8_t>(cmpType);
    }
    // Still null only for in-place rows the coder left plain. They skip ConstructList, as the band
    // must not free the image's memory.
    if (owned == nullptr) {
        const Result result = make(inPlace, 0);
        if (result == kOK) {
            dev->imageDataState = 2;
        }
        return result;
    }
    // On failure owned still holds the buffer and frees it on return.
    if (table->ConstructList(owned.get(), nullptr) != kOK) {
        return kMemFull;
    }
    // The list already owns the buffer, so it is released even if make fails; keeping it would
    // free it twice.
    return make(owned.release(), used);
}

namespace {

MakeRecord imageRecord(device* dev, const BandChunk& chunk, int32_t width, uint8_t dataType)
{
    // chunk is captured by reference, so the callable must run before the caller's chunk goes
    // away, as recordData does.
    return [dev, &chunk, width, dataType](const void* data, uint8_t cmpType) {
        return chunk.table->GetPcode()->MakePcodeImage(&chunk.pos, static_cast<uint16_t>(width),
                                                       static_cast<uint8_t>(chunk.rows), dataType, cmpType, data,
                                                       dev->alphaBlend);
    };
}

}  // namespace

Result makeImageRecord(device* dev, const BandChunk& chunk, int32_t width, OwnedBlock<uint8_t> plain, uint8_t dataType,
                       int32_t cmpType)
{
    // plain must not be null, or recordData would take the in-place road with null rows.
    return recordData(dev, chunk.table, width, chunk.rows, std::move(plain), nullptr, cmpType,
                      imageRecord(dev, chunk, width, dataType));
}

Result makeInPlaceRecord(device* dev, const BandChunk& chunk, int32_t width, const uint8_t* rows, uint8_t dataType,
                         int32_t cmpType)
{
    return recordData(dev, chunk.table, width, chunk.rows, nullptr, rows, cmpType,
                      imageRecord(dev, chunk, width, dataType));
}

}  // namespace render::pcode::encode
