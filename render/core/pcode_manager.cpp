// A band's display list: blocks, record making and the replay loops.

#include "render/core/pcode_manager.h"

#include "render/core/band.h"
#include "render/core/environment.h"
#include "render/core/memory.h"
#include "render/core/spool_data.h"

namespace render {

// Builds a band's display list and walks it, to code it into a spool or to replay it on a band. A
// maker takes a record from the manager's arena, fills it and passes it to commit, which appends
// it to a chain of fixed-capacity blocks and adds its size to the running total. Separator records
// split the list into sub-blocks, and each one's size is written back once its end is known.
// InitPcodeManager has to run first, since it makes the list that records go into. Both walks
// follow appending order and pick a handler by record kind.
CPcodeBlockControl::~CPcodeBlockControl()
{
    while (first_ != nullptr) {
        // The link is read before the block is deleted, because it is stored in the block.
        CPcodeBlock* next = first_->GetNextBlock();
        // Records live in the band's arena; a set record still owns its buffer.
        for (uint16_t i = 0; i < first_->GetRegistNumber(); ++i) {
            releasePcode(first_->GetPcode(i));
        }
        deleteObject(first_);
        first_ = next;
    }
}

// Appends the record to the last block and opens a new block only when there is none or the last
// one holds kCapacity records. If a new block cannot be allocated, the chain stays as it was and
// the record is not in it.
Result CPcodeBlockControl::RegistPcode(CPcode* record)
{
    if (last_ == nullptr) {
        last_ = newObject<CPcodeBlock>();
        if (last_ == nullptr) {
            return kMemFull;
        }
        first_ = last_;
    } else if (last_->GetRegistNumber() == CPcodeBlock::kCapacity) {
        CPcodeBlock* block = newObject<CPcodeBlock>();
        if (block == nullptr) {
            return kMemFull;
        }
        last_->SetNextBlock(block);
        last_ = block;
    }
    last_->SetPcode(record);
    return kOK;
}

CPcodeManager::~CPcodeManager()
{
    // arena_ is a member and is destroyed after this body, so the records are still there while
    // the list walks them to release their buffers.
    deleteObject(blockControl_);
}

// Sets the counters and opens the list. In page modes 0, 1, 8 and 9 the list begins with a
// separator, followed by a page space record when the page space is gray. In the other modes it
// begins empty and sizePointer_ stays null, which keeps PcodeLimitOver from splitting it.
Result CPcodeManager::InitPcodeManager(int32_t pageMode, int32_t pageSpace, uint16_t band)
{
    blockControl_ = newObject<CPcodeBlockControl>();
    if (blockControl_ == nullptr) {
        return kMemFull;
    }
    bandNumber_ = band;
    pcodeSize_ = 0;
    subSizeBase_ = 0;
    sizePointer_ = nullptr;
    lastRect_ = nullptr;
    if (pageMode == 0 || pageMode == 1 || pageMode == 8 || pageMode == 9) {
        Result result = MakePcodeCodeSeparator();
        if (result == kOK && pageSpace == kPageSpaceGray) {
            result = MakePcodePageSpace();
        }
        return result;
    }
    return kOK;
}

template <class T>
T* CPcodeManager::allocateRecord()
{
    // A manager whose list could not be made takes no records.
    return blockControl_ != nullptr ? arena_.make<T>() : nullptr;
}

// Appends a finished record, then updates the totals, so a record that could not be registered
// changes neither pcodeSize_ nor drawn_. An error can also come from PcodeLimitOver, when the
// record is already in the list but the next separator could not be made. A failure therefore does
// not prove that the list lacks the record.
Result CPcodeManager::commit(CPcode* record, uint32_t size, bool drawing, bool limit)
{
    const Result result = blockControl_->RegistPcode(record);
    if (result != kOK) {
        // The record's memory stays in the arena until the list goes.
        return result;
    }
    pcodeSize_ += size;
    if (drawing) {
        drawn_ = 1;
    }
    // Separators and the terminator pass limit as false: PcodeLimitOver makes a separator itself,
    // and checking again from inside it would nest the split.
    return limit ? PcodeLimitOver() : kOK;
}

namespace {

template <class T>
Result simple(T* record, PcodeKind kind)
{
    if (record == nullptr) {
        return kMemFull;
    }
    record->kind = kind;
    return kOK;
}

}  // namespace

Result CPcodeManager::MakePcodeLogicalFunc(uint8_t rop)
{
    auto* r = allocateRecord<CPcodeLogicalFunc>();
    if (r == nullptr) {
        return kMemFull;
    }
    initLogicalFunc(*r, rop);
    return commit(r, 4, false);
}

Result CPcodeManager::MakePcodeClearPattern()
{
    auto* r = allocateRecord<CPcode>();
    return simple(r, PcodeKind::ClearPattern) != kOK ? kMemFull : commit(r, 4, false);
}

Result CPcodeManager::MakePcodeBackground(uint8_t bgType, uint8_t mode)
{
    auto* r = allocateRecord<CPcodeBackground>();
    if (r == nullptr) {
        return kMemFull;
    }
    // initBackground takes the mode before the type, the reverse of this method's parameters. Both
    // are uint8_t, so swapping them would still compile.
    initBackground(*r, mode, bgType);
    return commit(r, 4, false);
}

Result CPcodeManager::MakePcodeClearImage(uint16_t number)
{
    auto* r = allocateRecord<CPcodeClearImage>();
    if (simple(r, PcodeKind::ClearImage) != kOK) {
        return kMemFull;
    }
    r->imageNumber = number;
    return commit(r, 4, false);
}

// On success the record takes over the buffer, which goes when the list does; on failure the
// caller still owns it. The same holds for the Vset, CMPLset and Rectset makers.
Result CPcodeManager::MakePcodeLset(uint16_t count, void* data)
{
    auto* r = allocateRecord<CPcodeSet>();
    if (r == nullptr) {
        return kMemFull;
    }
    initLset(*r, targetType_->GetTargetType() == TARGET_LINE, count, data);
    const Result result = commit(r, GetSize(r), true);
    if (result != kOK) {
        // Needed because commit can fail with the record already registered: left in place, the
        // pointer would be released by the list although the caller still owns it.
        r->data = nullptr;  // the caller keeps the buffer
    }
    return result;
}

Result CPcodeManager::MakePcodeVset(uint16_t count, void* data)
{
    auto* r = allocateRecord<CPcodeSet>();
    if (r == nullptr) {
        return kMemFull;
    }
    initVset(*r, targetType_->GetTargetType() == TARGET_LINE, count, data);
    const Result result = commit(r, GetSize(r), true);
    if (result != kOK) {
        r->data = nullptr;
    }
    return result;
}

Result CPcodeManager::MakePcodeCMPLset(uint8_t row, int16_t count, PcodeCMPLsetData* entries)
{
    auto* r = allocateRecord<CPcodeSet>();
    if (r == nullptr) {
        return kMemFull;
    }
    initCMPLset(*r, targetType_->GetTargetType() == TARGET_LINE, row, count, entries);
    const Result result = commit(r, GetSize(r), true);
    if (result != kOK) {
        r->data = nullptr;
    }
    return result;
}

Result CPcodeManager::MakePcodeRectset(uint16_t count, void* data)
{
    auto* r = allocateRecord<CPcodeSet>();
    if (r == nullptr) {
        return kMemFull;
    }
    initRectset(*r, targetType_->GetTargetType() == TARGET_LINE, count, data);
    const Result result = commit(r, GetSize(r), true);
    if (result != kOK) {
        r->data = nullptr;
    }
    return result;
}

Result CPcodeManager::MakePcodeRectangle(const PcodeSetsBBA* pos, uint16_t width, uint8_t rows, uint16_t bandHeight,
                                         uint32_t flags)
{
    // An answer of 0xFFFF means that the previous rectangle record already stands for this one
    // too, so no record is made and the stream size does not grow here.
    if (lastRect_ != nullptr && CheckRectangle(lastRect_, pos, width, rows, bandHeight) == 0xFFFF) {
        return kOK;
    }
    auto* r = allocateRecord<CPcodeRectangle>();
    if (r == nullptr) {
        return kMemFull;
    }
    initRectangle(*r, targetType_->GetTargetType() == TARGET_LINE, pos, width, rows, bandHeight, flags);
    const Result result = commit(r, GetSize(r), true);
    if (result == kOK) {
        // Set only after commit, which clears lastRect_ through PcodeLimitOver. A later record
        // committed with the limit check clears it again, so a new rectangle is compared only with
        // one that has no such record after it.
        lastRect_ = r;
    }
    return result;
}

Result CPcodeManager::MakePcodeTermination()
{
    auto* r = allocateRecord<CPcode>();
    // The terminator adds nothing to the stream size and skips the limit check, so it cannot cause
    // a new sub-block to be opened behind it.
    return simple(r, PcodeKind::Termination) != kOK ? kMemFull : commit(r, 0, false, false);
}

Result CPcodeManager::MakePcodeCodeSeparator()
{
    auto* r = allocateRecord<CPcodeCodeSeparator>();
    if (simple(r, PcodeKind::CodeSeparator) != kOK) {
        return kMemFull;
    }
    r->subSize = 0;
    const Result result = commit(r, 0, false, false);
    if (result == kOK) {
        // Points into the record just registered, so that PcodeLimitOver or InitSubSize can write
        // the size once the sub-block's end is known. The record must stay at its address until
        // then.
        sizePointer_ = &r->subSize;
    }
    return result;
}

Result CPcodeManager::MakePcodePageSpace()
{
    auto* r = allocateRecord<CPcode>();
    return simple(r, PcodeKind::PageSpace) != kOK ? kMemFull : commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodeMask1(uint16_t offset)
{
    auto* r = allocateRecord<CPcodeMask1>();
    if (simple(r, PcodeKind::Mask1) != kOK) {
        return kMemFull;
    }
    r->leftMask = offset;
    return commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodeMask2(uint16_t top, int32_t left)
{
    auto* r = allocateRecord<CPcodeMask2>();
    if (simple(r, PcodeKind::Mask2) != kOK) {
        return kMemFull;
    }
    r->topMask = top;
    r->leftMask = left;
    return commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodePutPattern(uint16_t number, uint16_t offset)
{
    auto* r = allocateRecord<CPcodePutPattern>();
    if (simple(r, PcodeKind::PutPattern) != kOK) {
        return kMemFull;
    }
    r->patternOffset = offset;
    r->patternNumber = number;
    // The rule decides which value is tested. With number 300 and offset 16 the record is long if
    // longPatternByNumber is set and short otherwise; a value of 255 still counts as short.
    r->longForm = (rules_.longPatternByNumber ? number : offset) > 255;
    return commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodePatternColor(const IMRgbColor* color, int position, uint8_t alphaFlag)
{
    auto* r = allocateRecord<CPcodeColour>();
    if (r == nullptr) {
        return kMemFull;
    }
    initPatternColor(*r, color, position, alphaFlag);
    return commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodeImageColor(const IMRgbColor* color, int position, uint8_t alphaFlag)
{
    auto* r = allocateRecord<CPcodeColour>();
    if (r == nullptr) {
        return kMemFull;
    }
    initImageColor(*r, color, position, alphaFlag);
    return commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodePutIndexColor(uint16_t palette)
{
    auto* r = allocateRecord<CPcodePalette>();
    if (simple(r, PcodeKind::PutIndexColor) != kOK) {
        return kMemFull;
    }
    r->paletteNumber = palette;
    return commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodeClearIndexColor()
{
    auto* r = allocateRecord<CPcode>();
    return simple(r, PcodeKind::ClearIndexColor) != kOK ? kMemFull : commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodeDeleteIndexColor(uint16_t palette)
{
    auto* r = allocateRecord<CPcodePalette>();
    if (simple(r, PcodeKind::DeleteIndexColor) != kOK) {
        return kMemFull;
    }
    r->paletteNumber = palette;
    return commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodeAlphaBlend(uint8_t on)
{
    auto* r = allocateRecord<CPcodeAlphaBlend>();
    if (simple(r, PcodeKind::AlphaBlend) != kOK) {
        return kMemFull;
    }
    r->enable = on;
    return commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodeConstAlphaBlend(uint8_t alpha)
{
    auto* r = allocateRecord<CPcodeConstAlphaBlend>();
    if (simple(r, PcodeKind::ConstAlphaBlend) != kOK) {
        return kMemFull;
    }
    r->alpha = alpha;
    return commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodeAlphaBlendTable(uint16_t kind, const CTableAlpha* table)
{
    auto* r = allocateRecord<CPcodeAlphaBlendTable>();
    if (r == nullptr) {
        return kMemFull;
    }
    initAlphaBlendTable(*r, kind, table);
    return commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodeBandEnd()
{
    auto* r = allocateRecord<CPcode>();
    return simple(r, PcodeKind::BandEnd) != kOK ? kMemFull : commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodeImage(const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint16_t srcWidth,
                                     uint8_t srcHeight, uint16_t srcPitch, uint8_t dataType, uint8_t cmpType,
                                     const void* data)
{
    auto* r = allocateRecord<CPcodeImage>();
    if (r == nullptr) {
        return kMemFull;
    }
    initImage(*r, pos, width, height, srcWidth, srcHeight, srcPitch, dataType, cmpType, data);
    return commit(r, GetSize(r), true);
}

Result CPcodeManager::MakePcodeScaledImage(const PcodeSetsBBA* pos, int32_t srcX, int32_t srcY, int32_t width,
                                           int32_t height, int32_t srcWidth, int32_t srcHeight, int32_t srcPitch,
                                           uint8_t dataType, uint8_t cmpType, int32_t xMagnify, int32_t yMagnify,
                                           const void* data)
{
    auto* r = allocateRecord<CPcodeScaledImage>();
    if (r == nullptr) {
        return kMemFull;
    }
    initScaledImage(*r, pos, srcX, srcY, width, height, srcWidth, srcHeight, srcPitch, dataType, cmpType, xMagnify,
                    yMagnify, data);
    return commit(r, GetSize(r), true);
}

Result CPcodeManager::MakePcodeBitmap(const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint16_t srcWidth,
                                      uint8_t srcHeight, uint16_t srcPitch, uint8_t cmpType, const void* data)
{
    auto* r = allocateRecord<CPcodeImage>();
    if (r == nullptr) {
        return kMemFull;
    }
    initBitmap(*r, pos, width, height, srcWidth, srcHeight, srcPitch, cmpType, data);
    return commit(r, GetSize(r), true);
}

Result CPcodeManager::MakePcodeByteMask(uint16_t mask)
{
    auto* r = allocateRecord<CPcodeByteMask>();
    if (simple(r, PcodeKind::ByteMask) != kOK) {
        return kMemFull;
    }
    r->byteMask = mask;
    return commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodeOffsetMask(int32_t top, int32_t left)
{
    auto* r = allocateRecord<CPcodeOffsetMask>();
    if (simple(r, PcodeKind::OffsetMask) != kOK) {
        return kMemFull;
    }
    r->topMask = top;
    r->leftMask = left;
    return commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodeDeleteImage(uint64_t id)
{
    auto* r = allocateRecord<CPcodeDeleteImage>();
    if (simple(r, PcodeKind::DeleteImage) != kOK) {
        return kMemFull;
    }
    r->imageId = id;
    return commit(r, GetSize(r), false);
}

Result CPcodeManager::MakePcodePutImage(const PcodeSetsBBA* pos, uint8_t width, uint8_t rows,
                                        const PcodeSetsNro* offsets, uint16_t cell)
{
    auto* r = allocateRecord<CPcodePutImage>();
    if (r == nullptr) {
        return kMemFull;
    }
    initPutImage(*r, pos, width, rows, offsets, cell);
    return commit(r, GetSize(r), true);
}

// Fills a value on the stack before touching the arena or the list, so an init that fails leaves
// both unchanged and its own error code reaches the caller. Only after init succeeds is the value
// copied into an arena record and committed as drawing.
template <class T, class Init>
Result CPcodeManager::commitStream(Init&& init)
{
    T made{};
    const Result result = init(made);
    if (result != kOK) {
        return result;
    }
    auto* r = allocateRecord<T>();
    if (r == nullptr) {
        return kMemFull;
    }
    *r = made;
    return commit(r, GetSize(r), true);
}

Result CPcodeManager::MakePcodeImage(const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint8_t dataType,
                                     uint8_t cmpType, const void* data, uint8_t alpha)
{
    return commitStream<CPcodeImage>(
        [&](CPcodeImage& r) { return initStreamImage(r, pos, width, height, dataType, cmpType, data, alpha); });
}

Result CPcodeManager::MakePcodeScaledImage(const PcodeSetsBBA* pos, uint16_t outWidth, uint8_t outRows,
                                           uint16_t inWidth, uint8_t inRows, uint8_t dataType, uint8_t cmpType,
                                           int32_t xScale, int32_t yScale, const void* data, uint8_t alpha,
                                           int32_t pageSpace)
{
    return commitStream<CPcodeScaledImage>([&](CPcodeScaledImage& r) {
        return initStreamScaledImage(r, pos, outWidth, outRows, inWidth, inRows, dataType, cmpType, xScale, yScale,
                                     data, alpha, pageSpace);
    });
}

Result CPcodeManager::MakePcodeBitmap(const PcodeSetsBBA* pos, uint16_t width, uint8_t height, uint8_t cmpType,
                                      const void* data)
{
    return commitStream<CPcodeImage>(
        [&](CPcodeImage& r) { return initStreamBitmap(r, pos, width, height, cmpType, data); });
}

// Closes the current sub-block when it has grown past the limit and opens the next. With a limit
// of 1000, pcodeSize_ at 5200 and subSizeBase_ at 4100, the sub-block has reached 1100, so 1100
// goes into the open separator, the base moves to 5200 and a new separator follows. The check runs
// after a record is added, so a sub-block may exceed the limit by part of its last record; exactly
// 1000 does not split.
Result CPcodeManager::PcodeLimitOver()
{
    lastRect_ = nullptr;
    // Compared signed: the running size wraps no sooner than the stream's.
    const auto passed = static_cast<int32_t>(pcodeSize_ - subSizeBase_);
    // A limit of 0 turns splitting off, and a null sizePointer_ means that no separator is waiting
    // for a size.
    if (rules_.subBlockLimit == 0 || sizePointer_ == nullptr || passed <= rules_.subBlockLimit) {
        return kOK;
    }
    *sizePointer_ = pcodeSize_ - subSizeBase_;
    // Cleared before the new separator is made: if that fails, no later call can overwrite the
    // size just stored.
    sizePointer_ = nullptr;
    subSizeBase_ = pcodeSize_;
    return MakePcodeCodeSeparator();
}

// Codes the list into the spool by calling the handler for each record's kind. A missing list
// counts as an empty band and succeeds, after the band number has been set; a missing behaviour is
// an error only when there is a list to code.
Result CPcodeManager::BlockCode(CSpoolData* spool)
{
    spool->SetNum(bandNumber_);
    if (blockControl_ == nullptr) {
        return kOK;
    }
    if (behaviour_ == nullptr) {
        return kUnsupported;
    }
    const PcodeBehaviour::Code* table = behaviour_->blockCode;
    for (CPcodeBlock* block = blockControl_->GetPcodeBlock(); block != nullptr; block = block->GetNextBlock()) {
        const uint16_t count = block->GetRegistNumber();
        for (uint16_t i = 0; i < count; ++i) {
            CPcode* record = block->GetPcode(i);
            const PcodeBehaviour::Code code = table[static_cast<int>(record->kind)];
            const Result result = code != nullptr ? code(record, spool) : kBadArg;
            if (result != kOK) [[unlikely]] {
                // kEndOfList is how a handler ends the walk early with success; the records behind
                // it are not coded.
                return result == kEndOfList ? kOK : result;
            }
        }
    }
    return kOK;
}

// Closes the last sub-block and returns its size. subSizeBase_ is not moved, so a second call
// straight after returns the same number but writes nothing. If a split happened on the last
// counted record, the size is 0.
uint32_t CPcodeManager::InitSubSize()
{
    const uint32_t size = pcodeSize_ - subSizeBase_;
    if (sizePointer_ != nullptr) {
        *sizePointer_ = size;
    }
    sizePointer_ = nullptr;
    return size;
}

namespace {
constexpr int kFormColour = 0;
constexpr int kFormGray = 1;
constexpr int kFormPseudo = 2;
}  // namespace

// Prepares the band's raster and runs each record's handler on it. The walk itself releases
// nothing, so the same list can be replayed when a band has to be sent once more.
Result CPcodeManager::replay(CGBand* band, int form)
{
    band->SetNum(bandNumber_);
    const bool everyBand = (band->GetVORACapabilities() & kFlagLayerEveryBand) != 0;
    // A band with no drawing is still replayed when layers go on every band, since its band-end
    // handler may add them. Pseudo is left out of that rule: its band-end handler lays no layers.
    const bool prepare = drawn_ == 1 || (everyBand && form != kFormPseudo);
    if (!prepare) {
        // Nothing drawn: the raster still holds the band before this one,
        // which must not go out under this band's number.
        return kOK;
    }
    if (form == kFormColour) {
        band->PrepareSpread(band->GetFontCache(), band->GetPatternCache(), band->GetTableCache());
    } else {
        band->PrepareGraySpread(band->GetFontCache(), band->GetPatternCache(), band->GetTableCache());
    }
    if (blockControl_ == nullptr) {
        return kOK;
    }
    const PcodeBehaviour* behaviour = band->GetBehaviour();
    const PcodeBehaviour::Replay* table =
        form == kFormColour ? behaviour->colour : (form == kFormGray ? behaviour->gray : behaviour->pseudo);
    for (CPcodeBlock* block = blockControl_->GetPcodeBlock(); block != nullptr; block = block->GetNextBlock()) {
        const uint16_t count = block->GetRegistNumber();
        for (uint16_t i = 0; i < count; ++i) {
            CPcode* record = block->GetPcode(i);
            // There is no null test as in BlockCode, so a form's table needs an entry for each
            // kind that its lists can hold.
            const Result result = table[static_cast<int>(record->kind)](record, band);
            if (result != kOK) [[unlikely]] {
                return result == kEndOfList ? kOK : result;
            }
        }
    }
    return kOK;
}

Result CPcodeManager::SpreadCode(CGBand* band, CFontCache* fonts, CPatternControl* patterns,
                                 CIndexTableControl* palettes)
{
    // Must come before replay, which reads the caches back from the band to prepare the raster.
    band->PrepareCaches(fonts, patterns, palettes);
    return replay(band, kFormColour);
}

Result CPcodeManager::SpreadCodeGray(CGBand* band, CFontCache* fonts, CPatternControl* patterns,
                                     CIndexTableControl* palettes)
{
    band->PrepareCaches(fonts, patterns, palettes);
    return replay(band, kFormGray);
}

Result CPcodeManager::PseudoSpreadCode(CGBand* band, CFontCache* fonts, CPatternControl* patterns,
                                       CIndexTableControl* palettes)
{
    band->PrepareCaches(fonts, patterns, palettes);
    return replay(band, kFormPseudo);
}

}  // namespace render
