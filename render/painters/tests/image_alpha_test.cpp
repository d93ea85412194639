// Image and index-image alpha painters: the worked examples, the record
// checks, the execute-alpha flag through the replay, seeded comparisons with
// a reference painter written from the pixel rules, and pixman's OVER.

#include <pixman.h>

#include <array>
#include <cstdlib>
#include <functional>

#include "../image_alpha.h"
#include "painter_fixture.h"
#include "render/core/pcode_manager.h"
#include "render/painters/magnification.h"

namespace render::painters::testing {
namespace {

// The eight dispatchers and what their sources hold.
struct Kind {
    // The printed name for SCOPED_TRACE; spread() chooses the dispatcher from the three flags
    // below, not from this text.
    const char* name;
    // Selects a band of 32-bit words and the colour environment; false means one gray byte per
    // band pixel.
    bool colour;
    // The source holds one-byte palette indices, so the paint needs an installed palette.
    bool index;
    // The source carries an alpha per pixel: the fourth byte of a colour pixel, the second of a
    // gray one, or the palette entry's extra byte for an index image.
    bool own;
};
// The order matters: the references below and the literal kKinds[2] in a later test pick entries
// by position, so a new kind belongs at the end.
constexpr Kind kKinds[] = {
    {"imImageSpread_A", true, false, true},          {"imImageSpread_A2", true, false, false},
    {"imImageSpreadGray_A", false, false, true},     {"imImageSpreadGray_A2", false, false, false},
    {"imIndexImageSpread_A", true, true, true},      {"imIndexImageSpread_A2", true, true, false},
    {"imIndexImageSpreadGray_A", false, true, true}, {"imIndexImageSpreadGray_A2", false, true, false},
};
const Kind& kImageOwn = kKinds[0];
const Kind& kImageOrdinary = kKinds[1];
const Kind& kIndexOwn = kKinds[4];
const Kind& kIndexOrdinary = kKinds[5];

// An ordinary colour source still takes four bytes per pixel although its fourth byte is ignored.
// A gray source takes two bytes with its own alpha and one without, and an index source takes one
// in all cases because its alpha sits in the palette.
int32_t bytesPerPixel(const Kind& k)
{
    return k.index ? 1 : k.colour ? 4 : k.own ? 2 : 1;
}

// Maps the three flags of a kind to one of the eight dispatchers and hands back its result. The
// band must have been made for the same colour setting as k, since that decides which environment
// is passed on.
int32_t spread(const Kind& k, const PainterContext& c, CGBand* b, SPImage* p, uint32_t caps)
{
    CRGBXEnvironment* e = b->GetColourEnv();
    CGrayEnvironment* g = b->GetGrayEnv();
    if (k.index) {
        if (k.colour) {
            return k.own ? imIndexImageSpread_A(c, b, e, p, caps) : imIndexImageSpread_A2(c, b, e, p, caps);
        }
        return k.own ? imIndexImageSpreadGray_A(c, b, g, p, caps) : imIndexImageSpreadGray_A2(c, b, g, p, caps);
    }
    if (k.colour) {
        return k.own ? imImageSpread_A(c, b, e, p, caps) : imImageSpread_A2(c, b, e, p, caps);
    }
    return k.own ? imImageSpreadGray_A(c, b, g, p, caps) : imImageSpreadGray_A2(c, b, g, p, caps);
}

// The best routines, refusals counted without stopping a debug build.
const PainterContext& quiet()
{
    // Built once and shared by the examples. The false here is what lets a test paint a bad record
    // and then read the rejected count.
    static const PainterContext kQuiet{&bestRoutines(), false};
    return kQuiet;
}

// Everything an image paint depends on besides band content and source.
struct Paint {
    // Constant alpha; 255 means none. It counts only while t is 255.
    uint8_t k = 255;
    // Table alpha for pixels whose channels all lie within the masks below; 255 switches the table
    // off, and any other value overrules k.
    uint8_t t = 255;
    // Inclusive ranges per channel. The defaults take in every colour, and a gray band uses the
    // red range alone.
    ColorMask red{0, 255}, green{0, 255}, blue{0, 255};
    // mx and my are 16.16 scales, so 0x10000 is 1.0 and 0x18000 is 1.5. top and left are the band
    // pixels cut from the run of the first source row and column.
    int32_t mx = 0x10000, my = 0x10000, top = 0, left = 0;
    // The byte that ends up in bits 24 to 31 of a painted colour word.
    uint8_t attribute = 0x5C;
    std::array<IMRgbColor, 256> palette{};
};

// Allocates a band ready for apply(). EXPECT is used rather than ASSERT because the function
// returns a value, and the ASSERT macros need a void function.
std::unique_ptr<CGBand> makeBand(int32_t width, int32_t rows, bool colour)
{
    auto band = std::make_unique<CGBand>(&paintersServices(), &behaviour());
    EXPECT_EQ(band->InitGBand(0, noOutput, 0, 0), kOK);
    const uint8_t attributes[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(band->AllocBuffer(width, rows, colour ? kPageSpaceColour : kPageSpaceGray, 8, attributes, 5), kOK);
    return band;
}

// Loads a Paint into the band's environment. InitEnvironment has to come first, as it starts the
// environment afresh: a later test calls it again precisely to get rid of the palette installed
// here.
void apply(CGBand& band, bool colour, const Paint& s)
{
    CEnvironment* env = band.GetEnv();
    if (colour) {
        CRGBXEnvironment* c = band.GetColourEnv();
        c->InitEnvironment(band.GetWidth(), band.GetHeight());
        // Puts the attribute under test in place of the 1 that makeBand gave the band.
        const uint8_t attributes[5] = {s.attribute, 2, 3, 4, 5};
        c->SetParamEx(attributes, 5);
        c->SetImageTable(&s.red, &s.green, &s.blue, s.t);
    } else {
        CGrayEnvironment* g = band.GetGrayEnv();
        g->InitEnvironment(band.GetWidth(), band.GetHeight());
        g->SetImageAlpha(s.t);
        // A gray band has a single channel, so the red range serves as its mask.
        g->SetIGrayMask(&s.red);
    }
    env->SetConstAlphaBlend(s.k);
    env->SetXMagnify(s.mx);
    env->SetYMagnify(s.my);
    // The top mask goes first, then the left one; swapping them would still compile.
    env->SetMask2(s.top, s.left);
    env->InstallPalette(s.palette.data(), 256);
}

// Reads a colour pixel as a whole word. Rows are GetRowWords() apart, which need not equal the
// width, and memcpy avoids reading a byte buffer through a uint32_t pointer.
uint32_t wordAt(const CGBand& b, int32_t x, int32_t y)
{
    uint32_t w = 0;
    std::memcpy(&w, b.GetBuf() + (static_cast<int64_t>(y) * b.GetRowWords() + x) * 4, 4);
    return w;
}

void setWord(CGBand& b, int32_t x, int32_t y, uint32_t w)
{
    std::memcpy(b.GetBuf() + (static_cast<int64_t>(y) * b.GetRowWords() + x) * 4, &w, 4);
}

// ---- The reference: each band pixel on its own, from the rules. ----

uint64_t startOf(int64_t i, int32_t m)
{
    return (static_cast<uint64_t>(i) * static_cast<uint32_t>(m)) >> 16;
}

// The source index whose forward run holds band offset n of the piece.
int64_t forwardSource(int64_t n, int64_t start, int32_t m, int64_t mask, int64_t limit)
{
    const uint64_t at = startOf(start, m) + static_cast<uint64_t>(mask + n);
    for (int64_t s = start; s < limit; ++s) {
        // Comparing with the next start skips sources that have an empty run. At 0x8000 index 0
        // begins and ends at 0, so position 0 falls to index 1.
        if (at < startOf(s + 1, m)) {
            return s;
        }
    }
    // Positions beyond the last run repeat the last source index.
    return limit - 1;
}

// A source pixel in one form for all kinds: a gray value travels in colour.red, and own is 255
// where the kind has no alpha of its own.
struct RefPixel {
    IMRgbColor colour;
    uint8_t own;
};

RefPixel sourcePixel(const Kind& k, const SPImage& p, const IMRgbColor* palette, int64_t r, int64_t c)
{
    // srcPitch counts pixels, not bytes, hence the multiplication after the column is added.
    const uint8_t* s = static_cast<const uint8_t*>(p.data) + (r * p.srcPitch + c) * bytesPerPixel(k);
    if (k.index) {
        // The entry's extra byte is used as alpha for an image with its own alpha and dropped
        // otherwise, so leftover values in an ordinary palette must not show.
        const IMRgbColor e = palette[*s];
        return {{e.red, e.green, e.blue, 0}, k.own ? e.extra : uint8_t{255}};
    }
    if (k.colour) {
        return {{s[0], s[1], s[2], 0}, k.own ? s[3] : uint8_t{255}};
    }
    return {{s[0], 0, 0, 0}, k.own ? s[1] : uint8_t{255}};
}

// a * b / 255 rounded, without a division. For 128 and 200 the product is 25600; times 257 plus
// 0x8000 is 6611968, and the shift gives 100. The largest case, 255 by 255, gives 255 and fits
// easily in an int.
uint8_t product(uint8_t a, uint8_t b)
{
    return static_cast<uint8_t>((a * b * 257 + 0x8000) >> 16);
}

// The alpha rule in order of precedence: table, then constant, then own. The first two scale an
// own alpha by product() and replace the implied 255 of an ordinary image.
uint8_t referenceAlpha(const Kind& k, const Paint& s, const RefPixel& px)
{
    const auto in = [](const ColorMask& m, uint8_t v) { return m.low <= v && v <= m.high; };
    if (s.t != 255) {
        const bool inside = k.colour
                                ? in(s.red, px.colour.red) && in(s.green, px.colour.green) && in(s.blue, px.colour.blue)
                                : in(s.red, px.colour.red);
        if (k.own) {
            // Outside the masks the table has no say: the own alpha stays as it is, and for an
            // ordinary image the next return makes the pixel opaque.
            return inside ? product(s.t, px.own) : px.own;
        }
        return inside ? s.t : 255;
    }
    if (s.k != 255) {
        return k.own ? product(s.k, px.own) : s.k;
    }
    return px.own;
}

// Paints the expected result one pixel at a time through the band's own blender, so a comparison
// checks source choice, alpha choice, box growth and block edges rather than the blending formula
// itself.
void referenceSpread(const Kind& k, const Paint& s, CGBand& band, SPImage* p, uint32_t caps)
{
    const bool magnified = s.mx != 0x10000 || s.my != 0x10000;
    // An ordinary image with neither table nor constant alpha has nothing to blend, so the plain
    // dispatcher supplies the expected result. The early return keeps the box and blend steps
    // below from being applied on top of it.
    if (!k.own && s.t == 255 && s.k == 255) {
        CRGBXEnvironment* e = band.GetColourEnv();
        CGrayEnvironment* g = band.GetGrayEnv();
        const PainterContext& c = defaultContext();
        if (k.index) {
            k.colour ? imIndexImageSpread(c, &band, e, p, caps) : imIndexImageSpreadGray(c, &band, g, p, caps);
        } else {
            k.colour ? imImageSpread(c, &band, e, p, caps) : imImageSpreadGray(c, &band, g, p, caps);
        }
        return;
    }
    // Capability bit 0x20000 sends the growth to the image box and leaves the general box alone.
    CBoundingBox* box = (caps & 0x20000) != 0 ? band.GetEnv()->GetImageBBox() : band.GetEnv()->GetBBox();
    // Grow takes inclusive edges, hence the -1: a block at x = 0 that is 5 wide grows the box to
    // 0..4. It happens even if the alpha turns out to be 0 throughout.
    box->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
    const uint32_t attribute = uint32_t{s.attribute} << 24;
    for (int32_t i = 0; i < p->height; ++i) {
        // Without magnification band row i shows source row i, and rows past the end repeat the
        // last one: 2 source rows in a block of 5 give 0, 1, 1, 1, 1. If either axis is scaled,
        // both axes take the forward-run path.
        const int64_t r = magnified ? forwardSource(i, p->srcY, s.my, s.top, p->srcHeight)
                                    : std::min(i, std::min(p->srcHeight, p->height) - 1);
        for (int32_t j = 0; j < p->width; ++j) {
            // The limits differ on purpose: a magnified row runs on to srcPitch and so shows
            // padding pixels, while an unmagnified one stops at srcWidth.
            const int64_t c = magnified ? forwardSource(j, p->srcX, s.mx, s.left, p->srcPitch)
                                        : std::min(j, std::min(p->srcWidth, p->width) - 1);
            const RefPixel px = sourcePixel(k, *p, s.palette.data(), r, c);
            const uint8_t a = referenceAlpha(k, s, px);
            const int32_t x = p->x + j;
            const int32_t y = p->row + i;
            CBlend* blend = band.GetBlend();
            if (k.colour) {
                const uint32_t old = wordAt(band, x, y);
                IMRgbColor oldColour{};
                std::memcpy(&oldColour, &old, 4);
                // The band's old alpha is an input to the blend, so it is read here, before
                // setAlpha below replaces it.
                setWord(band, x, y, blend->Blender(&px.colour, a, &oldColour, band.getAlpha(x, y), &attribute));
            } else {
                uint8_t* at = band.GetBuf() + static_cast<int64_t>(y) * band.GetRowBytes() + x;
                *at = blend->Blender(px.colour.red, a, *at, band.getAlpha(x, y));
            }
            // Has to follow the Blender call, because the blender holds the resulting alpha of the
            // pixel it has just mixed.
            band.setAlpha(x, y, blend->getAlpha());
        }
    }
}

// A source of rows x pitch pixels and the record over it.
struct Source {
    // record.data points into this buffer. Returning or moving a Source keeps that valid, as a
    // moved vector hands over its storage; a copy's record would still point into the original's
    // bytes.
    std::vector<uint8_t> bytes;
    SPImage record{};
};

// Fills the whole pitch, padding included, because magnified rows can show it. The caller still
// has to set the block's place and size in the record.
Source makeSource(const Kind& k, int32_t srcWidth, int32_t srcHeight, int32_t pitch, std::mt19937& random)
{
    Source s;
    s.bytes.resize(static_cast<size_t>(srcHeight) * pitch * bytesPerPixel(k));
    for (uint8_t& b : s.bytes) {
        // Forces 0 and 255 about one time in eight each, so that fully clear and fully opaque
        // alphas turn up often enough to be tested.
        const uint32_t pick = random() % 8;
        b = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(random());
    }
    s.record.data = s.bytes.data();
    s.record.srcWidth = srcWidth;
    s.record.srcHeight = srcHeight;
    s.record.srcPitch = pitch;
    s.record.depth = 32;
    return s;
}

// ---- Worked examples. ----

// A one-row band painted by one dispatcher from a source given byte by byte.
struct Example {
    std::unique_ptr<CGBand> band;
    // Owns the pixels that record.data points at, so it must not be resized after construction.
    std::vector<uint8_t> source;
    SPImage record{};

    // Applies the paint, fills the band and sets a record that covers it entirely, with a pitch
    // equal to the source width. Tests that need another pitch, start or data pointer change the
    // record afterwards. The fill is a full word including the attribute byte on a colour band,
    // and its low byte on a gray one.
    Example(const Kind& k, const Paint& s, int32_t width, int32_t rows, std::vector<uint8_t> bytes, int32_t srcWidth,
            int32_t srcHeight, uint32_t fill)
        : band(makeBand(width, rows, k.colour)), source(std::move(bytes))
    {
        apply(*band, k.colour, s);
        for (int32_t y = 0; y < rows; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (k.colour) {
                    setWord(*band, x, y, fill);
                } else {
                    band->GetBuf()[static_cast<int64_t>(y) * band->GetRowBytes() + x] = static_cast<uint8_t>(fill);
                }
            }
        }
        // Taken from the member, since the bytes parameter has been moved from by now.
        record.data = source.data();
        record.srcWidth = srcWidth;
        record.srcHeight = srcHeight;
        record.srcPitch = srcWidth;
        record.width = width;
        record.height = rows;
    }
    // k must be the kind the example was built with, as the band's format was fixed then. The
    // quiet context lets refused records return here and be counted.
    int32_t paint(const Kind& k, uint32_t caps = 0) { return spread(k, quiet(), band.get(), &record, caps); }
    uint32_t word(int32_t x, int32_t y = 0) const { return wordAt(*band, x, y); }
    uint8_t gray(int32_t x, int32_t y = 0) const
    {
        return band->GetBuf()[static_cast<int64_t>(y) * band->GetRowBytes() + x];
    }
};

// The word expected from blending colour over band at alpha a, with red in the low byte. A source
// channel of 220 over 255 at alpha 100 gives 22000 + 39525 = 61525, which scales to 241. The top
// bytes of both inputs are ignored and the attribute is put there instead.
uint32_t blended(uint32_t band, uint32_t colour, uint8_t a, uint8_t attribute)
{
    uint32_t out = uint32_t{attribute} << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t s = (colour >> shift) & 0xFF;
        const uint32_t t = (band >> shift) & 0xFF;
        out |= (((a * s + (255 - a) * t) * 257 + 0x8000) >> 16) << shift;
    }
    return out;
}

TEST(ImageAlpha, TheTableBeatsTheConstantAlphaWhichBeatsTheOwnAlpha)
{
    // One opaque grey pixel (own alpha 200 where the kind has one) over white.
    for (const Kind& k : {kImageOwn, kImageOrdinary}) {
        SCOPED_TRACE(k.name);
        struct Row {
            uint8_t k, t;
            uint8_t alpha;
        };
        // With own alpha the expected values are product(128, 200) = 100 and product(64, 200) =
        // 50.
        const Row rows[] = {
            {0, 128, k.own ? product(128, 200) : uint8_t{128}},  // table on: the constant 0 has no effect
            {64, 255, k.own ? product(64, 200) : uint8_t{64}},
        };
        for (const Row& r : rows) {
            Paint s;
            s.k = r.k;
            s.t = r.t;
            // The fourth source byte is 200 for both kinds, so an ordinary image that wrongly used
            // it would miss its expected word.
            Example e(k, s, 1, 1, {100, 100, 100, 200}, 1, 1, 0x00FFFFFF);
            EXPECT_EQ(e.paint(k), kImageResult);
            EXPECT_EQ(e.word(0), blended(0xFFFFFF, 0x646464, r.alpha, s.attribute)) << int(r.k) << " " << int(r.t);
        }
    }
}

TEST(ImageAlpha, ConstantZeroVisitsEveryPixelAndWritesTheAttribute)
{
    for (const Kind& k : {kImageOwn, kImageOrdinary, kIndexOwn, kIndexOrdinary}) {
        SCOPED_TRACE(k.name);
        Paint s;
        s.k = 0;
        s.attribute = 0x7E;
        // Sixty bytes are 5 x 3 colour pixels; the index kinds read the first 15 of them. The
        // fill's attribute 0x01 differs from 0x7E, so a skipped pixel shows up.
        Example e(k, s, 5, 3, std::vector<uint8_t>(60, 0x33), 5, 3, 0x01ABCDEF);
        ASSERT_EQ(e.band->AllocAlpha(), kOK);
        // A single alpha that differs from the plane's other pixels, to see whether a blend at
        // alpha 0 overwrites it.
        e.band->setAlpha(2, 1, 90);
        e.record.x = 0;
        EXPECT_EQ(e.paint(k), kImageResult);
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 5; ++x) {
                EXPECT_EQ(e.word(x, y), 0x7EABCDEFu) << x << "," << y;
            }
        }
        EXPECT_EQ(e.band->getAlpha(2, 1), 90);  // alpha 0 keeps the band's alpha
        // The box covers the full block, with inclusive edges, although no colour changed.
        const CBoundingBox* box = e.band->GetEnv()->GetBBox();
        EXPECT_EQ(box->GetLx(), 0);
        EXPECT_EQ(box->GetRx(), 4);
        EXPECT_EQ(box->GetTy(), 0);
        EXPECT_EQ(box->GetDy(), 2);
    }
}

