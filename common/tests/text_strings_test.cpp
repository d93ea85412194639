/*
 * Checks the string and memory helpers for two layouts: text ended by a NUL, and Pascal text whose
 * first byte holds the length. The tests for terminated text look at the returned pointers and at
 * counts that are zero, negative or wider than 16 bits. Those for Pascal text look at the 255-byte
 * limit that a one-byte length sets. Buffers are often filled with a marker first, so that a
 * missing terminator or a write too far shows up. The helpers pascal and text convert between
 * std::string and the counted form.
 */
#include "common/text_strings.h"

#include <array>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

using Pascal = std::array<unsigned char, 256>;

// The text may have at most 255 bytes, since the length must fit in byte 0 and the text in the 255
// bytes after it.
Pascal pascal(const std::string& text)
{
    Pascal p{};
    p[0] = static_cast<unsigned char>(text.size());
    std::memcpy(p.data() + 1, text.data(), text.size());
    return p;
}

// The length comes from byte 0, because Pascal text needs no terminator.
std::string text(const Pascal& p)
{
    return std::string(reinterpret_cast<const char*>(p.data() + 1), p[0]);
}

TEST(TerminatedStrings, CopiesReturnTheNewTerminator)
{
    char buffer[32] = "xx";
    char* end = strCopy(buffer, "abc");
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(end, buffer + 3);
    end = strCat(buffer, "de");
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(end, buffer + 5);
    EXPECT_EQ(strCopy(nullptr, "a"), nullptr);
    // A null argument on either side gives a null result, and the destination keeps its text.
    EXPECT_EQ(strCat(buffer, nullptr), nullptr);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(strLength(buffer), 5);
}

// Only the low 16 bits count, read as signed: 65536 + 3 becomes 3 and copies "abc", while 65535
// becomes -1 and copies nothing. Zero and negative counts still write a terminator, and a count
// beyond the text stops at its end.
TEST(TerminatedStrings, CountedCopiesTakeTheCountAsSigned16Bits)
{
    struct Case {
        int32_t count;
        const char* expected;
    };
    for (const Case& c :
         {Case{2, "ab"}, Case{10, "abcd"}, Case{0, ""}, Case{-1, ""}, Case{65536 + 3, "abc"}, Case{65535, ""}}) {
        char buffer[16];
        // With no zero byte left in the buffer, the comparison succeeds only if the copy writes
        // its own terminator.
        std::memset(buffer, 'z', sizeof buffer);
        char* end = strnCopy(buffer, "abcd", c.count);
        EXPECT_STREQ(buffer, c.expected) << c.count;
        EXPECT_EQ(end, buffer + std::strlen(c.expected)) << c.count;
    }
    char buffer[16] = "xy";
    EXPECT_EQ(strnCat(buffer, "abcd", 3), buffer + 5);
    EXPECT_STREQ(buffer, "xyabc");
    EXPECT_EQ(strnCat(buffer, "abcd", 0), buffer + 5);
    EXPECT_STREQ(buffer, "xyabc");
}

// The result is 1 whichever side is greater, so it can't be used to sort.
TEST(TerminatedStrings, CompareTellsOnlyEqualOrNot)
{
    EXPECT_EQ(strCmp("abc", "abc"), 0);
    EXPECT_EQ(strCmp("abc", "abd"), 1);
    EXPECT_EQ(strCmp("abd", "abc"), 1);
    EXPECT_EQ(strCmp("", ""), 0);
}

TEST(TerminatedStrings, ReverseSearchFindsTheLastRunOfTheSet)
{
    struct Case {
        const char* text;
        const char* set;
        int position;  // -1 for NULL
    };
    // The set is matched as one piece, not character by character: "xa" contains x but not "xy",
    // so the answer is NULL. In "a//b" the later slash wins, at 2. An empty set gives the last
    // character, 2 in "abc", but an empty text gives NULL.
    for (const Case& c : {Case{"a/b/c", "/", 3}, Case{"axyb", "xy", 1}, Case{"", "x", -1}, Case{"abc", "", 2},
                          Case{"abc", "z", -1}, Case{"a//b", "/", 2}, Case{"xa", "xy", -1}}) {
        const char* found = strRStr(c.text, c.set);
        if (c.position < 0) {
            EXPECT_EQ(found, nullptr) << c.text << " / " << c.set;
        } else {
            EXPECT_EQ(found, c.text + c.position) << c.text << " / " << c.set;
        }
    }
}

