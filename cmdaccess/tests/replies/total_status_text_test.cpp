// The total-status text decoders, on texts laid out field by field.

#include "cmdaccess/total_status_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/fuzz_run.h"

namespace {

// Lays out a text item by item; passed-over characters are '-', which is no
// hex digit, so a decoder that loses its place reads wrong values.
class TextBuilder {
public:
    TextBuilder& b(unsigned value) { return hex(value, 2); }
    TextBuilder& w(unsigned value) { return hex(value, 4); }
    TextBuilder& l(unsigned value) { return hex(value, 8); }
    TextBuilder& skip(size_t count)
    {
        text_.append(count, '-');
        return *this;
    }
    // Raw runs stand in the text one character per byte, without hex coding.
    TextBuilder& raw(const std::string& run)
    {
        text_ += run;
        return *this;
    }
    // The comma fold runs from left to right, so the bytes come out in argument order.
    template <class... Values>
    TextBuilder& bytes(Values... values)
    {
        (b(values), ...);
        return *this;
    }
    const std::string& text() const { return text_; }

private:
    // The digit count is a minimum. A value too large for its field is not cut but writes more
    // digits and shifts all items behind it, so b needs values up to 0xFF and w up to 0xFFFF.
    TextBuilder& hex(unsigned value, int digits)
    {
        // Room for the eight digits of a 32-bit value and the terminator.
        char field[9];
        std::snprintf(field, sizeof field, "%0*X", digits, value);
        text_ += field;
        return *this;
    }

    std::string text_;
};

// count letters from first on, wrapping within a to z.
std::string run(char first, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // first has to be a lower-case letter. run('p', 16) gives p to z, 11 letters, and then a
        // to e.
        text += static_cast<char>('a' + (first - 'a' + i) % 26);
    }
    return text;
}

// The text with its terminator in a heap block of its own size, so that the
// address sanitizer sees any read past the zero.
std::vector<char> blockOf(const std::string& text)
{
    // One byte more than the text; the copy leaves that last zero in place as the terminator.
    std::vector<char> block(text.size() + 1, '\0');
    std::copy(text.begin(), text.end(), block.begin());
    return block;
}

// Takes the full array, zeros included, because the text fields are compared at their whole width
// and not as C strings. A padded tail therefore has to be part of the expected value.
template <size_t N>
std::string field(const char (&chars)[N])
{
    return std::string(chars, N);
}

// The lengths are the widths of the raw runs in layouts 17 and 33; layout 1 uses 78 characters of
// the first. Different starting letters make a swapped or shifted run visible.
const std::string kText1 = run('a', 90);
const std::string kText2 = run('p', 16);
const std::string kText3 = run('q', 16);
const std::string kText4 = run('r', 12);
const std::string kText5 = run('s', 10);

// Layouts 1 and 17 up to their first raw run.
TextBuilder head(unsigned number)
{
    // Comes to 92 characters: the number at 0, ten passed over, count1 at 12, count2 at 20. The
    // cut positions in ShortTexts rest on these offsets. Many bytes are 0x80 or above, so that a
    // lost sign shows.
    TextBuilder t;
    t.b(number).skip(10).l(0xDEADBEEF).l(0x00012345).w(0xFFFE);
    t.bytes(0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x7F).skip(2);
    t.bytes(0x10, 0x11, 0x12, 0xFF).w(0x1234).b(0xC0).skip(2);
    t.bytes(0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x9C);
    return t;
}

std::string layout1(unsigned number = 1)
{
    // Unlike layout 17, the first run is 78 characters long, no three bytes follow it, and the
    // text ends with the third run.
    return head(number).raw(kText1.substr(0, 78)).w(0x8000).b(0xFE).raw(kText2).raw(kText3).text();
}

std::string layout17()
{
    TextBuilder t = head(17);
    t.raw(kText1).bytes(0xF0, 0x01, 0x7E).w(0x8000).b(0xFE).raw(kText2).raw(kText3);
    return t.w(0x0102).w(0xFEDC).w(0x7FFF).raw(kText4).raw(kText5).text();
}

std::string layout33(unsigned number = 33)
{
    TextBuilder t;
    t.b(number).skip(6).w(0xA001).skip(4).w(0x0203).bytes(0x01, 0x02, 0x03, 0x84).skip(4);
    t.bytes(0x05, 0x06, 0x07, 0x88);
    // Five pairs, each behind four passed-over characters. The first byte stays positive and the
    // second is negative when signed: 0xE4 gives -28.
    for (unsigned pair = 0; pair < 5; ++pair) {
        t.skip(4).bytes(0x40 + pair, 0xE0 + pair);
    }
    t.l(0x80000000).l(0x00000010).bytes(0x31, 0x7E).skip(2).w(0x4321).b(0xAA).skip(2);
    t.bytes(0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0xD8);
    t.raw(kText1).bytes(0x61, 0xE2, 0x63).raw(kText2).raw(kText3);
    return t.w(0x0102).w(0xFEDC).w(0x7FFF).raw(kText4).raw(kText5).text();
}

