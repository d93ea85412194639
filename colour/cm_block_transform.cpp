// The band transform with up to four handles chosen per pixel by the
// attribute byte: RGBX words in, four ink planes and an attribute plane out.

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

// Short runs are written byte by byte, longer ones by memset.
constexpr std::size_t kLongRun = 8;

inline void storeEight(uint8_t* to, uint8_t value)
{
    const uint64_t bytes = 0x0101010101010101u * value;
    std::memcpy(to, &bytes, sizeof bytes);
}

// One row as runs of equal words. A pixel's outputs depend on its word
// alone (its attribute byte picks the handle), so a run takes one
// conversion; the colours left for the kernel are converted together.
class RowRuns {
public:
    explicit RowRuns(std::size_t width)
        : start_(width), word_(width), ink_(width), pending_(width), pendingRgb_(width), pendingInk_(width)
    {
    }
    void clear() { runs_ = 0; }
    void add(std::size_t start, uint32_t word, uint32_t ink)
    {
        start_[runs_] = static_cast<uint32_t>(start);
        word_[runs_] = word;
        ink_[runs_] = ink;
        ++runs_;
    }
    // A run whose colour the kernel converts at the next flush.
    void addPending(std::size_t start, uint32_t word)
    {
        pending_[pendings_] = static_cast<uint32_t>(runs_);
        pendingRgb_[pendings_] = word;
        ++pendings_;
        add(start, word, kNoInk);
    }
    void flush(const KernelLut& lut)
    {
        if (pendings_ == 0) {
            return;
        }
        lut.convert(pendingRgb_.data(), pendings_, pendingInk_.data());
        for (std::size_t k = 0; k < pendings_; ++k) {
            ink_[pending_[k]] = pendingInk_[k];
        }
        pendings_ = 0;
    }
    // Writes the runs up to pixel `end` (all pending colours flushed).
    // Local plane pointers: byte stores could otherwise alias them.
    void write(BandRows& out, std::size_t end) const
    {
        uint8_t* const p0 = out.plane(0);
        uint8_t* const p1 = out.plane(1);
        uint8_t* const p2 = out.plane(2);
        uint8_t* const p3 = out.plane(3);
        uint8_t* const attributes = out.attributes();
        uint32_t seen = 0;
        for (std::size_t k = 0; k < runs_; ++k) {
            const std::size_t from = start_[k];
            const std::size_t to = k + 1 < runs_ ? start_[k + 1] : end;
            const uint32_t ink = ink_[k];
            const auto bit = static_cast<uint8_t>((word_[k] >> 24) & 1);
            seen |= ink;
            if (to - from >= kLongRun) {
                out.fill(from, to - from, ink);
                std::memset(attributes + from, bit, to - from);
                continue;
            }
            // Eight bytes at once; the runs after this one overwrite the excess.
            if (from + kLongRun <= end) {
                storeEight(p0 + from, inkOf(ink, 0));
                storeEight(p1 + from, inkOf(ink, 1));
                storeEight(p2 + from, inkOf(ink, 2));
                storeEight(p3 + from, inkOf(ink, 3));
                storeEight(attributes + from, bit);
                continue;
            }
            for (std::size_t j = from; j < to; ++j) {
                p0[j] = inkOf(ink, 0);
                p1[j] = inkOf(ink, 1);
                p2[j] = inkOf(ink, 2);
                p3[j] = inkOf(ink, 3);
                attributes[j] = bit;
            }
        }
        out.see(seen);
    }

private:
    std::vector<uint32_t> start_, word_, ink_;
    std::vector<uint32_t> pending_, pendingRgb_, pendingInk_;
    std::size_t runs_ = 0;
    std::size_t pendings_ = 0;
};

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

extern "C" {

int32_t CMBlockTransformRGBXtoCMYKX64___(CMControl* handle0, CMControl* handle1, CMControl* handle2,
                                         CMControl* handle3, int32_t rows, int32_t width, const uint32_t* pixels,
                                         uint8_t** planes, int32_t* emptyFlags)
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
    RowRuns runs(count);

    uint8_t attribute = static_cast<uint8_t>(loadWord(pixels, 0) >> 24);
    const HandlePath* chosen = choice.choose(attribute);
    for (int32_t row = 0; row < rows; ++row) {
        const uint32_t* in = pixels + static_cast<std::size_t>(row) * inputStride;
        runs.clear();
        std::size_t j = 0;
        while (j < count) {
            const uint32_t word = loadWord(in, j);
            const auto a = static_cast<uint8_t>(word >> 24);
            if (a != attribute) {
                if (chosen != nullptr) {
                    runs.flush(chosen->lut);
                }
                attribute = a;
                chosen = choice.choose(a);
            }
            if (chosen == nullptr) {
                runs.write(out, j);
                markUsed(emptyFlags, out.seen());
                return kCMCalcErr;
            }
            const std::size_t start = j;
            j = runEnd(in, j + 1, count, word);
            const PixelPath& path = chosen->path;
            const uint32_t r = word & 0xFF, g = (word >> 8) & 0xFF, b = (word >> 16) & 0xFF;
            if (path.direct()) {
                runs.add(start, word, path.convert(r, g, b));
            } else if ((r & g & b) == kFullLevel) {
                runs.add(start, word, kNoInk);
            } else if ((r | g | b) == 0) {
                runs.add(start, word, path.blackInk());
            } else if (path.gray()) {
                runs.add(start, word, path.convert(r, g, b));
            } else {
                runs.addPending(start, word);
            }
        }
        runs.flush(chosen->lut);
        runs.write(out, count);
        std::memset(out.attributes() + count, attribute & 1, out.stride() - count);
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
