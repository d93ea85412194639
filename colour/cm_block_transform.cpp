// The band transform with up to four handles chosen per pixel by the
// attribute byte: RGBX words in, four ink planes and an attribute plane out.

#include <algorithm>
#include <optional>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "cm_band.h"
#include "cm_functions.h"
#include "cm_kernel.h"

using namespace colour;

namespace {

constexpr uint8_t kNullHandleAttribute = 255;

// A handle's pixel path and its LUT laid out for the batch kernel.
struct HandlePath {
    PixelPath path;
    KernelLut lut;
    explicit HandlePath(const CMControl& h) : path(h), lut(h) {}
};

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
    const HandlePath* choose(uint8_t attribute) const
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
    std::optional<HandlePath> path_[4];
};

constexpr bool isWhite(uint32_t word)
{
    return (word & 0xFFFFFF) == 0xFFFFFF;
}
constexpr bool isBlack(uint32_t word)
{
    return (word & 0xFFFFFF) == 0;
}

// Runs shorter than this go to the kernel with the colours around them.
constexpr std::size_t kShortRun = 3;

void fillInk(uint32_t* to, std::size_t count, uint32_t ink)
{
    std::size_t j = 0;
#ifdef __SSE2__
    const __m128i inks = _mm_set1_epi32(static_cast<int32_t>(ink));
    for (; j + 4 <= count; j += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + j), inks);
    }
#endif
    for (; j < count; ++j) {
        to[j] = ink;
    }
}

// Writes packed inks [0, end) of a row into the four ink planes and bit 0
// of each word's attribute byte into the attribute plane.
void writeRow(BandRows& out, const uint32_t* ink, const uint32_t* in, std::size_t end)
{
    uint8_t* const p0 = out.plane(0);
    uint8_t* const p1 = out.plane(1);
    uint8_t* const p2 = out.plane(2);
    uint8_t* const p3 = out.plane(3);
    uint8_t* const attributes = out.attributes();
    uint32_t seen = 0;
    std::size_t j = 0;
#ifdef __SSE2__
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    __m128i seenVector = _mm_setzero_si128();
    const auto bytes = [&](const __m128i(&v)[4], int shift) {
        const __m128i count = _mm_cvtsi32_si128(shift);
        const auto part = [&](int k) { return _mm_and_si128(_mm_srl_epi32(v[k], count), byteMask); };
        return _mm_packus_epi16(_mm_packs_epi32(part(0), part(1)), _mm_packs_epi32(part(2), part(3)));
    };
    for (; j + 16 <= end; j += 16) {
        __m128i v[4], w[4];
        for (int k = 0; k < 4; ++k) {
            v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ink + j + 4 * static_cast<std::size_t>(k)));
            w[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j + 4 * static_cast<std::size_t>(k)));
            seenVector = _mm_or_si128(seenVector, v[k]);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p0 + j), bytes(v, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p1 + j), bytes(v, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p2 + j), bytes(v, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p3 + j), bytes(v, 24));
        for (__m128i& x : w) {
            x = _mm_srli_epi32(x, 24);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(attributes + j), _mm_and_si128(bytes(w, 0), _mm_set1_epi8(1)));
    }
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), seenVector);
    seen = lanes[0] | lanes[1] | lanes[2] | lanes[3];
#endif
    for (; j < end; ++j) {
        p0[j] = inkOf(ink[j], 0);
        p1[j] = inkOf(ink[j], 1);
        p2[j] = inkOf(ink[j], 2);
        p3[j] = inkOf(ink[j], 3);
        attributes[j] = static_cast<uint8_t>((loadWord(in, j) >> 24) & 1);
        seen |= ink[j];
    }
    out.see(seen);
}

