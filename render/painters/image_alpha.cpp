// Image and index-image alpha painters: one traversal (one to one, or
// forward runs when magnified) with the source fetch, the alpha form and the
// band kind as policies, the named workers over it and their dispatchers.

#include "image_alpha.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "image_alpha_rows.h"
#include "image_painters.h"
#include "painter_kit.h"
#include "render/painters/alpha.h"
#include "render/painters/magnification.h"

namespace render::painters {

using namespace detail;

namespace {

// Blends a block of source pixels into a band, with the alpha taken from the pixel itself, from
// one constant, or from a table value that applies only inside given colour ranges. A dispatcher
// picks the form, checks the record, grows a bounding box and calls a worker out of a family's
// table. The worker builds a rule, which gives the alpha of a pixel, and a sink, which writes to
// the band, and hands both to a traversal that reads the source through a fetch. The record check
// has to come first, because workers and traversals index the source and the band without testing
// bounds. Form, kind and traversal are template parameters, so they are settled once per block and
// not per pixel.
enum class Form { Own, Constant, Table };

// One source pixel as the blend sees it, a word: red, green, blue (gray
// sources: the gray in the red byte) and the pixel's own alpha on top (255
// where the source has none).
using Px = uint32_t;

// Packs the bytes in the order ColourFetch reads them from memory, red lowest, so rules and sinks
// treat every source alike. Each argument must fit 8 bits, or it spills into the next channel:
// pixelOf(200, 0, 0, 128) is 0x800000C8.
constexpr Px pixelOf(uint32_t r, uint32_t g, uint32_t b, uint32_t own)
{
    return r | g << 8 | b << 16 | own << 24;
}

// Source fetches: the bytes of one source pixel and what they mean.
struct ColourFetch {
    // Bytes per source pixel; the traversals multiply it by srcPitch, which counts pixels, to get
    // the row stride.
    static constexpr int64_t kBytes = 4;
    static Px at(const uint8_t* s, const IMRgbColor*)
    {
        Px w;
        // Copied and not cast, because the source pointer is a byte pointer with no promise of
        // 4-byte alignment.
        std::memcpy(&w, s, 4);
        return w;
    }
};
struct GrayAlphaFetch {
    static constexpr int64_t kBytes = 2;
    // The gray goes in the red byte, where the gray rule and the gray sink look for it; green and
    // blue stay 0.
    static Px at(const uint8_t* s, const IMRgbColor*) { return pixelOf(s[0], 0, 0, s[1]); }
};
struct GrayFetch {
    static constexpr int64_t kBytes = 1;
    // An own alpha of 255 makes the pixel opaque wherever the rule does not put k in its place.
    static Px at(const uint8_t* s, const IMRgbColor*) { return pixelOf(s[0], 0, 0, 255); }
};
// Palettes are padded to 256 entries, so every index has one.
struct PaletteFetch {
    static constexpr int64_t kBytes = 1;
    static Px at(const uint8_t* s, const IMRgbColor* palette)
    {
        Px w;
        // Takes the whole 4-byte entry, so its fourth byte becomes the pixel's own alpha. The
        // index is one unchecked byte, which is why the palette must hold 256 entries.
        std::memcpy(&w, palette + *s, 4);
        return w;
    }
};

// Both ends count as inside, so the default range 0 to 255 lets every byte through.
inline bool within(const ColorMask& m, uint32_t v)
{
    return m.low <= v && v <= m.high;
}

// The alpha of a pixel: k is the constant or the table alpha.
template <Form F, ImageKind Kind, bool Colour>
struct Rule {
    // Repeated as constants so that a sink, which sees only the rule's type, can choose a row
    // blend at compile time.
    static constexpr Form kForm = F;
    static constexpr ImageKind kKind = Kind;
    // Stays unread when the form is Own; alpha() then returns the pixel's byte.
    uint8_t k = 255;
    // The defaults accept every colour. Only ruleOf for the Table form narrows them, and a gray
    // rule uses red alone.
    ColorMask red{0, 255}, green{0, 255}, blue{0, 255};

    bool inside(Px px) const
    {
        // A colour pixel has to lie in all three ranges at once; one channel outside is enough to
        // miss the table alpha.
        if constexpr (Colour) {
            return within(red, px & 0xFF) && within(green, (px >> 8) & 0xFF) && within(blue, (px >> 16) & 0xFF);
        } else {
            // Gray pixels carry their level in the low byte. For a palette source on a gray band
            // that is the red byte of the entry.
            return within(red, px & 0xFF);
        }
    }
    uint8_t alpha(Px px) const
    {
        const auto own = static_cast<uint8_t>(px >> 24);
        if constexpr (F == Form::Own) {
            return own;
        } else {
            // The constant form applies to every pixel and never looks at the ranges; the table
            // form applies only where the colour is inside them.
            const bool in = F == Form::Constant || inside(px);
            if constexpr (Kind == ImageKind::OwnAlpha) {
                // A source with its own alpha has k multiplied into it, so its transparent parts
                // stay transparent. Outside the table ranges its own alpha stands unchanged.
                return in ? alphaProduct(k, own) : own;
            } else {
                // An ordinary source has no alpha to combine with: k replaces it, and a pixel
                // outside the table ranges is painted opaque.
                return in ? k : 255;
            }
        }
    }
};

// Mixes gray g over t with alpha a. Multiplying by 257 and shifting by 16 stands in for a division
// by 255, and 0x8000 rounds to nearest. With t = 100, g = 200, a = 128 the sum is 38300 and the
// result 150. Alpha 0 gives back t and alpha 255 gives g exactly.
inline uint8_t blendOpaque8(uint8_t t, uint8_t g, uint32_t a)
{
    return static_cast<uint8_t>(((a * g + (255 - a) * t) * 257 + 0x8000) >> 16);
}

// Long runs go to the block blend, which equals the per-pixel one.
constexpr int64_t kBlockRun = 16;
// Pixels gathered before a row blend.
constexpr int32_t kChunk = 256;

// Writer for colour bands, built once per worker call. The pointers are borrowed and nothing is
// freed here. rowWords counts 32-bit words, not bytes, as it is added to a word pointer. The
// attribute is read once from the environment and goes into every blend.
struct ColourSink {
    const PainterContext* context;
    CGBand* band;
    uint32_t* buf;
    int64_t rowWords;
    uint32_t attribute;
    bool plane;
    bool avx2;

