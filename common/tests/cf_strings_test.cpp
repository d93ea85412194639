// String values made from C text: encodings, the ticket key's bound and
// ownership.

#include "common/cf_strings.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

using Owned = std::unique_ptr<platform::cf::Value>;

// 24 bytes long, which leaves 231 of a key's 255 bytes for the name.
const std::string kPrefix = "com.vorna.laser.setting.";

TEST(CFStrings, TextInTheSystemEncodingBecomesAStringValue)
{
    struct Case {
        const char* text;
    };
    for (const Case& c : {Case{"Paper"}, Case{""}, Case{"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"}}) {
        SCOPED_TRACE(c.text);
        // The function returns a new object that the caller must delete; Owned does so even when
        // an assertion leaves the test early.
        const Owned value(strCToCFString(c.text));
        ASSERT_NE(value, nullptr);
        ASSERT_NE(value->asString(), nullptr);
        EXPECT_EQ(*value->asString(), c.text);
    }
}

TEST(CFStrings, TextOutsideTheSystemEncodingOrNullGivesNull)
{
    EXPECT_EQ(strCToCFString(nullptr), nullptr);
    EXPECT_EQ(strCToCFString("caf\xE9"), nullptr);       // Latin-1 byte
    EXPECT_EQ(strCToCFString("\xC0\xAF"), nullptr);      // overlong '/'
    EXPECT_EQ(strCToCFString("\xED\xA0\x80"), nullptr);  // surrogate
}

TEST(CFStrings, TicketKeyIsThePrefixAndTheName)
{
    const Owned key(getCreateTicketKey(nullptr, "StampMark"));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(*key->asString(), kPrefix + "StampMark");

    // The first argument has no influence on the key: null above and a pointer to 7 here are both
    // accepted.
    const int ignored = 7;
    const Owned empty(getCreateTicketKey(&ignored, ""));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(*empty->asString(), kPrefix);
}

TEST(CFStrings, LongTicketKeyIsCutAt255BytesOnACharacterBoundary)
{
    // 255 - 24 = 231 bytes. In the last case below, 229 letters and the two-byte character end
    // exactly at byte 255, so the character stays and only the "f" is dropped.
    const size_t room = 255 - kPrefix.size();
    struct Case {
        const char* what;
        std::string name;
        std::string expected;
    };
    const std::string eAcute = "\xC3\xA9";
    const Case cases[] = {
        {"fits exactly", std::string(room, 'a'), kPrefix + std::string(room, 'a')},
        {"ascii past the end", std::string(room + 10, 'b'), kPrefix + std::string(room, 'b')},
        // The two-byte character would take bytes 255 and 256: it goes whole.
        {"character across the end", std::string(room - 1, 'c') + eAcute + "d", kPrefix + std::string(room - 1, 'c')},
        {"character ends at the limit", std::string(room - 2, 'e') + eAcute + "f",
         kPrefix + std::string(room - 2, 'e') + eAcute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Owned key(getCreateTicketKey(nullptr, c.name.c_str()));
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(*key->asString(), c.expected);
        // The limit counts bytes, not characters.
        EXPECT_LE(key->asString()->size(), 255u);
    }
}

TEST(CFStrings, TicketKeyOfANullOrBadNameIsNull)
{
    EXPECT_EQ(getCreateTicketKey(nullptr, nullptr), nullptr);
    // 0xFF cannot occur in UTF-8. A bad name yields no key at all, not one cut off before the bad
    // byte.
    EXPECT_EQ(getCreateTicketKey(nullptr, "Mark\xFF"), nullptr);
}

}  // namespace
