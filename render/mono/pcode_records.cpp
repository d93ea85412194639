// The mono p-code records: sizes, stream bytes, painting and rectangle merging.

#include "render/mono/pcode_records.h"

#include <algorithm>

#include "render/core/memory.h"
#include "render/mono/band_compress.h"
#include "render/mono/pcode_global.h"
#include "render/mono/pcode_manager.h"
#include "render/mono/run_length.h"
#include "render/mono/spread_pc2m.h"
#include "render/mono/spread_rops.h"

namespace render::mono {

// Turns each kind of mono record into stream bytes or into marks on the band's raster. BlockCode()
// and SpreadCode() look the record's kind up in one constant table, so a record has a coding and a
// painting function side by side. Coding functions make room in the spool and then write big
// fields first; painting functions change the main state and, when present, the PGI state.
// GetSize() has to agree with what is coded, because the separators carry sums of it. The set
// elements checked here are walked in fixed steps of 6 or 4 bytes.
static_assert(sizeof(_lsetdata) == 6 && sizeof(PcodeVsetData) == 4 && sizeof(PcodeRectsetData) == 6 &&
              sizeof(_cmplsetdata) == 4);

const uint8_t ROP_table[16] = {0x0F, 0x07, 0x0B, 0x03, 0x0D, 0x05, 0x09, 0x01,
                               0x0E, 0x06, 0x0A, 0x02, 0x0C, 0x04, 0x08, 0x00};

// Converts the low nibble into the high half of the result and the high nibble into the low half.
// The stream gets this converted byte, while painting indexes its function table with the rop as
// recorded.
uint8_t DualRop(uint8_t rop)
{
    return static_cast<uint8_t>(ROP_table[rop & 0x0F] << 4 | ROP_table[rop >> 4]);
}

namespace {

// Bytes in front of the elements in a set's memory block, and also the size of the set's opcode
// word in the stream. CMPL sets have just the latter.
constexpr uint32_t kSetHeader = 4;
// Tells the caller of SetRect() to make a new record; it is not an error to pass on.
constexpr Result kNotMerged = 0xFFFF;

// Copied byte by byte, so the block needs no alignment. The value counts its own 4 bytes.
uint32_t lengthWord(const uint8_t* data)
{
    uint32_t length = 0;
    std::copy_n(data, sizeof length, reinterpret_cast<uint8_t*>(&length));
    return length;
}

// Returned as 32 bits because rows 0..255 make 256, which a byte cannot hold. A reversed pair
// gives 0.
uint32_t rowsOf(uint8_t y0, uint8_t y1)
{
    return y1 >= y0 ? uint32_t{y1} - y0 + 1 : 0;
}

// An unchecked cast: it holds because the table at the end sends each kind to functions for its
// own record type.
template <class Record>
Record* as(CPcode* record)
{
    return static_cast<Record*>(record);
}

// Makes room for the record's fixed words, flushing the chunk first when
// it lacks it.
Result room(CSpoolData* spool, uint32_t bytes)
{
    return spool->CheckPrintBuf(static_cast<int32_t>(bytes)) ? kOK : spool->PrintCodeBlock();
}

// Packs one stream word with b0 on top: 0xC0, 5 and 100 give 0xC0050064. The callers have made
// room for it before.
Result writeWord(CSpoolData* spool, uint8_t b0, uint8_t b1, uint16_t low)
{
    return spool->WriteLong(uint32_t{b0} << 24 | uint32_t{b1} << 16 | low);
}

// A plane's data part: its length word (rounded for REP3), the payload or the
// raw rows, then zero bytes to a multiple of 4.
Result writePlane(CSpoolData* spool, const uint8_t* data, uint8_t compression, uint32_t rows, uint32_t rowBytes,
                  bool roundWord)
{
    uint64_t bytes = uint64_t{rows} * rowBytes;
    const uint8_t* from = data;
    if (compression != kCompressNone) {
        const uint32_t length = lengthWord(data);
        // A shorter length could not even cover its own word, and the subtraction below would
        // wrap.
        if (length < 4) {
            return kBadArg;
        }
        // For a length of 14, a REP3 plane announces 16 and a glyph 14; both then send 10 payload
        // bytes and 2 zero bytes. Raw rows have no length word at all.
        const Result r = spool->WriteLongCheck(roundWord ? static_cast<uint32_t>(r4(length)) : length);
        if (r != kOK) {
            return r;
        }
        bytes = length - 4;
        from = data + 4;
    }
    // The spool takes a signed 32-bit count.
    if (bytes > INT32_MAX) {
        return kBadArg;
    }
    Result r = spool->WriteStrBuffer(from, static_cast<int32_t>(bytes));
    if (r == kOK) {
        r = spool->WriteAdjustment(static_cast<int32_t>(r4(bytes) - bytes));
    }
    return r;
}

Result codeLogicalFunc(CPcode* record, CMonoPcodeGlobal* global)
{
    CSpoolData* spool = global->GetPrinter();
    const Result r = room(spool, kSizeWord);
    return r != kOK ? r : writeWord(spool, 0xA0, DualRop(as<CPcodeLogicalFunc>(record)->rop), 0);
}

Result codeMask(CPcode* record, CMonoPcodeGlobal* global)
{
    const auto* m = as<CPcodeMask>(record);
    CSpoolData* spool = global->GetPrinter();
    Result r = room(spool, kSizeMask);
    if (r == kOK) {
        // The opcode fills the top byte, so only the low 24 bits of the first value fit beside it.
        r = spool->WriteLong(0xA1000000u | (m->first & 0xFFFFFFu));
    }
    return r != kOK ? r : spool->WriteLong(m->second);
}

// The 4-byte form up to phase 255, else opcode + 0x10 and the phase in a word.
Result codePhased(CSpoolData* spool, uint8_t opcode, int32_t phase, uint16_t number)
{
    // The short form has one byte for the phase. GetOPcode() and GetSize() test the same 255, and
    // the three must change together. With opcode 0xA2, phase 300 is sent as 0xB2 and the number,
    // then a word of 300.
    const bool longForm = phase > 255;
    Result r = room(spool, longForm ? kSizeLongPattern : kSizeWord);
    if (r != kOK) {
        return r;
    }
    if (!longForm) {
        return writeWord(spool, opcode, static_cast<uint8_t>(phase), number);
    }
    r = writeWord(spool, static_cast<uint8_t>(opcode + 0x10), 0, number);
    return r != kOK ? r : spool->WriteLong(static_cast<uint32_t>(phase));
}

Result codePatternMask(CPcode* record, CMonoPcodeGlobal* global)
{
    const auto* m = as<CPcodePatternMask>(record);
    return codePhased(global->GetPrinter(), 0xA2, m->phase, m->number);
}

Result codePutPattern(CPcode* record, CMonoPcodeGlobal* global)
{
    const auto* p = as<CPcodePutPattern>(record);
    return codePhased(global->GetPrinter(), p->opcode, p->phase, p->number);
}

Result codeBackground(CPcode* record, CMonoPcodeGlobal* global)
{
    const auto* b = as<CPcodeBackground>(record);
    CSpoolData* spool = global->GetPrinter();
    const Result r = room(spool, kSizeWord);
    return r != kOK ? r : writeWord(spool, 0xA3, b->bgType, b->value);
}

// For kinds that consist of their opcode alone; the other three bytes are 0.
Result codeOpcodeWord(CPcode* record, CMonoPcodeGlobal* global)
{
    CSpoolData* spool = global->GetPrinter();
    const Result r = room(spool, kSizeWord);
    return r != kOK ? r : writeWord(spool, GetOPcode(as<CPcode>(record)), 0, 0);
}

Result codeClearImage(CPcode* record, CMonoPcodeGlobal* global)
{
    const uint16_t number = as<CPcodeClearImage>(record)->number;
    CSpoolData* spool = global->GetPrinter();
    Result r = room(spool, kSizeWord);
    if (r == kOK) {
        r = writeWord(spool, 0xAA, 0, number);
    }
    // The cache entry goes after its word has been written, so a failed write leaves it in place.
    // The 1 marks this path; painting passes 0.
    if (r == kOK) {
        global->PcodeDeleteImageCache(number, 1);
    }
    return r;
}

// Writes nothing. The record stands behind the one that used the block, whose bytes have been sent
// by now.
Result codeReleaseArea(CPcode* record, CMonoPcodeGlobal*)
{
    ReleasePcode(record);
    return kOK;
}

Result codeChar(CPcode* record, CMonoPcodeGlobal* global)
{
    const auto* c = as<CPcodeChar>(record);
    CSpoolData* spool = global->GetPrinter();
    const bool compressed = c->compression != kCompressNone;
    // Room is made for the fixed words and the length word alone; the rows go through the spool's
    // buffer write, whatever their length.
    Result r = room(spool, kCharHeader + (compressed ? 4 : 0));
    if (r == kOK) {
        r = writeWord(spool, 0xC0, c->y0, c->x0);
    }
    if (r == kOK) {
        r = writeWord(spool, c->compression, c->y1, c->x1);
    }
    if (r == kOK) {
        // A glyph sends its row length in the upper half of a third word, which the bitmap records
        // do not have.
        r = spool->WriteLong(uint32_t{c->rowBytes} << 16);
    }
    return r != kOK ? r : writePlane(spool, c->data, c->compression, rowsOf(c->y0, c->y1), c->rowBytes, false);
}

Result codeBitmap(CPcode* record, CMonoPcodeGlobal* global)
{
    const auto* b = as<CPcodeBitmap>(record);
    CSpoolData* spool = global->GetPrinter();
    const bool compressed = b->compression != kCompressNone;
    Result r = room(spool, kBitmapHeader + (compressed ? 4 : 0));
    if (r == kOK) {
        r = writeWord(spool, 0xC1, b->y0, b->x0);
    }
    if (r == kOK) {
        r = writeWord(spool, b->compression, b->y1, b->x1);
    }
    // Takes the rounded length word, unlike a glyph.
    return r != kOK ? r : writePlane(spool, b->data, b->compression, rowsOf(b->y0, b->y1), b->rowBytes, true);
}

Result codePGIBitmap(CPcode* record, CMonoPcodeGlobal* global)
{
    const auto* b = as<CPcodePGIBitmap>(record);
    CSpoolData* spool = global->GetPrinter();
    // The high nibble belongs to the first plane and the low one to the second, as
    // MakePcodePGIBitmap() packs them.
    const auto first = static_cast<uint8_t>(b->compression >> 4);
    const auto second = static_cast<uint8_t>(b->compression & 0x0F);
    // Each compressed plane adds a length word of 4 bytes.
    Result r = room(spool, kBitmapHeader + (first != 0 ? 4 : 0) + (second != 0 ? 4 : 0));
    if (r == kOK) {
        r = writeWord(spool, 0xC3, b->y0, b->x0);
    }
    if (r == kOK) {
        r = writeWord(spool, b->compression, b->y1, b->x1);
    }
    const uint32_t rows = rowsOf(b->y0, b->y1);
    if (r == kOK) {
        r = writePlane(spool, b->data, first, rows, b->rowBytes, true);
    }
    // The second plane follows the padded first one, so it starts on a multiple of 4.
    return r != kOK ? r : writePlane(spool, b->data2, second, rows, b->rowBytes, true);
}

// The set records' elements go through the checked writes: a set too long
// for one chunk flushes as it goes instead of running past the buffer.
Result codeSetElements(CPcodeSet* s, CSpoolData* spool)
{
    // Elements are sent field by field, as their order in the stream need not be that in memory.
    // The first failed write stops the loop.
    Result r = kOK;
    const uint8_t* at = s->data;
    switch (s->monoKind) {
    case MonoKind::Lset:
    case MonoKind::Lset_L:
        for (uint16_t i = 0; i < s->count && r == kOK; ++i) {
            _lsetdata e;
            std::copy_n(at + kSetHeader + 6u * i, sizeof e, reinterpret_cast<uint8_t*>(&e));
            r = spool->WriteShortCheck(e.x0);
            if (r == kOK) {
                // The row fills the upper byte of its half word: row 7 is sent as 0x0700.
                r = spool->WriteShortCheck(static_cast<uint16_t>(e.row << 8));
            }
            if (r == kOK) {
                r = spool->WriteShortCheck(e.x1);
            }
        }
        // An odd count leaves the stream 2 bytes short of a word: 3 lines are 18 bytes and get 2
        // zero bytes.
        return r != kOK ? r : spool->WriteAdjustment(static_cast<int32_t>(r4(6u * s->count) - 6u * s->count));
    case MonoKind::Vset:
    case MonoKind::Vset_L:
        for (uint16_t i = 0; i < s->count && r == kOK; ++i) {
            PcodeVsetData e;
            std::copy_n(at + kSetHeader + 4u * i, sizeof e, reinterpret_cast<uint8_t*>(&e));
            // Two bytes share the first half word; with 4 bytes per element no padding is needed.
            r = spool->WriteShortCheck(static_cast<uint16_t>(e.row << 8 | e.rows));
            if (r == kOK) {
                r = spool->WriteShortCheck(e.x);
            }
        }
        return r;
    case MonoKind::CMPLset:
    case MonoKind::CMPLset_L:
        for (uint16_t i = 0; i < s->count && r == kOK; ++i) {
            _cmplsetdata e;
            // No header is skipped here: CMPL elements start at the beginning of the block, and
            // their common row has gone out in the set's opcode word.
            std::copy_n(at + 4u * i, sizeof e, reinterpret_cast<uint8_t*>(&e));
            r = spool->WriteShortCheck(e.x0);
            if (r == kOK) {
                r = spool->WriteShortCheck(e.x1);
            }
        }
        return r;
    // Takes both Rectset kinds. The two columns come first, then top and bottom share a half word.
    default:
        for (uint16_t i = 0; i < s->count && r == kOK; ++i) {
            PcodeRectsetData e;
            std::copy_n(at + kSetHeader + 6u * i, sizeof e, reinterpret_cast<uint8_t*>(&e));
            r = spool->WriteShortCheck(e.left);
            if (r == kOK) {
                r = spool->WriteShortCheck(e.right);
            }
            if (r == kOK) {
                r = spool->WriteShortCheck(static_cast<uint16_t>(e.top << 8 | e.bottom));
            }
        }
        return r != kOK ? r : spool->WriteAdjustment(static_cast<int32_t>(r4(6u * s->count) - 6u * s->count));
    }
}

Result codeSet(CPcode* record, CMonoPcodeGlobal* global)
{
    auto* s = as<CPcodeSet>(record);
    CSpoolData* spool = global->GetPrinter();
    const bool rectset = s->monoKind == MonoKind::Rectset || s->monoKind == MonoKind::Rectset_L;
    const bool lset = s->monoKind == MonoKind::Lset || s->monoKind == MonoKind::Lset_L;
    // Lsets and Rectsets ask for room for the whole set, so a set that fits a chunk is not split;
    // the others ask for their opcode word alone.
    const uint32_t fixed = lset || rectset ? kSetHeader + std::min(6u * s->count, CSpoolData::kChunkBytes) : kSetHeader;
    // The header added to a full chunk would ask for more than a chunk can hold, hence the second
    // limit.
    Result r = room(spool, std::min(fixed, CSpoolData::kChunkBytes));
    if (r == kOK) {
        // CMPL spans share one row, which is sent here instead of with each span.
        const uint8_t b1 = s->monoKind == MonoKind::CMPLset || s->monoKind == MonoKind::CMPLset_L ? s->row : 0;
        r = writeWord(spool, GetOPcode(s), b1, s->count);
    }
    if (r == kOK && s->data != nullptr) {
        r = codeSetElements(s, spool);
    }
    // Done after success and failure alike. The data pointer is cleared, so the set has no
    // elements left for a second writing.
    ReleasePcode(s);
    return r;
}

Result codeRectangle1(CPcode* record, CMonoPcodeGlobal* global)
{
    const auto* q = as<CPcodeRectangle1>(record);
    CSpoolData* spool = global->GetPrinter();
    Result r = room(spool, kSizeRectangle1);
    if (r == kOK) {
        r = writeWord(spool, 0xC6, q->y0, q->x0);
    }
    // The last column is in the upper half and the last row in the byte below: column 99 and row
    // 31 give 0x00631F00.
    return r != kOK ? r : spool->WriteLong(uint32_t{q->x1} << 16 | uint32_t{q->y1} << 8);
}

Result codeRectangle2(CPcode* record, CMonoPcodeGlobal* global)
{
    const auto* q = as<CPcodeRectangle2>(record);
    CSpoolData* spool = global->GetPrinter();
    const Result r = room(spool, kSizeWord);
    // Width and first column are enough, since a strip covers the full band height.
    return r != kOK ? r : writeWord(spool, 0xCD, q->width, q->x0);
}

// Sends just the placement, the source position in the cell and the image's number; the image's
// rows are not part of the record.
Result codeBitmapCache(CPcode* record, CMonoPcodeGlobal* global)
{
    const auto* c = as<CPcodeBitmapCache>(record);
    CSpoolData* spool = global->GetPrinter();
    Result r = room(spool, kSizeBitmapCache);
    if (r == kOK) {
        r = writeWord(spool, 0xC7, c->y0, c->x0);
    }
    if (r == kOK) {
        r = spool->WriteLong(uint32_t{c->x1} << 16 | uint32_t{c->y1} << 8 | c->srcRow);
    }
    return r != kOK ? r : spool->WriteLong(uint32_t{c->srcColumn} << 16 | c->number);
}

// A separator ends the sub-block before it: its last chunk goes out first.
Result codeSeparator(CPcode* record, CMonoPcodeGlobal* global)
{
    CSpoolData* spool = global->GetPrinter();
    // With nothing pending there is no block to close, as may be the case for a band's first
    // separator.
    if (spool->GetSize() != 0) {
        const Result r = spool->closeBlock();
        if (r != kOK) {
            return r;
        }
    }
    // The size was filled in after the record was made, by PcodeLimitOver() or PrepareEndBand(),
    // so those have to run before the list is written.
    return spool->PrintInitBand(static_cast<int32_t>(as<CPcodeCodeSeparator>(record)->size), global->GetBandNumber());
}

// Writes no bytes; the result ends the walk in PcodeWriteCode(), which reports it as success.
Result codeTermination(CPcode*, CMonoPcodeGlobal*)
{
    return kEndOfList;
}

// Painting.

// Applies fn to the main state and, when there is one, to the PGI state.
template <class Fn>
void bothStates(CPcodeManager* manager, Fn&& fn)
{
    // The main state is not tested, so it must exist before any painting function runs; the
    // manager makes it before it walks the list.
    fn(manager->GetSMode());
    if (manager->GetSModePGI() != nullptr) {
        fn(manager->GetSModePGI());
    }
}

// For records that matter to the printer's stream alone, such as separators and pattern clears.
Result spreadNothing(CPcode*, CPcodeManager*)
{
    return kOK;
}

Result spreadEnd(CPcode*, CPcodeManager*)
{
    return kEndOfList;
}

Result spreadLogicalFunc(CPcode* record, CPcodeManager* manager)
{
    // The function is looked up once and then set in both states, so the two planes go on with the
    // same operation.
    const GrayRop f = logicalFuncTable[as<CPcodeLogicalFunc>(record)->rop];
    bothStates(manager, [f](SpreadMode* mode) { mode->logicalFunc = f; });
    return kOK;
}

Result spreadMask(CPcode* record, CPcodeManager* manager)
{
    // The offset stays in force for later sources until something sets it again; the record's
    // second value is not used here.
    const auto offset = static_cast<int32_t>(as<CPcodeMask>(record)->first);
    bothStates(manager, [offset](SpreadMode* mode) { mode->srcColumnOffset = offset; });
    return kOK;
}

Result spreadBackground(CPcode* record, CPcodeManager* manager)
{
    const auto* b = as<CPcodeBackground>(record);
    const int32_t opaque = b->value != 0 ? 1 : 0;
    // Type 1 sets how the pattern's background is treated, and any other type sets it for the
    // source.
    bothStates(manager,
               [b, opaque](SpreadMode* mode) { (b->bgType == 1 ? mode->patternOpaque : mode->srcOpaque) = opaque; });
    return kOK;
}

IMSrcColor SpreadMode::*slotOf(uint8_t opcode)
{
    // Clearing bit 0x10 brings a long-phase opcode back to its short form, so 0xB2 selects the
    // same slot as 0xA2.
    switch (opcode & 0xEF) {
    case kOpSrcColor:
    case kOpPGISrcColor:
        return &SpreadMode::srcColor;
    case kOpPattern:
    case kOpPGIPattern:
        return &SpreadMode::pattern;
    default:
        return &SpreadMode::mask;
    }
}

// The tile's bytes are not copied: the slot points into the register's entry. The row length is
// the width in whole bytes, so 32 dots give 4.
IMSrcColor tileOf(const PatternEntry& entry, uint8_t* tile, int32_t phase)
{
    return IMSrcColor{tile, static_cast<uint16_t>(phase), entry.height, static_cast<uint16_t>(entry.width / 8)};
}

// An unknown number gives kBadArg and changes nothing. In a kept list that error ends the
// painting, and PcodeSpread() gives the band up.
Result spreadTile(CPcodeManager* manager, uint8_t opcode, uint16_t number, int32_t phase)
{
    const PatternEntry* entry = SearchPatternRegister(manager->GetPcodeGlobal()->GetPTRegister(), number);
    if (entry == nullptr) {
        return kBadArg;
    }
    const IMSrcColor slot = tileOf(*entry, entry->data, phase);
    IMSrcColor SpreadMode::*member = slotOf(opcode);
    bothStates(manager, [&](SpreadMode* mode) { mode->*member = slot; });
    return kOK;
}

Result spreadPutPattern(CPcode* record, CPcodeManager* manager)
{
    const auto* p = as<CPcodePutPattern>(record);
    return spreadTile(manager, p->opcode, p->number, p->phase);
}

Result spreadPatternMask(CPcode* record, CPcodeManager* manager)
{
    const auto* m = as<CPcodePatternMask>(record);
    return spreadTile(manager, 0xA2, m->number, m->phase);
}

// The PGI state, made from the main one (with its raster) when missing.
SpreadMode* pgiState(CPcodeManager* manager)
{
    // The copy includes what the main raster holds so far, so this must be called before anything
    // is painted into the main plane alone. The result is null when the copy cannot be made.
    if (manager->GetSModePGI() == nullptr) {
        manager->SetSModePGI(VORAExpandCopyArea(manager->GetSMode()));
    }
    return manager->GetSModePGI();
}

Result spreadPGIPattern(CPcode* record, CPcodeManager* manager)
{
    const auto* p = as<CPcodePGIPattern>(record);
    const PatternEntry* entry = SearchPatternRegister(manager->GetPcodeGlobal()->GetPGIPTRegister(), p->number);
    // Tested before the second state is asked for, so a wrong number does not create a plane.
    if (entry == nullptr) {
        return kBadArg;
    }
    SpreadMode* second = pgiState(manager);
    if (second == nullptr) {
        return kMemFull;
    }
    IMSrcColor SpreadMode::*member = slotOf(p->opcode);
    // Each plane gets its own tile of the same entry, with the same phase and the same slot.
    manager->GetSMode()->*member = tileOf(*entry, entry->data, p->phase);
    second->*member = tileOf(*entry, entry->data2, p->phase);
    return kOK;
}

Result spreadClearImage(CPcode* record, CPcodeManager* manager)
{
    // The 0 sets this apart from the stream path, which passes 1 once its clear word is written.
    manager->GetPcodeGlobal()->PcodeDeleteImageCache(as<CPcodeClearImage>(record)->number, 0);
    return kOK;
}

Result spreadReleaseArea(CPcode* record, CPcodeManager*)
{
    // By list order, the record that used this block has been painted already.
    ReleasePcode(record);
    return kOK;
}

// Rows decoded for painting: the record's own rows, or a decoded copy.
class Plane {
public:
    Plane() = default;
    ~Plane()
    {
        // Just the heap copy is freed; borrowed rows belong to a record or a cache cell and the
        // work buffer to the job.
        if (owned_) {
            VORAMem_Free(bytes_);
        }
    }
    // A copied object would free the same rows twice.
    Plane(const Plane&) = delete;
    Plane& operator=(const Plane&) = delete;

