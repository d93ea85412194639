// Each band record's bytes in the p-code stream, big-endian, in whole
// 4-byte words; variable data is followed by zeros up to the next word.

#include <algorithm>

#include "render/core/band.h"
#include "render/core/spool_data.h"
#include "render/pcode/stream_behaviour.h"

namespace render::pcode {

namespace {

// Each value is cut to its byte, so one that is too large loses its upper bits and can't spill
// into the field beside it. The first argument becomes the highest byte: word(0xA0, 0xCC, 0, 0) is
// 0xA0CC0000.
uint32_t word(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return (a & 0xFF) << 24 | (b & 0xFF) << 16 | (c & 0xFF) << 8 | (d & 0xFF);
}

uint32_t halves(uint32_t high, uint32_t low)
{
    return (high & 0xFFFF) << 16 | (low & 0xFFFF);
}

// Gives 8 for 5, and leaves 0 and 8 as they are.
uint32_t roundUp4(uint32_t n)
{
    return (n + 3) & ~3u;
}

// Writes the words in order, stopping at the first failure.
template <class... Words>
Result words(CSpoolData* s, Words... w)
{
    Result result = kOK;
    // The fold runs from left to right and && ends it at the first result other than kOK, which
    // then stays in result. The cast only discards the unused bool.
    static_cast<void>((((result = s->WriteLong(w)) == kOK) && ...));
    return result;
}

// An unchecked downcast. It holds only if the function is registered in makeBehaviour() for kinds
// whose records are of class T.
template <class T>
T* as(CPcode* p)
{
    return static_cast<T*>(p);
}

Result logicalFunc(CPcode* p, CSpoolData* s)
{
    return words(s, word(0xA0, as<CPcodeLogicalFunc>(p)->rop, 0, 0));
}

Result mask1(CPcode* p, CSpoolData* s)
{
    return words(s, word(0xA1, as<CPcodeMask1>(p)->leftMask, 0, 0));
}

Result mask2(CPcode* p, CSpoolData* s)
{
    const auto* r = as<CPcodeMask2>(p);
    // The top mask shares the first word with the opcode, while the left mask takes a word of its
    // own.
    return words(s, halves(0xB100, r->topMask), static_cast<uint32_t>(r->leftMask));
}

Result putPattern(CPcode* p, CSpoolData* s)
{
    const auto* r = as<CPcodePutPattern>(p);
    // Number 5 with offset 0x12 becomes the single word 0xA3050012 in the short form, and
    // 0xB3000012 followed by 0x00000005 in the long form. The short form has just one byte for the
    // number.
    if (r->longForm) {
        return words(s, halves(0xB300, r->patternOffset), uint32_t{r->patternNumber});
    }
    return words(s, word(0xA3, r->patternNumber, 0, 0) | r->patternOffset);
}

Result background(CPcode* p, CSpoolData* s)
{
    const auto* r = as<CPcodeBackground>(p);
    return words(s, word(0xA5, r->bgType, 0, 0) | r->opaque);
}

// Plain colours name their target and position in the opcode (A6 to A9);
// the alpha form (B7) names them in its second and third bytes.
Result colour(CPcode* p, CSpoolData* s)
{
    const auto* r = as<CPcodeColour>(p);
    const IMRgbColor& c = r->color;
    if (r->opcode < 0xB0) {
        return words(s, word(static_cast<uint32_t>(r->opcode), c.red, c.green, c.blue));
    }
    // The record's opcodes 0xB7 to 0xBA carry both choices: B7 is target 0 position 0, B8 is 0 and
    // 1, B9 is 1 and 0, BA is 1 and 1. The stream has 0xB7 for all four, so the pair must be
    // written out.
    const uint32_t target = r->opcode >= 0xB9 ? 1 : 0;
    const uint32_t position = r->opcode == 0xB8 || r->opcode == 0xBA ? 1 : 0;
    return words(s, word(0xB7, target, position, 0), word(c.red, c.green, c.blue, c.extra));
}

Result putIndexColor(CPcode* p, CSpoolData* s)
{
    uint32_t palette = as<CPcodePalette>(p)->paletteNumber;
    // In gray page space the top bit of the 16-bit number is dropped: 0x8003 goes out as 0x0003.
    if (s->GetPageSpace() == kPageSpaceGray) {
        palette &= 0x7FFF;
    }
    return words(s, halves(0xAB00, palette));
}

Result deleteIndexColor(CPcode* p, CSpoolData* s)
{
    return words(s, halves(0xAD00, as<CPcodePalette>(p)->paletteNumber));
}

// For records that are an opcode and nothing else: bare<0x87> writes 0x87000000. The opcode is a
// template argument so that each instance is a plain function that fits the table.
template <uint32_t kOpcode>
Result bare(CPcode*, CSpoolData* s)
{
    return words(s, kOpcode << 24);
}

Result alphaBlend(CPcode* p, CSpoolData* s)
{
    // Any nonzero enable is written as 0xFFFF, not as its own value.
    return words(s, halves(0xBB00, as<CPcodeAlphaBlend>(p)->enable != 0 ? 0xFFFF : 0));
}

Result constAlphaBlend(CPcode* p, CSpoolData* s)
{
    return words(s, word(0xBC, 0, 0, as<CPcodeConstAlphaBlend>(p)->alpha));
}

Result alphaBlendTable(CPcode* p, CSpoolData* s)
{
    const auto* r = as<CPcodeAlphaBlendTable>(p);
    // Always two words: opcode, alpha and the red range, then the green and blue ranges, each as
    // low before high.
    return words(s, word(r->opcode, r->alpha, r->redMask.low, r->redMask.high),
                 word(r->greenMask.low, r->greenMask.high, r->blueMask.low, r->blueMask.high));
}

Result clearImage(CPcode* p, CSpoolData* s)
{
    // The number sits one byte above the bottom of the word: image 3 gives 0xC2000300.
    return words(s, word(0xC2, 0, 0, 0) | uint32_t{as<CPcodeClearImage>(p)->imageNumber} << 8);
}

// The separator closes the block before it (a band's first only announces)
// and announces the next with the size it was given.
Result codeSeparator(CPcode* p, CSpoolData* s)
{
    if (s->isFirstSeparator() != 0) {
        s->SetFirstSeparator(0);
    } else {
        // The old block has to be closed before the next is announced, and a failure here returns
        // without announcing it. Of three separators, the first only announces, while the second
        // and third each close and then announce.
        const Result result = s->PrintCodeBlock(CSpoolData::kBlockEnd);
        if (result != kOK) {
            return result;
        }
    }
    return s->PrintInitCode(as<CPcodeCodeSeparator>(p)->subSize);
}

// Writes nothing. The result differs from kOK although nothing failed, so a caller has to tell it
// from an error.
Result termination(CPcode*, CSpoolData*)
{
    return kEndOfList;
}

Result rectangle(CPcode* p, CSpoolData* s)
{
    const auto* r = as<CPcodeRectangle>(p);
    // Setting bit 0x40 lets one test match both 0x85 and 0xC5. Row 10, x 100, width 300 and height
    // 20 under 0x85 give 0x850A0064 and 0x012C1400. Any other opcode takes one word, with the
    // width in a single byte and no row or height.
    if ((r->opcode | 0x40) == 0xC5) {
        return words(s, word(r->opcode, r->bandRow, 0, 0) | r->x, word(0, 0, r->height, 0) | uint32_t{r->width} << 16);
    }
    return words(s, word(r->opcode, r->width, 0, 0) | r->x);
}

// A set's head, then each entry field by field, zeros to the next word; the
// entry buffer goes once the set is out (a set left part-way keeps it for
// the band's list to free).
template <class Entry, class WriteEntry>
Result entries(CPcodeSet* r, CSpoolData* s, uint32_t head, const Entry* e, uint32_t entryBytes, WriteEntry write)
{
    Result result = words(s, head);
    for (uint16_t i = 0; i < r->count && result == kOK; ++i) {
        result = write(e[i]);
    }
    if (result == kOK) {
        // entryBytes must be exactly what write puts out for one entry, because the padding is
        // computed from it and not from the bytes written. Three entries of 6 bytes make 18, so 2
        // zeros follow.
        const uint32_t bytes = entryBytes * r->count;
        result = s->WriteAdjustment(roundUp4(bytes) - bytes);
    }
    if (result == kOK) {
        // Frees the buffer that e points into, so neither this function nor its callers may read
        // the entries afterwards.
        releasePcode(r);
    }
    return result;
}

// In these sets the entries lie directly behind a PcodeSetHeader in the same buffer. Compressed
// line sets have no such header and do not come through here.
template <class Entry>
const Entry* entriesAfterHead(const CPcodeSet* r)
{
    return reinterpret_cast<const Entry*>(static_cast<const PcodeSetHeader*>(r->data) + 1);
}

Result rectset(CPcode* p, CSpoolData* s)
{
    auto* r = as<CPcodeSet>(p);
    return entries(r, s, halves(uint32_t{r->opcode} << 8, r->count), entriesAfterHead<PcodeRectsetData>(r), 6,
                   [s](const PcodeRectsetData& e) {
                       // An entry is 6 bytes: left and right as 16 bits each, then top and bottom
                       // as one byte each. Entries are not padded one by one, so every second one
                       // starts in the middle of a word.
                       const Result result = s->WriteShort(e.left);
                       return result == kOK ? s->WriteLong(halves(e.right, uint32_t{e.top} << 8 | e.bottom)) : result;
                   });
}

Result vset(CPcode* p, CSpoolData* s)
{
    auto* r = as<CPcodeSet>(p);
    return entries(r, s, halves(uint32_t{r->opcode} << 8, r->count), entriesAfterHead<PcodeVsetData>(r), 4,
                   [s](const PcodeVsetData& e) { return s->WriteLong(halves(e.x, uint32_t{e.row} << 8 | e.rows)); });
}

Result lset(CPcode* p, CSpoolData* s)
{
    auto* r = as<CPcodeSet>(p);
    const auto* e = entriesAfterHead<PcodeLsetData>(r);
    const uint32_t head = halves(uint32_t{r->opcode} << 8, r->count);
    // Matches 0x8D and 0xCD, whose entries hold the width in one byte. The other opcodes use 6
    // bytes, with a zero byte after the row and a 16-bit width.
    if ((r->opcode | 0x40) == 0xCD) {
        return entries(r, s, head, e, 4, [s](const PcodeLsetData& d) {
            // Without the mask, a width above 255 would change the row byte next to it.
            return s->WriteLong(halves(d.x, uint32_t{d.row} << 8 | (d.width & 0xFF)));
        });
    }
    return entries(r, s, head, e, 6, [s](const PcodeLsetData& d) {
        const Result result = s->WriteLong(halves(d.x, uint32_t{d.row} << 8));
        return result == kOK ? s->WriteShort(d.width) : result;
    });
}

Result cmplset(CPcode* p, CSpoolData* s)
{
    auto* r = as<CPcodeSet>(p);
    const auto* e = static_cast<const PcodeCMPLsetData*>(r->data);
    // The row is written once, in the head; the entries carry only x and width, as each belongs to
    // the row after the one before it.
    const uint32_t head = word(r->opcode, r->bandRow, 0, 0) | r->count;
    // Matches 0x9D and 0xDD, with 3 bytes an entry: five entries make 15 bytes and one zero
    // follows. The wide form has 4 bytes an entry and never needs padding.
    if ((r->opcode | 0x40) == 0xDD) {
        return entries(r, s, head, e, 3, [s](const PcodeCMPLsetData& d) {
            const Result result = s->WriteShort(d.x);
            return result == kOK ? s->WriteChar(static_cast<uint8_t>(d.width)) : result;
        });
    }
    return entries(r, s, head, e, 4, [s](const PcodeCMPLsetData& d) { return s->WriteLong(halves(d.x, d.width)); });
}

// Bytes of an uncompressed image piece by the type byte's upper nibble.
uint64_t imageBytes(uint8_t type, uint32_t width, uint32_t height)
{
    // Widened before multiplying so that a large width and height can't overflow 32 bits.
    const uint64_t pixels = uint64_t{width} * height;
    switch (type & 0xF0) {
    case 0x00:
        // One bit a pixel, each row filled up to a whole byte: 10 columns by 3 rows take 2 x 3 = 6
        // bytes, not 4.
        return uint64_t{(width + 7) / 8} * height;
    case 0x20:
    case 0x30:
    case 0x60:
    case 0x80:
    case 0x90:
    case 0xC0:
        return pixels;
    case 0x40:
    case 0x50:
    case 0xA0:
    case 0xB0:
        return pixels * 4;
    case 0xD0:
        return pixels * 2;
    default:
        // For an unlisted type imageData() then reads nothing from the data and writes the whole
        // counted size as zeros.
        return 0;
    }
}

// An image record's data: counted bytes (the record's size holds them
// rounded up to a word). Compressed data goes as its length word (rounded
// up where the record counts it so), the bytes behind it and zeros; data
// is read only as far as it reaches, never to a rounded length.
Result imageData(CSpoolData* s, const void* data, uint32_t counted, bool compressed, bool roundedWord, uint64_t held)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    Result result = kOK;
    uint32_t written = 0;
    if (compressed) {
        // The stored length includes its own 4-byte word, so 4 is the least it can be, and the
        // counted size is the most that may be read. The inner max keeps the upper bound from
        // falling below the lower one, which std::clamp does not allow.
        const uint32_t length = std::clamp<uint32_t>(compressedLength(data), 4, std::max<uint32_t>(counted, 4));
        // With 20 counted bytes and a length of 18, the word says 20 if rounded and 18 if not.
        // Either way 14 bytes follow it and then 2 zeros, since written keeps the true length.
        result = s->WriteLong(roundedWord ? roundUp4(length) : length);
        if (result == kOK) {
            result = s->WriteStrBuffer(bytes + 4, length - 4);
        }
        written = length;
    } else {
        // The smaller of what the pixels need and what the record counts, so neither limit is
        // passed.
        written = static_cast<uint32_t>(std::min<uint64_t>(held, counted));
        result = s->WriteStrBuffer(bytes, written);
    }
    // Fills the data up to the counted size in whole words, so that the stream position agrees
    // with the size the record was given even when the data is shorter.
    return result == kOK ? s->WriteAdjustment(roundUp4(counted) - written) : result;
}

Result image(CPcode* p, CSpoolData* s)
{
    const auto* r = as<CPcodeImage>(p);
    Result result = words(s, word(0x82, r->bandRow, 0, 0) | r->x, word(r->dataType, r->height, 0, 0) | r->width);
    if (result != kOK) {
        return result;
    }
    // A nonzero low nibble of the type marks compressed data. For plain data the readable size
    // comes from the dimensions and not from dataLength.
    return imageData(s, r->data, r->dataLength, (r->dataType & 0x0F) != 0, true,
                     imageBytes(r->dataType, r->width, r->height));
}

Result bitmap(CPcode* p, CSpoolData* s)
{
    const auto* r = as<CPcodeImage>(p);
    Result result = words(s, word(0x83, r->bandRow, 0, 0) | r->x, word(r->dataType, r->height, 0, 0) | r->width);
    if (result != kOK) {
        return result;
    }
    // Unlike an image, a bitmap is compressed only for type 0x0F, and its length word goes out
    // unrounded. The record's own length serves as both limits.
    return imageData(s, r->data, r->dataLength, r->dataType == 0x0F, false, r->dataLength);
}

Result scaledImage(CPcode* p, CSpoolData* s)
{
    const auto* r = as<CPcodeScaledImage>(p);
    // Four words before the data. The mask on x keeps a value outside 16 bits, such as a negative
    // one, from overwriting the row and opcode. In the second word, width 300, type 0x20 and
    // height 16 make 0x012C2010.
    const Result result =
        words(s, word(0x92, r->bandRow, 0, 0) | (r->x & 0xFFFF),
              halves(static_cast<uint32_t>(r->width), 0) | word(0, 0, r->dataType, static_cast<uint32_t>(r->height)),
              halves(static_cast<uint32_t>(r->xMagnify), static_cast<uint32_t>(r->yMagnify)),
              word(0, static_cast<uint32_t>(r->srcHeight), 0, 0) | (static_cast<uint32_t>(r->srcWidth) & 0xFFFF));
    if (result != kOK) {
        return result;
    }
    const bool compressed = (r->dataType & 0x0F) != 0;
    return imageData(s, r->data, r->dataLength, compressed, true, r->dataLength);
}

Result putImage(CPcode* p, CSpoolData* s)
{
    const auto* r = as<CPcodePutImage>(p);
    // Three words and no pixel data: the record refers to its image by cell number and gives the
    // row and column offsets into it.
    return words(s, word(0xC1, r->bandRow, 0, 0) | r->x, word(r->width, r->rows, r->rowOffset, 0),
                 halves(r->columnOffset, r->cellNumber));
}

// Builds the table that leads from a record's kind to the function writing it. The braces clear it
// first, so a kind that is not set here has a null entry, and a new kind needs its line below.
PcodeBehaviour makeBehaviour()
{
    PcodeBehaviour b{};
    const auto set = [&b](PcodeKind kind, PcodeBehaviour::Code code) { b.blockCode[static_cast<int>(kind)] = code; };
    set(PcodeKind::LogicalFunc, logicalFunc);
    set(PcodeKind::Mask1, mask1);
    set(PcodeKind::Mask2, mask2);
    set(PcodeKind::PutPattern, putPattern);
    set(PcodeKind::ClearPattern, bare<0xA4>);
    set(PcodeKind::Background, background);
    set(PcodeKind::ImageColor, colour);
    set(PcodeKind::PatternColor, colour);
    set(PcodeKind::PutIndexColor, putIndexColor);
    set(PcodeKind::ClearIndexColor, bare<0xAC>);
    set(PcodeKind::DeleteIndexColor, deleteIndexColor);
    set(PcodeKind::PageSpace, bare<0xAE>);
    set(PcodeKind::ClearImage, clearImage);
    set(PcodeKind::AlphaBlend, alphaBlend);
    set(PcodeKind::ConstAlphaBlend, constAlphaBlend);
    set(PcodeKind::AlphaBlendTable, alphaBlendTable);
    set(PcodeKind::CodeSeparator, codeSeparator);
    set(PcodeKind::BandEnd, bare<0x87>);
    set(PcodeKind::Termination, termination);
    set(PcodeKind::Image, image);
    set(PcodeKind::ScaledImage, scaledImage);
    set(PcodeKind::Bitmap, bitmap);
    set(PcodeKind::PutImage, putImage);
    // The _L kinds share the function of their plain form, because each function picks the entry
    // layout from the record's opcode and not from its kind.
    for (PcodeKind kind : {PcodeKind::Lset, PcodeKind::Lset_L}) {
        set(kind, lset);
    }
    for (PcodeKind kind : {PcodeKind::Vset, PcodeKind::Vset_L}) {
        set(kind, vset);
    }
    for (PcodeKind kind : {PcodeKind::CMPLset, PcodeKind::CMPLset_L}) {
        set(kind, cmplset);
    }
    for (PcodeKind kind : {PcodeKind::Rectset, PcodeKind::Rectset_L}) {
        set(kind, rectset);
    }
    for (PcodeKind kind : {PcodeKind::Rectangle, PcodeKind::Rectangle_L}) {
        set(kind, rectangle);
    }
    b.rules.subBlockLimit = kSubBlockLimit;
    b.rules.longPatternByNumber = true;
    b.rules.alphaSwitchRestatesColours = true;
    b.rules.kindPatternBackgroundOnly = true;
    b.rules.anyModeOpaque = true;
    b.rules.streamImageControls = true;
    return b;
}

}  // namespace

const PcodeBehaviour& streamBehaviour()
{
    // Built on the first call, which C++ makes safe across threads, and unchanged from then on, so
    // callers may keep the reference.
    static const PcodeBehaviour kBehaviour = makeBehaviour();
    return kBehaviour;
}

}  // namespace render::pcode
