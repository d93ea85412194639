// Stand-in painters: simple pixel loops (the library's own image painters
// for images) that paint what a primitive asks, check it lies inside the
// band, grow the extent box and log the call.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "render/core/band.h"
#include "render/painters/painters.h"
#include "render_standin/render_standin.h"
#include "standin_internal.h"

namespace render_standin {

namespace {

using render::CGBand;
using render::CGrayEnvironment;
using render::CRGBXEnvironment;

// The log that logLine writes to. The PaintLog constructor sets it and the destructor clears it,
// and while it is null the painters still paint but their lines are dropped. It is a plain pointer
// without a lock, so painters that log must not run on several threads at once.
PaintLog* gLog = nullptr;

// Both ends are inclusive, so a band 100 wide takes x1 up to 99. A range whose end lies before its
// start is refused too: a run of width 0 at x 10 arrives as 10..9 and is reported. ADD_FAILURE
// marks the test as failed but lets it run on, so the caller must look at the result and leave the
// pixels alone on false.
bool inside(CGBand* band, int32_t x0, int32_t x1, int32_t y0, int32_t y1, const char* who)
{
    if (x0 < 0 || y0 < 0 || x1 < x0 || y1 < y0 || x1 >= band->GetWidth() || y1 >= band->GetHeight()) {
        ADD_FAILURE() << who << " outside the band: x " << x0 << ".." << x1 << ", rows " << y0 << ".." << y1 << " of "
                      << band->GetWidth() << "x" << band->GetHeight();
        return false;
    }
    return true;
}

// The caller passes the row length in bytes because the colour and gray environments count
// rowLength in different units. The sum y + offset must not be negative, since % keeps the sign in
// C++ and the row would then lie before the data.
bool patternBit(const render::IMImage* p, int32_t x, int32_t y, int32_t offset, int32_t bytesPerRow)
{
    const int32_t row = (y + offset) % p->height;
    const int32_t col = x % p->width;
    const auto* bytes = static_cast<const uint8_t*>(p->data) + row * bytesPerRow;
    // The highest bit of a byte is its leftmost pixel. Column 10 is in byte 1 and is shifted down
    // by 7 - 2 = 5.
    return ((bytes[col / 8] >> (7 - col % 8)) & 1) != 0;
}

// One pixel of a colour fill; false when a transparent pattern leaves it.
bool colourPattern(const CRGBXEnvironment* env, int32_t x, int32_t y, uint32_t& pattern)
{
    const render::IMImage* p = env->GetPattern();
    // A pattern without data is a solid fill, so the foreground stands in for the pattern at every
    // pixel. This test must come first, as the branches below read through the data pointer.
    if (p->data == nullptr) {
        pattern = env->GetPatFGColorPack();
        return true;
    }
    if (p->depth == 1) {
        // Here rowLength counts 32-bit words, so a rowLength of 2 gives the 8 bytes per row that
        // patternBit expects.
        if (patternBit(p, x, y, env->GetPatOffset(), p->rowLength * 4)) {
            pattern = env->GetPatFGColorPack();
            return true;
        }
        // The background is stored before the mode is looked at, so pattern is written even when
        // the result is false. Callers must go by the result and not by the value.
        pattern = env->GetPatBGColorPack();
        return env->GetPatMode() != 0;
    }
    const auto* words = static_cast<const uint32_t*>(p->data);
    // At other depths the pattern holds one whole word per pixel, and rowLength is the step
    // between rows in words. It may be larger than width, which is why the column wraps at width
    // while the row step uses rowLength.
    pattern = words[((y + env->GetPatOffset()) % p->height) * p->rowLength + x % p->width];
    return true;
}

// Follows the rules of colourPattern for one-byte pixels: solid without data, foreground or
// background for a 1-bit pattern, and a stored value otherwise. The result is false for a clear
// bit in pattern mode 0.
bool grayPattern(const CGrayEnvironment* env, int32_t x, int32_t y, uint8_t& pattern)
{
    const render::IMImage* p = env->GetPattern();
    if (p->data == nullptr) {
        pattern = env->GetPatFGColor();
        return true;
    }
    if (p->depth == 1) {
        // In the gray environment rowLength is already in bytes, so it goes to patternBit without
        // the factor 4 of the colour version.
        if (patternBit(p, x, y, env->GetPatOffset(), p->rowLength)) {
            pattern = env->GetPatFGColor();
            return true;
        }
        pattern = env->GetPatBGColor();
        return env->GetPatMode() != 0;
    }
    const auto* bytes = static_cast<const uint8_t*>(p->data);
    pattern = bytes[((y + env->GetPatOffset()) % p->height) * p->rowLength + x % p->width];
    return true;
}

// Paints an inclusive rectangle, and is the common end of the run, line and rectangle painters
// below. A rectangle that leaves the band is refused as a whole and not clipped, so a fault in the
// caller shows up both as a test failure and as missing pixels.
void fill(CGBand* band, CRGBXEnvironment* env, int32_t x0, int32_t x1, int32_t y0, int32_t y1, const char* who)
{
    if (!inside(band, x0, x1, y0, y1, who)) {
        return;
    }
    auto* words = reinterpret_cast<uint32_t*>(band->GetBuf());
    // The attribute is the same for the whole rectangle, so it is fetched once before the loops.
    const uint32_t attribute = env->GetAttribute(render::kAttrSelected);
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            uint32_t pattern = 0;
            // A pixel that a transparent pattern leaves out must not reach LogicalFunc at all, as
            // even an operation that keeps the colour could change the attribute.
            if (colourPattern(env, x, y, pattern)) {
                uint32_t& d = words[y * band->GetRowWords() + x];
                // The old pixel is an operand as well as the target, so painting the same place
                // twice can differ from painting it once, for example with an exclusive-or
                // operation.
                d = env->LogicalFunc(env->GetSrcFGColorPack(), pattern, d, attribute);
            }
        }
    }
    // The box takes the whole rectangle, including pixels that a transparent pattern left alone. A
    // refused rectangle returns earlier and never grows it.
    env->GetBBox()->Grow(x0, x1, y0, y1);
}

