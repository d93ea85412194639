// The 1-bit row coder: copies from the row before, repeats and change
// blocks, one work row per call so calls never share state.

#include <algorithm>
#include <cstring>
#include <vector>

#include "filter/pagelang/raster_coders.h"

namespace klxpage {
namespace {

// Codes packed 1-bit rows byte by byte against the row before, which starts out as all zeros. Each
// row becomes a series of copies, repeats and change blocks, closed by a row end, with one data
// end after the last row. The two top bits tell the commands apart: a copy or repeat with a count
// of zero is free to serve as an end mark, and a change mask stays below 0x80. The output class
// records the first overflow and ignores later bytes, so the result is checked once at the end.
constexpr uint8_t kRowEnd = 0x80;
constexpr uint8_t kDataEnd = 0xC0;
constexpr uint8_t kCopy = 0x80;
constexpr uint8_t kRepeat = 0xC0;

class Output {
public:
    Output(uint8_t* out, size_t capacity) : out_(out), capacity_(capacity) {}
    void put(uint8_t b)
    {
        if (pos_ >= capacity_) {
            failed_ = true;
            return;
        }
        out_[pos_++] = b;
    }
    // The count field and its extension bytes.
    void putCount(uint8_t kind, size_t n)
    {
        // Counts of 63 and up go on in extra bytes until one is below 255: 400 gives 63, 255, 82,
        // and exactly 63 still needs a closing 0.
        put(static_cast<uint8_t>(kind + std::min<size_t>(n, 63)));
        if (n < 63) {
            return;
        }
        size_t left = n - 63;
        for (;;) {
            const size_t e = std::min<size_t>(left, 255);
            put(static_cast<uint8_t>(e));
            left -= e;
            if (e < 255) {
                return;
            }
        }
    }
    size_t position() const { return pos_; }
    bool failed() const { return failed_; }

private:
    uint8_t* out_;
    size_t capacity_;
    size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace

// Allows two bytes for each source byte, two more per row and one data end: 80 pixels by 3 lines
// gives 22 * 3 + 1 = 67. Overflow gives UINT64_MAX.
uint64_t repRoom(int64_t widthPixels, int64_t lines)
{
    const uint64_t b = widthPixels < 0 ? 0 : static_cast<uint64_t>(widthPixels) / 8;
    const uint64_t n = lines < 0 ? 0 : static_cast<uint64_t>(lines);
    uint64_t perRow = 0;
    uint64_t total = 0;
    if (__builtin_mul_overflow(b + 1, 2, &perRow) || __builtin_mul_overflow(perRow, n, &total) ||
        __builtin_add_overflow(total, 1, &total)) {
        return UINT64_MAX;
    }
    return total;
}

uint8_t* compressREP(const uint8_t* source, uint8_t* destination, size_t capacity, int32_t widthPixels, int32_t lines)
{
    // Below 8 pixels a row has no whole byte: nothing to code.
    if (destination == nullptr || widthPixels < 8) {
        return nullptr;
    }
    // Without rows the output is just the data end byte.
    const size_t rows = lines < 0 ? 0 : static_cast<size_t>(lines);
    if (rows > 0 && source == nullptr) {
        return nullptr;
    }
    const size_t B = static_cast<size_t>(widthPixels) / 8;
    std::vector<uint8_t> ref(B, 0);
    Output out(destination, capacity);
    for (size_t r = 0; r < rows && !out.failed(); ++r) {
        const uint8_t* row = source + r * B;
        size_t i = 0;
        while (i < B) {
            // Copy and repeat are tried together, and the run goes on while either still fits; a
            // copy wins if both last.
            bool asReference = true;
            bool repeat = i + 1 < B && row[i] == row[i + 1];
            const uint8_t value = row[i];
            size_t j = i;
            while (j < B) {
                const bool stillReference = asReference && row[j] == ref[j];
                const bool stillRepeat = repeat && row[j] == value;
                if (!stillReference && !stillRepeat) {
                    break;
                }
                asReference = stillReference;
                repeat = stillRepeat;
                ref[j] = row[j];
                ++j;
            }
            const size_t n = j - i;
            if (n >= 1) {
                if (asReference) {
                    // A copy that reaches the row end is left out, as the row end mark implies it.
                    if (j < B) {
                        out.putCount(kCopy, n);
                    }
                } else {
                    out.putCount(kRepeat, n);
                    out.put(value);
                }
            }
            if (j >= B) {
                break;
            }
            // Starts a new run where one is possible. This cannot loop forever: if the scan took
            // no byte, both tests fail here.
            if ((j + 1 < B && row[j] == row[j + 1]) || row[j] == ref[j]) {
                i = j;
                continue;
            }
            // The first byte is always sent; the mask tells which of the next seven differ from
            // the row before.
            uint8_t mask = 0;
            for (size_t k = 0; k < 7 && j + 1 + k < B; ++k) {
                if (row[j + 1 + k] != ref[j + 1 + k]) {
                    mask = static_cast<uint8_t>(mask | (1u << k));
                }
            }
            out.put(mask);
            out.put(row[j]);
            for (size_t k = 0; k < 7 && j + 1 + k < B; ++k) {
                if (mask & (1u << k)) {
                    out.put(row[j + 1 + k]);
                }
            }
            const size_t end = std::min(j + 8, B);
            std::memcpy(ref.data() + j, row + j, end - j);
            i = end;
        }
        out.put(kRowEnd);
    }
    out.put(kDataEnd);
    return out.failed() ? nullptr : destination + out.position();
}

}  // namespace klxpage
