// Decoder of one coded line, driven by the mode-code and value-code tables
// written out as bit strings in stream order.

#include "test_codecs/line_decoder.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "bit_reader.h"

namespace test_codecs {
namespace {

// Decodes lines as a chain of tokens: a mode code, looked up in the table of the current state,
// picks the token, and value codes supply its residuals and run lengths. decodeLine and
// decodeStream each wrap their bytes in a Reader and let decodeFrom fill a line from left to
// right. LineState carries the mode, two recent values and run lengths from one line to the next
// unless it is reset, so lines must be decoded in coded order. A false return can leave samples
// and state partly updated.
enum class Token { Copy, Recent, Second, Single, SingleRepeated, Multi };

struct ModeEntry {
    std::string_view bits;
    Token token;
};

// Mode codes by state.
constexpr ModeEntry kState2[] = {{"0", Token::Copy},
                                 {"110", Token::Recent},
                                 {"10", Token::Second},
                                 {"1110", Token::Single},
                                 {"11110", Token::Multi}};
// Each table is prefix-free, so the first match is the only one. SingleRepeated has a code only in
// state 4, the state after a single literal.
constexpr ModeEntry kState3[] = {{"110", Token::Copy},
                                 {"1110", Token::Recent},
                                 {"11110", Token::Second},
                                 {"10", Token::Single},
                                 {"0", Token::Multi}};
constexpr ModeEntry kState4[] = {{"110", Token::Copy},  {"1110", Token::Recent},      {"11110", Token::Second},
                                 {"10", Token::Single}, {"0", Token::SingleRepeated}, {"111110", Token::Multi}};
constexpr ModeEntry kState4Short[] = {{"110", Token::Copy},  {"1110", Token::Recent},      {"11110", Token::Second},
                                      {"10", Token::Single}, {"0", Token::SingleRepeated}, {"11111", Token::Multi}};

// Value categories: prefix in stream order and extra bits; the last is the end mark.
struct Category {
    std::string_view prefix;
    unsigned extra;
};
constexpr Category kCategories[] = {{"101", 0},  {"00", 1},    {"01", 2},     {"100", 3},    {"110", 4},
                                    {"1110", 5}, {"11110", 6}, {"111110", 7}, {"1111110", 0}};
constexpr std::string_view kEndMark = "1111111";

// Lies outside the -128 to 127 that value codes can give, so it cannot be mistaken for a residual.
constexpr int kEndMarkValue = 1000;

class Reader {
public:
    explicit Reader(std::span<const uint8_t> code) : bits_(code) {}

    bool readMode(int state, bool shortMulti, Token* token)
    {
        std::string got;
        const auto match = [&](auto const& table) {
            for (const ModeEntry& e : table) {
                if (e.bits == got) {
                    *token = e.token;
                    return true;
                }
            }
            return false;
        };
        // Six bits is the longest mode code. A 0 supplied past the end may still match here, but
        // the token's next value read then fails because the bad flag stays set.
        while (got.size() < 6 && !bits_.bad()) {
            got.push_back(bits_.bit() != 0 ? '1' : '0');
            if ((state == 2 && match(kState2)) || (state == 3 && match(kState3)) ||
                (state == 4 && match(shortMulti ? kState4Short : kState4))) {
                return true;
            }
        }
        return false;
    }

    // A signed value, or kEndMarkValue; false for a bad stream.
    bool readValue(int* value)
    {
        std::string got;
        while (got.size() < 7 && !bits_.bad()) {
            got.push_back(bits_.bit() != 0 ? '1' : '0');
            if (got == kEndMark) {
                *value = kEndMarkValue;
                return true;
            }
            for (size_t k = 0; k < std::size(kCategories); ++k) {
                if (kCategories[k].prefix != got) {
                    continue;
                }
                if (k == 8) {
                    *value = -128;
                    return true;
                }
                const unsigned n = kCategories[k].extra;
                if (n == 0) {
                    *value = 0;
                    return !bits_.bad();
                }
                // The extra bits come lowest first. A set top bit means a positive value as it
                // stands; otherwise the value is negative. With n = 2, e = 3 gives 3 and e = 0
                // gives 0 - 4 + 1 = -3.
                const int e = static_cast<int>(bits_.bits(n));
                *value = (e >> (n - 1)) != 0 ? e : e - (1 << n) + 1;
                return !bits_.bad();
            }
        }
        return false;
    }

