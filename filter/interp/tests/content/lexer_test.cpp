// Lexer: the token rules of content streams.

#include "filter/interp/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_stream.h"
#include "describe.h"

namespace {

// Gives every token of text in describeAll's notation, joined by spaces and closed by eof. The
// lexer works through a pointer to str, so str is declared first and outlives it.
std::string lex(const std::string& text)
{
    ContentStream str(text);
    Lexer lexer(&str);
    return describeAll(lexer);
}

// In tokens an operator carries the prefix cmd:, a string byte that does not print is a backslash
// and two hex digits, and a real shows its point, so 5. reads 5.0 and stays distinct from the
// integer 5.
struct Case {
    const char* text;
    const char* tokens;
};

TEST(Lexer, TokensFollowTheContentRules)
{
    // An octal escape takes three digits at most, so \0053 is byte 5 and then the character 3, and
    // \777 keeps its low eight bits, ff. An odd hex digit is padded with 0: 414 gives 41 40, or
    // A@. In the name /A#4 x the space is taken as the second hex digit with value 0, giving 40,
    // and the name runs on with x.
    const std::vector<Case> cases = {
        {"(a(b)c)", "(a(b)c) eof"},
        {"(\\101)", "(A) eof"},
        {"(\\0053)", "(\\053) eof"},
        {"(\\n\\r\\t\\b\\f\\q\\\\)", "(\\0a\\0d\\09\\08\\0cq\\5c) eof"},
        {"(a\\\nb\\\r\nc\\\rd)", "(abcd) eof"},
        {"(\\777)", "(\\ff) eof"},
        {"(open", "(open) eof"},
        {"<48656C6C6F>", "(Hello) eof"},
        {"<414>", "(A@) eof"},
        {"<4G>", "(@) eof"},
        {"<41 4\n2>", "(AB) eof"},
        {"<< >> <<>>", "cmd:<< cmd:>> cmd:<< cmd:>> eof"},
        {"> ) { }", "error error error error eof"},
        {"[1]", "cmd:[ 1 cmd:] eof"},
        {"/A#42", "/AB eof"},
        {"/A#4 x", "/A@x eof"},
        {"/A#x", "/A#x eof"},
        {"/ /a/b", "/ /a /b eof"},
        {"-.5 1.5.3", "-0.5 1.5 0.3 eof"},
        {"+7 -7 .25 5. -", "7 -7 0.25 5.0 0 eof"},
        {"1-2", "1 -2 eof"},
        {"true false null re T* \"", "true false null cmd:re cmd:T* cmd:\" eof"},
        {"% comment\n5 %x\r6 %end", "5 6 eof"},
        {"\t\f\r\n 9", "9 eof"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lex(c.text), c.tokens);
    }
}

// Integers beyond the int range give a real rather than a wrapped value.
TEST(Lexer, IntegersBeyondTheIntRangeBecomeReals)
{
    // The first row holds both ends of the int range, which stay integers; the next two are one
    // step outside it.
    const std::vector<Case> cases = {
        {"2147483647 -2147483648", "2147483647 -2147483648 eof"},
        {"2147483648", "2147483648.0 eof"},
        {"-2147483649", "-2147483649.0 eof"},
        {"99999999999999999999999", "1e+23 eof"},
        {"12345678901.5", "12345678901.5 eof"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lex(c.text), c.tokens);
    }
}

TEST(Lexer, OverLongNamesAndKeywordsAreCutAndTheRestIsTheNextToken)
{
    const std::string name127(127, 'n');
    EXPECT_EQ(lex("/" + name127), "/" + name127 + " eof");
    // The 128th byte is read and dropped; what follows is a new keyword.
    EXPECT_EQ(lex("/" + name127 + "Xyz"), "/" + name127 + " cmd:yz eof");
    const std::string kw(127, 'k');
    EXPECT_EQ(lex(kw + "Zq"), "cmd:" + kw + " cmd:q eof");
}

TEST(Lexer, ZeroBytesAreWhiteSpace)
{
    // The length is explicit because a C string would end at the zero byte. The literal is split
    // because \0 followed by 2 would be read as the single octal escape \02.
    EXPECT_EQ(lex(std::string("1\0"
                              "2",
                              3)),
              "1 2 eof");
}

TEST(Lexer, SkipToNextLineTakesCrLfAsOneLineEnd)
{
    // The first skip must swallow CR and LF together, or the second would stop at x again. The
    // last two calls run at the end of the data and must return instead of waiting for a line end.
    ContentStream str("abc\r\nxyz\rq\n");
    Lexer lexer(&str);
    lexer.skipToNextLine();
    EXPECT_EQ(lexer.lookChar(), 'x');
    lexer.skipToNextLine();
    EXPECT_EQ(lexer.getChar(), 'q');
    lexer.skipToNextLine();
    EXPECT_EQ(lexer.getChar(), -1);
    lexer.skipToNextLine();
    EXPECT_EQ(lexer.getStream(), &str);
}

TEST(Lexer, CharacterClasses)
{
    // Code 11, the vertical tab, is not among the spaces and is checked as a regular character
    // below.
    for (const int c : {0, 9, 10, 12, 13, 32}) {
        EXPECT_EQ(lexCharClass(c), lexSpace) << c;
    }
    for (const char c : std::string("%()/<>[]{}")) {
        EXPECT_EQ(lexCharClass(c), lexDelimiter) << c;
    }
    for (const int c : {int{'a'}, int{'0'}, int{'#'}, 11, 0x80, 0xff}) {
        EXPECT_EQ(lexCharClass(c), lexRegular) << c;
    }
}

}  // namespace

namespace {

// Short operators live inside the object: copies and moves keep their text.
TEST(Lexer, OperatorObjectsCopyAndMoveWithTheirText)
{
    for (const std::string op : {"re", "BDC", "longkeyword"}) {
        SCOPED_TRACE(op);
        ContentStream str(op);
        Lexer lexer(&str);
        Object a;
        lexer.getObj(&a);
        Object b;
        a.copy(&b);
        Object moved = a;  // takes a's value over
        // The assignment left a and moved with the same value. Resetting a without freeing it
        // makes moved the single owner, so the text is released once; b is a real copy and must
        // survive moved.free().
        a.initNull();
        EXPECT_TRUE(b.isCmd(op.c_str()));
        EXPECT_EQ(std::string(moved.getCmd()), op);
        moved.free();
        EXPECT_EQ(std::string(b.getCmd()), op);
        b.free();
    }
}

}  // namespace
