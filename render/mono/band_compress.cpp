// The mono libraries' REP3 and REP2 entry points over the shared coders, and
// the decoders of both forms.

#include "render/mono/band_compress.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "codec/rep3.h"
#include "render/image/rep2.h"

namespace render::mono {

int32_t REP3_compress(const uint8_t* raster, int32_t R, int32_t H, uint8_t* output, int32_t room, int32_t* length)
{
    int32_t size = 0;
    if (length == nullptr || codec::REP3Compress(raster, R, H, output, room, &size) != codec::kRep3Done) {
        return kNotCompressed;
    }
    *length = size;
    return kCompressed;
}

int32_t REP2_compress(const uint8_t* raster, int32_t R, int32_t H, uint8_t* output, int32_t room, int32_t* length,
                      uint16_t* table)
{
    // Rows are whole words, and the coder reads the raster in 16-bit halves.
    constexpr int32_t kMaxRowBytes = INT32_MAX / 8;
    if (raster == nullptr || output == nullptr || length == nullptr || R < 4 || R % 4 != 0 || R > kMaxRowBytes ||
        H < 1 || room < 0 || reinterpret_cast<uintptr_t>(raster) % alignof(uint16_t) != 0) {
        return kNotCompressed;
    }
    uint32_t size = 0;
    if (image::Rep2CompressWithTable(image::Rep2Reach::fromWord, reinterpret_cast<const uint16_t*>(raster),
                                     static_cast<uint32_t>(R) * 8, static_cast<uint32_t>(H),
                                     reinterpret_cast<uint16_t*>(output), static_cast<uint32_t>(room), &size,
                                     table) != image::kRep2Done) {
        return kNotCompressed;
    }
    *length = static_cast<int32_t>(size);
    return kCompressed;
}

namespace {

void note(Decoded& status, Decoded seen)
{
    status = worse(status, seen);
}

// REP3's bits: 16-bit words stored high byte first, each read from its
// least significant bit; words past the end read as 0.
class Rep3Bits {
public:
    Rep3Bits(const uint8_t* data, size_t bytes) : data_(data), words_(bytes / 2) { refill(); }

    uint32_t peek() const { return static_cast<uint32_t>(bits_); }
    void skip(unsigned n)
    {
        bits_ >>= n;
        pending_ -= n;
        consumed_ += n;
        if (pending_ <= 32) {
            refill();
        }
    }
    uint32_t take(unsigned n)
    {
        const uint32_t v = peek() & ((1u << n) - 1);
        skip(n);
        return v;
    }
    // Bits read past the stream's last whole word.
    bool overrun() const { return consumed_ > 16 * words_; }
    // Whole words after the last one a bit was read from.
    bool leftOver(size_t bytes) const { return bytes > 2 * ((consumed_ + 15) / 16); }

private:
    void refill()
    {
        while (pending_ <= 48) {
            uint64_t word = 0;
            if (next_ < words_) {
                word = static_cast<uint64_t>(data_[2 * next_]) << 8 | data_[2 * next_ + 1];
            }
            ++next_;
            bits_ |= word << pending_;
            pending_ += 16;
        }
    }

