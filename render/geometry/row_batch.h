#pragma once
// A shape's rows for the device's line emitter, written straight into the
// band's line set as they come.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/line_rows.h"

namespace render {

// Rows are added in order, one after the other; a row whose span is empty
// adds nothing. flush() puts the emitter's first failure into result.
class RowBatch final {
public:
    RowBatch(device* dev, Result& result) : rows_(dev), result_(result) {}
    RowBatch(const RowBatch&) = delete;
    RowBatch& operator=(const RowBatch&) = delete;

    void add(int64_t x0, int64_t x1, int64_t row)
    {
        if (x0 <= x1) {
            rows_.add(static_cast<int32_t>(x0), static_cast<int32_t>(x1), static_cast<int32_t>(row));
        }
    }
    // Rows row .. last, each span from span(x0, x1) (see LineRows::addRows).
    template <bool kOnPage, class Span>
    [[gnu::always_inline]] void addRows(int64_t row, int64_t last, Span&& span)
    {
        rows_.template addRows<kOnPage>(static_cast<int32_t>(row), static_cast<int32_t>(last), span);
    }
    void flush()
    {
        if (result_ == kOK) {
            result_ = rows_.result();
        }
    }

private:
    LineRows rows_;
    Result& result_;
};

}  // namespace render
