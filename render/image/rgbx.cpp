// The rgbx coder and its bounded decoder.

#include "render/image/rgbx.h"

#include <cstring>
#include <limits>

#include "codec/bit_writer.h"
#include "render/image/results.h"

namespace render::image {
namespace {

// Least significant bit first, refusing to read past the code.
class Reader {
public:
    Reader(const uint8_t* code, size_t bytes) : code_(code), bits_(bytes * 8) {}
    unsigned bit()
    {
        // Past the end each read gives 0 and bad_ stays set. Those zeros also end the prefix loop
        // in value(), so a cut-off code still finishes its current value and the caller learns of
        // it from bad() afterwards.
        if (pos_ >= bits_) {
            bad_ = true;
            return 0;
        }
        const unsigned b = (code_[pos_ >> 3] >> (pos_ & 7)) & 1u;
        ++pos_;
        return b;
    }
    bool bad() const { return bad_; }

    // The residual byte of the next code.
    uint8_t value()
    {
        // The prefix picks the category: 00 is 0, 01 is 1, 10 is 2, and after 11 each further 1
        // adds one until a 0 closes it, so 11110 is 5.
        unsigned category = 0;
        if (bit() == 0) {
            category = bit();
        } else if (bit() == 0) {
            category = 2;
        } else {
            category = 3;
            while (category < 8 && bit() != 0) {
                ++category;
            }
            // Seven 1 bits have neither a closing 0 nor value bits. They give -128, the one
            // residual that categories up to 7, which end at -127 and 127, can't reach.
            if (category == 8) {
                return 0x80;
            }
        }
        if (category == 0) {
            return 0;
        }
        int e = 0;
        for (unsigned i = 0; i < category; ++i) {
            e |= static_cast<int>(bit()) << i;
        }
        // A set top bit means the value is e itself, a clear one a negative value. In category 3,
        // e = 5 gives 5 and e = 2 gives 2 - 7 = -5.
        const int v = ((e >> (category - 1)) & 1) != 0 ? e : e - ((1 << category) - 1);
        return static_cast<uint8_t>(v);
    }

private:
    const uint8_t* code_;
    size_t bits_;
    size_t pos_ = 0;
    bool bad_ = false;
};

}  // namespace

uint64_t rgbxRowMargin(uint64_t width)
{
    // The longest code value() reads has 7 prefix and 7 value bits, so a pixel's three channels
    // take at most 42. The 14 covers up to 7 bits pending from the row before and the rounding up
    // to whole bytes: width 1 gives 7.
    return (42 * width + 14) / 8;
}

int32_t rgbx_compress(const uint32_t* pixels, int32_t width, int32_t rows, uint8_t* out, int32_t capacity)
{
    if (pixels == nullptr || out == nullptr || width <= 0 || rows < 0 || capacity < 0) {
        return kImageCodeBad;
    }
    const size_t w = static_cast<size_t>(width);
    const uint64_t room = static_cast<uint64_t>(capacity);
    const uint64_t margin = rgbxRowMargin(w);
    const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
    codec::LsbBitWriter bits(out, 0, room);
    // A row equal to the two above it codes as the row before it did: its
    // bits are repeated instead of coded again.
    uint64_t lastStart = 0;
    bool lastSame = false;
    for (size_t r = 0; r < static_cast<size_t>(rows); ++r) {
        // The worst case must fit before a row starts, so a capacity that would just hold the
        // finished code can still be refused.
        if (bits.position() + margin > room) {
            return kImageCodeBad;
        }
        const uint8_t* row = bytes + 4 * w * r;
        const uint8_t* up = r == 0 ? nullptr : row - 4 * w;
        const uint64_t start = bits.bitPosition();
        // The compare includes the fourth byte, which is never coded; a difference there only
        // costs the shortcut.
        const bool same = up != nullptr && std::memcmp(row, up, 4 * w) == 0;
        const bool repeat = same && lastSame && start - lastStart >= codec::LsbBitWriter::kRepeatLag;
        lastSame = same;
        if (repeat) {
            bits.repeat(lastStart, start - lastStart);
            lastStart = start;
            continue;
        }
        lastStart = start;
        for (size_t i = 0; i < w; ++i) {
            for (size_t k = 0; k < 3; ++k) {
                const unsigned left = i == 0 ? 0u : row[4 * (i - 1) + k];
                const unsigned predicted = up == nullptr ? left : (up[4 * i + k] + left) >> 1;
                // The difference wraps modulo 256 and the decoder's sum wraps back: 10 predicted
                // as 20 leaves 246, and 20 + 246 is 10 again.
                const auto residual = static_cast<uint8_t>(row[4 * i + k] - predicted);
                bits.put(code[residual], codel[residual]);
            }
        }
    }
    bits.flush();
    if (bits.failed() || bits.position() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        return kImageCodeBad;
    }
    return static_cast<int32_t>(bits.position());
}

int32_t Rgbx_decompress(const uint8_t* code, uint32_t width, uint32_t rows, uint32_t* out, uint32_t* work,
                        size_t codeLength)
{
    if (code == nullptr || out == nullptr || work == nullptr) {
        return kImageCodeBad;
    }
    const size_t w = width;
    Reader in(code, codeLength);
    // work holds one row of width pixels, the last one decoded. It needs no initial content, since
    // row 0 predicts from the left alone.
    auto* above = reinterpret_cast<uint8_t*>(work);
    for (size_t r = 0; r < rows; ++r) {
        auto* row = reinterpret_cast<uint8_t*>(out + w * r);
        for (size_t i = 0; i < w; ++i) {
            for (size_t k = 0; k < 3; ++k) {
                const unsigned left = i == 0 ? 0u : row[4 * (i - 1) + k];
                const unsigned predicted = r == 0 ? left : (above[4 * i + k] + left) >> 1;
                row[4 * i + k] = static_cast<uint8_t>(predicted + in.value());
            }
            row[4 * i + 3] = 0;
            // One check a pixel is enough because bad_ is never cleared. Rows decoded so far stay
            // in out, and code bytes left over after the last row are not an error.
            if (in.bad()) {
                return kImageCodeBad;
            }
        }
        std::memcpy(above, row, 4 * w);
    }
    return kImageCodeOk;
}

}  // namespace render::image
