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

    // At least 16 bits are pending between calls: a symbol's ten, or a
    // long run's 7-bit group. Refills come every six symbols or so, and a
    // refill is a branch the symbols leave to chance.
    uint64_t bits() const { return bits_; }
    void skip(unsigned n)
    {
        bits_ >>= n;
        pending_ -= n;
        if (pending_ < 16) {
            refill();
        }
    }
    // Bits read past the stream's last whole word.
    bool overrun() const { return consumed() > 16 * words_; }
    // Bytes after the last word a bit was read from.
    bool leftOver(size_t bytes) const { return bytes > 2 * ((consumed() + 15) / 16); }

private:
    uint64_t consumed() const { return 16 * static_cast<uint64_t>(next_) - pending_; }
    uint64_t word(size_t k) const
    {
        return k < words_ ? static_cast<uint64_t>(data_[2 * k]) << 8 | data_[2 * k + 1] : 0;
    }
    void refill()
    {
        bits_ |= (word(next_) | word(next_ + 1) << 16 | word(next_ + 2) << 32) << pending_;
        next_ += 3;
        pending_ += 48;
    }

    const uint8_t* data_;
    size_t words_;
    size_t next_ = 0;
    uint64_t bits_ = 0;
    unsigned pending_ = 0;
};

// What the stream's next ten bits start with: a history byte (6 bits with
// its entry), a literal (10 bits with its value), or a run of one of four
// kinds with its length (0 for the long form, whose 7-bit groups follow).
// Every symbol but a long run covers 1 to 7 bytes.
enum Rep3Kind : uint8_t { kHistory, kLiteral, kAbove, kLeft1, kLeft2, kLeft3, kTwoHistory };
struct Symbol {
    uint8_t kind;
    uint8_t run;   // bytes covered; 0 for the long form
    uint8_t bits;  // the symbol's bits, without a long form's groups
};
constexpr std::array<Symbol, 1024> kSymbols = [] {
    std::array<Symbol, 1024> t{};
    for (unsigned x = 0; x < 1024; ++x) {
        const auto bit = [&](unsigned k) { return (x >> k) & 1u; };
        uint8_t kind = 0;
        unsigned head = 0;
        if (bit(0) == 0) {
            t[x] = bit(1) == 0 ? Symbol{kHistory, 1, 6} : Symbol{kLiteral, 1, 10};
            continue;
        }
        if (bit(1) == 0) {
            kind = kAbove;
            head = 2;
        } else if (bit(2) == 0) {
            kind = kLeft1;
            head = 3;
        } else {
            kind = bit(3) == 0 ? kLeft2 : kLeft3;
            head = 4;
        }
        // Run lengths 1 to 7, long form 0: 0, 10, 1100, 1101, 1110, 11110, 111110, 111111.
        const unsigned r = x >> head;
        unsigned ones = 0;
        while (ones < 6 && ((r >> ones) & 1u) != 0) {
            ++ones;
        }
        constexpr uint8_t kRun[7] = {1, 2, 3, 0, 5, 6, 7};
        constexpr uint8_t kRunBits[7] = {1, 2, 4, 4, 5, 6, 6};
        uint8_t run = kRun[ones];
        if (ones == 2 && ((r >> 3) & 1u) != 0) {
            run = 4;
        }
        t[x] = {kind, run, static_cast<uint8_t>(head + kRunBits[ones])};
    }
    return t;
}();

// The table packed in one word an entry (run, bits and kind from the low
// byte up), on twelve bits: two history bytes in a row, frequent on
// halftones, come as one entry of two bytes.
constexpr std::array<uint32_t, 4096> kPacked = [] {
    std::array<uint32_t, 4096> t{};
    for (size_t x = 0; x < t.size(); ++x) {
        Symbol s = kSymbols[x & 1023u];
        if (s.kind == kHistory && kSymbols[(x >> 6) & 1023u].kind == kHistory) {
            s = {kTwoHistory, 2, 12};
        }
        t[x] = s.run | uint32_t{s.bits} << 8 | uint32_t{s.kind} << 16;
    }
    return t;
}();

uint64_t load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Decodes the rows of one REP3 stream.
class Rep3Rows {
public:
    Rep3Rows(const uint8_t* data, size_t bytes, size_t rowBytes) : in_(data, bytes), R_(rowBytes)
    {
        for (uint8_t k = 0; k < 16; ++k) {
            history_[k] = k;
        }
    }

    // Decodes one row into row; above is the row above (R bytes).
    void row(uint8_t* row, const uint8_t* above)
    {
        size_t i = 0;
        // The history in locals for the row: kept in memory through this,
        // every symbol would wait on the last one's store.
        std::array<uint8_t, 16> history = history_;
        unsigned slot = slot_;
        while (i < R_) {
            const auto x = static_cast<uint32_t>(in_.bits());
            const uint32_t s = kPacked[x & 4095u];
            const uint32_t run = s & 0xFF;
            const Blend& b = kBlends[s >> 16];
            if (run != 0 && i >= b.back && R_ - i >= 8) [[likely]] {
                // Every short symbol as one 8-byte store; the bytes past its
                // run are the row's later bytes, written again by the next
                // symbols. The kind picks its word through masks, not
                // branches: on text and halftones it is left to chance.
                in_.skip((s >> 8) & 0xFF);
                const uint8_t old = history[slot];
                const uint8_t cached = history[(x >> 2) & 15u];
                const auto v = static_cast<uint8_t>((cached & ~b.literal) | (static_cast<uint8_t>(x >> 2) & b.literal));
                const uint64_t second = uint64_t{history[(x >> 8) & 15u]} << 8 & b.second;
                history[slot] = static_cast<uint8_t>((old & ~b.literal) | (v & b.literal));
                slot = (slot + (b.literal & 1u)) & 15u;
                uint32_t left;
                std::memcpy(&left, row + i - b.back, 4);
                const uint64_t pattern = (left & b.period) * b.spread;
                const uint64_t word = ((v | second) & b.byte) | (load64(above + i) & b.above) | (pattern & b.left);
                std::memcpy(row + i, &word, 8);
                i += run;
                continue;
            }
            history_ = history;
            slot_ = slot;
            i = slowSymbol(row, above, i);
            history = history_;
            slot = slot_;
        }
        history_ = history;
        slot_ = slot;
    }

