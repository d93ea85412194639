// The general stream filters as pull decoders.

#include "decoders.h"

#include "platform/base/hex_digit.h"
#include "platform/pdf/filters.h"
#include "platform/pdf/value.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::pdf {
namespace {

// What a stage asks of the stage before it at a time: small enough that one
// piece of the most compressible input still decodes to a bounded output.
constexpr size_t kPiece = 4096;

// What a byte or code read answers at the end of the input.
constexpr int kEndOfInput = -1;

// The bottom of each chain: it reads bytes it does not own and has no damage of its own to report.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t read(uint8_t* out, size_t n) override
    {
        const size_t take = std::min(n, bytes_.size() - pos_);
        if (take == 0) {
            return 0; // an empty stream's span has no data pointer
        }
        std::memcpy(out, bytes_.data() + pos_, take);
        pos_ += take;
        return take;
    }
    bool damaged() const override { return false; }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// A stage over the one before it, with the input read a piece at a time.
class Stage : public ByteSource {
public:
    // Each stage owns the one before it, so destroying the last stage frees the whole chain.
    explicit Stage(std::unique_ptr<ByteSource> in) : in_(std::move(in)) {}
    // Damage further up reaches this stage only as an early end of input, so the question has to
    // go up the chain to tell the two apart.
    bool damaged() const override { return bad_ || in_->damaged(); }

protected:
    // The next input byte, or kEndOfInput at the end of the input.
    int nextByte()
    {
        // Shares its buffer and position with nextPiece, so a stage may mix single bytes and runs
        // without losing any; PredictorStage reads a row's tag this way and the row itself through
        // nextBytes.
        if (inPos_ == inLen_) {
            inLen_ = in_->read(inBuf_.data(), inBuf_.size());
            inPos_ = 0;
            if (inLen_ == 0) {
                return kEndOfInput;
            }
        }
        return inBuf_[inPos_++];
    }
    // Up to n next input bytes into out; fewer only at the end.
    size_t nextBytes(uint8_t* out, size_t n)
    {
        size_t done = 0;
        while (done < n) {
            // Asking for just the room left keeps the copy inside out, even when the buffer holds
            // more.
            const std::span<const uint8_t> piece = nextPiece(n - done);
            if (piece.empty()) {
                break;
            }
            std::memcpy(out + done, piece.data(), piece.size());
            done += piece.size();
        }
        return done;
    }
    // Input bytes at hand (at most `most` of them), or a new piece of them;
    // empty at the end.
    std::span<const uint8_t> nextPiece(size_t most = kPiece)
    {
        // The returned span points into inBuf_ and is good only until the next refill, so a caller
        // must use it up before asking for more input.
        if (inPos_ == inLen_) {
            inLen_ = in_->read(inBuf_.data(), inBuf_.size());
            inPos_ = 0;
        }
        const size_t take = std::min(most, inLen_ - inPos_);
        std::span<const uint8_t> piece(inBuf_.data() + inPos_, take);
        inPos_ += take;
        return piece;
    }

    std::unique_ptr<ByteSource> in_;
    bool bad_ = false;
    // Set once no more output can be made. A BufferedStage may set it while its last run still
    // waits in out_, because it is looked at only when out_ is drained.
    bool end_ = false;

private:
    std::array<uint8_t, kPiece> inBuf_{};
    size_t inPos_ = 0;
    size_t inLen_ = 0;
};

// Stages that make their output a run at a time serve it from a buffer.
class BufferedStage : public Stage {
public:
    using Stage::Stage;
    // Drains out_ and calls produce only when it is empty, so each produce starts with a cleared
    // buffer. A long run is handed out over several reads, and a short one is followed by further
    // runs until n bytes are there or the end is met.
    size_t read(uint8_t* out, size_t n) override
    {
        size_t done = 0;
        while (done < n) {
            if (outPos_ == out_.size()) {
                out_.clear();
                outPos_ = 0;
                if (end_ || !produce()) {
                    end_ = true;
                    break;
                }
                continue;
            }
            const size_t take = std::min(n - done, out_.size() - outPos_);
            std::memcpy(out + done, out_.data() + outPos_, take);
            outPos_ += take;
            done += take;
        }
        return done;
    }

protected:
    // Appends the next run of output to out_; false at the end.
    virtual bool produce() = 0;
    std::vector<uint8_t> out_;

private:
    size_t outPos_ = 0;
};

// Inflates straight into the caller's buffer, so it needs no output buffer of its own and is not a
// BufferedStage.
class FlateStage : public Stage {
public:
    explicit FlateStage(std::unique_ptr<ByteSource> in) : Stage(std::move(in))
    {
        // The zeroed z_ gives zlib its default allocators and no input yet. ready_ keeps
        // inflateEnd from running on a stream that was never set up.
        ready_ = inflateInit(&z_) == Z_OK;
    }
    ~FlateStage() override
    {
        if (ready_) {
            inflateEnd(&z_);
        }
    }
    // zlib's inner state points back at its z_stream, so a copied stage would break it and free
    // the same state twice.
    FlateStage(const FlateStage&) = delete;
    FlateStage& operator=(const FlateStage&) = delete;