TEST(ImageAlpha, ARedKeyTakesTheTableAlphaInsideAndTheOwnOrOpaqueOutside)
{
    for (const Kind& k : {kImageOwn, kImageOrdinary}) {
        SCOPED_TRACE(k.name);
        Paint s;
        s.t = 100;
        s.red = {200, 255};
        s.green = {0, 50};
        s.blue = {0, 50};
        const uint8_t own = 180;
        // The second pixel fails by one in red alone (199 against a low bound of 200). The third
        // sits exactly on the red low, green high and blue low bounds.
        Example e(k, s, 3, 1, {220, 10, 10, own, 199, 10, 10, own, 200, 50, 0, own}, 3, 1, 0x00FFFFFF);
        e.paint(k);
        // With own alpha this is product(100, 180) = 71.
        const uint8_t inside = k.own ? product(100, own) : 100;
        const uint8_t outside = k.own ? own : 255;
        EXPECT_EQ(e.word(0), blended(0xFFFFFF, 0x0A0ADC, inside, s.attribute));
        EXPECT_EQ(e.word(1), blended(0xFFFFFF, 0x0A0AC7, outside, s.attribute));
        EXPECT_EQ(e.word(2), blended(0xFFFFFF, 0x0032C8, inside, s.attribute));  // bounds are inside
    }
}