// The gray overload steps rows by GetRowBytes and has no attribute, since a pixel is a single
// byte. The templates below pick between the two overloads by the type of env.
void fill(CGBand* band, CGrayEnvironment* env, int32_t x0, int32_t x1, int32_t y0, int32_t y1, const char* who)
{
    if (!inside(band, x0, x1, y0, y1, who)) {
        return;
    }
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            uint8_t pattern = 0;
            if (grayPattern(env, x, y, pattern)) {
                uint8_t& d = band->GetBuf()[y * band->GetRowBytes() + x];
                d = env->LogicalFunc(env->GetSrcFGColor(), pattern, d);
            }
        }
    }
    env->GetBBox()->Grow(x0, x1, y0, y1);
}

// Paints each entry as a one-row rectangle and logs the whole list as one line, with row:x+width
// for each entry. The list is painted in its stored order, which matters where runs overlap and
// the operation reads the destination.
template <class Env>
int32_t polyRaster(CGBand* band, Env* env, render::IMCPolyRaster* prim, const char* who)
{
    std::ostringstream line;
    line << who;
    for (uint16_t i = 0; i < prim->count; ++i) {
        const render::PcodeLsetData& e = prim->entries[i];
        // The cast to int makes a row print as a number; a char-sized field would otherwise go
        // into the stream as a character.
        line << " " << int(e.row) << ":" << e.x << "+" << e.width;
        // The last column is inclusive, hence the - 1: x 10 with width 5 paints columns 10 to 14.
        fill(band, env, e.x, e.x + e.width - 1, e.row, e.row, who);
    }
    logLine(line.str());
    // The result is fixed and does not depend on the count or on whether a run was refused.
    return 16;
}