    size_t read(uint8_t* out, size_t n) override
    {
        if (!ready_ || end_ || n == 0) {
            return 0;
        }
        z_.next_out = out;
        // zlib counts in uInt, so a huge request is capped at 1 GiB and served short, which read
        // allows.
        z_.avail_out = static_cast<uInt>(std::min<size_t>(n, 1u << 30));
        const uInt wanted = z_.avail_out;
        // Runs until at least one byte is out, since returning 0 would mean the end. Input such as
        // the zlib header is consumed without giving any output.
        while (z_.avail_out == wanted) {
            if (z_.avail_in == 0) {
                const std::span<const uint8_t> piece = nextPiece();
                if (piece.empty()) {
                    // Data that breaks off: what came stands.
                    end_ = true;
                    break;
                }
                // zlib declares its input pointer non-const but does not write through it. The
                // piece stays valid because a new one is fetched only when avail_in is 0.
                z_.next_in = const_cast<Bytef*>(piece.data());
                z_.avail_in = static_cast<uInt>(piece.size());
            }
            // Z_BUF_ERROR only means that no progress was possible, so the loop goes on to more
            // input. Other errors end the stream as damaged, yet bytes written before the error
            // are still counted in the return value.
            const int r = inflate(&z_, Z_NO_FLUSH);
            if (r == Z_STREAM_END) {
                end_ = true;
            } else if (r != Z_OK && r != Z_BUF_ERROR) {
                bad_ = true;
                end_ = true;
            }
            if (end_) {
                break;
            }
        }
        return wanted - z_.avail_out;
    }

private:
    z_stream z_{};
    bool ready_ = false;
};

// Codes 0 to 255 are single bytes, 256 clears the table, 257 ends the data and strings are
// numbered from 258. Each produce decodes one string, and each string after the first since a
// clear also adds a table entry, as long as there is room.
class LzwStage : public BufferedStage {
public:
    LzwStage(std::unique_ptr<ByteSource> in, int earlyChange)
        : BufferedStage(std::move(in)), early_(earlyChange != 0 ? 1 : 0)
    {
        // The single-byte entries are filled once and survive every clear. Old strings above them
        // need no wiping, because a code beyond next_ is refused before the table is read.
        for (int i = 0; i < 256; ++i) {
            table_[static_cast<size_t>(i)] = {kNone, static_cast<uint8_t>(i), static_cast<uint8_t>(i), 1};
        }
        clear();
    }

private:
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr int kClear = 256;
    static constexpr int kEnd = 257;
    // A string is kept as the code of its prefix plus its last byte, so the table has a fixed
    // size. The first byte and length are stored as well, to save walking the chain for them.
    struct Entry {
        uint16_t prefix;
        uint8_t last;
        uint8_t first;
        uint16_t length;
    };

