// The ×2 cubic and ×3 edge-directed magnification units: a window of source
// lines around the current source row and the factor's output lines of its
// row group, computed by one magnifier call per source row.
#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

#include "photo/magnify/magnifiers.h"
#include "photo/qwd/interface_checks.h"
#include "photo/qwd/manager.h"
#include "photo/qwd/units.h"
#include "unit_table.h"

namespace photo::qwd {

namespace {

// The magnifier of a factor by sharpness level: index 0 for any level other
// than 2, 3 or 4. The edge-directed road has no variant A of its own.
struct MagnifierRow {
    int32_t factor;
    std::array<MagnifierProc, 4> bySharpness;
};
constexpr std::array<MagnifierRow, 2> kMagnifiers = {{
    {2, {MCub2MagTypeA, MCub2MagTypeB, MCub2MagTypeC, MCub2MagTypeD}},
    {3, {NMxt3MagTypeB, NMxt3MagTypeB, NMxt3MagTypeC, NMxt3MagTypeD}},
}};

// One magnifying link of the chain, pulling source lines from upstream and handing out enlarged
// lines one at a time. The calls have an order: notify fixes the area and phases, startLine fills
// the window and computes the first row group, and nextLine serves buffered rows. The kernel runs
// again only when a group of factor rows is used up, after the window has moved down one source
// row.
struct Magnifier {
    tagCPhotoMan* manager = nullptr;
    UnitLink upstream;
    int32_t factor = 2;
    bool cubic = true;
    int32_t windowLines = 4;
    int32_t width = 0, height = 0;  // source
    int32_t outWidth = 0, outHeight = 0, outBytes = 3;
    int32_t groupBytes = 0;
    // Pointers to upstream's lines, not copies. They are used again after later pulls, so upstream
    // must keep the last windowLines lines intact.
    std::array<uint8_t*, 5> window{};
    // One buffer per output row of a group. The next kernel run writes over them, so a delivered
    // line must be used before the next group starts.
    std::vector<std::vector<uint8_t>> lines;
    std::array<uint8_t*, 5> rows{};  // output rows handed to the magnifier
    std::array<const int32_t*, 6> coefficients{};
    int32_t redOffset = 0, greenOffset = 1, blueOffset = 2;
    // Where the wanted rectangle starts inside its first group: rowPhase in output rows,
    // columnPhase in bytes.
    int32_t rowPhase = 0, columnPhase = 0;
    // Left, top, right and bottom in source pixels; right is exclusive, bottom inclusive.
    std::array<int32_t, 4> sourceArea{};
    int32_t pulledLines = 0, lineIndex = 0, bandRows = 0;
    std::array<int32_t, 5> tapOffsets{};
    MagnifierProc kernel = nullptr;

    // A pass over an area must begin with start true; later lines come with false.
    uint8_t* pull(bool start)
    {
        uint8_t* line = nullptr;
        (start ? upstream.functions.GetStartLine : upstream.functions.GetNextLine)(upstream.unit, &line, nullptr);
        return line;
    }

    // Source columns of the area plus three for its neighbours.
    int32_t span() const { return sourceArea[2] - sourceArea[0] + 3; }

    void run()
    {
        unsigned char* src[5];
        for (size_t i = 0; i < 5; ++i) {
            src[i] = window[i];
        }
        // The kernel's signature takes non-const tables, hence the cast. The coefficients belong
        // to the job's cache, so the kernel must not write to them.
        kernel(span(), sourceArea[0], sourceArea[2], src, tapOffsets.data(), sourceArea[0], sourceArea[2], rows.data(),
               factor, groupBytes, outBytes, blueOffset, greenOffset, redOffset,
               const_cast<int**>(reinterpret_cast<const int* const*>(coefficients.data())));
    }

    uint8_t* deliver(int32_t row)
    {
        ++lineIndex;
        return lines[size_t(row)].data() + columnPhase;
    }

    int32_t notify(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        // Rectangles are the magnified image's; nothing is computed outside it.
        x0 = std::clamp(x0, 0, outWidth - 1), x1 = std::clamp(x1, x0, outWidth - 1);
        y0 = std::clamp(y0, 0, outHeight - 1), y1 = std::clamp(y1, y0, outHeight - 1);
        // With factor 3 and output rows 7 to 12, the source rows are 2 to 4, rowPhase is 1 and
        // bandRows is 6.
        const int32_t sx0 = x0 / factor, sy0 = y0 / factor, sx1 = x1 / factor, sy1 = y1 / factor;
        rowPhase = y0 - sy0 * factor;
        columnPhase = (x0 - sx0 * factor) * outBytes;
        sourceArea = {sx0, sy0, sx1 + 1, sy1};
        bandRows = y1 - y0 + 1;
        // Source pixels needed left of and above the area: one for the cubic kernel, two for the
        // edge-directed one. The request is cut at the image borders.
        const int32_t reach = cubic ? 1 : 2;
        upstream.functions.NotifyProcArea(upstream.unit, std::max(sx0 - reach, 0), std::max(sy0 - reach, 0),
                                          std::min(sx1 + 3, width - 1), std::min(sy1 + 2, height - 1));
        return 0;
    }

