#pragma once
// Reads a bit stream whose bits come from each byte least significant bit
// first. Reading past the end yields zero bits and marks the reader
// overrun, so decoders check overrun() once per operation.

#include <cstddef>
#include <cstdint>

namespace kernova {

class LsbBitReader {
public:
    LsbBitReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    uint32_t bit()
    {
        if (byte_ >= size_) {
            overrun_ = true;
            return 0;
        }
        const uint32_t b = (data_[byte_] >> shift_) & 1u;
        if (++shift_ == 8) {
            shift_ = 0;
            ++byte_;
        }
        return b;
    }

    // count bits (at most 32), the first one least significant.
    uint32_t bits(unsigned count)
    {
        uint32_t value = 0;
        for (unsigned i = 0; i < count; ++i) {
            value |= bit() << i;
        }
        return value;
    }

    // Drops what remains of the current byte.
    void alignToByte()
    {
        if (shift_ != 0) {
            shift_ = 0;
            ++byte_;
        }
    }

    bool overrun() const { return overrun_; }

private:
    const unsigned char* data_;
    size_t size_;
    size_t byte_ = 0;
    unsigned shift_ = 0;
    bool overrun_ = false;
};

}  // namespace kernova