    // buf_ and bits_ are left alone: bits already fetched belong to the codes after the clear.
    void clear()
    {
        next_ = 258;
        width_ = 9;
        prev_ = -1;
    }
    // Codes come most significant bit first. With width 9, the bytes 80 0B give 16 bits; the top
    // nine are 0x800B >> 7 = 256, a clear, and seven bits stay for the next code. At most 11 + 8 =
    // 19 bits are pending, so 32 are enough. Leftover bits too few for a code are dropped at the
    // end.
    int readCode()
    {
        while (bits_ < width_) {
            const int b = nextByte();
            if (b == kEndOfInput) {
                return kEndOfInput;
            }
            buf_ = (buf_ << 8) | static_cast<uint32_t>(b);
            bits_ += 8;
        }
        bits_ -= width_;
        return static_cast<int>((buf_ >> bits_) & ((1u << width_) - 1));
    }
    // Walking the prefixes yields the string backwards, so room is made first and each byte is
    // placed by the length of its own entry, until kNone ends the chain.
    void emit(int code)
    {
        const Entry& e = table_[static_cast<size_t>(code)];
        const size_t at = out_.size();
        out_.resize(at + e.length);
        for (int c = code; c != kNone;) {
            const Entry& x = table_[static_cast<size_t>(c)];
            out_[at + x.length - 1] = x.last;
            c = x.prefix;
        }
    }
    bool produce() override
    {
        for (;;) {
            const int code = readCode();
            if (code == kEndOfInput || code == kEnd) {
                return false;
            }
            if (code == kClear) {
                clear();
                continue;
            }
            // Right after a clear there is no previous string to extend, so the code must be a
            // plain byte and no entry is added.
            if (prev_ < 0) {
                if (code > 255) {
                    bad_ = true;
                    return false;
                }
                emit(code);
                prev_ = code;
                return true;
            }
            // The new entry is the previous string plus the first byte of the current one. A code
            // equal to next_ names the very entry being made, whose first byte is that of the
            // previous string. For codes 65, 258: "A" comes out, then 258 is defined as "A" plus
            // "A" and gives "AA". The entry must therefore be stored before emit runs.
            uint8_t first = 0;
            if (code < next_) {
                first = table_[static_cast<size_t>(code)].first;
            } else if (code == next_) {
                first = table_[static_cast<size_t>(prev_)].first;
            } else {
                bad_ = true;
                return false;
            }
            // With the table full, decoding goes on with the existing strings at 12 bits until a
            // clear; a 12-bit code is at most 4095, so it stays inside the table.
            if (next_ < 4096) {
                const Entry& p = table_[static_cast<size_t>(prev_)];
                table_[static_cast<size_t>(next_)] = {static_cast<uint16_t>(prev_), first, p.first,
                                                      static_cast<uint16_t>(p.length + 1)};
                ++next_;
                // With early change the width grows one entry sooner: once entry 510 is stored,
                // next_ is 511 and n is 512, so the next code has 10 bits. Without it, that
                // happens after entry 511.
                const int n = next_ + early_;
                width_ = n >= 2048 ? 12 : n >= 1024 ? 11 : n >= 512 ? 10 : 9;
            }
            emit(code);
            prev_ = code;
            return true;
        }
    }

