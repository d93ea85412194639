// The printer's total-status text: fixed-width hex fields and raw runs behind
// an optional marker, laid out by the layout number the text starts with.

#include "cmdaccess/total_status_text.h"

#include <cstddef>
#include <cstring>

#include "common/hex_text.h"

namespace {

constexpr int16_t kLayout1 = 1;
constexpr int16_t kLayout17 = 17;
constexpr int16_t kLayout33 = 33;

bool endsLine(char c)
{
    return static_cast<signed char>(c) < 0x20;
}

// The data behind the marker, or nullptr when there is none.
const char* findData(const char* text)
{
    for (const char* at = text; !endsLine(*at); ++at) {
        if (at[0] == 'S' && at[1] == 'T' && at[2] == ':') {
            return at + 3;
        }
    }
    // The '=' is looked for from the second character on: an empty text has
    // none.
    if (*text == '\0') {
        return nullptr;
    }
    for (const char* at = text + 1; !endsLine(*at); ++at) {
        if (*at == '=') {
            return at + 1;
        }
    }
    return nullptr;
}

const char* dataOf(const char* text, int32_t findMarker)
{
    return findMarker != 0 ? findData(text) : text;
}

// Reads items along a terminated text; an item at or past the end gives 0 and
// nothing moves past the terminating zero.
class Cursor {
public:
    explicit Cursor(const char* text) : at_(text) {}

    int16_t byte()
    {
        uint8_t value = 0;
        at_ = getCharFromHexstr(&value, at_);
        return static_cast<int8_t>(value);
    }
    int16_t word()
    {
        uint16_t value = 0;
        at_ = getShortFromHexstr(&value, at_);
        return static_cast<int16_t>(value);
    }
    int32_t count()
    {
        uint32_t value = 0;
        at_ = getFromHexstr(&value, at_, 4);
        return static_cast<int32_t>(value);
    }
    template <size_t N>
    void bytes(int16_t (&out)[N])
    {
        for (int16_t& item : out) {
            item = byte();
        }
    }
    template <size_t N>
    void words(int16_t (&out)[N])
    {
        for (int16_t& item : out) {
            item = word();
        }
    }
    void skip(size_t characters)
    {
        for (; characters > 0 && *at_ != '\0'; --characters) {
            ++at_;
        }
    }
    // Count characters into a cleared field of N; the end of the text cuts
    // the copy.
    template <size_t Count, size_t N>
    void raw(char (&out)[N])
    {
        static_assert(Count <= N);
        for (size_t i = 0; i < Count && *at_ != '\0'; ++i) {
            out[i] = *at_++;
        }
    }

private:
    const char* at_;
};

// The items layouts 1 and 17 share, from behind the layout number up to
// their first raw run.
template <class Record>
void readHead(Cursor& c, Record& r)
{
    c.skip(10);
    r.count1 = c.count();
    r.count2 = c.count();
    r.word1 = c.word();
    c.bytes(r.bytes1);
    c.skip(2);
    c.bytes(r.bytes2);
    r.word2 = c.word();
    r.byte3 = c.byte();
    c.skip(2);
    c.bytes(r.bytes4);
}

template <class Record>
void readLayout1(Cursor& c, Record& r)
{
    readHead(c, r);
    c.raw<78>(r.text1);
    r.word3 = c.word();
    r.byte6 = c.byte();
    c.raw<16>(r.text2);
    c.raw<16>(r.text3);
}

void readLayout17(Cursor& c, _TotalStatus17& r)
{
    readHead(c, r);
    c.raw<90>(r.text1);
    c.bytes(r.bytes5);
    r.word3 = c.word();
    r.byte6 = c.byte();
    c.raw<16>(r.text2);
    c.raw<16>(r.text3);
    c.words(r.words4);
    c.raw<12>(r.text4);
    c.raw<10>(r.text5);
}

void readLayout33(Cursor& c, _TotalStatus33& r)
{
    c.skip(6);
    r.word1 = c.word();
    c.skip(4);
    r.word2 = c.word();
    c.bytes(r.bytes1);
    c.skip(4);
    c.bytes(r.bytes2);
    for (auto& pair : r.bytes3) {
        c.skip(4);
        c.bytes(pair);
    }
    r.count1 = c.count();
    r.count2 = c.count();
    c.bytes(r.bytes4);
    c.skip(2);
    r.word3 = c.word();
    r.byte5 = c.byte();
    c.skip(2);
    c.bytes(r.bytes6);
    c.raw<90>(r.text1);
    c.bytes(r.bytes7);
    c.raw<16>(r.text2);
    c.raw<16>(r.text3);
    c.words(r.words4);
    c.raw<12>(r.text4);
    c.raw<10>(r.text5);
}

// The data of the text with the record cleared; NULL, the record untouched,
// when there is none.
template <class Record>
const char* startRecord(const char* text, Record* out, int32_t findMarker)
{
    if (text == nullptr || out == nullptr) {
        return nullptr;
    }
    const char* data = dataOf(text, findMarker);
    if (data != nullptr) {
        std::memset(out, 0, sizeof *out);
    }
    return data;
}

}  // namespace

extern "C" void parseTotalStatus(const char* text, _TotalStatusLayout1* out, int32_t findMarker)
{
    const char* data = startRecord(text, out, findMarker);
    if (data == nullptr) {
        return;
    }
    Cursor c(data);
    c.skip(2);
    readLayout1(c, *out);
}

extern "C" void parseTotalStatus17(const char* text, _TotalStatus17* out, int32_t findMarker)
{
    const char* data = startRecord(text, out, findMarker);
    if (data == nullptr) {
        return;
    }
    Cursor c(data);
    out->layoutNumber = c.byte();
    if (out->layoutNumber == kLayout17) {
        readLayout17(c, *out);
    } else if (out->layoutNumber == kLayout1) {
        readLayout1(c, *out);
    }
}

extern "C" void parseTotalStatus33(const char* text, _TotalStatus33* out, int32_t findMarker)
{
    const char* data = startRecord(text, out, findMarker);
    if (data == nullptr) {
        return;
    }
    Cursor c(data);
    out->layoutNumber = c.byte();
    if (out->layoutNumber != kLayout33) {
        return;
    }
    readLayout33(c, *out);
    out->layoutNumber = static_cast<int16_t>(out->bytes4[1] & 0x03);
}
