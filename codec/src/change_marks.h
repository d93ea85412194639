#pragma once
// Where the samples of a line change value, one bit a sample: the 8-bit line
// coder takes every run's length from these marks instead of scanning.

#include <bit>
#include <cstddef>
#include <cstdint>

namespace codec::detail {

// Words of marks of a line of width samples.
constexpr size_t changeMarkWords(size_t width)
{
    return (width + 63) / 64;
}

// Bit i of marks (word i / 64, bit i % 64) is set when sample i differs from
// sample i + 1; the last sample's bit is always set, bits past it are 0.
// width is at least 1; marks holds changeMarkWords(width) words. Chooses
// the widest compare the processor has, once.
void markChanges(const uint8_t* line, size_t width, uint64_t* marks);

// The same with 16-sample compares only (every x86-64 has them), and one
// sample at a time: kept callable so that tests hold the paths to each other.
void markChangesBaseline(const uint8_t* line, size_t width, uint64_t* marks);
void markChangesBySample(const uint8_t* line, size_t width, uint64_t* marks);

// Whether markChanges takes the 32-sample compares.
bool changeMarksWide();

// Plain 8-bit samples with their change marks.
struct MarkedLine {
    const uint8_t* base;
    const uint64_t* marks;
    static constexpr bool kContiguous = true;
    uint8_t operator[](size_t i) const { return base[i]; }

    // The first change at or after i (i below the width): the last sample
    // of the run that holds sample i. The line's last word holds a change.
    [[gnu::always_inline]] size_t runEnd(size_t i) const
    {
        size_t k = i >> 6;
        uint64_t m = marks[k] & (~uint64_t{0} << (i & 63));
        while (m == 0) {
            m = marks[++k];
        }
        return (k << 6) + static_cast<size_t>(std::countr_zero(m));
    }
};

}  // namespace codec::detail
