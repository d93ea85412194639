// Image and index-image painters: the worked examples, the refused records,
// and every painter against a plain per-pixel loop on seeded inputs.

#include <algorithm>
#include <array>

#include "painter_fixture.h"

namespace render::painters::testing {
namespace {

namespace reference = render_standin::reference;

// Paints image records into in-memory bands through four painter functions and checks the
// resulting pixels. The seeded tests prepare two bands alike, send a record through spread() to
// the painter on band 0, replay it with referencePaint() on band 1, then compare the bands. The
// worked examples use a single white band from Example and literal expected values. Magnification
// and palette live in the band's environment, not in the record, so they must be set before
// painting. Source owns the pixels and palette that records and environments are given by pointer,
// so it has to outlive the paint calls.
enum class Form { Colour, Gray, Index, GrayIndex };
constexpr Form kForms[] = {Form::Colour, Form::Gray, Form::Index, Form::GrayIndex};

// Tells the band's pixel type, not the source's: an Index image holds bytes but is painted as
// 32-bit colour through its palette.
bool colourBand(Form f)
{
    return f == Form::Colour || f == Form::Index;
}
bool indexed(Form f)
{
    return f == Form::Index || f == Form::GrayIndex;
}

// A source image and what a record of it needs.
struct Source {
    // Only one of words and bytes is filled. record() picks the data pointer by testing whether
    // words is empty, so filling both would hide the bytes.
    std::vector<uint32_t> words;  // colour images
    std::vector<uint8_t> bytes;   // gray and index images
    std::vector<IMRgbColor> palette;
    // The pitch counts pixels, not bytes, for both kinds of image: pixel (r, c) is element r *
    // pitch + c.
    int32_t width = 0, height = 0, pitch = 0;
};

// The entries argument limits only the index values, so 16 gives indices 0 to 15. It must not be
// zero for an index form, where it is a divisor. The palette gets 256 random entries in any case.
Source randomSource(std::mt19937& random, Form form, int32_t width, int32_t height, int32_t entries)
{
    Source s;
    s.width = width;
    s.height = height;
    // Up to two padding pixels per row expose a painter that steps by width. With width 5 and
    // pitch 7, row 2 starts at element 14, not 10.
    s.pitch = width + static_cast<int32_t>(random() % 3);
    if (form == Form::Colour) {
        s.words.resize(static_cast<size_t>(s.pitch * height));
        for (uint32_t& w : s.words) {
            w = static_cast<uint32_t>(random());
        }
    } else {
        s.bytes.resize(static_cast<size_t>(s.pitch * height));
        for (uint8_t& b : s.bytes) {
            b = static_cast<uint8_t>(indexed(form) ? random() % static_cast<uint32_t>(entries) : random());
        }
    }
    s.palette.resize(256);
    for (IMRgbColor& c : s.palette) {
        // Braced initialisers are evaluated left to right, so the four draws reach the four
        // members in a fixed order.
        c = IMRgbColor{uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random())};
    }
    return s;
}

// Describes a piece that starts at the image's own origin. The record borrows the pixels of s, and
// width and height may exceed the source size, in which case the last column or row repeats.
SPImage record(const Source& s, int32_t x, int32_t y, int32_t width, int32_t height)
{
    SPImage p{};
    p.row = y;
    p.x = x;
    // The cast gives both arms of the conditional a common type, since uint8_t and uint32_t
    // pointers have none of their own.
    p.data = s.words.empty() ? static_cast<const void*>(s.bytes.data()) : s.words.data();
    p.width = width;
    p.height = height;
    p.srcWidth = s.width;
    p.srcHeight = s.height;
    p.srcPitch = s.pitch;
    p.depth = 32;
    // When magnified, the source offset is carried[2] - carried[0] across and carried[3] -
    // carried[1] down, zero as set here. Tests lower the first two to start inside the image: with
    // x = 10 and carried[0] = 4, the first painted column lies 6 columns in.
    p.carried[0] = x;
    p.carried[1] = y;
    p.carried[2] = x;
    p.carried[3] = y;
    return p;
}

// The caller must pair the form with a band of the matching pixel type, as the colour or gray
// environment is taken from the band. The final return is reached only by a value outside the
// enumeration.
int32_t spread(Form form, CGBand& band, SPImage* p, uint32_t capabilities, const PainterContext& context)
{
    switch (form) {
    case Form::Colour:
        return imImageSpread(context, &band, band.GetColourEnv(), p, capabilities);
    case Form::Gray:
        return imImageSpreadGray(context, &band, band.GetGrayEnv(), p, capabilities);
    case Form::Index:
        return imIndexImageSpread(context, &band, band.GetColourEnv(), p, capabilities);
    case Form::GrayIndex:
        return imIndexImageSpreadGray(context, &band, band.GetGrayEnv(), p, capabilities);
    }
    return 0;
}

// The pattern operand of band pixel (x, y); false where a transparent
// bitmap pattern leaves the pixel.
template <class Pixel>
bool patternAt(const CEnvironment* env, int32_t x, int32_t y, Pixel fg, Pixel bg, Pixel& out)
{
    const IMImage* p = env->GetPattern();
    // Depth 0 means a solid foreground. Returning here also keeps the pattern's width and height
    // from being used as divisors.
    if (p->depth == 0) {
        out = fg;
        return true;
    }
    // The remainder takes the sign of the dividend, so the height is added and reduced again.
    // Offset -3 at y = 1 with height 8 gives -2, then 6. The sum is made in 64 bits so that it
    // cannot overflow.
    const int64_t row = ((int64_t{env->GetPatOffset()} + y) % p->height + p->height) % p->height;
    const int32_t column = x % p->width;
    const auto* data = static_cast<const uint8_t*>(p->data);
    if (p->depth == 1) {
        // For one-bit patterns the row length counts 32-bit words in a colour band and bytes in a
        // gray one, so a length of 2 means 8 bytes or 2.
        const int32_t rowBytes = sizeof(Pixel) == 4 ? 4 * p->rowLength : p->rowLength;
        // Bits run from the most significant down: column 10 is in byte 1, shifted right by 7 - 2
        // = 5.
        const bool set = ((data[row * rowBytes + column / 8] >> (7 - column % 8)) & 1) != 0;
        out = set ? fg : bg;
        // A clear bit paints the background only in a nonzero pattern mode. Otherwise the false
        // result tells the caller to skip the pixel, whatever out holds.
        return set || env->GetPatMode() != 0;
    }
    // At other depths the pattern has the band's own pixel type and its row length counts pixels.
    out = reinterpret_cast<const Pixel*>(data)[row * p->rowLength + column];
    return true;
}

// The plain loop: each band pixel from its source pixel through the
// bit-rule operation of the code.
void referencePaint(Form form, CGBand& band, uint8_t code, const Source& s, const SPImage& p, uint32_t capabilities)
{
    CEnvironment* env = band.GetEnv();
    // One axis away from 0x10000 sends both through magnifiedSource. Only then do the carried
    // offsets count; an unmagnified piece starts at source pixel (0, 0) wherever it lies.
    const bool magnified = env->GetXMagnify() != 0x10000 || env->GetYMagnify() != 0x10000;
    // This capability bit sends the extent to the image box instead of the ordinary one.
    CBoundingBox* box = (capabilities & 0x20000) != 0 ? env->GetImageBBox() : env->GetBBox();
    // The box limits are inclusive, so x = 2 and width 5 give 2 to 6. The whole rectangle is
    // added, even where a transparent pattern will leave pixels alone.
    box->Grow(p.x, p.x + p.width - 1, p.row, p.row + p.height - 1);
    for (int32_t i = 0; i < p.height; ++i) {
        const int32_t r = magnified ? reference::magnifiedSource(int64_t{i} + p.carried[3] - p.carried[1],
                                                                 env->GetYMagnify(), s.height)
                                    : std::min(i, s.height - 1);
        for (int32_t j = 0; j < p.width; ++j) {
            const int32_t c = magnified ? reference::magnifiedSource(int64_t{j} + p.carried[2] - p.carried[0],
                                                                     env->GetXMagnify(), s.width)
                                        : std::min(j, s.width - 1);
            const size_t at = static_cast<size_t>(r * s.pitch + c);
            const int32_t x = p.x + j;
            const int32_t y = p.row + i;
            if (colourBand(form)) {
                CRGBXEnvironment* e = band.GetColourEnv();
                // The conditional yields a temporary, either a copy of the entry or an empty one,
                // and the const reference keeps it alive for this pass of the loop.
                const IMRgbColor& entry = form == Form::Index ? s.palette[s.bytes[at]] : IMRgbColor{};
                // Red goes in the lowest byte: {200, 100, 50, 1} packs to 0x013264C8.
                const uint32_t source = form == Form::Colour
                                            ? s.words[at]
                                            : uint32_t{entry.red} | uint32_t{entry.green} << 8 |
                                                  uint32_t{entry.blue} << 16 | uint32_t{entry.extra} << 24;
                uint32_t pattern;
                if (patternAt<uint32_t>(env, x, y, e->GetPatFGColorPack(), e->GetPatBGColorPack(), pattern)) {
                    uint32_t& d = reinterpret_cast<uint32_t*>(band.GetBuf())[y * band.GetRowWords() + x];
                    d = reference::rop(code, source, pattern, d, e->GetAttribute(kAttrImage));
                }
            } else {
                CGrayEnvironment* e = band.GetGrayEnv();
                // A gray band takes the red byte alone as the entry's gray value.
                const uint8_t source = form == Form::Gray ? s.bytes[at] : s.palette[s.bytes[at]].red;
                uint8_t pattern;
                if (patternAt<uint8_t>(env, x, y, e->GetPatFGColor(), e->GetPatBGColor(), pattern)) {
                    uint8_t& d = band.GetBuf()[y * band.GetRowBytes() + x];
                    d = reference::grayRop(code, source, pattern, d);
                }
            }
        }
    }
}

TEST(ImagePainters, EqualTheReferenceOnSeededInputs)
{
    // 0x10000 stands for 1.0, so 0x18000 is 1.5. 0x10001 is barely off 1.0 and must take the
    // magnified path, while 0x3 and 0x7FFF0000 try the extremes.
    const int32_t magnifications[] = {0x10000, 0x8000,  0xC000, 0x14000, 0x18000, 0x20000,   0x28000,
                                      0x30000, 0x40000, 0x3,    0x7FFF,  0x10001, 0x7FFF0000};
    constexpr int32_t kWidth = 70;
    std::mt19937 random(5504);
    for (const PainterContext& context : contexts()) {
        for (const Form form : kForms) {
            for (const PatternState pattern : kPatternStates) {
                // The three fixed codes are joined by a random one, drawn afresh for each context,
                // form and pattern state.
                for (const uint8_t code : {uint8_t{0xCC}, uint8_t{0x66}, uint8_t{0xA8}, uint8_t(random())}) {
                    for (const int32_t mx : magnifications) {
                        const int32_t my = magnifications[random() % std::size(magnifications)];
                        const int32_t rows = 1 + static_cast<int32_t>(random() % 64);
                        const bool colour = colourBand(form);
                        SCOPED_TRACE(::testing::Message()
                                     << context.routines->name << " form " << int(form) << " pattern " << int(pattern)
                                     << " code " << int(code) << " magnify " << mx << " x " << my << " rows " << rows);
                        State state = randomState(random, colour, pattern, code);
                        if (pattern == PatternState::Image) {
                            state.patternRowLength = state.patternWidth;
                        }
                        state.xMagnify = mx;
                        // Pairing 1.0 with 1.0 guarantees that the unmagnified path is run; a free
                        // draw would reach it only one time in thirteen. The mixed case of 1.0
                        // across and another value down is left to the worked examples below.
                        state.yMagnify = mx == 0x10000 ? 0x10000 : my;
                        Bands bands(2, kWidth, rows, colour, random);
                        bands.apply(state);
                        const int32_t entries = random() % 2 == 0 ? 16 : 256;
                        const Source s = randomSource(random, form, 1 + static_cast<int32_t>(random() % 20),
                                                      1 + static_cast<int32_t>(random() % 20), entries);
                        const int32_t x = static_cast<int32_t>(random() % 40);
                        const int32_t y = static_cast<int32_t>(random() % static_cast<uint32_t>(rows));
                        // The limits keep the piece inside the band: at x = 39 the width is at
                        // most 31, and 39 + 31 = 70.
                        SPImage p = record(s, x, y, 1 + static_cast<int32_t>(random() % (kWidth - x)),
                                           1 + static_cast<int32_t>(random() % static_cast<uint32_t>(rows - y)));
                        // Moves the image origin up to 29 pixels left and up. It never passes the
                        // piece's own start, since a negative offset would have the magnified
                        // record refused.
                        p.carried[0] = x - static_cast<int32_t>(random() % 30);
                        p.carried[1] = y - static_cast<int32_t>(random() % 30);
                        for (int k = 0; k < 2; ++k) {
                            bands[k].GetEnv()->SetColorPalette(s.palette.data());
                        }
                        EXPECT_EQ(spread(form, bands[0], &p, 0, context), kImageResult);
                        referencePaint(form, bands[1], code, s, p, 0);
                        // A refused record returns kImageResult too, so this count is what shows
                        // that the painter accepted it.
                        EXPECT_EQ(bands[0].GetRejectedRecords(), 0u);
                        bands.expectSame(1);
                    }
                }
            }
        }
    }
}

// Index copies of a few thousand pixels look their pixels up in a table made
// once a piece; smaller ones, above, do not.
TEST(ImagePainters, LargeIndexCopiesEqualTheReference)
{
    constexpr int32_t kWidth = 300;
    std::mt19937 random(5540);
    for (const PainterContext& context : contexts()) {
        for (const Form form : {Form::Index, Form::GrayIndex}) {
            for (const PatternState pattern : {PatternState::None, PatternState::OpaqueBits}) {
                for (int round = 0; round < 6; ++round) {
                    // With 8 to 64 rows and a piece 284 to 300 pixels wide, a copy covers 2272 to
                    // 19200 pixels.
                    const int32_t rows = 8 + static_cast<int32_t>(random() % 57);
                    SCOPED_TRACE(::testing::Message() << context.routines->name << " form " << int(form) << " pattern "
                                                      << int(pattern) << " round " << round << " rows " << rows);
                    const bool colour = colourBand(form);
                    const State state = randomState(random, colour, pattern, 0xCC);
                    Bands bands(2, kWidth, rows, colour, random);
                    bands.apply(state);
                    // Sources narrower or shorter than the piece repeat their last column or row.
                    const Source s = randomSource(random, form, 200 + static_cast<int32_t>(random() % 120),
                                                  rows - static_cast<int32_t>(random() % 4), round % 2 == 0 ? 16 : 256);
                    const int32_t x = static_cast<int32_t>(random() % 9);
                    SPImage p = record(s, x, 0, kWidth - x - static_cast<int32_t>(random() % 9), rows);
                    for (int k = 0; k < 2; ++k) {
                        bands[k].GetEnv()->SetColorPalette(s.palette.data());
                    }
                    EXPECT_EQ(spread(form, bands[0], &p, 0, context), kImageResult);
                    referencePaint(form, bands[1], 0xCC, s, p, 0);
                    bands.expectSame(1);
                }
            }
        }
    }
}

// The worked examples run on the SSE2 routines alone; the seeded tests go through the whole of
// contexts().
const PainterContext kPlain{&sse2Routines(), false};

// A one-band fixture with a white colour or gray band and source copy.
struct Example {
    Bands bands;
    Example(bool colour, int32_t width, int32_t rows, std::mt19937& random, uint8_t code = 0xCC)
        : bands(1, width, rows, colour, random)
    {
        State s;
        s.colour = colour;
        s.code = code;
        // The attribute ends up in the top byte of copied colour pixels. Being different from the
        // 0xFF fill, it tells a painted pixel from an untouched one.
        s.attributes[0] = 0x7A;
        bands.apply(s);
        // The fill replaces the band's earlier contents, so a pixel no painter touched reads
        // 0xFFFFFFFF, or 0xFF in a gray band.
        std::memset(bands[0].GetBuf(), 0xFF, static_cast<size_t>(bands[0].GetLength()));
    }
    // Only for colour bands; gray bands are read with byte().
    uint32_t word(int32_t x, int32_t y)
    {
        return reinterpret_cast<uint32_t*>(bands[0].GetBuf())[y * bands[0].GetRowWords() + x];
    }
    uint8_t byte(int32_t x, int32_t y) { return bands[0].GetBuf()[y * bands[0].GetRowBytes() + x]; }
};

TEST(ImagePainters, PlainCopyExtendsTheLastColumnAndRow)
{
    std::mt19937 random(1);
    Example e(true, 16, 8, random);
    Source s;
    s.width = 3;
    s.height = 2;
    s.pitch = 3;
    s.words = {0xAA000001, 0xAA000002, 0xAA000003, 0xAA000011, 0xAA000012, 0xAA000013};
    // The 5 by 3 piece is larger than the 3 by 2 source. Column 4 becomes min(4, 2) = 2 and row 2
    // becomes min(2, 1) = 1. The 0xAA top bytes must give way to the attribute.
    SPImage p = record(s, 2, 1, 5, 3);
    imImageSpread(kPlain, &e.bands[0], e.bands[0].GetColourEnv(), &p, 0);
    const uint32_t expected[3][5] = {{1, 2, 3, 3, 3}, {0x11, 0x12, 0x13, 0x13, 0x13}, {0x11, 0x12, 0x13, 0x13, 0x13}};
    for (int32_t i = 0; i < 3; ++i) {
        for (int32_t j = 0; j < 5; ++j) {
            SCOPED_TRACE(::testing::Message() << "row " << i << " column " << j);
            EXPECT_EQ(e.word(2 + j, 1 + i), 0x7A000000u | expected[i][j]);
        }
    }
    // The piece covers columns 2 to 6 and rows 1 to 3, so these are neighbours just left, right
    // and below.
    EXPECT_EQ(e.word(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(e.word(7, 1), 0xFFFFFFFFu);
    EXPECT_EQ(e.word(2, 4), 0xFFFFFFFFu);
}

TEST(ImagePainters, XorKeepsTheAttributeAndTheBoxFollowsTheCapability)
{
    std::mt19937 random(2);
    Example e(true, 8, 4, random, 0x66);
    reinterpret_cast<uint32_t*>(e.bands[0].GetBuf())[0] = 0x33123456;
    Source s;
    s.width = s.height = s.pitch = 1;
    s.words = {0xEE0000FF};
    SPImage p = record(s, 0, 0, 1, 1);
    imImageSpread(kPlain, &e.bands[0], e.bands[0].GetColourEnv(), &p, 0x20000);
    // The low byte is 0x56 ^ 0xFF = 0xA9. The top byte stays 0x33, taking neither the source's
    // 0xEE nor the attribute 0x7A.
    EXPECT_EQ(e.word(0, 0), 0x331234A9u);
    CEnvironment* env = e.bands[0].GetEnv();
    EXPECT_EQ(env->GetImageBBox()->GetRx(), 0);
    // A left edge beyond the right edge is an empty box, so the first paint grew only the image
    // box.
    EXPECT_GT(env->GetBBox()->GetLx(), env->GetBBox()->GetRx());
    // A second exclusive-or restores the pixel, and without the capability bit the ordinary box
    // grows this time.
    imImageSpread(kPlain, &e.bands[0], e.bands[0].GetColourEnv(), &p, 0);
    EXPECT_EQ(e.word(0, 0), 0x33123456u);
    EXPECT_EQ(env->GetBBox()->GetRx(), 0);
}

// Source columns (rows) of the first band columns (rows) of a magnified
// gray image whose pixels hold their own column (row) number.
TEST(ImagePainters, MagnifiedPiecesCountFromTheImageOrigin)
{
    struct Case {
        const char* name;
        int32_t mx, my, skipRows;
        // The expected numbers are the source pixels under the band pixels' centres. At 1.5,
        // column 4 gives 4.5 / 1.5 = 3, where dividing the left edge, 4 / 1.5, would give 2.
        std::vector<uint8_t> columns, rows;
    };
    const Case cases[] = {
        {"2.0 across", 0x20000, 0x10000, 0, {0, 0, 1, 1}, {0, 1, 2, 3}},
        {"1.5 across", 0x18000, 0x10000, 0, {0, 1, 1, 2, 3, 3}, {0, 1, 2}},
        {"1.0 by 2.0", 0x10000, 0x20000, 0, {0, 1, 2, 3}, {0, 0, 1, 1}},
        {"lower band at 2.0", 0x10000, 0x20000, 3, {0, 1}, {1, 2, 2, 3, 3}},
    };
    std::mt19937 random(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Example e(false, 16, 8, random);
        Source s;
        s.width = s.height = s.pitch = 8;
        for (int32_t r = 0; r < 8; ++r) {
            for (int32_t k = 0; k < 8; ++k) {
                // One byte tells both coordinates: row 2, column 3 holds 35. The 8 by 8 source
                // exceeds the largest expected index, 3, so clamping cannot hide a wrong step.
                s.bytes.push_back(static_cast<uint8_t>(16 * r + k));
            }
        }
        e.bands[0].GetEnv()->SetXMagnify(c.mx);
        e.bands[0].GetEnv()->SetYMagnify(c.my);
        SPImage p = record(s, 0, 0, static_cast<int32_t>(c.columns.size()), static_cast<int32_t>(c.rows.size()));
        // With 3 skipped rows the vertical offset is 0 - (-3) = 3, so at 2.0 the first band row is
        // the second half of source row 1.
        p.carried[1] = -c.skipRows;  // the image starts skipRows page rows above this band
        imImageSpreadGray(kPlain, &e.bands[0], e.bands[0].GetGrayEnv(), &p, 0);
        for (size_t i = 0; i < c.rows.size(); ++i) {
            for (size_t j = 0; j < c.columns.size(); ++j) {
                SCOPED_TRACE(::testing::Message() << "row " << i << " column " << j);
                EXPECT_EQ(e.byte(static_cast<int32_t>(j), static_cast<int32_t>(i)), 16 * c.rows[i] + c.columns[j]);
            }
        }
    }
}

TEST(ImagePainters, GrayIndexTakesTheEntrysRedByte)
{
    std::mt19937 random(4);
    Example e(false, 8, 2, random);
    Source s;
    s.width = s.height = s.pitch = 1;
    s.bytes = {5};
    s.palette.assign(256, IMRgbColor{});
    // Four different values make a mix-up of members visible. The single source column also
    // repeats into the second painted pixel.
    s.palette[5] = IMRgbColor{40, 200, 90, 7};
    e.bands[0].GetEnv()->SetColorPalette(s.palette.data());
    SPImage p = record(s, 3, 1, 2, 1);
    imIndexImageSpreadGray(kPlain, &e.bands[0], e.bands[0].GetGrayEnv(), &p, 0);
    EXPECT_EQ(e.byte(3, 1), 40);
    EXPECT_EQ(e.byte(4, 1), 40);
    EXPECT_EQ(e.byte(5, 1), 0xFF);
}

// An installed palette is padded to 256 entries with black, so an index past
// a 16-entry table paints black.
TEST(ImagePainters, IndexPastASixteenEntryPalettePaintsBlack)
{
    std::mt19937 random(7);
    Example e(true, 8, 2, random);
    std::vector<IMRgbColor> sixteen(16, IMRgbColor{200, 100, 50, 1});
    e.bands[0].GetEnv()->InstallPalette(sixteen.data(), 16);
    Source s;
    s.width = 2;
    s.height = s.pitch = 1;
    s.pitch = 2;
    // Index 15 is the last entry supplied and 20 lies past it.
    s.bytes = {15, 20};
    SPImage p = record(s, 0, 0, 2, 1);
    imIndexImageSpread(kPlain, &e.bands[0], e.bands[0].GetColourEnv(), &p, 0);
    // Blue 50, green 100 and red 200 are 0x32, 0x64 and 0xC8; the attribute replaces the entry's
    // fourth byte.
    EXPECT_EQ(e.word(0, 0), 0x7A3264C8u);
    EXPECT_EQ(e.word(1, 0), 0x7A000000u);
}

// Records the painters cannot walk paint nothing and are counted.
TEST(ImagePainters, RefusedRecordsPaintNothing)
{
    struct Case {
        const char* name;
        bool palette;
        // originX and originY push the image origin right of or below the piece, making the offset
        // negative. Those cases use 2.0 because the offset does not matter to an unmagnified
        // piece.
        int32_t mx, my, originX, originY, srcWidth, srcHeight;
    };
    const Case cases[] = {
        {"index image without a palette", false, 0x10000, 0x10000, 0, 0, 2, 2},
        {"negative magnification", true, -0x20000, 0x10000, 0, 0, 2, 2},
        {"zero magnification", true, 0x20000, 0, 0, 0, 2, 2},
        {"piece left of the image", true, 0x20000, 0x20000, 1, 0, 2, 2},
        {"piece above the image", true, 0x20000, 0x20000, 0, 1, 2, 2},
        {"no source columns", true, 0x10000, 0x10000, 0, 0, 0, 2},
        {"no source rows", true, 0x10000, 0x10000, 0, 0, 2, 0},
    };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Example e(true, 8, 4, random);
        Source s;
        s.width = s.height = s.pitch = 2;
        s.bytes = {1, 2, 3, 4};
        s.palette.assign(256, IMRgbColor{});
        // The other cases get a valid palette, so that a missing one cannot be the reason for
        // their refusal.
        if (c.palette) {
            e.bands[0].GetEnv()->SetColorPalette(s.palette.data());
        }
        e.bands[0].GetEnv()->SetXMagnify(c.mx);
        e.bands[0].GetEnv()->SetYMagnify(c.my);
        SPImage p = record(s, 1, 1, 3, 2);
        // A source size of zero has no last pixel to repeat: clamping to srcWidth - 1 would give
        // column -1.
        p.srcWidth = c.srcWidth;
        p.srcHeight = c.srcHeight;
        p.carried[0] = 1 + c.originX;
        p.carried[1] = 1 + c.originY;
        // The caller gets the usual result even for a refused record. Refusal shows only in the
        // count, the white pixel at the piece's corner and the box, which must still be empty.
        EXPECT_EQ(imIndexImageSpread(kPlain, &e.bands[0], e.bands[0].GetColourEnv(), &p, 0), kImageResult);
        EXPECT_EQ(e.bands[0].GetRejectedRecords(), 1u);
        EXPECT_EQ(e.word(1, 1), 0xFFFFFFFFu);
        EXPECT_GT(e.bands[0].GetEnv()->GetBBox()->GetLx(), e.bands[0].GetEnv()->GetBBox()->GetRx());
    }
}

// Far from the origin at a tiny magnification the product of offset and
// step leaves 32 bits; the index clamps to the last source pixel.
TEST(ImagePainters, FarOffsetsClampInsteadOfWrapping)
{
    std::mt19937 random(6);
    Example e(false, 8, 2, random);
    Source s;
    s.width = s.height = s.pitch = 2;
    s.bytes = {10, 11, 12, 13};
    // At 0.5 a band row advances two source rows, a step of 0x20000 in 1/65536 units. For offset
    // 20000 the product is 2621440000, which would turn negative in a signed 32-bit integer.
    e.bands[0].GetEnv()->SetXMagnify(0x8000);
    e.bands[0].GetEnv()->SetYMagnify(0x8000);
    SPImage p = record(s, 0, 0, 2, 2);
    p.carried[1] = -20000;  // d x step passes 2^31 at 0.5 from 16384 rows on
    imImageSpreadGray(kPlain, &e.bands[0], e.bands[0].GetGrayEnv(), &p, 0);
    // Source row 40000 clamps to row 1, whose first byte is 12. Below it, column 1 also clamps to
    // the last column, giving 13.
    EXPECT_EQ(e.byte(0, 0), 12);
    EXPECT_EQ(e.byte(1, 1), 13);
}

}  // namespace
}  // namespace render::painters::testing