    const uint8_t* bytes() const { return bytes_; }
    uint32_t rowBytes() const { return rowBytes_; }
    void borrow(const uint8_t* data, uint32_t rowBytes)
    {
        // The cast is for storage alone: borrowed rows must not be changed, so writable() is meant
        // for use after allocate().
        bytes_ = const_cast<uint8_t*>(data);
        rowBytes_ = rowBytes;
    }
    // size bytes zero-filled, from the work buffer when it is big enough.
    bool allocate(uint64_t size, uint32_t rowBytes, uint8_t* work, uint64_t workSize)
    {
        rowBytes_ = rowBytes;
        // The work buffer is shared, so a second Plane that takes it writes over the first one's
        // rows.
        if (work != nullptr && size <= workSize) {
            // The buffer still holds rows from earlier use, which must not show through where the
            // decoder writes nothing.
            std::fill_n(work, size, 0);
            bytes_ = work;
            return true;
        }
        if (size > UINT32_MAX) {
            return false;
        }
        bytes_ = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(size), 1));
        // A failed allocation leaves nothing owned and returns false.
        owned_ = bytes_ != nullptr;
        return owned_;
    }
    uint8_t* writable() { return bytes_; }

private:
    uint8_t* bytes_ = nullptr;
    uint32_t rowBytes_ = 0;
    bool owned_ = false;
};

