#pragma once
// Bounded bit writers: least significant bit first into bytes (32-bit
// accumulator), and into 16-bit units stored high byte first.

#include <cstddef>
#include <cstdint>

namespace codec {

// Appends codes least significant bit first; a byte goes out as soon as 8
// bits are pending. Writes only inside [out + pos, out + end); a write past
// the end sets failed() and drops the rest. The buffer stays the caller's.
class LsbBitWriter {
public:
    LsbBitWriter(uint8_t* out, size_t pos, size_t end) : out_(out), pos_(pos), end_(end) {}

    // length 0 to 24 bits; bits of code above length must be 0.
    void put(uint32_t code, unsigned length)
    {
        acc_ |= code << pending_;
        pending_ += length;
        while (pending_ >= 8) {
            emit(static_cast<uint8_t>(acc_));
            acc_ >>= 8;
            pending_ -= 8;
        }
    }

    // Writes a partial byte with its unused high bits 0.
    void flush()
    {
        if (pending_ > 0) {
            emit(static_cast<uint8_t>(acc_));
            acc_ = 0;
            pending_ = 0;
        }
    }

    // Byte position after the last byte written (pending bits not counted).
    size_t position() const { return pos_; }
    bool failed() const { return failed_; }

private:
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
    uint32_t acc_ = 0;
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
