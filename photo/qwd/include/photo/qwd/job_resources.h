#pragma once
// What a photo job owns besides its settings: the memory layer, the texture
// resources, the luminance weight tables and the cubic coefficient tables.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace photo::qwd {

// The library's memory layer: a handle is the block's address.
void* Mem_Alloc(size_t size, int32_t clear);
void* Mem_Lock(void* handle);
int32_t Mem_Unlock(void* handle);
int32_t Mem_Free(void* handle);
int32_t Mem_Copy(void* to, const void* from, size_t count);  // ranges may overlap
int32_t Mem_Clear(void* to, size_t count);
int32_t InitMemory(void* to, int32_t value, size_t count);

// A texture file read whole.
struct Resource {
    std::vector<uint8_t> bytes;
};
// Largest texture file read.
inline constexpr size_t kMaxResourceBytes = size_t{1} << 20;
// "TXTER00<number>.BIN" in `folder`, which ends in a separator; null when the
// file is missing, empty, above kMaxResourceBytes or unreadable.
std::unique_ptr<Resource> Res_Open(const char* folder, int32_t number);
const uint8_t* Res_Lock(const Resource* resource);
int32_t Res_Unlock(const Resource* resource);
int32_t Res_Close(std::unique_ptr<Resource> resource);

// An 8-bit texture holds its 1078-byte header and palette and w x h bytes.
bool textureFits(const Resource& texture);

// The three texture slots the settings ask for: effect 2 loads resources 3,
// 2 and 1, effect 3 resource 4 into the second slot. 22 when one cannot be
// read or is too short for its size.
using Textures = std::array<std::unique_ptr<Resource>, 3>;
uint32_t loadTextures(int32_t effect, const char* folder, Textures& textures);

// Luminance weights: Y = (r[R] + g[G] + b[B]) >> 7.
struct LuminanceTables {
    std::array<uint32_t, 256> r, g, b;
};

// Coefficient tables of the cubic magnification for factors 2, 3 and 4: two,
// four and six tables of 256 entries i x coefficient.
using CubicTable = std::array<int32_t, 256>;

// The job's lazily built tables. The block of a factor, once built, stays
// until the job goes, so the pointers handed out stay valid.
class JobTables {
public:
    // 0, or 7 when the block cannot be allocated.
    uint32_t CPJGetYRGBTbl(const LuminanceTables** tables);
    // 0, 7, or -1 for a factor other than 2, 3, 4; writes factor × 2 − 2
    // pointers. The set depends on the settings' effect and level.
    int32_t CPJGetMCubTbl(int32_t factor, int32_t effect, int32_t effectLevel, const int32_t** tables);

private:
    std::unique_ptr<LuminanceTables> luminance_;
    std::array<std::unique_ptr<CubicTable[]>, 3> cubic_;
};

}  // namespace photo::qwd