// Run-length rows (width dots, rows of rowBytes) into a new buffer.
Result decodeRunLength(Plane& plane, const uint8_t* data, uint32_t width, uint32_t rows, uint32_t rowBytes)
{
    const uint32_t length = lengthWord(data);
    const uint64_t size = uint64_t{rows} * rowBytes;
    // The length counts its own word, so anything below 4 would wrap in the subtraction below.
    if (length < 4) {
        return kBadArg;
    }
    // A null work buffer forces a heap block for run-length rows.
    if (!plane.allocate(size, rowBytes, nullptr, 0)) {
        return kMemFull;
    }
    Runlength_decompress(static_cast<int32_t>(width), static_cast<int32_t>(rows), static_cast<int32_t>(rowBytes),
                         data + 4, length - 4, plane.writable(), size);
    return kOK;
}

// A plane's rows for painting: REP3 data decoded (into the job's work buffer
// when it holds the rows and the decoder's work row), raw rows as they are.
Result planeRows(Plane& plane, CMonoPcodeGlobal* global, const uint8_t* data, uint8_t compression, uint32_t rows,
                 uint32_t rowBytes)
{
    // Every other compression value is taken as raw rows, which are used in place.
    if (compression != kCompressREP3) {
        plane.borrow(data, rowBytes);
        return kOK;
    }
    const uint32_t length = lengthWord(data);
    if (length < 4) {
        return kBadArg;
    }
    // Decoded rows are spaced at a multiple of 4 bytes: 13 bytes become 16.
    const auto pitch = static_cast<uint32_t>(r4(rowBytes));
    const uint64_t area = uint64_t{pitch} * rows;
    // One more row of rowBytes serves the decoder as work space: 10 rows of 13 bytes need 160 + 13
    // = 173.
    const uint64_t size = area + rowBytes;
    // Rows times row bytes of the band, the same product the manager uses for this buffer when
    // compressing.
    const uint64_t workSize = static_cast<uint64_t>(std::max(global->GetWidthRow(), 0)) *
                              static_cast<uint64_t>(std::max(global->GetBandHeight(), 0));
    // The decoder takes the area as a signed 32-bit value.
    if (area > INT32_MAX || !plane.allocate(size, pitch, global->GetWorkBuf(), workSize)) {
        return kMemFull;
    }
    REP3_decompress(data + 4, static_cast<int32_t>(rowBytes * 8), static_cast<int32_t>(rows), plane.writable(),
                    static_cast<int32_t>(area), length - 4, size);
    return kOK;
}

