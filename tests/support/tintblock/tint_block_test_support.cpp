/*
 * Produces compressed images and whole containers as input for decoder tests. Both encoders walk
 * an image row by row, gather the codes that could describe the next samples, let a seeded
 * generator choose one, and mirror the state a decoder would hold after reading it. That state
 * carries over from row to row, so rows must be encoded in order from the top. codedEntry() wraps
 * an encoded image in an entry, and ContainerBuilder lays the entries out behind a header and a
 * table, setting the checksum last.
 */
#include "test_support/tint_block_test_support.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>

namespace tintblock_test {

void BitWriter::put(uint32_t value, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        // A byte is added only when its first bit is written. put(6, 3) on an empty writer stores
        // the bits 0, 1, 1 and leaves one byte of value 6. count may be at most 32, the width of
        // value.
        if (bits_ % 8 == 0) {
            bytes_.push_back(0);
        }
        if ((value >> i) & 1u) {
            bytes_.back() |= static_cast<uint8_t>(1u << (bits_ % 8));
        }
        ++bits_;
    }
}

void BitWriter::code(std::string_view bits)
{
    for (const char c : bits) {
        if (c == '0' || c == '1') {
            put(c == '1' ? 1 : 0, 1);
        }
    }
}

void BitWriter::alignToByte()
{
    // Only the bit count moves, as the rest of the last byte is zero already: after 9 bits it
    // becomes 16 and the next bit opens a third byte. A count on a byte boundary stays.
    bits_ = (bits_ + 7) / 8 * 8;
}

Bytes bitsToBytes(std::string_view bits)
{
    BitWriter w;
    w.code(bits);
    return w.bytes();
}

namespace {

using Rng = std::mt19937;

uint32_t pick(Rng& rng, uint32_t lo, uint32_t hi)
{
    // Both ends are included and lo must not exceed hi. The standard leaves this distribution's
    // algorithm open, so one seed can give different streams with different standard libraries.
    return std::uniform_int_distribution<uint32_t>(lo, hi)(rng);
}

// ---- coding 5 ----------------------------------------------------------

void put5Length(BitWriter& w, uint64_t n, bool reachesEnd, Rng& rng)
{
    // Indexed by the length. 0 and 1 have no short code, and step() sends lengths of 2 or more
    // here.
    static constexpr std::array<const char*, 8> kShort = {"", "", "0", "100", "101", "1110", "11110", "11111"};
    if (reachesEnd && pick(rng, 0, 2) == 0) {
        w.code("110");
        w.put(0, 7);  // the rest of the row
        return;
    }
    if (reachesEnd && pick(rng, 0, 3) == 0) {
        n += pick(rng, 1, 300);  // longer than the row: cut at its end
    }
    if (n < kShort.size() && pick(rng, 0, 3) != 0) {
        w.code(kShort[n]);
        return;
    }
    w.code("110");
    // A chunk of 127 says that another follows, so an exact multiple needs a closing 0: 300
    // becomes 127, 127, 46 and 254 becomes 127, 127, 0. n must not be 0 on entry, as a lone 0
    // chunk stands for the rest of the row.
    while (n >= 127) {
        w.put(127, 7);
        n -= 127;
    }
    w.put(static_cast<uint32_t>(n), 7);
}

// Encodes rows into one continuous bit stream. The table of recent literals lives as long as the
// encoder and is not reset between rows.
class Encoder5 {
public:
    Encoder5(uint32_t rowBytes, uint32_t seed) : rowBytes_(rowBytes), rng_(seed)
    {
        for (unsigned i = 0; i < 16; ++i) {
            // Slot i starts out holding i, so a first literal of 5 can already be sent as slot 5.
            recent_[i] = static_cast<uint8_t>(i);
        }
    }

    void row(const uint8_t* cur, const uint8_t* above)
    {
        uint32_t col = 0;
        while (col < rowBytes_) {
            col += step(cur, above, col);
        }
    }

    Bytes bytes() const { return out_.bytes(); }

private:
    uint32_t matching(const uint8_t* cur, const uint8_t* ref, uint32_t col) const
    {
        uint32_t n = 0;
        // ref may overlap cur: for 7 7 7 at column 1, compared with one byte to the left, the run
        // is 2. This is right for a decoder that copies byte by byte.
        while (col + n < rowBytes_ && cur[col + n] == ref[col + n]) {
            ++n;
        }
        return n;
    }

