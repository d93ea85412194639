// The mono spool writer through a recording callback, each stream read back
// by the independent stream reader.

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "mono_stream/mono_stream.h"
#include "render/mono/spool_data.h"
#include "render_standin/render_standin.h"
#include "test_support/pcode_capture.h"

namespace render::mono {
namespace {

using Results = std::vector<Result>;

// What a case compares of each callback call: whether it carried bytes, and its length. A call
// without bytes announces a block and gives the block's full length.
struct Call {
    bool data;
    uint32_t length;
};

#ifdef NDEBUG
constexpr bool kDebug = false;
#else
// Follows NDEBUG, as EXPECT_DEBUG_DEATH does, so the test below knows whether the death statement
// ran in a child process or in its own.
constexpr bool kDebug = true;
#endif

// One script for the writer and what must come of it. failAt holds the zero-based indexes of the
// callback calls that fail; a failed call is still captured and so still appears in calls. refused
// and miscounted are expected counter values, and a miscounted other than 0 also marks a case that
// stops a debug build.
struct Case {
    const char* name;
    std::set<size_t> failAt;
    std::function<Results(CSpoolData&)> write;
    Results results;
    std::vector<Call> calls;
    bool streamOk;
    uint64_t refused = 0;
    uint64_t miscounted = 0;
};

// Bytes 1, 2, 3 and so on; after 255 the value wraps to 0, so a run of 256 holds every byte value
// once.
std::vector<uint8_t> counting(size_t n)
{
    std::vector<uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), uint8_t{1});
    return bytes;
}

Result fill(CSpoolData& s, size_t n)
{
    const std::vector<uint8_t> bytes = counting(n);
    return s.WriteStrBuffer(bytes.data(), static_cast<int32_t>(n));
}

