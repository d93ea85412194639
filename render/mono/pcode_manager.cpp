// One band's mono p-code list, its accounting and its painting on the host.

#include "render/mono/pcode_manager.h"

#include <algorithm>
#include <cstring>

#include "render/core/image_emitters.h"
#include "render/mono/band_compress.h"
#include "render/mono/run_length.h"
#include "render/mono/spread_pc2m.h"
#include "render/mono/spread_rops.h"

namespace render::mono {
namespace {

// Collects one band's records in a list and, once their size or painting cost passes the writer's
// limits, paints the list into a raster on the host. While chain_ is set, new records are copied
// into arena_ and registered; once it is null they are painted at once into plane_, and into
// plane2_ when there is one. The drawing methods run spreadTest() before keeping or painting,
// because it may switch the band over. A kept list needs PrepareEndBand(), which fills in the last
// sub-block size, before PcodeWriteCode(). A failed switch sets lost_, which refuses later
// records.
constexpr uint32_t kSetHeader = 4;

// 32-dot words needed for an inclusive span: 0..31 gives 63 / 32 = 1 and 0..32 gives 64 / 32 = 2.
// It looks at the width alone, so 31..32 counts as 1. A reversed span gives 0 and so adds no cost.
uint64_t wordsOf(uint32_t x0, uint32_t x1)
{
    return x1 >= x0 ? (x1 - x0 + 32) / 32 : 0;
}

// Both ends are inclusive, so 5..5 is one row; a reversed pair gives 0 instead of wrapping.
uint64_t rowsOf(uint32_t y0, uint32_t y1)
{
    return y1 >= y0 ? y1 - y0 + 1 : 0;
}

// Sets the inclusive box shared by several record types; note the order, both columns before both
// rows.
template <class Record>
void place(Record& r, uint16_t x0, uint16_t x1, uint8_t y0, uint8_t y1)
{
    r.x0 = x0;
    r.x1 = x1;
    r.y0 = y0;
    r.y1 = y1;
}

// The raster goes first because its pointer lives inside the state. Null is accepted, as a band
// may have no second plane or none at all.
void freeSpread(SpreadMode* mode)
{
    if (mode != nullptr) {
        VORAMem_Free(mode->raster);
        VORAMem_Free(mode);
    }
}

// A compressed copy: the length word (itself included), then the stream.
uint8_t* lengthPrefixed(const uint8_t* stream, int32_t length)
{
    // A 10-byte stream gives a 14-byte block whose first word is 14. Readers take 4 off that word
    // to get the stream's length. Null tells the caller to fall back to the raw rows.
    auto* block = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(length) + 4, 0));
    if (block != nullptr) {
        const uint32_t word = static_cast<uint32_t>(length) + 4;
        std::memcpy(block, &word, sizeof word);
        std::memcpy(block + 4, stream, static_cast<size_t>(length));
    }
    return block;
}

}  // namespace

CPcodeManager::~CPcodeManager()
{
    dropChain();
    freePlanes();
}

// Records live in the arena, but some own heap blocks, so the walk has to release those before the
// arena is reset. Leaving chain_ null is also what makes later records paint directly.
void CPcodeManager::dropChain()
{
    if (chain_ != nullptr) {
        for (const render::CPcodeBlock* block = chain_->GetPcodeBlock(); block != nullptr;
             block = block->GetNextBlock()) {
            for (uint16_t i = 0; i < block->GetRegistNumber(); ++i) {
                ReleasePcode(static_cast<CPcode*>(block->GetPcode(i)));
            }
        }
    }
    chain_.reset();
    arena_.reset();
    // Both point into records that went with the arena; left set, the next rectangle or size
    // update would write to dead memory.
    lastRect_ = nullptr;
    separatorField_ = nullptr;
}

// The pointers are cleared so that the destructor can run this again after PcodeSpread() has
// already freed the planes of a failed band.
void CPcodeManager::freePlanes()
{
    freeSpread(plane_);
    freeSpread(plane2_);
    plane_ = nullptr;
    plane2_ = nullptr;
}

// Starts the band with an empty list whose first record is a code separator, so that each later
// record falls inside a sub-block. On kMemFull from the list itself, arena_ and writer_ are not
// set.
Result CPcodeManager::InitPcodeManager(uint16_t band, CMonoPcodeGlobal* writer)
{
    chain_ = makeOwned<render::CPcodeBlockControl>();
    if (chain_ == nullptr) {
        return kMemFull;
    }
    arena_.emplace();
    band_ = band;
    writer_ = writer;
    const Result r = MakePcodeCodeSeparator();
    // Runs whatever the separator's result was, so the band is reported to the writer even when an
    // error is returned.
    writer_->AddPcodeBandNum();
    return r;
}

