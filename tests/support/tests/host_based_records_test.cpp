// The test reader of host-based command streams: frames checked against
// their records, cut and broken streams refused, mutated streams survived.

#include <gtest/gtest.h>

#include <string>

#include "test_support/fuzz_run.h"
#include "test_support/host_based_records.h"

namespace {

using test_support::HBBareLayout;
using test_support::HBReadStatus;
using test_support::HBStreamKind;
using test_support::parseHostBasedRecords;
using test_support::readHostBasedRecord;

// Bare records: 0x02 is three bytes; 0x04 has a two-byte count at 1 of the
// bytes after its three-byte head.
const HBBareLayout kBareLayout = {{0x02, 3}, {0x04, 3, 1, 2}};

// Builds the four-byte length that precedes a framed record, lowest byte first. It counts the
// record alone and not itself: kBand has 7 header bytes and 9 body bytes, so it takes frame(16).
std::string frame(uint32_t length)
{
    return {static_cast<char>(length), static_cast<char>(length >> 8), static_cast<char>(length >> 16),
            static_cast<char>(length >> 24)};
}

// The literals are split after \x1d because a hex escape takes in all the hex digits that follow,
// so the "2" would become part of it. That digit is the number of body bytes, here the two in
// "\x05\x01".
const std::string kEndPage = std::string("\x1d"
                                         "2vrn{I",
                                         7) +
                             "\x05\x01";
// The nine body bytes are the function 0x06, two more bytes, the four-byte big-endian count 2 at
// offset 3, and that many data bytes from offset 7. The explicit length keeps the zero bytes, at
// which a plain literal would end.
const std::string kBand = std::string("\x1d"
                                      "9vrn{I",
                                      7) +
                          std::string("\x06\x03\x01\x00\x00\x00\x02\xAA\xBB", 9);

TEST(HostBasedRecords, FramedRecordsAreReadWithTheirFields)
{
    const auto parse = parseHostBasedRecords(frame(16) + kBand + frame(9) + kEndPage, HBStreamKind::Framed);
    ASSERT_TRUE(parse.ok) << parse.error;
    ASSERT_EQ(parse.records.size(), 2u);
    EXPECT_EQ(parse.records[0].function(), 0x06);
    // Offsets count from the function byte, so the header before it is not part of the body.
    EXPECT_EQ(parse.records[0].be32(3), 2u);
    EXPECT_EQ(parse.records[0].tail(7), (std::vector<uint8_t>{0xAA, 0xBB}));
    EXPECT_EQ(parse.records[1].frame, 9u);
    EXPECT_EQ(test_support::functionsOf(parse), (std::vector<uint8_t>{0x06, 0x05}));
}

TEST(HostBasedRecords, BrokenStreamsAreRefusedWhereTheyBreak)
{
    const struct {
        const char* name;
        std::string bytes;
        HBStreamKind kind;
        // The number of records read before the break, which a refused parse still returns. In
        // "record cut short" the end-page record is whole, and 10 of the band's 16 bytes follow
        // it.
        size_t whole;
    } cases[] = {
        {"frame longer than its record", frame(17) + kBand + "x", HBStreamKind::Framed, 0},
        {"frame shorter than its record", frame(15) + kBand, HBStreamKind::Framed, 0},
        {"frame cut short", frame(9) + kEndPage + "\x09\x00", HBStreamKind::Framed, 1},
        {"record cut short", kEndPage + kBand.substr(0, 10), HBStreamKind::Unframed, 1},
        {"no introducer",
         std::string("\x1d"
                     "2vrm{I\x05\x01",
                     9),
         HBStreamKind::Unframed, 0},
        {"leading zero",
         std::string("\x1d"
                     "02vrn{I\x05\x01",
                     10),
         HBStreamKind::Unframed, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parse = parseHostBasedRecords(c.bytes, c.kind);
        EXPECT_FALSE(parse.ok);
        EXPECT_EQ(parse.records.size(), c.whole);
    }
}

// A stream arriving piece by piece: every prefix of a record is awaited,
// and the whole record is read as the whole stream's parse reads it.
TEST(HostBasedRecords, ARecordCutAnywhereIsAwaitedUntilItIsWhole)
{
    // The framed bare record starts with 0x05, which kBareLayout does not list; its frame alone
    // gives the length. In the bare record with a count, the bytes 00 02 add two to the three-byte
    // head, which makes 5.
    const struct {
        const char* name;
        std::string bytes;
        HBStreamKind kind;
    } cases[] = {
        {"framed", frame(16) + kBand, HBStreamKind::Framed},
        {"framed bare", frame(3) + "\x05\x01\x07", HBStreamKind::FramedBare},
        {"unframed", kBand, HBStreamKind::Unframed},
        {"bare with a count", std::string("\x04\x00\x02\xAA\xBB", 5), HBStreamKind::Bare},
        {"bare fixed", std::string("\x02\x01\x09", 3), HBStreamKind::Bare},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each proper prefix must be Incomplete and not Broken, or a caller reading from a
        // connection would give up on a record that is still arriving.
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            EXPECT_EQ(readHostBasedRecord(c.bytes.substr(0, cut), 0, c.kind, &kBareLayout).status,
                      HBReadStatus::Incomplete);
        }
        // The added "tail" shows that reading stops at the record's own end. The length includes
        // the frame where there is one: 4 + 16 = 20 for the framed band.
        const auto whole = readHostBasedRecord(c.bytes + "tail", 0, c.kind, &kBareLayout);
        ASSERT_EQ(whole.status, HBReadStatus::Whole) << whole.error;
        EXPECT_EQ(whole.length, c.bytes.size());
        const auto parse = parseHostBasedRecords(c.bytes, c.kind, &kBareLayout);
        ASSERT_TRUE(parse.ok) << parse.error;
        EXPECT_EQ(parse.records.at(0).body, whole.record.body);
    }
}

// The opposite of the test above: here no further bytes could complete a record, so waiting for
// more would never end. The five bytes of "no introducer" are too few for a header but already
// wrong at the "m", and a frame of 3 cannot hold the 7 header bytes.
TEST(HostBasedRecords, BytesThatBeginNoRecordAreBrokenAtOnce)
{
    const struct {
        const char* name;
        std::string bytes;
        HBStreamKind kind;
    } cases[] = {
        {"text before a GS record", "@ZRK EJ\r\n" + kBand, HBStreamKind::Unframed},
        {"no introducer",
         std::string("\x1d"
                     "2vrm",
                     5),
         HBStreamKind::Unframed},
        {"bare function outside the layout", std::string("\x07\x01", 2), HBStreamKind::Bare},
        {"a frame of length 0", frame(0) + kEndPage, HBStreamKind::Framed},
        {"a frame ending inside its header", frame(3) + kEndPage, HBStreamKind::Framed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readHostBasedRecord(c.bytes, 0, c.kind, &kBareLayout);
        EXPECT_EQ(read.status, HBReadStatus::Broken);
        EXPECT_FALSE(read.error.empty());
    }
    // Bare records need their layout.
    EXPECT_EQ(readHostBasedRecord(std::string("\x02\x01\x09", 3), 0, HBStreamKind::Bare).status, HBReadStatus::Broken);
}

TEST(HostBasedRecords, MutatedStreamsNeverReadPastTheirEnd)
{
    // The frame length 0x7FFFFFFF among the tokens is far beyond the size of any seed, to try the
    // length checks with a count that the stream cannot satisfy.
    test_support::FuzzRun run("host_based_records", 4601, {.tokens = {"\x1d", "vrn{I", frame(0x7FFFFFFF)}});
    const auto check = [](const std::string& input) {
        // Every input is parsed as all four kinds, so each seed is also read by the kinds it was
        // not written for.
        for (const HBStreamKind kind :
             {HBStreamKind::Framed, HBStreamKind::FramedBare, HBStreamKind::Unframed, HBStreamKind::Bare}) {
            const auto parse = parseHostBasedRecords(input, kind, &kBareLayout);
            size_t bytes = 0;
            for (const auto& record : parse.records) {
                // Adds up what each record claims to have taken from the stream, with 4 for the
                // length in the framed kinds. A record that claimed bytes beyond the end would
                // push the sum over the input's size; the first seed, read as Framed, gives 20 +
                // 13 = 33, exactly its size.
                bytes += record.body.size() + record.headerBytes +
                         (kind == HBStreamKind::Framed || kind == HBStreamKind::FramedBare ? 4 : 0);
            }
            ASSERT_LE(bytes, input.size());
        }
    };
    // Compared with 0 and not 2000 because VORNA_TEST_ROUNDS scales the count, though never below
    // 1. The last seed is two bare records in a row, of 5 and 3 bytes.
    EXPECT_GT(run.run(2000,
                      {frame(16) + kBand + frame(9) + kEndPage, kBand + kEndPage,
                       std::string("\x04\x00\x02\xAA\xBB\x02\x01\x09", 8)},
                      check),
              0);
}

}  // namespace
