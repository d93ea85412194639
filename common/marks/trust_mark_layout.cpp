// How many lines a trust-mark tile takes, at which size, and which bands;
// the last layout is kept in the caller's cache for the preview, which asks
// again and again.

#include "common/trust_mark_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/mark_draw_context.h"
#include "common/mark_helpers.h"
#include "common/text_units.h"
#include "mark_kind.h"

namespace {

using platform::gfx::Context;

// Most rounds of the shrinking loops: they end once the size falls below
// a tenth of the tile, which for absurd tiles could take millions of
// measuring rounds (or never come, when a step no longer changes a float).
constexpr int kMaxShrinkRounds = 1024;

// String n of the record as UTF-16; empty when it does not convert.
std::u16string unitsOf(const _TilingSecurityInfo& info, int n)
{
    char text[kSecurityStringSize];
    getDrawString(&info, text, n);
    return kernova::marks::toUTF16(text, info.fontInfo.systemEncoding).value_or(std::u16string());
}

// The result is a count of UTF-16 units. isStringEntered cuts the text at it, and substr throws
// std::out_of_range for a position past the end, so the count must stay between 0 and text.size().
int fitting(Context* context, const _TilingSecurityInfo& info, const std::u16string& text, float length)
{
    return getStrCount(context, &info, &text, length);
}

// Fills a single entry and leaves lineCount to the caller; entries past lineCount keep what the
// struct held before.
void setLine(TrustMarkTilingInfo* layout, int line, const TrustMarkLineBand& band)
{
    for (int i = 0; i < 4; ++i) {
        layout->corner[line][i] = band.corner[i];
    }
    layout->start[line] = band.start;
    layout->size[line] = {band.length, band.height};
}

bool fits(Context* context, const _TilingSecurityInfo& info, int mode, float size, float l1, float l2, float l3)
{
    int overflow = 0;
    return isStringEntered(context, &info, mode, &overflow, size, l1, l2, l3);
}

}  // namespace

extern "C" {

// Modes 1 to 3 test the string of that number against the length of the same number; mode 4 lets
// string 1 run on through the lengths in turn. A null info or another mode counts as fitting.
// Modes 1 to 3 write overflow only when units are left over, so it has to hold 0 beforehand.
bool isStringEntered(Context* context, const _TilingSecurityInfo* info, int mode, int* overflow, float fontSize,
                     float length1, float length2, float length3)
{
    if (info == nullptr || mode < 1 || mode > 4) {
        return true;
    }
    _TilingSecurityInfo sized = *info;
    sized.fontInfo.fontSize = fontSize;
    int left = 0;
    if (mode == 4) {
        const std::u16string text = unitsOf(sized, 1);
        const int c1 = fitting(context, sized, text, length1);
        const int c2 = fitting(context, sized, text.substr(static_cast<size_t>(c1)), length2);
        int c3 = 0;
        // A zero third length means two lines. With 20 units, 8 on the first line and 7 on the
        // second, left is 5 and the text does not fit.
        if (length3 != 0) {
            c3 = fitting(context, sized, text.substr(static_cast<size_t>(c1 + c2)), length3);
        }
        left = static_cast<int>(text.size()) - (c1 + c2 + c3);
        if (overflow != nullptr) {
            *overflow = std::max(left, 0);
        }
        return left <= 0;
    }
    const float lengths[3] = {length1, length2, length3};
    const std::u16string text = unitsOf(sized, mode);
    left = static_cast<int>(text.size()) - fitting(context, sized, text, lengths[mode - 1]);
    if (left > 0) {
        if (overflow != nullptr) {
            *overflow = left;
        }
        return false;
    }
    return true;
}

// The result is in the bands: each round lays them out anew for the smaller size, then lets string
// 1 flow through them. startSize itself is not tried, as the step comes first. If nothing fits,
// the bands of the last round stand: from 12 with minSize 10, those of size 9.5. The size reached
// is not returned.
void checkFontSize(Context* context, const _TilingSecurityInfo* info, int lineCount, TrustMarkLineBand* a,
                   TrustMarkLineBand* centre, TrustMarkLineBand* b, float startSize, float angle, float width,
                   float height, float lineSpacePercent, float minSize)
{
    if (info == nullptr || a == nullptr || b == nullptr || (lineCount == 3 && centre == nullptr)) {
        return;
    }
    const float gap = height / 3 * lineSpacePercent / 100;
    float size = startSize;
    for (int round = 0; round < kMaxShrinkRounds; ++round) {
        size -= 0.5f;
        bool fit = false;
        if (lineCount == 3) {
            // 2 * e equals size + 2 * gap, the space for the centre line with a gap on either
            // side: size 10 and gap 5 give 20.
            const float e = size / 2 + gap;
            getCenterPoint(width, height, angle, size, centre);
            get2LinePointA(width, height, angle, 2 * e, size, a);
            get2LinePointB(width, height, angle, 2 * e, size, b);
            fit = fits(context, *info, 4, size, static_cast<float>(a->length), static_cast<float>(centre->length),
                       static_cast<float>(b->length));
        } else {
            get2LinePointA(width, height, angle, gap, size, a);
            get2LinePointB(width, height, angle, gap, size, b);
            fit = fits(context, *info, 4, size, static_cast<float>(a->length), static_cast<float>(b->length), 0);
        }
        if (fit || size < minSize) {
            break;
        }
    }
}

void getTrustMarkTilingInfo(Context* context, const _TilingSecurityInfo* info, float width1, float width2, float width3,
                            TrustMarkTilingInfo* layout)
{
    kernova::marks::trustMarkTilingInfo(kernova::marks::entryPointContext().layouts, context, info, width1, width2,
                                        width3, layout);
}
}