// Each script returns its results as a braced list, and C++ evaluates such a list from left to
// right, so the calls reach the writer in the order they are written. The same calls as arguments
// of an ordinary function would have no fixed order.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"a block of 8 from two shorts goes out in one call with its sum",
         {},
         [](CSpoolData& s) {
             // The announced length includes the 4-byte sum: 2 + 2 + 4 = 8. Once the data is
             // complete, PrintCodeBlock sends the sum along with it and no closeBlock is needed.
             return Results{s.PrintInitBand(8, 3), s.WriteShort(0x0102), s.WriteShort(0x0304), s.PrintCodeBlock()};
         },
         {kOK, kOK, kOK, kOK},
         {{false, 8}, {true, 8}},
         true},
        {"a block of 2052 goes out in one call",
         {},
         [](CSpoolData& s) {
             // The sum may ride on top of a full chunk: 2048 bytes of data + 4 = 2052 in a single
             // call.
             return Results{s.PrintInitBand(2052, 1), fill(s, 2048), s.closeBlock()};
         },
         {kOK, kOK, kOK},
         {{false, 2052}, {true, 2052}},
         true},
        {"a block of 2053 goes out as 2048 and then 5",
         {},
         [](CSpoolData& s) {
             // One byte more of data no longer fits the chunk, so 2048 go out first and the last
             // call carries 1 + 4 = 5.
             return Results{s.PrintInitBand(2053, 1), fill(s, 2049), s.closeBlock()};
         },
         {kOK, kOK, kOK},
         {{false, 2053}, {true, 2048}, {true, 5}},
         true},
        {"an empty flush makes no call, also inside a block",
         {},
         [](CSpoolData& s) {
             // The first flush comes before any block and the third finds the buffer empty; both
             // answer kOK without a call. The second sends 4 bytes without a sum, because 4 bytes
             // of data are still owed, and closeBlock sends those with the sum, 8 in all.
             return Results{s.PrintCodeBlock(), s.PrintInitBand(12, 2), s.WriteLong(1), s.PrintCodeBlock(),
                            s.PrintCodeBlock(), s.WriteLong(2),         s.closeBlock()};
         },
         {kOK, kOK, kOK, kOK, kOK, kOK, kOK},
         {{false, 12}, {true, 4}, {true, 8}},
         true},
        {"an announcement without room for the checksum, and a negative Output, make no call",
         {},
         [](CSpoolData& s) {
             return Results{s.PrintInitBand(3, 6), s.Output(6, nullptr, -1)};
         },
         {kBadArg, kOK},
         {},
         true},
        {"a block of nothing but its checksum",
         {},
         [](CSpoolData& s) {
             // Four bytes are just the sum, here 0. It goes out once, although two calls ask for a
             // flush.
             return Results{s.PrintInitBand(4, 6), s.PrintCodeBlock(), s.closeBlock()};
         },
         {kOK, kOK, kOK},
         {{false, 4}, {true, 4}},
         true},
        {"checked writes flush a chunk without room first",
         {},
         [](CSpoolData& s) {
             // 2047 + 2 would pass 2048, so WriteShortCheck sends the 2047 first. The rest then
             // fits one call: 2 + 1 + 4 and the sum make 11, and 2047 + 11 is the announced 2058.
             return Results{s.PrintInitBand(2058, 0),     fill(s, 2047),
                            s.WriteShortCheck(0xA1A2),    s.WriteCharCheck(0xB1),
                            s.WriteLongCheck(0xC1C2C3C4), s.closeBlock()};
         },
         {kOK, kOK, kOK, kOK, kOK, kOK},
         {{false, 2058}, {true, 2047}, {true, 11}},
         true},
        {"a failed call answers 0xFF07 and the next write starts at the buffer",
         {1},
         [](CSpoolData& s) {
             // Call 1 is the full chunk, which is dropped when it fails. The block can still be
             // closed: the last call holds only the long and the sum, 8 bytes.
             return Results{s.PrintInitBand(2056, 4), fill(s, 2048), s.WriteLong(0xAABBCCDD), s.closeBlock()};
         },
         {kOK, kCallbackFailed, kOK, kOK},
         {{false, 2056}, {true, 2048}, {true, 8}},
         false},
        {"a failed announcement still starts the block",
         {0},
         [](CSpoolData& s) {
             return Results{s.PrintInitBand(8, 4), s.WriteLong(7), s.closeBlock()};
         },
         {kCallbackFailed, kOK, kOK},
         {{false, 8}, {true, 8}},
         false},
        {"Output answers 0 when the callback fails",
         {0, 1},
         [](CSpoolData& s) {
             std::vector<uint8_t> record = {0, 0, 0, 1, 0, 0, 0, 1};
             // Output passes on a finished record whose last four bytes are already its sum, here
             // 1. Both calls fail and both answers are kOK, so a caller cannot learn of a failure
             // from the result.
             return Results{s.Output(5, nullptr, 8), s.Output(5, record.data(), 8)};
         },
         {kOK, kOK},
         {{false, 8}, {true, 8}},
         false},
        {"a band raster record goes out in one call past the chunk",
         {},
         [](CSpoolData& s) {
             std::vector<uint8_t> record = counting(5000);
             // Output adds no sum of its own, so the record must bring one: the first 4996 bytes
             // are added up and the total overwrites the last four, highest byte first.
             const uint32_t sum = std::accumulate(record.begin(), record.end() - 4, 0u);
             for (int k = 0; k < 4; ++k) {
                 record[4996 + static_cast<size_t>(k)] = static_cast<uint8_t>(sum >> (24 - 8 * k));
             }
             return Results{s.Output(6, nullptr, 5000), s.Output(6, record.data(), 5000)};
         },
         {kOK, kOK},
         {{false, 5000}, {true, 5000}},
         true},
        {"an unchecked write past the chunk is refused, the block stays whole",
         {},
         [](CSpoolData& s) {
             // 512 longs fill the chunk to exactly 2048. The plain writes do not flush to make
             // room, so the three that follow are turned away and counted, and the block closes
             // with its announced length. Of the 513 earlier results only the first and the last
             // are kept, to keep the expected list short.
             Results r{s.PrintInitBand(2052, 7)};
             for (int k = 0; k < 512; ++k) {
                 r.push_back(s.WriteLong(0x01020304));
             }
             return Results{r.front(), r.back(), s.WriteChar(9), s.WriteShort(9), s.WriteLong(9), s.closeBlock()};
         },
         {kOK, kOK, kBadArg, kBadArg, kBadArg, kOK},
         {{false, 2052}, {true, 2052}},
         true,
         3},
        {"a block short of its length is reported, not closed silently",
         {},
         [](CSpoolData& s) {
             // 12 announces 8 bytes of data and only 4 come. closeBlock still sends those 4, but
             // without a sum, and answers kBadArg.
             return Results{s.PrintInitBand(12, 8), s.WriteLong(1), s.closeBlock()};
         },
         {kOK, kOK, kBadArg},
         {{false, 12}, {true, 4}},
         false,
         0,
         1},
        {"a block run past its length is not sent",
         {},
         [](CSpoolData& s) {
             // 8 leaves room for 4 bytes of data, yet both longs are accepted: the overrun shows
             // only at closeBlock, which then sends nothing, so the announcement is the sole call.
             return Results{s.PrintInitBand(8, 8), s.WriteLong(1), s.WriteLong(2), s.closeBlock()};
         },
         {kOK, kOK, kOK, kBadArg},
         {{false, 8}},
         false,
         0,
         1},
        {"a new block over an unfinished one reports the old one",
         {},
         [](CSpoolData& s) {
             // The kBadArg of the second PrintInitBand speaks of the old block; the new one is
             // started all the same. The old block's 4 buffered bytes are discarded, or they would
             // turn up in the new block's data and sum.
             return Results{s.PrintInitBand(12, 8), s.WriteLong(1), s.PrintInitBand(8, 9), s.WriteLong(2),
                            s.closeBlock()};
         },
         {kOK, kOK, kBadArg, kOK, kOK},
         {{false, 12}, {false, 8}, {true, 8}},
         false,
         0,
         1},
    };
    return all;
}

