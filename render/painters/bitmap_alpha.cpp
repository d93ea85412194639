// Bitmap and glyph alpha painters: the alpha case of the source colours,
// the hand-over to the plain dispatchers, and the channel workers that
// compose 1-bit sources through the band's blender.

#include "bitmap_alpha.h"

#include <algorithm>
#include <cassert>

#include "painter_kit.h"
#include "render/painters/alpha.h"
#include "render/painters/magnification.h"

namespace render::painters {

using namespace detail;

namespace {

// Calls run(first, count, set) for the maximal runs of equal bits among
// columns bits of row, from bit startBit (0..7) of its first byte; whole
// bytes of 0 or 0xFF cost one test. Returns the last bit.
template <class Run>
bool forEachRun(const uint8_t* row, int32_t startBit, int32_t columns, Run&& run)
{
    int32_t first = 0;
    int32_t length = 0;
    bool value = false;
    for (int32_t p = 0; p < columns;) {
        const int32_t b = startBit + p;
        const uint8_t byte = row[b >> 3];
        int32_t n = 1;
        bool set = false;
        if ((b & 7) == 0 && columns - p >= 8 && (byte == 0 || byte == 0xFF)) {
            n = 8;
            set = byte != 0;
        } else {
            set = ((byte >> (7 - (b & 7))) & 1) != 0;
        }
        if (length != 0 && set == value) {
            length += n;
        } else {
            if (length != 0) {
                run(first, length, value);
            }
            first = p;
            length = n;
            value = set;
        }
        p += n;
    }
    if (length != 0) {
        run(first, length, value);
    }
    return value;
}

// Composes runs of one row in the colour and alpha of a set or a clear bit.
struct ColourInk {
    const PainterContext& context;
    CGBand& band;
    IMRgbColor colour[2];  // clear, set
    uint8_t alpha[2];
    uint32_t attribute;

    void operator()(int64_t x, int64_t y, int64_t n, bool set) const
    {
        composeRun(context, band, static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(n),
                   colour[set], alpha[set], attribute);
    }
};

struct GrayInk {
    const PainterContext& context;
    CGBand& band;
    uint8_t gray[2];  // clear, set
    uint8_t alpha[2];