IMBitmap bitmapOf(const Plane& plane, uint8_t y0, uint8_t y1, uint16_t x0, uint16_t x1)
{
    // The row length comes from the plane, not from the record, because decoded REP3 rows may be
    // spaced wider.
    return IMBitmap{plane.bytes(), static_cast<uint16_t>(plane.rowBytes()), y0, y1, x0, x1};
}

Result spreadChar(CPcode* record, CPcodeManager* manager)
{
    const auto* c = as<CPcodeChar>(record);
    Plane plane;
    // The width below cannot wrap, as MakePcodeChar() compresses a glyph only when x1 is not left
    // of x0.
    if (c->compression == kCompressRunLength) {
        const Result r =
            decodeRunLength(plane, c->data, uint32_t{c->x1} - c->x0 + 1, rowsOf(c->y0, c->y1), c->rowBytes);
        if (r != kOK) {
            return r;
        }
    } else {
        plane.borrow(c->data, c->rowBytes);
    }
    const IMBitmap glyph = bitmapOf(plane, c->y0, c->y1, c->x0, c->x1);
    bothStates(manager, [&glyph](SpreadMode* mode) { pc2m::spread().imCharSpread(mode, &glyph); });
    // Notes that the band has had something painted; the manager's SpreadCode() sets it to 0
    // before the walk.
    manager->SetInBand(1);
    return kOK;
}