// A record full of a pattern that decoding must clear or leave.
template <class Record>
Record filled()
{
    Record r;
    // 0x55 in each byte makes a cleared field (0) differ from one the decoder never touched.
    std::memset(&r, 0x55, sizeof r);
    return r;
}

template <class Record>
bool untouched(const Record& r)
{
    const Record pattern = filled<Record>();
    return std::memcmp(&r, &pattern, sizeof r) == 0;
}

template <class Record>
bool zeroFrom(const Record& r, const void* field)
{
    // Checks raw bytes from the given member to the end of the record, so members declared behind
    // it are covered too. The pointer has to lie inside r.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    const auto start = static_cast<size_t>(static_cast<const unsigned char*>(field) - bytes);
    for (size_t i = start; i < sizeof r; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

// The items layouts 1 and 17 share.
template <class Record>
void expectHead(const Record& r)
{
    // The records have these member names in common, so one template serves both. The values are
    // signed: 0xFFFE is -2, 0x86 is -122, 0x9C is -100.
    EXPECT_EQ(r.count1, static_cast<int32_t>(0xDEADBEEF));
    EXPECT_EQ(r.count2, 0x12345);
    EXPECT_EQ(r.word1, -2);
    EXPECT_EQ(r.bytes1[0], -128);
    EXPECT_EQ(r.bytes1[6], -122);
    EXPECT_EQ(r.bytes1[7], 127);
    EXPECT_EQ(r.bytes2[3], -1);
    EXPECT_EQ(r.word2, 0x1234);
    EXPECT_EQ(r.byte3, -64);
    EXPECT_EQ(r.bytes4[0], 0x20);
    EXPECT_EQ(r.bytes4[12], -100);
}

// The number 0x21 is 33, yet the text decodes as layout 1: this decoder does not choose by number,
// so the caller has to know the layout.
TEST(TotalStatusText, Layout1PassesOverTheNumber)
{
    auto r = filled<_TotalStatusLayout1>();
    parseTotalStatus(layout1(0x21).c_str(), &r, 0);
    expectHead(r);
    EXPECT_EQ(field(r.text1), kText1.substr(0, 78));
    EXPECT_EQ(r.word3, -32768);
    EXPECT_EQ(r.byte6, -2);
    EXPECT_EQ(field(r.text2), kText2);
    EXPECT_EQ(field(r.text3), kText3);
}

TEST(TotalStatusText, Layout17)
{
    auto r = filled<_TotalStatus17>();
    parseTotalStatus17(layout17().c_str(), &r, 0);
    EXPECT_EQ(r.layoutNumber, 17);
    expectHead(r);
    EXPECT_EQ(field(r.text1), kText1);
    EXPECT_EQ(r.bytes5[0], -16);
    EXPECT_EQ(r.bytes5[2], 0x7E);
    EXPECT_EQ(r.word3, -32768);
    EXPECT_EQ(r.byte6, -2);
    EXPECT_EQ(field(r.text2), kText2);
    EXPECT_EQ(field(r.text3), kText3);
    // The words follow the two raw runs, 32 characters behind the first.
    EXPECT_EQ(r.words4[0], 0x0102);
    EXPECT_EQ(r.words4[1], static_cast<int16_t>(0xFEDC));
    EXPECT_EQ(r.words4[2], 0x7FFF);
    EXPECT_EQ(field(r.text4), kText4);
    EXPECT_EQ(field(r.text5), kText5);
}

// The layout-17 decoder also takes number 1. The shorter first run is padded with 12 zeros to 90,
// bytes5 has no source and is 0, and word3 is read right behind the 78 characters. The text ends
// after text3, so words4 and what follows are 0.
TEST(TotalStatusText, Layout17DecoderReadsLayout1)
{
    auto r = filled<_TotalStatus17>();
    parseTotalStatus17(layout1().c_str(), &r, 0);
    EXPECT_EQ(r.layoutNumber, 1);
    expectHead(r);
    EXPECT_EQ(field(r.text1), kText1.substr(0, 78) + std::string(12, '\0'));
    EXPECT_EQ(r.bytes5[0], 0);
    EXPECT_EQ(r.word3, -32768);
    EXPECT_EQ(r.byte6, -2);
    EXPECT_EQ(field(r.text3), kText3);
    EXPECT_TRUE(zeroFrom(r, &r.words4));
}

// The 33 at the start selects the layout but does not stay in layoutNumber: 0x7E is 0111 1110,
// whose low two bits give 2. bytes4[1] still keeps the full 0x7E.
TEST(TotalStatusText, Layout33)
{
    auto r = filled<_TotalStatus33>();
    parseTotalStatus33(layout33().c_str(), &r, 0);
    // 0x7E, the second byte behind the two counts, gives its low two bits.
    EXPECT_EQ(r.layoutNumber, 2);
    EXPECT_EQ(r.word1, static_cast<int16_t>(0xA001));
    EXPECT_EQ(r.word2, 0x0203);
    EXPECT_EQ(r.bytes1[3], -124);
    EXPECT_EQ(r.bytes2[0], 5);
    EXPECT_EQ(r.bytes2[3], -120);
    EXPECT_EQ(r.bytes3[0][0], 0x40);
    EXPECT_EQ(r.bytes3[0][1], -32);
    EXPECT_EQ(r.bytes3[4][0], 0x44);
    EXPECT_EQ(r.bytes3[4][1], -28);
    EXPECT_EQ(r.count1, INT32_MIN);
    EXPECT_EQ(r.count2, 16);
    EXPECT_EQ(r.bytes4[0], 0x31);
    EXPECT_EQ(r.bytes4[1], 0x7E);
    EXPECT_EQ(r.word3, 0x4321);
    EXPECT_EQ(r.byte5, -86);
    EXPECT_EQ(r.bytes6[8], -40);
    EXPECT_EQ(field(r.text1), kText1);
    EXPECT_EQ(r.bytes7[1], -30);
    EXPECT_EQ(field(r.text2), kText2);
    EXPECT_EQ(field(r.text3), kText3);
    EXPECT_EQ(r.words4[1], static_cast<int16_t>(0xFEDC));
    EXPECT_EQ(r.words4[2], 0x7FFF);
    EXPECT_EQ(field(r.text4), kText4);
    EXPECT_EQ(field(r.text5), kText5);
}

// Layout numbers a decoder does not take: stored, nothing else decoded.
TEST(TotalStatusText, OtherLayoutNumbersEndTheCall)
{
    struct Case {
        const char* prefix;
        int16_t number;
    };
    // The number is a signed byte, so "FF" gives -1. With an empty prefix the text starts with
    // '-', which is no hex digit and counts as 0.
    for (const Case& k : {Case{"11", 17}, Case{"01", 1}, Case{"FF", -1}, Case{"", 0}}) {
        SCOPED_TRACE(k.prefix);
        auto r33 = filled<_TotalStatus33>();
        parseTotalStatus33((k.prefix + layout33().substr(2)).c_str(), &r33, 0);
        EXPECT_EQ(r33.layoutNumber, k.number);
        // The rest is 0 and no longer 0x55, so the record is cleared even when the number is
        // refused.
        EXPECT_TRUE(zeroFrom(r33, &r33.word1));
    }
    // 33 belongs to the other decoder and is refused here; 0x81 gives -127.
    for (const Case& k : {Case{"21", 33}, Case{"81", -127}, Case{"", 0}}) {
        SCOPED_TRACE(k.prefix);
        auto r17 = filled<_TotalStatus17>();
        parseTotalStatus17((k.prefix + layout17().substr(2)).c_str(), &r17, 0);
        EXPECT_EQ(r17.layoutNumber, k.number);
        EXPECT_TRUE(zeroFrom(r17, &r17.count1));
    }
}

TEST(TotalStatusText, MarkerSearch)
{
    // The layout number found, or none when the record stays untouched.
    struct Case {
        std::string text;
        int32_t findMarker;
        // No value means that no marker was found and the record was not even cleared; 0 means
        // that decoding began and refused the number.
        std::optional<int16_t> number;
    };
    const std::string data = layout17();
    // "ST:" counts from the first character here, while '=' needs one in front of it. The "ST" in
    // TOTALSTATUS has no colon and does not match.
    const std::vector<Case> cases = {
        {data, 0, 17},
        {"ST:" + data, 1, 17},
        {" ANSWER TOTALSTATUS ST:" + data + "\r\n", 1, 17},
        {"@ZRK TOTALSTATUS=" + data + "\r\n", 1, 17},
        {"\r=" + data, 1, 17},        // the first character is not looked at
        {"AB\r\nST:" + data, 1, {}},  // "ST:" only before the line ends
        {"A\rB=" + data, 1, {}},      // the line ends before the '='
        {"\xC0ST:" + data, 1, {}},    // high bytes end the line too
        {"=" + data, 1, {}},          // '=' counts from the second character
        {"", 1, {}},
        {"ST:" + data, 0, 0},  // without the marker flag "ST" is the number
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text.substr(0, 24));
        auto r = filled<_TotalStatus17>();
        // The temporary block lives until the call returns, which is as long as the pointer is
        // needed.
        parseTotalStatus17(blockOf(k.text).data(), &r, k.findMarker);
        if (!k.number) {
            EXPECT_TRUE(untouched(r));
        } else if (*k.number == 17) {
            EXPECT_EQ(r.layoutNumber, 17);
            EXPECT_EQ(field(r.text5), kText5);
        } else {
            EXPECT_EQ(r.layoutNumber, *k.number);
            EXPECT_TRUE(zeroFrom(r, &r.count1));
        }
    }
}

// A text that ends early: items it does not reach are 0, a cut raw run keeps
// what came.
TEST(TotalStatusText, ShortTexts)
{
    struct Case {
        size_t length;
        std::function<void(const _TotalStatus17&)> check;
    };
    // The lengths are offsets in layout 17. 16 cuts count1 after "DEAD", so its missing digits
    // count as 0; 97 leaves 5 characters of text1 (97 - 92); 226 ends right behind text3; 259
    // lacks the last character.
    const std::vector<Case> cases = {
        // Half a layout number: the missing digit counts 0, and 0x10 is no layout.
        {1,
         [](const _TotalStatus17& r) {
             EXPECT_EQ(r.layoutNumber, 0x10);
             EXPECT_TRUE(zeroFrom(r, &r.count1));
         }},
        {7, [](const _TotalStatus17& r) { EXPECT_TRUE(zeroFrom(r, &r.count1)); }},
        {16,
         [](const _TotalStatus17& r) {
             EXPECT_EQ(r.count1, static_cast<int32_t>(0xDEAD0000));
             EXPECT_TRUE(zeroFrom(r, &r.count2));
         }},
        {97,
         [](const _TotalStatus17& r) {
             EXPECT_EQ(r.bytes4[12], -100);
             EXPECT_EQ(field(r.text1), kText1.substr(0, 5) + std::string(85, '\0'));
             EXPECT_TRUE(zeroFrom(r, &r.bytes5));
         }},
        {226,
         [](const _TotalStatus17& r) {
             EXPECT_EQ(field(r.text3), kText3);
             EXPECT_TRUE(zeroFrom(r, &r.words4));
         }},
        {259,
         [](const _TotalStatus17& r) {
             EXPECT_EQ(field(r.text4), kText4);
             EXPECT_EQ(field(r.text5), kText5.substr(0, 9) + '\0');
         }},
    };
    const std::string full = layout17();
    // Guards the offsets above: a change to the layout text has to fail here before the cuts lose
    // their meaning.
    ASSERT_EQ(full.size(), 260u);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.length);
        auto r = filled<_TotalStatus17>();
        parseTotalStatus17(blockOf(full.substr(0, k.length)).data(), &r, 0);
        k.check(r);
    }
}