// The white band keeps (255 - 128) * 255 = 32385 per channel; times 257 plus 0x8000 is 8355713,
// and the shift gives 127, not 128. The gray kind must agree with the colour one.
TEST(ImageAlpha, HalfBlackOverWhiteGives127)
{
    Paint s;
    s.k = 128;
    Example colour(kImageOwn, s, 1, 1, {0, 0, 0, 255}, 1, 1, 0x00FFFFFF);
    colour.paint(kImageOwn);
    EXPECT_EQ(colour.word(0) & 0xFFFFFF, 0x7F7F7Fu);
    Example gray(kKinds[2], s, 1, 1, {0, 255}, 1, 1, 255);
    gray.paint(kKinds[2]);
    EXPECT_EQ(gray.gray(0), 127);
}

// The source column (its red byte) or row (green) each band pixel shows.
std::vector<int> shownColumns(const Example& e, int32_t width, int32_t y = 0)
{
    std::vector<int> out;
    for (int32_t x = 0; x < width; ++x) {
        out.push_back(static_cast<int>(e.word(x, y) & 0xFF));
    }
    return out;
}

// Looks at column 0 alone, so rows are checked along the left edge.
std::vector<int> shownRows(const Example& e, int32_t rows)
{
    std::vector<int> out;
    for (int32_t y = 0; y < rows; ++y) {
        out.push_back(static_cast<int>((e.word(0, y) >> 8) & 0xFF));
    }
    return out;
}