Result spreadBitmap(CPcode* record, CPcodeManager* manager)
{
    const auto* b = as<CPcodeBitmap>(record);
    Plane plane;
    const Result r =
        planeRows(plane, manager->GetPcodeGlobal(), b->data, b->compression, rowsOf(b->y0, b->y1), b->rowBytes);
    if (r != kOK) {
        return r;
    }
    const IMBitmap bitmap = bitmapOf(plane, b->y0, b->y1, b->x0, b->x1);
    bothStates(manager, [&bitmap](SpreadMode* mode) { pc2m::spread().imBitmapSpread(mode, &bitmap); });
    manager->SetInBand(1);
    return kOK;
}

Result spreadPGIBitmap(CPcode* record, CPcodeManager* manager)
{
    const auto* b = as<CPcodePGIBitmap>(record);
    // Asked for before any row is painted, so that the copied raster does not include this
    // bitmap's first plane.
    SpreadMode* second = pgiState(manager);
    if (second == nullptr) {
        return kMemFull;
    }
    const uint32_t rows = rowsOf(b->y0, b->y1);
    // The work buffer serves one plane at a time.
    {
        Plane plane;
        // The high nibble is the first plane's compression.
        const Result r = planeRows(plane, manager->GetPcodeGlobal(), b->data, b->compression >> 4, rows, b->rowBytes);
        if (r != kOK) {
            return r;
        }
        const IMBitmap bitmap = bitmapOf(plane, b->y0, b->y1, b->x0, b->x1);
        pc2m::spread().imBitmapSpread(manager->GetSMode(), &bitmap);
    }
    Plane plane;
    // The first Plane is gone by now, so this one may decode into the same work buffer.
    const Result r = planeRows(plane, manager->GetPcodeGlobal(), b->data2, b->compression & 0x0F, rows, b->rowBytes);
    if (r != kOK) {
        return r;
    }
    const IMBitmap bitmap = bitmapOf(plane, b->y0, b->y1, b->x0, b->x1);
    pc2m::spread().imBitmapSpread(second, &bitmap);
    manager->SetInBand(1);
    return kOK;
}