    uint32_t step(const uint8_t* cur, const uint8_t* above, uint32_t col)
    {
        // 0 literal, 1 row above, 2..4 one to three bytes left.
        std::vector<std::pair<unsigned, uint32_t>> options{{0, 1}};
        if (const uint32_t n = matching(cur, above, col); n > 0) {
            options.emplace_back(1, n);
        }
        for (unsigned d = 1; d <= 3; ++d) {
            // Keeps the reference inside the current row.
            if (col >= d) {
                if (const uint32_t n = matching(cur, cur - d, col); n > 0) {
                    options.emplace_back(1 + d, n);
                }
            }
        }
        // Prefer runs, so that long images stay small.
        const auto& [kind, max] = options.size() > 1 && pick(rng_, 0, 7) != 0
                                      ? options[pick(rng_, 1, static_cast<uint32_t>(options.size() - 1))]
                                      : options[pick(rng_, 0, static_cast<uint32_t>(options.size() - 1))];
        if (kind == 0) {
            literal(cur[col]);
            return 1;
        }
        // Three times in four the run is taken whole, else it is cut at random, and the next step
        // codes the remainder.
        const uint32_t n = pick(rng_, 0, 3) == 0 ? pick(rng_, 1, max) : max;
        static constexpr std::array<const char*, 5> kOne = {"", "100", "1100", "11100", "11110"};
        static constexpr std::array<const char*, 5> kMany = {"", "101", "1101", "11101", "11111"};
        // A run of one byte has its own code without a length; kMany is followed by a length.
        if (n == 1 && pick(rng_, 0, 1) == 0) {
            out_.code(kOne[kind]);
        } else {
            out_.code(kMany[kind]);
            if (n == 1) {
                // Only the chunk form says 1.
                out_.code("110");
                out_.put(1, 7);
            } else {
                put5Length(out_, n, col + n == rowBytes_, rng_);
            }
        }
        return n;
    }

    void literal(uint8_t v)
    {
        const auto slot = std::find(recent_.begin(), recent_.end(), v);
        // One time in four a value is sent in full although the table has it, so the table can
        // hold duplicates; the search then yields the first slot.
        if (slot != recent_.end() && pick(rng_, 0, 3) != 0) {
            out_.code("00");
            out_.put(static_cast<uint32_t>(slot - recent_.begin()), 4);
            return;
        }
        out_.code("01");
        out_.put(v, 8);
        // Only a literal sent in full enters the table, replacing the oldest entry; a slot
        // reference leaves it unchanged. The decoder must do the same, or later slot numbers point
        // to other values.
        recent_[insert_] = v;
        insert_ = (insert_ + 1) & 15u;
    }

