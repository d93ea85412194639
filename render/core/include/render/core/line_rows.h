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

    // Rows y .. last in order, each span from span(x0, x1), which also
    // steps the shape on to the next row. The same records and failures as
    // add() a row; the rows that fall into the open band's buffer are
    // written in one loop with its state in locals, since the one-byte row
    // stores may alias anything the loop would otherwise read back. With
    // kOnPage the caller knows every span lies within the page's columns,
    // and the loop does not clamp them.
    template <bool kOnPage, class Span>
    [[gnu::always_inline]] void addRows(int32_t y, int32_t last, Span&& span)
    {
        while (y <= last) {
            const int64_t inBand = int64_t{y} - bandFirst_;
            if (static_cast<uint64_t>(inBand) >= rows_ || buffer_ == nullptr || buffer_->head.count >= kLsetEntries) {
                int32_t x0 = 0;
                int32_t x1 = -1;
                span(x0, x1);
                add(x0, x1, y);
                ++y;
                continue;
            }
            // Each row takes one entry at most: the rows that surely fit.
            const int32_t start = buffer_->head.count;
            const auto n = static_cast<int32_t>(
                std::min<int64_t>({int64_t{last} - y + 1, int64_t{rows_} - inBand, int64_t{kLsetEntries} - start}));
            PcodeLsetData* const first = buffer_->entries() + start;
            PcodeLsetData* out = first;
            const int32_t lastColumn = lastColumn_;
            auto row = static_cast<uint8_t>(y - rowBase_);
            uint32_t widths = 0;  // every width ORed: above 255 when one is
            for (int32_t k = 0; k < n; ++k, ++row) {
                int32_t x0 = 0;
                int32_t x1 = -1;
                span(x0, x1);
                if constexpr (!kOnPage) {
                    x0 = std::max(x0, 0);
                    x1 = std::min(x1, lastColumn);
                }
                if (x0 <= x1) {
                    const int32_t width = x1 - x0 + 1;
                    // Field by field, as put() writes them.
                    out->row = row;
                    out->x = static_cast<uint16_t>(x0);
                    out->width = static_cast<uint16_t>(width);
                    ++out;
                    widths |= static_cast<uint32_t>(width);
                }
            }
            y += n;
            if (out != first) {
                wrote(start, static_cast<int32_t>(out - first), widths > 255);
            }
        }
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
        wrote(buffer_->head.count, 1, width > 255);
    }
    // Entries start .. start + count - 1 are written: the buffer's count,
    // its narrow mark (cleared by any span wider than 255) and the band's
    // place in the line-set range follow.
    void wrote(int32_t start, int32_t count, bool wide)
    {
        buffer_->head.count = static_cast<int16_t>(start + count);
        if (start == 0) {
            buffer_->head.narrow = narrowJob_ && !wide ? 0xFF : 0;
        } else if (wide) {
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