    // Paints n band pixels of one colour c with alpha a. The top byte of c is the source's own
    // alpha and is ignored, because the caller has already worked it into a through the rule.
    void run(int32_t x, int32_t y, int64_t n, Px c, uint8_t a) const
    {
        // A band with an alpha plane has to go through composePixel pixel by pixel; the word
        // blends below take only the band's colour words.
        if (plane) {
            const IMRgbColor colour{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                    static_cast<uint8_t>(c >> 16), 0};
            for (int64_t k = 0; k < n; ++k) {
                composePixel(*band, static_cast<int32_t>(x + k), y, colour, a, attribute);
            }
            return;
        }
        // Row and column are offsets from the start of the band buffer. rowWords is 64-bit, so the
        // product is computed in 64 bits.
        uint32_t* w = buf + y * rowWords + x;
        if (n >= kBlockRun) {
            // The narrowing of n holds because the traversals cut a run to the block width, an
            // int32_t.
            context->routines->blendOver32(w, static_cast<int32_t>(n), c & kColourBits, a, attribute);
            return;
        }
        // The own alpha must be cleared before a is put in the top byte; otherwise the two would
        // be or-ed together.
        const uint32_t s = (c & kColourBits) | uint32_t{a} << 24;
        for (int64_t k = 0; k < n; ++k) {
            w[k] = blendOpaque(w[k], s, attribute);
        }
    }
    // n pixels of a row from consecutive source pixels.
    template <class Fetch, class R>
    void pixels(int32_t x, int32_t y, int32_t n, const uint8_t* from, const IMRgbColor* palette, const R& rule) const
    {
        // With an alpha plane each pixel becomes a run of one, so the plane handling stays in
        // run() alone.
        if (plane) {
            for (int32_t j = 0; j < n; ++j) {
                const Px px = Fetch::at(from + j * Fetch::kBytes, palette);
                run(x + j, y, 1, px, rule.alpha(px));
            }
            return;
        }
        uint32_t* w = buf + y * rowWords + x;
        if constexpr (std::is_same_v<Fetch, ColourFetch> && R::kForm == Form::Own) {
            // The source words are already colour and alpha.
            blendOwnRow(w, from, n, attribute, avx2);
        } else if constexpr (std::is_same_v<Fetch, ColourFetch> && R::kForm == Form::Constant &&
                             R::kKind == ImageKind::Ordinary) {
            // For an ordinary image the alpha is k for every pixel, so the source words go in as
            // they are with k beside them, and their fourth byte plays no part.
            blendConstantRow(w, from, n, attribute, rule.k, avx2);
        } else if constexpr (std::is_same_v<Fetch, PaletteFetch> && R::kForm == Form::Own) {
            // The row blend is given the indices and the palette directly, so no words need to be
            // gathered first.
            blendPaletteRow(w, palette, from, n, attribute, avx2);
        } else {
            // A fixed 1024-byte buffer on the stack, so a row of any width needs no allocation.
            uint32_t words[kChunk];
            for (int32_t done = 0; done < n; done += kChunk) {
                // The last chunk is the remainder: a row of 600 pixels goes as 256, 256 and 88.
                const int32_t m = std::min(kChunk, n - done);
                const uint8_t* at = from + done * Fetch::kBytes;
                if constexpr (R::kForm == Form::Own) {
                    for (int32_t j = 0; j < m; ++j) {
                        words[j] = Fetch::at(at + j * Fetch::kBytes, palette);
                    }
                } else if constexpr (R::kForm == Form::Constant && R::kKind == ImageKind::Ordinary) {
                    // The alpha is the same for the whole row, so it is shifted once outside the
                    // loop.
                    const uint32_t alpha = uint32_t{rule.k} << 24;
                    for (int32_t j = 0; j < m; ++j) {
                        words[j] = (Fetch::at(at + j * Fetch::kBytes, palette) & kColourBits) | alpha;
                    }
                } else {
                    for (int32_t j = 0; j < m; ++j) {
                        const Px px = Fetch::at(at + j * Fetch::kBytes, palette);
                        // The rule's alpha takes the place of the pixel's own byte, which
                        // rule.alpha has already taken into account where the kind calls for it.
                        words[j] = (px & kColourBits) | uint32_t{rule.alpha(px)} << 24;
                    }
                }
                // The gathered words have the layout of a colour source with its own alpha, so the
                // same row blend serves every remaining fetch and form.
                blendOwnRow(w + done, reinterpret_cast<const uint8_t*>(words), m, attribute, avx2);
            }
        }
    }
};

// Writer for gray bands, with the same run() and pixels() as ColourSink so that the traversals
// need not know which one they hold. Here a band pixel is one byte, the stride is in bytes, and
// there is no attribute.
struct GraySink {
    const PainterContext* context;
    CGBand* band;
    uint8_t* buf;
    int64_t rowBytes;
    bool plane;