    std::array<Entry, 4096> table_{};
    int early_;
    int next_ = 258;
    int width_ = 9;
    int prev_ = -1;
    uint32_t buf_ = 0;
    int bits_ = 0;
};

// PDF counts NUL as white space too, which isspace does not.
bool isPdfSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// Each produce decodes one group of five characters into four bytes, or the shorter group at the
// end.
class Ascii85Stage : public BufferedStage {
public:
    using BufferedStage::BufferedStage;

private:
    bool produce() override
    {
        uint32_t digits[5];
        int count = 0;
        for (;;) {
            const int c = nextByte();
            // The '~' alone ends the data; the '>' that normally follows is not looked at.
            if (c < 0 || c == '~') {
                end_ = true;
                break;
            }
            if (isPdfSpace(c)) {
                continue;
            }
            // 'z' stands for four zero bytes, but only between groups. Inside a group it falls
            // through to the range check and counts as damage.
            if (c == 'z' && count == 0) {
                out_.assign(4, 0);
                return true;
            }
            // Leaves the loop instead of returning, so the digits gathered before the damage still
            // give their bytes below.
            if (c < '!' || c > 'u') {
                bad_ = true;
                end_ = true;
                break;
            }
            digits[count++] = static_cast<uint32_t>(c - '!');
            if (count == 5) {
                put(digits, 4);
                return true;
            }
        }
        // A last group of n digits gives n - 1 bytes, with the missing digits taken as 84, the
        // highest. Digits 24 and 63 become 24 63 84 84 84, which is 1292118999, and its top byte
        // is 77. Padding with zeros could leave the top bytes one too low. A single digit holds no
        // whole byte and is dropped.
        if (count > 1) {
            for (int i = count; i < 5; ++i) {
                digits[i] = 84;
            }
            put(digits, static_cast<size_t>(count - 1));
        }
        return !out_.empty();
    }
    void put(const uint32_t* digits, size_t bytes)
    {
        // Five digits of 84 make 4437053124, more than 32 bits hold, hence the wider type. The
        // casts below keep only bits 0 to 31.
        uint64_t v = 0;
        for (int i = 0; i < 5; ++i) {
            v = v * 85 + digits[i];
        }
        for (size_t i = 0; i < bytes; ++i) {
            out_.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
        }
    }
};

class AsciiHexStage : public BufferedStage {
public:
    using BufferedStage::BufferedStage;

private:
    bool produce() override
    {
        // Can be local: a full piece is reached only when a pair completes, so no half pair is
        // carried over to the next call. White space may come between the two digits of a pair.
        int high = -1;
        while (out_.size() < kPiece) {
            const int c = nextByte();
            if (c < 0 || c == '>') {
                break;
            }
            if (isPdfSpace(c)) {
                continue;
            }
            const int v = platform::base::hexDigitValue(static_cast<char>(c));
            if (v == platform::base::kNotHexDigit) {
                bad_ = true;
                break;
            }
            if (high < 0) {
                high = v;
            } else {
                out_.push_back(static_cast<uint8_t>(high << 4 | v));
                high = -1;
            }
        }
        // An odd last digit is taken as if a 0 followed, so "7>" gives 0x70.
        if (high >= 0 && out_.size() < kPiece) {
            out_.push_back(static_cast<uint8_t>(high << 4));
            high = -1;
        }
        if (out_.size() < kPiece) {
            end_ = true;  // the loop met the end; serve what it made
        }
        return !out_.empty();
    }
};

class RunLengthStage : public BufferedStage {
public:
    using BufferedStage::BufferedStage;

private:
    bool produce() override
    {
        // A length of 0 to 127 copies the next length + 1 bytes; 129 to 255 repeats the next byte
        // 257 - length times, so 254 gives three copies; 128 ends the data.
        const int length = nextByte();
        if (length < 0 || length == 128) {
            return false;
        }
        if (length < 128) {
            // A literal run cut short keeps the bytes that came, and the next call meets the end.
            for (int i = 0; i <= length; ++i) {
                const int c = nextByte();
                if (c < 0) {
                    break;
                }
                out_.push_back(static_cast<uint8_t>(c));
            }
        } else {
            const int c = nextByte();
            if (c < 0) {
                return false;
            }
            out_.assign(static_cast<size_t>(257 - length), static_cast<uint8_t>(c));
        }
        return !out_.empty();
    }
};

// PNG (10 to 15) and TIFF (2) predictors over rows of the decoded data.
class PredictorStage : public BufferedStage {
public:
    // Expects a spec that predictorServed has accepted: its limits keep the narrowing casts and
    // the row size product from overflowing.
    PredictorStage(std::unique_ptr<ByteSource> in, const FilterSpec& spec)
        : BufferedStage(std::move(in)), png_(spec.predictor >= 10), colors_(static_cast<int>(spec.colors)),
          bpc_(static_cast<int>(spec.bitsPerComponent))
    {
        const uint64_t bits = static_cast<uint64_t>(spec.columns) * static_cast<uint64_t>(spec.colors) *
                              static_cast<uint64_t>(spec.bitsPerComponent);
        rowBytes_ = static_cast<size_t>((bits + 7) / 8);
        pixelBytes_ = std::max<size_t>(1, static_cast<size_t>(colors_ * bpc_ / 8));
        // The first row has none above it, and the PNG filters take that missing row as zeros.
        prev_.assign(rowBytes_, 0);
    }

private:
    bool produce() override
    {
        int tag = 2;  // TIFF rows: differences across the row
        if (png_) {
            // Each PNG row starts with its own filter tag, and that tag decides; which of 10 to 15
            // the spec named makes no difference.
            tag = nextByte();
            if (tag < 0) {
                return false;
            }
        }
        out_.resize(rowBytes_);
        // A tag with no row bytes after it is the end, not an empty row.
        const size_t got = nextBytes(out_.data(), rowBytes_);
        if (got == 0) {
            out_.clear();
            return false;
        }
        // A row cut short is worked out as a whole row with zeros after it,
        // and gives only the bytes that came: nothing is made from nothing.
        std::fill(out_.begin() + static_cast<ptrdiff_t>(got), out_.end(), 0);
        if (png_ ? !unfilterPng(tag) : !unfilterTiff()) {
            out_.clear();
            bad_ = true;
            return false;
        }
        // prev_ must keep the whole decoded row for the next one to refer to, so the buffers are
        // swapped and only the bytes that came are copied back for output.
        prev_.swap(out_);
        out_.assign(prev_.begin(), prev_.begin() + static_cast<ptrdiff_t>(got));
        return true;
    }
    // Works in place from left to right, so the byte bpp to the left is already decoded when it is
    // used, and up is the decoded row before. Positions left of the row count as 0, and sums wrap
    // at 256.
    bool unfilterPng(int tag)
    {
        uint8_t* row = out_.data();
        const uint8_t* up = prev_.data();
        const size_t bpp = pixelBytes_;
        switch (tag) {
        case 0:
            return true;
        case 1:
            for (size_t i = bpp; i < rowBytes_; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
            }
            return true;
        case 2:
            for (size_t i = 0; i < rowBytes_; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + up[i]);
            }
            return true;
        case 3:
            for (size_t i = 0; i < rowBytes_; ++i) {
                // The sum is made in int, so it is halved before anything wraps: 200 and 100
                // average to 150.
                const int left = i >= bpp ? row[i - bpp] : 0;
                row[i] = static_cast<uint8_t>(row[i] + (left + up[i]) / 2);
            }
            return true;
        case 4:
            for (size_t i = 0; i < rowBytes_; ++i) {
                const int a = i >= bpp ? row[i - bpp] : 0;
                const int b = up[i];
                const int c = i >= bpp ? up[i - bpp] : 0;
                const int p = a + b - c;
                const int pa = std::abs(p - a);
                const int pb = std::abs(p - b);
                const int pc = std::abs(p - c);
                // The neighbour nearest to a + b - c wins, with ties going to a, then b; the order
                // matters, as the encoder chose the same way. For a = 10, b = 20, c = 12, p is 18
                // and the distances are 8, 2 and 6, so b is used.
                const int pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                row[i] = static_cast<uint8_t>(row[i] + pred);
            }
            return true;
        default:
            // An unknown tag makes produce drop the row and report damage.
            return false;
        }
    }
    // Adds to each sample the same colour component of the pixel to its left. Rows do not depend
    // on each other here, so prev_ is not used.
    bool unfilterTiff()
    {
        uint8_t* row = out_.data();
        const size_t colors = static_cast<size_t>(colors_);
        if (bpc_ == 8) {
            for (size_t i = colors; i < rowBytes_; ++i) {
                row[i] = static_cast<uint8_t>(row[i] + row[i - colors]);
            }
            return true;
        }
        if (bpc_ == 16) {
            // Samples are big-endian pairs added as 16-bit numbers, because a carry must pass from
            // the low byte to the high one: 00 FF plus 00 01 is 01 00.
            for (size_t i = 2 * colors; i + 1 < rowBytes_; i += 2) {
                const unsigned v = (unsigned{row[i]} << 8 | row[i + 1]) +
                                   (unsigned{row[i - 2 * colors]} << 8 | row[i - 2 * colors + 1]);
                row[i] = static_cast<uint8_t>(v >> 8);
                row[i + 1] = static_cast<uint8_t>(v);
            }
            return true;
        }
        // Depths below 8: samples packed from the most significant bit.
        const size_t samples = rowBytes_ * 8 / static_cast<size_t>(bpc_);
        const unsigned mask = (1u << bpc_) - 1;
        // A depth of 1, 2 or 4 divides 8, so a sample never crosses a byte and the shift cannot be
        // negative.
        const auto get = [&](size_t s) {
            const size_t bit = s * static_cast<size_t>(bpc_);
            return (unsigned{row[bit / 8]} >> (8 - bpc_ - bit % 8)) & mask;
        };
        // Each sum is written back before it serves as the left neighbour of a later sample. With
        // one colour at 4 bits, the byte 0x12 holds 1 and 2; the second becomes 3, giving 0x13.
        for (size_t s = colors; s < samples; ++s) {
            const size_t bit = s * static_cast<size_t>(bpc_);
            const unsigned shift = static_cast<unsigned>(8 - bpc_ - static_cast<int>(bit % 8));
            const unsigned v = (get(s) + get(s - colors)) & mask;
            row[bit / 8] = static_cast<uint8_t>((row[bit / 8] & ~(mask << shift)) | (v << shift));
        }
        return true;
    }