// A function of its own because the death check below takes it as one statement, and because
// ASSERT_EQ can only be used where the function returns void. It fills results through a reference
// for the same reason.
void run(const Case& c, test_support::PcodeCapture& capture, CSpoolData& spool, Results& results)
{
    capture.failAt = c.failAt;
    ASSERT_EQ(spool.InitSpoolData(test_support::PcodeCapture::callback, capture.user()), kOK);
    results = c.write(spool);
}

TEST(MonoSpoolData, WritesEachBlockAsAnnouncedAndSummed)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        test_support::PcodeCapture capture;
        CSpoolData spool;
        Results results;
        if (c.miscounted != 0) {
            // Debug builds stop at the writer's mistake.
            EXPECT_DEBUG_DEATH(run(c, capture, spool, results), "announced length");
            // In a debug build the script ran in the child process that died, so capture, spool
            // and results are untouched here and there is nothing to compare. In a release build
            // the same macro just runs the statement, and the checks below apply.
            if (kDebug) {
                continue;
            }
        } else {
            run(c, capture, spool, results);
        }
        EXPECT_EQ(results, c.results);
        std::vector<Call> calls;
        for (const auto& call : capture.calls) {
            EXPECT_EQ(call.kind, 0);
            calls.push_back({call.hasData, call.length});
        }
        // Fatal on a mismatch, since the loop below indexes both lists by the same k.
        ASSERT_EQ(calls.size(), c.calls.size());
        for (size_t k = 0; k < calls.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(calls[k].data, c.calls[k].data);
            EXPECT_EQ(calls[k].length, c.calls[k].length);
        }
        const mono_stream::Reading reading = mono_stream::readStream(capture.calls);
        // A failed call spoils the stream too, which is why cases with failAt expect false here
        // even where the writer closed its block with kOK.
        EXPECT_EQ(reading.ok(), c.streamOk) << testing::PrintToString(reading.errors);
        EXPECT_EQ(spool.RefusedWrites(), c.refused);
        EXPECT_EQ(spool.MiscountedBlocks(), c.miscounted);
    }
}

TEST(MonoSpoolData, TheSumIsBigEndianOverTheBlocksOtherBytes)
{
    test_support::PcodeCapture capture;
    CSpoolData spool;
    ASSERT_EQ(spool.InitSpoolData(test_support::PcodeCapture::callback, capture.user()), kOK);
    ASSERT_EQ(spool.PrintInitBand(8, 3), kOK);
    ASSERT_EQ(spool.WriteShort(0xFFFE), kOK);
    ASSERT_EQ(spool.WriteShort(0x0102), kOK);
    ASSERT_EQ(spool.PrintCodeBlock(), kOK);
    ASSERT_EQ(capture.calls.size(), 2u);
    EXPECT_EQ(capture.calls[0].band, 3);
    EXPECT_EQ(capture.calls[1].band, 3);
    // The sum adds single bytes, not shorts: 0xFF + 0xFE + 0x01 + 0x02 = 0x200. The shorts
    // themselves also go out high byte first.
    EXPECT_EQ(capture.calls[1].data, (std::vector<uint8_t>{0xFF, 0xFE, 0x01, 0x02, 0x00, 0x00, 0x02, 0x00}));
}

