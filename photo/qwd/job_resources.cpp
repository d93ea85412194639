// The job's memory layer, texture files and weight tables.
#include "photo/qwd/job_resources.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include "photo/magnify/magnifiers.h"
#include "photo/qwd/interface_checks.h"

namespace photo::qwd {

// Basic memory calls, texture files and lazily built weight tables for a job. A memory handle is
// the block's own address, so locking returns it unchanged and unlocking does nothing. Textures
// pass from Res_Open, which reads a whole file, through textureFits into the slots filled by
// loadTextures. JobTables builds a table on first request, keeps it and lends out pointers that
// stay good only as long as the JobTables object lives.
void* Mem_Alloc(size_t size, int32_t clear)
{
    // Through the allocation functions, so that a test can fail them.
    void* block = ::operator new(size, std::nothrow);
    if (block != nullptr && clear == 1) {
        std::memset(block, 0, size);
    }
    return block;
}

void* Mem_Lock(void* handle)
{
    return handle;
}

int32_t Mem_Unlock(void*)
{
    return 0;
}

int32_t Mem_Free(void* handle)
{
    ::operator delete(handle);
    return 0;
}

int32_t Mem_Copy(void* to, const void* from, size_t count)
{
    // memmove rather than memcpy, so the two ranges may overlap.
    std::memmove(to, from, count);
    return 0;
}

int32_t Mem_Clear(void* to, size_t count)
{
    std::memset(to, 0, count);
    return 0;
}

int32_t InitMemory(void* to, int32_t value, size_t count)
{
    std::memset(to, value & 0xFF, count);
    return 0;
}

namespace {

constexpr size_t kPathPartLimit = 255;
constexpr size_t kTextureHeaderBytes = 1078;

int32_t readLE32(const uint8_t* p)
{
    // Widening to unsigned before shifting keeps the top byte out of the sign bit of an int. A set
    // top bit gives a negative result, which textureFits rejects.
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

}  // namespace

std::unique_ptr<Resource> Res_Open(const char* folder, int32_t number)
{
    if (folder == nullptr) {
        return nullptr;
    }
    std::string path(folder, strnlen(folder, kPathPartLimit));
    // Number 3 gives TXTER003.BIN. No separator is inserted, so the folder must already end with
    // one.
    path += std::string("TXTER00" + std::to_string(number) + ".BIN").substr(0, kPathPartLimit);
    // Opening at the end lets tellg report the size, hence the seek back to 0 before reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return nullptr;
    }
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<uint64_t>(size) > kMaxResourceBytes) {
        return nullptr;
    }
    auto resource = std::make_unique<Resource>();
    resource->bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(resource->bytes.data()), size)) {
        return nullptr;
    }
    return resource;
}

const uint8_t* Res_Lock(const Resource* resource)
{
    return resource ? resource->bytes.data() : nullptr;
}

int32_t Res_Unlock(const Resource*)
{
    return 0;
}

int32_t Res_Close(std::unique_ptr<Resource>)
{
    return 0;
}

bool textureFits(const Resource& texture)
{
    const std::vector<uint8_t>& b = texture.bytes;
    if (b.size() < kTextureHeaderBytes) {
        return false;
    }
    const int64_t w = readLE32(b.data() + 18);
    const int64_t h = readLE32(b.data() + 22);
    // The product is formed in 64 bits, so two large 32-bit sizes cannot overflow. A 128 by 128
    // texture needs 16384 bytes after the 1078 of the header.
    return w > 0 && h > 0 && static_cast<uint64_t>(w * h) <= b.size() - kTextureHeaderBytes;
}

uint32_t loadTextures(int32_t effect, const char* folder, Textures& textures)
{
    struct Slot {
        int slot;
        int32_t number;
    };
    std::vector<Slot> wanted;
    if (effect == 2) {
        // Effect 2 fills slots 0, 1 and 2 from files 3, 2 and 1; effect 3 fills slot 1 from file
        // 4. Other effects need no file and succeed.
        wanted = {{0, 3}, {1, 2}, {2, 1}};
    } else if (effect == 3) {
        wanted = {{1, 4}};
    }
    for (const Slot& s : wanted) {
        textures[s.slot] = Res_Open(folder, s.number);
        if (!textures[s.slot] || !textureFits(*textures[s.slot])) {
            // All or nothing: textures loaded earlier in the loop are dropped too.
            textures = Textures{};
            return kNoResource;
        }
    }
    return kOk;
}

uint32_t JobTables::CPJGetYRGBTbl(const LuminanceTables** tables)
{
    if (!luminance_) {
        luminance_.reset(new (std::nothrow) LuminanceTables);
        if (!luminance_) {
            return kNoMemory;
        }
        for (uint32_t i = 0; i < 256; ++i) {
            // The weights add up to 128, so the three entries for white sum to 128 * 255 = 32640.
            luminance_->r[i] = 38 * i;
            luminance_->g[i] = 76 * i;
            luminance_->b[i] = 14 * i;
        }
    }
    *tables = luminance_.get();
    return kOk;
}

int32_t JobTables::CPJGetMCubTbl(int32_t factor, int32_t effect, int32_t effectLevel, const int32_t** tables)
{
    const photo::magnify::TableChoice choice{effect, effectLevel};
    int count = 0;
    // Must come before the cache lookup: an unsupported factor is refused here, before factor - 2
    // serves as an index.
    if (photo::magnify::mcubTableWeights(factor, choice, &count) == nullptr) {
        return kRefused;
    }
    std::unique_ptr<CubicTable[]>& block = cubic_[static_cast<size_t>(factor - 2)];
    if (!block) {
        block.reset(new (std::nothrow) CubicTable[static_cast<size_t>(count)]);
        if (!block) {
            return kNoMemory;
        }
        photo::magnify::fillMCubTables(factor, choice, block[0].data());
    }
    // The caller's array needs room for count pointers. They point into the cached block and must
    // not be freed.
    for (int t = 0; t < count; ++t) {
        tables[t] = block[t].data();
    }
    return kOk;
}

}  // namespace photo::qwd
