// A band table's pending set buffers: making room, and turning line, vertical
// and rectangle sets (and compressed line sets) into records.

#include <algorithm>

#include "render/core/band.h"
#include "render/core/band_table.h"
#include "render/core/device.h"
#include "render/core/memory.h"

namespace render {

namespace {

// Collects pending lines, columns and rectangles in three buffers and turns them into records of
// pcodeManager_. The Secure methods make room for one more entry and flush a full buffer first;
// each flush sends the state through PcodeControl ahead of the entries it governs. A lone entry
// goes out as a plain rectangle. When a set record succeeds the table lets go of the buffer, while
// after a failed one it keeps it. The template here allocates a buffer with an empty header and
// passes on null when memory runs out.
template <class Buffer, class Entry>
Buffer* newSetBuffer(int capacity)
{
    auto* buffer = static_cast<Buffer*>(
        VORAMem_Alloc(sizeof(PcodeSetHeader) + sizeof(Entry) * static_cast<uint32_t>(capacity), 0));
    if (buffer != nullptr) {
        buffer->head.narrow = 0;
        buffer->head.count = 0;
    }
    return buffer;
}

// Room for one more entry; flush is the buffer's flush.
template <class Buffer, class Entry, class Flush>
Result secure(Buffer*& buffer, int capacity, Flush flush)
{
    if (buffer != nullptr && buffer->head.count < capacity) {
        return kOK;
    }
    if (buffer != nullptr) {
        const Result result = flush();
        // A flush can succeed and leave the buffer in place, emptied for reuse; a new one is
        // needed only when the flush gave it away.
        if (result != kOK || buffer != nullptr) {
            return result;
        }
    }
    buffer = newSetBuffer<Buffer, Entry>(capacity);
    return buffer == nullptr ? kMemFull : kOK;
}

PcodeSetsBBA position(uint8_t row, uint16_t x)
{
    return PcodeSetsBBA{row, x, {}};
}

}  // namespace

Result CBandTbl::SecureRaster(device* dev)
{
    return secure<LsetBuffer, PcodeLsetData>(lsetBuf_, kLsetEntries, [&] { return FlushLset(dev); });
}

Result CBandTbl::SecureVRaster(device* dev)
{
    return secure<VsetBuffer, PcodeVsetData>(vsetBuf_, kVsetEntries, [&] { return FlushVset(dev); });
}

Result CBandTbl::SecureRect(device* dev)
{
    return secure<RectsetBuffer, PcodeRectsetData>(rectsetBuf_, kRectsetEntries, [&] { return FlushRectset(dev); });
}

// PcodeControl comes before the test for pending lines, so the state is brought up to date even
// when there is nothing to flush.
Result CBandTbl::FlushLset(device* dev)
{
    const Result control = PcodeControl(dev);
    CheckPSEUDO(dev);
    if (control != kOK) {
        return control;
    }
    if (lsetBuf_ == nullptr || lsetBuf_->head.count == 0) {
        return kOK;
    }
    const auto bandHeight = static_cast<uint16_t>(dev->bandHeight);
    if (lsetBuf_->head.count == 1) {
        const PcodeLsetData& e = lsetBuf_->entries()[0];
        const PcodeSetsBBA pos = position(e.row, e.x);
        // Emptied before the call, so the entry is not kept whatever the result, and the buffer
        // serves the next lines.
        lsetBuf_->head.count = 0;
        return pcodeManager_->MakePcodeRectangle(&pos, e.width, 1, bandHeight, dev->flags);
    }
    const Result result = pcodeManager_->MakePcodeLset(static_cast<uint16_t>(lsetBuf_->head.count), lsetBuf_);
    if (result == kOK) {
        lsetBuf_ = nullptr;
    }
    return result;
}

Result CBandTbl::FlushVset(device* dev)
{
    const Result control = PcodeControl(dev);
    CheckPSEUDO(dev);
    if (control != kOK) {
        return control;
    }
    if (vsetBuf_ == nullptr || vsetBuf_->head.count == 0) {
        return kOK;
    }
    if (vsetBuf_->head.count == 1) {
        const PcodeVsetData& e = vsetBuf_->entries()[0];
        const PcodeSetsBBA pos = position(e.row, e.x);
        vsetBuf_->head.count = 0;
        return pcodeManager_->MakePcodeRectangle(&pos, 1, e.rows, static_cast<uint16_t>(dev->bandHeight), dev->flags);
    }
    // Merging may shrink the set to one or two entries, which still go out as a column set; with
    // none left the buffer stays for reuse.
    if (vsetBuf_->head.count >= 3) {
        const Result result = CheckVset(dev);
        if (result != kOK || vsetBuf_->head.count == 0) {
            return result;
        }
    }
    const Result result = pcodeManager_->MakePcodeVset(static_cast<uint16_t>(vsetBuf_->head.count), vsetBuf_);
    if (result == kOK) {
        vsetBuf_ = nullptr;
    }
    return result;
}

// Joins neighbouring columns of equal start row and height into rectangles, sent at once, and
// packs the rest at the buffer's start. Columns 10, 11 and 12 become one rectangle 3 wide at x 10.
// Expects at least one entry, since the first opens the group.
Result CBandTbl::CheckVset(device* dev)
{
    PcodeVsetData* entries = vsetBuf_->entries();
    const int32_t count = vsetBuf_->head.count;
    int32_t kept = 0;
    Result result = kOK;
    PcodeVsetData group = entries[0];
    int32_t left = group.x;
    int32_t right = group.x;
    const auto close = [&] {
        if (left == right) {
            // Each group uses up at least one entry, so kept stays behind the reading index and
            // packing overwrites no unread column.
            entries[kept++] = group;
            return kOK;
        }
        const PcodeSetsBBA pos = position(group.row, static_cast<uint16_t>(left));
        return pcodeManager_->MakePcodeRectangle(&pos, static_cast<uint16_t>(right - left + 1), group.rows,
                                                 static_cast<uint16_t>(dev->bandHeight), dev->flags);
    };
    for (int32_t i = 1; i < count && result == kOK; ++i) {
        const PcodeVsetData e = entries[i];
        // A repeat inside the span is absorbed without widening it; a column next to either edge
        // extends it by one, and any other opens a new group.
        if (e.row == group.row && e.rows == group.rows && left - 1 <= e.x && e.x <= right + 1) {
            if (e.x == left - 1) {
                left = e.x;
            } else if (e.x == right + 1) {
                right = e.x;
            }
            continue;
        }
        result = close();
        group = e;
        left = e.x;
        right = e.x;
    }
    if (result == kOK) {
        result = close();
    }
    vsetBuf_->head.count = static_cast<int16_t>(kept);
    return result;
}

Result CBandTbl::FlushRectset(device* dev)
{
    const Result control = PcodeControl(dev);
    CheckPSEUDO(dev);
    if (control != kOK) {
        return control;
    }
    if (rectsetBuf_ == nullptr || rectsetBuf_->head.count == 0) {
        return kOK;
    }
    Result result = kOK;
    if (rectsetBuf_->head.count == 1) {
        const PcodeRectsetData& e = rectsetBuf_->entries()[0];
        const PcodeSetsBBA pos = position(e.top, e.left);
        result = pcodeManager_->MakePcodeRectangle(&pos, static_cast<uint16_t>(e.right - e.left + 1),
                                                   static_cast<uint8_t>(e.bottom - e.top + 1),
                                                   static_cast<uint16_t>(dev->bandHeight), dev->flags);
        if (result == kOK) {
            // Here the buffer is freed, not kept for reuse, because the pointer is cleared below
            // for both branches.
            VORAMem_Free(rectsetBuf_);
        }
    } else {
        result = pcodeManager_->MakePcodeRectset(static_cast<uint16_t>(rectsetBuf_->head.count), rectsetBuf_);
    }
    if (result == kOK) {
        rectsetBuf_ = nullptr;
    }
    return result;
}

Result CBandTbl::FlushCMPLset(uint8_t row, PcodeCMPLsetData* entries, int16_t count, device* dev)
{
    const Result control = PcodeControl(dev);
    if (control != kOK) {
        return control;
    }
    CheckPSEUDO(dev);
    // A negative count marks a set whose widths are all at most 255, so four such lines are passed
    // as -4. It takes the narrow flag and more than 3 entries.
    if ((dev->flags & kFlagNarrow) != 0 && count > 3 &&
        std::all_of(entries, entries + count, [](const PcodeCMPLsetData& e) { return e.width <= 255; })) {
        count = static_cast<int16_t>(-count);
    }
    return pcodeManager_->MakePcodeCMPLset(row, count, entries);
}

// Only the first row number is passed on, so the entries must be one-row rectangles on consecutive
// rows; the caller sees to that. The new entries are freed here only if the record fails.
Result CBandTbl::ChangeRectsetToComplset(const PcodeRectsetData* first, int16_t narrow, int32_t count, device* dev)
{
    auto* entries =
        static_cast<PcodeCMPLsetData*>(VORAMem_Alloc(sizeof(PcodeCMPLsetData) * static_cast<uint32_t>(count), 1));
    if (entries == nullptr) {
        return kMemFull;
    }
    for (int32_t i = 0; i < count; ++i) {
        entries[i].x = first[i].left;
        entries[i].width = static_cast<uint16_t>(first[i].right - first[i].left + 1);
    }
    const auto n = static_cast<int16_t>(narrow != 0 && count > 3 ? -count : count);
    const Result result = pcodeManager_->MakePcodeCMPLset(first->top, n, entries);
    static_cast<void>(dev);
    if (result != kOK) {
        VORAMem_Free(entries);
    }
    return result;
}

// Takes runs of three or more one-row rectangles on consecutive rows out of the buffer as
// compressed line sets and leaves the rest. Rows 5, 6, 7 and then 20 give one compressed set from
// row 5 and keep a single entry. The buffer itself stays, even with a count of 0.
Result CBandTbl::AnalyzeRectset2(device* dev)
{
    if (rectsetBuf_ == nullptr) {
        return kOK;
    }
    PcodeRectsetData* entries = rectsetBuf_->entries();
    const int32_t count = rectsetBuf_->head.count;
    int32_t kept = 0;
    int32_t runStart = 0;
    int32_t runLength = 0;
    bool narrow = true;
    Result result = kOK;
    const auto closeRun = [&] {
        if (runLength >= 3) {
            result = ChangeRectsetToComplset(&entries[runStart], narrow ? 1 : 0, runLength, dev);
        } else {
            // Entries only move down: kept never passes the run's start.
            for (int32_t k = 0; k < runLength; ++k) {
                entries[kept++] = entries[runStart + k];
            }
        }
        runLength = 0;
    };
    for (int32_t i = 0; i < count && result == kOK; ++i) {
        const PcodeRectsetData e = entries[i];
        const bool wide = e.right - e.left + 1 > 255;
        // A rectangle of several rows cannot join a line set, so it ends the run and is kept.
        if (e.top != e.bottom) {
            closeRun();
            if (result == kOK) {
                entries[kept++] = e;
            }
            continue;
        }
        if (runLength > 0 && e.top == entries[runStart + runLength - 1].top + 1) {
            ++runLength;
            narrow = narrow && !wide;
            continue;
        }
        closeRun();
        runStart = i;
        runLength = 1;
        narrow = !wide;
    }
    if (result == kOK) {
        closeRun();
    }
    rectsetBuf_->head.count = static_cast<int16_t>(kept);
    return result;
}

}  // namespace render
