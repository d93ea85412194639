#pragma once
// Tint-block data container: a checksummed table of pattern images kept
// under four selectors, each image compressed with coding 5 or 30.

#include <stddef.h>
#include <stdint.h>

#include "kernova_common_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// Filled by the caller.
typedef struct TintBlockDataRequest {
    int32_t inMemory;        // 0: pathOrData names a file; else it points at the container
    const void* pathOrData;  // NUL-terminated path, or the container bytes
    uint32_t length;         // container length in bytes (the file's size)
    int32_t format;          // the four selectors, compared with the entry's fields
    int32_t colour;
    int32_t resolution;
    int32_t variant;
} TintBlockDataRequest;

// One block: this header, then the palette (if any), then the data.
typedef struct TintBlockDataImage {
    uint32_t dataLength;  // decompressed size, or compressed size when asked for
    uint32_t width;
    uint32_t height;
    uint32_t depth;
    uint32_t paletteOffset;  // from the start of the block; 0 without palette
    uint32_t dataOffset;     // from the start of the block
    uint32_t reserved[2];
} TintBlockDataImage;

#ifdef __cplusplus
static_assert(sizeof(TintBlockDataImage) == 32, "image header is 32 bytes");
static_assert(offsetof(TintBlockDataImage, paletteOffset) == 16, "palette offset at 16");
static_assert(offsetof(TintBlockDataImage, dataOffset) == 20, "data offset at 20");
#endif

// Result codes of the lookups.
enum {
    kTintBlockDataNoErr = 0,
    kTintBlockDataOpenErr = -1,      // file does not open or read
    kTintBlockDataChecksumErr = -2,  // checksum differs
    kTintBlockDataNoEntryErr = -3,   // no (readable) entries, no match, wrong compression
    kTintBlockDataMemoryErr = -4,    // out of memory, or an image beyond the size limit
    kTintBlockDataDecodeErr = -5     // unknown compression, damaged entry or data
};

// Images larger than this (decompressed) are refused as an allocation that
// cannot be served.
#define TINT_BLOCK_DATA_MAX_IMAGE_BYTES (1u << 30)

// The lookup with the decompressed image.
KERNOVA_EXPORT int32_t getTintBlockData(const TintBlockDataRequest* request, TintBlockDataImage** image);

// kind 0: decompressed image; 5 or 30: the compressed bytes of an entry of
// that compression only; any other kind: the compressed bytes of either.
KERNOVA_EXPORT int32_t getTintBlockDataForCompress(const TintBlockDataRequest* request, TintBlockDataImage** image,
                                                   int32_t kind);

// The worker of both lookups; image may be NULL to test for a match only.
KERNOVA_EXPORT int32_t GetTintBlockData(const TintBlockDataRequest* request, TintBlockDataImage** image, int32_t kind);

// Free a block returned by the lookups: 0, or 1 for NULL.
KERNOVA_EXPORT int32_t delTintBlockData(TintBlockDataImage* image);
KERNOVA_EXPORT int32_t DelTintBlockData(TintBlockDataImage* image);

#ifdef __cplusplus
}
#endif
