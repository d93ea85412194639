// The compact font converters checked by loading their output in FreeType
// and comparing every glyph with FreeType's reading of the source program.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "filter/fonts/type1c_font_file.h"
#include "font_program_files.h"

using namespace fontprog_test;
using platform::text::FontProgram;

namespace {

constexpr const char* kLmOtfDir = "/usr/share/texmf/fonts/opentype/public/lm/";

// The converter works on cff, while otf supplies the outlines that its output is compared with.
struct Source {
    std::string cff;
    std::unique_ptr<FontProgram> otf;  // FreeType's reading of the original
};

// The otf member may come back null when the font cannot be loaded, so the tests assert it before
// use.
Source source(const std::string& font)
{
    Source s;
    s.cff = readFile(fixture(font + ".cff"));
    std::string otf = readFile(kLmOtfDir + font + ".otf");
    s.otf = FontProgram::load(bytesOf(otf));
    return s;
}

}  // namespace

TEST(Type1CConvert, Type1OutputLoadsWithTheSourceOutlines)
{
    for (const char* font : {"lmroman10-regular", "lmsans10-bold"}) {
        SCOPED_TRACE(font);
        Source src = source(font);
        ASSERT_TRUE(src.otf);
        Type1CFontFile reader(src.cff.data(), static_cast<int>(src.cff.size()));
        ASSERT_TRUE(reader.isOk());
        std::string out;
        reader.convertToType1(appendTo, &out);
        auto t1 = FontProgram::load(bytesOf(out));
        ASSERT_TRUE(t1) << out.substr(0, 2000);
        EXPECT_EQ(t1->format(), "Type 1");
        EXPECT_EQ(t1->postScriptName(), reader.getName());
        ASSERT_EQ(t1->glyphCount(), src.otf->glyphCount());
        // Glyph 0, .notdef, is left out. The others are matched by name, so the Type 1 output may
        // order its glyphs differently from the source.
        for (int gid = 1; gid < src.otf->glyphCount(); ++gid) {
            std::string name = src.otf->glyphName(gid);
            SCOPED_TRACE(name);
            auto want = src.otf->outline(gid);
            auto got = t1->outline(t1->nameIndex(name));
            ASSERT_TRUE(want && got);
            expectSameShape(*want, *got, 1);
        }
    }
}

TEST(Type1CConvert, EachType0DescendantLoadsWithTheSourceOutlines)
{
    Source src = source("lmroman10-regular");
    ASSERT_TRUE(src.otf);
    Type1CFontFile reader(src.cff.data(), static_cast<int>(src.cff.size()));
    std::string out;
    reader.convertToType0("LMR", appendTo, &out);
    // Rounds up to whole blocks of 256: 256 glyphs give one block and 257 give two.
    int nBlocks = (src.otf->glyphCount() + 255) / 256;
    size_t from = 0;
    for (int block = 0; block < nBlocks; ++block) {
        SCOPED_TRACE(block);
        // The search resumes where the last block ended, so each pass finds the next descendant
        // font.
        size_t start = out.find("16 dict begin\n", from);
        size_t end = out.find("cleartomark\n", start);
        ASSERT_NE(end, std::string::npos);
        from = end;
        // The fonts embedded in a Type 0 program have no header of their own, and FreeType knows a
        // Type 1 font by such a first line. The 12 added to end takes in "cleartomark" and its
        // line end.
        std::string font = "%!FontType1-1.0: LMR\n" + out.substr(start, end + 12 - start);
        auto t1 = FontProgram::load(bytesOf(font));
        ASSERT_TRUE(t1);
        for (int j = 0; j < 256 && block * 256 + j < src.otf->glyphCount(); ++j) {
            char name[16];
            // Names restart in each block: c0a in block 1 stands for glyph 256 + 10 = 266. The
            // last block may have fewer than 256 source glyphs, which the loop condition allows
            // for.
            std::snprintf(name, sizeof(name), "c%02x", j);
            auto want = src.otf->outline(block * 256 + j);
            auto got = t1->outline(t1->nameIndex(name));
            ASSERT_TRUE(want && got) << name;
            expectSameShape(*want, *got, 1);
        }
    }
    EXPECT_NE(out.find("/FDepVector [\n/LMR_00 findfont\n"), std::string::npos);
    EXPECT_NE(out.find("/FontType 0 def\n"), std::string::npos);
}

TEST(Type1CConvert, CIDType0OutputLoadsWithTheSourceOutlinesByCID)
{
    Source src = source("lmsans10-bold");
    ASSERT_TRUE(src.otf);
    Type1CFontFile reader(src.cff.data(), static_cast<int>(src.cff.size()));
    std::string out;
    reader.convertToCIDType0("LMSansCID", appendTo, &out);
    auto cid = FontProgram::load(bytesOf(out));
    ASSERT_TRUE(cid) << out.substr(0, 3000);
    EXPECT_EQ(cid->format(), "CID Type 1");
    Type1CTopDict top;
    // The charset position comes from the top dictionary, so this has to be read before
    // readCharset.
    reader.readTopDict(&top);
    Type1CCharset charset = reader.readCharset(top.charset, src.otf->glyphCount());
    for (int gid = 1; gid < charset.count; ++gid) {
        SCOPED_TRACE(gid);
        auto want = src.otf->outline(gid);
        // The output is addressed by CID and not by glyph order; the charset id of each source
        // glyph is used as its CID.
        auto got = cid->outline(charset.ids[gid]);
        ASSERT_TRUE(want && got);
        expectSameShape(*want, *got, 1);
    }
}

TEST(Type1CConvert, DeltaLinesNeverOverrunTheirBuffer)
{
    // Written out, 48 such numbers need far more than 256 characters, so none of the sizes below
    // can hold the full array.
    double ops[48];
    for (double& op : ops)
        op = -12345.678;
    for (int size : {256, 40, 12}) {
        SCOPED_TRACE(size);
        char buf[256];
        // The filler leaves no zero byte in the buffer, so the length check below holds only if
        // the function writes the terminator itself.
        std::memset(buf, 'x', sizeof(buf));
        int n = Type1CFontFile::getDeltaReal(buf, size, "StemSnapH", ops, 48);
        EXPECT_LT(n, size);
        EXPECT_EQ(std::strlen(buf), static_cast<size_t>(n));
        // A result of 0 means that not even a shortened array fitted. Otherwise the text must
        // close properly with the six characters of "] def" and its line end, even when values
        // were left out.
        if (n > 0) {
            EXPECT_EQ(std::string(buf + n - 6), "] def\n");
        }
        n = Type1CFontFile::getDeltaInt(buf, size, "BlueValues", ops, 48);
        EXPECT_LT(n, size);
    }
    char buf[256];
    // The input holds differences and the output their running totals: -10, then -10 + 10 = 0,
    // then 500, then 520.
    double small[] = {-10, 10, 500, 20};
    Type1CFontFile::getDeltaInt(buf, sizeof(buf), "BlueValues", small, 4);
    EXPECT_STREQ(buf, "/BlueValues [-10 0 500 520] def\n");
}
