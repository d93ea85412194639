// GString keeps its capacity steps and edits bytes as the filter expects.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "filter/core/gstring.h"

TEST(GString, CapacityFollowsTheLengthInSteps)
{
    struct Row {
        int length;
        int capacity;
    };
    // The capacity includes the terminating zero: length 7 needs 8 bytes and fits, length 8 needs
    // 9 and takes 16. From 256 on the steps are 256 bytes, so length 512 needs 513 and takes 768,
    // not 1024.
    const Row rows[] = {{0, 8}, {7, 8}, {8, 16}, {254, 256}, {255, 256}, {256, 512}, {511, 512}, {512, 768}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.length);
        EXPECT_EQ(GString::capacityFor(r.length), r.capacity);
    }
}

TEST(GString, AppendingAcrossAStepKeepsTheText)
{
    GString s;
    std::string expect;
    for (int i = 0; i < 600; ++i) {
        char c = static_cast<char>('a' + i % 26);
        s.append(c);
        expect += c;
    }
    ASSERT_EQ(s.getLength(), 600);
    EXPECT_EQ(std::string(s.getCString()), expect);
    // Deletes everything from index 10 to the end, leaving the first ten letters with a new
    // terminator.
    s.del(10, 590);
    EXPECT_STREQ(s.getCString(), "abcdefghij");
    s.clear();
    EXPECT_EQ(s.getLength(), 0);
    EXPECT_STREQ(s.getCString(), "");
}

TEST(GString, FromIntCoversTheWholeRange)
{
    struct Row {
        int value;
        const char* text;
    };
    // INT_MIN is the edge case: its magnitude, 2147483648, does not fit an int, so plain negation
    // would overflow.
    const Row rows[] = {{0, "0"}, {7, "7"}, {-12, "-12"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        std::unique_ptr<GString> s(GString::fromInt(r.value));
        EXPECT_STREQ(s->getCString(), r.text);
    }
}

TEST(GString, InsertAndDeleteMoveTheTail)
{
    GString s("abcdef");
    // The count is cut to the four bytes that remain after index 2.
    s.del(2, 100);
    EXPECT_STREQ(s.getCString(), "ab");
    s.insert(1, "XYZ");
    EXPECT_STREQ(s.getCString(), "aXYZb");
    // Counts of zero or less change nothing, and the call still returns the string for chaining.
    s.del(0, 0)->del(1, -3);
    EXPECT_STREQ(s.getCString(), "aXYZb");
    // Goes from "aXYZb" to "ab", then "abc" by an insert at the very end, then "<abc". The
    // temporary string lives until the whole statement ends, so its bytes can still be read by the
    // insert.
    s.del(1, 3)->insert(2, 'c')->insert(0, std::make_unique<GString>("<").get());
    EXPECT_STREQ(s.getCString(), "<abc");
}

TEST(GString, HoldsZeroBytesAndConcatenates)
{
    // The length is given because a zero byte would otherwise end the text after "a".
    GString a("a\0b", 3);
    EXPECT_EQ(a.getLength(), 3);
    GString b("cd");
    GString joined(&a, &b);
    EXPECT_EQ(joined.getLength(), 5);
    EXPECT_EQ(std::string(joined.getCString(), 5), std::string("a\0bcd", 5));
    // Takes two bytes from index 3 of a, 0, b, c, d, counting the zero byte as a position.
    GString part(&joined, 3, 2);
    EXPECT_STREQ(part.getCString(), "cd");
    std::unique_ptr<GString> copy(part.copy());
    EXPECT_EQ(copy->cmp(&part), 0);
    EXPECT_LT(copy->cmp("ce"), 0);
}

TEST(GString, CaseChangesOnlyTouchLetters)
{
    // The byte 0xE9 lies outside ASCII and has to pass through both conversions unchanged.
    GString s("Ab-1z\xE9");
    s.upperCase();
    EXPECT_STREQ(s.getCString(), "AB-1Z\xE9");
    s.lowerCase();
    EXPECT_STREQ(s.getCString(), "ab-1z\xE9");
}

TEST(GString, AppendsAndInsertsItsOwnBytesAcrossAStep)
{
    // Sources inside the string itself while the bytes move: from the string
    // to the heap, to a larger heap buffer, and past the 256-byte step.
    std::string alphabet;
    for (int i = 0; i < 200; ++i)
        alphabet += static_cast<char>('a' + i % 26);
    for (int n : {10, 100, 200}) {
        SCOPED_TRACE(n);
        const std::string t = alphabet.substr(0, n);
        GString s(t.c_str());
        // The source is the string's own buffer, which may be replaced as it grows, so its bytes
        // must stay readable until they are copied.
        s.append(&s);
        EXPECT_EQ(std::string(s.getCString()), t + t);
        GString u(t.c_str());
        // The insert also shifts the tail the source overlaps. With "abc" the result would be "a"
        // + "abc" + "bc", built from the bytes as they were before the shift.
        u.insert(1, u.getCString(), u.getLength());
        EXPECT_EQ(std::string(u.getCString()), t.substr(0, 1) + t + t.substr(1));
    }
}

TEST(GString, ShortAndLongTextSurviveEveryChangeOfPlace)
{
    // Lengths around the steps where the bytes move between the string and the heap.
    GString s;
    std::string expect;
    for (int n = 0; n < 40; ++n) {
        s.append(static_cast<char>('a' + n % 26));
        expect += static_cast<char>('a' + n % 26);
        GString copy(s);
        SCOPED_TRACE(n);
        ASSERT_EQ(std::string(copy.getCString(), copy.getLength()), expect);
        // Changing the copy must not reach the source, whether the bytes sit inside the object or
        // on the heap.
        copy.setChar(0, 'Z');
        EXPECT_EQ(s.getChar(0), 'a');
    }
    for (int n = 40; n > 0; --n) {
        // Without a count one byte is deleted, here the last, so the length walks back down
        // through the same steps to empty.
        s.del(n - 1);
        expect.pop_back();
        SCOPED_TRACE(n);
        ASSERT_EQ(std::string(s.getCString(), s.getLength()), expect);
    }
    EXPECT_STREQ(s.getCString(), "");
}
