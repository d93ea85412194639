// The single-handle band transform of run-coded RGBX words: a word's
// attribute byte says how many output pixels it fills and whether its row
// is blank.

#include <algorithm>

#include "cm_band.h"
#include "cm_functions.h"

using namespace colour;

namespace {

constexpr uint8_t kCountBits = 0x06;
constexpr uint8_t kCountInNextWord = 0x10;
constexpr uint8_t kBlankRow = 0x20;

// Pixels the word at j fills, within the row: a count of 0 (outside the
// format) fills one, so the input always moves on; a count word that would
// lie past the row end counts as one.
std::size_t runLength(const uint32_t* in, std::size_t j, std::size_t width)
{
    const auto attribute = static_cast<uint8_t>(loadWord(in, j) >> 24);
    std::size_t count = 1;
    if ((attribute & kCountInNextWord) != 0) {
        count = j + 1 < width ? loadWord(in, j + 1) : 1;
    } else {
        count = (attribute & kCountBits) >> 1;
    }
    return std::clamp<std::size_t>(count, 1, width - j);
}

}  // namespace

extern "C" {

int32_t CMinteporatRGBXtoCMYKX_C___(CMControl* h, int32_t rows, int32_t width, const uint32_t* pixels, uint8_t** planes,
                                    int32_t* emptyFlags)
{
    bool work = false;
    if (const int32_t result = startBand(emptyFlags, planes, rows, width, pixels, work); result != kCMNoErr) {
        return result;
    }
    if (h == nullptr) {
        return kCMParamErr;
    }
    if (!work) {
        return kCMNoErr;
    }
    const PixelPath path(*h);
    const auto count = static_cast<std::size_t>(width);
    const uint8_t attributeBit = h->lut.attribute & 1;
    BandRows out(planes, count);
    for (int32_t row = 0; row < rows; ++row) {
        const uint32_t* in = pixels + static_cast<std::size_t>(row) * count;
        const uint32_t* above = row > 0 ? in - count : in;
        if (((loadWord(in, 0) >> 24) & kBlankRow) != 0) {
            out.fill(0, count, kNoInk);
        } else {
            uint32_t remembered = 0x00FFFFFF;
            uint32_t rememberedInk = kNoInk;
            for (std::size_t j = 0; j < count;) {
                const uint32_t word = loadWord(in, j);
                const std::size_t run = runLength(in, j, count);
                const uint32_t r = word & 0xFF;
                const uint32_t g = (word >> 8) & 0xFF;
                const uint32_t b = (word >> 16) & 0xFF;
                if (path.direct()) {
                    out.fill(j, run, path.convert(r, g, b));
                } else if (row > 0 && std::memcmp(in + j, above + j, run * sizeof word) == 0) {
                    out.copyAbove(j, run);
                } else {
                    if ((word & 0x00FFFFFF) != remembered) {
                        remembered = word & 0x00FFFFFF;
                        rememberedInk = path.shortcut(r, g, b);
                    }
                    out.fill(j, run, rememberedInk);
                }
                j += run;
            }
        }
        std::memset(out.attributes(), attributeBit, out.stride());
        out.nextRow();
    }
    markUsed(emptyFlags, out.seen());
    return kCMNoErr;
}

}  // extern "C"
