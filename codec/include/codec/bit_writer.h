#pragma once
// Bounded bit writers: least significant bit first into bytes (64-bit
// accumulator), and into 16-bit units stored high byte first.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace codec {

// Appends codes least significant bit first into a 64-bit accumulator;
// whole bytes go out once 40 bits are pending, eight at a time while eight
// fit before the end. Writes only inside [out + pos, out + end); a write past
// the end sets failed() and drops the rest. Bytes after position() up to the
// end may be overwritten. The buffer stays the caller's.
class LsbBitWriter {
public:
    LsbBitWriter(uint8_t* out, size_t pos, size_t end) : out_(out), pos_(pos), end_(end) {}

    // length 0 to 24 bits; bits of code above length must be 0.
    void put(uint32_t code, unsigned length)
    {
        acc_ |= static_cast<uint64_t>(code) << pending_;
        pending_ += length;
        if (pending_ >= 40) {
            drain();
        }
    }

    // The same as put, but sends the whole pending bytes at once while
    // eight bytes fit: no branch on how many bits are pending, which a
    // coder of varying code lengths cannot predict.
    void putDrained(uint32_t code, unsigned length)
    {
        acc_ |= static_cast<uint64_t>(code) << pending_;
        pending_ += length;
        if (std::endian::native == std::endian::little && pos_ <= end_ && end_ - pos_ >= 8) {
            std::memcpy(out_ + pos_, &acc_, 8);
            const unsigned whole = pending_ >> 3;
            pos_ += whole;
            acc_ >>= 8 * whole;
            pending_ &= 7;
        } else if (pending_ >= 40) {
            drain();
        }
    }

    // Writes every pending bit, the last partial byte with its unused high
    // bits 0.
    void flush()
    {
        while (pending_ > 0) {
            emit(static_cast<uint8_t>(acc_));
            acc_ >>= 8;
            pending_ = pending_ > 8 ? pending_ - 8 : 0;
        }
        acc_ = 0;
    }

    // Byte position after the last byte written (pending bits not counted).
    size_t position() const { return pos_; }
    bool failed() const { return failed_; }
    // Bits put so far, pending ones included.
    uint64_t bitPosition() const { return 8 * static_cast<uint64_t>(pos_) + pending_; }

    // Puts again count bits of this writer's own output, from bit from on.
    // The copy must lag at least kRepeatLag bits behind bitPosition(), so
    // every byte it reads has been stored.
    static constexpr uint64_t kRepeatLag = 128;
    void repeat(uint64_t from, uint64_t count)
    {
        if (pending_ >= 8) {
            drain();
        }
        if (!failed_ && (from & 7) == pending_ && count <= bitPosition() - from && count >= 8 - pending_) {
            // Source and end share their bit offset and do not overlap: the
            // partial byte is completed, whole bytes are copied as they are.
            const size_t source = static_cast<size_t>(from >> 3);
            const uint64_t bytes = (count - (8 - pending_)) / 8;
            if (pos_ < end_ && end_ - pos_ > bytes) {
                out_[pos_] = static_cast<uint8_t>(acc_ | (out_[source] & (0xFFu << pending_)));
                std::memcpy(out_ + pos_ + 1, out_ + source + 1, static_cast<size_t>(bytes));
                pos_ += 1 + static_cast<size_t>(bytes);
                const auto rest = static_cast<unsigned>(count - (8 - pending_) - 8 * bytes);
                acc_ = rest == 0 ? 0 : out_[source + 1 + bytes] & ((1u << rest) - 1);
                pending_ = rest;
                return;
            }
        }
        while (count > 0 && !failed_) {
            if (pending_ >= 8) {
                drain();
            }
            const unsigned n = count < 56 ? static_cast<unsigned>(count) : 56;
            const uint8_t* at = out_ + (from >> 3);
            uint64_t chunk = 0;
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(&chunk, at, 8);
            } else {
                for (unsigned k = 0; k < 8; ++k) {
                    chunk |= static_cast<uint64_t>(at[k]) << (8 * k);
                }
            }
            acc_ |= ((chunk >> (from & 7)) & ((1ull << n) - 1)) << pending_;
            pending_ += n;
            from += n;
            count -= n;
        }
        if (pending_ >= 40) {
            drain();
        }
    }

private:
    // Sends the whole pending bytes; one 8-byte store when it fits, since
    // the bits above pending_ are 0 the extra bytes it stores are harmless.
    void drain()
    {
        const unsigned whole = pending_ >> 3;
        if (pos_ <= end_ && end_ - pos_ >= 8) {
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(out_ + pos_, &acc_, 8);
            } else {
                for (unsigned k = 0; k < 8; ++k) {
                    out_[pos_ + k] = static_cast<uint8_t>(acc_ >> (8 * k));
                }
            }
            pos_ += whole;
            acc_ >>= 8 * whole;
            pending_ &= 7;
            return;
        }
        for (unsigned k = 0; k < whole; ++k) {
            emit(static_cast<uint8_t>(acc_));
            acc_ >>= 8;
        }
        pending_ &= 7;
    }

    void emit(uint8_t byte)
    {
        if (pos_ >= end_) {
            failed_ = true;
            return;
        }
        out_[pos_++] = byte;
    }

    uint8_t* out_;
    size_t pos_;
    size_t end_;
    uint64_t acc_ = 0;
    unsigned pending_ = 0;
    bool failed_ = false;
};

// Appends codes least significant bit first; whenever 16 bits are pending
// the low 16 go out as one unit, high byte first. The same bounds rule as
// LsbBitWriter: a unit that does not fit whole sets failed().
class WordBitWriter {
public:
    WordBitWriter(uint8_t* out, size_t pos, size_t end) : out_(out), pos_(pos), end_(end) {}

    // length 0 to 16 bits; bits of code above length must be 0.
    void put(uint32_t code, unsigned length)
    {
        acc_ |= code << pending_;
        pending_ += length;
        if (pending_ >= 16) {
            emit(static_cast<uint16_t>(acc_));
            acc_ >>= 16;
            pending_ -= 16;
        }
    }

    // Stores a partial unit the same way, its unused high bits 0.
    void flush()
    {
        if (pending_ > 0) {
            emit(static_cast<uint16_t>(acc_));
            acc_ = 0;
            pending_ = 0;
        }
    }

    size_t position() const { return pos_; }
    bool failed() const { return failed_; }

private:
    void emit(uint16_t unit)
    {
        if (end_ < 2 || pos_ > end_ - 2) {
            failed_ = true;
            return;
        }
        out_[pos_++] = static_cast<uint8_t>(unit >> 8);
        out_[pos_++] = static_cast<uint8_t>(unit);
    }

    uint8_t* out_;
    size_t pos_;
    size_t end_;
    uint32_t acc_ = 0;
    unsigned pending_ = 0;
    bool failed_ = false;
};

}  // namespace codec