    uint32_t rowBytes_;
    Rng rng_;
    BitWriter out_;
    std::array<uint8_t, 16> recent_{};
    unsigned insert_ = 0;
};

// ---- coding 30 ---------------------------------------------------------

enum class Kind { Keep, Last, Other };
// The order is that of the columns in codeOf()'s table.
enum Op { KeepRun, OtherRun, LastRun, Single, LiteralRun, PreviousRun, SingleThenRepeat };

// What a decoder remembers for one channel, kept across rows. last and other are the two latest
// distinct sample values, and mode (2 to 4) selects the row of operation codes. lastRun is the
// length of the latest run that did not copy the row above; repeatedRun is a length that came
// twice in succession among such runs.
struct Channel30 {
    uint8_t last = 255;
    uint8_t other = 0;
    int mode = 2;
    uint32_t lastRun = 1;
    uint32_t repeatedRun = 1;
};

void putValue(BitWriter& w, int32_t v)
{
    static constexpr std::array<const char*, 8> kPrefix = {"", "00", "01", "100", "110", "1110", "11110", "111110"};
    if (v == 0) {
        w.code("101");
        return;
    }
    const uint32_t magnitude = static_cast<uint32_t>(std::abs(v));
    unsigned k = 0;
    // k is the number of bits in the magnitude, and the prefix announces it. 5 has k = 3 and is
    // sent as 5 in three bits; -5 is sent as -5 + 7 = 2. Negative values thus have a clear top
    // bit. The prefixes reach k = 7, so v must lie within -127 to 127.
    while ((1u << k) <= magnitude) {
        ++k;
    }
    w.code(kPrefix[k]);
    w.put(v > 0 ? static_cast<uint32_t>(v) : static_cast<uint32_t>(v + ((1 << k) - 1)), k);
}

void putLong(BitWriter& w)
{
    // The meaning depends on the place: a difference of 128 in a literal, the rest of the row as a
    // run length, or 0 after a 255.
    w.code("1111110");
}
void putEscape(BitWriter& w)
{
    // Stands where a literal could be and says that none follows, so the forced run begins.
    w.code("1111111");
}

void putRunLength(BitWriter& w, uint32_t n, bool reachesEnd, Rng& rng)
{
    if (reachesEnd && pick(rng, 0, 2) == 0) {
        putLong(w);
        return;
    }
    // Odd lengths map to (n - 1) / 2 and even ones to -n / 2, so 7 is sent as 3 and 8 as -4. The
    // value 127 would be 255 and is kept for "255 and more": 600 becomes 127, 127 and then -45 for
    // the remaining 90. n must be at least 1.
    while (n >= 255) {
        putValue(w, 127);  // 255, not final
        n -= 255;
    }
    if (n == 0) {
        putLong(w);  // 0 after a 255
    } else if (n == 1) {
        putValue(w, 0);
    } else if (n % 2 == 1) {
        putValue(w, static_cast<int32_t>((n - 1) / 2));
    } else {
        putValue(w, -static_cast<int32_t>(n / 2));
    }
}

// Encodes one channel of one row. Position and previous run kind start afresh with each object,
// while the writer, the channel state and the random generator are shared references that must
// outlive it.
class ChannelRow30 {
public:
    ChannelRow30(BitWriter& w, Channel30& s, Rng& rng, const uint8_t* cur, const uint8_t* above, uint32_t width,
                 unsigned channels, unsigned channel, bool firstRow)
        : w_(w), s_(s), rng_(rng), cur_(cur), above_(above), width_(width), channels_(channels), channel_(channel),
          firstRow_(firstRow)
    {}

    void encode()
    {
        bool forced = false;
        while (x_ < width_) {
            if (forced) {
                forced = false;
                // After a literal or an escape a run of the last value follows with no operation
                // code. operation() asks for it only where the next sample equals last or the row
                // is finished, so count() is at least 1 here.
                const uint32_t n = pick(rng_, 1, count(s_.last));
                putRunLength(w_, n, x_ + n == width_, rng_);
                endRun(Kind::Last, n);
                continue;
            }
            forced = operation();
        }
        // Each channel of each row starts on a byte boundary.
        w_.alignToByte();
    }

private:
    uint8_t at(uint32_t x) const { return cur_[static_cast<size_t>(x) * channels_ + channel_]; }
    // above_ is null in the first row, which counts as having zeros above it.
    uint8_t up(uint32_t x) const { return firstRow_ ? 0 : above_[static_cast<size_t>(x) * channels_ + channel_]; }

    uint32_t count(uint8_t v) const
    {
        uint32_t n = 0;
        while (x_ + n < width_ && at(x_ + n) == v) {
            ++n;
        }
        return n;
    }

    uint32_t keepCount() const
    {
        uint32_t n = 0;
        while (x_ + n < width_ && at(x_ + n) == up(x_ + n)) {
            ++n;
        }
        return n;
    }

    static int codeOf(int mode, Op op)
    {
        // Rows are modes 2 to 4; 0 marks an operation that the mode lacks. operation() offers
        // PreviousRun only in mode 2 and SingleThenRepeat only in mode 4, so a 0 is not picked.
        static constexpr int kCodes[3][7] = {
            // KeepRun OtherRun LastRun Single LiteralRun PreviousRun SingleThenRepeat
            {1, 2, 3, 4, 5, 6, 0},
            {3, 5, 4, 2, 1, 0, 0},
            {3, 5, 4, 2, 6, 0, 1},
        };
        return kCodes[mode - 2][op];
    }

    void putOp(Op op)
    {
        int code = codeOf(s_.mode, op);
        // Mode 3 has two codes for a literal run, 1 and 6; both get used.
        if (op == LiteralRun && s_.mode == 3 && pick(rng_, 0, 1) == 0) {
            code = 6;
        }
        // Code n is n - 1 ones and a zero: 3 is 110. Code 6 is five ones with no zero, since no
        // longer code exists.
        for (int i = 1; i < code; ++i) {
            w_.put(1, 1);
        }
        if (code < 6) {
            w_.put(0, 1);
        }
    }