// Gives a record in the arena with its kind set, not yet part of the list: the caller fills it and
// registers it. Null means no memory. A record given up before registering needs no free of its
// own, since it goes with the arena.
template <class Record>
Record* CPcodeManager::allocate(MonoKind kind)
{
    Record* record = arena_->make<Record>();
    if (record != nullptr) {
        *record = makeRecord<Record>(kind);
    }
    return record;
}

Result CPcodeManager::MakePcodeCodeSeparator()
{
    auto* record = allocate<CPcodeCodeSeparator>(MonoKind::CodeSeparator);
    if (record == nullptr) {
        return kMemFull;
    }
    const Result r = chain_->RegistPcode(record);
    if (r == kOK) {
        // The sub-block's size is not known yet, so the address of the field is kept and filled in
        // by PcodeLimitOver() or PrepareEndBand().
        separatorField_ = &record->size;
    }
    return r;
}

// The end mark of a list. Both the writing and the painting walk get kEndOfList from it and turn
// that into success.
Result CPcodeManager::MakePcodeTermination()
{
    auto* record = allocate<CPcode>(MonoKind::Termination);
    return record == nullptr ? kMemFull : chain_->RegistPcode(record);
}

// Splits the list into sub-blocks. Nothing happens until kSubBlockBytes have been added since the
// last mark; then the open separator gets its size and a new one follows. With 1000 bytes since
// the mark, the size written is 1004.
Result CPcodeManager::PcodeLimitOver()
{
    if (chain_ == nullptr || totalSize_ - separatorMark_ < kSubBlockBytes) {
        return kOK;
    }
    if (separatorField_ != nullptr) {
        *separatorField_ = static_cast<uint32_t>(totalSize_ - separatorMark_ + 4);
    }
    separatorMark_ = totalSize_;
    // Cleared before the new separator is made: if that fails, the closed sub-block's size cannot
    // be overwritten by a later update.
    separatorField_ = nullptr;
    return MakePcodeCodeSeparator();
}

// Must run before PcodeWriteCode(), since the last separator has no size until here. A band that
// has been painted has no list, so there is nothing to end and the result is kOK.
Result CPcodeManager::PrepareEndBand()
{
    if (chain_ == nullptr) {
        return kOK;
    }
    if (MakePcodeTermination() != kOK) {
        return kMemFull;
    }
    if (separatorField_ != nullptr) {
        *separatorField_ = static_cast<uint32_t>(totalSize_ - separatorMark_ + 4);
    }
    return kOK;
}

// Sends the records to the spool in list order. Sets and release areas free their blocks as they
// are written, so a list can be written once; the later dropChain() finds their pointers cleared.
Result CPcodeManager::PcodeWriteCode()
{
    if (chain_ == nullptr) {
        return kOK;
    }
    // Separators take the band number from the writer when they are coded, so it has to be set
    // before the walk.
    writer_->SetBandNumber(band_);
    Result failure = kOK;
    for (const render::CPcodeBlock* block = chain_->GetPcodeBlock(); block != nullptr && failure == kOK;
         block = block->GetNextBlock()) {
        for (uint16_t i = 0; i < block->GetRegistNumber(); ++i) {
            const Result r = BlockCode(static_cast<CPcode*>(block->GetPcode(i)), writer_);
            if (r != kOK) {
                // The end mark counts as success, while a real error is kept for the return value.
                failure = r == kEndOfList ? kOK : r;
                block = nullptr;
                break;
            }
        }
        // Leaves before the loop's own step, which would call GetNextBlock() through the null
        // pointer.
        if (block == nullptr) {
            break;
        }
    }
    // A list written whole ends its last block exactly; after a failure the
    // bytes written so far still go out.
    CSpoolData* spool = writer_->GetPrinter();
    const Result flushed = failure == kOK ? spool->closeBlock() : spool->PrintCodeBlock();
    // The first record error outranks the result of the flush.
    return failure != kOK ? failure : flushed;
}

// Makes the main painting state with an empty raster of band height times row bytes. plane_ is set
// as the last step, so a failure leaves no half-made state behind.
Result CPcodeManager::InitSpreadArea()
{
    const int32_t height = writer_->GetBandHeight();
    const int32_t rowBytes = writer_->GetWidthRow();
    // Negative sizes count as 0, and the product is taken in 64 bits so that the check below can
    // catch one too big for the allocator's 32-bit size.
    const uint64_t size = uint64_t(std::max(height, 0)) * uint64_t(std::max(rowBytes, 0));
    if (size > UINT32_MAX) {
        return kMemFull;
    }
    auto* mode = static_cast<SpreadMode*>(VORAMem_Alloc(sizeof(SpreadMode), 1));
    if (mode == nullptr) {
        return kMemFull;
    }
    mode->raster = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(size), 1));
    if (mode->raster == nullptr) {
        VORAMem_Free(mode);
        return kMemFull;
    }
    mode->width = writer_->GetWidth();
    mode->height = height;
    mode->rowBytes = rowBytes;
    mode->depth = 1;
    // The starting operation, in force until a LogicalFunc record replaces logicalFunc;
    // logicalFunc2 is not changed by that record.
    mode->logicalFunc = logicalFuncTable[0xEE];
    mode->logicalFunc2 = logicalFuncTable[0xEE];
    mode->srcOpaque = 1;
    mode->patternOpaque = 1;
    plane_ = mode;
    return kOK;
}

