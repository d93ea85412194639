/*
 * Checks in-place nibble coding of text, the readers of hex fields in a reply, and Base64 in
 * chunks. The nibble tests convert one buffer forwards and back, so the second call depends on
 * what the first left there. The field readers return the position after what they used, and the
 * tests compare that pointer as well as the value. The two Base64 helpers turn the returned end
 * pointers into strings, which lets zero bytes and unterminated output be compared.
 */
#include "common/hex_text.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each half byte becomes the character '0' plus its value, so digits above nine run on into
// punctuation: 0xFE gives '?' (0x30 + 15) and '>' (0x30 + 14).
TEST(NibbleText, CodesEachByteAsTwoCharacters)
{
    struct Case {
        std::string bytes;
        std::string coded;
    };
    for (const Case& c :
         {Case{"A", "41"}, Case{"\xFE", "?>"}, Case{"\x4A", "4:"}, Case{"", ""}, Case{"\x01\x7F\x80", "017?80"}}) {
        char buffer[64] = {};
        std::memcpy(buffer, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(HexToChar(buffer), static_cast<int32_t>(c.coded.size()));
        EXPECT_EQ(std::string(buffer), c.coded);
        EXPECT_EQ(CharToHex(buffer), static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(std::string(buffer, c.bytes.size()), c.bytes);
        EXPECT_EQ(buffer[c.bytes.size()], '\0');
    }
    EXPECT_EQ(CharToHex(nullptr), 0);
}

// Zero is left out because it ends the text. Parts of 100, 100 and 55 bytes stay below the 127
// bytes that one call can convert.
TEST(NibbleText, RoundTripsEveryByte)
{
    std::string all;
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    for (size_t start = 0; start < all.size(); start += 100) {
        const std::string part = all.substr(start, 100);
        char buffer[256] = {};
        std::memcpy(buffer, part.data(), part.size());
        HexToChar(buffer);
        ASSERT_EQ(std::strlen(buffer), part.size() * 2);
        EXPECT_EQ(CharToHex(buffer), static_cast<int32_t>(part.size()));
        EXPECT_EQ(std::string(buffer, part.size()), part);
    }
}

// 200 bytes would need 400 characters, but the result stops at 254, which is 127 whole pairs, so
// no byte is left half coded.
TEST(NibbleText, LongTextIsCutToTheWorkingBuffer)
{
    char buffer[512] = {};
    std::memset(buffer, 'a', 200);
    EXPECT_EQ(HexToChar(buffer), 254);
    EXPECT_EQ(std::strlen(buffer), 254u);
    EXPECT_EQ(CharToHex(buffer), 127);
}

TEST(NibbleText, ALoneLastCharacterIsDropped)
{
    char buffer[] = "414";
    EXPECT_EQ(CharToHex(buffer), 1);
    EXPECT_EQ(buffer[0], 'A');
    EXPECT_EQ(buffer[1], '\0');
}

// Characters that are no hex digits count as zero and still use up their place: "zz10" reads as
// 0x0010 and advances by four.
TEST(HexFields, FixedWidthsAdvanceByTheirSize)
{
    uint8_t byte = 0;
    const char* text = "7fz";
    EXPECT_EQ(getCharFromHexstr(&byte, text), text + 2);
    EXPECT_EQ(byte, 0x7F);
    uint16_t word = 0;
    text = "zz10";
    EXPECT_EQ(getShortFromHexstr(&word, text), text + 4);
    EXPECT_EQ(word, 0x0010);
    uint32_t value = 0;
    text = "DEADbeef!";
    EXPECT_EQ(getLongFromHexstr(&value, text), text + 8);
    EXPECT_EQ(value, 0xDEADBEEFu);
}

// Widths 3 and 4 read plain hex digits, two per byte. Widths 6 and 8 read two characters per digit
// and take the digit from the second, so "3031" gives 0 then 1, and the 'x' in "x1" is ignored.
TEST(HexFields, WidthTable)
{
    struct Case {
        const char* text;
        int32_t width;
        uint32_t value;
        int advance;
    };
    for (const Case& c :
         {Case{"303132333435", 6, 0x012345, 12}, Case{"01A2ff", 3, 0x01A2FF, 6}, Case{"0123abcd", 4, 0x0123ABCD, 8},
          Case{"3031323334353637", 8, 0x01234567, 16}, Case{"x1x2x3x4x5x6x7x8", 8, 0x12345678, 16}}) {
        uint32_t value = 0;
        EXPECT_EQ(getFromHexstr(&value, c.text, c.width), c.text + c.advance) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // An unsupported width such as 5 leaves both the value and the position alone. 65536 + 3 is
    // cut to 16 bits and acts as width 3.
    uint32_t untouched = 77;
    const char* text = "012345";
    EXPECT_EQ(getFromHexstr(&untouched, text, 5), text);
    EXPECT_EQ(untouched, 77u);
    EXPECT_EQ(getFromHexstr(&untouched, text, 65536 + 3), text + 6);  // a 16-bit width
}

// A first character that is NUL, a control character or 0x80 marks the end: the value is set to
// zero, not kept, and the position stays. The literals are split so that the digits do not join
// the hex escape.
TEST(HexFields, EndOfReplyGivesZeroAndDoesNotAdvance)
{
    for (const char* text : {"", "\n123",
                             "\x80"
                             "123",
                             "\x1F"
                             "12"}) {
        uint32_t value = 99;
        EXPECT_EQ(getFromHexstr(&value, text, 4), text);
        EXPECT_EQ(value, 0u);
        uint16_t word = 99;
        EXPECT_EQ(getShortFromHexstr(&word, text), text);
        EXPECT_EQ(word, 0);
    }
}

// Digits already read keep their high places and the rest are zero. In "313" the pair "31" gives
// the digit 1, while the lone '3' adds nothing but is still stepped over.
TEST(HexFields, ANulInsideAFieldEndsIt)
{
    uint32_t value = 0;
    const char* text = "12\0"
                       "456789";
    EXPECT_EQ(getLongFromHexstr(&value, text), text + 2);
    EXPECT_EQ(value, 0x12000000u);
    const char* paired = "3132\0"
                         "3334";
    EXPECT_EQ(getFromHexstr(&value, paired, 6), paired + 4);
    EXPECT_EQ(value, 0x120000u);
    const char* odd = "313\0";
    EXPECT_EQ(getFromHexstr(&value, odd, 6), odd + 3);
    EXPECT_EQ(value, 0x100000u);
}

// Padding is written back into the caller's buffer, which therefore needs room for four digits and
// a NUL. Longer text is read up to its fourth digit and left as it is.
TEST(HexFields, PrinterIDsArePaddedToFourDigits)
{
    char shortID[8] = "8F";
    int16_t id = 0;
    EXPECT_EQ(getPrinterIDFromHexstr(&id, shortID), 0x008F);
    EXPECT_EQ(id, 0x008F);
    EXPECT_STREQ(shortID, "008F");
    char longID[8] = "12345";
    EXPECT_EQ(getPrinterIDFromHexstr(&id, longID), 0x1234);
    EXPECT_STREQ(longID, "12345");
    char empty[8] = "";
    EXPECT_EQ(getPrinterIDFromHexstr(&id, empty), 0);
    EXPECT_STREQ(empty, "");
}

std::string encode(const std::string& bytes, int32_t final)
{
    std::vector<char> out(bytes.size() * 2 + 8);
    const auto* start = reinterpret_cast<const unsigned char*>(bytes.data());
    char* end = Base64Enclode(start, start + bytes.size(), out.data(), final);
    return std::string(out.data(), end);
}

std::string decode(const std::string& text)
{
    std::vector<unsigned char> out(text.size() + 4);
    unsigned char* end = Base64Decode(text.data(), text.data() + text.size(), out.data());
    return std::string(reinterpret_cast<char*>(out.data()), reinterpret_cast<char*>(end));
}

// Without the final flag, the bytes after the last whole group of three are left out: "abcd" gives
// the code of "abc", and the caller has to pass 'd' again.
TEST(Base64, EncodesGroupsAndPadsOnlyTheFinalChunk)
{
    EXPECT_EQ(encode("abcd", 1), "YWJjZA==");
    EXPECT_EQ(encode("abcd", 0), "YWJj");
    EXPECT_EQ(encode("abcde", 0x100), "YWJj");  // only the low byte of the flag counts
    EXPECT_EQ(encode("abcde", 1), "YWJjZGU=");
    EXPECT_EQ(encode("", 1), "");
}

// Padding closes a group but not the text, so decoding goes on after it. An incomplete group, or
// one that starts with '=', yields nothing.
TEST(Base64, DecodesSkippingForeignCharacters)
{
    EXPECT_EQ(decode("YW Jj\nZA=="), "abcd");
    EXPECT_EQ(decode("YQ==YQ=="), "aa");
    EXPECT_EQ(decode("YWJjZGU="), "abcde");
    EXPECT_EQ(decode("YWJ"), "");
    EXPECT_EQ(decode("=AAAYQ=="), "a");
}

TEST(Base64, TwoChunksEqualOneCall)
{
    std::mt19937 random(7);
    for (int size = 0; size < 40; ++size) {
        std::string bytes(static_cast<size_t>(size), '\0');
        for (char& b : bytes) {
            b = static_cast<char>(random());
        }
        const std::string whole = encode(bytes, 1);
        for (int split = 0; split <= size; ++split) {
            // The first chunk's remainder is passed again in front of the second.
            const std::string first = encode(bytes.substr(0, static_cast<size_t>(split)), 0);
            // The first call coded whole groups of three: with a split at 5 it used 3 bytes, so
            // the second chunk starts at byte 3.
            const size_t consumed = static_cast<size_t>(split / 3 * 3);
            const std::string second = encode(bytes.substr(consumed), 1);
            EXPECT_EQ(first + second, whole) << size << "/" << split;
        }
        EXPECT_EQ(decode(whole), bytes);
    }
}

}  // namespace