// An opaque colour source whose pixel (c, r) is red c, green r.
std::vector<uint8_t> gridSource(int32_t columns, int32_t rows)
{
    std::vector<uint8_t> bytes;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            bytes.insert(bytes.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(r), 0, 255});
        }
    }
    return bytes;
}

TEST(ImageAlpha, ForwardRunsCoverTheWorkedColumnsAndRows)
{
    struct Row {
        const char* name;
        int32_t mx, my, top, left, srcX, srcY, width, height;
        std::vector<int> columns;
        std::vector<int> rows;
    };
    // The row starting at 5 with top mask 1, at scale 2.0: the first position is 10 + 1 = 11,
    // still row 5; 12 and 13 are row 6, 14 and 15 row 7. For start row 6 the positions 12 to 16
    // give 6, 6, 7, 7, and position 16 lies past the source and repeats 7.
    const Row rows[] = {
        {"0x18000 covers 1, 2, 1, 2", 0x18000, 0x10000, 0, 0, 0, 0, 6, 1, {0, 1, 1, 2, 3, 3}, {0}},
        {"0x8000 shows 1, 3, 5", 0x8000, 0x10000, 0, 0, 0, 0, 3, 1, {1, 3, 5}, {0}},
        {"left mask 1 at 2x", 0x20000, 0x20000, 0, 1, 0, 0, 5, 4, {0, 1, 1, 2, 2}, {0, 0, 1, 1}},
        {"start row 5 with top mask 1", 0x10000, 0x20000, 1, 0, 0, 5, 1, 5, {0}, {5, 6, 6, 7, 7}},
        {"0x8000 rows drop even rows", 0x10000, 0x8000, 0, 0, 0, 0, 1, 4, {0}, {1, 3, 5, 7}},
        {"past the last row it repeats", 0x10000, 0x20000, 0, 0, 0, 6, 1, 5, {0}, {6, 6, 7, 7, 7}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Paint s;
        s.mx = r.mx;
        s.my = r.my;
        s.top = r.top;
        s.left = r.left;
        Example e(kImageOwn, s, r.width, r.height, gridSource(8, 8), 8, 8, 0);
        e.record.srcX = r.srcX;
        e.record.srcY = r.srcY;
        e.paint(kImageOwn);
        // Shows that these masks and starts pass the guard, so the columns and rows below come
        // from a real paint.
        EXPECT_EQ(e.band->GetRejectedRecords(), 0u);
        EXPECT_EQ(shownColumns(e, r.width), r.columns);
        EXPECT_EQ(shownRows(e, r.height), r.rows);
    }
}

TEST(ImageAlpha, MagnifiedRowsRunToTheRowLengthSoPaddingBytesArePainted)
{
    // Source 6 wide in rows of 8 bytes: bytes 6 and 7 show at columns 12 to 15.
    Paint s;
    s.mx = 0x20000;
    for (int i = 0; i < 8; ++i) {
        s.palette[i] = IMRgbColor{static_cast<uint8_t>(10 + i), 0, 0, 255};
    }
    Example e(kIndexOwn, s, 16, 1, {0, 1, 2, 3, 4, 5, 6, 7}, 6, 1, 0);
    // The constructor set the pitch to the source width of 6; the two further bytes become part of
    // the row here.
    e.record.srcPitch = 8;
    e.paint(kIndexOwn);
    EXPECT_EQ(shownColumns(e, 16), (std::vector<int>{10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17}));
}

TEST(ImageAlpha, AnOrdinaryImageWithAlphaZeroKeepsTheOrdinaryRules)
{
    // Table alpha 0: inside pixels leave the band, outside ones paint opaque,
    // whatever a palette entry's fourth byte holds.
    for (const Kind& k : {kImageOrdinary, kIndexOrdinary}) {
        SCOPED_TRACE(k.name);
        Paint s;
        s.t = 0;
        s.red = {200, 255};
        // Palette entry 0 lies inside the red range and entry 1 outside it. Both have to be set
        // before the Example is built, because its constructor installs the palette.
        s.palette[0] = {220, 0, 0, 10};
        s.palette[1] = {100, 0, 0, 10};
        std::vector<uint8_t> bytes =
            k.index ? std::vector<uint8_t>{0, 1} : std::vector<uint8_t>{220, 0, 0, 10, 100, 0, 0, 10};
        Example e(k, s, 2, 1, bytes, 2, 1, 0x00123456);
        e.paint(k);
        EXPECT_EQ(e.word(0), 0x5C123456u);
        EXPECT_EQ(e.word(1), 0x5C000064u);
    }
    // The workers take the kind, not the sign of v: 0 from an ordinary image
    // paints outside pixels opaque, 0 for an image with alpha keeps its own.
    Paint s;
    s.t = 0;
    s.red = {200, 255};
    Example ordinary(kImageOrdinary, s, 1, 1, {100, 0, 0, 10}, 1, 1, 0x00123456);
    // Calls the worker directly with alpha 0, so the template argument is the one thing that tells
    // the two kinds apart.
    MaskChannel_T<ImageKind::Ordinary>(defaultContext(), ordinary.band.get(), ordinary.band->GetColourEnv(),
                                       &ordinary.record, 0);
    EXPECT_EQ(ordinary.word(0), 0x5C000064u);
    Example own(kImageOwn, s, 1, 1, {100, 0, 0, 10}, 1, 1, 0x00123456);
    MaskChannel_T<ImageKind::OwnAlpha>(defaultContext(), own.band.get(), own.band->GetColourEnv(), &own.record, 0);
    EXPECT_EQ(own.word(0), blended(0x123456, 0x64, 10, 0x5C));
}

TEST(ImageAlpha, OrdinaryImagesWithoutAlphaGoToThePlainDispatchers)
{
    // Logical function 0x66 (XOR) shows the plain painter: the band keeps its
    // attribute byte and the alpha plane is left alone.
    for (const Kind& k : {kImageOrdinary, kIndexOrdinary}) {
        SCOPED_TRACE(k.name);
        Paint s;
        s.palette[0] = {0x0F, 0, 0, 0};
        Example e(k, s, 1, 1, k.index ? std::vector<uint8_t>{0} : std::vector<uint8_t>{0x0F, 0, 0, 0}, 1, 1,
                  0x11000001);
        e.band->GetColourEnv()->SetLogicalFunc(0x66);
        ASSERT_EQ(e.band->AllocAlpha(), kOK);
        e.band->setAlpha(0, 0, 7);
        EXPECT_EQ(e.paint(k), kImageResult);
        // 0x0F XOR 0x01 is 0x0E, and the top byte is still the 0x11 of the fill rather than the
        // paint's attribute.
        EXPECT_EQ(e.word(0), 0x1100000Eu);
        EXPECT_EQ(e.band->getAlpha(0, 0), 7);
    }
    // An image with its own alpha is always blended.
    Paint s;
    Example own(kImageOwn, s, 1, 1, {0x0F, 0, 0, 255}, 1, 1, 0x11000001);
    own.band->GetColourEnv()->SetLogicalFunc(0x66);
    own.paint(kImageOwn);
    // The opaque blend replaces 0x01 with 0x0F and writes the attribute, so the logical function
    // had no effect on this path.
    EXPECT_EQ(own.word(0), 0x5C00000Fu);
}

TEST(ImageAlpha, TheImageBoxGrowsUnderCapability0x20000)
{
    Paint s;
    s.k = 9;
    Example e(kImageOwn, s, 4, 2, gridSource(4, 2), 4, 2, 0);
    e.paint(kImageOwn, 0x20000);
    EXPECT_EQ(e.band->GetEnv()->GetImageBBox()->GetRx(), 3);
    // A left edge beyond the right one marks a box that has not grown.
    EXPECT_GT(e.band->GetEnv()->GetBBox()->GetLx(), e.band->GetEnv()->GetBBox()->GetRx());
}

// ---- Records the guard refuses, and the forward runs' arithmetic. ----

TEST(ImageAlpha, BadRecordsAreRefusedAndCounted)
{
    struct Row {
        const char* name;
        // Turns a valid paint and record into a bad one; it may change either.
        std::function<void(Paint&, SPImage&)> spoil;
    };
    // The mask limits follow from the first run. At 0x20000 source row 0 covers 2 band rows, so a
    // top mask of 3 is too large; at 0x18000 column 0 covers 1 pixel, so a left mask of 2 is too
    // large.
    const Row rows[] = {
        {"top mask wider than the first source row", [](Paint& s, SPImage&) { s.my = 0x20000, s.top = 3; }},
        {"left mask wider than the first source column", [](Paint& s, SPImage&) { s.mx = 0x18000, s.left = 2; }},
        {"start row past the source", [](Paint& s, SPImage& p) { s.my = 0x20000, p.srcY = 2; }},
        {"start column past the row", [](Paint& s, SPImage& p) { s.mx = 0x20000, p.srcX = 4; }},
        {"negative start column", [](Paint& s, SPImage& p) { s.mx = 0x20000, p.srcX = -1; }},
        {"empty source", [](Paint&, SPImage& p) { p.srcWidth = 0; }},
        {"no data", [](Paint&, SPImage& p) { p.data = nullptr; }},
        {"rows shorter than the source width", [](Paint&, SPImage& p) { p.srcPitch = 1; }},
        {"block past the band's right edge", [](Paint&, SPImage& p) { p.x = 2; }},
        {"block below the band", [](Paint&, SPImage& p) { p.row = 1; }},
        {"empty block", [](Paint&, SPImage& p) { p.width = 0; }},
    };
    for (const Kind& k : kKinds) {
        for (const Row& r : rows) {
            SCOPED_TRACE(::testing::Message() << k.name << ": " << r.name);
            Paint s;
            // Keeps the ordinary kinds on the alpha path; at 255 they would pass to the plain
            // dispatchers.
            s.k = 100;
            SPImage spoilt{};
            std::vector<uint8_t> bytes(64, 0x40);
            spoilt.data = bytes.data();
            spoilt.srcWidth = 4;
            spoilt.srcHeight = 2;
            spoilt.srcPitch = 4;
            spoilt.width = 4;
            spoilt.height = 2;
            // Must run before the Example is built, since the constructor loads s into the band.
            r.spoil(s, spoilt);
            Example e(k, s, 4, 2, bytes, 4, 2, 0x00112233);
            // Replaces the good record entirely. Its data pointer refers to the local bytes, which
            // outlive the paint.
            e.record = spoilt;
            const std::vector<uint8_t> before(e.band->GetBuf(), e.band->GetBuf() + e.band->GetLength());
            // A refusal returns the same value as a paint, so the rejected count, the untouched
            // buffer and the empty box are what reveal it.
            EXPECT_EQ(e.paint(k), kImageResult);
            EXPECT_EQ(e.band->GetRejectedRecords(), 1u);
            EXPECT_EQ(std::memcmp(before.data(), e.band->GetBuf(), before.size()), 0);
            EXPECT_GT(e.band->GetEnv()->GetBBox()->GetLx(), e.band->GetEnv()->GetBBox()->GetRx());
        }
    }
    // An index image needs a palette.
    Paint s;
    s.k = 100;
    Example e(kIndexOrdinary, s, 2, 1, {0, 1}, 2, 1, 0);
    // Starts the environment afresh without a palette. The constant alpha is then set again so
    // that the paint stays on the alpha path.
    e.band->GetColourEnv()->InitEnvironment(2, 1);
    e.band->GetEnv()->SetConstAlphaBlend(100);
    e.paint(kIndexOrdinary);
    EXPECT_EQ(e.band->GetRejectedRecords(), 1u);
}

TEST(ImageAlpha, AWorkerHandedAnOversizedMaskStaysInsideItsBlock)
{
    // Past the guard a negative count is skipped, so painted rows only grow.
    Paint s;
    s.my = 0x20000;
    s.mx = 0x20000;
    // Both masks exceed the two band pixels that the first source row and column cover at 2x,
    // which leaves a negative count for that run.
    s.top = 5;
    s.left = 5;
    auto band = makeBand(6, 6, true);
    apply(*band, true, s);
    std::memset(band->GetBuf(), 0, static_cast<size_t>(band->GetLength()));
    std::vector<uint8_t> bytes = gridSource(4, 4);
    SPImage p{};
    p.data = bytes.data();
    p.srcWidth = p.srcHeight = p.srcPitch = 4;
    // The 3 x 3 block starts at (1, 1) in a 6 x 6 band, so there are spare pixels on all four
    // sides to catch a stray write.
    p.x = p.row = 1;
    p.width = p.height = 3;
    MaskChannelEXP(defaultContext(), band.get(), band->GetColourEnv(), &p);
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 3;
            // Attribute 0x5C makes any painted word nonzero, even for the source's black corner,
            // so zero reliably means untouched.
            EXPECT_EQ(wordAt(*band, x, y) == 0, !inside) << x << "," << y;
        }
    }
}

