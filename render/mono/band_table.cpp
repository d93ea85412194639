// A mono band table entry: state on change and the pending set buffers.

#include "render/mono/band_table.h"

#include <algorithm>
#include <utility>

#include "render/core/memory.h"

namespace render::mono {
namespace {

// Keeps one band's command manager, a record of the drawing state already sent to it, and buffers
// of pending runs, vertical lines and rectangles. State setters compare the device with the
// recorded values, send a command only where they differ, and record a new value only after the
// command succeeds. Flushes run PcodeControl first, then turn the pending entries into a single
// rectangle or a set command. After InitBandTbl, NewPcodeManager must succeed before anything is
// sent, because the senders dereference manager_ directly.
template <class Buffer>
Result secure(Buffer*& buffer)
{
    if (buffer == nullptr) {
        buffer = static_cast<Buffer*>(VORAMem_Alloc(sizeof(Buffer), 1));
        if (buffer == nullptr) {
            return kMemFull;
        }
    }
    return kOK;
}

// Clearing the caller's pointer marks the slot as empty, so secure allocates a new buffer on the
// next use.
template <class Buffer>
void freeBuffer(Buffer*& buffer)
{
    VORAMem_Free(buffer);
    buffer = nullptr;
}

}  // namespace

CMonoBandTbl::~CMonoBandTbl()
{
    VORAPcodeFreeBlock();
    DisposeBuffers();
}

// Drops the old manager and any unsent buffers, so entries still pending are lost unless they were
// flushed before. The recorded state then restarts at fixed values: with curRop_ at 0xEE, a first
// effectiveRop of 0xEE sends no command.
void CMonoBandTbl::InitBandTbl(int32_t top)
{
    VORAPcodeFreeBlock();
    DisposeBuffers();
    curRop_ = 0xEE;
    patternBackground_ = 1;
    srcBackground_ = 1;
    bandTop_ = top;
    InitPatternNo();
}

// With kNoPattern recorded, the next real pattern number differs and is sent again. This must
// accompany a new manager, since the numbers describe what the previous one received.
void CMonoBandTbl::InitPatternNo()
{
    curSrcColor_ = kNoPattern;
    curPGISrcColor_ = kNoPattern;
    curPatternColor_ = kNoPattern;
    curPGIPatternColor_ = kNoPattern;
    curMask_ = kNoPattern;
}

void CMonoBandTbl::VORAPcodeFreeBlock()
{
    deleteObject(manager_);
    manager_ = nullptr;
}

// On success the list owns both blocks, and DisposeBuffers frees them with the node. On kMemFull
// nothing is linked and both blocks stay with the caller.
Result CMonoBandTbl::ConstructList(void* buffer, void* second)
{
    auto* node = static_cast<HandedBuffers*>(VORAMem_Alloc(sizeof(HandedBuffers), 0));
    if (node == nullptr) {
        return kMemFull;
    }
    *node = HandedBuffers{handed_, buffer, second};
    handed_ = node;
    return kOK;
}

void CMonoBandTbl::DisposeBuffers()
{
    freeBuffer(lsetBuf_);
    freeBuffer(vsetBuf_);
    freeBuffer(rectsetBuf_);
    while (handed_ != nullptr) {
        // The head moves on before the node is freed, so next is never read from released memory.
        HandedBuffers* node = std::exchange(handed_, handed_->next);
        VORAMem_Free(node->buffer);
        VORAMem_Free(node->second);
        VORAMem_Free(node);
    }
}

// Does nothing when a manager already exists, so it can be called before each drawing operation.
Result CMonoBandTbl::NewPcodeManager(uint16_t band, device* dev)
{
    if (manager_ != nullptr) {
        return kOK;
    }
    Owned<CPcodeManager> manager = makeOwned<CPcodeManager>(dev->targetType);
    if (manager == nullptr) {
        return kMemFull;
    }
    // The manager stays in the local owner until it is initialised. A failure here destroys it and
    // leaves manager_ null and the device's band range unchanged, so a later call starts afresh.
    const Result r = manager->InitPcodeManager(band, dev->pcodeGlobal);
    if (r != kOK) {
        return r;
    }
    manager_ = manager.release();
    const auto b = static_cast<int16_t>(band);
    // Widens the device's range of bands that have a manager: with a range of 5 to 7, band 3 gives
    // 3 to 7.
    dev->pcodeBandMin = std::min(dev->pcodeBandMin, b);
    dev->pcodeBandMax = std::max(dev->pcodeBandMax, b);
    return kOK;
}

// Gives the row within the pattern tile at which this band starts, so tiles continue across band
// borders. With bandTop_ 100 and a height of 32 the phase is 100 % 32 = 4. A negative top counts
// as 0, and a zero height returns 0 instead of dividing by it.
uint16_t CMonoBandTbl::phaseOf(const DevicePattern& pattern) const
{
    // Tiles are anchored to page row 0.
    return pattern.height == 0 ? 0 : static_cast<uint16_t>(uint32_t(std::max(bandTop_, 0)) % pattern.height);
}

Result CMonoBandTbl::SetPcodeFunc(device* dev)
{
    if (dev->effectiveRop == curRop_) {
        return kOK;
    }
    const Result r = manager_->MakePcodeLogicalFunc(static_cast<uint8_t>(dev->effectiveRop));
    // Recording the code only on success means a failed command is tried again at the next call.
    if (r == kOK) {
        curRop_ = dev->effectiveRop;
    }
    return r;
}

Result CMonoBandTbl::changeState(device* dev)
{
    const Result r = SetPcodeFunc(dev);
    return r != kOK ? r : SetPcodePattern(dev);
}

Result CMonoBandTbl::SetPcodePattern(device* dev)
{
    Result r = kOK;
    // The PGI pattern is used only when the mode is on and a PGI pattern is set; otherwise the
    // ordinary pattern applies. Each kind has its own recorded number, so switching between them
    // does not resend an unchanged pattern.
    if (dev->pgiMode != 0 && dev->pgiPattern.number != kNoPattern) {
        if (dev->pgiPattern.number != curPGIPatternColor_) {
            r = manager_->MakePcodePutPGIPatternColor(static_cast<uint16_t>(dev->pgiPattern.number),
                                                      static_cast<int16_t>(phaseOf(dev->pgiPattern)));
            if (r == kOK) {
                curPGIPatternColor_ = dev->pgiPattern.number;
            }
        }
    } else if (dev->pattern.number != curPatternColor_) {
        r = manager_->MakePcodePutPatternColor(static_cast<uint16_t>(dev->pattern.number),
                                               static_cast<int16_t>(phaseOf(dev->pattern)));
        if (r == kOK) {
            curPatternColor_ = dev->pattern.number;
        }
    }
    if (r == kOK && patternBackground_ != dev->patternOpaque) {
        r = manager_->MakePcodeBackground(1, dev->patternOpaque);
        if (r == kOK) {
            patternBackground_ = dev->patternOpaque;
        }
    }
    // The mask is sent only while the pattern background is 0. A mask change made under another
    // background is not lost: curMask_ keeps the old number, so the difference shows up once the
    // background returns to 0.
    if (r == kOK && patternBackground_ == 0 && dev->maskPattern.number != curMask_) {
        r = manager_->MakePcodePatternMask(static_cast<uint16_t>(dev->maskPattern.number), phaseOf(dev->maskPattern));
        if (r == kOK) {
            curMask_ = dev->maskPattern.number;
        }
    }
    return r;
}

// Sends the source colour only if its number differs from the one recorded for the slot in use,
// PGI or ordinary.
Result CMonoBandTbl::bringSrcColor(device* dev)
{
    Result r = kOK;
    if (dev->pgiMode != 0 && dev->pgiPattern.number != kNoPattern) {
        if (dev->pgiSrcColor.number != curPGISrcColor_) {
            r = manager_->MakePcodePutPGIImageColor(static_cast<uint16_t>(dev->pgiSrcColor.number),
                                                    static_cast<int16_t>(phaseOf(dev->pgiSrcColor)));
            if (r == kOK) {
                curPGISrcColor_ = dev->pgiSrcColor.number;
            }
        }
    } else if (dev->srcColor.number != curSrcColor_) {
        r = manager_->MakePcodePutImageColor(static_cast<uint16_t>(dev->srcColor.number),
                                             static_cast<int16_t>(phaseOf(dev->srcColor)));
        if (r == kOK) {
            curSrcColor_ = dev->srcColor.number;
        }
    }
    return r;
}

Result CMonoBandTbl::SetPcodeSrcColor(device* dev)
{
    Result r = bringSrcColor(dev);
    if (srcBackground_ != 0) {
        r = manager_->MakePcodeBackground(0, 0);
        if (r == kOK) {
            srcBackground_ = 0;
        }
    }
    return r;
}

Result CMonoBandTbl::SetPcodeMaskControl(device* dev)
{
    Result r = kOK;
    if (srcBackground_ != dev->maskOpaque) {
        r = manager_->MakePcodeBackground(0, dev->maskOpaque);
        if (r == kOK) {
            srcBackground_ = dev->maskOpaque;
        }
    }
    // Tests the recorded background rather than the requested one, so the colour follows what the
    // manager last accepted. If both commands fail, the background's error is the one returned.
    if (srcBackground_ == 0) {
        const Result colour = bringSrcColor(dev);
        r = r != kOK ? r : colour;
    }
    return r;
}

Result CMonoBandTbl::PcodeControlBitmap(device* dev)
{
    const Result r = PcodeControl(dev);
    return r != kOK ? r : SetPcodeSrcColor(dev);
}

Result CMonoBandTbl::PcodeControlImageCache(device* dev)
{
    return PcodeControlBitmap(dev);
}

Result CMonoBandTbl::PcodeControlMaskImage(device* dev)
{
    const Result r = PcodeControl(dev);
    return r != kOK ? r : SetPcodeMaskControl(dev);
}

// An image overwrites the printer's source colour: the next bitmap sends it again.
Result CMonoBandTbl::PcodeControlImage(device* dev)
{
    Result r = PcodeControl(dev);
    if (r != kOK) {
        return r;
    }
    uint32_t& current = dev->pgiMode == 1 ? curPGISrcColor_ : curSrcColor_;
    // A slot holding kKeptSrcColor is left as it is; any other number is forgotten, which forces
    // bringSrcColor to send the colour again.
    if (current != kKeptSrcColor) {
        current = kNoPattern;
    }
    if (srcBackground_ != 1) {
        r = manager_->MakePcodeBackground(0, 1);
        if (r == kOK) {
            srcBackground_ = 1;
        }
    }
    return r;
}

// Having no manager means there is nothing to spread, which counts as success. The IsSpread test
// keeps a second call from spreading the same manager twice.
Result CMonoBandTbl::PreSpread()
{
    if (manager_ == nullptr || manager_->IsSpread()) {
        return kOK;
    }
    return manager_->PcodeSpread();
}

// Guarantees a buffer with space for one more entry. A full buffer is flushed first, and the flush
// may either hand it over, leaving a null pointer, or keep it emptied; secure covers both by
// allocating only on null. A failed flush is returned before any allocation.
template <class Buffer>
Result CMonoBandTbl::secureRoom(Buffer*& buffer, Result (CMonoBandTbl::*flush)(device*), device* dev)
{
    if (buffer != nullptr && buffer->head.count >= Buffer::kCapacity) {
        const Result r = (this->*flush)(dev);
        if (r != kOK) {
            return r;
        }
    }
    return secure(buffer);
}

Result CMonoBandTbl::SecureRaster(device* dev)
{
    return secureRoom(lsetBuf_, &CMonoBandTbl::FlushLset, dev);
}

Result CMonoBandTbl::SecureVRaster(device* dev)
{
    return secureRoom(vsetBuf_, &CMonoBandTbl::FlushVset, dev);
}

Result CMonoBandTbl::SecureRect(device* dev)
{
    return secureRoom(rectsetBuf_, &CMonoBandTbl::FlushRectset, dev);
}

Result CMonoBandTbl::FlushLset(device* dev)
{
    const Result r = PcodeControl(dev);
    if (r != kOK || lsetBuf_ == nullptr || lsetBuf_->head.count == 0) {
        return r;
    }
    // A lone run becomes a rectangle one row high, with the same row as top and bottom. The buffer
    // is emptied but kept for the next run.
    if (lsetBuf_->head.count == 1) {
        const _lsetdata& run = lsetBuf_->entries[0];
        lsetBuf_->head.count = 0;
        return manager_->MakePcodeRectangle(run.x0, run.x1, run.row, run.row);
    }
    // The builder owns the buffer from here, whatever it answers.
    MonoLsetBuffer* buffer = std::exchange(lsetBuf_, nullptr);
    return manager_->MakePcodeLset(buffer->head.count, buffer);
}

// Merges neighbouring vertical lines into rectangles and compacts the rest at the front of the
// buffer. Only consecutive entries are compared, so equal lines separated by a different one are
// not joined. On return head.count holds the lines still to be sent, possibly 0.
Result CMonoBandTbl::CheckVset(device* dev)
{
    (void)dev;
    if (vsetBuf_ == nullptr || vsetBuf_->head.count == 0) {
        return kOK;
    }
    PcodeVsetData* lines = vsetBuf_->entries;
    const int count = std::min<int>(vsetBuf_->head.count, MonoVsetBuffer::kCapacity);
    int kept = 0;
    int first = 0;
    int lo = lines[0].x;
    int hi = lines[0].x;
    // A one-column run stays a line; a wider one becomes a rectangle.
    const auto endRun = [&]() -> Result {
        if (lo == hi) {
            // kept never exceeds first, so this in-place copy cannot overwrite a line that has yet
            // to be read.
            lines[kept++] = lines[first];
            return kOK;
        }
        const PcodeVsetData& line = lines[first];
        // The bottom row is inclusive. Lines at x 10, 11 and 12 with row 5 and 8 rows give columns
        // 10 to 12 and rows 5 to 12.
        return manager_->MakePcodeRectangle(static_cast<uint16_t>(lo), static_cast<uint16_t>(hi), line.row,
                                            static_cast<uint8_t>(line.row + line.rows - 1));
    };
    for (int i = 1; i < count; ++i) {
        const PcodeVsetData& line = lines[i];
        // A line joins the run when it has the same vertical extent and touches or overlaps the
        // columns lo to hi on either side, so a repeated x is absorbed too.
        if (line.row == lines[first].row && line.rows == lines[first].rows && line.x + 1 >= lo && line.x <= hi + 1) {
            lo = std::min<int>(lo, line.x);
            hi = std::max<int>(hi, line.x);
            continue;
        }
        const Result r = endRun();
        if (r != kOK) {
            vsetBuf_->head.count = static_cast<uint16_t>(kept);
            return r;
        }
        first = i;
        lo = hi = line.x;
    }
    // The loop closes a run only when a different line follows, so the last run has to be closed
    // here.
    const Result r = endRun();
    vsetBuf_->head.count = static_cast<uint16_t>(kept);
    return r;
}

Result CMonoBandTbl::FlushVset(device* dev)
{
    Result r = PcodeControl(dev);
    if (r != kOK || vsetBuf_ == nullptr || vsetBuf_->head.count == 0) {
        return r;
    }
    if (vsetBuf_->head.count == 1) {
        const PcodeVsetData line = vsetBuf_->entries[0];
        vsetBuf_->head.count = 0;
        return manager_->MakePcodeRectangle(line.x, line.x, line.row, static_cast<uint8_t>(line.row + line.rows - 1));
    }
    // Merging is tried from three lines up; two lines go out as a set even when adjacent. The
    // count is checked again because merging may have turned every line into a rectangle.
    if (vsetBuf_->head.count > 2) {
        r = CheckVset(dev);
        if (r != kOK || vsetBuf_->head.count == 0) {
            return r;
        }
    }
    MonoVsetBuffer* buffer = std::exchange(vsetBuf_, nullptr);
    return manager_->MakePcodeVset(buffer->head.count, buffer);
}

Result CMonoBandTbl::FlushRectset(device* dev)
{
    const Result r = PcodeControl(dev);
    if (r != kOK || rectsetBuf_ == nullptr || rectsetBuf_->head.count == 0) {
        return r;
    }
    // The buffer is freed only once the rectangle is made, so on failure the box stays pending for
    // another flush.
    if (rectsetBuf_->head.count == 1) {
        const PcodeRectsetData box = rectsetBuf_->entries[0];
        const Result made = manager_->MakePcodeRectangle(box.left, box.right, box.top, box.bottom);
        if (made == kOK) {
            freeBuffer(rectsetBuf_);
        }
        return made;
    }
    MonoRectsetBuffer* buffer = std::exchange(rectsetBuf_, nullptr);
    return manager_->MakePcodeRectset(buffer->head.count, buffer);
}

// Takes ownership of spans: they are freed here when the state cannot be sent, and otherwise pass
// to the builder. The caller must not use them afterwards.
Result CMonoBandTbl::FlushCMPLset(uint8_t row, _cmplsetdata* spans, int16_t count, device* dev)
{
    const Result r = PcodeControl(dev);
    if (r != kOK) {
        VORAMem_Free(spans);
        return r;
    }
    return manager_->MakePcodeCMPLset(row, count, spans);
}

// Keeps only left and right of each rectangle and takes the row from the first, so all of them
// must lie on that same single row.
Result CMonoBandTbl::ChangeRectsetToComplset(const PcodeRectsetData* first, int16_t, int32_t count)
{
    // The upper bound keeps the later cast of count to int16_t exact.
    if (count <= 0 || count > INT16_MAX) {
        return kOK;
    }
    auto* pairs = static_cast<_cmplsetdata*>(VORAMem_Alloc(static_cast<uint32_t>(count) * sizeof(_cmplsetdata), 1));
    if (pairs == nullptr) {
        return kMemFull;
    }
    for (int32_t i = 0; i < count; ++i) {
        pairs[i] = _cmplsetdata{first[i].left, first[i].right};
    }
    return manager_->MakePcodeCMPLset(first->top, static_cast<int16_t>(count), pairs);
}

}  // namespace render::mono