// The cell's placement must lie inside the cell: a record reaching past it
// is refused and paints nothing.
Result spreadBitmapCache(CPcode* record, CPcodeManager* manager)
{
    const auto* c = as<CPcodeBitmapCache>(record);
    CMonoPcodeGlobal* global = manager->GetPcodeGlobal();
    const ImageCacheCell* cell = SearchImageCache(global->GetJobCache(), global->GetPageCache(), c->number);
    // An unknown number or a cell without rows cannot be painted; in a kept list this error costs
    // the whole band.
    if (cell == nullptr || cell->data == nullptr) {
        return kBadArg;
    }
    const uint32_t rows = rowsOf(c->y0, c->y1);
    const uint32_t width = c->x1 >= c->x0 ? uint32_t{c->x1} - c->x0 + 1 : 0;
    if (uint32_t{c->srcRow} + rows > cell->height || uint32_t{c->srcColumn} + width > cell->width) {
        return kBadArg;
    }
    // Bytes per cell row, rounded up: 100 dots give 107 / 8 = 13.
    const uint32_t rowBytes = (cell->width + 7u) / 8;
    Plane plane;
    if (cell->compression == kCompressRunLength) {
        // The whole cell is decoded, even when the placement needs a part of it, since the
        // placement may start at any row.
        const Result r = decodeRunLength(plane, cell->data, cell->width, cell->height, rowBytes);
        if (r != kOK) {
            return r;
        }
    } else {
        plane.borrow(cell->data, rowBytes);
    }
    // The source row is applied by moving the start of the rows, and the source column by the
    // offset set below.
    const IMBitmap glyph{
        plane.bytes() + size_t{c->srcRow} * rowBytes, static_cast<uint16_t>(rowBytes), c->y0, c->y1, c->x0, c->x1};
    bothStates(manager, [&](SpreadMode* mode) {
        mode->srcColumnOffset = c->srcColumn;
        pc2m::spread().imCharSpread(mode, &glyph);
        // Back to 0, so that the next glyph or bitmap starts at its own first column.
        mode->srcColumnOffset = 0;
    });
    manager->SetInBand(1);
    return kOK;
}

Result spreadSet(CPcode* record, CPcodeManager* manager)
{
    auto* s = as<CPcodeSet>(record);
    // A set without elements paints nothing but still goes through the release below.
    if (s->data != nullptr) {
        switch (s->monoKind) {
        case MonoKind::Lset:
        case MonoKind::Lset_L: {
            // The elements are used in place, right behind the 4 header bytes.
            const pc2m::IMPolyRaster list{s->count, reinterpret_cast<const _lsetdata*>(s->data + kSetHeader)};
            bothStates(manager, [&list](SpreadMode* mode) { pc2m::spread().imPolyRasterSpread(mode, &list); });
            break;
        }
        case MonoKind::Vset:
        case MonoKind::Vset_L: {
            // The spread's vertical list counts in one byte.
            const auto* lines = reinterpret_cast<const PcodeVsetData*>(s->data + kSetHeader);
            // 600 lines go out in lists of 255, 255 and 90.
            for (uint32_t done = 0; done < s->count; done += 255) {
                const pc2m::IMVerticalLine list{static_cast<uint8_t>(std::min<uint32_t>(s->count - done, 255)),
                                                lines + done};
                bothStates(manager, [&list](SpreadMode* mode) { pc2m::spread().imVerticalSpread(mode, &list); });
            }
            break;
        }
        case MonoKind::CMPLset:
        case MonoKind::CMPLset_L: {
            // The elements start at the block's first byte here, and the record supplies their
            // common row.
            const IMPolyRaster2 list{reinterpret_cast<const _cmplsetdata*>(s->data), s->count, s->row};
            bothStates(manager, [&list](SpreadMode* mode) { pc2m::spread().imCMPPolyRasterSpread(mode, &list); });
            break;
        }
        default: {
            const IMPolyRectangle list{s->count, reinterpret_cast<const PcodeRectsetData*>(s->data + kSetHeader)};
            bothStates(manager, [&list](SpreadMode* mode) { pc2m::imPolyRectangleSpread(mode, &list); });
            break;
        }
        }
    }
    // Frees the elements once both planes have used them. This also covers sets painted directly,
    // whose block makeSet() has handed over.
    ReleasePcode(s);
    manager->SetInBand(1);
    return kOK;
}

Result spreadRectangle1(CPcode* record, CPcodeManager* manager)
{
    const auto* q = as<CPcodeRectangle1>(record);
    const IMRectangle r{q->x0, q->x1, q->y0, q->y1};
    bothStates(manager, [&r](SpreadMode* mode) { pc2m::spread().imRectangleSpread(mode, &r); });
    manager->SetInBand(1);
    return kOK;
}

Result spreadRectangle2(CPcode* record, CPcodeManager* manager)
{
    const auto* q = as<CPcodeRectangle2>(record);
    const int32_t height = manager->GetPcodeGlobal()->GetBandHeight();
    // Column 100 with width 20 covers 100..119. The strip has no rows of its own, so it takes row
    // 0 to the band's last, held to what a byte can store.
    const IMRectangle r{q->x0, static_cast<uint16_t>(q->x0 + q->width - 1), 0,
                        static_cast<uint8_t>(std::clamp(height - 1, 0, 255))};
    bothStates(manager, [&r](SpreadMode* mode) { pc2m::spread().imRectangleSpread(mode, &r); });
    manager->SetInBand(1);
    return kOK;
}

