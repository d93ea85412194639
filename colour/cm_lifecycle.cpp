// Opening the colour data, creating, defaulting and freeing control handles.

#include <cstring>
#include <memory>
#include <new>

#include "cm_functions.h"

using namespace colour;

namespace {

// Sets each entry to its own index, so a lookup returns the level it was given.
void identityCurves(auto& curves)
{
    for (auto& curve : curves) {
        for (std::size_t i = 0; i < curve.size(); ++i) {
            curve[i] = static_cast<uint8_t>(i);
        }
    }
}

}  // namespace

extern "C" {

int32_t CMOpen___(char** table, int32_t, int32_t, uint32_t* offsetOut)
{
    if (table == nullptr || *table == nullptr || offsetOut == nullptr) {
        return kCMParamErr;
    }
    // The offset is read from the start of the data before the pointer moves past it. The caller
    // gets both, because CMGetDataVersion___ needs the offset to step back to the start.
    const uint32_t offset = readU32(reinterpret_cast<const uint8_t*>(*table) + kCMDTOffsetAt);
    *offsetOut = offset;
    *table += offset;
    return kCMNoErr;
}

int32_t CMInitialize___(CMControl** handleOut, const char* cmdt, uint32_t offset)
{
    if (handleOut == nullptr) {
        return kCMParamErr;
    }
    *handleOut = nullptr;
    // From here on a failure leaves the caller's handle null, never a stale pointer.
    if (cmdt == nullptr) {
        return kCMParamErr;
    }
    std::unique_ptr<CMControl> handle;
    // The exception is turned into an error code here so that it does not leave a C interface.
    try {
        // Zero-filled: a path that reads a table before CMSettingEnable___
        // built it reads the identities set below, never unset memory.
        handle = std::make_unique<CMControl>();
    } catch (const std::bad_alloc&) {
        return kCMMemoryErr;
    }
    // The data is not copied, so it must outlive the handle. Both calls below reject a handle
    // whose table is still null.
    handle->table = reinterpret_cast<const uint8_t*>(cmdt);
    handle->tableOffset = offset;
    // The order matters: CMSetDefault___ fills cmykDefault with identities and the second call
    // then loads the data's own curves over them. If either fails, the unique_ptr frees the
    // handle.
    if (CMSetDefault___(handle.get()) != kCMNoErr || CMClearCMYKDefaultTable___(handle.get()) != kCMNoErr) {
        return kCMParamErr;
    }
    *handleOut = handle.release();
    return kCMNoErr;
}

int32_t CMEnd___(CMControl** handlePtr)
{
    if (handlePtr == nullptr || *handlePtr == nullptr) {
        return kCMParamErr;
    }
    // Takes ownership and deletes the handle on return, so it must not be used after this call.
    std::unique_ptr<CMControl> owned(*handlePtr);
    return kCMNoErr;
}

// Only clears the caller's pointer; the memory it pointed to is not freed.
int32_t CMClose___(char** table)
{
    if (table == nullptr) {
        return kCMParamErr;
    }
    *table = nullptr;
    return kCMNoErr;
}

int32_t CMSetDefault___(CMControl* h)
{
    if (h == nullptr || h->table == nullptr) {
        return kCMParamErr;
    }
    // The defaults index the directories unchecked later on.
    const CMDecisionTable t = readDecisionTable(h->table);
    // Tested before the first write, so a rejected table leaves the handle's settings as they
    // were.
    if (!decisionTableUsable(t)) {
        return kCMParamErr;
    }
    h->brightness = h->contrast = h->saturation = 0;
    h->redStrength = h->greenStrength = h->blueStrength = 0;
    h->cyanStrength = h->magentaStrength = h->yellowStrength = h->blackStrength = 0;
    h->inputGamma = kDefaultGamma;
    h->media = t.defaultMedia;
    h->halftone = t.defaultHalftone;
    h->intent = t.defaultIntent;
    h->transformMethod = 0;
    h->lutOutRate = kDefaultLutOutRate;
    h->adjustFlags = 0;
    // Entries cached under the earlier settings would no longer fit the new ones.
    CMClearCache___(h->cache.data());
    identityCurves(h->inputTables);
    identityCurves(h->cmykControl);
    identityCurves(h->cmykDefault);
    identityCurves(h->cmykCombined);
    return kCMNoErr;
}

int32_t CMClearCMYKDefaultTable___(CMControl* h)
{
    if (h == nullptr || h->table == nullptr) {
        return kCMParamErr;
    }
    const CMDecisionTable t = readDecisionTable(h->table);
    if (!decisionTableUsable(t)) {
        return kCMParamErr;
    }
    const uint8_t* block = dataBlock(*h);
    const std::size_t entry = defaultEntry(t, t.defaultMedia, t.defaultHalftone);
    // The directory holds 4-byte offsets counted from the start of the block, so entry 3 is read
    // 12 bytes into it.
    const uint8_t* curves = block + readU32(block + t.defaultDirectoryOffset + 4 * entry);
    std::memcpy(h->cmykDefault.data(), curves, kCMYKDefaultSize);
    return kCMNoErr;
}

int32_t CMClearCache___(CMCacheEntry* cache)
{
    if (cache == nullptr) {
        return kCMParamErr;
    }
    // Dropping the valid marks is enough; the array must hold kCacheEntries entries.
    for (std::size_t i = 0; i < kCacheEntries; ++i) {
        cache[i].valid = 0;
    }
    return kCMNoErr;
}

int32_t CMGetDataVersion___(uint32_t* versionOut, const char* cmdt, uint32_t offset)
{
    // Expects the pointer as CMOpen___ moved it, with the offset it returned, and subtracts one
    // from the other.
    if (versionOut == nullptr || cmdt == nullptr) {
        return kCMParamErr;
    }
    *versionOut = readU32(reinterpret_cast<const uint8_t*>(cmdt) - offset + kDataVersionAt);
    return kCMNoErr;
}

int32_t CMGetMediaKinds___(const char* cmdt, uint8_t* mediaKindsOut)
{
    if (cmdt == nullptr || mediaKindsOut == nullptr) {
        return kCMParamErr;
    }
    *mediaKindsOut = readDecisionTable(reinterpret_cast<const uint8_t*>(cmdt)).mediaCount;
    return kCMNoErr;
}

// Hands the given number straight back and consults no table.
int32_t CMGetProductID___(uint32_t productID, uint32_t* productIDOut)
{
    if (productIDOut == nullptr) {
        return kCMParamErr;
    }
    *productIDOut = productID;
    return kCMNoErr;
}

}  // extern "C"