    bool png_;
    int colors_;
    int bpc_;
    size_t rowBytes_ = 0;
    size_t pixelBytes_ = 1;
    std::vector<uint8_t> prev_;
};

// Must pass before a PredictorStage is built, as that class does not check its spec. Predictor 1
// passes whatever the other entries hold, because no row is then made from them.
bool predictorServed(const FilterSpec& spec)
{
    if (spec.predictor == 1) {
        return true;
    }
    const bool known = spec.predictor == 2 || (spec.predictor >= 10 && spec.predictor <= 15);
    const int64_t bpc = spec.bitsPerComponent;
    const bool depth = bpc == 1 || bpc == 2 || bpc == 4 || bpc == 8 || bpc == 16;
    // Past these a row cannot be held anyway.
    return known && depth && spec.colors >= 1 && spec.colors <= 64 && spec.columns >= 1 &&
           spec.columns <= (int64_t{1} << 32);
}

// The text and run-length filters return at once. Flate and LZW go on to the end, where a
// PredictorStage is put on top if one is asked for, so that it reads the decompressed bytes.
std::unique_ptr<ByteSource> makeStage(std::unique_ptr<ByteSource> in, const FilterSpec& spec)
{
    std::unique_ptr<ByteSource> stage;
    switch (spec.filter) {
    case GeneralFilter::Flate:
        stage = std::make_unique<FlateStage>(std::move(in));
        break;
    case GeneralFilter::LZW:
        stage = std::make_unique<LzwStage>(std::move(in), static_cast<int>(spec.earlyChange));
        break;
    case GeneralFilter::ASCII85:
        return std::make_unique<Ascii85Stage>(std::move(in));
    case GeneralFilter::ASCIIHex:
        return std::make_unique<AsciiHexStage>(std::move(in));
    case GeneralFilter::RunLength:
        return std::make_unique<RunLengthStage>(std::move(in));
    }
    if (spec.predictor == 1) {
        return stage;
    }
    return std::make_unique<PredictorStage>(std::move(stage), spec);
}

}  // namespace