// Paints the kept list from its start. It adds the end mark itself, so PrepareEndBand() is not
// needed on this path.
Result CPcodeManager::SpreadCode()
{
    if (chain_ == nullptr) {
        return kOK;
    }
    if (InitSpreadArea() != kOK || MakePcodeTermination() != kOK) {
        return kMemFull;
    }
    // The painting functions of records that leave marks set this to 1 again.
    inBand_ = 0;
    for (const render::CPcodeBlock* block = chain_->GetPcodeBlock(); block != nullptr; block = block->GetNextBlock()) {
        for (uint16_t i = 0; i < block->GetRegistNumber(); ++i) {
            // The qualified name picks the free function that dispatches on the record's kind, not
            // this method.
            const Result r = render::mono::SpreadCode(static_cast<CPcode*>(block->GetPcode(i)), this);
            if (r != kOK) {
                return r == kEndOfList ? kOK : r;
            }
        }
    }
    return kOK;
}

// Switches the band from list to raster for good. The list is dropped on success and on failure
// alike; what differs is whether a raster is left to paint on.
Result CPcodeManager::PcodeSpread()
{
    // A band painted already (or lost) is not counted twice.
    if (chain_ == nullptr) {
        return lost_ ? kMemFull : kOK;
    }
    const Result r = SpreadCode();
    if (r == kOK) {
        writer_->AddExpandBandNum();
        // The kept records are gone from the totals as well, so the old sums cannot count against
        // a later check.
        totalSize_ = 0;
        separatorMark_ = 0;
        cost_ = 0;
        limitSizeCount_ = 0;
    } else {
        freePlanes();
        // Part of the list may be painted and the rest is lost, so the planes are freed and
        // spreadTest() refuses what follows.
        lost_ = true;
    }
    dropChain();
    return r;
}

// Checks what is already kept, not the record about to come. With a size limit of 1000 a sum of
// 1000 stays a list and 1001 is painted; a negative limit paints at once. As kOK may mean the list
// has just gone, callers must look at chain_ after this call, not before.
Result CPcodeManager::spreadTest()
{
    if (lost_) {
        return kMemFull;
    }
    if (chain_ != nullptr &&
        (limitSizeCount_ > uint64_t(std::max(writer_->GetLimitSize(), 0)) || writer_->GetLimitSize() < 0 ||
         cost_ > uint64_t(std::max(writer_->GetLimitCoef(), 0)) || writer_->GetLimitCoef() < 0)) {
        return PcodeSpread();
    }
    return kOK;
}

// Registers the record and then adds to the sums, so a refused record is not counted. The
// separator check comes last, which puts a new separator behind this record.
Result CPcodeManager::commit(CPcode* record, uint32_t size, uint64_t limitSize, uint64_t cost)
{
    const Result r = chain_->RegistPcode(record);
    if (r != kOK) {
        return r;
    }
    totalSize_ += size;
    limitSizeCount_ += limitSize;
    cost_ += cost;
    return PcodeLimitOver();
}

// The record may live on the caller's stack, since it is painted during the call and not
// registered.
Result CPcodeManager::paintDirect(CPcode* record)
{
    return render::mono::SpreadCode(record, this);
}

// The common path of records that own no heap block: paint the local copy when the list is gone,
// else copy it into the arena and register it. It frees nothing the record points to. A limitSize
// of 0 means that the record's stream size also counts against the size limit.
template <class Record>
Result CPcodeManager::keepOrPaint(Record record, uint64_t cost, uint64_t limitSize)
{
    if (const Result r = spreadTest(); r != kOK) {
        return r;
    }
    if (chain_ == nullptr) {
        return paintDirect(&record);
    }
    auto* made = allocate<Record>(record.monoKind);
    if (made == nullptr) {
        return kMemFull;
    }
    *made = record;
    // Sized from the filled copy, because for some kinds the size depends on fields such as the
    // phase.
    const uint32_t size = GetSize(made);
    return commit(made, size, limitSize != 0 ? limitSize : size, cost);
}

Result CPcodeManager::MakePcodeLogicalFunc(uint8_t rop)
{
    auto record = makeRecord<CPcodeLogicalFunc>(MonoKind::LogicalFunc);
    record.rop = rop;
    return keepOrPaint(record, coefficient(kCoefOthers));
}

Result CPcodeManager::MakePcodeBackground(uint8_t kind, uint8_t value)
{
    auto record = makeRecord<CPcodeBackground>(MonoKind::Background);
    record.bgType = kind;
    // Any nonzero value is written as 0xFFFF; painting merely tests it against 0.
    record.value = value != 0 ? 0xFFFF : 0;
    return keepOrPaint(record, coefficient(kCoefOthers));
}

