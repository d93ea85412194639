#pragma once
// Toner-saving edge thinning of 1-bit rows (bit 7 the leftmost dot): of
// every black area the right ends of its runs, its lower edge and a sparse
// grid of its inside are kept, every other dot turns white. The job filter's
// bitmap path and TessaHB2 thin their bands with it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace codec {

// The dots of a byte that the pass keeps whatever lies below them: the
// rightmost dot of each run, but for seven bytes that keep a dot more to
// the left (0x56, 0x9C to 0x9F) or lose one (0x89, 0x8A). No entry holds a
// dot its byte lacks.
extern const std::array<uint8_t, 256> kEdgeConv;

// Thins rows 0 to rows - 1 of raster (rowBytes apart; rows a multiple of
// four, taken in groups of four) in place. A black dot stays when the dot
// below it is white, when kEdgeConv keeps it as the end of its run (a run
// that goes on into the next byte has no end in this one), or when it is
// dot 1 of a byte on a group's first row or dot 5 on its third row. Each
// row is judged by the rows as they were before the pass. below is the row
// under the last one; without it the last row keeps its lower edge whole.
// edgeRow, when given, receives the last row as it was.
void thinEdges(uint8_t* raster, size_t rowBytes, size_t rows, const uint8_t* below, uint8_t* edgeRow);

}  // namespace codec
