// The p-code stream writer.

#include "render/core/spool_data.h"

#include <algorithm>
#include <cstring>

#include "render/core/byte_sum.h"

namespace render {

// Sends what is still buffered. A destructor cannot report failure, so call Close first if the
// result matters; after that count_ is 0 and this call does nothing.
CSpoolData::~CSpoolData()
{
    static_cast<void>(Close());
}

// Must succeed before anything is written. If the output object cannot be made, the buffer is
// released again, so the writer is not left half set up.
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
    count_ = 0;
    checksum_ = 0;
    return kOK;
}

Result CSpoolData::send(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length)
{
    // The stream's calls carry no rectangle.
    return output_->OutputData(kind, band, data, length, nullptr);
}

// Sends the buffer early when fewer than the given bytes are free, so a short or long is not
// split: with 3 bytes free, WriteLong flushes first.
Result CSpoolData::room(int32_t bytes)
{
    return kBufferBytes - count_ < bytes ? PrintCodeBlock(kChunk) : kOK;
}

// Copies n bytes, or writes n zeros when bytes is null, and sends a chunk each time the buffer
// fills. A failed send stops it with the rest unwritten.
Result CSpoolData::put(const uint8_t* bytes, size_t n)
{
    while (n > 0) {
        const size_t take = std::min(static_cast<size_t>(kBufferBytes - count_), n);
        if (bytes != nullptr) {
            std::memcpy(buffer_.get() + count_, bytes, take);
            bytes += take;
        } else {
            std::memset(buffer_.get() + count_, 0, take);
        }
        count_ += static_cast<int32_t>(take);
        n -= take;
        if (count_ == kBufferBytes) {
            const Result result = PrintCodeBlock(kChunk);
            if (result != kOK) {
                return result;
            }
        }
    }
    return kOK;
}

Result CSpoolData::WriteChar(uint8_t value)
{
    const Result result = room(1);
    if (result != kOK) {
        return result;
    }
    buffer_.get()[count_++] = value;
    return kOK;
}

Result CSpoolData::WriteShort(uint16_t value)
{
    const Result result = room(2);
    if (result != kOK) {
        return result;
    }
    uint8_t* at = buffer_.get() + count_;
    // High byte first: 0x1234 is stored as 0x12, 0x34.
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
    count_ += 2;
    return kOK;
}

Result CSpoolData::WriteLong(uint32_t value)
{
    const Result result = room(4);
    if (result != kOK) {
        return result;
    }
    putBigEndian32(buffer_.get() + count_, value);
    count_ += 4;
    return kOK;
}

Result CSpoolData::WriteStrBuffer(const uint8_t* bytes, size_t n)
{
    // Null must be caught here, since put would take it as a request for zeros.
    if (bytes == nullptr) {
        return n == 0 ? kOK : kBadArg;
    }
    return put(bytes, n);
}

Result CSpoolData::WriteAdjustment(size_t n)
{
    return put(nullptr, n);
}

// The extra 4 covers the checksum that ends the block: 100 data bytes are announced as 104.
Result CSpoolData::PrintInitCode(uint32_t n)
{
    return send(kKindAnnounce, number_, nullptr, n + 4);
}

Result CSpoolData::PrintCodeBlock(uint16_t k)
{
    // The sum runs on across chunks until a block end, and is updated before the checksum is
    // stored so that it does not include itself.
    checksum_ += byteSum(buffer_.get(), static_cast<size_t>(count_));
    if (k == kBlockEnd) {
        // With no space for the checksum, the data goes out as a chunk and the checksum follows
        // alone.
        if (kBufferBytes - count_ < 4) {
            const Result result = send(kKindChunk, 0, buffer_.get(), static_cast<uint32_t>(count_));
            count_ = 0;
            if (result != kOK) {
                // The block is lost either way; the next one starts its own sum.
                checksum_ = 0;
                return result;
            }
        }
        putBigEndian32(buffer_.get() + count_, checksum_);
        count_ += 4;
        checksum_ = 0;
    }
    const auto length = static_cast<uint32_t>(count_);
    // Cleared before sending, so a failed send drops these bytes and does not repeat them.
    count_ = 0;
    return send(static_cast<uint16_t>(k | kKindChunk), 0, length != 0 ? buffer_.get() : nullptr, length);
}

Result CSpoolData::Close()
{
    if (!buffer_ || !output_ || count_ == 0) {
        return kOK;
    }
    return PrintCodeBlock(kBlockEnd);
}

}  // namespace render
