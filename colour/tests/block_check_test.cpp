// The colour data block check: staged samples pass, single-field
// corruptions are refused.

#include <gtest/gtest.h>

#include <functional>

#include "colour/colour_block_check.h"
#include "open_handle.h"

namespace colour_test {
namespace {

using colour::BlockCheck;
using colour::validate;

// Runs the block check over the staged sample blocks, which must all pass, and over a small
// generated block that is corrupted in one place at a time. Each corruption must give its own
// expected code, not just any refusal. The last test takes the same generated block uncorrupted
// and drives it through the module's setters and enable call, tying what the check accepts to what
// the module can use.
TEST(BlockCheck, EveryStagedSampleBlockPasses)
{
    for (int32_t id : colourSampleModels()) {
        SCOPED_TRACE(id);
        const Bytes block = sampleColourBlock(id);
        ASSERT_FALSE(block.empty());
        EXPECT_EQ(validate(block.data(), block.size()), BlockCheck::kBlockOK);
    }
}

// Builds the smallest shape that still has several of everything: 2 media, 3 halftones and 2
// intents make 12 LUT directory entries over three records. The record index is intent plus media,
// so intent 1 with media 1 reaches record 2, and the third argument doesn't matter. The middle
// record has 9 points, which the level case below relies on.
Block threeRecordBlock()
{
    BlockSpec shape;
    shape.media = 2;
    shape.halftones = 3;
    shape.intents = 2;
    shape.records = {flatRecord(1), flatRecord(2, 9), flatRecord(3)};
    shape.recordFor = [](uint8_t intent, uint8_t media, uint8_t) { return std::size_t{intent} + media; };
    return makeBlock(shape);
}

TEST(BlockCheck, SingleFieldCorruptionsAreRefused)
{
    const Block good = threeRecordBlock();
    // The untouched block must pass first, otherwise a refusal below would prove nothing about the
    // corrupted field.
    ASSERT_EQ(validate(good.bytes.data(), good.bytes.size()), BlockCheck::kBlockOK);
    const BlockLayout& l = good.layout;
    // Records are 19672 bytes apart, so this is the third one. Within a record the cases use byte
    // 0 for planes, byte 1 for the grid and bytes from 3 on for the levels.
    const uint32_t lastRecord = l.records + 2 * 19672;
    const uint32_t size = static_cast<uint32_t>(good.bytes.size());
    // The last of 12 four-byte entries, 44 bytes in. Corrupting the last entry shows that the
    // check walks the whole directory.
    const uint32_t lastLutEntry = l.lutDirectory + 4 * (2 * 3 * 2 - 1);
    const uint32_t lastDefaultEntry = l.defaultDirectory + 4 * (2 * 3 - 1);

    struct Case {
        const char* what;
        std::function<void(Bytes&)> corrupt;
        BlockCheck expected;
    };
    const auto set8 = [](std::size_t at, uint8_t v) { return [at, v](Bytes& b) { b[at] = v; }; };
    const auto set32 = [](std::size_t at, uint32_t v) { return [at, v](Bytes& b) { put32(b, at, v); }; };
    // Offsets past the end miss by as little as one byte: a LUT entry at size - 19671 leaves one
    // byte too few for a record. The wrapping offsets would look valid in 32-bit sums: 0xFFFFFFF8
    // + 16 comes to 8. A block of 19 bytes cuts the four-byte offset at 16. With 200 media the
    // directory would need 1200 entries, and the refusal is expected at a record, not at the
    // directory.
    const Case cases[] = {
        {"decision table past the end", set32(16, size - 15), BlockCheck::kHeaderOutside},
        {"decision table offset wrapping 32 bits", set32(16, 0xFFFFFFF8u), BlockCheck::kHeaderOutside},
        {"block shorter than its header", [](Bytes& b) { b.resize(19); }, BlockCheck::kHeaderOutside},
        {"no media", set8(l.cmdt + 1, 0), BlockCheck::kCountZero},
        {"no halftones", set8(l.cmdt + 4, 0), BlockCheck::kCountZero},
        {"no intents", set8(l.cmdt + 6, 0), BlockCheck::kCountZero},
        {"default media at its count", set8(l.cmdt + 0, 2), BlockCheck::kDefaultOutOfRange},
        {"default halftone at its count", set8(l.cmdt + 2, 3), BlockCheck::kDefaultOutOfRange},
        {"default intent at its count", set8(l.cmdt + 5, 2), BlockCheck::kDefaultOutOfRange},
        {"more media than the directory holds", set8(l.cmdt + 1, 200), BlockCheck::kLutRecordMalformed},
        {"LUT directory past the end", set32(l.cmdt + 8, size - 8), BlockCheck::kLutDirectoryOutside},
        {"LUT directory wrapping 32 bits", set32(l.cmdt + 8, 0xFFFFFFF0u), BlockCheck::kLutDirectoryOutside},
        {"LUT entry past the end", set32(lastLutEntry, size - 19671), BlockCheck::kLutRecordOutside},
        {"LUT entry wrapping 32 bits", set32(lastLutEntry, 0xFFFFFF00u), BlockCheck::kLutRecordOutside},
        {"grid 5", set8(lastRecord + 1, 5), BlockCheck::kLutRecordMalformed},
        {"grid 18", set8(lastRecord + 1, 18), BlockCheck::kLutRecordMalformed},
        {"grid 200", set8(lastRecord + 1, 200), BlockCheck::kLutRecordMalformed},
        {"planes 3", set8(l.records + 19672 + 0, 3), BlockCheck::kLutRecordMalformed},
        {"levels falling", set8(lastRecord + 3 + 5, 3), BlockCheck::kLutRecordMalformed},
        {"level repeated", set8(lastRecord + 3 + 5, 63), BlockCheck::kLutRecordMalformed},
        {"9-point levels not ending at 255", set8(l.records + 19672 + 3 + 8, 254), BlockCheck::kLutRecordMalformed},
        {"default directory past the end", set32(l.cmdt + 12, size - 4), BlockCheck::kDefaultDirectoryOutside},
        {"default entry past the end", set32(lastDefaultEntry, size - 1023), BlockCheck::kDefaultTableOutside},
        {"default entry wrapping 32 bits", set32(lastDefaultEntry, 0xFFFFFE00u), BlockCheck::kDefaultTableOutside},
        {"last record cut by one byte", [](Bytes& b) { b.pop_back(); }, BlockCheck::kLutRecordOutside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case corrupts a fresh copy, so no change carries over to the next one.
        Bytes bytes = good.bytes;
        c.corrupt(bytes);
        EXPECT_EQ(validate(bytes.data(), bytes.size()), c.expected)
            << colour::blockCheckText(validate(bytes.data(), bytes.size()));
    }
    // A null pointer is refused even when the size given is not zero.
    EXPECT_EQ(validate(nullptr, 100), BlockCheck::kHeaderOutside);
}

// What the check accepts, the module opens and enables without reading
// outside the block (the sanitizers watch).
TEST(BlockCheck, AcceptedBlockOpensForEveryIntentMediaAndHalftone)
{
    // Declared before the handle, so the block outlives it.
    Block block = threeRecordBlock();
    OpenHandle h(block.bytes);
    ASSERT_EQ(h.result(), kCMNoErr);
    for (int media = 0; media < 2; ++media) {
        for (int halftone = 0; halftone < 3; ++halftone) {
            // Both intents are tried plain and with bit 0x80 set, which makes 2 * 3 * 4 = 24
            // combinations. Enabling comes last, after all three settings are in place.
            for (int intent : {0, 1, 0x80, 0x81}) {
                ASSERT_EQ(CMSetMediaType___(h.get(), media), kCMNoErr);
                ASSERT_EQ(CMSetHalftoneType___(h.get(), halftone), kCMNoErr);
                ASSERT_EQ(CMSetColorMatchIntent___(h.get(), intent), kCMNoErr);
                EXPECT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
            }
        }
    }
}

}  // namespace
}  // namespace colour_test
