// The spool data writer.

#include "render/core/spool_data.h"

#include <algorithm>
#include <cstring>

namespace render {

CSpoolData::~CSpoolData()
{
    static_cast<void>(Close());
}

Result CSpoolData::InitSpoolData(BandOutputProc callback, uint64_t userValue)
{
    buffer_.reset(static_cast<uint8_t*>(VORAMem_Alloc(kBufferBytes, 0)));
    if (!buffer_) {
        return kMemFull;
    }
    output_ = makeOwned<CColorOutput>(userValue, callback);
    if (!output_) {
        buffer_.reset();
        return kMemFull;
    }
    filled_ = 0;
    checksum_ = 0;
    return kOK;
}

Result CSpoolData::send(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length)
{
    // The framing has no rectangle; the band's is all zero.
    BandRect none{0, 0, 0, 0};
    return output_->OutputData(kind, band, data, length, &none);
}

Result CSpoolData::put(const uint8_t* bytes, size_t n)
{
    while (n > 0) {
        if (filled_ == kBufferBytes) {
            const Result result = PrintCodeBlock(0);
            if (result != kOK) {
                return result;
            }
        }
        const size_t room = static_cast<size_t>(kBufferBytes - filled_);
        const size_t take = std::min(room, n);
        if (bytes != nullptr) {
            std::memcpy(buffer_.get() + filled_, bytes, take);
            bytes += take;
        } else {
            std::memset(buffer_.get() + filled_, 0, take);
        }
        filled_ += static_cast<int32_t>(take);
        n -= take;
    }
    return kOK;
}

Result CSpoolData::WriteChar(uint8_t value)
{
    return WriteStrBuffer(&value, 1);
}

Result CSpoolData::WriteShort(uint16_t value)
{
    if (kBufferBytes - filled_ < 2) {
        const Result result = PrintCodeBlock(0);
        if (result != kOK) {
            return result;
        }
    }
    const uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return put(bytes, 2);
}

Result CSpoolData::WriteLong(uint32_t value)
{
    if (kBufferBytes - filled_ < 4) {
        const Result result = PrintCodeBlock(0);
        if (result != kOK) {
            return result;
        }
    }
    const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return put(bytes, 4);
}

Result CSpoolData::WriteStrBuffer(const uint8_t* bytes, size_t n)
{
    if (bytes == nullptr) {
        return n == 0 ? kOK : kBadArg;
    }
    return put(bytes, n);
}

Result CSpoolData::WriteAdjustment(size_t n)
{
    return put(nullptr, n);
}

Result CSpoolData::PrintInitCode(uint32_t n)
{
    return send(kKindAnnounce, static_cast<uint16_t>(bandNumber_), nullptr, n + 4);
}

Result CSpoolData::PrintCodeBlock(uint16_t k)
{
    for (int32_t i = 0; i < filled_; ++i) {
        checksum_ += buffer_.get()[i];
    }
    if (k == kBlockEnd) {
        if (kBufferBytes - filled_ < 4) {
            const Result result = send(kKindChunk, 0, buffer_.get(), static_cast<uint32_t>(filled_));
            filled_ = 0;
            if (result != kOK) {
                return result;
            }
        }
        uint8_t* at = buffer_.get() + filled_;
        at[0] = static_cast<uint8_t>(checksum_ >> 24);
        at[1] = static_cast<uint8_t>(checksum_ >> 16);
        at[2] = static_cast<uint8_t>(checksum_ >> 8);
        at[3] = static_cast<uint8_t>(checksum_);
        filled_ += 4;
        checksum_ = 0;
    }
    const uint16_t kind = static_cast<uint16_t>(k | kKindChunk);
    if (filled_ == 0) {
        return send(kind, 0, nullptr, 0);
    }
    const Result result = send(kind, 0, buffer_.get(), static_cast<uint32_t>(filled_));
    filled_ = 0;
    return result;
}

Result CSpoolData::Close()
{
    if (!buffer_ || !output_ || filled_ == 0) {
        return kOK;
    }
    return PrintCodeBlock(kBlockEnd);
}

}  // namespace render