// On a miss, sizes for one, two and three lines are worked out first and all the bands laid out
// from them; stringCount then decides which are used. A single string may be broken over up to
// three lines, while two or three strings keep one line each and can only shrink.
void kernova::marks::trustMarkTilingInfo(TrustMarkLayoutCache& cache, Context* context, const _TilingSecurityInfo* info,
                                         float width1, float width2, float width3, TrustMarkTilingInfo* layout)
{
    if (info == nullptr || layout == nullptr) {
        return;
    }
    const auto w = static_cast<float>(info->trustMarkTileRect.size.width);
    const auto h = static_cast<float>(info->trustMarkTileRect.size.height);
    const float angle = info->angle;
    const float lineSpace = info->strBlank;
    const float f = info->fontInfo.fontSize;
    const int n = info->stringCount;
    // Anything new that the layout comes to depend on has to join this key, or a layout kept for
    // other input is returned.
    const TrustMarkLayoutKey key{
        w, h, angle, lineSpace, f, info->fontInfo.fontID, info->stringCount, {width1, width2, width3}};
    if (const std::optional<TrustMarkTilingInfo> kept = cache.find(key)) {
        *layout = *kept;
        return;
    }

    const float minF = w / 10;
    const float f3 = f > w / 3 ? std::max(w / 3, minF) : f;
    // The cap keeps the gap within a third of the tile height.
    const float percent = std::min(lineSpace, 100.0f);
    const float gap = h / 3 * percent / 100;
    const float fx = n == 3 ? f3 : f;
    // Two lines and their gap have to go into w: for w 120, gap 30 and fx 50 they would take 130,
    // so f2 becomes 44 and they take 118.
    const float f2 = 2 * fx + gap > w ? (w - gap) / 2 - 1 : fx;
    float fa = fx < minF ? minF : f3;
    const float fc = n == 2 ? f2 : std::max(minF, fx);
    float e = fa / 2 + gap;
    // The same for three lines, where 2 * e covers the centre line and both gaps. With w 120, gap
    // 15 and fa 40 they would take 150; e becomes 30 and fa 30, which makes exactly 120.
    if (2 * fa + 2 * e > w) {
        e = (w / 2 - gap) / 3 + gap;
        fa = w / 2 - e;
    }
    const float x = n == 3 ? fa : fc;
    // Rounding comes after the lower limit, so a minF of 12.4 can still give 12.
    const float s1 = std::round(std::max(minF, x));
    const float s2 = std::round(std::max(minF, f2));
    const float s3 = std::round(std::max(minF, x < minF ? minF : fa));
    const float g2 = std::round(gap);
    const float g3 = std::round(2 * e);

    TrustMarkLineBand c1{};
    TrustMarkLineBand a2{};
    TrustMarkLineBand b2{};
    TrustMarkLineBand c3{};
    TrustMarkLineBand a3{};
    TrustMarkLineBand b3{};
    getCenterPoint(w, h, angle, s1, &c1);
    get2LinePointA(w, h, angle, g2, s2, &a2);
    get2LinePointB(w, h, angle, g2, s2, &b2);
    getCenterPoint(w, h, angle, s3, &c3);
    get2LinePointA(w, h, angle, g3, s3, &a3);
    get2LinePointB(w, h, angle, g3, s3, &b3);
    const auto len = [](const TrustMarkLineBand& band) { return static_cast<float>(band.length); };

    if (n == 1) {
        if (len(c1) >= width1) {
            layout->lineCount = 1;
            setLine(layout, 0, c1);
        } else if (fits(context, *info, 4, s1, len(a2), len(b2), 0)) {
            layout->lineCount = 2;
            setLine(layout, 0, a2);
            setLine(layout, 1, b2);
        } else if (fits(context, *info, 4, s3, len(c3), len(a3), len(b3))) {
            // Text that three lines could hold at s3 still gets two, shrunk from s1 until it fits
            // or the size falls below minF.
            checkFontSize(context, info, 2, &a2, nullptr, &b2, s1, angle, w, h, percent, minF);
            layout->lineCount = 2;
            setLine(layout, 0, a2);
            setLine(layout, 1, b2);
        } else {
            checkFontSize(context, info, 3, &a3, &c3, &b3, s3, angle, w, h, percent, minF);
            layout->lineCount = 3;
            setLine(layout, 0, a3);
            setLine(layout, 1, c3);
            setLine(layout, 2, b3);
        }
    } else if (n == 2) {
        // The test is strict, so a string exactly as wide as its band also starts the shrinking.
        // For two strings s1 equals s2, so the first step goes one below the size already laid
        // out.
        if (!(width1 < len(a2) && width2 < len(b2))) {
            float size = s1;
            for (int round = 0; round < kMaxShrinkRounds; ++round) {
                size -= 1;
                get2LinePointA(w, h, angle, gap, size, &a2);
                get2LinePointB(w, h, angle, gap, size, &b2);
                if ((fits(context, *info, 1, size, len(a2), 0, 0) && fits(context, *info, 2, size, 0, len(a2), 0)) ||
                    size < minF) {
                    break;
                }
            }
        }
        layout->lineCount = 2;
        setLine(layout, 0, a2);
        setLine(layout, 1, b2);
    } else {
        // Any stringCount other than 1 and 2 comes here. String 2 belongs to the centre band,
        // strings 1 and 3 to the outer ones.
        if (!(width2 < len(c3) && width1 < len(a3) && width3 < len(b3))) {
            float size = s3;
            for (int round = 0; round < kMaxShrinkRounds; ++round) {
                size -= 1;
                // The distance is worked out again for each size, so the outer lines move in as
                // the centre line shrinks: size 20 and gap 7.5 give 17.5, rounded to 18.
                const float e3 = std::round(size / 2 + gap);
                getCenterPoint(w, h, angle, size, &c3);
                get2LinePointA(w, h, angle, 2 * e3, size, &a3);
                get2LinePointB(w, h, angle, 2 * e3, size, &b3);
                if ((fits(context, *info, 1, size, len(a3), 0, 0) && fits(context, *info, 2, size, 0, len(c3), 0) &&
                     fits(context, *info, 3, size, 0, 0, len(b3))) ||
                    size < minF) {
                    break;
                }
            }
        }
        layout->lineCount = 3;
        setLine(layout, 0, a3);
        setLine(layout, 1, c3);
        setLine(layout, 2, b3);
    }
    cache.keep(key, *layout);
}