// A PGI pattern sets a tile in two planes, hence twice the cost. The mask has its own record
// without an opcode, so the opcode argument is dropped for it. The phase travels as int32_t
// because one record keeps it unsigned and the other signed.
Result CPcodeManager::makePattern(MonoKind kind, uint8_t opcode, uint16_t number, int32_t phase, bool pgi)
{
    const uint64_t cost = coefficient(kCoefOthers) * (pgi ? 2 : 1);
    if (kind == MonoKind::PatternMask) {
        auto mask = makeRecord<CPcodePatternMask>(kind);
        mask.number = number;
        mask.phase = static_cast<uint16_t>(phase);
        return keepOrPaint(mask, cost);
    }
    auto pattern = makeRecord<CPcodePutPattern>(kind);
    pattern.opcode = opcode;
    pattern.number = number;
    pattern.phase = static_cast<int16_t>(phase);
    return keepOrPaint(pattern, cost);
}

Result CPcodeManager::MakePcodePutImageColor(uint16_t number, int16_t phase)
{
    // Shares its record kind with the pattern colour below; the opcode alone decides which tile
    // slot is set when painting.
    return makePattern(MonoKind::PutPattern, kOpSrcColor, number, phase, false);
}

Result CPcodeManager::MakePcodePutPatternColor(uint16_t number, int16_t phase)
{
    return makePattern(MonoKind::PutPattern, kOpPattern, number, phase, false);
}

Result CPcodeManager::MakePcodePatternMask(uint16_t number, uint16_t phase)
{
    return makePattern(MonoKind::PatternMask, 0xA2, number, phase, false);
}

Result CPcodeManager::MakePcodePutPGIImageColor(uint16_t number, int16_t phase)
{
    // The PGI kind looks its number up in a separate register, whose entries hold one tile for
    // each plane.
    return makePattern(MonoKind::PGIPattern, kOpPGISrcColor, number, phase, true);
}

Result CPcodeManager::MakePcodePutPGIPatternColor(uint16_t number, int16_t phase)
{
    return makePattern(MonoKind::PGIPattern, kOpPGIPattern, number, phase, true);
}

// When painting, x becomes the source column offset and y is not used. In the stream x keeps its
// low 24 bits and y takes a full word.
Result CPcodeManager::MakePcodeMask(int32_t x, int32_t y)
{
    auto record = makeRecord<CPcodeMask>(MonoKind::Mask);
    record.first = static_cast<uint32_t>(x);
    record.second = static_cast<uint32_t>(y);
    return keepOrPaint(record, coefficient(kCoefOthers));
}

// A painted band has nothing to clear.
Result CPcodeManager::MakePcodeClearPattern()
{
    return keepOrPaint(makeRecord<CPcode>(MonoKind::ClearPattern), coefficient(kCoefOthers));
}

Result CPcodeManager::MakePcodeClearPGIPattern()
{
    return keepOrPaint(makeRecord<CPcode>(MonoKind::ClearPGIPattern), coefficient(kCoefOthers));
}

Result CPcodeManager::MakePcodeClearImage(uint16_t number)
{
    // On a painted band the image is marked deleted, the printer not yet told.
    auto record = makeRecord<CPcodeClearImage>(MonoKind::ClearImage);
    record.number = number;
    return keepOrPaint(record, coefficient(kCoefOthers));
}

// Tries three outcomes in turn: paint at once, widen the last kept rectangle, or make a new record
// in the shorter form that fits.
Result CPcodeManager::MakePcodeRectangle(uint16_t x0, uint16_t x1, uint8_t y0, uint8_t y1)
{
    if (const Result r = spreadTest(); r != kOK) {
        return r;
    }
    if (chain_ == nullptr) {
        auto record = makeRecord<CPcodeRectangle1>(MonoKind::Rectangle1);
        place(record, x0, x1, y0, y1);
        return paintDirect(&record);
    }
    const int32_t bandHeight = writer_->GetBandHeight();
    // kOK means the kept record now covers this rectangle too, so no new record is needed.
    if (lastRect_ != nullptr && SetRect(lastRect_, x0, x1, y0, y1, bandHeight) == kOK) {
        return kOK;
    }
    const uint64_t words = wordsOf(x0, x1);
    const uint64_t rectangle = coefficient(kCoefRectangle);
    CPcode* made = nullptr;
    uint32_t size = 0;
    uint64_t cost = 0;
    // The strip record has a one-byte width and no rows, so it fits 1 to 255 dots over the full
    // band height, and the printer must support it. Columns 100..354 are 255 wide and fit;
    // 100..355 are 256 and take the box form.
    if (x1 >= x0 && x1 - x0 + 1 < 256 && int64_t(rowsOf(y0, y1)) == bandHeight &&
        (writer_->GetCapabilities() & kCapRectangle2) != 0) {
        auto* strip = allocate<CPcodeRectangle2>(MonoKind::Rectangle2);
        if (strip != nullptr) {
            strip->width = static_cast<uint8_t>(x1 - x0 + 1);
            strip->x0 = x0;
        }
        made = strip;
        size = kSizeWord;
        cost = words * rectangle * uint64_t(bandHeight);
    } else {
        auto* box = allocate<CPcodeRectangle1>(MonoKind::Rectangle1);
        if (box != nullptr) {
            place(*box, x0, x1, y0, y1);
        }
        made = box;
        size = kSizeRectangle1;
        // Columns 0..99 make 4 words, so 50 rows cost 200 times the rectangle coefficient.
        cost = rowsOf(y0, y1) * rectangle * words;
    }
    if (made == nullptr) {
        return kMemFull;
    }
    const Result r = commit(made, size, size, cost);
    // Remembered so that the next rectangle can be tried against it.
    lastRect_ = made;
    return r;
}