TEST(MonoSpoolData, AFailedChunkIsDroppedYetCountedInTheBlock)
{
    test_support::PcodeCapture capture;
    capture.failAt = {1};
    CSpoolData spool;
    ASSERT_EQ(spool.InitSpoolData(test_support::PcodeCapture::callback, capture.user()), kOK);
    ASSERT_EQ(spool.PrintInitBand(2056, 4), kOK);
    const std::vector<uint8_t> bytes = counting(2048);
    EXPECT_EQ(spool.WriteStrBuffer(bytes.data(), 2048), kCallbackFailed);
    // The failed chunk is not kept for another try: the buffer is already empty.
    EXPECT_EQ(spool.GetSize(), 0u);
    ASSERT_EQ(spool.WriteLong(0xAABBCCDD), kOK);
    ASSERT_EQ(spool.closeBlock(), kOK);
    // The next write landed at the buffer's start; the sum counts the lost chunk.
    const uint32_t sum = std::accumulate(bytes.begin(), bytes.end(), 0u) + 0xAA + 0xBB + 0xCC + 0xDD;
    // The 2048 lost bytes add up to 8 x 32640 = 261120 and the long's four to 782, so the sum is
    // 261902, sent as 00 03 FF 0E. A sum over the bytes that arrived would be only 782.
    EXPECT_EQ(
        capture.calls.back().data,
        (std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 0xDD, static_cast<uint8_t>(sum >> 24), static_cast<uint8_t>(sum >> 16),
                              static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum)}));
}

TEST(MonoSpoolData, RoomTestsAndPadding)
{
    test_support::PcodeCapture capture;
    CSpoolData spool;
    ASSERT_EQ(spool.InitSpoolData(test_support::PcodeCapture::callback, capture.user()), kOK);
    // 4100 bytes of data plus 4 for the sum. The data is one byte from WriteChar and 4099 from
    // WriteAdjustment, which pads with zeros.
    ASSERT_EQ(spool.PrintInitBand(4 + 4100, 2), kOK);
    EXPECT_TRUE(spool.CheckPrintBuf(2048));
    EXPECT_FALSE(spool.CheckPrintBuf(2049));
    ASSERT_EQ(spool.WriteChar(0x7F), kOK);
    EXPECT_EQ(spool.GetSize(), 1u);
    // The test counts what the buffer already holds: 1 + 2048 passes the chunk, though 2048 alone
    // fitted a moment ago.
    EXPECT_FALSE(spool.CheckPrintBuf(2048));
    // Both refused calls must leave the block as it was, otherwise the length and sum checked at
    // the end would be off.
    EXPECT_EQ(spool.WriteAdjustment(-1), kBadArg);
    EXPECT_EQ(spool.WriteStrBuffer(nullptr, 3), kBadArg);
    ASSERT_EQ(spool.WriteAdjustment(4099), kOK);
    ASSERT_EQ(spool.closeBlock(), kOK);
    const mono_stream::Reading reading = mono_stream::readStream(capture.calls);
    ASSERT_TRUE(reading.ok()) << testing::PrintToString(reading.errors);
    ASSERT_EQ(reading.blocks.size(), 1u);
    std::vector<uint8_t> expected(4100, 0);
    expected[0] = 0x7F;
    expected.insert(expected.end(), {0, 0, 0, 0x7F});
    EXPECT_EQ(reading.blocks[0].bytes, expected);
    // The 4104 bytes go out as 2048, 2048 and 4 + 4 = 8; the announcement is not counted.
    EXPECT_EQ(reading.blocks[0].calls, 3u);
}

struct RectSeen {
    int calls = 0;
    int rects = 0;
};

// The user value carries the address of the test's RectSeen, which therefore has to outlive the
// spool calls. Returning 0 reports success to the writer.
uint32_t noteRects(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t user, vora::Rect* a, vora::Rect* b)
{
    auto* seen = reinterpret_cast<RectSeen*>(user);
    ++seen->calls;
    seen->rects += (a != nullptr) + (b != nullptr);
    return 0;
}

TEST(MonoSpoolData, CallsCarryNoRectangle)
{
    RectSeen seen;
    CSpoolData spool;
    ASSERT_EQ(spool.InitSpoolData(noteRects, reinterpret_cast<uint64_t>(&seen)), kOK);
    ASSERT_EQ(spool.PrintInitBand(8, 0), kOK);
    ASSERT_EQ(spool.WriteLong(1), kOK);
    ASSERT_EQ(spool.closeBlock(), kOK);
    ASSERT_EQ(spool.Output(0, nullptr, 8), kOK);
    // The block's announcement, its data with the sum, and the one call from Output.
    EXPECT_EQ(seen.calls, 3);
    EXPECT_EQ(seen.rects, 0);
}

