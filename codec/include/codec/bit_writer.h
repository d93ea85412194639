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