// Each entry is a line one pixel wide, logged as row+rows@x. The text 3+4@7 stands for rows 3 to 6
// of column 7.
template <class Env>
int32_t vertical(CGBand* band, Env* env, render::IMCVerticalLine* prim, const char* who)
{
    std::ostringstream line;
    line << who;
    for (uint8_t i = 0; i < prim->count; ++i) {
        const render::PcodeVsetData& e = prim->entries[i];
        line << " " << int(e.row) << "+" << int(e.rows) << "@" << e.x;
        fill(band, env, e.x, e.x, e.row, e.row + e.rows - 1, who);
    }
    logLine(line.str());
    return 16;
}

// The entries carry no row of their own: entry i belongs to firstRow + i. With firstRow 20 the
// third entry paints row 22, so an entry cannot be dropped or moved without shifting the runs
// after it.
template <class Env>
int32_t cmpRaster(CGBand* band, Env* env, render::IMCCMPPolyRaster* prim, const char* who)
{
    std::ostringstream line;
    line << who << " from " << int(prim->firstRow);
    for (uint16_t i = 0; i < prim->count; ++i) {
        const render::PcodeCMPLsetData& e = prim->entries[i];
        line << " " << e.x << "+" << e.width;
        fill(band, env, e.x, e.x + e.width - 1, prim->firstRow + i, prim->firstRow + i, who);
    }
    logLine(line.str());
    return 16;
}

// The rectangle's right and bottom are already inclusive and go to fill unchanged, unlike the
// widths of the run painters. The log gives top,left-bottom,right, so rows come before columns.
template <class Env>
int32_t rectangle(CGBand* band, Env* env, render::IMCRectangle* r, const char* who)
{
    std::ostringstream line;
    line << who << " " << int(r->top) << "," << r->left << "-" << int(r->bottom) << "," << r->right;
    // Logged before painting, so the line stands in the log even when fill refuses the rectangle.
    logLine(line.str());
    fill(band, env, r->left, r->right, r->top, r->bottom, who);
    return 8;
}

// Each rectangle is checked by itself, so one that lies outside the band is reported while the
// others are still painted. The log line names them all either way.
template <class Env>
int32_t polyRectangle(CGBand* band, Env* env, render::IMCPolyRectangle* prim, const char* who)
{
    std::ostringstream line;
    line << who;
    for (uint16_t i = 0; i < prim->count; ++i) {
        const render::PcodeRectsetData& e = prim->entries[i];
        line << " " << int(e.top) << "," << e.left << "-" << int(e.bottom) << "," << e.right;
        fill(band, env, e.left, e.right, e.top, e.bottom, who);
    }
    logLine(line.str());
    return 16;
}

// The text has the row before the column: a piece at x 5, row 40, 16 wide and 8 high reads "40,5
// 16x8" after the painter's name. Tests that compare log text depend on this exact form.
std::string pieceText(const char* who, const render::SPImage* p)
{
    std::ostringstream line;
    line << who << " " << p->row << "," << p->x << " " << p->width << "x" << p->height;
    return line.str();
}

// byteMask % 8 is the number of bits to skip before the first pixel of each row. With byteMask 3,
// column 6 is bit 9, which is in byte 1 under a shift of 6. Rows are srcPitch bytes apart.
bool bitAt(const render::SPImage* p, int32_t byteMask, int32_t r, int32_t c)
{
    const int32_t bit = byteMask % 8 + c;
    const auto* row = static_cast<const uint8_t*>(p->data) + r * p->srcPitch;
    return ((row[bit / 8] >> (7 - bit % 8)) & 1) != 0;
}