std::optional<GeneralFilter> generalFilter(std::string_view name)
{
    static constexpr std::pair<std::string_view, GeneralFilter> kNames[] = {
        {"FlateDecode", GeneralFilter::Flate},        {"Fl", GeneralFilter::Flate},
        {"LZWDecode", GeneralFilter::LZW},            {"LZW", GeneralFilter::LZW},
        {"ASCII85Decode", GeneralFilter::ASCII85},    {"A85", GeneralFilter::ASCII85},
        {"ASCIIHexDecode", GeneralFilter::ASCIIHex},  {"AHx", GeneralFilter::ASCIIHex},
        {"RunLengthDecode", GeneralFilter::RunLength}, {"RL", GeneralFilter::RunLength},
    };
    // Names must match exactly, including case.
    for (const auto& [n, f] : kNames) {
        if (n == name) {
            return f;
        }
    }
    return std::nullopt;
}

// Builds the chain from the raw bytes outward: each pass moves the chain so far into a new stage,
// and the last filter's stage is returned. No filters at all gives the raw bytes themselves.
std::unique_ptr<ByteSource> decodingSource(std::span<const uint8_t> raw, const std::vector<FilterSpec>& filters)
{
    std::unique_ptr<ByteSource> source = std::make_unique<MemorySource>(raw);
    for (const FilterSpec& spec : filters) {
        const bool predicts = spec.filter == GeneralFilter::Flate || spec.filter == GeneralFilter::LZW;
        if (predicts && !predictorServed(spec)) {
            return nullptr;
        }
        FilterSpec used = spec;
        // A predictor entry on any other filter is ignored and does not make the stream
        // unservable.
        if (!predicts) {
            used.predictor = 1;
        }
        source = makeStage(std::move(source), used);
    }
    return source;
}

