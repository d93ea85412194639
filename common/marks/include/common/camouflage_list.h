#pragma once
// The camouflage list of the tint-block data ("InfoList.xml" beside the raw
// grey images it names): where it lies and its entries, read with bounds.
// Used by the common drawer of camouflage images and by the job filter's
// tint-block generator.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cf/value.h"

namespace kernova::marks {

// The folder of the list and its images below the root, ending in '/'.
std::string camouflageFolder();
inline constexpr const char* kCamouflageListFile = "InfoList.xml";

// The keys of one entry; a key the entry lacks stays nullopt.
struct CamouflageFields {
    std::optional<std::string> fileName;  // 1 to 255 bytes
    std::optional<int64_t> compress;
    std::optional<int64_t> width;   // 1 to kMaxCamouflageSide
    std::optional<int64_t> height;  // 1 to kMaxCamouflageSide
};

inline constexpr int64_t kMaxCamouflageSide = 32767;
inline constexpr int64_t kMaxCamouflagePixels = int64_t{1} << 26;
inline constexpr size_t kMaxCamouflageName = 255;

// The first entry of the list's "DataInfo" array whose "menuID" is menuID.
// nullopt when there is none, or when a key it has is of the wrong kind or
// out of the bounds above.
std::optional<CamouflageFields> findCamouflageEntry(const platform::cf::Value& list, int64_t menuID);

// Whether an image of these sides may be read: each side 1 to
// kMaxCamouflageSide and at most kMaxCamouflagePixels pixels.
bool camouflageSizeFits(int64_t width, int64_t height);

}  // namespace kernova::marks