TEST(MonoSpoolData, InitFailsCleanlyWhenMemoryRunsOut)
{
    // Fails the first and then the second allocation of InitSpoolData, each on a fresh object.
    // allocationFailed proves that the chosen allocation was really reached, and failAllocation(0)
    // ends the forced failure before anything else runs.
    for (uint64_t n : {1u, 2u}) {
        SCOPED_TRACE(n);
        test_support::PcodeCapture capture;
        CSpoolData spool;
        render_standin::failAllocation(n);
        EXPECT_EQ(spool.InitSpoolData(test_support::PcodeCapture::callback, capture.user()), kMemFull);
        EXPECT_TRUE(render_standin::allocationFailed());
        render_standin::failAllocation(0);
    }
}

// A block of n bytes with its sum, as the callback calls of the given sizes.
std::vector<test_support::PcodeCall> block(uint16_t band, const std::vector<uint32_t>& sizes, bool goodSum = true)
{
    uint32_t n = 0;
    for (uint32_t size : sizes) {
        n += size;
    }
    std::vector<uint8_t> bytes = counting(n);
    // The last four bytes are left out of the sum because they hold it. A bad sum is too high by
    // just 1, the smallest error the reader has to notice. The sizes must add up to at least 4.
    const uint32_t sum = std::accumulate(bytes.begin(), bytes.end() - 4, 0u) + (goodSum ? 0 : 1);
    for (int k = 0; k < 4; ++k) {
        bytes[n - 4 + static_cast<uint32_t>(k)] = static_cast<uint8_t>(sum >> (24 - 8 * k));
    }
    // The announcement carries no bytes, only the total n. The slices that follow share out the
    // same bytes in order, so the sum always sits at the end of the last one.
    std::vector<test_support::PcodeCall> calls{{0, band, n, false, false, {}}};
    uint32_t at = 0;
    for (uint32_t size : sizes) {
        calls.push_back({0, band, size, true, false, {bytes.begin() + at, bytes.begin() + at + size}});
        at += size;
    }
    return calls;
}

TEST(MonoStreamReader, ChecksTheFramingItReads)
{
    using Calls = std::vector<test_support::PcodeCall>;
    struct Example {
        const char* name;
        Calls calls;
        const char* error;  // in the first error line; null for none
    };
    Calls wrongKind = block(1, {8});
    // Index 1 is the data call, behind the announcement; 0x100 is the 256 the expected error
    // names.
    wrongKind[1].kind = 0x100;
    Calls stray = block(1, {8});
    // Repeats the data call once the block has all its bytes, so no announcement covers it.
    stray.push_back(stray[1]);
    Calls cut = block(5, {2048, 8});
    // Drops the final call, so only 2048 of the 2056 announced bytes arrive.
    cut.pop_back();
    // The limits under test: in a block sent in several calls, each call before the last may hold
    // up to 2048 bytes and the last up to 2052, as it carries the sum. A block sent in one call
    // may be longer, like the 6000 here.
    const Example examples[] = {
        {"chunks of 2048 then the rest with the sum", block(1, {2048, 2048, 100}), nullptr},
        {"a block in one call past the chunk", block(2, {6000}), nullptr},
        {"a chunk call past 2048 before the last", block(3, {2049, 100}), "2049 bytes in a chunk call"},
        {"a last call past 2052", block(3, {2048, 2053}), "2053 bytes in a chunk call"},
        {"a sum that does not add up", block(4, {8}, false), "checksum"},
        {"a call of another kind", wrongKind, "kind 256"},
        {"bytes after the block", stray, "outside any block"},
        {"a block cut short", cut, "got 2048"},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.name);
        const mono_stream::Reading reading = mono_stream::readStream(e.calls);
        if (e.error == nullptr) {
            EXPECT_TRUE(reading.ok()) << testing::PrintToString(reading.errors);
            EXPECT_EQ(reading.blocks.size(), 1u);
            EXPECT_TRUE(reading.blocks.front().checksumOk);
            continue;
        }
        // Fatal, because the next line takes the front of errors, which must not be empty.
        ASSERT_FALSE(reading.ok());
        EXPECT_NE(reading.errors.front().find(e.error), std::string::npos) << reading.errors.front();
    }
}

}  // namespace
}  // namespace render::mono