// 1-bit sources: set bits take the foreground, clear bits the background
// in opaque mode (never for glyphs).
int32_t oneBit(CGBand* band, CRGBXEnvironment* env, render::SPImage* p, bool glyph, const char* who)
{
    // The log line comes before the band check, so a piece that is refused can still be found in
    // the log.
    logLine(pieceText(who, p));
    if (!inside(band, p->x, p->x + p->width - 1, p->row, p->row + p->height - 1, who)) {
        return 24;
    }
    auto* words = reinterpret_cast<uint32_t*>(band->GetBuf());
    // Glyphs and bitmaps differ in two ways here: the attribute they write and whether a clear bit
    // can paint. The rest of the path is shared.
    const uint32_t attribute = env->GetAttribute(glyph ? render::kAttrText : render::kAttrGraphics);
    for (int32_t r = 0; r < p->height; ++r) {
        for (int32_t c = 0; c < p->width; ++c) {
            // Source and target are matched pixel for pixel, without scaling: target column c
            // reads source column c, shifted by the byte mask.
            const bool set = bitAt(p, env->GetByteMask(), r, c);
            // A clear bit paints nothing for a glyph whatever the source mode is, and nothing for
            // a bitmap in mode 0.
            if (!set && (glyph || env->GetSrcMode() == 0)) {
                continue;
            }
            uint32_t pattern = 0;
            // The pattern is looked up at the band position and not at the position within the
            // piece, so neighbouring pieces continue the same pattern without a seam.
            if (!colourPattern(env, p->x + c, p->row + r, pattern)) {
                continue;
            }
            uint32_t& d = words[(p->row + r) * band->GetRowWords() + p->x + c];
            // In opaque mode a clear bit goes through the same logical function as a set one, with
            // the background as its source operand.
            d = env->LogicalFunc(set ? env->GetSrcFGColorPack() : env->GetSrcBGColorPack(), pattern, d, attribute);
        }
    }
    // The box covers the whole piece, even when few of its bits, or none, were painted.
    env->GetBBox()->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
    return 24;
}

// The gray overload applies the same order of tests: source bit first, then pattern, then the
// logical function. It needs no attribute, so glyph decides only whether clear bits may paint.
int32_t oneBit(CGBand* band, CGrayEnvironment* env, render::SPImage* p, bool glyph, const char* who)
{
    logLine(pieceText(who, p));
    if (!inside(band, p->x, p->x + p->width - 1, p->row, p->row + p->height - 1, who)) {
        return 24;
    }
    for (int32_t r = 0; r < p->height; ++r) {
        for (int32_t c = 0; c < p->width; ++c) {
            const bool set = bitAt(p, env->GetByteMask(), r, c);
            if (!set && (glyph || env->GetSrcMode() == 0)) {
                continue;
            }
            uint8_t pattern = 0;
            if (!grayPattern(env, p->x + c, p->row + r, pattern)) {
                continue;
            }
            // Gray rows are GetRowBytes apart, one byte per pixel, where the colour version counts
            // in words.
            uint8_t& d = band->GetBuf()[(p->row + r) * band->GetRowBytes() + p->x + c];
            d = env->LogicalFunc(set ? env->GetSrcFGColor() : env->GetSrcBGColor(), pattern, d);
        }
    }
    env->GetBBox()->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
    return 24;
}

// An image can be booked in a box of its own, kept apart from the general one. The flag in the
// call decides, so it must reach this function unchanged.
render::CBoundingBox* boxFor(render::CEnvironment* env, uint32_t flags)
{
    return (flags & render::kFlagImageBoxes) != 0 ? env->GetImageBBox() : env->GetBBox();
}

// The library's own image painters behind the log line and the band check.
// They count what their guard refuses (a missing palette, say) rather than
// stop: the band check above is what flags the core's faults.
const render::painters::PainterContext& counting()
{
    // Built on the first call and shared by all later ones. It keeps the address of what
    // bestRoutines() returns, so that object has to live as long as this one.
    static const render::painters::PainterContext kContext{&render::painters::bestRoutines(), false};
    return kContext;
}

// Wraps a library painter: paint runs only after the piece has passed the band check, and its
// result is passed on. The box is not grown here but left to the library painter. The callable is
// used before this function returns, so the lambdas below may capture their arguments by
// reference.
template <class Paint>
int32_t painted(CGBand* band, render::SPImage* p, const char* who, Paint paint)
{
    logLine(pieceText(who, p));
    if (!inside(band, p->x, p->x + p->width - 1, p->row, p->row + p->height - 1, who)) {
        return 24;
    }
    return paint();
}

