#pragma once
// The host's list of the images registered in the printer's image cache:
// blocks of 100 cells chained in registration order.

#include <cstdint>

namespace render::mono {

// One registration; zero when handed out. Its data is freed with the list.
struct ImageCacheCell {
    uint8_t width;         // pixels
    uint8_t height;        // rows
    uint16_t number;       // registration number
    uint32_t compression;  // 0 raw rows, 3 run-length record
    int32_t state;         // 0 registered, 1 deleted and told, -1 deleted, still to tell
    uint8_t* data;         // VORAMem_Alloc block or null
};

constexpr int32_t kCellsPerBlock = 100;

struct _im_register {
    _im_register* next;
    int32_t count;  // cells used
    ImageCacheCell cells[kCellsPerBlock];
};

// A zero cell at the list's end, counted as used; a new block (VORAMem_Alloc)
// when the last is full or the list is empty, *first and *last kept. A null
// *last is found from *first. Null when memory runs out (the list stays as
// it was) or for null arguments.
ImageCacheCell* PcodeCacheCell(_im_register** first, _im_register** last);

// Frees the data of every used cell, then every block, from first on.
void PcodeDeleteImageAll(_im_register* first);

}  // namespace render::mono