// The common path of the four set kinds. It takes over data in every case, including failure, so
// the caller must not free it. elementBytes counts the elements without a header, while size is
// what the set takes in the stream.
Result CPcodeManager::makeSet(MonoKind shortKind, MonoKind longKind, uint8_t opcode, uint8_t row, uint16_t count,
                              uint8_t* data, uint32_t elementBytes, uint32_t size, uint64_t cost)
{
    Result r = spreadTest();
    if (r != kOK) {
        VORAMem_Free(data);
        return r;
    }
    // Target type 0 picks the long kind; a missing target type falls to the short one. Both kinds
    // share the same coding and painting functions.
    const MonoKind kind = targetType_ != nullptr && targetType_->GetTargetType() == 0 ? longKind : shortKind;
    auto record = makeRecord<CPcodeSet>(kind);
    record.opcode = opcode;
    record.row = row;
    record.count = count;
    record.data = data;
    record.elementBytes = elementBytes;
    if (chain_ == nullptr) {
        // Painting a set releases its elements, so no free is needed here.
        return paintDirect(&record);
    }
    auto* made = allocate<CPcodeSet>(kind);
    if (made == nullptr) {
        VORAMem_Free(data);
        return kMemFull;
    }
    *made = record;
    // A kept set's elements move into the arena beside the record: the set's
    // own block goes back to the heap at once, warm for the band's next set,
    // and the band's records are dropped without a free each.
    const uint32_t bytes = (shortKind == MonoKind::CMPLset ? 0 : kSetHeader) + elementBytes;
    // CMPLset blocks start with their elements and the others have 4 bytes before them: 10
    // rectangles copy 64 bytes, 10 CMPL spans 40. If the arena has no room, the record keeps the
    // heap block and dataInArena is left alone, so ReleasePcode() frees it later.
    if (data != nullptr) {
        if (void* copy = arena_->allocate(bytes); copy != nullptr) {
            std::memcpy(copy, data, bytes);
            VORAMem_Free(data);
            made->data = static_cast<uint8_t*>(copy);
            made->dataInArena = 1;
        }
    }
    r = chain_->RegistPcode(made);
    if (r != kOK) {
        // The record did not get into the list, so dropChain() would not find it; elements still
        // on the heap must be freed here.
        ReleasePcode(made);
        return r;
    }
    totalSize_ += size;
    limitSizeCount_ += size;
    cost_ += cost;
    return PcodeLimitOver();
}

// Takes over a block of 4 header bytes followed by 6-byte rectangles. The cost sums rows times
// words over them; a null block costs nothing.
Result CPcodeManager::MakePcodeRectset(uint16_t count, void* set)
{
    auto* data = static_cast<uint8_t*>(set);
    uint64_t sum = 0;
    for (uint16_t i = 0; i < count && data != nullptr; ++i) {
        PcodeRectsetData e;
        std::memcpy(&e, data + kSetHeader + 6u * i, sizeof e);
        sum += rowsOf(e.top, e.bottom) * wordsOf(e.left, e.right);
    }
    // Elements are padded to a multiple of 4 in the stream: 3 rectangles are 18 bytes, padded to
    // 20, and 24 with the opcode word.
    const auto size = static_cast<uint32_t>(kSetHeader + r4(6u * count));
    return makeSet(MonoKind::Rectset, MonoKind::Rectset_L, 0xCC, 0, count, data, 6u * count, size,
                   coefficient(kCoefRectangle) * sum);
}

Result CPcodeManager::MakePcodeCMPLset(uint8_t y, int16_t count, _cmplsetdata* spans)
{
    // A negative count is taken as an empty set.
    const auto n = static_cast<uint16_t>(std::max<int16_t>(count, 0));
    uint64_t sum = 0;
    for (uint16_t i = 0; i < n && spans != nullptr; ++i) {
        sum += wordsOf(spans[i].x0, spans[i].x1);
    }
    // The 4 is the opcode word in the stream, which also carries the row y; the spans in memory
    // have no header.
    const auto size = static_cast<uint32_t>(kSetHeader + 4u * n);
    return makeSet(MonoKind::CMPLset, MonoKind::CMPLset_L, 0xC9, y, n, reinterpret_cast<uint8_t*>(spans), 4u * n, size,
                   coefficient(kCoefLineSet) * sum);
}

