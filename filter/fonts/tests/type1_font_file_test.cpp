// The Type 1 clear-text reader against Latin Modern's AFM files and small programs.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "filter/fonts/font_encodings.h"
#include "filter/fonts/type1_font_file.h"
#include "font_program_files.h"

using namespace fontprog_test;

namespace {

// The expected values from one metrics file; codes that have no glyph are missing from the map.
struct Afm {
    std::string fontName;
    std::map<int, std::string> encoding;
};

Afm readAfm(const std::string& path)
{
    Afm afm;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("FontName ", 0) == 0)
            afm.fontName = line.substr(9);
        int code;
        char name[128];
        // A line such as "C 65 ; WX 750 ; N A ;" gives code 65 and name "A". The skipped width
        // does not count as a conversion, so a full match returns 2. Glyphs outside the encoding
        // carry code -1 and are left out. The limit of 127 leaves room for the terminator.
        if (std::sscanf(line.c_str(), "C %d ; WX %*s ; N %127s", &code, name) == 2 && code >= 0)
            afm.encoding[code] = name;
    }
    return afm;
}

}  // namespace

TEST(Type1FontFile, NamesAndEncodingsOfLatinModernMatchTheirMetrics)
{
    for (const char* font : {"lmr10", "lmb10", "lmtt10", "lmmi10", "lmsy10"}) {
        SCOPED_TRACE(font);
        std::string data = readFile(std::string(kLmType1Dir) + font + ".pfb");
        ASSERT_FALSE(data.empty());
        Afm afm = readAfm(std::string(kLmAfmDir) + font + ".afm");
        Type1FontFile reader(data.data(), static_cast<int>(data.size()));
        ASSERT_NE(reader.getName(), nullptr);
        EXPECT_EQ(afm.fontName, reader.getName());
        char** enc = reader.getEncoding();
        for (int code = 0; code < 256; ++code) {
            auto it = afm.encoding.find(code);
            SCOPED_TRACE(code);
            // A code that the metrics do not list must have a null entry in the reader, not the
            // name .notdef.
            if (it == afm.encoding.end())
                EXPECT_EQ(enc[code], nullptr);
            else
                EXPECT_STREQ(enc[code], it->second.c_str());
        }
    }
}

TEST(Type1FontFile, StandardEncodingOnTheFirstLineGivesTheWholeTable)
{
    // The reader stops at the encoding, so the order of these two lines decides whether the name
    // is found.
    std::string program = "/Encoding StandardEncoding def\n/FontName /Late def\n";
    Type1FontFile reader(program.data(), static_cast<int>(program.size()));
    EXPECT_EQ(reader.getName(), nullptr);  // the name after the encoding is not seen
    for (int code = 0; code < 256; ++code) {
        if (standardEncoding[code])
            EXPECT_STREQ(reader.getEncoding()[code], standardEncoding[code]);
        else
            EXPECT_EQ(reader.getEncoding()[code], nullptr);
    }
}

TEST(Type1FontFile, AnEncodingAfterTheHundredthLineStaysEmpty)
{
    std::string program = "/FontName /Deep def\n";
    for (int i = 0; i < 100; ++i)
        program += "% filler\n";
    program += "/Encoding 256 array\ndup 65 /A put\nreadonly def\n";
    Type1FontFile reader(program.data(), static_cast<int>(program.size()));
    EXPECT_STREQ(reader.getName(), "Deep");
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(reader.getEncoding()[code], nullptr);
}

TEST(Type1FontFile, EncodingLinesFollowTheirRules)
{
    struct Case {
        const char* line;
        int code;
        const char* name;
    } cases[] = {
        {"dup 65 /A put", 65, "A"},       {"  dup\t66\t/B put", 66, "B"},
        {"dup 300 /C put", 300, nullptr},  // above 255: ignored
        {"dup 67", 67, nullptr},           // ends after the digits
        {"dup 68 /D", 68, "D"},            // the line end is no part of the name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The line for code 69 comes after the end of the encoding in each program, so it must
        // have no effect whichever line stands before it.
        std::string program = std::string("/Encoding 256 array\n") + c.line + "\nreadonly def\ndup 69 /E put\n";
        Type1FontFile reader(program.data(), static_cast<int>(program.size()));
        // The encoding has 256 slots, so code 300 has none to look at. For that case the check of
        // code 69 remains.
        if (c.code <= 255) {
            if (c.name)
                EXPECT_STREQ(reader.getEncoding()[c.code], c.name);
            else
                EXPECT_EQ(reader.getEncoding()[c.code], nullptr);
        }
        EXPECT_EQ(reader.getEncoding()[69], nullptr);  // after "readonly def"
    }
}

TEST(Type1FontFile, KeywordsCutByTheEndOfTheDataAreNotSeen)
{
    // The data ends within the word "array". The name before it must still be read.
    std::string program = "/FontName /Cut def\n/Encoding 256 arr";
    Type1FontFile reader(program.data(), static_cast<int>(program.size()));
    EXPECT_STREQ(reader.getName(), "Cut");
    // Only the first five bytes, "/Font", are handed over although the buffer goes on, so the
    // reader has to respect the given length.
    Type1FontFile none(program.data(), 5);
    EXPECT_EQ(none.getName(), nullptr);
}

TEST(NextLine, SkipsBlankLinesAndStopsAtTheEnd)
{
    std::string text = "ab\r\n\n\ncd";
    const char* end = text.data() + text.size();
    // The four line-end characters after "ab" are skipped in one go, so the next line is "cd" at
    // offset 6.
    EXPECT_EQ(nextLine(text.data(), end), text.data() + 6);
    // The last line has no line end, and the result is end itself, never a position past it.
    EXPECT_EQ(nextLine(text.data() + 6, end), end);
    EXPECT_EQ(nextLine(end, end), end);
}