TEST(ImageAlpha, RowPositionsAre64BitPastTheWrapOfThe32BitProduct)
{
    // 32767 x 2.0 and 32768 x 2.0 lie either side of 2^32 in 16.16.
    Paint s;
    s.my = 0x20000;
    for (int i = 0; i < 256; ++i) {
        // The row's low byte is shown in green, the channel that shownRows reads.
        s.palette[i] = IMRgbColor{0, static_cast<uint8_t>(i), 0, 255};
    }
    std::vector<uint8_t> bytes(32770);
    for (size_t r = 0; r < bytes.size(); ++r) {
        bytes[r] = static_cast<uint8_t>(r);
    }
    // The empty source is a placeholder; data, height and start row are replaced below.
    Example e(kIndexOwn, s, 1, 4, {}, 1, 1, 0);
    e.record.data = bytes.data();
    e.record.srcHeight = static_cast<int32_t>(bytes.size());
    e.record.srcY = 32767;
    e.paint(kIndexOwn);
    EXPECT_EQ(e.band->GetRejectedRecords(), 0u);
    // Row 32767 begins at 65534 and covers two band rows with low byte 0xFF; row 32768 begins at
    // 65536 and shows 0x00. In 32 bits 32768 * 0x20000 would wrap to 0.
    EXPECT_EQ(shownRows(e, 4), (std::vector<int>{0xFF, 0xFF, 0x00, 0x00}));
}

