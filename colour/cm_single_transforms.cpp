// The single-handle band transforms of RGBX and XRGB words, which also take
// the outputs of the row above where the input repeats it.

#include "cm_band.h"
#include "cm_functions.h"

using namespace colour;

namespace {

// RGBX: red in the low byte, the attribute byte on top.
struct RGBXWord {
    // Masking the attribute byte lets two words of the same colour compare equal whatever their
    // attributes are.
    static uint32_t colour(uint32_t w) { return w & 0x00FFFFFF; }
    static uint32_t red(uint32_t w) { return w & 0xFF; }
    static uint32_t green(uint32_t w) { return (w >> 8) & 0xFF; }
    static uint32_t blue(uint32_t w) { return (w >> 16) & 0xFF; }
};

// XRGB: the attribute byte low, blue on top; comparisons ignore the low byte.
struct XRGBWord {
    // The shift drops the attribute and leaves red lowest and blue on top, the layout
    // RGBXWord::colour gives, so one white constant serves both word types.
    static uint32_t colour(uint32_t w) { return w >> 8; }
    static uint32_t red(uint32_t w) { return (w >> 8) & 0xFF; }
    static uint32_t green(uint32_t w) { return (w >> 16) & 0xFF; }
    static uint32_t blue(uint32_t w) { return w >> 24; }
};

constexpr uint32_t kWhiteColour = 0x00FFFFFF;

// Each pixel takes one of three ways: a direct conversion, a copy of the output above, or the ink
// of the last colour converted. `Word` supplies the byte order at compile time.
template <class Word>
int32_t singleHandleTransform(CMControl* h, int32_t rows, int32_t width, const uint32_t* pixels, uint8_t** planes,
                              int32_t* emptyFlags)
{
    bool work = false;
    // The band's arguments are judged before the handle, and the handle before `work`: a null
    // handle is an error even when there is nothing to do.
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
        // Row 0 has no row above. Pointing at itself avoids forming an address before the buffer,
        // and the row > 0 test below keeps it from being used.
        const uint32_t* above = row > 0 ? in - count : in;
        // Each row starts as if white had just been converted to no ink, so leading white pixels
        // need no look-up.
        uint32_t remembered = kWhiteColour;
        uint32_t rememberedInk = kNoInk;
        std::size_t j = 0;
        while (j < count) {
            const uint32_t word = loadWord(in, j);
            const uint32_t colour = Word::colour(word);
            if (path.direct()) {
                out.put(j, path.convert(Word::red(word), Word::green(word), Word::blue(word)));
                ++j;
                continue;
            }
            // Extends the match as far as it goes and copies it in one step: if pixels 3 to 5
            // repeat the row above, `end` stops at 6 and three outputs are copied from 3. The
            // remembered colour and ink stay a valid pair, since neither changes here.
            if (row > 0 && colour == Word::colour(loadWord(above, j))) {
                std::size_t end = j + 1;
                while (end < count && Word::colour(loadWord(in, end)) == Word::colour(loadWord(above, end))) {
                    ++end;
                }
                out.copyAbove(j, end - j);
                j = end;
                continue;
            }
            // Colour and ink must change together, or a later pixel of the remembered colour would
            // get the wrong ink.
            if (colour != remembered) {
                remembered = colour;
                rememberedInk = path.shortcut(Word::red(word), Word::green(word), Word::blue(word));
            }
            out.put(j, rememberedInk);
            ++j;
        }
        // The attribute row is filled over its whole stride, not just the pixel count.
        std::memset(out.attributes(), attributeBit, out.stride());
        out.nextRow();
    }
    markUsed(emptyFlags, out.seen());
    return kCMNoErr;
}

}  // namespace

extern "C" {

int32_t CMinteporatRGBXtoCMYKX___(CMControl* handle, int32_t rows, int32_t width, const uint32_t* pixels,
                                  uint8_t** planes, int32_t* emptyFlags)
{
    return singleHandleTransform<RGBXWord>(handle, rows, width, pixels, planes, emptyFlags);
}

int32_t CMinteporatXRGBtoCMYKX___(CMControl* handle, int32_t rows, int32_t width, const uint32_t* pixels,
                                  uint8_t** planes, int32_t* emptyFlags)
{
    return singleHandleTransform<XRGBWord>(handle, rows, width, pixels, planes, emptyFlags);
}

}  // extern "C"