Result CPcodeManager::MakePcodeVset(uint16_t count, void* set)
{
    auto* data = static_cast<uint8_t*>(set);
    uint64_t sum = 0;
    for (uint16_t i = 0; i < count && data != nullptr; ++i) {
        // Sums byte 1 of each 4-byte element. Unlike the other sets, no width in words enters the
        // cost.
        sum += data[kSetHeader + 4u * i + 1];
    }
    const auto size = static_cast<uint32_t>(kSetHeader + 4u * count);
    return makeSet(MonoKind::Vset, MonoKind::Vset_L, 0xC8, 0, count, data, 4u * count, size,
                   coefficient(kCoefVerticalSet) * sum);
}

// Each line adds its width in words, as it covers one row. Five lines take 30 bytes, padded to 32,
// and 36 with the opcode word.
Result CPcodeManager::MakePcodeLset(uint16_t count, void* set)
{
    auto* data = static_cast<uint8_t*>(set);
    uint64_t sum = 0;
    for (uint16_t i = 0; i < count && data != nullptr; ++i) {
        _lsetdata e;
        std::memcpy(&e, data + kSetHeader + 6u * i, sizeof e);
        sum += wordsOf(e.x0, e.x1);
    }
    // Only the 6-byte form (0xC5) is made.
    const auto size = static_cast<uint32_t>(kSetHeader + r4(6u * count));
    return makeSet(MonoKind::Lset, MonoKind::Lset_L, kOpLset, 0, count, data, 6u * count, size,
                   coefficient(kCoefLineSet) * sum);
}

// Queues the free behind the record that uses the block. The block passes to the release record,
// or is freed if that cannot be made, so the caller must not touch it again.
Result CPcodeManager::releaseAfter(uint8_t* block)
{
    return block == nullptr ? kOK : MakePcodeReleaseArea(block);
}

// Takes over the block. With a list, it is freed when the walk reaches this record; without one,
// whatever used it has been painted already and it goes at once. The record writes no bytes and is
// left out of the totals.
Result CPcodeManager::MakePcodeReleaseArea(void* block)
{
    if (chain_ == nullptr) {
        VORAMem_Free(block);
        return kOK;
    }
    auto* made = allocate<CPcodeReleaseArea>(MonoKind::ReleaseArea);
    if (made == nullptr) {
        VORAMem_Free(block);
        return kMemFull;
    }
    made->buffer = block;
    const Result r = chain_->RegistPcode(made);
    if (r != kOK) {
        ReleasePcode(made);
        return kMemFull;
    }
    return kOK;
}

// Keeps or paints one glyph. With owned set, data is freed here or by a release record. A borrowed
// glyph that is kept raw is pointed to by the record, so the caller must leave it in place until
// the band is written or painted.
Result CPcodeManager::MakePcodeChar(uint16_t x0, uint16_t x1, uint8_t y0, uint8_t y1, uint8_t* data, uint16_t rowBytes,
                                    uint16_t srcOffset, uint8_t owned)
{
    uint8_t* ownedData = owned != 0 ? data : nullptr;
    if (const Result r = spreadTest(); r != kOK) {
        VORAMem_Free(ownedData);
        return r;
    }
    const uint64_t rows = rowsOf(y0, y1);
    // The record has no source offset: a glyph that starts inside its rows
    // is recorded from a copy that starts at that column.
    if (chain_ != nullptr && srcOffset != 0 && x1 >= x0 && rows > 0) {
        // Bytes per row of the trimmed copy: columns 0..9 are 10 dots and give 17 / 8 = 2.
        const auto copyRowBytes = static_cast<uint16_t>((x1 - x0 + 8) / 8);
        auto* copy = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(copyRowBytes * rows), 1));
        if (copy == nullptr) {
            VORAMem_Free(ownedData);
            return kMemFull;
        }
        const vora::VORAImage source{data, rowBytes * 8, static_cast<int32_t>(rows), rowBytes, 1};
        vora::VORAImage target{copy, x1 - x0 + 1, static_cast<int32_t>(rows), copyRowBytes, 1};
        extractBlock(&source, &target, srcOffset, 0, 0, static_cast<int32_t>(rows) - 1);
        // The copy replaces the original and is ours to free even when the original was borrowed.
        VORAMem_Free(ownedData);
        ownedData = copy;
        data = copy;
        rowBytes = copyRowBytes;
    }
    auto record = makeRecord<CPcodeChar>(MonoKind::Char);
    place(record, x0, x1, y0, y1);
    record.rowBytes = rowBytes;
    record.data = data;
    if (chain_ == nullptr) {
        const IMBitmap glyph{data, rowBytes, y0, y1, x0, x1};
        for (SpreadMode* mode : {plane_, plane2_}) {
            if (mode != nullptr) {
                // Painted without the record, which has no place for the source offset. The offset
                // is put back to 0 so that it does not shift the next source.
                mode->srcColumnOffset = srcOffset;
                pc2m::spread().imCharSpread(mode, &glyph);
                mode->srcColumnOffset = 0;
            }
        }
        VORAMem_Free(ownedData);
        return kOK;
    }
    uint8_t* compressed = nullptr;
    // A single row is kept raw. A null result from the compressor also leaves the raw rows in use.
    if (rows > 1 && x1 >= x0) {
        compressed = RunLength_compress(x1 - x0 + 1, static_cast<int32_t>(rows), rowBytes, data);
    }
    if (compressed != nullptr) {
        record.compression = kCompressRunLength;
        record.data = compressed;
        VORAMem_Free(ownedData);
    }
    // The one block the kept record still depends on: the compressed copy, the owned rows, or null
    // for borrowed raw rows.
    uint8_t* const release = compressed != nullptr ? compressed : ownedData;
    auto* made = allocate<CPcodeChar>(MonoKind::Char);
    if (made == nullptr) {
        VORAMem_Free(release);
        return kMemFull;
    }
    *made = record;
    const uint32_t size = GetSize(made);
    const uint64_t coef = coefficient(compressed != nullptr ? kCoefCompressedChar : kCoefBitmap);
    Result r = chain_->RegistPcode(made);
    if (r != kOK) {
        VORAMem_Free(release);
        return r;
    }
    totalSize_ += size;
    limitSizeCount_ += size;
    // Four bytes per word and row: columns 0..39 make 2 words, so 20 rows cost 160 times the
    // coefficient.
    cost_ += coef * 4 * wordsOf(x0, x1) * rows;
    // Placed right behind the glyph, so the block outlives its writing or painting.
    r = releaseAfter(release);
    return r != kOK ? r : PcodeLimitOver();
}

