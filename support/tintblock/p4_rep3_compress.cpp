/*
 * Codes each row against the row above and the bytes before it, and packs the variable-length
 * codes into 16-bit words. p4_rep3_compress checks the room for a whole row, then hands the row to
 * a RowCoder, which sends its codes through putLength into the shared WordWriter. The bit position
 * and the literal cache carry over from row to row, so the stream can only be decoded in order
 * from its first row. The last partial word leaves with the final flush.
 */
#include "p4_rep3_compress.h"

#include <array>
#include <cstddef>

namespace tindrel {
namespace {

// Bits appended least significant first; every 16 bits leave as one
// little-endian word.
class WordWriter {
public:
    WordWriter(uint8_t* out, uint64_t capacity) : out_(out), capacity_(capacity) {}

    void put(uint32_t value, unsigned count)
    {
        // The mask keeps higher bits of value out of the next code. A reference run of 3 puts 0b01
        // in 2 bits and 0b0011 in 4, which leaves 0b001101 pending; a flush would then write the
        // bytes 0D 00.
        pending_ |= uint64_t{value & ((1u << count) - 1)} << pendingBits_;
        pendingBits_ += count;
        while (pendingBits_ >= 16) {
            word(static_cast<uint16_t>(pending_));
            pending_ >>= 16;
            pendingBits_ -= 16;
        }
    }

    void flush()
    {
        if (pendingBits_ > 0) {
            word(static_cast<uint16_t>(pending_));
            pending_ = 0;
            pendingBits_ = 0;
        }
    }

    uint64_t written() const { return written_; }
    bool overflowed() const { return overflowed_; }

private:
    void word(uint16_t w)
    {
        // A word that does not fit is dropped whole and written_ stays put, so the flag is the
        // only sign that the stream is short.
        if (written_ + 2 > capacity_) {
            overflowed_ = true;
            return;
        }
        out_[written_] = static_cast<uint8_t>(w);
        out_[written_ + 1] = static_cast<uint8_t>(w >> 8);
        written_ += 2;
    }

    uint8_t* out_;
    uint64_t capacity_;
    uint64_t pending_ = 0;
    unsigned pendingBits_ = 0;
    uint64_t written_ = 0;
    bool overflowed_ = false;
};

// Codes as values whose lowest bit comes first in the stream.
constexpr uint32_t kLiteralCached = 0b00;   // 0, 0
constexpr uint32_t kLiteralWritten = 0b10;  // 0, 1
constexpr uint32_t kReferenceRun = 0b01;    // 1, 0
constexpr uint32_t kPeriod1Run = 0b011;     // 1, 1, 0
constexpr uint32_t kPeriod2Run = 0b0111;    // 1, 1, 1, 0
constexpr uint32_t kPeriod3Run = 0b1111;    // 1, 1, 1, 1

// The count is kept beside the bits because leading zeros belong to the code: 0b0011 is four bits
// long, not two.
struct Code {
    uint32_t bits;
    unsigned count;
};

// Run lengths 1 to 7, and the start of the long form.
constexpr std::array<Code, 8> kLengths = {{
    {0, 0},
    {0b0, 1},       // 0
    {0b01, 2},      // 1, 0
    {0b0011, 4},    // 1, 1, 0, 0
    {0b1011, 4},    // 1, 1, 0, 1
    {0b01111, 5},   // 1, 1, 1, 1, 0
    {0b011111, 6},  // 1, 1, 1, 1, 1, 0
    {0b111111, 6},  // 1, 1, 1, 1, 1, 1
}};
// The one four-bit word that the short codes leave free, so no length code is the start of
// another.
constexpr Code kLongLength = {0b0111, 4};  // 1, 1, 1, 0

void putLength(WordWriter& w, uint32_t n, bool reachesRowEnd)
{
    if (n < 8) {
        w.put(kLengths[n].bits, kLengths[n].count);
        return;
    }
    w.put(kLongLength.bits, kLongLength.count);
    if (reachesRowEnd) {
        // A first group of 0 is free for this meaning, because a counted run that gets here is at
        // least 8 long.
        w.put(0, 7);  // the rest of the row
        return;
    }
    // A group of 127 says that more follows, so the last group is 0 to 126: 300 goes out as 127,
    // 127, 46, and 127 as 127, 0.
    while (n > 126) {
        w.put(127, 7);
        n -= 127;
    }
    w.put(n, 7);
}

class RowCoder {
public:
    explicit RowCoder(WordWriter& w) : w_(w)
    {
        for (uint32_t i = 0; i < cache_.size(); ++i) {
            cache_[i] = static_cast<uint8_t>(i);
        }
    }