// A missing key keeps the default from FilterSpec. Values are taken as they come; decodingSource
// checks them later.
FilterSpec filterSpec(GeneralFilter filter, const std::function<std::optional<int64_t>(const char* key)>& entry)
{
    FilterSpec spec;
    spec.filter = filter;
    spec.predictor = entry("Predictor").value_or(spec.predictor);
    spec.colors = entry("Colors").value_or(spec.colors);
    spec.bitsPerComponent = entry("BitsPerComponent").value_or(spec.bitsPerComponent);
    spec.columns = entry("Columns").value_or(spec.columns);
    spec.earlyChange = entry("EarlyChange").value_or(spec.earlyChange);
    return spec;
}

// Summed over the chain because all its stages exist at the same time.
uint64_t predictorRows(const std::vector<FilterSpec>& specs)
{
    uint64_t total = 0;
    for (const FilterSpec& spec : specs) {
        total += predictorRowBytes(spec.predictor, spec.columns, spec.colors, spec.bitsPerComponent);
    }
    return total;
}

// Small inputs get the flat kRatioFloor, so short but very compressible data are not refused.
// Larger ones get kMaxRatio times their size, and kMaxStreamBytes caps both.
uint64_t decodedLimit(uint64_t rawBytes)
{
    const uint64_t ratio = rawBytes > kRatioFloor / kMaxRatio ? rawBytes * kMaxRatio : kRatioFloor;
    return std::min<uint64_t>(ratio, kMaxStreamBytes);
}

// wanted and limit are measured against the whole of out, including bytes it held on entry, and
// those bytes go too when nothing is kept.
Collected collect(ByteSource& source, uint64_t limit, size_t wanted, std::vector<uint8_t>& out, MemoryHold& hold,
                  const char* what, const std::atomic<int32_t>* cancel)
{
    // Pieces grow with the data, so short data are not over-allocated and
    // long data are not read a few bytes at a time.
    size_t piece = kPiece;
    Collected end = Collected::End;
    for (;;) {
        // Looked at once per piece, so a cancel waits for one read at most. Relaxed order is
        // enough because nothing else is read on the strength of the flag.
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed) != 0) {
            end = Collected::Cancelled;
            break;
        }
        if (out.size() >= wanted) {
            return Collected::Wanted;
        }
        const size_t at = out.size();
        // Never zero here, since out is still shorter than wanted; a read of 0 bytes therefore
        // really means the end or damage.
        const size_t ask = std::min(piece, wanted - at);
        // The budget is charged before the memory is taken, so a refusal comes before the
        // allocation.
        if (!hold.grow(ask, what)) {
            end = Collected::OverBudget;
            break;
        }
        out.resize(at + ask);
        const size_t got = source.read(out.data() + at, ask);
        out.resize(at + got);
        // The hold keeps what was asked until the end, a piece at most more.
        if (got == 0) {
            return source.damaged() ? Collected::Damaged : Collected::End;
        }
        // Tested after the read, so out may pass the limit by up to a piece before it is emptied.
        // Exactly limit bytes are still accepted.
        if (out.size() > limit) {
            end = Collected::OverLimit;
            break;
        }
        // Doubles from 4 KiB and stays at 1 MiB after eight steps.
        piece = std::min<size_t>(piece * 2, size_t{1} << 20);
    }
    // clear alone would keep the allocation, so its return is requested before the hold stops
    // accounting for it.
    out.clear();
    out.shrink_to_fit();
    hold.release();
    return end;
}

}  // namespace platform::pdf