    void run(int32_t x, int32_t y, int64_t n, Px c, uint8_t a) const
    {
        // Keeps only the low byte: the level of a gray source, or the red byte of a palette entry.
        const auto gray = static_cast<uint8_t>(c);
        if (plane) {
            for (int64_t k = 0; k < n; ++k) {
                composeGrayPixel(*band, static_cast<int32_t>(x + k), y, gray, a);
            }
            return;
        }
        uint8_t* b = buf + y * rowBytes + x;
        if (n >= kBlockRun) {
            context->routines->blendOver8(b, static_cast<int32_t>(n), gray, a);
            return;
        }
        for (int64_t k = 0; k < n; ++k) {
            b[k] = blendOpaque8(b[k], gray, a);
        }
    }
    // Always goes by runs of one, which stay below kBlockRun; without an alpha plane each pixel is
    // therefore blended by blendOpaque8.
    template <class Fetch, class R>
    void pixels(int32_t x, int32_t y, int32_t n, const uint8_t* from, const IMRgbColor* palette, const R& rule) const
    {
        for (int32_t j = 0; j < n; ++j) {
            const Px px = Fetch::at(from + j * Fetch::kBytes, palette);
            run(x + j, y, 1, px, rule.alpha(px));
        }
    }
};

// The overload is chosen by the environment's type, which also fixes the band's pixel format. AVX2
// rows are used only when the context itself runs on the AVX2 routines, so a context given other
// routines keeps to those. The null test stops a missing set from matching a null pointer in the
// context.
ColourSink sinkOf(const PainterContext& context, CGBand* band, CRGBXEnvironment* env)
{
    return ColourSink{&context,
                      band,
                      reinterpret_cast<uint32_t*>(band->GetBuf()),
                      band->GetRowWords(),
                      env->GetAttribute(kAttrImage),
                      band->HasAlphaPlane(),
                      avx2Routines() != nullptr && context.routines == avx2Routines()};
}

// The environment is unnamed because it serves only to select this overload.
GraySink sinkOf(const PainterContext& context, CGBand* band, CGrayEnvironment*)
{
    return GraySink{&context, band, band->GetBuf(), band->GetRowBytes(), band->HasAlphaPlane()};
}

// One to one: columns past the source repeat its last column, rows past it
// its last row.
template <class Fetch, class R, class Sink>
void plainRows(const SPImage& p, const IMRgbColor* palette, const R& rule, const Sink& sink)
{
    // Both minimums are at least 1 once recordUsable has passed the record, so rows - 1 and
    // columns - 1 below never go negative.
    const int32_t rows = std::min(p.srcHeight, p.height);
    const int32_t columns = std::min(p.srcWidth, p.width);
    const int64_t pitch = int64_t{p.srcPitch} * Fetch::kBytes;
    // Reading starts at data itself; srcX and srcY are used only by forwardRows.
    const auto* data = static_cast<const uint8_t*>(p.data);
    for (int32_t i = 0; i < p.height; ++i) {
        const uint8_t* row = data + std::min(i, rows - 1) * pitch;
        const int32_t y = p.row + i;
        sink.template pixels<Fetch>(p.x, y, columns, row, palette, rule);
        if (columns < p.width) {
            // With a source 3 wide and a block 5 wide, columns 0 to 2 come from the row and
            // columns 3 and 4 are one run of column 2. Its alpha is computed once for the whole
            // run.
            const Px px = Fetch::at(row + (columns - 1) * Fetch::kBytes, palette);
            sink.run(p.x + columns, y, p.width - columns, px, rule.alpha(px));
        }
    }
}

// Forward runs: source pixel s covers pos(s + 1) - pos(s) band pixels, the
// first source row less the top mask and the first column of every row less
// the left mask. A row runs to the source row length, so the bytes between
// the source width and the row length are painted too. Positions are 64-bit
// and a count is used only when positive, so painted rows only grow.
template <class Fetch, class R, class Sink>
void forwardRows(const SPImage& p, const CEnvironment* env, const IMRgbColor* palette, const R& rule, const Sink& sink)
{
    const auto mx = static_cast<uint32_t>(env->GetXMagnify());
    const auto my = static_cast<uint32_t>(env->GetYMagnify());
    const int64_t rowPixels = p.srcPitch;
    const int64_t pitch = rowPixels * Fetch::kBytes;
    const auto* data = static_cast<const uint8_t*>(p.data);
    const int64_t leftMask = env->GetLeftMask();

    // Paints one band row from the source pixel at from, which already includes srcX. The lambda
    // runs again for each band row a source row covers, because every band row has its own
    // backdrop to blend with.
    const auto paintRow = [&](const uint8_t* from, int32_t y) {
        // s must count from srcX and not from 0: the run lengths depend on the absolute source
        // position, and so does the test for the end of the row.
        int64_t s = p.srcX;
        const uint8_t* q = from;
        int64_t painted = 0;
        int64_t left = leftMask;
        while (painted < p.width) {
            // At twofold magnification each source pixel covers 2 band pixels. With a left mask of
            // 1 and a width of 5 the runs are 1, 2 and 2. A count of 0 paints nothing and the loop
            // moves to the next source pixel.
            int64_t n = forwardCount(s, mx) - left;
            if (n > 0) {
                // Cuts the last run at the block's right edge, which keeps the sink inside the
                // columns recordUsable checked.
                n = std::min<int64_t>(n, p.width - painted);
                const Px px = Fetch::at(q, palette);
                sink.run(static_cast<int32_t>(p.x + painted), y, n, px, rule.alpha(px));
                painted += n;
            }
            ++s;
            // The mask belongs to the first source column only; later columns count in full.
            left = 0;
            q += Fetch::kBytes;
            // When the source row ends before the block does, its last pixel fills the rest.
            // Setting painted to the full width then ends the loop before q could be read past the
            // row.
            if (s >= rowPixels && painted < p.width) {
                const Px px = Fetch::at(q - Fetch::kBytes, palette);
                sink.run(static_cast<int32_t>(p.x + painted), y, p.width - painted, px, rule.alpha(px));
                painted = p.width;
            }
        }
    };

    int64_t r = p.srcY;
    // Starts at the first source pixel of the block. From here the pointer moves in whole rows, so
    // each row begins at the same srcX.
    const uint8_t* source = data + r * pitch + int64_t{p.srcX} * Fetch::kBytes;
    int64_t done = 0;
    int64_t top = env->GetTopMask();
    while (done < p.height) {
        // The same scheme as for columns: the top mask shortens only the first source row, and a
        // row with a count of 0 is passed over.
        int64_t n = forwardCount(r, my) - top;
        if (n > 0) {
            n = std::min<int64_t>(n, p.height - done);
            for (int64_t k = 0; k < n; ++k) {
                paintRow(source, static_cast<int32_t>(p.row + done + k));
            }
            done += n;
        }
        ++r;
        top = 0;
        source += pitch;
        // Past the last source row the block's remaining rows repeat it. source has already moved
        // on by then, hence the step back of one pitch.
        if (r >= p.srcHeight && done < p.height) {
            for (; done < p.height; ++done) {
                paintRow(source - pitch, static_cast<int32_t>(p.row + done));
            }
        }
    }
}

// Copies k and, for the table form, the three colour ranges into the rule, so the pixel loops do
// not go back to the environment. The other forms keep the open default ranges.
template <Form F, ImageKind Kind>
Rule<F, Kind, true> ruleOf(const CRGBXEnvironment* env, uint8_t k)
{
    Rule<F, Kind, true> rule;
    rule.k = k;
    if constexpr (F == Form::Table) {
        const CTableAlpha* t = env->GetImageTableAlpha();
        rule.red = *t->GetRedMask();
        rule.green = *t->GetGreenMask();
        rule.blue = *t->GetBlueMask();
    }
    return rule;
}

// A gray environment has a single range, stored in red, the only one a gray rule tests.
template <Form F, ImageKind Kind>
Rule<F, Kind, false> ruleOf(const CGrayEnvironment* env, uint8_t k)
{
    Rule<F, Kind, false> rule;
    rule.k = k;
    if constexpr (F == Form::Table) {
        rule.red = *env->GetImageGrayMask();
    }
    return rule;
}

// The body shared by all named workers. The environment's type selects the ruleOf and sinkOf
// overloads, and Magnified the traversal. The palette is always passed on, but only PaletteFetch
// reads it.
template <class Fetch, Form F, ImageKind Kind, bool Magnified, class Env>
void work(const PainterContext& context, CGBand* band, Env* env, const SPImage* p, uint8_t k)
{
    const auto rule = ruleOf<F, Kind>(env, k);
    const auto sink = sinkOf(context, band, env);
    if constexpr (Magnified) {
        forwardRows<Fetch>(*p, env, env->GetColorPalette(), rule, sink);
    } else {
        plainRows<Fetch>(*p, env->GetColorPalette(), rule, sink);
    }
}

// The constant or table alpha a worker is handed: ordinary images pass it
// negated, so 0 reads the same for both kinds and the kind decides.
template <ImageKind Kind>
uint8_t alphaOf(int32_t v)
{
    // For an ordinary image -128 becomes 128; for one with its own alpha 128 stays 128. A value
    // with the wrong sign clamps to 0, where a bare cast would wrap it.
    return static_cast<uint8_t>(std::clamp(Kind == ImageKind::Ordinary ? -v : v, 0, 255));
}

}  // namespace

// The workers from here on only bind a fetch, a form, a kind and a traversal to a name; the EXP
// ones take forward runs. They expect a record that recordUsable has accepted. The 255 handed over
// for k is unread in the Own form.
void MaskChannel(const PainterContext& c, CGBand* b, CRGBXEnvironment* e, const SPImage* p)
{
    work<ColourFetch, Form::Own, ImageKind::OwnAlpha, false>(c, b, e, p, 255);
}
void MaskChannelEXP(const PainterContext& c, CGBand* b, CRGBXEnvironment* e, const SPImage* p)
{
    work<ColourFetch, Form::Own, ImageKind::OwnAlpha, true>(c, b, e, p, 255);
}
// The kind is a template parameter because it decides two things: how the sign of v is read, and
// whether the pixel's own alpha is multiplied in or ignored.
template <ImageKind K>
void MaskChannel_C(const PainterContext& c, CGBand* b, CRGBXEnvironment* e, const SPImage* p, int32_t v)
{
    work<ColourFetch, Form::Constant, K, false>(c, b, e, p, alphaOf<K>(v));
}
template <ImageKind K>
void MaskChannel_C_EXP(const PainterContext& c, CGBand* b, CRGBXEnvironment* e, const SPImage* p, int32_t v)
{
    work<ColourFetch, Form::Constant, K, true>(c, b, e, p, alphaOf<K>(v));
}
// v carries only the table's alpha; the colour ranges come from the environment when the rule is
// built.
template <ImageKind K>
void MaskChannel_T(const PainterContext& c, CGBand* b, CRGBXEnvironment* e, const SPImage* p, int32_t v)
{
    work<ColourFetch, Form::Table, K, false>(c, b, e, p, alphaOf<K>(v));
}
template <ImageKind K>
void MaskChannel_T_EXP(const PainterContext& c, CGBand* b, CRGBXEnvironment* e, const SPImage* p, int32_t v)
{
    work<ColourFetch, Form::Table, K, true>(c, b, e, p, alphaOf<K>(v));
}

// Gray images with their own alpha use two bytes per pixel, the level and then the alpha.
void G_MaskChannel(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p)
{
    work<GrayAlphaFetch, Form::Own, ImageKind::OwnAlpha, false>(c, b, e, p, 255);
}
void G_MaskChannelEXP(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p)
{
    work<GrayAlphaFetch, Form::Own, ImageKind::OwnAlpha, true>(c, b, e, p, 255);
}
// The gray image workers have no alpha parameter and take it, unsigned, from the environment, so
// alphaOf and its sign rule play no part here.
void G_MaskChannel_C(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p)
{
    work<GrayAlphaFetch, Form::Constant, ImageKind::OwnAlpha, false>(c, b, e, p, e->GetConstAlphaBlend());
}
void G_MaskChannel_C_EXP(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p)
{
    work<GrayAlphaFetch, Form::Constant, ImageKind::OwnAlpha, true>(c, b, e, p, e->GetConstAlphaBlend());
}
void G_MaskChannel_T(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p)
{
    work<GrayAlphaFetch, Form::Table, ImageKind::OwnAlpha, false>(c, b, e, p, e->GetImageTableAlpha());
}
void G_MaskChannel_T_EXP(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p)
{
    work<GrayAlphaFetch, Form::Table, ImageKind::OwnAlpha, true>(c, b, e, p, e->GetImageTableAlpha());
}
// The one-byte gray source has no alpha, so the kind is Ordinary and the constant is the pixel's
// whole alpha.
void G_NOMaskChannel_C(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p)
{
    work<GrayFetch, Form::Constant, ImageKind::Ordinary, false>(c, b, e, p, e->GetConstAlphaBlend());
}
void G_NOMaskChannel_C_EXP(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p)
{
    work<GrayFetch, Form::Constant, ImageKind::Ordinary, true>(c, b, e, p, e->GetConstAlphaBlend());
}
void G_NOMaskChannel_T(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p)
{
    work<GrayFetch, Form::Table, ImageKind::Ordinary, false>(c, b, e, p, e->GetImageTableAlpha());
}
void G_NOMaskChannel_T_EXP(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p)
{
    work<GrayFetch, Form::Table, ImageKind::Ordinary, true>(c, b, e, p, e->GetImageTableAlpha());
}

// For index images the palette entry's fourth byte serves as the pixel's own alpha.
void indexMaskChannel(const PainterContext& c, CGBand* b, CRGBXEnvironment* e, const SPImage* p)
{
    work<PaletteFetch, Form::Own, ImageKind::OwnAlpha, false>(c, b, e, p, 255);
}
void indexMaskChannelEXP(const PainterContext& c, CGBand* b, CRGBXEnvironment* e, const SPImage* p)
{
    work<PaletteFetch, Form::Own, ImageKind::OwnAlpha, true>(c, b, e, p, 255);
}
template <ImageKind K>
void indexMaskChannel_C(const PainterContext& c, CGBand* b, CRGBXEnvironment* e, const SPImage* p, int32_t v)
{
    work<PaletteFetch, Form::Constant, K, false>(c, b, e, p, alphaOf<K>(v));
}
template <ImageKind K>
void indexMaskChannel_C_EXP(const PainterContext& c, CGBand* b, CRGBXEnvironment* e, const SPImage* p, int32_t v)
{
    work<PaletteFetch, Form::Constant, K, true>(c, b, e, p, alphaOf<K>(v));
}
template <ImageKind K>
void indexMaskChannel_T(const PainterContext& c, CGBand* b, CRGBXEnvironment* e, const SPImage* p, int32_t v)
{
    work<PaletteFetch, Form::Table, K, false>(c, b, e, p, alphaOf<K>(v));
}
template <ImageKind K>
void indexMaskChannel_T_EXP(const PainterContext& c, CGBand* b, CRGBXEnvironment* e, const SPImage* p, int32_t v)
{
    work<PaletteFetch, Form::Table, K, true>(c, b, e, p, alphaOf<K>(v));
}

// A gray band reads a palette entry as level and alpha: the red byte is the gray, the fourth byte
// the alpha, and green and blue are ignored.
void G_indexMaskChannel(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p)
{
    work<PaletteFetch, Form::Own, ImageKind::OwnAlpha, false>(c, b, e, p, 255);
}
void G_indexMaskChannelEXP(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p)
{
    work<PaletteFetch, Form::Own, ImageKind::OwnAlpha, true>(c, b, e, p, 255);
}
// Unlike the gray image workers, these take a signed v and pass it through alphaOf, as the colour
// ones do.
template <ImageKind K>
void G_indexMaskChannel_C(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p, int32_t v)
{
    work<PaletteFetch, Form::Constant, K, false>(c, b, e, p, alphaOf<K>(v));
}
template <ImageKind K>
void G_indexMaskChannel_C_EXP(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p, int32_t v)
{
    work<PaletteFetch, Form::Constant, K, true>(c, b, e, p, alphaOf<K>(v));
}
template <ImageKind K>
void G_indexMaskChannel_T(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p, int32_t v)
{
    work<PaletteFetch, Form::Table, K, false>(c, b, e, p, alphaOf<K>(v));
}
template <ImageKind K>
void G_indexMaskChannel_T_EXP(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p, int32_t v)
{
    work<PaletteFetch, Form::Table, K, true>(c, b, e, p, alphaOf<K>(v));
}

// The templates are defined in a source file, so other translation units can link to them only if
// both kinds are instantiated explicitly. A new worker template called from elsewhere needs its
// own line below.
#define VORNA_BOTH_KINDS(Name, Env)                                                                                    \
    template void Name<ImageKind::OwnAlpha>(const PainterContext&, CGBand*, Env*, const SPImage*, int32_t);            \
    template void Name<ImageKind::Ordinary>(const PainterContext&, CGBand*, Env*, const SPImage*, int32_t);
VORNA_BOTH_KINDS(MaskChannel_C, CRGBXEnvironment)
VORNA_BOTH_KINDS(MaskChannel_C_EXP, CRGBXEnvironment)
VORNA_BOTH_KINDS(MaskChannel_T, CRGBXEnvironment)
VORNA_BOTH_KINDS(MaskChannel_T_EXP, CRGBXEnvironment)
VORNA_BOTH_KINDS(indexMaskChannel_C, CRGBXEnvironment)
VORNA_BOTH_KINDS(indexMaskChannel_C_EXP, CRGBXEnvironment)
VORNA_BOTH_KINDS(indexMaskChannel_T, CRGBXEnvironment)
VORNA_BOTH_KINDS(indexMaskChannel_T_EXP, CRGBXEnvironment)
VORNA_BOTH_KINDS(G_indexMaskChannel_C, CGrayEnvironment)
VORNA_BOTH_KINDS(G_indexMaskChannel_C_EXP, CGrayEnvironment)
VORNA_BOTH_KINDS(G_indexMaskChannel_T, CGrayEnvironment)
VORNA_BOTH_KINDS(G_indexMaskChannel_T_EXP, CGrayEnvironment)
#undef VORNA_BOTH_KINDS

namespace {

// When this bit is set in the capabilities, admit grows the environment's image box instead of its
// general one.
constexpr uint32_t kImageBoxCapability = 0x20000;

// 0x10000 is a factor of one. A single axis that differs is enough to send the whole block through
// forward runs.
bool magnifiedOf(const CEnvironment* env)
{
    return env->GetXMagnify() != 0x10000 || env->GetYMagnify() != 0x10000;
}

// The one check of a dispatcher: block inside the band, a source to read
// (rows at least as long as its width), a palette for index images, and
// when magnified a start inside the source and masks no wider than the
// first source row and column, so that no run count turns negative.
bool recordUsable(const CGBand* band, const CEnvironment* env, const SPImage* p, bool colour, bool index)
{
    // The null test on p comes first because the later conditions read through it. The last column
    // and row are computed in 64 bits, so a large x plus width cannot overflow and seem to fit.
    const IMImage view = bandView(band, colour);
    if (p == nullptr || p->data == nullptr || p->srcWidth <= 0 || p->srcHeight <= 0 || p->srcPitch < p->srcWidth ||
        p->width <= 0 || p->height <= 0 || !columnsInside(view, p->x, int64_t{p->x} + p->width - 1) ||
        !rowsInside(view, p->row, int64_t{p->row} + p->height - 1)) {
        return false;
    }
    if (index && env->GetColorPalette() == nullptr) {
        return false;
    }
    // One to one painting uses neither the start position nor the masks, so they are not checked.
    if (!magnifiedOf(env)) {
        return true;
    }
    const auto mx = static_cast<uint32_t>(env->GetXMagnify());
    const auto my = static_cast<uint32_t>(env->GetYMagnify());
    // srcX is held against the row length and not the source width, because forward runs go on to
    // the row length. A mask equal to the first count is allowed: that row or column then paints
    // nothing.
    return p->srcX >= 0 && p->srcY >= 0 && p->srcX < p->srcPitch && p->srcY < p->srcHeight &&
           env->GetTopMask() <= forwardCount(p->srcY, my) && env->GetLeftMask() <= forwardCount(p->srcX, mx);
}

// Checks the record and grows the box; false when refused.
bool admit(const PainterContext& context, CGBand* band, CEnvironment* env, SPImage* p, uint32_t capabilities,
           bool colour, bool index)
{
    // A refused record leaves both boxes untouched.
    if (!recordUsable(band, env, p, colour, index)) {
        reject(context, band);
        return false;
    }
    CBoundingBox* box = (capabilities & kImageBoxCapability) != 0 ? env->GetImageBBox() : env->GetBBox();
    // The bounds are inclusive: x = 10 and width = 5 grow the box over columns 10 to 14. The whole
    // block is added, even where its pixels turn out transparent.
    box->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
    return true;
}

// This pair of overloads hides a difference between the environments: the colour one keeps a table
// object, the gray one the alpha itself.
uint8_t tableAlpha(const CRGBXEnvironment* env)
{
    return env->GetImageTableAlpha()->GetAlpha();
}
uint8_t tableAlpha(const CGrayEnvironment* env)
{
    return env->GetImageTableAlpha();
}

// The table beats the constant alpha, which beats the image's own.
template <class Env>
Form formOf(const Env* env)
{
    // 255 counts as not set. With a table alpha of 128 and a constant of 64 the form is Table, and
    // the 64 is ignored, not multiplied in.
    if (tableAlpha(env) != 255) {
        return Form::Table;
    }
    return env->GetConstAlphaBlend() != 255 ? Form::Constant : Form::Own;
}

// The workers of one family, by form and traversal.
template <class Env>
struct Workers {
    using Own = void (*)(const PainterContext&, CGBand*, Env*, const SPImage*);
    using Keyed = void (*)(const PainterContext&, CGBand*, Env*, const SPImage*, int32_t);
    // In each pair, slot 0 is the one to one worker and slot 1 the magnified one; paintForm relies
    // on this order.
    Own own[2];
    Keyed constant[2];
    Keyed table[2];
};

// Picks the worker by form and magnification. sign is 1 for sources with their own alpha and -1
// for ordinary ones, matching the kind the table's workers were made with: a constant of 128 goes
// out as -128 and alphaOf turns it back into 128. A mismatch would clamp to 0.
template <class Env>
void paintForm(const PainterContext& c, CGBand* band, Env* env, SPImage* p, const Workers<Env>& w, int32_t sign)
{
    const int m = magnifiedOf(env) ? 1 : 0;
    switch (formOf(env)) {
    case Form::Table:
        w.table[m](c, band, env, p, sign * tableAlpha(env));
        break;
    case Form::Constant:
        w.constant[m](c, band, env, p, sign * env->GetConstAlphaBlend());
        break;
    case Form::Own:
        // Reached only with tables of sources that have their own alpha; spreadOrdinary deals with
        // this form before it calls paintForm.
        w.own[m](c, band, env, p);
        break;
    }
}

// Gray image workers read their alpha from the environment.
template <void (*Worker)(const PainterContext&, CGBand*, CGrayEnvironment*, const SPImage*)>
void ignoringV(const PainterContext& c, CGBand* b, CGrayEnvironment* e, const SPImage* p, int32_t)
{
    // Dropping the value loses nothing, as the worker reads the same alpha from the environment.
    // The wrapper only gives it the signature a Keyed slot needs.
    Worker(c, b, e, p);
}

constexpr ImageKind kOwn = ImageKind::OwnAlpha;
constexpr ImageKind kOrd = ImageKind::Ordinary;

const Workers<CRGBXEnvironment> kImageOwn{{MaskChannel, MaskChannelEXP},
                                          {MaskChannel_C<kOwn>, MaskChannel_C_EXP<kOwn>},
                                          {MaskChannel_T<kOwn>, MaskChannel_T_EXP<kOwn>}};
// The own slots are null because an ordinary image without any alpha setting never gets to
// paintForm. A caller that skipped that test would call a null pointer.
const Workers<CRGBXEnvironment> kImageOrdinary{
    {nullptr, nullptr}, {MaskChannel_C<kOrd>, MaskChannel_C_EXP<kOrd>}, {MaskChannel_T<kOrd>, MaskChannel_T_EXP<kOrd>}};
const Workers<CGrayEnvironment> kGrayOwn{{G_MaskChannel, G_MaskChannelEXP},
                                         {ignoringV<G_MaskChannel_C>, ignoringV<G_MaskChannel_C_EXP>},
                                         {ignoringV<G_MaskChannel_T>, ignoringV<G_MaskChannel_T_EXP>}};
const Workers<CGrayEnvironment> kGrayOrdinary{{nullptr, nullptr},
                                              {ignoringV<G_NOMaskChannel_C>, ignoringV<G_NOMaskChannel_C_EXP>},
                                              {ignoringV<G_NOMaskChannel_T>, ignoringV<G_NOMaskChannel_T_EXP>}};
const Workers<CRGBXEnvironment> kIndexOwn{{indexMaskChannel, indexMaskChannelEXP},
                                          {indexMaskChannel_C<kOwn>, indexMaskChannel_C_EXP<kOwn>},
                                          {indexMaskChannel_T<kOwn>, indexMaskChannel_T_EXP<kOwn>}};
const Workers<CRGBXEnvironment> kIndexOrdinary{{nullptr, nullptr},
                                               {indexMaskChannel_C<kOrd>, indexMaskChannel_C_EXP<kOrd>},
                                               {indexMaskChannel_T<kOrd>, indexMaskChannel_T_EXP<kOrd>}};
const Workers<CGrayEnvironment> kGrayIndexOwn{{G_indexMaskChannel, G_indexMaskChannelEXP},
                                              {G_indexMaskChannel_C<kOwn>, G_indexMaskChannel_C_EXP<kOwn>},
                                              {G_indexMaskChannel_T<kOwn>, G_indexMaskChannel_T_EXP<kOwn>}};
const Workers<CGrayEnvironment> kGrayIndexOrdinary{{nullptr, nullptr},
                                                   {G_indexMaskChannel_C<kOrd>, G_indexMaskChannel_C_EXP<kOrd>},
                                                   {G_indexMaskChannel_T<kOrd>, G_indexMaskChannel_T_EXP<kOrd>}};

// Sources with their own alpha are always painted through the blend.
template <class Env>
int32_t spreadOwn(const PainterContext& c, CGBand* band, Env* env, SPImage* p, uint32_t capabilities,
                  const Workers<Env>& w, bool index)
{
    constexpr bool kColour = std::is_same_v<Env, CRGBXEnvironment>;
    if (admit(c, band, env, p, capabilities, kColour, index)) {
        paintForm(c, band, env, p, w, 1);
    }
    // The result is the same whether the block was painted or refused; a refusal is reported
    // through reject in admit.
    return kImageResult;
}

// Ordinary sources with neither table nor constant alpha go to the plain
// dispatcher, which grows the same box and paints with pattern and logical
// function.
template <class Env, class Plain>
int32_t spreadOrdinary(const PainterContext& c, CGBand* band, Env* env, SPImage* p, uint32_t capabilities,
                       const Workers<Env>& w, bool index, Plain plain)
{
    constexpr bool kColour = std::is_same_v<Env, CRGBXEnvironment>;
    // Decided before admit, so that the box is grown once, by the plain dispatcher, and not here
    // as well.
    if (formOf(env) == Form::Own) {
        return plain(c, band, env, p, capabilities);
    }
    if (admit(c, band, env, p, capabilities, kColour, index)) {
        paintForm(c, band, env, p, w, -1);
    }
    return kImageResult;
}

}  // namespace

// The A dispatchers are for sources with their own alpha, the A2 ones for ordinary sources. Each
// binds a family table to its environment type.
int32_t imImageSpread_A(const PainterContext& c, CGBand* band, CRGBXEnvironment* env, SPImage* p, uint32_t caps)
{
    return spreadOwn(c, band, env, p, caps, kImageOwn, false);
}

int32_t imImageSpread_A2(const PainterContext& c, CGBand* band, CRGBXEnvironment* env, SPImage* p, uint32_t caps)
{
    // The last argument is the painter used when neither alpha is set; it gets the same record and
    // capabilities.
    return spreadOrdinary(c, band, env, p, caps, kImageOrdinary, false,
                          [](const PainterContext& pc, CGBand* b, CRGBXEnvironment* e, SPImage* s, uint32_t f) {
                              return imImageSpread(pc, b, e, s, f);
                          });
}

int32_t imImageSpreadGray_A(const PainterContext& c, CGBand* band, CGrayEnvironment* env, SPImage* p, uint32_t caps)
{
    return spreadOwn(c, band, env, p, caps, kGrayOwn, false);
}

int32_t imImageSpreadGray_A2(const PainterContext& c, CGBand* band, CGrayEnvironment* env, SPImage* p, uint32_t caps)
{
    return spreadOrdinary(c, band, env, p, caps, kGrayOrdinary, false,
                          [](const PainterContext& pc, CGBand* b, CGrayEnvironment* e, SPImage* s, uint32_t f) {
                              return imImageSpreadGray(pc, b, e, s, f);
                          });
}

int32_t imIndexImageSpread_A(const PainterContext& c, CGBand* band, CRGBXEnvironment* env, SPImage* p, uint32_t caps)
{
    // The true marks an index source, so a record without a palette is refused before PaletteFetch
    // could read one.
    return spreadOwn(c, band, env, p, caps, kIndexOwn, true);
}

int32_t imIndexImageSpread_A2(const PainterContext& c, CGBand* band, CRGBXEnvironment* env, SPImage* p, uint32_t caps)
{
    return spreadOrdinary(c, band, env, p, caps, kIndexOrdinary, true,
                          [](const PainterContext& pc, CGBand* b, CRGBXEnvironment* e, SPImage* s, uint32_t f) {
                              return imIndexImageSpread(pc, b, e, s, f);
                          });
}

int32_t imIndexImageSpreadGray_A(const PainterContext& c, CGBand* band, CGrayEnvironment* env, SPImage* p,
                                 uint32_t caps)
{
    return spreadOwn(c, band, env, p, caps, kGrayIndexOwn, true);
}

int32_t imIndexImageSpreadGray_A2(const PainterContext& c, CGBand* band, CGrayEnvironment* env, SPImage* p,
                                  uint32_t caps)
{
    return spreadOrdinary(c, band, env, p, caps, kGrayIndexOrdinary, true,
                          [](const PainterContext& pc, CGBand* b, CGrayEnvironment* e, SPImage* s, uint32_t f) {
                              return imIndexImageSpreadGray(pc, b, e, s, f);
                          });
}

// These overloads leave out the context and run the same dispatchers with defaultContext().
int32_t imImageSpread_A(CGBand* band, CRGBXEnvironment* env, SPImage* p, uint32_t caps)
{
    return imImageSpread_A(defaultContext(), band, env, p, caps);
}
int32_t imImageSpread_A2(CGBand* band, CRGBXEnvironment* env, SPImage* p, uint32_t caps)
{
    return imImageSpread_A2(defaultContext(), band, env, p, caps);
}
int32_t imImageSpreadGray_A(CGBand* band, CGrayEnvironment* env, SPImage* p, uint32_t caps)
{
    return imImageSpreadGray_A(defaultContext(), band, env, p, caps);
}
int32_t imImageSpreadGray_A2(CGBand* band, CGrayEnvironment* env, SPImage* p, uint32_t caps)
{
    return imImageSpreadGray_A2(defaultContext(), band, env, p, caps);
}
int32_t imIndexImageSpread_A(CGBand* band, CRGBXEnvironment* env, SPImage* p, uint32_t caps)
{
    return imIndexImageSpread_A(defaultContext(), band, env, p, caps);
}
int32_t imIndexImageSpread_A2(CGBand* band, CRGBXEnvironment* env, SPImage* p, uint32_t caps)
{
    return imIndexImageSpread_A2(defaultContext(), band, env, p, caps);
}
int32_t imIndexImageSpreadGray_A(CGBand* band, CGrayEnvironment* env, SPImage* p, uint32_t caps)
{
    return imIndexImageSpreadGray_A(defaultContext(), band, env, p, caps);
}
int32_t imIndexImageSpreadGray_A2(CGBand* band, CGrayEnvironment* env, SPImage* p, uint32_t caps)
{
    return imIndexImageSpreadGray_A2(defaultContext(), band, env, p, caps);
}

}  // namespace render::painters