// The end of the run of words equal to `word` that starts before `j`.
std::size_t runEnd(const uint32_t* in, std::size_t j, std::size_t count, uint32_t word)
{
#ifdef __SSE2__
    const __m128i match = _mm_set1_epi32(static_cast<int32_t>(word));
    for (; j + 4 <= count; j += 4) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j));
        const auto equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(words, match)));
        if (equal != 0xFFFF) {
            return j + static_cast<std::size_t>(__builtin_ctz(~equal)) / 4;
        }
    }
#endif
    while (j < count && loadWord(in, j) == word) {
        ++j;
    }
    return j;
}

}  // namespace

int32_t colour::blockTransform(KernelPath routine, CMControl* const (&handles)[4], int32_t rows, int32_t width,
                               const uint32_t* pixels, uint8_t** planes, int32_t* emptyFlags)
{
    bool work = false;
    if (const int32_t result = startBand(emptyFlags, planes, rows, width, pixels, work); !work) {
        return result;
    }
    const HandleChoice choice(handles);
    const auto count = static_cast<std::size_t>(width);
    // Input rows hold an even number of words.
    const std::size_t inputStride = count + (count & 1);
    BandRows out(planes, count);
    // A pixel's outputs depend on its word alone (its attribute byte picks
    // the handle), so a run of equal words takes one conversion, and
    // stretches of changing colours go to the kernel together.
    std::vector<uint32_t> inks(count);

    uint8_t attribute = static_cast<uint8_t>(loadWord(pixels, 0) >> 24);
    const HandlePath* chosen = choice.choose(attribute);
    for (int32_t row = 0; row < rows; ++row) {
        const uint32_t* in = pixels + static_cast<std::size_t>(row) * inputStride;
        std::size_t j = 0;
        while (j < count) {
            const uint32_t word = loadWord(in, j);
            const auto a = static_cast<uint8_t>(word >> 24);
            if (a != attribute) {
                attribute = a;
                chosen = choice.choose(a);
            }
            if (chosen == nullptr) {
                writeRow(out, inks.data(), in, j);
                markUsed(emptyFlags, out.seen());
                return kCMCalcErr;
            }
            const PixelPath& path = chosen->path;
            const std::size_t end = runEnd(in, j + 1, count, word);
            const bool interpolated = !path.direct() && !path.gray() && !isWhite(word) && !isBlack(word);
            if (interpolated && end - j < kShortRun) {
                // The stretch ends before a longer run, a shortcut or another handle.
                std::size_t k = end;
                while (k < count) {
                    const uint32_t next = loadWord(in, k);
                    if (static_cast<uint8_t>(next >> 24) != a || isWhite(next) || isBlack(next) ||
                        (k + 2 < count && loadWord(in, k + 1) == next && loadWord(in, k + 2) == next)) {
                        break;
                    }
                    ++k;
                }
                chosen->lut.convert(routine, in + j, k - j, inks.data() + j);
                j = k;
                continue;
            }
            const uint32_t r = word & 0xFF, g = (word >> 8) & 0xFF, b = (word >> 16) & 0xFF;
            const uint32_t ink = path.direct() ? path.convert(r, g, b) : path.shortcut(r, g, b);
            fillInk(inks.data() + j, end - j, ink);
            j = end;
        }
        writeRow(out, inks.data(), in, count);
        std::memset(out.attributes() + count, attribute & 1, out.stride() - count);
        out.nextRow();
    }
    markUsed(emptyFlags, out.seen());
    return kCMNoErr;
}

extern "C" {

int32_t CMBlockTransformRGBXtoCMYKX64___(CMControl* handle0, CMControl* handle1, CMControl* handle2, CMControl* handle3,
                                         int32_t rows, int32_t width, const uint32_t* pixels, uint8_t** planes,
                                         int32_t* emptyFlags)
{
    CMControl* const handles[4] = {handle0, handle1, handle2, handle3};
    return blockTransform(KernelLut::best(), handles, rows, width, pixels, planes, emptyFlags);
}

int32_t CMBlockTransformRGBDtoCMYK32___()
{
    return kCMNoErr;
}

}  // extern "C"