    // Where a literal run from x may stop: at the row's end, or before a
    // sample equal to the one before it (the forced run takes it).
    std::vector<uint32_t> literalEnds() const
    {
        // For the samples 4 4 5 filling a row, with x_ = 0, the stops are 1 and 3.
        std::vector<uint32_t> ends;
        for (uint32_t e = x_ + 1; e <= width_; ++e) {
            if (e == width_ || at(e) == at(e - 1)) {
                ends.push_back(e);
            }
        }
        return ends;
    }

    bool operation()
    {
        struct Choice {
            Op op;
            uint32_t max;
        };
        std::vector<Choice> choices;
        const Kind kinds[3] = {Kind::Keep, Kind::Last, Kind::Other};
        const Op runOps[3] = {KeepRun, LastRun, OtherRun};
        for (int i = 0; i < 3; ++i) {
            const uint32_t n = runCount(kinds[i]);
            if (n > 0) {
                choices.push_back({runOps[i], n});
                // In mode 2 a run of the same kind as the one before has a second code, so it is
                // listed twice.
                if (s_.mode == 2 && previous_ == kinds[i]) {
                    choices.push_back({PreviousRun, n});
                }
            }
        }
        // The forced run after a single literal repeats its value, so the next sample must be
        // equal, unless the row ends.
        const bool singleOk = x_ + 1 == width_ || at(x_ + 1) == at(x_);
        const bool escapeOk = at(x_) == s_.last;  // no sample, the forced run goes on
        if (singleOk || escapeOk) {
            choices.push_back({Single, 1});
        }
        if (!literalEnds().empty() || escapeOk) {
            choices.push_back({LiteralRun, 0});
        }
        if (s_.mode == 4 && repeatFits()) {
            choices.push_back({SingleThenRepeat, 1});
        }
        const Choice c = choices[pick(rng_, 0, static_cast<uint32_t>(choices.size() - 1))];
        // The code depends on the old mode, so it is written before the cases below change it.
        putOp(c.op);
        switch (c.op) {
        case KeepRun:
        case LastRun:
        case OtherRun:
        case PreviousRun: {
            const Kind kind = c.op == KeepRun    ? Kind::Keep
                              : c.op == LastRun  ? Kind::Last
                              : c.op == OtherRun ? Kind::Other
                                                 : previous_;
            const uint32_t n = pick(rng_, 0, 2) == 0 ? pick(rng_, 1, c.max) : c.max;
            putRunLength(w_, n, x_ + n == width_, rng_);
            // Only a run of the other value leads back to mode 2; the remaining runs keep the
            // mode.
            if (kind == Kind::Other) {
                s_.mode = 2;
            }
            endRun(kind, n);
            return false;
        }
        case Single:
            s_.mode = 4;
            // With both forms possible a coin decides; otherwise the one that fits is used.
            if (singleOk && (!escapeOk || pick(rng_, 0, 1) == 0)) {
                literal();
            } else {
                putEscape(w_);
            }
            return true;
        case LiteralRun: {
            s_.mode = 3;
            const auto ends = literalEnds();
            if (ends.empty() || (escapeOk && pick(rng_, 0, 4) == 0)) {
                putEscape(w_);
                return true;
            }
            const uint32_t end = ends[pick(rng_, 0, static_cast<uint32_t>(ends.size() - 1))];
            while (x_ < end) {
                literal();
            }
            // At the row's end the decoder stops by itself, so the escape is needed only before
            // it.
            if (end < width_) {
                putEscape(w_);
            }
            return true;
        }
        case SingleThenRepeat:
            if (repeatAfterLiteral) {
                literal();
            } else {
                putEscape(w_);
            }
            // The repeat length is implied by the state and not written, hence no forced run
            // either.
            endRepeat();
            return false;
        }
        return false;
    }

    uint32_t runCount(Kind kind) const
    {
        switch (kind) {
        case Kind::Keep:
            return keepCount();
        case Kind::Last:
            return count(s_.last);
        case Kind::Other:
            return count(s_.other);
        }
        return 0;
    }