// ---- The execute-alpha flag through the replay. ----

TEST(ImageAlpha, TheReplayChoosesByTheExecuteAlphaFlag)
{
    struct Row {
        bool colour;
        uint8_t type;
        const char* byFlag[3];  // the dispatcher at f = 0, 1, 2 (null: not painted)
    };
    // The trailing space in each name ends the match, so that "imImageSpread " does not also
    // accept "imImageSpread_A2".
    const Row rows[] = {
        {true, kDataRGB, {"imImageSpread ", "imImageSpread_A2 ", "imImageSpread_A2 "}},
        {true, kDataRGBPlain, {"imImageSpread ", "imImageSpread_A2 ", "imImageSpread_A2 "}},
        {true, kDataRGBAlpha, {nullptr, "imImageSpread_A ", nullptr}},
        {true, kDataIndex, {"imIndexImageSpread ", "imIndexImageSpread_A2 ", "imIndexImageSpread_A2 "}},
        {true, kDataIndexAlpha, {nullptr, "imIndexImageSpread_A ", nullptr}},
        {false, kDataGray, {"imImageSpreadGray ", "imImageSpreadGray_A2 ", "imImageSpreadGray_A2 "}},
        {false, kDataGrayAlpha, {nullptr, "imImageSpreadGray_A ", nullptr}},
        {false, kDataIndex, {"imIndexImageSpreadGray ", "imIndexImageSpreadGray_A2 ", "imIndexImageSpreadGray_A2 "}},
        {false, kDataIndexAlpha, {nullptr, "imIndexImageSpreadGray_A ", nullptr}},
    };
    const uint8_t data[16] = {};
    for (const Row& r : rows) {
        for (uint8_t f = 0; f < 3; ++f) {
            SCOPED_TRACE(::testing::Message() << std::hex << "type 0x" << int(r.type) << " f " << int(f));
            const int32_t space = r.colour ? kPageSpaceColour : kPageSpaceGray;
            CTargetType target;
            CPcodeManager list(&target);
            ASSERT_EQ(list.InitPcodeManager(2, space, 0), kOK);
            // The flag is recorded ahead of the image so that it is in force when the replay
            // reaches it.
            ASSERT_EQ(list.MakePcodeAlphaBlend(f), kOK);
            const PcodeSetsBBA pos{1, 4, {}};
            ASSERT_EQ(list.MakePcodeImage(&pos, 2, 2, 2, 2, 2, r.type, 0, data), kOK);
            ASSERT_EQ(list.MakePcodeBandEnd(), kOK);
            ASSERT_EQ(list.MakePcodeTermination(), kOK);
            CGBand band(&render_standin::services(), &behaviour());
            const uint8_t attributes[5] = {1, 2, 3, 4, 5};
            ASSERT_EQ(band.InitGBand(0, noOutput, 0, 0), kOK);
            ASSERT_EQ(band.AllocBuffer(16, 8, space, 8, attributes, 5), kOK);
            render_standin::PaintLog log;
            EXPECT_EQ(r.colour ? list.SpreadCode(&band, nullptr, nullptr, nullptr)
                               : list.SpreadCodeGray(&band, nullptr, nullptr, nullptr),
                      kOK);
            const std::string text = log.text();
            // For a null entry no dispatcher name at all may appear. Otherwise the log has to
            // begin with the expected name, which is what rfind at position 0 tests.
            if (r.byFlag[f] == nullptr) {
                EXPECT_EQ(text.find("Spread"), std::string::npos) << text;
            } else {
                EXPECT_EQ(text.rfind(r.byFlag[f], 0), 0u) << text;
            }
        }
    }
}

