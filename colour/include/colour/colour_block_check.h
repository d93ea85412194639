#pragma once
// The colour data block check that a caller runs before it hands a block to
// the colour-matching module, which follows every offset in it unchecked.

#include <cstddef>
#include <cstdint>

namespace colour {

// Why a block was refused; kBlockOK when it may be passed to CMOpen___.
enum class BlockCheck : int32_t {
    kBlockOK = 0,
    kHeaderOutside,        // shorter than the header, or the decision table not inside
    kCountZero,            // no media, halftones or intents
    kDefaultOutOfRange,    // a default media, halftone or intent not below its count
    kLutDirectoryOutside,  // the LUT directory runs past the end
    kLutRecordOutside,     // a LUT record runs past the end
    kLutRecordMalformed,   // planes not 4, grid not 9 or 17, node levels not 0 rising to 255
    kDefaultDirectoryOutside,
    kDefaultTableOutside  // a 1024-byte CMYK default table runs past the end
};

// Checks every offset of the block against its size in 64-bit arithmetic,
// and every LUT record the directory names. The block is only read.
BlockCheck validate(const void* block, std::size_t size);

// A short English name of a result, for messages.
const char* blockCheckText(BlockCheck result);

}  // namespace colour
