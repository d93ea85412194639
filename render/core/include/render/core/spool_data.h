#pragma once
// The byte-stream writer of the p-code writer libraries: big-endian fields
// collected in a 2048-byte buffer, handed to the job's callback in chunks,
// each block announced with its length and closed with a byte-sum checksum.

#include <cstddef>
#include <cstdint>

#include "render/core/band.h"
#include "render/core/memory.h"
#include "render/core/results.h"

namespace render {

class CSpoolData {
public:
    static constexpr int32_t kBufferBytes = 2048;
    // Callback kinds.
    static constexpr uint16_t kKindChunk = 0x100;
    static constexpr uint16_t kKindAnnounce = 0x101;
    static constexpr uint16_t kBlockEnd = 2;

    CSpoolData() = default;
    // Closes a block that still holds bytes (its result is lost: Close first
    // to see it), then frees the buffer.
    ~CSpoolData();
    CSpoolData(const CSpoolData&) = delete;
    CSpoolData& operator=(const CSpoolData&) = delete;

    // kMemFull when the buffer or the output stage cannot be made.
    Result InitSpoolData(BandOutputProc callback, uint64_t userValue);
    // Each answers kOK or the callback's failure and stops at the first failure.
    Result WriteChar(uint8_t value);
    Result WriteShort(uint16_t value);
    Result WriteLong(uint32_t value);
    Result WriteStrBuffer(const uint8_t* bytes, size_t n);
    Result WriteAdjustment(size_t n);
    Result PrintInitCode(uint32_t n);
    Result PrintCodeBlock(uint16_t k);
    // Closes a block that still holds bytes, as the destructor does, and
    // reports the callback's answer; a second Close does nothing.
    Result Close();

    void SetBandNumber(uint32_t band) { bandNumber_ = band; }
    int32_t Filled() const { return filled_; }
    uint32_t Checksum() const { return checksum_; }

private:
    Result put(const uint8_t* bytes, size_t n);
    Result send(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length);

    OwnedBlock<uint8_t> buffer_;
    int32_t filled_ = 0;
    uint32_t checksum_ = 0;
    uint32_t bandNumber_ = 0;
    Owned<CColorOutput> output_;
};

}  // namespace render
