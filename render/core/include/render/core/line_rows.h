#pragma once
// Rows for the line emitter written one at a time straight into the band's
// line-set buffer, with the records and failures of one emitter call a row.

#include <algorithm>
#include <cstdint>

#include "render/core/band_table.h"
#include "render/core/device.h"
#include "render/core/primitives.h"
#include "render/core/results.h"

namespace render {

// Rows may come in any order; a row whose span is empty (x1 < x0) adds
// nothing. result() is the first failure, as one emitter call a row would
// have given it, every row after a failure still tried.
class LineRows final {
public:
    explicit LineRows(device* dev);
    LineRows(const LineRows&) = delete;
    LineRows& operator=(const LineRows&) = delete;

    void add(int32_t x0, int32_t x1, int32_t y)
    {
        if (x0 > x1) {
            return;
        }
        // The open band's buffer with room: the row is one entry.
        if (static_cast<uint64_t>(int64_t{y} - bandFirst_) < rows_ && buffer_ != nullptr &&
            buffer_->head.count < kLsetEntries) {
            x0 = std::max(x0, 0);
            x1 = std::min(x1, lastColumn_);
            if (x0 <= x1) {
                put(x0, x1, y);
            }
            return;
        }
        addSlowly(x0, x1, y);
    }

    Result result() const { return result_; }

private:
    void put(int32_t x0, int32_t x1, int32_t y)
    {
        const int32_t width = x1 - x0 + 1;
        PcodeLsetData& e = buffer_->entries()[buffer_->head.count];
        e.row = static_cast<uint8_t>(y - rowBase_);
        e.x = static_cast<uint16_t>(x0);
        e.width = static_cast<uint16_t>(width);
        if (buffer_->head.count++ == 0) {
            buffer_->head.narrow = narrowJob_ && width <= 255 ? 0xFF : 0;
        } else if (width > 255) {
            buffer_->head.narrow = 0;
        }
        if (!widened_) {
            widenBands();
        }
    }
    void keep(Result r)
    {
        if (result_ == kOK) {
            result_ = r;
        }
    }
    void addSlowly(int32_t x0, int32_t x1, int32_t y);
    void widenBands();

    device* dev_;
    Result result_ = kOK;
    bool direct_;     // the device's line emitter is the line-set one
    bool narrowJob_;  // narrow spans allowed
    int32_t lastColumn_;
    // The open band: its rows, table and buffer.
    int32_t band_ = -1;
    int32_t bandFirst_ = 0;  // the band's first page row
    uint32_t rows_ = 0;
    int32_t rowBase_ = 0;  // the page row of the table's row 0
    CColorBandTbl* table_ = nullptr;
    LsetBuffer* buffer_ = nullptr;
    bool present_ = false;  // the band has its manager
    bool dropped_ = false;  // the band may not be made: its rows are dropped
    bool widened_ = false;  // the band is in the device's line-set range
};

}  // namespace render