TEST(ImageAlpha, InstalledPaintersLeaveAlphaSourcesUnpaintedAtFlag2)
{
    const uint8_t colourData[16] = {9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255};
    for (uint8_t f : {1, 2}) {
        SCOPED_TRACE(int(f));
        CTargetType target;
        CPcodeManager list(&target);
        ASSERT_EQ(list.InitPcodeManager(2, kPageSpaceColour, 0), kOK);
        ASSERT_EQ(list.MakePcodeAlphaBlend(f), kOK);
        const PcodeSetsBBA pos{1, 4, {}};
        ASSERT_EQ(list.MakePcodeImage(&pos, 2, 2, 2, 2, 2, kDataRGBAlpha, 0, colourData), kOK);
        ASSERT_EQ(list.MakePcodeBandEnd(), kOK);
        ASSERT_EQ(list.MakePcodeTermination(), kOK);
        auto band = makeBand(16, 8, true);
        std::memset(band->GetBuf(), 0xFF, static_cast<size_t>(band->GetLength()));
        EXPECT_EQ(list.SpreadCode(band.get(), nullptr, nullptr, nullptr), kOK);
        // The image is placed at row 1, column 4. Flag 1 blends its opaque grey there, while flag
        // 2 leaves the white fill.
        EXPECT_EQ(wordAt(*band, 4, 1) & 0xFFFFFF, f == 1 ? 0x090909u : 0xFFFFFFu);
    }
}

// ---- Seeded comparison with the reference. ----

int32_t pick(std::mt19937& random, int32_t low, int32_t high)
{
    return low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low + 1));
}

// Runs 320 combinations per context: eight kinds, five alphas, and table, alpha plane and
// magnification on or off. The draws share one generator, so adding or moving one changes all the
// records after it.
TEST(ImageAlpha, DispatchersEqualTheReferenceOnSeededRecords)
{
    std::mt19937 random(5601);
    const int32_t magnifications[] = {0x8000, 0xC000, 0x10000, 0x14000, 0x18000, 0x20000, 0x30000};
    int painted = 0;
    for (const PainterContext& context : contexts()) {
        for (const Kind& k : kKinds) {
            for (const uint8_t alpha : {0, 1, 128, 254, 255}) {
                for (const bool table : {false, true}) {
                    for (const bool plane : {false, true}) {
                        for (const bool magnified : {false, true}) {
                            SCOPED_TRACE(::testing::Message() << k.name << " alpha " << int(alpha) << " table " << table
                                                              << " plane " << plane << " magnified " << magnified);
                            Paint s;
                            s.attribute = static_cast<uint8_t>(random());
                            // With the table in use the constant is random, which checks that it
                            // is overruled. At alpha 255 the table counts as off, so the random
                            // constant decides that case.
                            s.t = table ? alpha : 255;
                            s.k = table ? static_cast<uint8_t>(random()) : alpha;
                            for (ColorMask* m : {&s.red, &s.green, &s.blue}) {
                                // high is drawn from low to 255, so the range is not inverted and
                                // the sum does not overflow: for low = 159 at most 96 is added.
                                const auto low = static_cast<uint8_t>(random() % 160);
                                *m = {low, static_cast<uint8_t>(low + random() % (256 - low))};
                            }
                            for (IMRgbColor& e : s.palette) {
                                const uint32_t a = random() % 4;
                                // Braced initialisers are evaluated left to right, so the draws
                                // come in a fixed order; function arguments would not promise
                                // that.
                                e = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                                     static_cast<uint8_t>(random()),
                                     a == 0   ? uint8_t{0}
                                     : a == 1 ? uint8_t{255}
                                              : static_cast<uint8_t>(random())};
                            }
                            // Now and then wider than the painters' 256-pixel row chunks.
                            const int32_t width = random() % 8 == 0 ? pick(random, 250, 600) : pick(random, 1, 90);
                            const int32_t rows = pick(random, 1, 40);
                            const int32_t srcWidth = width > 200 ? pick(random, 200, 560) : pick(random, 1, 30);
                            const int32_t srcHeight = pick(random, 1, 20);
                            // Up to three padding pixels per row make a mix-up of srcWidth and
                            // srcPitch visible.
                            Source src = makeSource(k, srcWidth, srcHeight, srcWidth + pick(random, 0, 3), random);
                            SPImage& p = src.record;
                            // The size is drawn first and the position from what remains, so the
                            // block fits in the band and the guard has no cause to refuse it.
                            p.width = pick(random, 1, width);
                            p.height = pick(random, 1, rows);
                            p.x = pick(random, 0, width - p.width);
                            p.row = pick(random, 0, rows - p.height);
                            if (magnified) {
                                // Redraws until at least one axis is scaled, because 1.0 on both
                                // would take the unmagnified path.
                                do {
                                    s.mx = magnifications[random() % std::size(magnifications)];
                                    s.my = magnifications[random() % std::size(magnifications)];
                                } while (s.mx == 0x10000 && s.my == 0x10000);
                                // The start may fall in the padding, since magnified rows run to
                                // the pitch.
                                p.srcX = pick(random, 0, p.srcPitch - 1);
                                p.srcY = pick(random, 0, srcHeight - 1);
                                // The limit is included: a mask may hide the first source column's
                                // run completely, but no more than that.
                                s.left = pick(random, 0, static_cast<int32_t>(forwardCount(p.srcX, s.mx)));
                                s.top = pick(random, 0, static_cast<int32_t>(forwardCount(p.srcY, s.my)));
                            }
                            const uint32_t caps = random() % 2 == 0 ? 0 : 0x20000;
                            auto ours = makeBand(width, rows, k.colour);
                            auto theirs = makeBand(width, rows, k.colour);
                            for (int32_t i = 0; i < ours->GetLength(); ++i) {
                                // One draw serves both bands, so they start out identical in every
                                // byte.
                                ours->GetBuf()[i] = theirs->GetBuf()[i] = static_cast<uint8_t>(random());
                            }
                            if (plane) {
                                ASSERT_EQ(ours->AllocAlpha(), kOK);
                                ASSERT_EQ(theirs->AllocAlpha(), kOK);
                                for (int32_t y = 0; y < rows; ++y) {
                                    for (int32_t x = 0; x < width; ++x) {
                                        const uint32_t pickA = random() % 4;
                                        const auto a = pickA == 0   ? uint8_t{0}
                                                       : pickA == 1 ? uint8_t{255}
                                                                    : static_cast<uint8_t>(random());
                                        ours->setAlpha(x, y, a);
                                        theirs->setAlpha(x, y, a);
                                    }
                                }
                            }
                            apply(*ours, k.colour, s);
                            apply(*theirs, k.colour, s);
                            const std::vector<uint8_t> before(ours->GetBuf(), ours->GetBuf() + ours->GetLength());
                            // Separate copies, so that a change one painter makes to its record
                            // cannot reach the other.
                            SPImage a = p;
                            SPImage b = p;
                            spread(k, context, ours.get(), &a, caps);
                            referenceSpread(k, s, *theirs, &b, caps);
                            EXPECT_EQ(ours->GetRejectedRecords(), 0u);
                            const int32_t bpp = k.colour ? 4 : 1;
                            // Colour rows are measured in words and gray rows in bytes; both are
                            // turned into a byte stride here.
                            const int32_t stride = k.colour ? ours->GetRowWords() * 4 : ours->GetRowBytes();
                            for (int32_t y = 0; y < rows; ++y) {
                                for (int32_t x = 0; x < width; ++x) {
                                    const int64_t at = int64_t{y} * stride + int64_t{x} * bpp;
                                    const bool inside =
                                        x >= p.x && x < p.x + p.width && y >= p.row && y < p.row + p.height;
                                    ASSERT_EQ(std::memcmp(ours->GetBuf() + at, theirs->GetBuf() + at, bpp), 0)
                                        << x << "," << y;
                                    ASSERT_EQ(ours->getAlpha(x, y), theirs->getAlpha(x, y)) << x << "," << y;
                                    if (!inside) {
                                        // Compares with the state before painting, which catches a
                                        // write outside the block even if the reference made the
                                        // same one.
                                        ASSERT_EQ(std::memcmp(ours->GetBuf() + at, before.data() + at, bpp), 0)
                                            << "guard " << x << "," << y;
                                    }
                                }
                            }
                            // Both boxes are compared, so growth in the wrong one is caught too.
                            for (const bool imageBox : {false, true}) {
                                CEnvironment* x = ours->GetEnv();
                                CEnvironment* y = theirs->GetEnv();
                                const CBoundingBox* bx = imageBox ? x->GetImageBBox() : x->GetBBox();
                                const CBoundingBox* by = imageBox ? y->GetImageBBox() : y->GetBBox();
                                EXPECT_EQ(bx->GetLx(), by->GetLx());
                                EXPECT_EQ(bx->GetRx(), by->GetRx());
                                EXPECT_EQ(bx->GetTy(), by->GetTy());
                                EXPECT_EQ(bx->GetDy(), by->GetDy());
                            }
                            // Some records change nothing, for instance at alpha 0 on a gray band,
                            // so the changed ones are counted.
                            painted += std::memcmp(before.data(), ours->GetBuf(), before.size()) != 0 ? 1 : 0;
                        }
                    }
                }
            }
        }
    }
    // Guards against a run that passes because hardly anything was painted.
    EXPECT_GT(painted, 200);
}

