// The colour data block check: every offset against the loaded size.

#include "colour/colour_block_check.h"

#include "cm_records.h"

namespace colour {

namespace {

// [at, at + length) inside a block of `size` bytes; 64-bit, so no sum wraps.
bool inside(uint64_t at, uint64_t length, uint64_t size)
{
    // Testing the start first keeps size - at from wrapping below zero. With size 12, at 10 and
    // length 4, two bytes remain and the range is refused.
    return at <= size && length <= size - at;
}

}  // namespace

// Stops at the first failure. The order matters: a directory is proved to lie inside the block
// before its entries are read, and an entry's target before the record behind it is opened.
BlockCheck validate(const void* blockPtr, std::size_t size)
{
    const auto* block = static_cast<const uint8_t*>(blockPtr);
    if (block == nullptr || !inside(0, kHeaderSize, size)) {
        return BlockCheck::kHeaderOutside;
    }
    const uint64_t cmdtAt = readU32(block + kCMDTOffsetAt);
    if (!inside(cmdtAt, sizeof(CMDecisionTable), size)) {
        return BlockCheck::kHeaderOutside;
    }
    const CMDecisionTable t = readDecisionTable(block + cmdtAt);
    if (t.mediaCount == 0 || t.halftoneCount == 0 || t.intentCount == 0) {
        return BlockCheck::kCountZero;
    }
    if (!decisionTableUsable(t)) {
        return BlockCheck::kDefaultOutOfRange;
    }

    // Widening the first factor makes the whole product 64-bit. Entries are 4-byte offsets, so 2
    // media, 3 halftones and 4 intents give 24 entries in 96 bytes.
    const uint64_t lutEntries = uint64_t{t.mediaCount} * t.halftoneCount * t.intentCount;
    if (!inside(t.lutDirectoryOffset, 4 * lutEntries, size)) {
        return BlockCheck::kLutDirectoryOutside;
    }
    for (uint64_t k = 0; k < lutEntries; ++k) {
        const uint64_t at = readU32(block + t.lutDirectoryOffset + 4 * k);
        if (!inside(at, kLutRecordSize, size)) {
            return BlockCheck::kLutRecordOutside;
        }
        // This call receives no size, so the range check above has to come before it.
        if (!lutRecordWellFormed(block + at)) {
            return BlockCheck::kLutRecordMalformed;
        }
    }

    // This directory does not depend on the intent: 2 media and 3 halftones give 6 entries in 24
    // bytes.
    const uint64_t defaultEntries = uint64_t{t.mediaCount} * t.halftoneCount;
    if (!inside(t.defaultDirectoryOffset, 4 * defaultEntries, size)) {
        return BlockCheck::kDefaultDirectoryOutside;
    }
    for (uint64_t k = 0; k < defaultEntries; ++k) {
        if (!inside(readU32(block + t.defaultDirectoryOffset + 4 * k), kCMYKDefaultSize, size)) {
            return BlockCheck::kDefaultTableOutside;
        }
    }
    return BlockCheck::kBlockOK;
}

const char* blockCheckText(BlockCheck result)
{
    switch (result) {
    case BlockCheck::kBlockOK:
        return "valid";
    case BlockCheck::kHeaderOutside:
        return "header or decision table outside the data";
    case BlockCheck::kCountZero:
        return "no media, halftones or intents";
    case BlockCheck::kDefaultOutOfRange:
        return "default media, halftone or intent out of range";
    case BlockCheck::kLutDirectoryOutside:
        return "LUT directory outside the data";
    case BlockCheck::kLutRecordOutside:
        return "LUT record outside the data";
    case BlockCheck::kLutRecordMalformed:
        return "malformed LUT record";
    case BlockCheck::kDefaultDirectoryOutside:
        return "CMYK default directory outside the data";
    case BlockCheck::kDefaultTableOutside:
        return "CMYK default table outside the data";
    }
    // Reached for a value that matches no enumerator. Leaving out a default label lets compilers
    // warn when a new enumerator has no text.
    return "unknown";
}

}  // namespace colour
