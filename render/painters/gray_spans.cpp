// Gray compressed poly-raster painters: one run a row from a first row into
// gray bands, under every pattern kind, and their dispatcher.

#include <array>
#include <type_traits>

#include "list_painting.h"
#include "named_painters.h"

namespace render::painters {

using namespace detail;

namespace {

// Rows first..first+count-1 once: a list of no runs still moves the bottom
// to first - 1 when that is lower than the box's bottom.
void growRows(CEnvironment* env, const IMCCMPPolyRaster* p)
{
    CBoundingBox* box = env->GetBBox();
    box->SetTy(std::min(box->GetTy(), int32_t{p->firstRow}));
    box->SetDy(std::max(box->GetDy(), p->firstRow + p->count - 1));
}

void growColumns(CEnvironment* env, const PcodeCMPLsetData& e)
{
    CBoundingBox* box = env->GetBBox();
    box->SetLx(std::min(box->GetLx(), int32_t{e.x}));
    box->SetRx(std::max(box->GetRx(), e.x + e.width - 1));
}

uint8_t* rowOf(const IMImage& view, const IMCCMPPolyRaster* p, int32_t i)
{
    return bandRow<uint8_t>(view, p->firstRow + i);
}

// XOR of n bytes in the grouping of the fills: bytewise below 5, else bytes
// up to a multiple-of-4 column, whole quads, and the last bytes.
void xorQuads(uint8_t* d, int32_t column, int32_t n, uint8_t value)
{
    int32_t k = 0;
    if (n >= 5) {
        for (; ((column + k) & 3) != 0; ++k) {
            d[k] ^= value;
        }
        const uint32_t quad = 0x01010101u * value;
        for (; k + 4 <= n; k += 4) {
            uint32_t word = 0;
            std::memcpy(&word, d + k, sizeof word);
            word ^= quad;
            std::memcpy(d + k, &word, sizeof word);
        }
    }
    for (; k < n; ++k) {
        d[k] ^= value;
    }
}

// Pattern copy of the foreground: a run takes from the start of the last
// run filled as many bytes as that run was left holding, and the list is
// rewritten to what is left to fill (the dispatcher hands in its own copy).
void copySolid(const IMImage& view, CGrayEnvironment* env, IMCCMPPolyRaster* p)
{
    const uint8_t value = env->GetPatFGColor();
    const uint8_t* start = nullptr;
    int32_t held = -1;
    for (uint16_t i = 0; i < p->count; ++i) {
        PcodeCMPLsetData& e = p->entries[i];
        growColumns(env, e);
        uint8_t* row = rowOf(view, p, i);
        if (held >= e.width) {
            std::memmove(row + e.x, start, e.width);
            continue;
        }
        const int32_t right = e.x + e.width - 1;
        if (held >= 0) {
            std::memmove(row + e.x, start, static_cast<size_t>(held));
            e.x = static_cast<uint16_t>(e.x + held);
            e.width = static_cast<uint16_t>(e.width - held);
        }
        start = row + e.x;
        held = e.width;
        storeQuads(row + e.x, e.x, right - e.x + 1, value);
    }
}

template <class Cursor>
void patternSpans(const PainterContext& context, const IMImage& view, CGrayEnvironment* env, const IMCCMPPolyRaster* p,
                  Cursor cursor)
{
    const GrayOp op = grayOp(env);
    const bool patternCopy = shortcutOf(env) == Shortcut::PatternCopy;
    const uint8_t source = env->GetSrcFGColor();
    int32_t row = patternRow(env, p->firstRow);
    if constexpr (std::is_same_v<Cursor, RowImageCursor<uint8_t>>) {
        if (patternCopy) {
            for (uint16_t i = 0; i < p->count; ++i) {
                const PcodeCMPLsetData& e = p->entries[i];
                growColumns(env, e);
                cursor.start(row, e.x);
                copyImageRun(*context.routines, rowOf(view, p, i) + e.x, e.width, cursor, uint8_t{0});
                row = nextPatternRow(env, row);
            }
            return;
        }
    }
    if constexpr (kIsBitCursor<Cursor>) {
        // Every code, pattern copy included, is one AND/XOR mask pair per
        // pattern bit value, so the walk needs no branch on the bit.
        {
            // Under pattern AND destination this is D AND the selected gray.
            const BitOperands<GrayOp> operands(op, source, cursor);
            for (uint16_t i = 0; i < p->count; ++i) {
                const PcodeCMPLsetData& e = p->entries[i];
                growColumns(env, e);
                cursor.start(row, e.x);
                paintBitRun(rowOf(view, p, i) + e.x, e.width, cursor, operands);
                row = nextPatternRow(env, row);
            }
            return;
        }
    }
    for (uint16_t i = 0; i < p->count; ++i) {
        const PcodeCMPLsetData& e = p->entries[i];
        growColumns(env, e);
        cursor.start(row, e.x);
        paintRun(rowOf(view, p, i) + e.x, e.width, cursor, op, patternCopy, source);
        row = nextPatternRow(env, row);
    }
}

// One run a band row, and a band has at most this many rows.
constexpr uint16_t kMaxSpans = 256;

bool spansUsable(const IMImage& view, const CEnvironment* env, const IMCCMPPolyRaster* p)
{
    if (p == nullptr || p->count > kMaxSpans || (p->count != 0 && p->entries == nullptr) || !patternUsable(env, 8)) {
        return false;
    }
    if (p->count == 0) {
        return true;
    }
    if (!rowsInside(view, p->firstRow, int64_t{p->firstRow} + p->count - 1)) {
        return false;
    }
    for (uint16_t i = 0; i < p->count; ++i) {
        if (!runInside(view, p->firstRow + i, p->entries[i].x, p->entries[i].width)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void cmpPolyRasterWithSolidPatternGray(const PainterContext&, const IMImage* view, CGrayEnvironment* env,
                                       IMCCMPPolyRaster* p)
{
    growRows(env, p);
    switch (shortcutOf(env)) {
    case Shortcut::PatternCopy:
        copySolid(*view, env, p);
        return;
    case Shortcut::PatternXor: {
        const uint8_t value = env->GetPatFGColor();
        for (uint16_t i = 0; i < p->count; ++i) {
            const PcodeCMPLsetData& e = p->entries[i];
            growColumns(env, e);
            xorQuads(rowOf(*view, p, i) + e.x, e.x, e.width, value);
        }
        return;
    }
    default: {
        const FixedOperands<GrayOp> fixed(grayOp(env), env->GetSrcFGColor(), env->GetPatFGColor());
        for (uint16_t i = 0; i < p->count; ++i) {
            const PcodeCMPLsetData& e = p->entries[i];
            growColumns(env, e);
            uint8_t* d = rowOf(*view, p, i) + e.x;
            for (int32_t k = 0; k < e.width; ++k) {
                d[k] = static_cast<uint8_t>((d[k] & fixed.keep) ^ fixed.flip);
            }
        }
    }
    }
}

void cmpPolyRasterWithTransparentBitmapPatternGray(const PainterContext& context, const IMImage* view,
                                                   CGrayEnvironment* env, IMCCMPPolyRaster* p)
{
    growRows(env, p);
    patternSpans(context, *view, env, p, rowBitCursor<uint8_t, false>(env, env->GetPatFGColor(), env->GetPatBGColor()));
}

void cmpPolyRasterWithOpaqueBitmapPatternGray(const PainterContext& context, const IMImage* view, CGrayEnvironment* env,
                                              IMCCMPPolyRaster* p)
{
    growRows(env, p);
    patternSpans(context, *view, env, p, rowBitCursor<uint8_t, true>(env, env->GetPatFGColor(), env->GetPatBGColor()));
}

void cmpPolyRasterWithImagePatternGray(const PainterContext& context, const IMImage* view, CGrayEnvironment* env,
                                       IMCCMPPolyRaster* p)
{
    growRows(env, p);
    patternSpans(context, *view, env, p, rowImageCursor<uint8_t>(env));
}

int32_t imCmpPolyRasterSpreadGray(const PainterContext& context, CGBand* band, CGrayEnvironment* env,
                                  IMCCMPPolyRaster* p)
{
    const IMImage view = bandView(band, false);
    if (!spansUsable(view, env, p)) {
        reject(context, band);
        return kListResult;
    }
    // The solid copy rewrites the runs it paints, and a band may be replayed
    // again (a resent page): each replay paints from its own copy.
    std::array<PcodeCMPLsetData, kMaxSpans> runs{};
    std::copy(p->entries, p->entries + p->count, runs.begin());
    IMCCMPPolyRaster own = *p;
    own.entries = runs.data();
    using Painter = void (*)(const PainterContext&, const IMImage*, CGrayEnvironment*, IMCCMPPolyRaster*);
    constexpr Painter kPainters[4] = {cmpPolyRasterWithSolidPatternGray, cmpPolyRasterWithTransparentBitmapPatternGray,
                                      cmpPolyRasterWithOpaqueBitmapPatternGray, cmpPolyRasterWithImagePatternGray};
    kPainters[static_cast<int>(patternKind(env))](context, &view, env, &own);
    return kListResult;
}

}  // namespace render::painters