    // A run count; remaining is the samples left in the line.
    bool readRun(size_t remaining, size_t* n)
    {
        int v = 0;
        if (!readValue(&v) || v == kEndMarkValue) {
            return false;
        }
        // The value -128 means the run fills the rest of the line.
        if (v == -128) {
            *n = remaining;
            return remaining > 0;
        }
        size_t total = 0;
        bool noRemainder = false;
        // Each 127 adds 255 and calls for another value, and -128 after it adds nothing more. A
        // run of 600 is 127, 127, -45: 255 + 255 + 90.
        while (v == 127) {
            total += 255;
            if (!readValue(&v) || v == kEndMarkValue) {
                return false;
            }
            if (v == -128) {
                noRemainder = true;
                break;
            }
        }
        if (!noRemainder) {
            // Odd lengths use values from 0 up and even ones negative values: 0, -1, 1, -2 mean 1,
            // 2, 3, 4.
            total += v >= 0 ? static_cast<size_t>(2 * v + 1) : static_cast<size_t>(-2 * v);
        }
        *n = total;
        // A run reaching the line's end must use the -128 form, so an explicit length equal to
        // remaining is an error. This also keeps the fills inside the line.
        return total >= 1 && total < remaining;
    }

    bool endsCleanly() const { return bits_.endsCleanly(); }
    void alignByte() { bits_.alignByte(); }
    bool bad() const { return bits_.bad(); }
    void alignTo(size_t bytes) { bits_.alignTo(bytes); }

private:
    BitReader bits_;
};

void noteValue(LineState& st, int s)
{
    // recent and second stay the last two different values; repeating the recent one must not push
    // out second.
    if (s != st.recent) {
        st.second = st.recent;
        st.recent = s;
    }
}

void noteRun(LineState& st, size_t n)
{
    // A length becomes the repeated run only when seen twice in a row; SingleRepeated then uses it
    // without coding it.
    if (n == st.lastRun) {
        st.repeatedRun = n;
    }
    st.lastRun = n;
}

}  // namespace

namespace {

bool decodeFrom(Reader& in, size_t width, LineKind kind, std::span<const uint8_t> above, LineState& st, uint8_t* s,
                const StreamForm& form)
{
    const auto up = [&](size_t q) -> int { return kind == LineKind::RepLater ? above[q] : 0; };
    const auto predict = [&](size_t q) -> int {
        if (kind == LineKind::RepLater) {
            // Later REP lines average left and above, but the first sample has no left neighbour
            // and takes above alone.
            return q == 0 ? above[0] : (s[q - 1] + above[q]) / 2;
        }
        return q == 0 ? 0 : s[q - 1];
    };
    const auto literal = [&](size_t q, int r) {
        // The sum wraps to a byte, so predictor 250 with residual 10 gives 4.
        s[q] = static_cast<uint8_t>(predict(q) + r);
        noteValue(st, s[q]);
    };
    const auto fill = [&](size_t from, size_t n, int v) {
        for (size_t i = 0; i < n; ++i) {
            s[from + i] = static_cast<uint8_t>(v);
        }
    };
    size_t p = 0;
    while (p < width) {
        Token token;
        if (!in.readMode(st.mode, form.shortMulti, &token)) {
            return false;
        }
        size_t n = 0;
        int r = 0;
        switch (token) {
        case Token::Copy:
            if ((kind == LineKind::Vip2Rhv2 && !form.skipRuns) || !in.readRun(width - p, &n)) {
                return false;
            }
            // With skipRuns the samples keep what the buffer held, which is zero when decodeStream
            // prepared it.
            for (size_t i = 0; i < n && !form.skipRuns; ++i) {
                s[p + i] = static_cast<uint8_t>(up(p + i));
            }
            // The last sample of the copied stretch counts as seen, though the run length does not
            // reach noteRun. readRun gives at least 1, so the index is valid. The mode stays as it
            // was, as it does for Recent.
            noteValue(st, s[p + n - 1]);
            p += n;
            break;
        case Token::Recent:
            if (!in.readRun(width - p, &n)) {
                return false;
            }
            noteRun(st, n);
            fill(p, n, st.recent);
            p += n;
            break;
        case Token::Second: {
            const int gap = st.second - st.recent;
            // Second is valid only when the two values differ by more than 7; a closer pair makes
            // the stream bad.
            if ((gap <= 7 && gap >= -7) || !in.readRun(width - p, &n)) {
                return false;
            }
            noteRun(st, n);
            const int v = st.second;
            st.second = st.recent;
            st.recent = v;
            fill(p, n, v);
            st.mode = 2;
            p += n;
            break;
        }
        case Token::Single:
            if (!in.readValue(&r) || r == kEndMarkValue) {
                return false;
            }
            literal(p, r);
            ++p;
            // A literal in the last column has no run code after it, as no sample is left to fill.
            if (p < width) {
                if (!in.readRun(width - p, &n)) {
                    return false;
                }
                noteRun(st, n);
                fill(p, n, s[p - 1]);
                p += n;
            }
            st.mode = 4;
            break;
        case Token::SingleRepeated:
            if (!in.readValue(&r) || r == kEndMarkValue) {
                return false;
            }
            n = st.repeatedRun;
            // The length was learned earlier, possibly on another line, so unlike a coded run it
            // must be checked against this line's width.
            if (p + 1 + n > width) {
                return false;
            }
            literal(p, r);
            fill(p + 1, n, s[p]);
            st.lastRun = n;
            st.mode = 4;
            p += 1 + n;
            break;
        case Token::Multi: {
            if (!in.readValue(&r) || r == kEndMarkValue) {
                return false;
            }
            literal(p, r);
            ++p;
            while (p < width) {
                if (!in.readValue(&r)) {
                    return false;
                }
                if (r == kEndMarkValue) {
                    // The end mark is followed by a run of the last literal. A run of 1 is
                    // refused, even where it would just fill the line.
                    if (!in.readRun(width - p, &n) || n < 2) {
                        return false;
                    }
                    noteRun(st, n);
                    fill(p, n, s[p - 1]);
                    p += n;
                    break;
                }
                literal(p, r);
                ++p;
                // In these forms a list of literals that fills the line still carries an end mark;
                // leaving it unread would shift all later codes.
                if (p == width && form.endMarkAtEnd && (!in.readValue(&r) || r != kEndMarkValue)) {
                    return false;
                }
            }
            st.mode = 3;
            break;
        }
        }
    }
    return true;
}

}  // namespace

bool decodeLine(std::span<const uint8_t> code, size_t width, LineKind kind, std::span<const uint8_t> above,
                LineState& st, uint8_t* s)
{
    Reader in(code);
    // The default form refuses copy tokens for Vip2Rhv2. The caller's state is updated in place,
    // so passing it again continues from this line.
    return decodeFrom(in, width, kind, above, st, s, StreamForm{}) && in.endsCleanly();
}

bool decodeStream(std::span<const uint8_t> code, size_t width, size_t rows, const StreamForm& form,
                  std::vector<uint8_t>& out)
{
    out.assign(width * rows * form.planes, 0);
    Reader in(code);
    std::vector<LineState> states(form.planes);
    std::vector<uint8_t> line(width);
    std::vector<uint8_t> above(width);
    for (size_t r = 0; r < rows; ++r) {
        for (size_t k = 0; k < form.planes; ++k) {
            // Plane k of row r lies at (r x planes + k) x width.
            uint8_t* s = out.data() + (r * form.planes + k) * width;
            const LineKind kind = form.lanes || r == 0 ? LineKind::RepFirst : LineKind::RepLater;
            if (r > 0 && !form.lanes) {
                // The same plane's previous row lies form.planes lines back, not directly before
                // s.
                std::copy_n(s - form.planes * width, width, above.begin());
            }
            if (form.lanes) {
                states[k] = LineState{};
            }
            // Lanes always use left prediction with a fresh state, so none depends on an earlier
            // line.
            if (!decodeFrom(in, width, form.lanes ? LineKind::Vip2Rhv2 : kind, above, states[k], s, form)) {
                return false;
            }
            if (form.lanes) {
                in.alignTo(8);
            } else if (form.planes > 1) {
                in.alignByte();
            }
        }
    }
    // alignTo skips lane padding without looking at it and stops at the end of the code, so only a
    // read past the end fails there. The other forms must also end in the last byte with zero
    // spare bits.
    return form.lanes ? !in.bad() : in.endsCleanly();
}

}  // namespace test_codecs
