/*
 * Turns the bits of one coded line back into samples. decodeLine repeats one cycle until the line
 * is full: readMode picks a token by the current mode, readValue and readRun fetch its literals
 * and counts, and the CoderState is updated for the next token. That state belongs to the caller,
 * so lines that share one must be decoded in the order they were coded. A read past the end yields
 * zeros and sets a lasting flag in the reader, which the token functions turn into failure values.
 * Each count is checked against the samples left before anything is written.
 */
#pragma once
// The bounded decoder of one REP mode line: a least-significant-bit-first
// reader that refuses to read past its code, and the token grammar's inverse.

#include <cstddef>
#include <cstdint>

#include "line_coder.h"

namespace codec::detail {

// Does not own the code bytes, which must outlive it. Once the end is passed bad_ stays set, so a
// caller may read several bits and test once afterwards.
class LsbBitReader {
public:
    LsbBitReader(const uint8_t* code, size_t bytes) : code_(code), bits_(bytes * 8) {}

    unsigned bit()
    {
        if (pos_ >= bits_) {
            bad_ = true;
            return 0;
        }
        // Position 10 is bit 2 of byte 1.
        const unsigned b = (code_[pos_ >> 3] >> (pos_ & 7)) & 1u;
        ++pos_;
        return b;
    }
    uint32_t bits(unsigned count)
    {
        uint32_t v = 0;
        for (unsigned i = 0; i < count; ++i) {
            // The first bit read becomes the lowest: 1, 1, 0 gives 3.
            v |= static_cast<uint32_t>(bit()) << i;
        }
        return v;
    }
    // Moves to the next multiple of unit bytes from the start.
    void align(size_t unitBytes)
    {
        const size_t unit = unitBytes * 8;
        // With a unit of 4 bytes, position 33 moves to 64 and position 64 stays. unitBytes must
        // not be 0. Running past the end stops there without setting bad_.
        pos_ = (pos_ + unit - 1) / unit * unit;
        if (pos_ > bits_) {
            pos_ = bits_;
        }
    }
    bool bad() const { return bad_; }

private:
    const uint8_t* code_;
    size_t bits_;
    size_t pos_ = 0;
    bool bad_ = false;
};

// How a line decodes.
struct LineForm {
    bool copyRuns;      // code 0 / 110 copies the line above
    // s must then already hold samples for the skipped places, since the last one is noted and
    // serves later predictions. copyRuns wins if both are set.
    bool skipRuns;      // ... or leaves the samples as they are
    bool shortMulti;    // 5-bit multi literal in state 4, else 6-bit
    bool endMarkAtEnd;  // a multi literal that reaches the end closes with the end mark
    bool firstLine;     // left prediction, else (left + above) / 2
};

// Decodes width samples into s; above is read for copy runs and later
// lines' predictions. False for a bad stream; nothing is written past s's
// width samples.
template <class Above>
bool decodeLine(LsbBitReader& in, CoderState& st, uint8_t* s, const Above& a, size_t width, const LineForm& form);

namespace decoding {

// Recent and Second are runs of a remembered value. Single is one literal and a run of it, and
// SingleRepeated takes that run's length from the state. Multi is a string of literals, closed by
// an end mark and a run unless the line ends first.
enum class Token { Copy, Recent, Second, Single, SingleRepeated, Multi, Bad };

inline Token readMode(LsbBitReader& in, unsigned mode, bool shortMulti)
{
    // Rows are modes 2 to 4 and columns the number of leading ones, so the bits 110 in mode 3 mean
    // Copy. Another mode would index outside the table.
    static constexpr Token kByOnes[3][5] = {
        {Token::Copy, Token::Second, Token::Recent, Token::Single, Token::Multi},
        {Token::Multi, Token::Single, Token::Copy, Token::Recent, Token::Second},
        {Token::SingleRepeated, Token::Single, Token::Copy, Token::Recent, Token::Second}};
    unsigned ones = 0;
    while (ones < 5 && in.bit() != 0) {
        ++ones;
    }
    if (in.bad()) {
        return Token::Bad;
    }
    if (ones < 5) {
        return kByOnes[mode - 2][ones];
    }
    // Five ones are valid in mode 4 alone. There they mean Multi at once in the short form, while
    // the long form needs a zero as sixth bit.
    if (mode != 4) {
        return Token::Bad;
    }
    if (shortMulti) {
        return Token::Multi;
    }
    return in.bit() == 0 && !in.bad() ? Token::Multi : Token::Bad;
}

// Both markers lie outside the range of real values, -128 to 127.
constexpr int kEndMark = 1000;
constexpr int kBadValue = 2000;

// A signed value, kEndMark or kBadValue.
inline int readValue(LsbBitReader& in)
{
    // The prefix gives the number of value bits: 00 is 1, 01 is 2, 100 is 3, 101 is 0, 110 is 4,
    // and 1110, 11110 and 111110 are 5, 6 and 7. 1111110 is -128 and seven ones are the end mark.
    unsigned category = 0;
    if (in.bit() == 0) {
        category = in.bit() == 0 ? 1 : 2;
    } else if (in.bit() == 0) {
        category = in.bit() == 0 ? 3 : 0;
    } else if (in.bit() == 0) {
        category = 4;
    } else {
        unsigned ones = 0;
        while (ones < 4 && in.bit() != 0) {
            ++ones;
        }
        if (ones == 4) {
            return in.bad() ? kBadValue : kEndMark;
        }
        if (ones == 3) {
            return in.bad() ? kBadValue : -128;
        }
        category = 5 + ones;
    }
    const int e = category == 0 ? 0 : static_cast<int>(in.bits(category));
    if (in.bad()) {
        return kBadValue;
    }
    // A set top bit means the bits are the value itself; otherwise it is negative. With 3 bits, 5
    // stays 5, while 2 becomes 2 - 7 = -5.
    if (category == 0 || ((e >> (category - 1)) & 1) != 0) {
        return e;
    }
    return e - ((1 << category) - 1);
}

// A run count of at most remaining samples; 0 for a bad count.
inline size_t readRun(LsbBitReader& in, size_t remaining)
{
    // Runs are at least 1 long, which leaves 0 free to report a bad count.
    int v = readValue(in);
    if (v == kEndMark || v == kBadValue) {
        return 0;
    }
    if (v == -128) {
        return remaining;
    }
    size_t total = 0;
    // 127 adds 255 and asks for another value: 127 then 0 gives 256, and 127 then -128 gives
    // exactly 255.
    while (v == 127) {
        total += 255;
        if (total > remaining) {
            return 0;
        }
        v = readValue(in);
        if (v == kEndMark || v == kBadValue) {
            return 0;
        }
        if (v == -128) {
            return total;
        }
    }
    // Non-negative values stand for odd lengths and negative ones for even: 0 is 1, -1 is 2, 3 is
    // 7 and -4 is 8.
    total += v >= 0 ? static_cast<size_t>(2 * v + 1) : static_cast<size_t>(-2 * v);
    return total <= remaining ? total : 0;
}

}  // namespace decoding

template <class Above>
bool decodeLine(LsbBitReader& in, CoderState& st, uint8_t* s, const Above& a, size_t width, const LineForm& form)
{
    using decoding::Token;
    const auto literal = [&](size_t q, int r) {
        int predicted = 0;
        if (form.firstLine) {
            predicted = q == 0 ? 0 : s[q - 1];
        } else {
            // The mean rounds down: left 100 and above 51 predict 75, and a residual of -3 gives
            // 72. The sum is cut to a byte, so it wraps modulo 256.
            predicted = q == 0 ? a[0] : (s[q - 1] + a[q]) >> 1;
        }
        s[q] = static_cast<uint8_t>(predicted + r);
        st.noteValue(s[q]);
    };
    const auto fill = [&](size_t from, size_t n, uint8_t v) {
        for (size_t i = 0; i < n; ++i) {
            s[from + i] = v;
        }
    };
    size_t p = 0;
    while (p < width) {
        const Token token = decoding::readMode(in, st.mode, form.shortMulti);
        size_t n = 0;
        int r = 0;
        switch (token) {
        case Token::Bad:
            return false;
        case Token::Copy:
            if (!form.copyRuns && !form.skipRuns) {
                return false;
            }
            n = decoding::readRun(in, width - p);
            if (n == 0) {
                return false;
            }
            if (form.copyRuns) {
                for (size_t i = 0; i < n; ++i) {
                    s[p + i] = a[p + i];
                }
            }
            // Must follow the copy, as it reads the last sample of the run from s.
            st.noteValue(s[p + n - 1]);
            p += n;
            break;
        case Token::Recent:
            n = decoding::readRun(in, width - p);
            if (n == 0) {
                return false;
            }
            st.noteRun(n);
            fill(p, n, st.recent);
            p += n;
            break;
        case Token::Second: {
            const int gap = static_cast<int>(st.second) - static_cast<int>(st.recent);
            // A second value within 7 of the recent one is refused as a bad stream.
            if (gap <= 7 && gap >= -7) {
                return false;
            }
            n = decoding::readRun(in, width - p);
            if (n == 0) {
                return false;
            }
            st.noteRun(n);
            // The two remembered values change places, so a following Second switches straight
            // back.
            const uint8_t v = st.second;
            st.second = st.recent;
            st.recent = v;
            fill(p, n, v);
            st.mode = 2;
            p += n;
            break;
        }
        case Token::Single:
            r = decoding::readValue(in);
            if (r == decoding::kEndMark || r == decoding::kBadValue) {
                return false;
            }
            literal(p, r);
            ++p;
            // A literal on the last sample has no run after it, so no count may be read there.
            if (p < width) {
                n = decoding::readRun(in, width - p);
                if (n == 0) {
                    return false;
                }
                st.noteRun(n);
                fill(p, n, s[p - 1]);
                p += n;
            }
            st.mode = 4;
            break;
        case Token::SingleRepeated:
            r = decoding::readValue(in);
            n = st.repeatedRun;
            // p is below width here, so the subtraction cannot wrap. The stored run must fit as it
            // stands and is not shortened.
            if (r == decoding::kEndMark || r == decoding::kBadValue || n > width - p - 1) {
                return false;
            }
            literal(p, r);
            fill(p + 1, n, s[p]);
            st.lastRun = n;
            st.mode = 4;
            p += 1 + n;
            break;
        case Token::Multi:
            r = decoding::readValue(in);
            if (r == decoding::kEndMark || r == decoding::kBadValue) {
                return false;
            }
            literal(p, r);
            ++p;
            while (p < width) {
                r = decoding::readValue(in);
                if (r == decoding::kBadValue) {
                    return false;
                }
                if (r == decoding::kEndMark) {
                    // The run repeats the last literal, and the end mark leaves at least one
                    // sample for it to fill.
                    n = decoding::readRun(in, width - p);
                    if (n == 0) {
                        return false;
                    }
                    st.noteRun(n);
                    fill(p, n, s[p - 1]);
                    p += n;
                    break;
                }
                literal(p, r);
                ++p;
                // At the line's end the mark comes without a run. This test sits inside the loop,
                // so a Multi that starts on the last sample reads no mark.
                if (p == width && form.endMarkAtEnd && decoding::readValue(in) != decoding::kEndMark) {
                    return false;
                }
            }
            st.mode = 3;
            break;
        }
    }
    return !in.bad();
}

}  // namespace codec::detail