// Painters without a reference here: checked, logged and boxed only.
template <class Env>
int32_t logged(CGBand* band, Env* env, render::SPImage* p, uint32_t flags, const char* who)
{
    // No pixel is written on this road. A test can check the log line and the box of such a
    // painter, but not the contents of the band.
    logLine(pieceText(who, p));
    if (inside(band, p->x, p->x + p->width - 1, p->row, p->row + p->height - 1, who)) {
        boxFor(env, flags)->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
    }
    return 24;
}

// Looks at blocks of words without branching inside a block, so that a
// white band costs about one pass over memory.
int32_t checkWhite(int32_t count, const uint32_t* words, uint32_t white)
{
    // The block size weighs an early stop against the cost of branching: a coloured word is
    // noticed at the end of its block, at most 255 words later.
    constexpr int32_t kBlock = 256;
    int32_t i = 0;
    // Takes full blocks only, so the inner loop never reads past count. With 600 words, two blocks
    // cover 0 to 511 and the loop below checks the remaining 88 one by one.
    for (; i + kBlock <= count; i += kBlock) {
        uint32_t differs = 0;
        for (int32_t k = 0; k < kBlock; ++k) {
            // The exclusive-or is zero only for a word equal to white, and the or keeps any
            // difference found so far, so one test after the block answers for all its words.
            differs |= words[i + k] ^ white;
        }
        if (differs != 0) {
            return render::kNotWhite;
        }
    }
    // Handles the words after the last full block, and the whole buffer when it is shorter than a
    // block. A count of zero passes both loops and is reported as white.
    for (; i < count; ++i) {
        if (words[i] != white) {
            return render::kNotWhite;
        }
    }
    return 0;
}

// Compares four gray pixels at a time, white being 0xFF in each byte. The count is taken in 32-bit
// words and not in pixels.
int32_t checkWhiteGray(int32_t count, const uint32_t* words)
{
    return checkWhite(count, words, 0xFFFFFFFFu);
}

// Reports only: rows ty..dy, columns lx..rx, any word other than white.
int32_t countContiLen(render::CContinuity*, int32_t rowWords, int32_t rows, uint32_t* words, uint32_t white, int32_t ty,
                      int32_t dy, int32_t lx, int32_t rx)
{
    // The bounds are inclusive and are cut to the buffer first: with 10 rows, a dy of 12 ends at
    // row 9, and a negative ty starts at row 0. If nothing remains after cutting, the loops do not
    // run and the result is 0, as for a white area.
    for (int32_t y = std::max(ty, 0); y <= std::min(dy, rows - 1); ++y) {
        for (int32_t x = std::max(lx, 0); x <= std::min(rx, rowWords - 1); ++x) {
            if (words[y * rowWords + x] != white) {
                return render::kNotWhite;
            }
        }
    }
    return 0;
}

// The pixel pointer has no name because the pixels are neither read nor changed. Its type
// parameter lets the same template serve word and byte bands.
template <class Pixel>
void logReduction(const char* who, int32_t width, int32_t height, int32_t stride, Pixel*, int32_t threshold)
{
    std::ostringstream line;
    line << who << " " << width << "x" << height << " stride " << stride << " threshold " << threshold;
    logLine(line.str());
}

