// The camouflage list of the tint-block data, read with bounds.

#include "common/camouflage_list.h"

#include "platform/core/root.h"

namespace kernova::marks {
namespace {

using platform::cf::Value;

// The final slash is needed, since file names are appended directly.
constexpr const char* kResources =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/TintBlockData.bundle/Contents/Resources/";

// A present key's integer; an absent key is not an error.
bool readInteger(const Value& entry, std::string_view key, std::optional<int64_t>* out)
{
    // An absent key leaves the output empty and still counts as success. A key whose value is not
    // an integer fails.
    const Value* v = entry.find(key);
    if (v == nullptr) {
        return true;
    }
    *out = v->asInteger();
    return out->has_value();
}

bool sideFits(const std::optional<int64_t>& side)
{
    // A side that is not given passes, while 0 or a value above the limit does not.
    return !side || (*side >= 1 && *side <= kMaxCamouflageSide);
}

}  // namespace

std::string camouflageFolder()
{
    return platform::core::path(kResources);
}

std::optional<CamouflageFields> findCamouflageEntry(const Value& list, int64_t menuID)
{
    const Value* data = list.find("DataInfo");
    const platform::cf::Array* entries = data != nullptr ? data->asArray() : nullptr;
    if (entries == nullptr) {
        return std::nullopt;
    }
    for (const Value& entry : *entries) {
        const Value* id = entry.find("menuID");
        // An id that is not an integer yields an empty optional, which equals no number, so such
        // an entry is skipped.
        if (id == nullptr || id->asInteger() != menuID) {
            continue;
        }
        CamouflageFields fields;
        if (const Value* name = entry.find("fileName"); name != nullptr) {
            const std::string* text = name->asString();
            // One bad field rejects the matching entry as a whole, and the search does not go on
            // to a later entry with the same id.
            if (text == nullptr || text->empty() || text->size() > kMaxCamouflageName) {
                return std::nullopt;
            }
            fields.fileName = *text;
        }
        if (!readInteger(entry, "compress", &fields.compress) || !readInteger(entry, "width", &fields.width) ||
            !readInteger(entry, "height", &fields.height) || !sideFits(fields.width) || !sideFits(fields.height)) {
            return std::nullopt;
        }
        // The first entry with the id wins, and its missing keys stay empty for the caller to
        // judge.
        return fields;
    }
    return std::nullopt;
}

bool camouflageSizeFits(int64_t width, int64_t height)
{
    // The order matters: the product is formed only after both sides are within their limits, so
    // huge values from the list never reach the multiplication.
    return width >= 1 && height >= 1 && width <= kMaxCamouflageSide && height <= kMaxCamouflageSide &&
           width * height <= kMaxCamouflagePixels;
}

}  // namespace kernova::marks