// ---- pixman's OVER, the source premultiplied here. ----

uint8_t premultiplied(uint8_t c, uint8_t a)
{
    return static_cast<uint8_t>((c * a + 127) / 255);
}

// Checks the blend against an outside implementation, which referenceSpread cannot do because it
// uses the band's own blender. Even rounds take the own alpha, odd rounds a constant passed to
// pixman as a mask.
TEST(ImageAlpha, OwnAndConstantAlphaAgreeWithPixmanOverWithinOne)
{
    std::mt19937 random(5602);
    for (int round = 0; round < 60; ++round) {
        const bool constant = round % 2 == 1;  // ordinary image IN a constant, else own alpha
        const Kind& k = constant ? kImageOrdinary : kImageOwn;
        SCOPED_TRACE(::testing::Message() << "round " << round);
        const int32_t width = pick(random, 8, 300);
        const int32_t rows = pick(random, 1, 32);
        Paint s;
        s.k = constant ? static_cast<uint8_t>(random()) : uint8_t{255};
        Source src = makeSource(k, width, rows, width, random);
        src.record.width = width;
        src.record.height = rows;
        auto band = makeBand(width, rows, true);
        apply(*band, true, s);
        std::vector<uint32_t> peer(static_cast<size_t>(width) * rows);
        std::vector<uint32_t> source(peer.size());
        for (int32_t y = 0; y < rows; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t w = static_cast<uint32_t>(random());
                setWord(*band, x, y, w);
                // The band keeps red in the low byte while a8r8g8b8 has it in bits 16 to 23, so
                // red and blue trade places. The alpha is forced to 255 because the band is
                // treated as an opaque backdrop.
                peer[static_cast<size_t>(y) * width + x] =
                    0xFF000000u | (w & 0xFF) << 16 | (w & 0xFF00) | (w >> 16 & 0xFF);
                const uint8_t* px = src.bytes.data() + (static_cast<size_t>(y) * width + x) * 4;
                // The fourth byte of an ordinary source is random and must not count, so pixman is
                // given 255 in its place.
                const uint8_t a = constant ? uint8_t{255} : px[3];
                source[static_cast<size_t>(y) * width + x] =
                    uint32_t{a} << 24 | uint32_t{premultiplied(px[0], a)} << 16 |
                    uint32_t{premultiplied(px[1], a)} << 8 | premultiplied(px[2], a);
            }
        }
        spread(k, defaultContext(), band.get(), &src.record, 0);
        // pixman works directly on these buffers, so the result appears in peer, and both vectors
        // must outlive the images. The stride is in bytes.
        pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, rows, peer.data(), width * 4);
        pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, rows, source.data(), width * 4);
        // pixman colours have 16 bits per channel, and multiplying by 257 repeats the byte: 128
        // becomes 0x8080. The mask acts through its alpha, so its colour can stay 0.
        const pixman_color_t maskColour{0, 0, 0, static_cast<uint16_t>(s.k * 257)};
        pixman_image_t* mask = constant ? pixman_image_create_solid_fill(&maskColour) : nullptr;
        pixman_image_composite32(PIXMAN_OP_OVER, from, mask, dst, 0, 0, 0, 0, 0, 0, width, rows);
        for (int32_t y = 0; y < rows; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t ours = wordAt(*band, x, y);
                const uint32_t theirs = peer[static_cast<size_t>(y) * width + x];
                // The attribute is expected in each word, even where the source alpha is 0.
                ASSERT_EQ(ours >> 24, s.attribute);
                for (int c = 0; c < 3; ++c) {
                    const int o = static_cast<int>(ours >> (8 * c) & 0xFF);
                    // Undoes the channel swap: for c = 0 ours comes from bits 0 to 7 and pixman's
                    // from bits 16 to 23, both red.
                    const int t = static_cast<int>(theirs >> (16 - 8 * c) & 0xFF);
                    // One step of difference is allowed because pixman's source was rounded once
                    // in premultiplying and again in blending, while the painter rounds the whole
                    // mix together.
                    ASSERT_LE(std::abs(o - t), 1) << x << "," << y << " channel " << c;
                }
            }
        }
        // Even rounds pass no mask, so there is nothing to release for them.
        if (mask != nullptr) {
            pixman_image_unref(mask);
        }
        pixman_image_unref(from);
        pixman_image_unref(dst);
    }
}

}  // namespace
}  // namespace render::painters::testing