TEST(TerminatedStrings, CaseChangesInPlace)
{
    char buffer[] = "MiXed 1";
    EXPECT_EQ(strToLower(buffer), buffer);
    EXPECT_STREQ(buffer, "mixed 1");
    EXPECT_STREQ(strToUpper(buffer), "MIXED 1");
}

TEST(Memory, MovesOverlappingAreasAndClears)
{
    char buffer[] = "abcdef";
    // The source comes first and the destination second. The areas share two bytes: a plain
    // forward copy would read bytes it had already overwritten and give "ababab".
    BlockMove(buffer, buffer + 2, 4);
    EXPECT_STREQ(buffer, "ababcd");
    BlockMove(buffer, buffer + 1, 0);
    EXPECT_STREQ(buffer, "ababcd");
    zeroMemory(buffer, 3);
    // Compared as seven raw bytes, terminator included, because a string comparison would stop at
    // the first cleared byte.
    EXPECT_EQ(std::memcmp(buffer, "\0\0\0bcd", 7), 0);
    // A negative count clears nothing.
    zeroMemory(buffer + 3, -1);
    EXPECT_EQ(buffer[3], 'b');
}

TEST(PascalStrings, ConvertInPlaceBothWays)
{
    char buffer[16] = "hello";
    // The text moves up by one byte to make room for the length, and the terminator's place is
    // used up: "hello" takes six bytes in both forms.
    strCToPascal(buffer);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(std::memcmp(buffer + 1, "hello", 5), 0);
    EXPECT_EQ(strPascalToC(reinterpret_cast<unsigned char*>(buffer)), 5);
    EXPECT_STREQ(buffer, "hello");

    Pascal p{};
    strCToPCopy(p.data(), "abc");
    EXPECT_EQ(text(p), "abc");
    char back[16];
    EXPECT_EQ(strPToCCopy(back, p.data()), 3);
    EXPECT_STREQ(back, "abc");
}

TEST(PascalStrings, CopyOfLongTextIsCutAt255)
{
    const std::string longText(300, 'q');
    std::array<unsigned char, 512> buffer{};
    // The buffer is larger than a Pascal string needs, so a write past byte 255 would land on a
    // marker and be seen at index 256.
    buffer.fill(0xEE);
    strCToPCopy(buffer.data(), longText.c_str());
    EXPECT_EQ(buffer[0], 255);
    EXPECT_EQ(buffer[255], 'q');
    EXPECT_EQ(buffer[256], 0xEE);
}

TEST(PascalStrings, ConcatenationNeverPasses255Bytes)
{
    Pascal a = pascal(std::string(200, 'a'));
    const Pascal b = pascal(std::string(100, 'b'));
    // 200 + 100 would be 300, so only 55 bytes of the second text fit.
    pStrCat(a.data(), b.data());
    EXPECT_EQ(a[0], 255);
    EXPECT_EQ(text(a), std::string(200, 'a') + std::string(55, 'b'));

    Pascal c = pascal(std::string(200, 'c'));
    Pstrcat(c.data(), b.data());
    EXPECT_EQ(text(c), std::string(200, 'c') + std::string(55, 'b'));

    Pascal d = pascal(std::string(100, 'd'));
    // The inserted text goes in front and is kept whole; the old text is what gets cut, from 100
    // bytes to 55.
    pStrInsert(d.data(), pascal(std::string(200, 'i')).data());
    EXPECT_EQ(text(d), std::string(200, 'i') + std::string(55, 'd'));

    Pascal self = pascal("ab");
    // Source and destination are the same string, so the source length has to be taken before the
    // new length is stored.
    pStrCat(self.data(), self.data());
    EXPECT_EQ(text(self), "abab");
    pStrInsert(self.data(), pascal("x").data());
    EXPECT_EQ(text(self), "xabab");
}

TEST(PascalStrings, CopyAndCompare)
{
    const Pascal source = pascal("same");
    Pascal copy{};
    pStrCopy(copy.data(), source.data());
    EXPECT_EQ(pStrCmp(copy.data(), source.data()), 0);
    // One letter in another case is enough to make the strings differ, and so is a shorter length,
    // as the next check shows.
    Pstrcpy(copy.data(), pascal("samE").data());
    EXPECT_EQ(pStrCmp(copy.data(), source.data()), 1);
    EXPECT_EQ(pStrCmp(pascal("sam").data(), source.data()), 1);
}

}  // namespace