    // Code 1 of mode 4: a literal (or an escape) then repeatedRun samples
    // of the last value.
    bool repeatFits()
    {
        // With r = 2, the samples 9 9 9 and last = 4, only the literal form fits: a literal 9,
        // then two repeats. With last = 9 the escape form fits as well, covering just the first
        // two samples. The form chosen is stored for operation(), which must use it before the
        // position moves.
        const uint32_t r = s_.repeatedRun;
        const bool afterLiteral = x_ + 1 + r <= width_ && [&] {
            for (uint32_t i = 1; i <= r; ++i) {
                if (at(x_ + i) != at(x_)) {
                    return false;
                }
            }
            return true;
        }();
        const bool afterEscape = x_ + r <= width_ && [&] {
            for (uint32_t i = 0; i < r; ++i) {
                if (at(x_ + i) != s_.last) {
                    return false;
                }
            }
            return true;
        }();
        repeatAfterLiteral = afterLiteral && (!afterEscape || pick(rng_, 0, 1) == 0);
        return afterLiteral || afterEscape;
    }

    void endRepeat()
    {
        // Any literal has already moved x_ by one, so only the repeats are added.
        x_ += s_.repeatedRun;
        s_.lastRun = s_.repeatedRun;
        becomeLast(at(x_ - 1));
        previous_ = Kind::Last;
    }

    void literal()
    {
        int32_t prediction = 0;
        if (firstRow_) {
            prediction = x_ == 0 ? 0 : at(x_ - 1);
        } else {
            // The prediction is the mean of the samples above and to the left, rounded down; the
            // first column uses the one above, the first row the one to the left.
            prediction = x_ == 0 ? up(x_) : (up(x_) + at(x_ - 1)) / 2;
        }
        // The difference wraps modulo 256: sample 10 with prediction 250 gives 16, and 200 with
        // prediction 0 is sent as -56. 128 lies outside putValue()'s range and has its own code.
        const auto diff = static_cast<uint8_t>(at(x_) - prediction);
        if (diff == 128) {
            putLong(w_);
        } else {
            putValue(w_, diff < 128 ? diff : diff - 256);
        }
        becomeLast(at(x_));
        ++x_;
    }

    void endRun(Kind kind, uint32_t n)
    {
        x_ += n;
        if (kind != Kind::Keep) {
            // Compared before lastRun is overwritten: run lengths 3, 5, 5 leave repeatedRun at 5.
            // Copies of the row above do not count.
            if (n == s_.lastRun) {
                s_.repeatedRun = n;
            }
            s_.lastRun = n;
        }
        becomeLast(at(x_ - 1));
        previous_ = kind;
    }

    void becomeLast(uint8_t v)
    {
        // Keeps the two values distinct. With last 7 and other 2, a 2 swaps them and another 7
        // changes nothing.
        if (v != s_.last) {
            s_.other = s_.last;
            s_.last = v;
        }
    }

    BitWriter& w_;
    Channel30& s_;
    Rng& rng_;
    const uint8_t* cur_;
    const uint8_t* above_;
    uint32_t width_;
    unsigned channels_;
    unsigned channel_;
    bool firstRow_;
    uint32_t x_ = 0;
    Kind previous_ = Kind::Keep;
    bool repeatAfterLiteral = false;
};

}  // namespace

Bytes encode5(const Bytes& image, uint32_t rowBytes, uint32_t rows, uint32_t seed)
{
    Encoder5 encoder(rowBytes, seed);
    // The first row is compared with a row of zeros.
    const Bytes zeros(rowBytes, 0);
    for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* cur = image.data() + size_t{r} * rowBytes;
        encoder.row(cur, r == 0 ? zeros.data() : cur - rowBytes);
    }
    return encoder.bytes();
}

Bytes encode30(const Bytes& image, uint32_t width, uint32_t height, unsigned channels, uint32_t seed)
{
    BitWriter w;
    Rng rng(seed);
    // One state per channel, so channels must not exceed 4. They outlive the rows; the channels of
    // a row are written one after the other, not interleaved.
    Channel30 states[4];
    const size_t rowLength = size_t{width} * channels;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* cur = image.data() + y * rowLength;
        for (unsigned c = 0; c < channels; ++c) {
            ChannelRow30(w, states[c], rng, cur, y == 0 ? nullptr : cur - rowLength, width, channels, c, y == 0)
                .encode();
        }
    }
    return w.bytes();
}

