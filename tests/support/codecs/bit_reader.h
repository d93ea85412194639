#pragma once
// Least-significant-bit-first reader over a span, for the reference decoders.

#include <cstddef>
#include <cstdint>
#include <span>

namespace test_codecs {

class BitReader {
public:
    explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // Next bit; past the end sets bad() and gives 0.
    unsigned bit()
    {
        if (pos_ >= bytes_.size() * 8) {
            bad_ = true;
            return 0;
        }
        const unsigned b = (bytes_[pos_ / 8] >> (pos_ % 8)) & 1u;
        ++pos_;
        return b;
    }
    uint32_t bits(unsigned count)
    {
        uint32_t v = 0;
        for (unsigned i = 0; i < count; ++i) {
            v |= static_cast<uint32_t>(bit()) << i;
        }
        return v;
    }
    bool bad() const { return bad_; }
    void alignByte() { pos_ = (pos_ + 7) / 8 * 8; }
    void alignTo(size_t bytes)
    {
        pos_ = (pos_ + 8 * bytes - 1) / (8 * bytes) * (8 * bytes);
        if (pos_ > bytes_.size() * 8) {
            pos_ = bytes_.size() * 8;
        }
    }
    // True when every byte was reached and the unused high bits are 0.
    bool endsCleanly() const
    {
        if (bad_ || (pos_ + 7) / 8 != bytes_.size()) {
            return false;
        }
        for (size_t p = pos_; p < bytes_.size() * 8; ++p) {
            if ((bytes_[p / 8] >> (p % 8)) & 1u) {
                return false;
            }
        }
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool bad_ = false;
};

}  // namespace test_codecs