constexpr PcodeBehaviour makeBehaviour()
{
    // Starts with all entries null. A kind added without a set() line keeps null functions, which
    // BlockCode() and SpreadCode() would then call.
    PcodeBehaviour b{};
    const auto set = [&b](MonoKind kind, PcodeBehaviour::Spread spread, PcodeBehaviour::Code code) {
        b.spreadCode[static_cast<int>(kind)] = spread;
        b.blockCode[static_cast<int>(kind)] = code;
    };
    set(MonoKind::LogicalFunc, spreadLogicalFunc, codeLogicalFunc);
    set(MonoKind::Mask, spreadMask, codeMask);
    set(MonoKind::PatternMask, spreadPatternMask, codePatternMask);
    set(MonoKind::Background, spreadBackground, codeBackground);
    set(MonoKind::PutPattern, spreadPutPattern, codePutPattern);
    set(MonoKind::PGIPattern, spreadPGIPattern, codePutPattern);
    set(MonoKind::ClearPattern, spreadNothing, codeOpcodeWord);
    set(MonoKind::ClearPGIPattern, spreadNothing, codeOpcodeWord);
    set(MonoKind::ClearImage, spreadClearImage, codeClearImage);
    set(MonoKind::ReleaseArea, spreadReleaseArea, codeReleaseArea);
    set(MonoKind::Char, spreadChar, codeChar);
    set(MonoKind::Bitmap, spreadBitmap, codeBitmap);
    set(MonoKind::PGIBitmap, spreadPGIBitmap, codePGIBitmap);
    // All eight set kinds share one pair of functions, which tell them apart by monoKind.
    for (MonoKind kind : {MonoKind::Lset, MonoKind::Vset, MonoKind::CMPLset, MonoKind::Rectset, MonoKind::Lset_L,
                          MonoKind::Vset_L, MonoKind::CMPLset_L, MonoKind::Rectset_L}) {
        set(kind, spreadSet, codeSet);
    }
    set(MonoKind::BitmapCache, spreadBitmapCache, codeBitmapCache);
    set(MonoKind::Rectangle1, spreadRectangle1, codeRectangle1);
    set(MonoKind::Rectangle2, spreadRectangle2, codeRectangle2);
    set(MonoKind::BandEnd, spreadEnd, codeOpcodeWord);
    set(MonoKind::CodeSeparator, spreadNothing, codeSeparator);
    set(MonoKind::Termination, spreadEnd, codeTermination);
    return b;
}

// Built at compile time, so the table is ready before any code runs and cannot change.
constexpr PcodeBehaviour kBehaviour = makeBehaviour();

}  // namespace

// The bytes a plane takes before padding. A compressed block's word counts itself, so nothing is
// added for it; raw rows have no word.
uint32_t PlaneLength(const uint8_t* data, uint8_t compression, uint32_t rows, uint32_t rowBytes)
{
    return compression != kCompressNone ? lengthWord(data) : rows * rowBytes;
}

// Used when coding sets and opcode-only records. Other coding functions spell their opcode out
// themselves, so a change here must be made there too.
uint8_t GetOPcode(const CPcode* record)
{
    switch (record->monoKind) {
    case MonoKind::LogicalFunc:
        return 0xA0;
    case MonoKind::Mask:
        return 0xA1;
    case MonoKind::PatternMask:
        return static_cast<const CPcodePatternMask*>(record)->phase > 255 ? 0xB2 : 0xA2;
    case MonoKind::Background:
        return 0xA3;
    case MonoKind::PutPattern:
    case MonoKind::PGIPattern: {
        const auto* p = static_cast<const CPcodePutPattern*>(record);
        return static_cast<uint8_t>(p->phase > 255 ? p->opcode + 0x10 : p->opcode);
    }
    case MonoKind::ClearPattern:
        return 0xA8;
    case MonoKind::ClearPGIPattern:
        return 0xA9;
    case MonoKind::ClearImage:
        return 0xAA;
    case MonoKind::ReleaseArea:
        return 0xD4;
    case MonoKind::Char:
        return 0xC0;
    case MonoKind::Bitmap:
        return 0xC1;
    case MonoKind::PGIBitmap:
        return 0xC3;
    case MonoKind::Lset:
    case MonoKind::Lset_L:
        // Lsets use the opcode kept in the record; the other sets have theirs fixed below,
        // whatever the record holds.
        return static_cast<const CPcodeSet*>(record)->opcode;
    case MonoKind::Vset:
    case MonoKind::Vset_L:
        return 0xC8;
    case MonoKind::CMPLset:
    case MonoKind::CMPLset_L:
        return 0xC9;
    case MonoKind::Rectset:
    case MonoKind::Rectset_L:
        return 0xCC;
    case MonoKind::BitmapCache:
        return 0xC7;
    case MonoKind::Rectangle1:
        return 0xC6;
    case MonoKind::Rectangle2:
        return 0xCD;
    case MonoKind::BandEnd:
        return 0xD2;
    case MonoKind::CodeSeparator:
        return 0xD3;
    case MonoKind::Termination:
    case MonoKind::Count:
        break;
    }
    // Answers for the end mark, which is not written to the stream with this value.
    return 0xCE;
}

// Gives a record's length in the stream, padding included. Compressed records must have their data
// in place first, because the length is read from the block.
uint32_t GetSize(const CPcode* record)
{
    switch (record->monoKind) {
    case MonoKind::Mask:
        return kSizeMask;
    case MonoKind::PatternMask:
        return static_cast<const CPcodePatternMask*>(record)->phase > 255 ? kSizeLongPattern : kSizeWord;
    case MonoKind::PutPattern:
    case MonoKind::PGIPattern:
        return static_cast<const CPcodePutPattern*>(record)->phase > 255 ? kSizeLongPattern : kSizeWord;
    case MonoKind::ReleaseArea:
        // A release area writes nothing.
        return 0;
    case MonoKind::Char:
    case MonoKind::Bitmap: {
        const auto* c = static_cast<const CPcodeChar*>(record);
        const uint32_t header = record->monoKind == MonoKind::Char ? kCharHeader : kBitmapHeader;
        // 3 raw rows of 5 bytes are 15, which count as 16 after the header.
        return header +
               static_cast<uint32_t>(r4(PlaneLength(c->data, c->compression, rowsOf(c->y0, c->y1), c->rowBytes)));
    }
    case MonoKind::PGIBitmap: {
        const auto* b = static_cast<const CPcodePGIBitmap*>(record);
        const uint32_t rows = rowsOf(b->y0, b->y1);
        // Each plane is padded by itself, as writePlane() does, so the two cannot be added first
        // and rounded once.
        return kBitmapHeader +
               static_cast<uint32_t>(r4(PlaneLength(b->data, b->compression >> 4, rows, b->rowBytes)) +
                                     r4(PlaneLength(b->data2, b->compression & 0x0F, rows, b->rowBytes)));
    }
    case MonoKind::Lset:
    case MonoKind::Lset_L:
    case MonoKind::Vset:
    case MonoKind::Vset_L:
    case MonoKind::CMPLset:
    case MonoKind::CMPLset_L:
        // elementBytes leaves out the header of the memory block, so the 4 added here is the
        // opcode word.
        return kSetHeader + static_cast<uint32_t>(r4(static_cast<const CPcodeSet*>(record)->elementBytes));
    case MonoKind::Rectset:
    case MonoKind::Rectset_L:
        // Worked out from the count: 3 rectangles give 4 + 20 = 24, as in MakePcodeRectset().
        return kSetHeader + static_cast<uint32_t>(r4(6u * static_cast<const CPcodeSet*>(record)->count));
    case MonoKind::BitmapCache:
        return kSizeBitmapCache;
    case MonoKind::Rectangle1:
        return kSizeRectangle1;
    case MonoKind::Termination:
        return kSizeTermination;
    // The remaining kinds are one word long.
    default:
        return kSizeWord;
    }
}