Bytes randomImage(size_t size, uint32_t seed, bool smooth)
{
    Rng rng(seed);
    Bytes out(size);
    uint8_t v = 0;
    for (size_t i = 0; i < size; ++i) {
        if (!smooth) {
            out[i] = static_cast<uint8_t>(rng());
            continue;
        }
        switch (pick(rng, 0, 9)) {
        case 0:
            v = static_cast<uint8_t>(rng());
            break;
        case 1:
            // A step of -3 to +3, wrapping at 0 and 255. On average eight of ten bytes repeat the
            // one before.
            v = static_cast<uint8_t>(v + pick(rng, 0, 6) - 3);
            break;
        default:
            break;
        }
        out[i] = v;
    }
    return out;
}

EntrySpec codedEntry(uint16_t compression, uint16_t format, uint16_t depth, uint32_t width, uint32_t height,
                     const Bytes& image, uint32_t seed)
{
    EntrySpec e;
    e.compression = compression;
    e.format = format;
    e.depth = depth;
    e.width = width;
    e.height = height;
    e.decompressedSize = static_cast<uint32_t>(image.size());
    if (compression == 5) {
        // The row length is derived from the image, so height must not be 0 and the size must be a
        // multiple of it.
        e.compressed = encode5(image, static_cast<uint32_t>(image.size() / height), height, seed);
    } else {
        // Depth 24 gives 3 channels and 32 gives 4; other depths count as one byte per pixel.
        const unsigned channels = depth / 8 == 3 || depth / 8 == 4 ? depth / 8 : 1;
        e.compressed = encode30(image, width, height, channels, seed);
    }
    return e;
}

void putBE32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        // Overwrites in place, most significant byte first; the four bytes must already exist.
        bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

namespace {

void putBE16(Bytes& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 1] = static_cast<uint8_t>(value);
}

}  // namespace

ContainerBuilder& ContainerBuilder::add(EntrySpec entry)
{
    entries_.push_back(std::move(entry));
    return *this;
}

ContainerBuilder& ContainerBuilder::count(uint32_t value)
{
    count_ = value;
    return *this;
}

Bytes ContainerBuilder::build() const
{
    // A header of 256 bytes, then 64 bytes per entry; palettes and images follow behind the table.
    Bytes out(256 + 64 * entries_.size(), 0);
    // Bytes 4 to 19 are not read; fill them so that they count in the sum.
    for (size_t i = 4; i < 20; ++i) {
        out[i] = static_cast<uint8_t>('A' + i);
    }
    putBE32(out, 20, count_.value_or(static_cast<uint32_t>(entries_.size())));
    Bytes data;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const EntrySpec& e = entries_[i];
        const size_t at = 256 + 64 * i;
        // Offsets count from the start of the data area: after an entry with a 3-byte palette and
        // 10 coded bytes the next one is at 13. An override changes the field alone, not where the
        // data goes.
        putBE32(out, at + 0, e.dataOffset.value_or(static_cast<uint32_t>(data.size())));
        putBE32(out, at + 4, e.decompressedSize);
        putBE32(out, at + 8, e.compressedSize.value_or(static_cast<uint32_t>(e.compressed.size())));
        putBE32(out, at + 12, e.width);
        putBE32(out, at + 16, e.height);
        putBE16(out, at + 20, e.format);
        putBE16(out, at + 22, e.colour);
        putBE16(out, at + 24, e.resolution);
        putBE16(out, at + 26, e.depth);
        putBE16(out, at + 28, e.variant);
        putBE16(out, at + 30, e.compression);
        putBE32(out, at + 32, e.paletteLength.value_or(static_cast<uint32_t>(e.palette.size())));
        data.insert(data.end(), e.palette.begin(), e.palette.end());
        data.insert(data.end(), e.compressed.begin(), e.compressed.end());
    }
    out.insert(out.end(), data.begin(), data.end());
    // Must come last, as the sum covers the table and the data.
    fixChecksum(out);
    return out;
}

void fixChecksum(Bytes& container)
{
    uint32_t sum = 0;
    // Skips the checksum field itself, so the call can be repeated after any edit. The sum wraps
    // at 32 bits, and the container needs at least 4 bytes.
    for (size_t i = 4; i < container.size(); ++i) {
        sum += container[i];
    }
    putBE32(container, 0, sum);
}

}  // namespace tintblock_test