    const uint8_t* data_;
    size_t words_;
    size_t next_ = 0;
    uint64_t bits_ = 0;
    unsigned pending_ = 0;
    uint64_t consumed_ = 0;
};

// Symbol kinds by the stream's next four bits.
enum Rep3Kind : uint8_t { kHistory, kLiteral, kAbove, kLeft1, kLeft2, kLeft3 };
struct Code {
    uint8_t value;
    uint8_t bits;
};
constexpr std::array<Code, 16> kKinds = [] {
    std::array<Code, 16> t{};
    for (unsigned x = 0; x < 16; ++x) {
        const auto bit = [&](unsigned k) { return (x >> k) & 1u; };
        if (bit(0) == 0) {
            t[x] = {bit(1) == 0 ? kHistory : kLiteral, 2};
        } else if (bit(1) == 0) {
            t[x] = {kAbove, 2};
        } else if (bit(2) == 0) {
            t[x] = {kLeft1, 3};
        } else {
            t[x] = {bit(3) == 0 ? kLeft2 : kLeft3, 4};
        }
    }
    return t;
}();
// Run lengths by the next six bits; 0 for the long form (1110).
constexpr std::array<Code, 64> kRuns = [] {
    std::array<Code, 64> t{};
    for (unsigned x = 0; x < 64; ++x) {
        unsigned ones = 0;
        while (ones < 6 && ((x >> ones) & 1u) != 0) {
            ++ones;
        }
        switch (ones) {
        case 0:
            t[x] = {1, 1};
            break;
        case 1:
            t[x] = {2, 2};
            break;
        case 2:
            t[x] = {static_cast<uint8_t>(((x >> 3) & 1u) != 0 ? 4 : 3), 4};
            break;
        case 3:
            t[x] = {0, 4};
            break;
        case 4:
            t[x] = {5, 5};
            break;
        default:
            t[x] = {static_cast<uint8_t>(ones == 5 ? 6 : 7), 6};
            break;
        }
    }
    return t;
}();

}  // namespace

Decoded REP3_decompress(const uint8_t* data, int32_t width, int32_t rows, uint8_t* output, int32_t workOffset,
                        size_t available, size_t capacity)
{
    if (data == nullptr || output == nullptr || width < 1 || rows < 0 || workOffset < 0) {
        return Decoded::refused;
    }
    const size_t R = (static_cast<size_t>(width) + 7) / 8;
    const size_t pitch = (R + 3) & ~size_t{3};
    size_t area = 0;
    if (__builtin_mul_overflow(pitch, static_cast<size_t>(rows), &area) || area > static_cast<size_t>(workOffset) ||
        static_cast<size_t>(workOffset) > capacity || capacity - static_cast<size_t>(workOffset) < R) {
        return Decoded::refused;
    }
    uint32_t L = 0;
    std::memcpy(&L, data - 4, 4);
    if (L < 4) {
        return Decoded::refused;
    }
    const size_t claimed = L - 4;
    const size_t bytes = std::min(claimed, available);
    Decoded status = claimed > available ? Decoded::truncated : Decoded::complete;

    uint8_t* work = output + workOffset;
    std::memset(work, 0, R);
    std::array<uint8_t, 16> history{};
    for (uint8_t k = 0; k < 16; ++k) {
        history[k] = k;
    }
    unsigned slot = 0;
    Rep3Bits in(data, bytes);
    for (int32_t r = 0; r < rows; ++r) {
        size_t i = 0;
        while (i < R) {
            const Code kind = kKinds[in.peek() & 15u];
            if (kind.value == kHistory) {
                in.skip(2);
                work[i++] = history[in.take(4)];
                continue;
            }
            if (kind.value == kLiteral) {
                in.skip(2);
                const auto v = static_cast<uint8_t>(in.take(8));
                history[slot] = v;
                slot = (slot + 1) & 15u;
                work[i++] = v;
                continue;
            }
            in.skip(kind.bits);
            const Code run = kRuns[in.peek() & 63u];
            in.skip(run.bits);
            size_t n = run.value;
            if (n == 0) {
                uint64_t count = 0;
                uint32_t group = 0;
                do {
                    group = in.take(7);
                    count = std::min<uint64_t>(count + group, R + 1);
                } while (group == 127 && !in.overrun());
                n = count == 0 ? R - i : static_cast<size_t>(count);
            }
            if (n > R - i) {
                note(status, Decoded::clamped);
                n = R - i;
            }
            if (kind.value != kAbove) {
                // The row above stays in the work row; a repeat copies from the left.
                const size_t back = kind.value - kLeft1 + 1;
                for (size_t j = i; j < i + n; ++j) {
                    if (j < back) {
                        note(status, Decoded::clamped);
                        work[j] = 0;
                    } else {
                        work[j] = work[j - back];
                    }
                }
            }
            i += n;
        }
        uint8_t* row = output + static_cast<size_t>(r) * pitch;
        std::memcpy(row, work, R);
        std::memset(row + R, 0, pitch - R);
    }
    if (in.overrun()) {
        note(status, Decoded::truncated);
    } else if (in.leftOver(bytes)) {
        note(status, Decoded::overlong);
    }
    return status;
}

namespace {

// A count of base plus extension bytes, each byte of 255 followed by another.
bool readCount(const uint8_t* data, size_t size, size_t& at, uint64_t& count)
{
    uint8_t b = 0;
    do {
        if (at == size) {
            return false;
        }
        b = data[at++];
        count += b;
    } while (b == 255);
    return true;
}

constexpr uint32_t kRowsUp[5] = {1, 3, 6, 8, 12};

}  // namespace

Decoded REP2_decompress(const uint8_t* data, int32_t width, int32_t rows, uint8_t* output, int32_t, size_t size,
                        size_t capacity)
{
    if ((data == nullptr && size > 0) || output == nullptr || width < 0 || rows < 0) {
        return Decoded::refused;
    }
    const size_t words = static_cast<size_t>(width) / 32;
    const size_t pitch = 4 * words;
    size_t area = 0;
    if (__builtin_mul_overflow(pitch, static_cast<size_t>(rows), &area) || area > capacity) {
        return Decoded::refused;
    }
    Decoded status = Decoded::complete;
    size_t at = 0;
    size_t r = 0;
    size_t p = 0;
    const auto cut = [&] {
        // The words not reached stay white.
        std::memset(output + r * pitch + 4 * p, 0, area - r * pitch - 4 * p);
        note(status, Decoded::truncated);
        return status;
    };
    for (; r < static_cast<size_t>(rows); ++r) {
        uint8_t* row = output + r * pitch;
        for (p = 0; p < words;) {
            if (at == size) {
                return cut();
            }
            const uint8_t command = data[at++];
            uint64_t copies = command >> 5;
            const unsigned source = (command >> 2) & 7u;
            uint64_t literals = command & 3u;
            if ((copies == 7 && !readCount(data, size, at, copies)) ||
                (literals == 3 && !readCount(data, size, at, literals))) {
                return cut();
            }
            if (copies > words - p) {
                note(status, Decoded::clamped);
                copies = words - p;
            }
            if (literals > words - p - copies) {
                note(status, Decoded::clamped);
                literals = words - p - copies;
            }
            if (copies != 0) {
                const size_t n = static_cast<size_t>(copies);
                if (source < 3) {
                    const size_t back = source + 1;
                    for (size_t q = p; q < p + n; ++q) {
                        if (q < back) {
                            note(status, Decoded::clamped);
                            std::memset(row + 4 * q, 0, 4);
                        } else {
                            std::memcpy(row + 4 * q, row + 4 * (q - back), 4);
                        }
                    }
                } else if (r == 0) {
                    note(status, Decoded::clamped);
                    std::memset(row + 4 * p, 0, 4 * n);
                } else {
                    const size_t up = r >= kRowsUp[source - 3] ? kRowsUp[source - 3] : 1;
                    std::memcpy(row + 4 * p, row - up * pitch + 4 * p, 4 * n);
                }
                p += n;
            }
            // Literal words in groups of four, each group's flag byte first.
            for (uint64_t done = 0; done < literals;) {
                const size_t group = static_cast<size_t>(std::min<uint64_t>(4, literals - done));
                if (at == size) {
                    return cut();
                }
                const uint8_t flags = data[at++];
                for (size_t k = 0; k < 2 * group; ++k) {
                    uint8_t* half = row + 4 * p + 2 * k;
                    if (((flags >> k) & 1u) != 0) {
                        if (size - at < 2) {
                            p += k / 2;
                            return cut();
                        }
                        half[0] = data[at];
                        half[1] = data[at + 1];
                        at += 2;
                        continue;
                    }
                    if (at == size) {
                        p += k / 2;
                        return cut();
                    }
                    // Halves back from the start of the half's word, across rows.
                    const size_t distance = data[at++];
                    const size_t wordStart = (r * pitch + 4 * p + 4 * (k / 2)) / 2;
                    if (distance == 0 || distance > wordStart) {
                        note(status, Decoded::clamped);
                        std::memset(half, 0, 2);
                    } else {
                        std::memcpy(half, output + 2 * (wordStart - distance), 2);
                    }
                }
                p += group;
                done += group;
            }
        }
    }
    if (at != size) {
        note(status, Decoded::overlong);
    }
    return status;
}

}  // namespace render::mono