uint8_t GetCType(const CPcodeChar* record)
{
    return record->compression;
}

// Neither the kind nor the function is checked, so the record must have a kind with a table entry.
// Sets and release areas give up their blocks in this call.
Result BlockCode(CPcode* record, CMonoPcodeGlobal* global)
{
    return kBehaviour.blockCode[static_cast<int>(record->monoKind)](record, global);
}

// Serves both the walk over a kept list and records painted directly from the stack. Sets and
// release areas give up their blocks here as well.
Result SpreadCode(CPcode* record, CPcodeManager* manager)
{
    return kBehaviour.spreadCode[static_cast<int>(record->monoKind)](record, manager);
}

const PcodeBehaviour& pcodeBehaviour()
{
    return kBehaviour;
}

// Tries to let a kept rectangle cover a new one, and changes it just where the union is again a
// rectangle the record can express. kOK means no further record is needed.
Result SetRect(CPcode* record, uint16_t x0, uint16_t x1, uint8_t y0, uint8_t y1, int32_t bandHeight)
{
    if (record->monoKind == MonoKind::Rectangle1) {
        auto* q = static_cast<CPcodeRectangle1*>(record);
        // The new box lies inside the kept one, so nothing changes.
        if (q->y0 <= y0 && q->x0 <= x0 && q->y1 >= y1 && q->x1 >= x1) {
            return kOK;
        }
        // The new box covers the kept one and takes its place.
        if (y0 <= q->y0 && x0 <= q->x0 && y1 >= q->y1 && x1 >= q->x1) {
            q->x0 = x0;
            q->x1 = x1;
            q->y0 = y0;
            q->y1 = y1;
            return kOK;
        }
        // With equal columns the boxes may overlap or just touch: rows 0..9 followed by 10..19
        // pass because 10 <= 9 + 1, and become 0..19. A gap of one row is refused, as it would be
        // filled in.
        if (q->x0 == x0 && q->x1 == x1) {
            if (q->y0 <= y0 && y0 <= q->y1 + 1 && q->y1 < y1) {
                q->y1 = y1;
                return kOK;
            }
            // The same case upwards: a kept 10..19 and a new 0..9 also become 0..19.
            if (y0 < q->y0 && q->y0 <= y1 + 1 && y1 <= q->y1) {
                q->y0 = y0;
                return kOK;
            }
            return kNotMerged;
        }
        // With equal rows the same two tests apply to the columns, first to the right and then to
        // the left.
        if (q->y0 == y0 && q->y1 == y1) {
            if (q->x0 <= x0 && x0 <= q->x1 + 1 && q->x1 < x1) {
                q->x1 = x1;
                return kOK;
            }
            if (x0 < q->x0 && q->x0 <= x1 + 1 && x1 <= q->x1) {
                q->x0 = x0;
                return kOK;
            }
        }
        return kNotMerged;
    }
    if (record->monoKind != MonoKind::Rectangle2) {
        return kNotMerged;
    }
    auto* s = static_cast<CPcodeRectangle2*>(record);
    const int32_t X = s->x0;
    const int32_t W = s->width;
    // A strip can take in just what is a strip itself: at most 255 dots wide and as high as the
    // band.
    if (int32_t{x1} - x0 + 1 > 255 || int32_t{y1} - y0 + 1 != bandHeight) {
        return kNotMerged;
    }
    // Grows to the right when the new columns start inside the strip or touch its end. A strip at
    // 100 of width 50 and new columns 150..169 give width 70.
    if (X <= x0 && x0 <= X + W && x1 + 1 > X + W) {
        // The joined width has to fit the record's one-byte field.
        if (x1 + 1 - X > 255) {
            return kNotMerged;
        }
        s->width = static_cast<uint8_t>(x1 - X + 1);
        return kOK;
    }
    // What is left is growth to the left, where the new columns must reach the strip without
    // passing its right end. A strip at 100 of width 50 and new columns 80..99 give 150 - 80 = 70.
    if (X < x0 || x1 + 1 < X || x1 + 1 > X + W || X + W - x0 > 255) {
        return kNotMerged;
    }
    s->width = static_cast<uint8_t>(X + W - x0);
    s->x0 = x0;
    return kOK;
}

// Frees the heap block a record owns, not the record, which belongs to the arena or the stack.
// Pointers are cleared so that writing or painting and the later dropChain() may both release the
// same record.
void ReleasePcode(CPcode* record)
{
    switch (record->monoKind) {
    case MonoKind::Lset:
    case MonoKind::Vset:
    case MonoKind::CMPLset:
    case MonoKind::Rectset:
    case MonoKind::Lset_L:
    case MonoKind::Vset_L:
    case MonoKind::CMPLset_L:
    case MonoKind::Rectset_L: {
        auto* s = static_cast<CPcodeSet*>(record);
        // Elements moved into the arena go with it and must not be handed to the heap's free.
        if (s->dataInArena == 0) {
            VORAMem_Free(s->data);
        }
        s->data = nullptr;
        break;
    }
    case MonoKind::ReleaseArea: {
        auto* a = static_cast<CPcodeReleaseArea*>(record);
        VORAMem_Free(a->buffer);
        a->buffer = nullptr;
        break;
    }
    // Glyphs and bitmaps point at blocks too, but those belong to the release record behind them
    // or to the caller.
    default:
        break;
    }
}

}  // namespace render::mono
