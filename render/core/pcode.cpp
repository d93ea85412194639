// P-code record set-up, opcodes, sizes and the rectangle merge.

#include "render/core/pcode.h"

#include <cstring>

#include "render/core/band.h"
#include "render/core/environment.h"
#include "render/core/memory.h"
#include "render/core/results.h"

namespace render {

// Fills in p-code records, reports the opcode and stream size of a finished record, and tries to
// grow an existing rectangle record over a new one. The set-up functions write into a record the
// caller supplies; the kind they store is what GetOPcode, GetSize and releasePcode later switch
// and downcast on, so it must match the record's real type. The plain image functions leave the
// data length at zero, while the initStream ones count the data first and can refuse it. Image
// records only point at their pixels, but set records own their data, which releasePcode frees.
void initLogicalFunc(CPcodeLogicalFunc& r, uint8_t rop)
{
    r.kind = PcodeKind::LogicalFunc;
    r.rop = rop;
}

void initBackground(CPcodeBackground& r, uint8_t mode, uint8_t bgType)
{
    r.kind = PcodeKind::Background;
    // Both flags are widened to all ones, so any non-zero argument gives the same stored value.
    r.bgType = bgType != 0 ? 0xFF : 0;
    r.opaque = mode != 0 ? 0xFFFF : 0;
}

void initImageColor(CPcodeColour& r, const IMRgbColor* color, int position, uint8_t alphaFlag)
{
    r.kind = PcodeKind::ImageColor;
    // The alpha flag picks the pair and position picks within it: position 0 gives 0xA6 or 0xB7,
    // any other position 0xA7 or 0xB8. GetSize tells the 8-byte alpha form from the 4-byte one by
    // testing for 0xB0 or above, so new opcodes must respect that split.
    r.opcode = alphaFlag != 0 ? (position == 0 ? 0xB7 : 0xB8) : (position == 0 ? 0xA6 : 0xA7);
    r.color = *color;
}

void initPatternColor(CPcodeColour& r, const IMRgbColor* color, int position, uint8_t alphaFlag)
{
    r.kind = PcodeKind::PatternColor;
    // Same scheme as for image colours, with 0xA8 and 0xA9 for plain and 0xB9 and 0xBA for alpha,
    // on the same sides of the 0xB0 boundary.
    r.opcode = alphaFlag != 0 ? (position == 0 ? 0xB9 : 0xBA) : (position == 0 ? 0xA8 : 0xA9);
    r.color = *color;
}

void initAlphaBlendTable(CPcodeAlphaBlendTable& r, uint16_t kind, const CTableAlpha* table)
{
    r.kind = PcodeKind::AlphaBlendTable;
    r.opcode = kind == 0 ? 0xBD : 0xBE;
    r.alpha = table->GetAlpha();
    // The masks are copied into the record through the table's pointers, so none of the three may
    // be null here.
    r.redMask = *table->GetRedMask();
    r.greenMask = *table->GetGreenMask();
    r.blueMask = *table->GetBlueMask();
}

void initImage(CPcodeImage& r, const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint16_t srcWidth,
               uint8_t srcHeight, uint16_t srcPitch, uint8_t dataType, uint8_t cmpType, const void* data)
{
    r.kind = PcodeKind::Image;
    r.bandRow = pos->row;
    r.x = pos->x;
    r.width = width;
    r.height = height;
    r.srcWidth = srcWidth;
    r.srcHeight = srcHeight;
    r.srcPitch = srcPitch;
    // The two values are combined without masking, so the caller must pass a type and a
    // compression code whose bits do not overlap.
    r.dataType = static_cast<uint8_t>(dataType | cmpType);
    // Only the pointer is kept; the pixels must stay valid for as long as the record is used.
    r.data = data;
    // With a zero length GetSize counts just the 8-byte header for this record.
    r.dataLength = 0;
}

void initBitmap(CPcodeImage& r, const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint16_t srcWidth,
                uint8_t srcHeight, uint16_t srcPitch, uint8_t cmpType, const void* data)
{
    initImage(r, pos, width, height, srcWidth, srcHeight, srcPitch, 0, cmpType, data);
    // Must follow initImage, which has just set the kind to Image.
    r.kind = PcodeKind::Bitmap;
}

void initScaledImage(CPcodeScaledImage& r, const PcodeSetsBBA* pos, int32_t srcX, int32_t srcY, int32_t width,
                     int32_t height, int32_t srcWidth, int32_t srcHeight, int32_t srcPitch, uint8_t dataType,
                     uint8_t cmpType, int32_t xMagnify, int32_t yMagnify, const void* data)
{
    r.kind = PcodeKind::ScaledImage;
    r.bandRow = pos->row;
    r.x = pos->x;
    r.srcX = srcX;
    r.srcY = srcY;
    r.width = width;
    r.height = height;
    r.srcWidth = srcWidth;
    r.srcHeight = srcHeight;
    r.srcPitch = srcPitch;
    r.dataType = static_cast<uint8_t>(dataType | cmpType);
    r.xMagnify = xMagnify;
    r.yMagnify = yMagnify;
    r.data = data;
    // The four extra words of the position travel with the record; the stream version of this
    // set-up leaves them at their defaults.
    for (int i = 0; i < 4; ++i) {
        r.carried[i] = pos->words[i];
    }
    r.dataLength = 0;
}

uint32_t compressedLength(const void* data)
{
    uint32_t length = 0;
    // Copying the bytes avoids an unaligned read, since the data may start at any address. At
    // least four readable bytes are required, and null is not checked here.
    std::memcpy(&length, data, sizeof length);
    return length;
}

namespace {

uint32_t roundUp4(uint32_t n)
{
    // 5 becomes 8 and 8 stays 8. A count within three of the 32-bit limit would wrap to 0, so
    // lengths have to be bounded before they get here.
    return (n + 3) & ~3u;
}

// Pixels of an uncompressed piece as 64 bits; the 8- and 16-bit fields keep it below 2^40.
uint64_t area(uint32_t width, uint32_t rows)
{
    // One factor is widened before the multiplication; otherwise the product would be formed in 32
    // bits and could wrap.
    return static_cast<uint64_t>(width) * rows;
}

// A stream record's count of its data: compressed data's length word, else
// the uncompressed bytes; rounded up to a word when round is set. kBadArg
// when it cannot be counted.
Result countData(uint8_t cmpType, const void* data, uint64_t uncompressed, bool round, uint32_t& length)
{
    uint64_t n = uncompressed;
    // Null is refused only for compressed data, because the length has to be read from it; an
    // uncompressed count comes from the dimensions alone.
    if (cmpType != 0) {
        if (data == nullptr) {
            return kBadArg;
        }
        n = compressedLength(data);
        // The length includes its own four-byte word, so a smaller value cannot be valid.
        if (n < 4) {
            return kBadArg;
        }
    }
    // Rounding in 64 bits cannot wrap, and doing it before the limit check means the rounded count
    // is the one held to the limit. The output length is written only on success.
    if (round) {
        n = (n + 3) & ~uint64_t{3};
    }
    if (n > kMaxStreamData) {
        return kBadArg;
    }
    length = static_cast<uint32_t>(n);
    return kOK;
}

}  // namespace

Result initStreamImage(CPcodeImage& r, const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint8_t dataType,
                       uint8_t cmpType, const void* data, uint8_t alpha)
{
    // The type keeps the high four bits and the compression code the low four, so joining them
    // later cannot disturb either.
    dataType &= 0xF0;
    cmpType &= 0x0F;
    // One byte per pixel is the starting point; the switch adjusts it for the types that differ.
    uint64_t bytes = area(width, height);
    switch (dataType) {
    case kDataBitmap:
        // One bit per pixel, with each row filled up to whole bytes: width 10 and height 5 give 2
        // * 5 = 10 bytes, which countData then rounds to 12.
        bytes = area((width + 7u) / 8u, height);
        break;
    case kDataRGB:
    case kDataRGBPlain:
    case kDataRGBAlpha:
        bytes *= 4;
        break;
    case kDataGrayAlpha:
        bytes *= 2;
        break;
    default:
        break;
    }
    uint32_t length = 0;
    // Counting comes before the record is touched, so a refused image leaves it as it was.
    if (countData(cmpType, data, bytes, true, length) != kOK) {
        return kBadArg;
    }
    // The plain types are folded into their ordinary counterparts only after the byte count has
    // been taken from the type as passed.
    uint8_t type = dataType == kDataRGBPlain ? kDataRGB : (dataType == kDataGrayPlain ? kDataGray : dataType);
    if (alpha != 0) {
        // Only the three types that have an alpha form take one; any other
        // would name a form whose data the stream does not carry.
        type = type == kDataRGB ? 0xA0 : (type == kDataIndex ? 0x60 : (type == kDataGray ? 0xC0 : type));
    }
    // Resetting the whole record clears fields this function does not set, such as the source
    // size, in case the record is being reused.
    r = CPcodeImage{};
    r.kind = PcodeKind::Image;
    r.bandRow = pos->row;
    r.x = pos->x;
    r.width = width;
    r.height = height;
    r.dataType = static_cast<uint8_t>(type | cmpType);
    r.data = data;
    r.dataLength = length;
    return kOK;
}

Result initStreamScaledImage(CPcodeScaledImage& r, const PcodeSetsBBA* pos, uint16_t outWidth, uint8_t outRows,
                             uint16_t inWidth, uint8_t inRows, uint8_t dataType, uint8_t cmpType, int32_t xScale,
                             int32_t yScale, const void* data, uint8_t alpha, int32_t pageSpace)
{
    dataType &= 0xF0;
    cmpType &= 0x0F;
    uint32_t length = 0;
    // The count follows the input size, not the scaled output: a 10 by 3 colour piece is 10 * 3 *
    // 4 = 120 bytes whatever it is scaled to. It is left unrounded, and GetSize adds the padding.
    const uint64_t bytes = area(inWidth, inRows) * (pageSpace == kPageSpaceGray ? 1 : 4);
    if (countData(cmpType, data, bytes, false, length) != kOK) {
        return kBadArg;
    }
    r = CPcodeScaledImage{};
    r.kind = PcodeKind::ScaledImage;
    r.bandRow = pos->row;
    r.x = pos->x;
    r.width = outWidth;
    r.height = outRows;
    r.srcWidth = inWidth;
    r.srcHeight = inRows;
    // The data type reaches the record only when alpha is set; otherwise the high bits stay zero
    // and just the compression code is stored.
    const uint8_t type = alpha == 0 ? 0 : (dataType == kDataRGB ? 0xA0 : dataType);
    r.dataType = static_cast<uint8_t>(type | cmpType);
    // Only the low 16 bits of each scale are kept.
    r.xMagnify = xScale & 0xFFFF;
    r.yMagnify = yScale & 0xFFFF;
    r.data = data;
    r.dataLength = length;
    return kOK;
}

Result initStreamBitmap(CPcodeImage& r, const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint8_t cmpType,
                        const void* data)
{
    uint32_t length = 0;
    if (countData(cmpType, data, area((width + 7u) / 8u, height), false, length) != kOK) {
        return kBadArg;
    }
    r = CPcodeImage{};
    r.kind = PcodeKind::Bitmap;
    r.bandRow = pos->row;
    r.x = pos->x;
    r.width = width;
    r.height = height;
    // Any compression code is stored as 0x0F, so the particular code is not recoverable from a
    // bitmap record.
    r.dataType = cmpType != 0 ? 0x0F : 0;
    r.data = data;
    r.dataLength = length;
    return kOK;
}

void initPutImage(CPcodePutImage& r, const PcodeSetsBBA* pos, uint8_t width, uint8_t rows, const PcodeSetsNro* offsets,
                  uint16_t cell)
{
    r.kind = PcodeKind::PutImage;
    r.bandRow = pos->row;
    r.x = pos->x;
    r.width = width;
    r.rows = rows;
    r.rowOffset = offsets->rowOffset;
    r.columnOffset = offsets->columnOffset;
    r.cellNumber = cell;
}

namespace {

void initSet(CPcodeSet& r, PcodeKind plain, PcodeKind lineKind, bool line, uint8_t opcode, uint16_t count, void* data,
             uint32_t bytes)
{
    r.kind = line ? lineKind : plain;
    // A line form is its plain opcode plus 0x40, for example 0x84 becomes 0xC4.
    r.opcode = static_cast<uint8_t>(line ? opcode + 0x40 : opcode);
    r.bandRow = 0;
    r.count = count;
    // The record takes ownership: releasePcode passes this pointer to VORAMem_Free, so it must
    // come from the matching allocator.
    r.data = data;
    r.dataBytes = bytes;
    r.bandStatus = line ? kStatusLine : kStatusFill;
}

}  // namespace

void initLset(CPcodeSet& r, bool line, uint16_t count, void* data)
{
    // The entry format is read from the header at the start of the data, so the data must already
    // be filled in when this is called. Narrow entries take 4 bytes and the others 6.
    const bool narrow = static_cast<const PcodeSetHeader*>(data)->narrow == 0xFF;
    initSet(r, PcodeKind::Lset, PcodeKind::Lset_L, line, narrow ? 0x8D : 0x84, count, data,
            static_cast<uint32_t>(count) * (narrow ? 4 : 6));
}

void initVset(CPcodeSet& r, bool line, uint16_t count, void* data)
{
    initSet(r, PcodeKind::Vset, PcodeKind::Vset_L, line, 0x8B, count, data, static_cast<uint32_t>(count) * 4);
}

void initRectset(CPcodeSet& r, bool line, uint16_t count, void* data)
{
    initSet(r, PcodeKind::Rectset, PcodeKind::Rectset_L, line, 0x8E, count, data, static_cast<uint32_t>(count) * 6);
}

void initCMPLset(CPcodeSet& r, bool line, uint8_t row, int16_t count, PcodeCMPLsetData* entries)
{
    // The sign of the count chooses the format. A positive count means that many 4-byte entries;
    // zero or a negative one means its magnitude in 3-byte rows, so -5 gives 5 rows and 15 bytes.
    if (count > 0) {
        initSet(r, PcodeKind::CMPLset, PcodeKind::CMPLset_L, line, 0x94, static_cast<uint16_t>(count), entries,
                static_cast<uint32_t>(count) * 4);
    } else {
        // Widening before negating keeps -32768 valid: it becomes 32768, which still fits the
        // unsigned count.
        const auto rows = static_cast<uint16_t>(-static_cast<int32_t>(count));
        initSet(r, PcodeKind::CMPLset, PcodeKind::CMPLset_L, line, 0x9D, rows, entries,
                static_cast<uint32_t>(rows) * 3);
    }
    // Has to come after initSet, which zeroes the row.
    r.bandRow = row;
}

void initRectangle(CPcodeRectangle& r, bool line, const PcodeSetsBBA* pos, uint16_t width, uint8_t height,
                   uint16_t bandHeight, uint32_t flags)
{
    r.kind = line ? PcodeKind::Rectangle_L : PcodeKind::Rectangle;
    r.x = pos->x;
    // The short form applies when the rectangle fills the band's height, its width fits one byte
    // and flag 0x10 is set. Row and height are then implied and stored as zero, and GetSize
    // reports 4 bytes instead of 8.
    if (width < 256 && height == bandHeight && (flags & 0x10) != 0) {
        r.opcode = 0x95;
        r.width = static_cast<uint8_t>(width);
        r.bandRow = 0;
        r.height = 0;
    } else {
        r.opcode = 0x85;
        r.width = width;
        r.bandRow = pos->row;
        r.height = height;
    }
    r.bandStatus = kStatusFill;
    if (line) {
        // The line forms become 0xD5 and 0xC5. Setting bit 0x40 on either long opcode gives 0xC5,
        // which is how GetSize and CheckRectangle recognise the long form.
        r.opcode = static_cast<uint8_t>(r.opcode + 0x40);
        r.bandStatus = kStatusLine;
    }
}

// Most kinds map to one fixed opcode. Where set-up chose between several, the value is read back
// from the record, which makes the kind's match with the record type essential.
uint8_t GetOPcode(const CPcode* record)
{
    switch (record->kind) {
    case PcodeKind::LogicalFunc:
        return 0xA0;
    case PcodeKind::Mask1:
        return 0xA1;
    case PcodeKind::Mask2:
        return 0xB1;
    case PcodeKind::OffsetMask:
        return 0xB5;
    case PcodeKind::ByteMask:
        return 0xB4;
    case PcodeKind::PutPattern:
        return 0xA3;
    case PcodeKind::ClearPattern:
        return 0xA4;
    case PcodeKind::Background:
        return 0xA5;
    case PcodeKind::ImageColor:
    case PcodeKind::PatternColor:
        return static_cast<uint8_t>(static_cast<const CPcodeColour*>(record)->opcode);
    case PcodeKind::PutIndexColor:
        return 0xAB;
    case PcodeKind::ClearIndexColor:
        return 0xAC;
    case PcodeKind::DeleteIndexColor:
        return 0xAD;
    case PcodeKind::PageSpace:
        return 0xAE;
    case PcodeKind::ClearImage:
        return 0xC2;
    case PcodeKind::DeleteImage:
        return 0xB6;
    case PcodeKind::AlphaBlend:
        return 0xBB;
    case PcodeKind::ConstAlphaBlend:
        return 0xBC;
    case PcodeKind::AlphaBlendTable:
        return static_cast<const CPcodeAlphaBlendTable*>(record)->opcode;
    case PcodeKind::CodeSeparator:
        return 0xD0;
    case PcodeKind::BandEnd:
        return 0x87;
    case PcodeKind::Termination:
        return 0xFF;
    case PcodeKind::Image:
        return 0x82;
    case PcodeKind::Bitmap:
        return 0x83;
    case PcodeKind::ScaledImage:
        return 0x92;
    case PcodeKind::PutImage:
        return 0xC1;
    // The line vertical and rectangle sets report their plain opcodes.
    case PcodeKind::Vset:
    case PcodeKind::Vset_L:
        return 0x8B;
    case PcodeKind::Rectset:
    case PcodeKind::Rectset_L:
        return 0x8E;
    case PcodeKind::Lset:
    case PcodeKind::Lset_L:
    case PcodeKind::CMPLset:
    case PcodeKind::CMPLset_L:
        return static_cast<const CPcodeSet*>(record)->opcode;
    case PcodeKind::Rectangle:
    case PcodeKind::Rectangle_L:
        return static_cast<const CPcodeRectangle*>(record)->opcode;
    // Not a real record kind; it falls through to the zero returned below.
    case PcodeKind::Count:
        break;
    }
    return 0;
}

// Gives the bytes a record takes in the stream, with variable data padded to a multiple of four.
// It must agree with what is actually written for each kind.
uint32_t GetSize(const CPcode* record)
{
    switch (record->kind) {
    case PcodeKind::Mask2:
    case PcodeKind::AlphaBlendTable:
        return 8;
    case PcodeKind::Image:
    case PcodeKind::Bitmap:
        // For example, 10 data bytes give 8 + 12 = 20.
        return 8 + roundUp4(static_cast<const CPcodeImage*>(record)->dataLength);
    case PcodeKind::OffsetMask:
    case PcodeKind::PutImage:
        return 12;
    case PcodeKind::ScaledImage:
        return 16 + roundUp4(static_cast<const CPcodeScaledImage*>(record)->dataLength);
    case PcodeKind::CodeSeparator:
    case PcodeKind::Termination:
        // These two kinds add nothing to the counted size.
        return 0;
    case PcodeKind::PutPattern:
        return static_cast<const CPcodePutPattern*>(record)->longForm ? 8 : 4;
    case PcodeKind::ImageColor:
    case PcodeKind::PatternColor:
        return static_cast<const CPcodeColour*>(record)->opcode >= 0xB0 ? 8 : 4;
    case PcodeKind::Lset:
    case PcodeKind::Lset_L:
    case PcodeKind::Vset:
    case PcodeKind::Vset_L:
    case PcodeKind::Rectset:
    case PcodeKind::Rectset_L:
    case PcodeKind::CMPLset:
    case PcodeKind::CMPLset_L:
        // A four-byte header plus the padded entries: three 6-byte rectangles are 18 bytes, padded
        // to 20, for a total of 24.
        return (static_cast<const CPcodeSet*>(record)->dataBytes + 3) / 4 * 4 + 4;
    case PcodeKind::Rectangle:
    case PcodeKind::Rectangle_L:
        return (static_cast<const CPcodeRectangle*>(record)->opcode | 0x40) == 0xC5 ? 8 : 4;
    default:
        return 4;
    }
}

// Returns 0xFFFF when the record now covers the new rectangle as well, possibly after being
// enlarged in place, and 0 with the record unchanged when it cannot. Only geometry is compared, so
// the caller must already know that both belong to the same band.
uint16_t CheckRectangle(CPcodeRectangle* record, const PcodeSetsBBA* pos, uint16_t width, uint8_t height,
                        uint16_t bandHeight)
{
    constexpr uint16_t kMerged = 0xFFFF;
    constexpr uint16_t kNotMerged = 0;
    // Working in 32-bit integers keeps the edge sums from wrapping in the narrow field types.
    const int32_t nx = pos->x;
    const int32_t nw = width;
    const int32_t ox = record->x;
    const int32_t ow = record->width;
    if ((record->opcode | 0x40) != 0xC5) {
        // Full-band form: only band-high rectangles narrower than 256, along x.
        if (nw >= 256 || height != bandHeight) {
            return kNotMerged;
        }
        // Extends to the right; touching edges count. A record at x 10, width 20, and a new one at
        // x 25, width 15, give width 40 - 10 = 30.
        if (ox <= nx && nx <= ox + ow && nx + nw > ox + ow) {
            // The joined width must still fit the one byte this form allows.
            if (nx + nw - ox >= 256) {
                return kNotMerged;
            }
            record->width = static_cast<uint16_t>(nx + nw - ox);
            return kMerged;
        }
        // Extends to the left, moving the start as well: a record at x 10, width 20, and a new one
        // at x 5, width 10, give x 5 and width 25.
        if (nx <= ox && ox <= nx + nw && nx + nw <= ox + ow) {
            if (ox + ow - nx >= 256) {
                return kNotMerged;
            }
            record->width = static_cast<uint16_t>(ox + ow - nx);
            record->x = static_cast<uint16_t>(nx);
            return kMerged;
        }
        // Besides separate rectangles, one that starts further right and ends inside the record,
        // or one that overhangs it on both sides, ends here and stays a record of its own.
        return kNotMerged;
    }
    const int32_t ny = pos->row;
    const int32_t nh = height;
    const int32_t oy = record->bandRow;
    const int32_t oh = record->height;
    // The new rectangle lies wholly inside the record, so nothing needs to change.
    if (oy <= ny && ox <= nx && oy + oh >= ny + nh && ox + ow >= nx + nw) {
        return kMerged;
    }
    // The reverse case: the record lies inside the new rectangle and takes over its bounds.
    if (nx <= ox && ny <= oy && oy + oh <= ny + nh && ox + ow <= nx + nw) {
        record->bandRow = static_cast<uint8_t>(ny);
        record->x = static_cast<uint16_t>(nx);
        record->width = static_cast<uint16_t>(nw);
        record->height = static_cast<uint8_t>(nh);
        return kMerged;
    }
    // With identical columns the two can be joined vertically if they overlap or touch: row 10,
    // height 5, and row 15, height 5, become row 10, height 10.
    if (ox == nx && ow == nw) {
        if (oy <= ny && ny <= oy + oh && ny + nh > oy + oh) {
            record->height = static_cast<uint8_t>(ny + nh - oy);
            return kMerged;
        }
        if (ny <= oy && oy <= ny + nh && ny + nh <= oy + oh) {
            record->height = static_cast<uint8_t>(oy + oh - ny);
            record->bandRow = static_cast<uint8_t>(ny);
            return kMerged;
        }
        return kNotMerged;
    }
    // With identical rows the same joining is done horizontally, without the 256 limit of the
    // short form.
    if (oy == ny && oh == nh) {
        if (ox <= nx && nx <= ox + ow && nx + nw > ox + ow) {
            record->width = static_cast<uint16_t>(nx + nw - ox);
            return kMerged;
        }
        if (nx <= ox && ox <= nx + nw && nx + nw <= ox + ow) {
            record->width = static_cast<uint16_t>(ox + ow - nx);
            record->x = static_cast<uint16_t>(nx);
            return kMerged;
        }
        return kNotMerged;
    }
    // Neither holds the other and they share no full side, so their union is not a rectangle.
    return kNotMerged;
}

// Lists the kinds stored as CPcodeSet with owned data. A new set kind must be added here, or
// releasePcode would not free its data.
bool isSetRecord(PcodeKind kind)
{
    switch (kind) {
    case PcodeKind::Lset:
    case PcodeKind::Lset_L:
    case PcodeKind::Vset:
    case PcodeKind::Vset_L:
    case PcodeKind::Rectset:
    case PcodeKind::Rectset_L:
    case PcodeKind::CMPLset:
    case PcodeKind::CMPLset_L:
        return true;
    default:
        return false;
    }
}

// Frees what the record owns, not the record itself. Image data is left alone because those
// records only refer to it.
void releasePcode(CPcode* record)
{
    if (isSetRecord(record->kind)) {
        auto* set = static_cast<CPcodeSet*>(record);
        VORAMem_Free(set->data);
        set->data = nullptr;
    }
}

}  // namespace render