    // Byte offsets, at 3 bytes per pixel, of the neighbours for the area's first pixel, whose
    // index in the pulled line is first. Cubic with first 1 gives 0, 3, 6, 9; at the left border
    // first is 0 and gives 0, 0, 3, 6, repeating the border pixel. If the span is too short on the
    // right, the last offset repeats instead.
    void setTaps(int32_t first)
    {
        const int32_t n = span();
        const int32_t last = windowLines - 1;
        tapOffsets = {};
        tapOffsets[size_t(last - 2)] = 3 * first;
        if (!cubic) {
            tapOffsets[1] = first >= 1 ? 3 * (first - 1) : 0;
        }
        tapOffsets[size_t(last - 1)] = tapOffsets[size_t(last - 2)] + (first + 1 < n ? 3 : 0);
        tapOffsets[size_t(last)] = tapOffsets[size_t(last - 1)] + (first + 2 < n ? 3 : 0);
    }

    int32_t startLine(uint8_t** lineOut, int32_t**)
    {
        // Counting starts at the phase, so lineIndex modulo factor is the row within a group from
        // the first line on.
        lineIndex = rowPhase;
        const int32_t sy0 = sourceArea[1];
        window[0] = pull(true);
        if (cubic) {
            // Row 0 repeats above the image; d + 3 rows of the area are
            // pulled in all (a band of one source row repeats its row below).
            const int32_t d = sourceArea[3] - sy0;
            const int32_t e = sy0 > 0 ? 1 : 0;
            window[1] = e == 0 ? window[0] : pull(false);
            pulledLines = 1;
            for (size_t slot = 2; slot < 4; ++slot) {
                // For a single source row below row 0 (d 0, e 1), slot 2 is pulled and slot 3
                // repeats it. Starting at row 0, e is 0 and slot 3 still gets its own line.
                window[slot] = e + pulledLines < d + 3 ? pull(false) : window[slot - 1];
                ++pulledLines;
            }
            setTaps(sourceArea[0] > 0 ? 1 : 0);
            for (int32_t r = 0; r < factor; ++r) {
                rows[size_t(r)] = lines[size_t(r)].data();
            }
        } else {
            size_t slot = 1;
            // Row 0 stands in for missing rows above, so slot 2 holds the current source row: sy0
            // 0 repeats it twice, sy0 1 once, larger values not at all.
            for (int32_t above = 2 - std::min(sy0, 2); above > 0; --above, ++slot) {
                window[slot] = window[0];
            }
            for (; slot < 5; ++slot) {
                window[slot] = pull(false);
            }
            setTaps(std::min(sourceArea[0], 2));
            for (int32_t r = 0; r < 3; ++r) {
                // Null marks output rows outside the band. With rowPhase 1 and bandRows 1, just
                // row 1 gets a buffer.
                const bool wanted = r >= rowPhase && r - rowPhase < bandRows;
                rows[size_t(r)] = wanted ? lines[size_t(r)].data() : nullptr;
            }
        }
        run();
        *lineOut = deliver(rowPhase);
        return 0;
    }

    int32_t nextLine(uint8_t** lineOut, int32_t**)
    {
        const int32_t r = lineIndex % factor;
        if (r == 0) {
            // Moves the window down one source row by shifting pointers; no pixels are copied.
            std::copy(window.begin() + 1, window.begin() + windowLines, window.begin());
            if (cubic) {
                const int32_t d = sourceArea[3] - sourceArea[1];
                window[3] = pulledLines < d + 3 ? pull(false) : window[2];
                ++pulledLines;
            } else {
                window[4] = pull(false);
                // Output rows still owed, this one included. With rowPhase 1 and bandRows 6,
                // lineIndex 3 leaves 4, so all three rows are computed; lineIndex 6 leaves 1, so
                // just row 0.
                const int32_t left = bandRows - (lineIndex - rowPhase);
                for (int32_t k = 0; k < 3; ++k) {
                    rows[size_t(k)] = k < left ? lines[size_t(k)].data() : nullptr;
                }
            }
            run();
        }
        *lineOut = deliver(r);
        return 0;
    }

