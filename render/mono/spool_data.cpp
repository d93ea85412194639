// The mono p-code stream writer.

#include "render/mono/spool_data.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "render/core/byte_sum.h"

namespace render::mono {

// Gathers p-code bytes into a chunk and hands full or closed chunks to an output built on the
// caller's callback. A block opens with PrintInitBand, which announces its whole length, is filled
// by the writers and ends with closeBlock. All the while remaining_ holds the announced bytes not
// yet sent and sum_ the running checksum, whose 4 bytes are part of the announced length.
// InitSpoolData must succeed first, since the writers use the buffer and output unchecked.
Result CSpoolData::InitSpoolData(BandOutputProc callback, uint64_t userValue)
{
    OwnedBlock<uint8_t> buffer(static_cast<uint8_t*>(VORAMem_Alloc(kBufferBytes, 0)));
    if (!buffer) {
        return kMemFull;
    }
    Owned<CMonoOutput> output = makeOwned<CMonoOutput>(userValue, callback);
    if (!output) {
        return kMemFull;
    }
    // Members change only once both allocations have succeeded, so a failed call leaves the
    // earlier state whole.
    buffer_ = std::move(buffer);
    output_ = std::move(output);
    chunkCount_ = 0;
    remaining_ = 0;
    sum_ = 0;
    blockBroken_ = false;
    return kOK;
}

Result CSpoolData::miscounted()
{
    // A writer announced a length it did not keep: the block cannot end
    // with its checksum where the printer looks for it.
    assert(!"a mono p-code block did not meet its announced length");
    // The flag keeps the count at one per block, however many of its flushes fail.
    if (!blockBroken_) {
        blockBroken_ = true;
        ++miscountedBlocks_;
    }
    return kBadArg;
}

// The length includes the checksum: 14 announces 10 data bytes and 4 of sum. The least is 4, a
// block with no data.
Result CSpoolData::PrintInitBand(int32_t length, uint16_t band)
{
    Result result = kOK;
    // Bytes unsent or still owed mean the previous block was never finished. The new one is opened
    // all the same, and the error is returned afterwards.
    if ((remaining_ != 0 || chunkCount_ != 0) && !blockBroken_) {
        result = miscounted();
    }
    chunkCount_ = 0;
    sum_ = 0;
    band_ = band;
    blockBroken_ = false;
    if (length < 4) {
        remaining_ = 0;
        return kBadArg;
    }
    remaining_ = static_cast<uint32_t>(length);
    const Result announced = output_->OutputData(kKind, band, nullptr, remaining_, nullptr);
    return result != kOK ? result : announced;
}

// Never flushes: a write that does not fit is counted and refused whole, so no value is split.
bool CSpoolData::room(uint32_t n)
{
    if (kChunkBytes - chunkCount_ < n) {
        ++refusedWrites_;
        return false;
    }
    return true;
}

Result CSpoolData::WriteChar(uint8_t value)
{
    if (!room(1)) {
        return kBadArg;
    }
    *at() = value;
    chunkCount_ += 1;
    return kOK;
}

Result CSpoolData::WriteShort(uint16_t value)
{
    if (!room(2)) {
        return kBadArg;
    }
    uint8_t* p = at();
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
    chunkCount_ += 2;
    return kOK;
}

Result CSpoolData::WriteLong(uint32_t value)
{
    if (!room(4)) {
        return kBadArg;
    }
    putBigEndian32(at(), value);
    chunkCount_ += 4;
    return kOK;
}

// Sends the chunk early when n bytes do not fit, which leaves it empty for the plain writer that
// follows. If the flush fails, the value is not written.
Result CSpoolData::makeRoom(uint32_t n)
{
    return kChunkBytes - chunkCount_ < n ? PrintCodeBlock() : kOK;
}

Result CSpoolData::WriteCharCheck(uint8_t value)
{
    const Result result = makeRoom(1);
    return result != kOK ? result : WriteChar(value);
}

Result CSpoolData::WriteShortCheck(uint16_t value)
{
    const Result result = makeRoom(2);
    return result != kOK ? result : WriteShort(value);
}

Result CSpoolData::WriteLongCheck(uint32_t value)
{
    const Result result = makeRoom(4);
    return result != kOK ? result : WriteLong(value);
}

// Null bytes stand for n zeros, which is how WriteAdjustment pads.
Result CSpoolData::put(const uint8_t* bytes, int32_t n)
{
    if (n < 0) {
        return kBadArg;
    }
    auto left = static_cast<uint32_t>(n);
    while (left > 0) {
        // If single writes have already filled the chunk, take is 0 and the flush below makes the
        // room before the loop goes on.
        const uint32_t take = std::min(kChunkBytes - chunkCount_, left);
        if (bytes != nullptr) {
            std::memcpy(at(), bytes, take);
            bytes += take;
        } else {
            std::memset(at(), 0, take);
        }
        chunkCount_ += take;
        left -= take;
        if (chunkCount_ == kChunkBytes) {
            const Result result = PrintCodeBlock();
            if (result != kOK) {
                return result;
            }
        }
    }
    return kOK;
}

Result CSpoolData::WriteStrBuffer(const uint8_t* bytes, int32_t n)
{
    // Refused here because put would write zeros for a null pointer.
    if (bytes == nullptr && n > 0) {
        return kBadArg;
    }
    return put(bytes, n);
}

Result CSpoolData::WriteAdjustment(int32_t n)
{
    return put(nullptr, n);
}

bool CSpoolData::CheckPrintBuf(int32_t n) const
{
    return n <= 0 || static_cast<uint32_t>(n) <= kChunkBytes - chunkCount_;
}

Result CSpoolData::PrintCodeBlock()
{
    return flush(false);
}

Result CSpoolData::flush(bool closing)
{
    // An empty chunk goes out only to close a block that holds nothing but
    // its checksum.
    if (chunkCount_ == 0 && !(closing && remaining_ == 4 && !blockBroken_)) {
        return kOK;
    }
    const uint32_t count = chunkCount_;
    // Emptied before the checks, so a chunk that is refused is dropped and not tried again.
    chunkCount_ = 0;
    // The block's last 4 bytes are its checksum: data may fill the rest only.
    if (remaining_ < 4 || count > remaining_ - 4) {
        return miscounted();
    }
    // With 14 announced and 10 sent, 4 remain, and the sum goes out in the same call as the last
    // data. A full chunk can be that last one, so the buffer needs 4 bytes beyond kChunkBytes.
    remaining_ -= count;
    sum_ += byteSum(buffer_.get(), count);
    uint32_t length = count;
    if (remaining_ == 4) {
        putBigEndian32(buffer_.get() + count, sum_);
        length += 4;
        remaining_ = 0;
        sum_ = 0;
    }
    return output_->OutputData(kKind, band_, buffer_.get(), length, nullptr);
}

Result CSpoolData::closeBlock()
{
    Result result = flush(true);
    // A block broken earlier reports kBadArg here even if this flush went well.
    if (remaining_ != 0 || blockBroken_) {
        result = miscounted();
    }
    // Whatever the block was, it has ended.
    remaining_ = 0;
    sum_ = 0;
    blockBroken_ = false;
    return result;
}

// Bypasses the chunk, the announced length and the checksum, and returns kOK whatever the output
// reports; a negative length sends nothing.
Result CSpoolData::Output(uint16_t band, uint8_t* data, int32_t length)
{
    if (length >= 0) {
        static_cast<void>(output_->OutputData(kKind, band, data, static_cast<uint32_t>(length), nullptr));
    }
    return kOK;
}

}  // namespace render::mono
