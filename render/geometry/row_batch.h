#pragma once
// Spans of consecutive rows gathered for the device's line emitter, so that
// a band's rows reach it in one call.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/fill_emitters.h"

namespace render {

// Rows are added in order, one after the other; a row whose span is empty
// is kept as such. The first failure of the emitter goes into result.
class RowBatch final {
public:
    RowBatch(device* dev, Result& result) : dev_(dev), result_(result) {}
    RowBatch(const RowBatch&) = delete;
    RowBatch& operator=(const RowBatch&) = delete;

    void add(int64_t x0, int64_t x1, int64_t row)
    {
        if (count_ == kRows) {
            flush();
        }
        if (count_ == 0) {
            first_ = row;
        }
        spans_[count_++] = x0 <= x1 ? LineSpan{static_cast<int32_t>(x0), static_cast<int32_t>(x1)} : LineSpan{0, -1};
    }
    void flush()
    {
        if (count_ > 0) {
            const Result r = dEmitLineRows(spans_, count_, static_cast<int32_t>(first_), dev_);
            if (result_ == kOK) {
                result_ = r;
            }
            count_ = 0;
        }
    }

private:
    static constexpr int32_t kRows = 64;
    device* dev_;
    Result& result_;
    LineSpan spans_[kRows];
    int32_t count_ = 0;
    int64_t first_ = 0;
};

}  // namespace render
