#pragma once
// The p-code stream writer of the colour p-code library: big-endian fields
// collected in a 2048-byte buffer and handed to the job's callback in
// chunks, each block announced with its length and closed with the byte sum
// of its bytes.

#include <cstddef>
#include <cstdint>

#include "render/core/band.h"
#include "render/core/memory.h"
#include "render/core/results.h"

namespace render {

class CSpoolData {
public:
    static constexpr int32_t kBufferBytes = 2048;
    // Callback kinds: a full buffer, a block's announcement (no data, the
    // block's length with its checksum), a block's last bytes with the checksum.
    static constexpr uint16_t kKindChunk = 0x100;
    static constexpr uint16_t kKindAnnounce = 0x101;
    static constexpr uint16_t kKindBlockEnd = 0x102;
    // PrintCodeBlock's arguments.
    static constexpr uint16_t kChunk = 0;
    static constexpr uint16_t kBlockEnd = 2;

    CSpoolData() = default;
    // Ends a block that still holds bytes (its result is lost: Close first
    // to see it), then frees the buffer and the output stage.
    ~CSpoolData();
    CSpoolData(const CSpoolData&) = delete;
    CSpoolData& operator=(const CSpoolData&) = delete;

    // kMemFull when the buffer or the output stage cannot be made (neither is kept then).
    Result InitSpoolData(BandOutputProc callback, uint64_t userValue);
    // Each appends big-endian and answers kOK or kCallbackFailed; a 16- or
    // 32-bit field is never split between two chunks.
    Result WriteChar(uint8_t value);
    Result WriteShort(uint16_t value);
    Result WriteLong(uint32_t value);
    // Append n bytes (n zero bytes); split at the buffer's end. A failed
    // chunk stops the rest.
    Result WriteStrBuffer(const uint8_t* bytes, size_t n);
    Result WriteAdjustment(size_t n);
    // Announces a block of n bytes under the current number.
    Result PrintInitCode(uint32_t n);
    // Sends the buffer: kBlockEnd ends the block with its checksum (the
    // buffer going out first when fewer than 4 bytes are free), kChunk sends
    // plain data. The buffer is empty afterwards, also after a failure.
    Result PrintCodeBlock(uint16_t k);
    // Ends a block that still holds bytes, as the destructor does, and
    // reports the callback's answer; a second Close does nothing.
    Result Close();

    void SetNum(uint16_t band) { number_ = band; }
    void SetPageSpace(int32_t space) { pageSpace_ = space; }
    int32_t GetPageSpace() const { return pageSpace_; }
    void SetFirstSeparator(uint8_t first) { firstSeparator_ = first; }
    uint8_t isFirstSeparator() const { return firstSeparator_; }
    int32_t Filled() const { return count_; }
    uint32_t Checksum() const { return checksum_; }

private:
    Result put(const uint8_t* bytes, size_t n);
    Result room(int32_t bytes);
    Result send(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length);

    OwnedBlock<uint8_t> buffer_;
    int32_t count_ = 0;
    uint32_t checksum_ = 0;
    uint16_t number_ = 0;
    int32_t pageSpace_ = kPageSpaceColour;
    Owned<CColorOutput> output_;
    uint8_t firstSeparator_ = 1;
};

}  // namespace render
