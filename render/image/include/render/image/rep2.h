#pragma once
// The Rep2 word coder: stretches of a row matched against three earlier
// words and five earlier rows, other words as 16-bit halves raw or as a
// distance back to an equal half.

#include <cstddef>
#include <cstdint>

namespace render::image {

constexpr int32_t kRep2Done = -1;   // every row coded, *size set
constexpr int32_t kRep2Failed = 0;  // no room for a row, or no memory for the tables

// Bytes of work the caller may lend: the hash table, then the ring of
// 32-bit half offsets.
constexpr size_t kRep2HashEntries = 4096;
constexpr size_t kRep2RingSlots = 256;
constexpr size_t kRep2WorkBytes = kRep2HashEntries * 2 + kRep2RingSlots * 4;

// Room checked before each row: (widthBits / 8) x 17 / 16 + 8 bytes.
uint64_t rep2RowMargin(uint32_t widthBits);

// Codes rows of widthBits / 32 words; rows lie (widthBits + 15) / 16 halves
// apart. out takes at most capacity bytes. work is kRep2WorkBytes, 4-byte
// aligned, or null to have the tables allocated for the call.
int32_t Rep2Compress(const uint16_t* data, uint32_t widthBits, uint32_t rows, uint16_t* out, uint32_t capacity,
                     uint32_t* size, uint8_t* work);

// How far back the half a literal half repeats may lie: at most 255 halves
// from the half itself (Rep2Compress), or from the start of its word, which
// lets a word's second half reach one half further.
enum class Rep2Reach { fromHalf, fromWord };

// The same coder with the caller's hash table (kRep2HashEntries entries,
// contents on entry unused) and the ring on the stack; the reach as given.
// Results as Rep2Compress; *size is left alone on failure.
int32_t Rep2CompressWithTable(Rep2Reach reach, const uint16_t* data, uint32_t widthBits, uint32_t rows, uint16_t* out,
                              uint32_t capacity, uint32_t* size, uint16_t* table);

}  // namespace render::image
