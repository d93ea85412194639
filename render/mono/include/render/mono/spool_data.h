#pragma once
// The mono p-code stream writer and its output sink: every block announced
// with its length, its bytes handed over in calls of at most one chunk plus
// the 4-byte big-endian byte sum that ends the block; band rasters bypass
// the chunk in one call. Every call carries kind 0 and no rectangle.

#include <cstddef>
#include <cstdint>

#include "render/core/band.h"
#include "render/core/memory.h"
#include "render/core/results.h"

namespace render::mono {

// The caller's user value and callback; OutputData as COutput's.
class CMonoOutput : public COutput {
    using COutput::COutput;
};

class CSpoolData {
public:
    static constexpr uint32_t kChunkBytes = 2048;
    // The chunk and room for the checksum that may follow a full chunk.
    static constexpr uint32_t kBufferBytes = kChunkBytes + 4;
    static constexpr uint16_t kKind = 0;

    CSpoolData() = default;
    // Frees the buffer and the sink; sends nothing.
    virtual ~CSpoolData() = default;
    CSpoolData(const CSpoolData&) = delete;
    CSpoolData& operator=(const CSpoolData&) = delete;

    // kMemFull when the buffer or the sink cannot be made (neither is kept).
    Result InitSpoolData(BandOutputProc callback, uint64_t userValue);

    // Announces a block of length bytes, checksum included, for band, and
    // starts it at the buffer's start whatever the callback answered:
    // kCallbackFailed when it answered failure. kBadArg, with no call, for a
    // length under 4, which leaves no room for the checksum.
    Result PrintInitBand(int32_t length, uint16_t band);

    // Append big-endian without a room test: the caller has made sure of the
    // room with CheckPrintBuf. A write that would pass the chunk writes
    // nothing, is counted (RefusedWrites) and answers kBadArg.
    Result WriteChar(uint8_t value);
    Result WriteShort(uint16_t value);
    Result WriteLong(uint32_t value);
    // The same after flushing a chunk that is full or has too little room
    // left; a failed flush writes nothing and answers its result.
    Result WriteCharCheck(uint8_t value);
    Result WriteShortCheck(uint16_t value);
    Result WriteLongCheck(uint32_t value);
    // Append n bytes (n zero bytes), flushing each time the chunk fills; a
    // failed flush ends the copy with its result. kBadArg for a negative n
    // or null bytes with n above 0.
    Result WriteStrBuffer(const uint8_t* bytes, int32_t n);
    Result WriteAdjustment(int32_t n);

    // True when n more bytes fit into the chunk.
    bool CheckPrintBuf(int32_t n) const;
    // Bytes now in the chunk.
    uint32_t GetSize() const { return chunkCount_; }

    // Sends the chunk; nothing and kOK when it is empty. When the block's
    // last bytes are in it, the byte sum follows them in the same call. The
    // chunk is empty afterwards, whatever the callback answered
    // (kCallbackFailed when it answered failure). A chunk that would carry
    // the block past its announced length is not sent: the block counts as
    // miscounted and the answer is kBadArg.
    Result PrintCodeBlock();
    // Ends the block: sends the chunk (or the byte sum alone of a block of
    // length 4), then checks that the block's announced length was met,
    // byte sum included. A block that came out
    // short of it or ran past it answers kBadArg and is counted once as
    // miscounted; debug builds stop at an assertion there, since a writer
    // got its length wrong. PrintInitBand counts an unfinished block the
    // same way.
    Result closeBlock();

    // One call with these bytes, bypassing the chunk (a band raster record
    // or its announcement; no call for a negative length). The callback's
    // answer is not looked at: kOK.
    Result Output(uint16_t band, uint8_t* data, int32_t length);

    // Writes refused for want of room, and blocks that did not meet their
    // announced length, since the writer was made.
    uint64_t RefusedWrites() const { return refusedWrites_; }
    uint64_t MiscountedBlocks() const { return miscountedBlocks_; }

private:
    uint8_t* at() { return buffer_.get() + chunkCount_; }
    // Room for n unchecked bytes; counts a refusal when there is none.
    bool room(uint32_t n);
    // Room for n bytes after flushing the chunk when it lacks it.
    Result makeRoom(uint32_t n);
    // PrintCodeBlock; closing also sends the checksum of a block that holds
    // nothing else.
    Result flush(bool closing);
    Result put(const uint8_t* bytes, int32_t n);
    // Counts the block once and answers kBadArg.
    Result miscounted();

    OwnedBlock<uint8_t> buffer_;
    uint32_t chunkCount_ = 0;
    uint32_t remaining_ = 0;
    uint32_t sum_ = 0;
    uint16_t band_ = 0;
    bool blockBroken_ = false;
    Owned<CMonoOutput> output_;
    uint64_t refusedWrites_ = 0;
    uint64_t miscountedBlocks_ = 0;
};

}  // namespace render::mono
