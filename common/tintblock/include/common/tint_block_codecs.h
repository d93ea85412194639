#pragma once
// The two image codings of the tint-block data container. Bits are read
// from each byte starting with its least significant bit.

#include <stdint.h>

#include "kernova_common_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// Coding 5: rows of (bitsPerRow + 7) / 8 bytes. rowBuffer holds one row.
// Returns the decoded length (row bytes x rows), or -1 when the stream is
// damaged or truncated or the image does not fit outSize bytes.
KERNOVA_EXPORT int32_t decompress5(const unsigned char* data, uint32_t compressedSize, uint32_t bitsPerRow,
                                   uint32_t rows, unsigned char* out, uint32_t outSize, unsigned char* rowBuffer);

// Coding 30: height rows of width pixels; 3 or 4 bytes per pixel are that
// many interleaved channels, anything else one channel. out holds
// width x channels x height bytes, work one row (width x channels bytes).
// Returns the decoded length, or -1 for a zero size or a damaged or
// truncated stream.
KERNOVA_EXPORT int32_t decompress30(const unsigned char* data, uint32_t compressedSize, uint32_t width, uint32_t height,
                                    unsigned char* out, unsigned char* work, int32_t bytesPerPixel);

#ifdef __cplusplus
}
#endif
