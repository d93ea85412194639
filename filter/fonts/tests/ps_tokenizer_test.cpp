// PSTokenizer splits CMap text as the CMap and ToUnicode readers expect.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/fonts/ps_tokenizer.h"

namespace {

// Runs PSTokenizer over a string until it reports no more tokens, and compares the pieces with an
// expected list. tokens also checks on each round that the reported length matches the terminated
// text in the buffer, and at the end that it is 0. The tokenizer reads through a pointer local to
// tokens, so it must not outlive that call.
std::vector<std::string> tokens(const std::string& text, int size = 256)
{
    const char* p = text.c_str();
    PSTokenizer t(getCharFromString, &p);
    std::vector<std::string> out;
    std::vector<char> buf(size);
    int len;
    while (t.getToken(buf.data(), size, &len)) {
        EXPECT_EQ(len, static_cast<int>(std::string(buf.data()).size()));
        out.emplace_back(buf.data(), len);
    }
    EXPECT_EQ(len, 0);
    return out;
}

}  // namespace

TEST(PSTokenizer, TokenShapes)
{
    using V = std::vector<std::string>;
    struct Row {
        const char* name;
        std::string text;
        V expect;
    };
    const Row rows[] = {
        {"comment skipped to line end", "a % b c\nd", V{"a", "d"}},
        {"hex keeps inner space", "<81 40> x", V{"<81 40>", "x"}},
        {"dictionary opener runs to first >", "<</A 1>> def", V{"<</A 1>", ">", "def"}},
        {"brackets alone", "[<01>]", V{"[", "<01>", "]"}},
        {"names end at delimiters", "/WMode 1 def/CMapName", V{"/WMode", "1", "def", "/CMapName"}},
        {"string with escaped paren", "(a\\)b) c", V{"(a\\)b)", "c"}},
        {"zero byte is whitespace", std::string("a\0b", 3), V{"a"}},  // the string source stops at 0
        {"unterminated hex", "<0102", V{"<0102"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(tokens(r.text), r.expect);
    }
}

TEST(PSTokenizer, LongTokenIsCutAndTheRestSkipped)
{
    std::string text = std::string(300, 'x') + " next";
    // The default 256-byte buffer holds 255 characters and the closing zero; the other 45 of the
    // 300 are dropped, not returned as a second token.
    auto t = tokens(text);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], std::string(255, 'x'));
    EXPECT_EQ(t[1], "next");
}