Result CPcodeManager::MakePcodeBitmap(uint16_t x0, uint16_t x1, uint8_t y0, uint8_t y1, uint8_t* data,
                                      uint16_t rowBytes, uint8_t owned)
{
    // A null second plane selects the single-plane path, so the two kinds of bitmap share one
    // method.
    return MakePcodePGIBitmap(x0, x1, y0, y1, data, nullptr, rowBytes, owned);
}

Result CPcodeManager::MakePcodePGIBitmap(uint16_t x0, uint16_t x1, uint8_t y0, uint8_t y1, uint8_t* data,
                                         uint8_t* data2, uint16_t rowBytes, uint8_t owned)
{
    const bool pgi = data2 != nullptr;
    // Holds what must be freed on the way out. Borrowed planes stay null here, and compressed
    // copies take these places later.
    uint8_t* ownedData[2] = {owned != 0 ? data : nullptr, owned != 0 ? data2 : nullptr};
    const auto freeOwned = [&ownedData] {
        VORAMem_Free(ownedData[0]);
        VORAMem_Free(ownedData[1]);
    };
    if (const Result r = spreadTest(); r != kOK) {
        freeOwned();
        return r;
    }
    const uint64_t rows = rowsOf(y0, y1);
    if (chain_ == nullptr) {
        const IMBitmap first{data, rowBytes, y0, y1, x0, x1};
        Result r = kOK;
        if (!pgi) {
            // A plain bitmap goes into both rasters, which keeps the second plane in step with the
            // first.
            for (SpreadMode* mode : {plane_, plane2_}) {
                if (mode != nullptr) {
                    pc2m::spread().imBitmapSpread(mode, &first);
                }
            }
        } else {
            // The second plane starts as a copy of the first, so it must be made before this
            // bitmap is painted; otherwise it would also contain the first plane's rows.
            if (plane2_ == nullptr) {
                plane2_ = VORAExpandCopyArea(plane_);
            }
            if (plane2_ == nullptr) {
                r = kMemFull;
            } else {
                const IMBitmap second{data2, rowBytes, y0, y1, x0, x1};
                pc2m::spread().imBitmapSpread(plane_, &first);
                pc2m::spread().imBitmapSpread(plane2_, &second);
            }
        }
        freeOwned();
        return r;
    }
    // Both planes compressed, or neither.
    const uint8_t* planes[2] = {data, data2};
    uint8_t* copies[2] = {nullptr, nullptr};
    const uint64_t raw = rows * rowBytes;
    const uint64_t work =
        uint64_t(std::max(writer_->GetWidthRow(), 0)) * uint64_t(std::max(writer_->GetBandHeight(), 0));
    // Compression needs more than one row, a work buffer and a raw size that fits the compressor's
    // signed length.
    if (rows > 1 && writer_->GetWorkBuf() != nullptr && raw <= INT32_MAX && rowBytes > 0) {
        for (int p = 0; p < (pgi ? 2 : 1); ++p) {
            int32_t length = 0;
            // The output limit is the smaller of the raw size and the work buffer: 50 rows of 100
            // bytes allow at most 5000.
            if (REP3_compress(planes[p], rowBytes, static_cast<int32_t>(rows), writer_->GetWorkBuf(),
                              static_cast<int32_t>(std::min(raw, work)), &length) != kCompressed) {
                break;
            }
            // The stream is moved out of the work buffer, which the next plane or bitmap writes
            // over.
            copies[p] = lengthPrefixed(writer_->GetWorkBuf(), length);
            if (copies[p] == nullptr) {
                break;
            }
        }
        if (pgi && (copies[0] == nullptr || copies[1] == nullptr)) {
            VORAMem_Free(copies[0]);
            VORAMem_Free(copies[1]);
            copies[0] = copies[1] = nullptr;
        }
    }
    const bool compressed = copies[0] != nullptr;
    CPcode* made = nullptr;
    if (pgi) {
        auto* b = allocate<CPcodePGIBitmap>(MonoKind::PGIBitmap);
        if (b != nullptr) {
            place(*b, x0, x1, y0, y1);
            b->rowBytes = rowBytes;
            // One nibble per plane, the first plane in the high one; coding and painting split the
            // byte the same way.
            b->compression = compressed ? (kCompressREP3 << 4 | kCompressREP3) : kCompressNone;
            b->data = compressed ? copies[0] : data;
            b->data2 = compressed ? copies[1] : data2;
        }
        made = b;
    } else {
        auto* b = allocate<CPcodeBitmap>(MonoKind::Bitmap);
        if (b != nullptr) {
            place(*b, x0, x1, y0, y1);
            b->rowBytes = rowBytes;
            b->compression = compressed ? kCompressREP3 : kCompressNone;
            b->data = compressed ? copies[0] : data;
        }
        made = b;
    }
    // Ownership moves to the copies before made is checked, so that the failure path below frees
    // the blocks now in use.
    if (compressed) {
        freeOwned();
        ownedData[0] = copies[0];
        ownedData[1] = copies[1];
    }
    if (made == nullptr) {
        freeOwned();
        return kMemFull;
    }
    const uint32_t size = GetSize(made);
    Result r = chain_->RegistPcode(made);
    if (r != kOK) {
        freeOwned();
        return r;
    }
    totalSize_ += size;
    limitSizeCount_ += size;
    // The 8 is two planes of 4 bytes per word.
    cost_ += coefficient(compressed ? kCoefCompressedBitmap : kCoefBitmap) * (pgi ? 8 : 4) * wordsOf(x0, x1) * rows;
    r = releaseAfter(ownedData[0]);
    if (r != kOK) {
        // releaseAfter() has dealt with the first block itself, which leaves the second to free
        // here.
        VORAMem_Free(ownedData[1]);
        return r;
    }
    r = releaseAfter(ownedData[1]);
    return r != kOK ? r : PcodeLimitOver();
}

