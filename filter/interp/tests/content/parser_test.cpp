// Parser: arrays, dictionaries, references, the stream keyword, nesting and
// the inline-image look-ahead.

#include "filter/interp/parser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "content_stream.h"
#include "describe.h"
#include "filter/interp/lexer.h"

namespace {

std::string parse(const std::string& text)
{
    ContentStream str(text);
    Parser parser(new Lexer(&str));
    return describeAll(parser);
}

struct Case {
    const char* text;
    const char* objects;
};

TEST(Parser, BuildsContainersAndReferences)
{
    const std::vector<Case> cases = {
        {"[1 /a (s) [2]] TJ", "[1 /a (s) [2]] cmd:TJ eof"},
        {"[1 2", "[1 2] eof"},
        {"<</A 1 /B [2] /C <</D /E>>>> BDC", "<</A 1 /B [2] /C <</D /E>>>> cmd:BDC eof"},
        // A non-name where a key belongs is skipped.
        {"<<1 /A 2>>", "<</A 2>> eof"},
        // A key before the end or an error drops the key and ends the dictionary.
        {"<</A 1 /B", "<</A 1>> eof"},
        {"<</A 1 /B ) 5>> x", "<</A 1>> error 5 cmd:>> cmd:x eof"},
        {"5 0 R 7", "R5.0 7 eof"},
        {"5 0 Do", "5 0 cmd:Do eof"},
        {"5 R", "5 cmd:R eof"},
        {"{ }", "error error eof"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse(c.text), c.objects);
    }
}

TEST(Parser, AStreamInsideContentIsAnErrorObject)
{
    EXPECT_EQ(parse("<</Length 3>> stream\nabc\nendstream q"), "error cmd:abc cmd:endstream cmd:q eof");
    EXPECT_EQ(parse("<</Length 3>> stream\nendstream Q"), "error cmd:Q eof");
    EXPECT_EQ(parse("<</Length /x>> stream\r\n1 endstream"), "error 1 cmd:endstream eof");
}

TEST(Parser, NestingBeyondTheCapIsOneErrorObject)
{
    const int deep = Parser::maxNesting + 10;
    const std::string text = std::string(deep, '[') + "1" + std::string(deep, ']') + " S";
    ContentStream str(text);
    Parser parser(new Lexer(&str));
    Object o;
    parser.getObj(&o);
    int depth = 0;
    Object* cur = &o;
    Object inner[Parser::maxNesting + 1];
    while (cur->isArray() && cur->arrayGetLength() == 1) {
        cur->arrayGetNF(0, &inner[depth]);
        cur = &inner[depth];
        ++depth;
    }
    EXPECT_EQ(depth, Parser::maxNesting);
    EXPECT_TRUE(cur->isError());
    for (int i = 0; i < depth; ++i) {
        inner[i].free();
    }
    o.free();
    parser.getObj(&o);
    EXPECT_EQ(describe(o), "cmd:S");
    o.free();
}

// An array or dictionary past the entry cap keeps its first entries, the
// rest are read and dropped with one debug line, and parsing goes on after it.
TEST(Parser, ContainersKeepTheirFirstEntriesUpToTheCap)
{
    const int count = Parser::maxEntries + 1000;
    std::string array = "[";
    std::string dict = "<<";
    for (int i = 0; i < count; ++i) {
        array += std::to_string(i % 7) + " ";
        dict += "/K" + std::to_string(i) + " 1 ";
    }
    const std::string text = array + "] TJ " + dict + ">> BDC [1 2] TJ";
    ContentStream str(text);
    Parser parser(new Lexer(&str));
    testing::internal::CaptureStderr();
    Object o;
    parser.getObj(&o);
    ASSERT_TRUE(o.isArray());
    EXPECT_EQ(o.arrayGetLength(), Parser::maxEntries);
    o.free();
    parser.getObj(&o);
    EXPECT_EQ(describe(o), "cmd:TJ");
    o.free();
    parser.getObj(&o);
    ASSERT_TRUE(o.isDict());
    EXPECT_EQ(o.dictGetLength(), Parser::maxEntries);
    o.free();
    std::string rest;
    for (parser.getObj(&o); !o.isEOF(); parser.getObj(&o)) {
        rest += describe(o) + " ";
        o.free();
    }
    EXPECT_EQ(rest, "cmd:BDC [1 2] cmd:TJ ");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "DEBUG: an operand of more than 131072 entries keeps its first 131072\n");
}

// Once the cancel flag is set, a long array ends where the parser stands.
TEST(Parser, ACancelEndsALongArray)
{
    std::string text = "[";
    for (int i = 0; i < 100000; ++i) {
        text += "1 ";
    }
    ContentStream str(text + "] TJ");
    Parser parser(new Lexer(&str));
    std::atomic<int32_t> cancel{1};
    parser.setCancelFlag(&cancel);
    Object o;
    parser.getObj(&o);
    ASSERT_TRUE(o.isArray());
    EXPECT_LT(o.arrayGetLength(), 4096);
    o.free();
}

TEST(Parser, MixedDictionaryAndArrayNestingIsCapped)
{
    std::string text;
    for (int i = 0; i < 500; ++i) {
        text += i % 2 ? "[" : "<</K ";
    }
    // Unclosed: every level ends at the end of the stream.
    EXPECT_EQ(parse(text).substr(0, 7), "<</K [<");
    EXPECT_NE(parse(text).find("error"), std::string::npos);
}

// After ID no look-ahead token is read, so image bytes are never tokenised;
// the interpreter reads them from the stream and parsing resumes after.
TEST(Parser, InlineImageDataIsLeftToTheCaller)
{
    ContentStream str("BI /W 2 ID (\xff)EI Q");
    Parser parser(new Lexer(&str));
    std::vector<std::string> got;
    Object o;
    for (int i = 0; i < 3; ++i) {
        got.push_back(describe(*parser.getObj(&o)));
        o.free();
    }
    EXPECT_EQ(got, (std::vector<std::string>{"cmd:BI", "/W", "2"}));
    parser.getObj(&o);
    EXPECT_EQ(describe(o), "cmd:ID");
    o.free();
    // Four data bytes, then EI.
    std::string data;
    for (int i = 0; i < 4; ++i) {
        data += static_cast<char>(parser.getStream()->getChar());
    }
    EXPECT_EQ(data, "(\xff)E");
    parser.getStream()->getChar();  // I
    parser.getObj(&o);
    EXPECT_EQ(describe(o), "cmd:Q");
    o.free();
    parser.getObj(&o);
    EXPECT_TRUE(o.isEOF());
}

}  // namespace