// Defines a painter with the signature of its services entry and passes its own name as text,
// through #name, for the log and for failure messages. The type of env then selects the template
// instance and the fill overload.
#define STANDIN_LIST(name, env, record, body)                                                                          \
    int32_t name(CGBand* band, env* e, render::record* r)                                                              \
    {                                                                                                                  \
        return body(band, e, r, #name);                                                                                \
    }
// As above for image painters, which also take flags. The body must have flags before the name in
// its parameter list, as logged does.
#define STANDIN_IMAGE(name, env, body)                                                                                 \
    int32_t name(CGBand* band, env* e, render::SPImage* p, uint32_t flags)                                             \
    {                                                                                                                  \
        return body(band, e, p, flags, #name);                                                                         \
    }

// The _A painters share the bodies of the plain ones, so the two paint alike and differ only in
// the name they log. A test can tell from that name which entry was called.
STANDIN_LIST(imPolyRasterSpread, CRGBXEnvironment, IMCPolyRaster, polyRaster)
STANDIN_LIST(imPolyRasterSpreadGray, CGrayEnvironment, IMCPolyRaster, polyRaster)
STANDIN_LIST(imVerticalSpread, CRGBXEnvironment, IMCVerticalLine, vertical)
STANDIN_LIST(imVerticalSpreadGray, CGrayEnvironment, IMCVerticalLine, vertical)
STANDIN_LIST(imCmpPolyRasterSpread, CRGBXEnvironment, IMCCMPPolyRaster, cmpRaster)
STANDIN_LIST(imCmpPolyRasterSpreadGray, CGrayEnvironment, IMCCMPPolyRaster, cmpRaster)
STANDIN_LIST(imRectangleSpread, CRGBXEnvironment, IMCRectangle, rectangle)
STANDIN_LIST(imRectangleSpreadGray, CGrayEnvironment, IMCRectangle, rectangle)
STANDIN_LIST(imPolyRectangleSpread, CRGBXEnvironment, IMCPolyRectangle, polyRectangle)
STANDIN_LIST(imPolyRectangleSpreadGray, CGrayEnvironment, IMCPolyRectangle, polyRectangle)
STANDIN_LIST(imPolyRasterSpread_A, CRGBXEnvironment, IMCPolyRaster, polyRaster)
STANDIN_LIST(imPolyRasterSpreadGray_A, CGrayEnvironment, IMCPolyRaster, polyRaster)
STANDIN_LIST(imVerticalSpread_A, CRGBXEnvironment, IMCVerticalLine, vertical)
STANDIN_LIST(imVerticalSpreadGray_A, CGrayEnvironment, IMCVerticalLine, vertical)
STANDIN_LIST(imCmpPolyRasterSpread_A, CRGBXEnvironment, IMCCMPPolyRaster, cmpRaster)
STANDIN_LIST(imCmpPolyRasterSpreadGray_A, CGrayEnvironment, IMCCMPPolyRaster, cmpRaster)
STANDIN_LIST(imRectangleSpread_A, CRGBXEnvironment, IMCRectangle, rectangle)
STANDIN_LIST(imRectangleSpreadGray_A, CGrayEnvironment, IMCRectangle, rectangle)
STANDIN_LIST(imPolyRectangleSpread_A, CRGBXEnvironment, IMCPolyRectangle, polyRectangle)
STANDIN_LIST(imPolyRectangleSpreadGray_A, CGrayEnvironment, IMCPolyRectangle, polyRectangle)

#define STANDIN_PAINTED(name, env)                                                                                     \
    int32_t name(CGBand* band, env* e, render::SPImage* p, uint32_t flags)                                             \
    {                                                                                                                  \
        return painted(band, p, #name, [&] { return render::painters::name(counting(), band, e, p, flags); });         \
    }
STANDIN_PAINTED(imImageSpread, CRGBXEnvironment)
STANDIN_PAINTED(imImageSpreadGray, CGrayEnvironment)
STANDIN_PAINTED(imIndexImageSpread, CRGBXEnvironment)
STANDIN_PAINTED(imIndexImageSpreadGray, CGrayEnvironment)
STANDIN_IMAGE(imImageSpread_A, CRGBXEnvironment, logged)
STANDIN_IMAGE(imImageSpread_A2, CRGBXEnvironment, logged)
STANDIN_IMAGE(imImageSpreadGray_A, CGrayEnvironment, logged)
STANDIN_IMAGE(imImageSpreadGray_A2, CGrayEnvironment, logged)
STANDIN_IMAGE(imIndexImageSpread_A, CRGBXEnvironment, logged)
STANDIN_IMAGE(imIndexImageSpread_A2, CRGBXEnvironment, logged)
STANDIN_IMAGE(imIndexImageSpreadGray_A, CGrayEnvironment, logged)
STANDIN_IMAGE(imIndexImageSpreadGray_A2, CGrayEnvironment, logged)

int32_t imHIImageSpread(CGBand* band, CRGBXEnvironment* e, render::SPImage* p, void* work, uint32_t flags)
{
    // Written out by hand because the extra work buffer does not fit the macro's signature. The
    // buffer is handed on untouched.
    return painted(band, p, "imHIImageSpread",
                   [&] { return render::painters::imHIImageSpread(counting(), band, e, p, work, flags); });
}
int32_t imHIImageSpreadGray(CGBand* band, CGrayEnvironment* e, render::SPImage* p, void* work, uint32_t flags)
{
    return painted(band, p, "imHIImageSpreadGray",
                   [&] { return render::painters::imHIImageSpreadGray(counting(), band, e, p, work, flags); });
}

// The glyph argument is fixed by each use below: false for the bitmap names and true for the font
// names.
#define STANDIN_ONE_BIT(name, env, glyph)                                                                              \
    int32_t name(CGBand* band, env* e, render::SPImage* p)                                                             \
    {                                                                                                                  \
        return oneBit(band, e, p, glyph, #name);                                                                       \
    }
STANDIN_ONE_BIT(imBitmapSpread, CRGBXEnvironment, false)
STANDIN_ONE_BIT(imBitmapSpreadGray, CGrayEnvironment, false)
STANDIN_ONE_BIT(imFontSpread, CRGBXEnvironment, true)
STANDIN_ONE_BIT(imFontSpreadGray, CGrayEnvironment, true)
STANDIN_ONE_BIT(imBitmapSpread_A, CRGBXEnvironment, false)
STANDIN_ONE_BIT(imBitmapSpreadGray_A, CGrayEnvironment, false)
STANDIN_ONE_BIT(imFontSpread_A, CRGBXEnvironment, true)
STANDIN_ONE_BIT(imFontSpreadGray_A, CGrayEnvironment, true)

void reduce2x2(int32_t w, int32_t h, int32_t s, uint32_t* a, int32_t t)
{
    // The reductions only log their arguments and leave the band as it is. The text is the name of
    // the services entry, not of this function, so logs read in the core's terms.
    logReduction("BR_Reduction2x2inBand", w, h, s, a, t);
}
void reduce4x4(int32_t w, int32_t h, int32_t s, uint32_t* a, int32_t t)
{
    logReduction("BR_Reduction4x4inBand", w, h, s, a, t);
}
void reduce2x2Gray(int32_t w, int32_t h, int32_t s, uint8_t* a, int32_t t)
{
    logReduction("BR_Reduction2x2GrayinBand", w, h, s, a, t);
}
void reduce4x4Gray(int32_t w, int32_t h, int32_t s, uint8_t* a, int32_t t)
{
    logReduction("BR_Reduction4x4GrayinBand", w, h, s, a, t);
}

// The stand-ins keep every bitmap raw.
uint8_t* noRunLength(int32_t, int32_t, const uint8_t*)
{
    return nullptr;
}

// Fills the table through which the core reaches its painters. The functions named here are the
// ones defined above in this namespace, not the library painters of the same name in
// render::painters.
render::RenderServices makeServices()
{
    // The braces value-initialise the table, so in a plain struct an entry that is not set below
    // is null and not a random address.
    render::RenderServices s{};
    s.logicalFuncTable = colourRops();
    s.graylogicalFuncTable = grayRops();
    s.CheckWHITE = checkWhite;
    s.CheckWHITEGray = checkWhiteGray;
    s.CountContiLen = countContiLen;
    s.BR_Reduction2x2inBand = reduce2x2;
    s.BR_Reduction4x4inBand = reduce4x4;
    s.BR_Reduction2x2GrayinBand = reduce2x2Gray;
    s.BR_Reduction4x4GrayinBand = reduce4x4Gray;
    s.RotateGrayImage = rotateGrayImage;
    s.RotateRGBImage = rotateRGBImage;
    s.RotateGrayplusImage = rotateGrayplusImage;
// Entry and function share one name here, so a painter with a misspelt name or a wrong signature
// fails to compile.
#define STANDIN_SET(name) s.name = name;
    STANDIN_SET(imPolyRasterSpread)
    STANDIN_SET(imPolyRasterSpreadGray)
    STANDIN_SET(imVerticalSpread)
    STANDIN_SET(imVerticalSpreadGray)
    STANDIN_SET(imCmpPolyRasterSpread)
    STANDIN_SET(imCmpPolyRasterSpreadGray)
    STANDIN_SET(imRectangleSpread)
    STANDIN_SET(imRectangleSpreadGray)
    STANDIN_SET(imPolyRectangleSpread)
    STANDIN_SET(imPolyRectangleSpreadGray)
    STANDIN_SET(imImageSpread)
    STANDIN_SET(imImageSpreadGray)
    STANDIN_SET(imIndexImageSpread)
    STANDIN_SET(imIndexImageSpreadGray)
    STANDIN_SET(imBitmapSpread)
    STANDIN_SET(imBitmapSpreadGray)
    STANDIN_SET(imFontSpread)
    STANDIN_SET(imFontSpreadGray)
    STANDIN_SET(imHIImageSpread)
    STANDIN_SET(imHIImageSpreadGray)
    STANDIN_SET(imPolyRasterSpread_A)
    STANDIN_SET(imPolyRasterSpreadGray_A)
    STANDIN_SET(imVerticalSpread_A)
    STANDIN_SET(imVerticalSpreadGray_A)
    STANDIN_SET(imCmpPolyRasterSpread_A)
    STANDIN_SET(imCmpPolyRasterSpreadGray_A)
    STANDIN_SET(imRectangleSpread_A)
    STANDIN_SET(imRectangleSpreadGray_A)
    STANDIN_SET(imPolyRectangleSpread_A)
    STANDIN_SET(imPolyRectangleSpreadGray_A)
    STANDIN_SET(imImageSpread_A)
    STANDIN_SET(imImageSpread_A2)
    STANDIN_SET(imImageSpreadGray_A)
    STANDIN_SET(imImageSpreadGray_A2)
    STANDIN_SET(imIndexImageSpread_A)
    STANDIN_SET(imIndexImageSpread_A2)
    STANDIN_SET(imIndexImageSpreadGray_A)
    STANDIN_SET(imIndexImageSpreadGray_A2)
    STANDIN_SET(imBitmapSpread_A)
    STANDIN_SET(imBitmapSpreadGray_A)
    STANDIN_SET(imFontSpread_A)
    STANDIN_SET(imFontSpreadGray_A)
#undef STANDIN_SET
    s.RotateImageCache = rotateImageCache;
    // Set by hand because the entry and the function differ in the case of their first letter,
    // which the macro cannot express.
    s.Rotate1bitImage = rotate1bitImage;
    s.pMakeRunLength = noRunLength;
    return s;
}

}  // namespace

// Takes the string by value so that it can be moved into the log without another copy.
void logLine(std::string line)
{
    if (gLog != nullptr) {
        gLog->add(std::move(line));
    }
}

// The newest log receives the lines from here on, and one made earlier gets no more.
PaintLog::PaintLog()
{
    gLog = this;
}

// Clears the pointer without going back to an earlier log, so logs are meant to live one after
// another and not nested. Without this, logLine would write into a destroyed object.
PaintLog::~PaintLog()
{
    gLog = nullptr;
}

// Every line ends with a newline, the last one included, so expected text must end with one too.
// An empty log gives an empty string.
std::string PaintLog::text() const
{
    std::string all;
    for (const std::string& line : lines_) {
        all += line;
        all += '\n';
    }
    return all;
}

// The table is built on the first call and every later call returns the same object, so a
// reference to it can be kept for the whole test run.
const render::RenderServices& services()
{
    static const render::RenderServices kServices = makeServices();
    return kServices;
}

}  // namespace render_standin
