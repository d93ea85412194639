// The spool data writer's framing as the callback receives it.

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <vector>

#include "render/core/byte_sum.h"
#include "render/core/spool_data.h"
#include "render_standin/render_standin.h"

namespace render {
namespace {

// One callback call as collect saw it. The bytes are a copy, because the tests look at them after
// the call has returned; length keeps the reported number, so that it can be checked without
// relying on the copy.
struct Chunk {
    uint16_t kind;
    uint16_t band;
    uint32_t length;
    std::vector<uint8_t> bytes;
};

struct Stream {
    std::vector<Chunk> chunks;
    // Index of the call to fail, counted from 0. At -1 it never matches the number of chunks
    // recorded, so no call fails.
    int failAt = -1;
};

// The address of the test's Stream arrives in user. A null data pointer is recorded as an empty
// chunk instead of being read from.
uint32_t collect(uint16_t kind, uint16_t band, uint8_t* data, uint32_t length, uint64_t user, vora::Rect*, vora::Rect*)
{
    auto* stream = reinterpret_cast<Stream*>(user);
    // Compared before the chunk is added, so failAt = 0 means the first call. A failing call is
    // recorded too, which moves the count past failAt and lets the next call succeed.
    const bool fail = static_cast<int>(stream->chunks.size()) == stream->failAt;
    stream->chunks.push_back(
        {kind, band, length, data != nullptr ? std::vector<uint8_t>(data, data + length) : std::vector<uint8_t>()});
    return fail ? vora::kVoraCallbackFailure : 0;
}

// The spool holds the address of stream, so a Writer must stay where it was built. Members are
// destroyed in reverse order, so stream is still alive if the spool's destructor calls collect.
struct Writer {
    Stream stream;
    CSpoolData spool;
    Writer() { EXPECT_EQ(spool.InitSpoolData(collect, reinterpret_cast<uint64_t>(&stream)), kOK); }
};

// The pieces add up to 2 + 4 + 1 + 2 = 9 bytes, the adjustment being two zeros. Ending with 3
// sends them as kind 0x103 with no checksum behind them.
TEST(SpoolData, FieldsAreBigEndian)
{
    Writer w;
    ASSERT_EQ(w.spool.WriteShort(0x1234), kOK);
    ASSERT_EQ(w.spool.WriteLong(0x89ABCDEF), kOK);
    ASSERT_EQ(w.spool.WriteChar(7), kOK);
    ASSERT_EQ(w.spool.WriteAdjustment(2), kOK);
    ASSERT_EQ(w.spool.PrintCodeBlock(3), kOK);
    ASSERT_EQ(w.stream.chunks.size(), 1u);
    EXPECT_EQ(w.stream.chunks[0].kind, 0x103);
    EXPECT_EQ(w.stream.chunks[0].bytes, (std::vector<uint8_t>{0x12, 0x34, 0x89, 0xAB, 0xCD, 0xEF, 7, 0, 0}));
}

// The buffer holds 2048 bytes: of 2049 written, 2048 have gone out as kind 0x100 and one is still
// waiting.
TEST(SpoolData, AFullBufferGoesOutAsAChunk)
{
    Writer w;
    for (int i = 0; i < 2049; ++i) {
        ASSERT_EQ(w.spool.WriteChar(static_cast<uint8_t>(i)), kOK);
    }
    ASSERT_EQ(w.stream.chunks.size(), 1u);
    EXPECT_EQ(w.stream.chunks[0].kind, 0x100);
    EXPECT_EQ(w.stream.chunks[0].length, 2048u);
    EXPECT_EQ(w.spool.Filled(), 1);
}

// The number given to SetNum arrives as the band. The announced length covers the checksum as
// well: 3 bytes of data plus 4 make the 7 in the first chunk, and 1 + 2 + 3 gives the closing sum
// of 6.
TEST(SpoolData, BlocksAreAnnouncedAndCloseWithTheirChecksum)
{
    Writer w;
    w.spool.SetNum(5);
    ASSERT_EQ(w.spool.PrintInitCode(3), kOK);
    const uint8_t bytes[3] = {1, 2, 3};
    ASSERT_EQ(w.spool.WriteStrBuffer(bytes, 3), kOK);
    ASSERT_EQ(w.spool.PrintCodeBlock(2), kOK);
    ASSERT_EQ(w.stream.chunks.size(), 2u);
    EXPECT_EQ(w.stream.chunks[0].kind, 0x101);
    EXPECT_EQ(w.stream.chunks[0].band, 5);
    EXPECT_EQ(w.stream.chunks[0].length, 7u);
    EXPECT_EQ(w.stream.chunks[1].kind, 0x102);
    EXPECT_EQ(w.stream.chunks[1].bytes, (std::vector<uint8_t>{1, 2, 3, 0, 0, 0, 6}));
}

// 2046 bytes and a 4-byte checksum make 2050, more than the buffer's 2048. The data therefore
// leaves first as a plain chunk, and the block end carries the sum alone, which is 0 for zero
// bytes.
TEST(SpoolData, ChecksumMovesToItsOwnChunkWhenTheBufferIsNearlyFull)
{
    Writer w;
    ASSERT_EQ(w.spool.WriteAdjustment(2046), kOK);
    ASSERT_EQ(w.spool.PrintCodeBlock(2), kOK);
    ASSERT_EQ(w.stream.chunks.size(), 2u);
    EXPECT_EQ(w.stream.chunks[0].kind, 0x100);
    EXPECT_EQ(w.stream.chunks[0].length, 2046u);
    EXPECT_EQ(w.stream.chunks[1].kind, 0x102);
    EXPECT_EQ(w.stream.chunks[1].bytes, (std::vector<uint8_t>{0, 0, 0, 0}));
}

// An end with 2 still has its four checksum bytes to send, while an end with 3 has nothing; the
// callback is called for it all the same, with length 0.
TEST(SpoolData, EmptyPiecesStillGoOut)
{
    Writer w;
    ASSERT_EQ(w.spool.PrintCodeBlock(2), kOK);
    ASSERT_EQ(w.spool.PrintCodeBlock(3), kOK);
    ASSERT_EQ(w.stream.chunks.size(), 2u);
    EXPECT_EQ(w.stream.chunks[0].length, 4u);
    EXPECT_EQ(w.stream.chunks[1].kind, 0x103);
    EXPECT_EQ(w.stream.chunks[1].length, 0u);
}

// 5000 bytes would fill the buffer twice. The first refusal has to stop the write, so one chunk is
// recorded and not two.
TEST(SpoolData, AFailureMidWayIsAnsweredAtOnce)
{
    Writer w;
    w.stream.failAt = 0;
    std::vector<uint8_t> bytes(5000, 9);
    EXPECT_EQ(w.spool.WriteStrBuffer(bytes.data(), bytes.size()), kCallbackFailed);
    EXPECT_EQ(w.stream.chunks.size(), 1u);
}

// A block whose last call failed counts as closed: the second Close finds nothing to send, answers
// kOK and makes no further call.
TEST(SpoolData, CloseReportsTheLastBlocksFailure)
{
    Writer w;
    ASSERT_EQ(w.spool.WriteChar(1), kOK);
    w.stream.failAt = 0;
    EXPECT_EQ(w.spool.Close(), kCallbackFailed);
    EXPECT_EQ(w.spool.Close(), kOK);
    EXPECT_EQ(w.stream.chunks.size(), 1u);
}

// The stream lives outside the inner scope so that it can still be read once the spool is gone.
TEST(SpoolData, TheDestructorClosesAnOpenBlock)
{
    Stream stream;
    {
        CSpoolData spool;
        ASSERT_EQ(spool.InitSpoolData(collect, reinterpret_cast<uint64_t>(&stream)), kOK);
        ASSERT_EQ(spool.WriteChar(4), kOK);
    }
    ASSERT_EQ(stream.chunks.size(), 1u);
    EXPECT_EQ(stream.chunks[0].bytes, (std::vector<uint8_t>{4, 0, 0, 0, 4}));
}

TEST(SpoolData, TheChecksumIsTheByteSumOfTheBlockHoweverItIsWritten)
{
    // The fixed seed makes a failing trial repeatable. Pieces run from 0 to 2999 bytes, so some
    // can be empty and some longer than the 2048-byte buffer.
    std::mt19937 random(88);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        Writer w;
        std::vector<uint8_t> sent;
        const int pieces = 1 + static_cast<int>(random() % 12);
        for (int p = 0; p < pieces; ++p) {
            std::vector<uint8_t> bytes(random() % 3000);
            for (uint8_t& b : bytes) {
                b = static_cast<uint8_t>(random());
            }
            ASSERT_EQ(w.spool.WriteStrBuffer(bytes.data(), bytes.size()), kOK);
            sent.insert(sent.end(), bytes.begin(), bytes.end());
        }
        ASSERT_EQ(w.spool.PrintCodeBlock(CSpoolData::kBlockEnd), kOK);
        std::vector<uint8_t> stream;
        for (const Chunk& c : w.stream.chunks) {
            // The address comparison picks out the last chunk, the one place where the block-end
            // kind may appear.
            EXPECT_EQ(c.kind, &c == &w.stream.chunks.back() ? CSpoolData::kKindBlockEnd : CSpoolData::kKindChunk);
            stream.insert(stream.end(), c.bytes.begin(), c.bytes.end());
        }
        // This must stop the test on a mismatch, because tail below is read four bytes past the
        // data sent.
        ASSERT_EQ(stream.size(), sent.size() + 4);
        EXPECT_TRUE(std::equal(sent.begin(), sent.end(), stream.begin()));
        const uint32_t sum = std::accumulate(sent.begin(), sent.end(), 0u);
        const uint8_t* tail = stream.data() + sent.size();
        EXPECT_EQ(uint32_t{tail[0]} << 24 | uint32_t{tail[1]} << 16 | uint32_t{tail[2]} << 8 | tail[3], sum);
    }
}

// The lost block holds 2044 bytes with a sum of 4. If that sum survived the failure, the next
// block would close with 10 instead of 6.
TEST(SpoolData, ABlockLostInItsEndLeavesTheNextBlocksSumClean)
{
    Writer w;
    ASSERT_EQ(w.spool.WriteAdjustment(2040), kOK);
    ASSERT_EQ(w.spool.WriteLong(0x01010101), kOK);
    w.stream.failAt = 0;  // the pre-flush of the block end
    EXPECT_EQ(w.spool.PrintCodeBlock(CSpoolData::kBlockEnd), kCallbackFailed);
    EXPECT_EQ(w.spool.Filled(), 0);
    const uint8_t bytes[3] = {1, 2, 3};
    ASSERT_EQ(w.spool.WriteStrBuffer(bytes, 3), kOK);
    ASSERT_EQ(w.spool.PrintCodeBlock(CSpoolData::kBlockEnd), kOK);
    EXPECT_EQ(w.stream.chunks.back().bytes, (std::vector<uint8_t>{1, 2, 3, 0, 0, 0, 6}));
}

TEST(SpoolData, TheStreamsCallsCarryNoRectangle)
{
    struct Seen {
        int calls = 0;
        bool rectangles = false;
    } seen;
    // Without captures the lambda can be passed as a plain function pointer, so its state has to
    // travel through user.
    const auto callback = [](uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t user, vora::Rect* band,
                             vora::Rect* drawn) -> uint32_t {
        auto* s = reinterpret_cast<Seen*>(user);
        ++s->calls;
        s->rectangles = s->rectangles || band != nullptr || drawn != nullptr;
        return 0;
    };
    CSpoolData spool;
    ASSERT_EQ(spool.InitSpoolData(callback, reinterpret_cast<uint64_t>(&seen)), kOK);
    ASSERT_EQ(spool.PrintInitCode(0), kOK);
    ASSERT_EQ(spool.WriteAdjustment(3000), kOK);
    ASSERT_EQ(spool.PrintCodeBlock(CSpoolData::kBlockEnd), kOK);
    // The announcement, the full buffer of 2048 bytes, and the end with the remaining 952 bytes
    // and the checksum.
    EXPECT_EQ(seen.calls, 3);
    EXPECT_FALSE(seen.rectangles);
}

// The first and then the second allocation is made to fail, and either one must come back as
// kMemFull.
TEST(SpoolData, AllocationFailuresLeaveNothing)
{
    for (uint64_t n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        Stream stream;
        CSpoolData spool;
        render_standin::failAllocation(n);
        EXPECT_EQ(spool.InitSpoolData(collect, reinterpret_cast<uint64_t>(&stream)), kMemFull);
        render_standin::failAllocation(0);
    }
}

TEST(SpoolData, TheByteSumOfEveryLengthAndOffsetIsThePlainSum)
{
    std::mt19937 rng(7);
    std::vector<uint8_t> bytes(400);
    for (auto& b : bytes) {
        // About a third or more of the bytes are 0xFF, which makes large sums that would show a
        // carry lost between partial sums.
        b = static_cast<uint8_t>(rng() % 3 == 0 ? 0xFF : rng());
    }
    for (size_t from = 0; from < 40; ++from) {
        // The step is 1 up to a length of 16 and grows from there (16, 18, 20), so short lengths
        // are covered without gaps and long ones are sampled.
        for (size_t n = 0; from + n <= bytes.size(); n += 1 + n / 16) {
            SCOPED_TRACE(testing::Message() << n << " bytes from " << from);
            const auto* p = bytes.data() + from;
            EXPECT_EQ(byteSum(p, n), std::accumulate(p, p + n, 0u));
        }
    }
}

}  // namespace
}  // namespace render
