// Coding 5: byte-oriented row coding with a 16-entry table of recent
// literals and runs copied from the row above or from 1 to 3 bytes left.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "common/results.h"
#include "common/tint_block_codecs.h"
#include "lsb_bit_reader.h"

namespace {

constexpr uint64_t kRestOfRow = std::numeric_limits<uint64_t>::max();

// Length codes behind a run's operation code.
uint64_t readLength(kernova::LsbBitReader& in)
{
    if (in.bit() == 0) {
        return 2;
    }
    if (in.bit() == 0) {
        return in.bit() == 0 ? 3 : 4;
    }
    if (in.bit() == 0) {
        // Groups of 7 bits, another one after each group of 127; 0 in
        // total means the rest of the row.
        uint64_t sum = 0;
        uint32_t group = 0;
        do {
            group = in.bits(7);
            sum += group;
        } while (group == 127 && !in.overrun());
        return sum == 0 ? kRestOfRow : sum;
    }
    if (in.bit() == 0) {
        return 5;
    }
    return in.bit() == 0 ? 6 : 7;
}

class Row5Decoder {
public:
    Row5Decoder(kernova::LsbBitReader& in, unsigned char* row, uint64_t length) : in_(in), row_(row), length_(length)
    {
        for (unsigned i = 0; i < recent_.size(); ++i) {
            recent_[i] = static_cast<unsigned char>(i);
        }
    }

    // Decodes one row into the row buffer; false for a damaged stream.
    bool decodeRow()
    {
        uint64_t col = 0;
        while (col < length_) {
            if (!step(col) || in_.overrun()) {
                return false;
            }
        }
        return true;
    }

private:
    bool step(uint64_t& col)
    {
        if (in_.bit() == 0) {
            unsigned char v = 0;
            if (in_.bit() == 0) {
                v = recent_[in_.bits(4)];
            } else {
                v = static_cast<unsigned char>(in_.bits(8));
                recent_[insert_] = v;
                insert_ = (insert_ + 1) & 15u;
            }
            row_[col++] = v;
            return true;
        }
        if (in_.bit() == 0) {
            // Bytes kept from the row above: the buffer already holds them.
            col += cut(col, in_.bit() == 0 ? 1 : readLength(in_));
            return true;
        }
        unsigned distance = 1;
        while (distance < 3 && in_.bit() == 1) {
            ++distance;
        }
        const uint64_t count = cut(col, in_.bit() == 0 ? 1 : readLength(in_));
        if (col < distance) {
            return false;  // nothing to copy left of the row's first byte
        }
        for (uint64_t i = 0; i < count; ++i, ++col) {
            row_[col] = row_[col - distance];
        }
        return true;
    }

    uint64_t cut(uint64_t col, uint64_t count) const { return std::min(count, length_ - col); }

    kernova::LsbBitReader& in_;
    unsigned char* row_;
    uint64_t length_;
    std::array<unsigned char, 16> recent_{};
    unsigned insert_ = 0;
};

}  // namespace

extern "C" int32_t decompress5(const unsigned char* data, uint32_t compressedSize, uint32_t bitsPerRow, uint32_t rows,
                               unsigned char* out, uint32_t outSize, unsigned char* rowBuffer)
{
    const uint64_t rowLength = (uint64_t{bitsPerRow} + 7) / 8;
    const uint64_t total = rowLength * rows;
    if (total == 0) {
        return 0;
    }
    if (total > outSize || total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) || data == nullptr ||
        out == nullptr || rowBuffer == nullptr) {
        return kernova::kUnusableArgument;
    }
    kernova::LsbBitReader in(data, compressedSize);
    std::memset(rowBuffer, 0, rowLength);
    Row5Decoder decoder(in, rowBuffer, rowLength);
    for (uint32_t r = 0; r < rows; ++r) {
        if (!decoder.decodeRow()) {
            return kernova::kBadCompressedData;
        }
        std::memcpy(out + r * rowLength, rowBuffer, rowLength);
    }
    return static_cast<int32_t>(total);
}
