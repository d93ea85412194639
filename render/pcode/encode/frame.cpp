// The image encoders' band walk, scan buffers and records.

#include "frame.h"

#include <utility>

#include "render/core/pcode_global.h"
#include "render/core/pcode_manager.h"
#include "render/image/image_forms.h"

namespace render::pcode::encode {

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
    if (bytes > UINT32_MAX) {
        return nullptr;
    }
    return OwnedBlock<uint8_t>(static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(std::max<size_t>(bytes, 1)), 1)));
}

Result makeImageRecord(device* dev, const BandChunk& chunk, int32_t width, OwnedBlock<uint8_t> plain,
                       uint8_t dataType, int32_t cmpType)
{
    OwnedBlock<uint8_t> data = std::move(plain);
    uint8_t used = 0;
    if (dev->pageMode == 0 || dev->pageMode == 1) {
        if (uint8_t* packed = image::GDCompressData(width, chunk.rows, cmpType, data.get(), dev)) {
            data.reset(packed);
            used = static_cast<uint8_t>(cmpType);
        }
    }
    if (chunk.table->ConstructList(data.get(), nullptr) != kOK) {
        return kMemFull;
    }
    return chunk.table->GetPcode()->MakePcodeImage(&chunk.pos, static_cast<uint16_t>(width),
                                                   static_cast<uint8_t>(chunk.rows), dataType, used, data.release(),
                                                   dev->alphaBlend);
}

}  // namespace render::pcode::encode