// A null text leaves the record as it was, without clearing it. For a null record there is nothing
// to compare; returning from the call is the test.
TEST(TotalStatusText, NullArgumentsDoNothing)
{
    auto r = filled<_TotalStatus33>();
    parseTotalStatus33(nullptr, &r, 1);
    EXPECT_TRUE(untouched(r));
    parseTotalStatus33(layout33().c_str(), nullptr, 1);
    parseTotalStatus17(nullptr, nullptr, 0);
    parseTotalStatus(nullptr, nullptr, 0);
}

TEST(TotalStatusText, MutatedTextsStayInBounds)
{
    // Covers the three layouts, both markers and one text cut inside its head, so that mutations
    // start from inputs that get past the marker search and the number check.
    const std::vector<std::string> seeds = {layout1(),
                                            layout17(),
                                            layout33(),
                                            "ST:" + layout17() + "\r\n",
                                            "@ZRK TOTALSTATUS=" + layout33(),
                                            "\r=" + layout1().substr(0, 40)};
    test_support::FuzzRun fuzz("total_status_text", 11);
    // Refers to the generator inside fuzz, so fuzz has to outlive it.
    test_support::Mutator& random = fuzz.mutator();
    const auto check = [&](const std::string& input) {
        const std::vector<char> block = blockOf(input);
        // Drawn from the generator that also mutates the inputs, so an added or removed draw
        // changes the inputs that follow. The three decoders get the same flag.
        const auto findMarker = static_cast<int32_t>(random.below(2));
        // Left unset, since no result is compared; the test looks for reads outside the block.
        _TotalStatusLayout1 r1;
        _TotalStatus17 r17;
        _TotalStatus33 r33;
        parseTotalStatus(block.data(), &r1, findMarker);
        parseTotalStatus17(block.data(), &r17, findMarker);
        parseTotalStatus33(block.data(), &r33, findMarker);
    };
    // Corpus inputs run first, then the 4000 mutated ones, through the same check.
    fuzz.replayCorpus(check);
    fuzz.rounds(
        4000, [&](int) { return random.mutate(seeds[random.below(seeds.size())]); }, check);
}

}  // namespace