    Decoded status() const
    {
        if (in_.overrun()) {
            return worse(status_, Decoded::truncated);
        }
        return status_;
    }
    bool leftOver(size_t bytes) const { return in_.leftOver(bytes); }

private:
    // Per kind: which word a short symbol stores (its byte, the row above's
    // bytes, or a repeat of the 1 to 3 bytes to its left, spread over
    // eight), and whether its byte enters the history.
    struct Blend {
        uint64_t byte;
        uint64_t above;
        uint64_t left;
        uint32_t literal;  // all ones for a literal
        uint32_t back;     // 0 when the kind reads nothing to its left
        uint64_t period;
        uint64_t spread;
        uint64_t second;  // the second byte of two history bytes
    };
    static constexpr uint64_t kAll = ~uint64_t{0};
    static constexpr uint64_t kSpread1 = 0x0101010101010101ull;
    static constexpr uint64_t kSpread2 = 0x0001000100010001ull;
    static constexpr uint64_t kSpread3 = 1ull | 1ull << 24 | 1ull << 48;
    static constexpr Blend kBlends[7] = {
        {kAll, 0, 0, 0, 0, 0, 0, 0},                // history
        {kAll, 0, 0, 0xFFFFFFFFu, 0, 0, 0, 0},      // literal
        {0, kAll, 0, 0, 0, 0, 0, 0},                // above
        {0, 0, kAll, 0, 1, 0xFF, kSpread1, 0},      // repeat left 1
        {0, 0, kAll, 0, 2, 0xFFFF, kSpread2, 0},    // repeat left 2
        {0, 0, kAll, 0, 3, 0xFFFFFF, kSpread3, 0},  // repeat left 3
        {kAll, 0, 0, 0, 0, 0, 0, 0xFF00},           // two history bytes
    };

    // One symbol at i near the row's ends or of the long form, byte by
    // byte; returns the position after it.
    size_t slowSymbol(uint8_t* row, const uint8_t* above, size_t i)
    {
        const auto x = static_cast<uint32_t>(in_.bits());
        const Symbol s = kSymbols[x & 1023u];
        in_.skip(s.bits);
        if (s.kind == kHistory) {
            row[i] = history_[(x >> 2) & 15u];
            return i + 1;
        }
        if (s.kind == kLiteral) {
            const auto v = static_cast<uint8_t>(x >> 2);
            history_[slot_] = v;
            slot_ = (slot_ + 1) & 15u;
            row[i] = v;
            return i + 1;
        }
        size_t n = s.run;
        if (n == 0) {
            uint64_t count = 0;
            uint32_t group = 0;
            do {
                group = static_cast<uint32_t>(in_.bits() & 127u);
                in_.skip(7);
                count = std::min<uint64_t>(count + group, R_ + 1);
            } while (group == 127 && !in_.overrun());
            n = count == 0 ? R_ - i : static_cast<size_t>(count);
        }
        if (n > R_ - i) {
            note(status_, Decoded::clamped);
            n = R_ - i;
        }
        if (s.kind == kAbove) {
            std::memcpy(row + i, above + i, n);
            return i + n;
        }
        // A repeat copies from the left, white where that lies before the row.
        const size_t back = s.kind - kLeft1 + 1;
        if (i < back) {
            note(status_, Decoded::clamped);
            const size_t white = std::min(n, back - i);
            std::memset(row + i, 0, white);
            i += white;
            n -= white;
        }
        if (back == 1) {
            std::memset(row + i, row[i - 1], n);
        } else {
            for (size_t j = i; j < i + n; ++j) {
                row[j] = row[j - back];
            }
        }
        return i + n;
    }

    Rep3Bits in_;
    size_t R_;
    std::array<uint8_t, 16> history_{};
    unsigned slot_ = 0;
    Decoded status_ = Decoded::complete;
};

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
    // Rows are decoded in place, each against the one above it; the work
    // row stands white above the first.
    uint8_t* work = output + workOffset;
    std::memset(work, 0, R);
    Rep3Rows decoder(data, bytes, R);
    for (size_t r = 0; r < static_cast<size_t>(rows); ++r) {
        uint8_t* row = output + r * pitch;
        decoder.row(row, r == 0 ? work : row - pitch);
        std::memset(row + R, 0, pitch - R);
    }
    Decoded status = decoder.status();
    if (claimed > available) {
        status = worse(status, Decoded::truncated);
    } else if (decoder.leftOver(bytes)) {
        status = worse(status, Decoded::overlong);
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
