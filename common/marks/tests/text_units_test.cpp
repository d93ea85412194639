/*
 * Checks how mark text becomes UTF-16 units and how multi-byte text is recognised. The tests call
 * the two functions directly and share no state, so they can run in any order. Non-ASCII input is
 * written as byte escapes, which keeps it independent of the source file's encoding.
 */
#include <gtest/gtest.h>

#include <array>

#include "common/mark_text.h"

namespace {

constexpr uint32_t kUTF8 = 0x08000100;
constexpr uint32_t kShiftJIS = 0x0A01;

TEST(SJISToUnicode, ConvertsEveryUnitInTheGivenEncoding)
{
    std::array<uint16_t, 8> out{};
    int32_t count = -1;
    // Four characters of one to four bytes give five units, because the last needs a surrogate
    // pair.
    SJISToUnicode("a\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80", out.data(), out.size(), kUTF8, &count);
    ASSERT_EQ(count, 5);
    EXPECT_EQ((std::array<uint16_t, 5>{out[0], out[1], out[2], out[3], out[4]}),
              (std::array<uint16_t, 5>{0x61, 0xE9, 0x6F22, 0xD83D, 0xDE00}));
    SJISToUnicode("\x8A\xBF\x8E\x9A", out.data(), out.size(), kShiftJIS, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0], 0x6F22);
    EXPECT_EQ(out[1], 0x5B57);
}

TEST(SJISToUnicode, NeverWritesPastTheCallersRoom)
{
    std::array<uint16_t, 4> out{};
    // The array is one unit longer than the room passed below, so out[3] guards the end. Text that
    // does not fit must leave out[0] alone too, not be cut to three units.
    out.fill(0xAAAA);
    int32_t count = -1;
    SJISToUnicode("abcd", out.data(), 3, kUTF8, &count);  // four units, room for three
    EXPECT_EQ(count, 0);
    EXPECT_EQ(out[0], 0xAAAA);
    EXPECT_EQ(out[3], 0xAAAA);
    SJISToUnicode("abc", out.data(), 3, kUTF8, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(out[3], 0xAAAA);
}

TEST(SJISToUnicode, BadTextOrEncodingGivesZero)
{
    std::array<uint16_t, 4> out{};
    int32_t count = -1;
    SJISToUnicode("\xFF", out.data(), out.size(), kUTF8, &count);
    EXPECT_EQ(count, 0);
    // Preset again so that a zero must come from this call and not from the one before.
    count = -1;
    SJISToUnicode("a", out.data(), out.size(), 0x7777, &count);
    EXPECT_EQ(count, 0);
    count = -1;
    SJISToUnicode(nullptr, out.data(), out.size(), kUTF8, &count);
    EXPECT_EQ(count, 0);
    SJISToUnicode("a", out.data(), out.size(), kUTF8, nullptr);  // nowhere to count: nothing
}

TEST(Check2ByteString, TellsMultiByteTexts)
{
    const struct {
        const char* text;
        bool multi;
    } cases[] = {
        {"abc", false}, {"", false}, {"caf\xC3\xA9", true}, {"\xE6\xA9\x9F\xE5\xAF\x86", true}, {"\xFF", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(check2ByteString(c.text, 264), c.multi) << c.text;
    }
}

TEST(Check2ByteString, ReadsNoFurtherThanItsSize)
{
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_FALSE(check2ByteString(unterminated, sizeof unterminated));
    const char cut[4] = {'a', '\xC3', '\xA9', 'x'};
    EXPECT_TRUE(check2ByteString(cut, 2));  // half a character: not UTF-8
    EXPECT_FALSE(check2ByteString(nullptr, 10));
}

}  // namespace