Result CPcodeManager::MakePcodePutImage(uint16_t x0, uint16_t x1, uint8_t y0, uint8_t y1, uint16_t number,
                                        const PcodeSetNro* source)
{
    // A placement outside its registered cell is refused on every band (a
    // lost one answers as for any record): the printer would read past the
    // cell, and the host's painting refuses it.
    const uint32_t width = x1 >= x0 ? uint32_t{x1} - x0 + 1 : 0;
    const uint32_t rows = static_cast<uint32_t>(rowsOf(y0, y1));
    const uint32_t srcRow = source != nullptr ? source->srcRow : 0;
    const uint32_t srcColumn = source != nullptr ? source->srcColumn : 0;
    const ImageCacheCell* cell = SearchImageCache(writer_->GetJobCache(), writer_->GetPageCache(), number);
    // An unknown number passes this test. In a cell 64 rows high, source row 60 with 4 rows just
    // fits and 5 rows are refused.
    if (!lost_ && cell != nullptr && (srcRow + rows > cell->height || srcColumn + width > cell->width)) {
        return kBadArg;
    }
    auto record = makeRecord<CPcodeBitmapCache>(MonoKind::BitmapCache);
    place(record, x0, x1, y0, y1);
    record.srcRow = static_cast<uint8_t>(srcRow);
    record.srcColumn = static_cast<uint16_t>(srcColumn);
    record.number = number;
    // The printer expands the image: it counts against the limit as its rows.
    const uint64_t limit = (x1 >= x0 ? (uint64_t(x1) - x0 + 8) / 8 : 0) * rows + kSizeBitmapCache;
    // Columns 0..99 over 50 rows count 13 * 50 = 650 bytes plus the record against the size limit,
    // while totalSize_ grows by the record alone, as that is all the stream holds.
    return keepOrPaint(record, coefficient(kCoefBitmap) * 4 * wordsOf(x0, x1) * rows, limit);
}

}  // namespace render::mono