    // Turns an output rectangle into the source rectangle needed for it, then lets upstream widen
    // that. For cubic and factor 2, columns 10 to 19 become 4 to 12 before upstream sees them.
    int32_t srcSize(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) const
    {
        const int32_t reach = cubic ? 1 : 2;
        int32_t a0 = std::max(*x0 / factor - reach, 0), b0 = std::max(*y0 / factor - reach, 0);
        int32_t a1 = std::min(*x1 / factor + 3, width - 1), b1 = std::min(*y1 / factor + 3, height - 1);
        upstream.functions.GetSrcSizeInfo(upstream.unit, &a0, &b0, &a1, &b1);
        *x0 = a0, *y0 = b0, *x1 = a1, *y1 = b1;
        return 0;
    }

    int32_t dstSize(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) const
    {
        int32_t a0 = *x0, b0 = *y0, a1 = *x1, b1 = *y1;
        upstream.functions.GetDstSizeInfo(upstream.unit, &a0, &b0, &a1, &b1);
        const int64_t reach = cubic ? 1 : 2;
        // The reverse of srcSize: neighbours are taken off to find what can be computed from the
        // available source. Cubic, factor 2 and columns 0 to 11 of a 100-pixel source leave 1 to
        // 9, hence output 2 to 19. If nothing is left the call is refused and the caller's
        // rectangle stays unchanged. The 64-bit sums avoid overflow with extreme coordinates.
        const int64_t p = a0 + reach, q = b0 + reach, u = int64_t{a1} - 2, v = int64_t{b1} - 2;
        if (p < 0 || q < 0 || u > width - 1 || v > height - 1 || u < p || v < q) {
            return kRefused;
        }
        *x0 = int32_t(p * factor), *y0 = int32_t(q * factor);
        *x1 = u < width - 1 ? int32_t((u + 1) * factor - 1) : outWidth - 1;
        *y1 = v < height - 1 ? int32_t((v + 1) * factor - 1) : outHeight - 1;
        return 0;
    }
};

// Writes both output links after everything has succeeded. The unit then belongs to the link in
// slot, while upstreamSlot points inside it, so the unit must stay at its address.
uint32_t make(bool cubic, const ChainContext& context, UnitLink* slot, UnitLink** upstreamSlot)
{
    tagCPhotoMan* m = context.manager;
    if (m == nullptr) {
        return kNullPointer;
    }
    const int32_t factor = int32_t(m->factor);
    const auto row =
        std::find_if(kMagnifiers.begin(), kMagnifiers.end(), [&](const MagnifierRow& r) { return r.factor == factor; });
    // Each unit magnifies by its own factor only: no quadrupling where
    // tripling was asked.
    if (row == kMagnifiers.end() || (factor == 2) != cubic) {
        return kBadValue;
    }
    std::unique_ptr<Magnifier> u(new (std::nothrow) Magnifier);
    if (!u) {
        return kNoMemory;
    }
    u->manager = m;
    u->factor = factor;
    u->cubic = cubic;
    u->windowLines = cubic ? 4 : 5;
    u->width = m->sourceInfo.width;
    u->height = m->sourceInfo.height;
    u->outWidth = m->magnifiedInfo.width;
    u->outHeight = m->magnifiedInfo.height;
    u->outBytes = m->magnifiedInfo.bitsPerPixel / 8;
    u->groupBytes = factor * u->outBytes;
    u->redOffset = context.redOffset;
    u->greenOffset = context.greenOffset;
    u->blueOffset = context.blueOffset;
    if (u->outWidth < 1 || u->outHeight < 1 || u->outBytes < 3) {
        return kBadValue;
    }
    try {
        // Twenty spare pixels per line, as the kernel works by source columns and is not told
        // outWidth.
        u->lines.assign(size_t(factor), std::vector<uint8_t>((size_t(u->outWidth) + 20) * size_t(u->outBytes)));
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    const int32_t level = m->user.sharpness;
    // Levels 2, 3 and 4 use entries 1, 2 and 3; any other level uses entry 0.
    u->kernel = row->bySharpness[level >= 2 && level <= 4 ? size_t(level - 1) : 0];
    if (m->job->tables.CPJGetMCubTbl(factor, m->effect, m->effectLevel, u->coefficients.data()) != 0) {
        return kNoMemory;
    }
    *upstreamSlot = &u->upstream;
    *slot = UnitLink{u.release(), unitFunctionTable<Magnifier>()};
    return kOk;
}

}  // namespace

uint32_t NewCMMCub(const ChainContext& context, int32_t, bool, UnitLink* slot, UnitLink** upstreamSlot)
{
    return make(true, context, slot, upstreamSlot);
}

uint32_t NewCCMxt(const ChainContext& context, int32_t, bool, UnitLink* slot, UnitLink** upstreamSlot)
{
    return make(false, context, slot, upstreamSlot);
}

}  // namespace photo::qwd