    // ref is null for the first row (a row of zeros).
    void code(const uint8_t* row, const uint8_t* ref, uint32_t length)
    {
        uint32_t i = 0;
        while (i < length) {
            const uint8_t c = row[i];
            const auto refAt = [&](uint32_t k) { return ref != nullptr ? ref[k] : uint8_t{0}; };
            if (c == refAt(i)) {
                uint32_t n = 1;
                while (i + n < length && row[i + n] == refAt(i + n)) {
                    ++n;
                }
                run(kReferenceRun, 2, n, i + n == length);
                i += n;
                continue;
            }
            bool coded = false;
            static constexpr Code kPeriods[3] = {{kPeriod1Run, 3}, {kPeriod2Run, 4}, {kPeriod3Run, 4}};
            // The shortest matching period wins, even where a longer one would run further. A run
            // may outlast its period, as it then repeats its own bytes: after A B, the bytes A B A
            // B are one period-2 run of 4.
            for (uint32_t p = 1; p <= 3 && !coded; ++p) {
                if (i >= p && c == row[i - p]) {
                    uint32_t n = 1;
                    while (i + n < length && row[i + n] == row[i + n - p]) {
                        ++n;
                    }
                    run(kPeriods[p - 1].bits, kPeriods[p - 1].count, n, i + n == length);
                    i += n;
                    coded = true;
                }
            }
            if (!coded) {
                literal(c);
                ++i;
            }
        }
    }

private:
    void run(uint32_t code, unsigned count, uint32_t n, bool reachesRowEnd)
    {
        w_.put(code, count);
        putLength(w_, n, reachesRowEnd);
    }

    void literal(uint8_t c)
    {
        for (uint32_t slot = 0; slot < cache_.size(); ++slot) {
            if (cache_[slot] == c) {
                w_.put(kLiteralCached, 2);
                w_.put(slot, 4);
                return;
            }
        }
        w_.put(kLiteralWritten, 2);
        w_.put(c, 8);
        // Only literals written out in full enter the cache, each replacing the oldest entry; a
        // hit does not change the order.
        cache_[next_] = c;
        next_ = (next_ + 1) % cache_.size();
    }

    WordWriter& w_;
    std::array<uint8_t, 16> cache_{};
    size_t next_ = 0;
};

}  // namespace

int p4_rep3_compress(const uint16_t* source, uint32_t width, uint32_t rows, uint16_t* destination, uint32_t size,
                     uint32_t* outLength)
{
    // A width that is no multiple of 8 loses its last bits: 20 gives 2 bytes a row, and the source
    // rows must lie exactly that far apart.
    const uint32_t rowBytes = width / 8;
    if (rowBytes == 0 || source == nullptr || destination == nullptr || outLength == nullptr) {
        return 1;
    }
    // The most that one row can take, with the word left pending before it.
    const uint64_t worstRow = 2 * ((10 * uint64_t{rowBytes} + 30) / 16);
    const auto* in = reinterpret_cast<const uint8_t*>(source);
    WordWriter w(reinterpret_cast<uint8_t*>(destination), size);
    RowCoder coder(w);
    for (uint32_t r = 0; r < rows; ++r) {
        // The first test keeps the unsigned subtraction from wrapping. The bound allows 10 bits a
        // byte, so the call can fail where the real codes would have fit. For 100 bytes, 1000 bits
        // and up to 15 pending ones take 64 words, or 128 bytes, which covers the flush too.
        if (size < worstRow || w.written() > size - worstRow) {
            return 1;
        }
        const uint8_t* row = in + uint64_t{r} * rowBytes;
        coder.code(row, r == 0 ? nullptr : row - rowBytes, rowBytes);
    }
    w.flush();
    if (w.overflowed()) {
        return 1;
    }
    *outLength = static_cast<uint32_t>(w.written());
    return 0;
}

}  // namespace tindrel