    void operator()(int64_t x, int64_t y, int64_t n, bool set) const
    {
        composeGrayRun(context, band, static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(n),
                       gray[set], alpha[set]);
    }
};

// One to one: the first min(width, source columns) bits of each row, the
// last bit extended to the right edge, the last source row repeated below.
template <bool Opaque, class Ink>
void paintDirect(const SPImage& p, int32_t byteMask, const Ink& ink)
{
    const int32_t startBit = byteMask & 7;
    const int32_t rows = std::min(p.height, p.srcHeight);
    const int32_t columns = std::min(p.width, p.srcWidth);
    const auto* data = static_cast<const uint8_t*>(p.data);
    for (int32_t r = 0; r < p.height; ++r) {
        const int64_t y = int64_t{p.row} + r;
        const uint8_t* row = data + static_cast<int64_t>(std::min(r, rows - 1)) * p.srcPitch;
        const bool last = forEachRun(row, startBit, columns, [&](int32_t first, int32_t n, bool set) {
            if (Opaque || set) {
                ink(int64_t{p.x} + first, y, n, set);
            }
        });
        if (p.width > columns && (Opaque || last)) {
            ink(int64_t{p.x} + columns, y, p.width - columns, last);
        }
    }
}

// By forward runs: source column i covers pos(i + 1) - pos(i) band
// columns, source row k likewise band rows; the masks come off the first
// column of every row and the first row. Positions are 64-bit, so a run that
// crosses 65 536 band pixels keeps its length, and a run is never negative,
// so the rows painted only grow.
template <bool Opaque, class Ink>
void paintForward([[maybe_unused]] const PainterContext& context, const CEnvironment* env, const SPImage& p,
                  const Ink& ink)
{
    const int32_t byteMask = env->GetByteMask();
    assert((!context.assertRecords || (byteMask & ~7) == 0) && "the byte mask of a magnified bitmap lies in 0..7");
    const uint32_t startMask = 0x80u >> (byteMask & 7);
    const auto mx = static_cast<uint32_t>(env->GetXMagnify());
    const auto my = static_cast<uint32_t>(env->GetYMagnify());
    const int64_t width = p.width;
    const int64_t height = p.height;
    const int64_t columns = p.srcWidth;
    const int64_t rows = p.srcHeight;

    const auto paintRow = [&](const uint8_t* row, int64_t y) {
        int64_t i = p.srcX;
        int64_t painted = 0;
        int64_t cut = env->GetLeftMask();
        uint32_t mask = startMask;
        const uint8_t* at = row;
        while (painted < width) {
            int64_t m = std::max<int64_t>(forwardCount(i, mx) - cut, 0);
            cut = 0;
            ++i;
            const bool set = (*at & mask) != 0;
            if (m != 0) {
                m = std::min(m, width - painted);
                if (Opaque || set) {
                    ink(p.x + painted, y, m, set);
                }
                painted += m;
            }
            if (i >= columns) {
                if (painted < width && (Opaque || set)) {
                    ink(p.x + painted, y, width - painted, set);
                }
                return;
            }
            if ((mask >>= 1) == 0) {
                mask = 0x80;
                ++at;
            }
        }
    };

    int64_t k = p.srcY;
    const uint8_t* row = static_cast<const uint8_t*>(p.data) + p.srcX / 8 + k * p.srcPitch;
    int64_t done = 0;
    int64_t cut = env->GetTopMask();
    while (done < height) {
        int64_t n = std::max<int64_t>(forwardCount(k, my) - cut, 0);
        cut = 0;
        // The last source row reaches a last band row that the reduction dropped.
        if (n == 0 && rows - k == 1 && height - done == 1) {
            n = 1;
        }
        n = std::min(n, height - done);
        for (int64_t j = 0; j < n; ++j) {
            paintRow(row, p.row + done + j);
        }
        done += n;
        if (++k >= rows) {
            for (; done < height; ++done) {
                paintRow(row, p.row + done);
            }
            return;
        }
        row += p.srcPitch;
    }
}

ColourInk colourInk(const PainterContext& context, CGBand& band, const CRGBXEnvironment* env, uint8_t fgAlpha,
                    uint8_t bgAlpha, uint32_t attribute)
{
    return ColourInk{context, band, {*env->GetSrcBGColorA(), *env->GetSrcFGColorA()}, {bgAlpha, fgAlpha}, attribute};
}

GrayInk grayInk(const PainterContext& context, CGBand& band, const CGrayEnvironment* env, uint8_t fgAlpha,
                uint8_t bgAlpha)
{
    return GrayInk{context, band, {env->GetSrcBGColorA(), env->GetSrcFGColorA()}, {bgAlpha, fgAlpha}};
}

bool magnifiedEnv(const CEnvironment* env)
{
    return env->GetXMagnify() != 0x10000 || env->GetYMagnify() != 0x10000;
}

// The one check a painted record gets: inside the band, a source with rows
// and columns, and magnified, a start inside the source and masks no larger
// than the first column's and row's runs (larger ones would turn the first
// run negative and move the painting back over rows already done).
bool recordUsable(const CGBand* band, bool colour, const CEnvironment* env, const SPImage* p, bool magnified)
{
    const IMImage view = bandView(band, colour);
    if (p == nullptr || p->data == nullptr || p->srcWidth <= 0 || p->srcHeight <= 0 || p->width <= 0 ||
        p->height <= 0 || !columnsInside(view, p->x, int64_t{p->x} + p->width - 1) ||
        !rowsInside(view, p->row, int64_t{p->row} + p->height - 1)) {
        return false;
    }
    if (!magnified) {
        return true;
    }
    if (env->GetXMagnify() <= 0 || env->GetYMagnify() <= 0 || p->srcX < 0 || p->srcX >= p->srcWidth || p->srcY < 0 ||
        p->srcY >= p->srcHeight) {
        return false;
    }
    const auto mx = static_cast<uint32_t>(env->GetXMagnify());
    const auto my = static_cast<uint32_t>(env->GetYMagnify());
    return env->GetLeftMask() >= 0 && env->GetTopMask() >= 0 && env->GetLeftMask() <= forwardCount(p->srcX, mx) &&
           env->GetTopMask() <= forwardCount(p->srcY, my);
}

void growBox(CEnvironment* env, const SPImage* p)
{
    env->GetBBox()->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
}

// What a dispatcher does once the alphas are known.
struct Decision {
    AlphaRoute route;
    AlphaChoice choice;
};

// Bitmaps test both source colours against the image table; a keyed
// foreground takes the screen table's alpha, a keyed background the image
// table's. Cases 4, 5, 32 and 33 go to the plain dispatcher.
Decision bitmapAlphas(uint8_t k, bool tableOn, bool fgKeyed, bool bgKeyed, uint8_t screenAlpha, uint8_t imageAlpha,
                      uint8_t fgOwn, uint8_t bgOwn)
{
    const AlphaTest tests[2] = {{tableOn, fgKeyed, screenAlpha, fgOwn}, {tableOn, bgKeyed, imageAlpha, bgOwn}};
    Decision d{AlphaRoute::Plain, chooseAlpha(k, tests, 2)};
    d.route = routeOf(d.choice.alphaCase);
    return d;
}

Decision glyphAlphas(uint8_t k, bool tableOn, bool keyed, uint8_t tableAlpha, uint8_t own)
{
    const AlphaTest test{tableOn, keyed, tableAlpha, own};
    Decision d{AlphaRoute::Plain, chooseAlpha(k, &test, 1)};
    d.route = routeOf(d.choice.alphaCase);
    return d;
}

// Nothing is painted when an alpha is 0, tested before the product; the
// product applies when withProduct.
bool settle(Decision& d, uint8_t k, bool withProduct)
{
    if (nothingToPaint(d.choice, k)) {
        return false;
    }
    if (withProduct && d.route == AlphaRoute::PaintWithProduct) {
        applyConstantAlpha(d.choice, k);
    }
    return true;
}

}  // namespace

void BitmapChannel(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, const SPImage* p,
                   uint8_t fgAlpha, uint8_t bgAlpha)
{
    paintDirect<true>(*p, env->GetByteMask(),
                      colourInk(context, *band, env, fgAlpha, bgAlpha, env->GetAttribute(kAttrGraphics)));
}

void BitmapChannel_EXP(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, const SPImage* p,
                       uint8_t fgAlpha, uint8_t bgAlpha)
{
    paintForward<true>(context, env, *p,
                       colourInk(context, *band, env, fgAlpha, bgAlpha, env->GetAttribute(kAttrGraphics)));
}

void BitmapChannelT(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, const SPImage* p, uint8_t alpha,
                    uint32_t attribute)
{
    paintDirect<false>(*p, env->GetByteMask(), colourInk(context, *band, env, alpha, alpha, attribute));
}

void BitmapChannelT_EXP(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, const SPImage* p,
                        uint8_t alpha)
{
    paintForward<false>(context, env, *p,
                        colourInk(context, *band, env, alpha, alpha, env->GetAttribute(kAttrGraphics)));
}

void G_BitmapChannel(const PainterContext& context, CGBand* band, CGrayEnvironment* env, const SPImage* p,
                     uint8_t fgAlpha, uint8_t bgAlpha)
{
    paintDirect<true>(*p, env->GetByteMask(), grayInk(context, *band, env, fgAlpha, bgAlpha));
}

void G_BitmapChannel_EXP(const PainterContext& context, CGBand* band, CGrayEnvironment* env, const SPImage* p,
                         uint8_t fgAlpha, uint8_t bgAlpha)
{
    paintForward<true>(context, env, *p, grayInk(context, *band, env, fgAlpha, bgAlpha));
}

void G_BitmapChannelT(const PainterContext& context, CGBand* band, CGrayEnvironment* env, const SPImage* p,
                      uint8_t alpha)
{
    paintDirect<false>(*p, env->GetByteMask(), grayInk(context, *band, env, alpha, alpha));
}

void G_BitmapChannelT_EXP(const PainterContext& context, CGBand* band, CGrayEnvironment* env, const SPImage* p,
                          uint8_t alpha)
{
    paintForward<false>(context, env, *p, grayInk(context, *band, env, alpha, alpha));
}

int32_t imBitmapSpread_A(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, SPImage* p)
{
    const uint8_t k = env->GetConstAlphaBlend();
    const CTableAlpha& image = *env->GetImageTableAlpha();
    const IMRgbColor& fg = *env->GetSrcFGColorA();
    const IMRgbColor& bg = *env->GetSrcBGColorA();
    Decision d = bitmapAlphas(k, image.GetAlpha() != 255, colourKeyed(image, fg), colourKeyed(image, bg),
                              env->GetScreenTableAlpha()->GetAlpha(), image.GetAlpha(), fg.extra, bg.extra);
    if (d.route == AlphaRoute::Plain) {
        return imBitmapSpread(context, band, env, p);
    }
    const bool magnified = magnifiedEnv(env);
    if (!recordUsable(band, true, env, p, magnified)) {
        reject(context, band);
        return kImageResult;
    }
    growBox(env, p);
    if (!settle(d, k, true)) {
        return kImageResult;
    }
    const uint8_t fgAlpha = d.choice.alphas[0];
    const uint8_t bgAlpha = d.choice.alphas[1];
    if (env->GetSrcMode() == 1) {
        (magnified ? BitmapChannel_EXP : BitmapChannel)(context, band, env, p, fgAlpha, bgAlpha);
    } else if (magnified) {
        BitmapChannelT_EXP(context, band, env, p, fgAlpha);
    } else {
        BitmapChannelT(context, band, env, p, fgAlpha, env->GetAttribute(kAttrGraphics));
    }
    return kImageResult;
}

int32_t imBitmapSpreadGray_A(const PainterContext& context, CGBand* band, CGrayEnvironment* env, SPImage* p)
{
    const uint8_t k = env->GetConstAlphaBlend();
    const bool tableOn = env->GetImageTableAlpha() != 255;
    const ColorMask& range = *env->GetImageGrayMask();
    Decision d = bitmapAlphas(k, tableOn, tableOn && grayKeyed(range, env->GetSrcFGColorA()),
                              tableOn && grayKeyed(range, env->GetSrcBGColorA()), env->GetScreenTableAlpha(),
                              env->GetImageTableAlpha(), env->GetSrcFGColorAlpha(), env->GetSrcBGColorAlpha());
    if (d.route == AlphaRoute::Plain) {
        return imBitmapSpreadGray(context, band, env, p);
    }
    const bool magnified = magnifiedEnv(env);
    if (!recordUsable(band, false, env, p, magnified)) {
        reject(context, band);
        return kImageResult;
    }
    growBox(env, p);
    if (!settle(d, k, true)) {
        return kImageResult;
    }
    const uint8_t fgAlpha = d.choice.alphas[0];
    const uint8_t bgAlpha = d.choice.alphas[1];
    if (env->GetSrcMode() == 1) {
        (magnified ? G_BitmapChannel_EXP : G_BitmapChannel)(context, band, env, p, fgAlpha, bgAlpha);
    } else {
        (magnified ? G_BitmapChannelT_EXP : G_BitmapChannelT)(context, band, env, p, fgAlpha);
    }
    return kImageResult;
}

// Glyphs test the foreground only and paint transparent at 1.0 whatever the
// source mode and magnification; a keyed foreground takes the image table's
// alpha.
int32_t imFontSpread_A(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, SPImage* p)
{
    const uint8_t k = env->GetConstAlphaBlend();
    const CTableAlpha& image = *env->GetImageTableAlpha();
    const IMRgbColor& fg = *env->GetSrcFGColorA();
    Decision d = glyphAlphas(k, image.GetAlpha() != 255, colourKeyed(image, fg), image.GetAlpha(), fg.extra);
    if (d.route == AlphaRoute::Plain) {
        return imFontSpread(context, band, env, p);
    }
    if (!recordUsable(band, true, env, p, false)) {
        reject(context, band);
        return kImageResult;
    }
    growBox(env, p);
    if (settle(d, k, true)) {
        BitmapChannelT(context, band, env, p, d.choice.alphas[0], env->GetAttribute(kAttrText));
    }
    return kImageResult;
}

// The gray glyph keys its foreground against the image range but takes the
// screen table's alpha, and paints cases 3 and 17 with the alpha unchanged:
// the library's own definition, kept as it is.
int32_t imFontSpreadGray_A(const PainterContext& context, CGBand* band, CGrayEnvironment* env, SPImage* p)
{
    const uint8_t k = env->GetConstAlphaBlend();
    const bool tableOn = env->GetImageTableAlpha() != 255;
    Decision d = glyphAlphas(k, tableOn, tableOn && grayKeyed(*env->GetImageGrayMask(), env->GetSrcFGColorA()),
                             env->GetScreenTableAlpha(), env->GetSrcFGColorAlpha());
    if (d.route == AlphaRoute::Plain) {
        return imFontSpreadGray(context, band, env, p);
    }
    if (!recordUsable(band, false, env, p, false)) {
        reject(context, band);
        return kImageResult;
    }
    growBox(env, p);
    if (settle(d, k, false)) {
        G_BitmapChannelT(context, band, env, p, d.choice.alphas[0]);
    }
    return kImageResult;
}

int32_t imBitmapSpread_A(CGBand* band, CRGBXEnvironment* env, SPImage* p)
{
    return imBitmapSpread_A(defaultContext(), band, env, p);
}

int32_t imBitmapSpreadGray_A(CGBand* band, CGrayEnvironment* env, SPImage* p)
{
    return imBitmapSpreadGray_A(defaultContext(), band, env, p);
}

int32_t imFontSpread_A(CGBand* band, CRGBXEnvironment* env, SPImage* p)
{
    return imFontSpread_A(defaultContext(), band, env, p);
}

int32_t imFontSpreadGray_A(CGBand* band, CGrayEnvironment* env, SPImage* p)
{
    return imFontSpreadGray_A(defaultContext(), band, env, p);
}

}  // namespace render::painters
