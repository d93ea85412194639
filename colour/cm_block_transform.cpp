// The band transform with up to four handles chosen per pixel by the
// attribute byte: RGBX words in, four ink planes and an attribute plane out.

#include <optional>

#include "cm_band.h"
#include "cm_functions.h"

using namespace colour;

namespace {

constexpr uint8_t kNullHandleAttribute = 255;
constexpr uint32_t kWhiteRGBX = 0x00FFFFFF;

class HandleChoice {
public:
    explicit HandleChoice(CMControl* const (&handles)[4])
    {
        for (int i = 0; i < 4; ++i) {
            attribute_[i] = handles[i] != nullptr ? handles[i]->lut.attribute : kNullHandleAttribute;
            if (handles[i] != nullptr) {
                path_[i].emplace(*handles[i]);
            }
        }
    }
    // The first handle whose attribute byte matches, else handle 0; null
    // when that handle is absent.
    const PixelPath* choose(uint8_t attribute) const
    {
        for (int i = 0; i < 4; ++i) {
            if (attribute_[i] == attribute) {
                return path_[i] ? &*path_[i] : nullptr;
            }
        }
        return path_[0] ? &*path_[0] : nullptr;
    }

private:
    uint8_t attribute_[4];
    std::optional<PixelPath> path_[4];
};

}  // namespace

extern "C" {

int32_t CMBlockTransformRGBXtoCMYKX64___(CMControl* handle0, CMControl* handle1, CMControl* handle2, CMControl* handle3,
                                         int32_t rows, int32_t width, const uint32_t* pixels, uint8_t** planes,
                                         int32_t* emptyFlags)
{
    bool work = false;
    if (const int32_t result = startBand(emptyFlags, planes, rows, width, pixels, work); !work) {
        return result;
    }
    CMControl* const handles[4] = {handle0, handle1, handle2, handle3};
    const HandleChoice choice(handles);
    const auto count = static_cast<std::size_t>(width);
    // Input rows hold an even number of words.
    const std::size_t inputStride = count + (count & 1);
    BandRows out(planes, count);

    uint8_t attribute = static_cast<uint8_t>(loadWord(pixels, 0) >> 24);
    const PixelPath* path = choice.choose(attribute);
    uint32_t remembered = uint32_t{attribute} << 24 | kWhiteRGBX;
    uint32_t rememberedInk = kNoInk;
    for (int32_t row = 0; row < rows; ++row) {
        const uint32_t* in = pixels + static_cast<std::size_t>(row) * inputStride;
        uint8_t* attributes = out.attributes();
        if (path != nullptr && !path->direct()) {
            remembered = uint32_t{attribute} << 24 | kWhiteRGBX;
            rememberedInk = kNoInk;
        }
        for (std::size_t j = 0; j < count; ++j) {
            const uint32_t word = loadWord(in, j);
            const auto a = static_cast<uint8_t>(word >> 24);
            if (a != attribute) {
                attribute = a;
                path = choice.choose(a);
            }
            if (path == nullptr) {
                markUsed(emptyFlags, out.seen());
                return kCMCalcErr;
            }
            uint32_t ink;
            if (path->direct()) {
                ink = path->convert(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF);
            } else if (word == remembered) {
                ink = rememberedInk;
            } else {
                ink = path->shortcut(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF);
                remembered = word;
                rememberedInk = ink;
            }
            out.put(j, ink);
            attributes[j] = a & 1;
        }
        std::memset(attributes + count, attribute & 1, out.stride() - count);
        out.nextRow();
    }
    markUsed(emptyFlags, out.seen());
    return kCMNoErr;
}

int32_t CMBlockTransformRGBDtoCMYK32___()
{
    return kCMNoErr;
}

}  // extern "C"
