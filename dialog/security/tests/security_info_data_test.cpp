// The tiling mark objects: reading and writing their dictionary form, the
// record the common library's drawers take, and the string list.

#include "dialog/security/security_info_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "common/stamp_marks.h"
#include "common/trust_mark_draw.h"
#include "dialog/model/pde_util.h"
#include "image_files.h"
#include "pdf_files.h"
#include "platform/cf/url.h"
#include "platform/gfx/context.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "test_support/temp_root.h"

namespace {

using dialog::model::PDEUtil;
using dialog::security::PDESecurityInfoData;
using dialog::security::PDESecurityStringInfoData;
using platform::cf::Array;
using platform::cf::Dict;
using platform::cf::Value;
using platform::gfx::Rect;

// The selectTextNo key is left out altogether when no select is given, because a missing key is a
// case of its own: the reader then falls back to textNo.
Value stringDict(int64_t textNo, const char* text, std::optional<int64_t> select = std::nullopt)
{
    Value d(Dict{{"textNo", Value(textNo)}, {"drawString", Value(text)}});
    if (select) {
        d.set("selectTextNo", Value(*select));
    }
    return d;
}

// A text stamp mark as the model stores one.
Value textMark(int64_t number)
{
    // The numbers differ from field to field where they can, so a value read into the wrong field
    // shows up. The last entry of the string list is a plain text, not a dictionary, and stands
    // for damaged stored data.
    return Value(Dict{
        {"markNo", Value(number)},
        {"markName", Value("Mark")},
        {"tilingType", Value(int64_t{1})},
        {"securityType", Value(int64_t{7})},
        {"previewPaperRect", Value(PDEUtil::NSStringFromFloatNSRect(Rect::make(0, 0, 300, 400)))},
        {"textAngle", Value(int64_t{30})},
        {"textDensity", Value(int64_t{3})},
        {"textDensityMax", Value(int64_t{6})},
        {"textColor", Value(int64_t{2})},
        {"lineHeight", Value(int64_t{4})},
        {"changeLeadText", Value(true)},
        {"fontName", Value("Helvetica")},
        {"fontSize", Value(int64_t{24})},
        {"underLineFlag", Value(false)},
        {"squareFlag", Value(true)},
        {"circleFlag", Value(false)},
        {"position", Value(int64_t{5})},
        {"tileSize", Value(int64_t{2})},
        {"frameRect", Value(PDEUtil::NSStringFromFloatNSRect(Rect::make(10, 20, 30, 40)))},
        {"securityStringInfoList",
         Value(Array{stringDict(1, "CONFIDENTIAL"), stringDict(32, "Second", 2), Value("not a string")})},
    });
}

TEST(SecurityInfoData, ADictionaryReadsIntoTheRecord)
{
    PDESecurityInfoData mark(textMark(31));
    // Three list entries go in and two come out: the plain text entry is dropped without spoiling
    // the entries before it. The check is fatal because the code below follows the list's
    // pointers.
    ASSERT_EQ(mark.securityStringInfoCount(), 2U);
    const _TilingSecurityInfo* r = mark.tilingSecurityInfo();
    EXPECT_EQ(r->markNo, 31);
    EXPECT_STREQ(r->markName, "Mark");
    EXPECT_EQ(r->tilingType, 1);
    EXPECT_EQ(r->securityType, 7U);
    EXPECT_EQ(r->previewPaperRect, Rect::make(0, 0, 300, 400));
    EXPECT_EQ(r->angle, 30);
    EXPECT_EQ(r->density, 3);
    EXPECT_EQ(r->densityMax, 6);
    EXPECT_EQ(r->colorNo, 2);
    EXPECT_EQ(r->strBlank, 4);
    // The dictionary has no alpha entry, so the record holds 0 here. PDETilingSecurityInfo works
    // the alpha out from the density range when it hands out a record.
    EXPECT_EQ(r->alpha, 0);
    EXPECT_EQ(r->isChangeString, 1);
    EXPECT_STREQ(r->fontInfo.fontName, "Helvetica");
    EXPECT_EQ(r->fontInfo.fontSize, 24);
    EXPECT_EQ(r->fontInfo.isSquare, 1);
    EXPECT_EQ(r->fontInfo.isUnderLine, 0);
    EXPECT_EQ(r->fontInfo.systemEncoding, 0x08000100U);
    EXPECT_EQ(r->settingInfo.position, 5);
    EXPECT_EQ(r->settingInfo.tileSize, 2);
    EXPECT_EQ(r->settingInfo.frameRect, Rect::make(10, 20, 30, 40));
    EXPECT_EQ(r->stringCount, 2);
    // The record gives its strings as a linked list closed by a null next, and stringCount has to
    // agree with its length. Each pointer is asserted before it is followed.
    ASSERT_NE(r->stringList, nullptr);
    EXPECT_EQ(r->stringList->textNo, 1);
    EXPECT_STREQ(r->stringList->drawString, "CONFIDENTIAL");
    ASSERT_NE(r->stringList->next, nullptr);
    EXPECT_STREQ(r->stringList->next->drawString, "Second");
    EXPECT_EQ(r->stringList->next->next, nullptr);
    // Without "selectTextNo" the selected text is the text number.
    EXPECT_EQ(mark.selectTextNoAtIndex(0), "1");
    // The second string has textNo 32 but selectTextNo 2, so "2" proves that the stored key wins
    // over the fallback. An index past the end gives no value.
    EXPECT_EQ(mark.selectTextNoAtIndex(1), "2");
    EXPECT_EQ(mark.selectTextNoAtIndex(2), std::nullopt);
}

TEST(SecurityInfoData, OnlyUserMarksStoreTheirStrings)
{
    // 31 is the first number the tiling model gives to a user mark, and 12 lies below that range.
    // The same content under both numbers shows that the number alone decides whether the string
    // list is written.
    for (const int64_t number : {12, 31}) {
        SCOPED_TRACE(number);
        const Value written = PDESecurityInfoData(textMark(number)).securityInfoDictionary();
        const Value* list = written.find("securityStringInfoList");
        ASSERT_EQ(list != nullptr, number == 31);
        if (list != nullptr) {
            // The plain text entry was dropped on reading, so it is not written back. The selected
            // text goes out as an integer, although selectTextNoAtIndex returns it as text.
            ASSERT_EQ(list->asArray()->size(), 2U);
            EXPECT_EQ(*(*list->asArray())[0].find("drawString"), Value("CONFIDENTIAL"));
            EXPECT_EQ(*(*list->asArray())[1].find("selectTextNo"), Value(int64_t{2}));
        }
        // What is written reads back as the same mark.
        EXPECT_EQ(PDESecurityInfoData(written).securityInfoDictionary(), written);
        // The flags must come back as booleans, not as the 0 and 1 of the record, and a false flag
        // is still written: a missing key would give a null pointer here.
        EXPECT_EQ(*written.find("changeLeadText"), Value(true));
        EXPECT_EQ(*written.find("circleFlag"), Value(false));
    }
}

TEST(SecurityInfoData, SettersConvertByTheKindOfTheValue)
{
    // One value goes through three setters, and nullopt means that the getter has nothing to
    // return. Text is read as a whole number: "45.7" gives 45, and " -30.9x" gives -30 with the
    // leading space and the trailing x ignored. A numeric 45.7 keeps its fraction. An array has no
    // number in it, and 1e300 is beyond what a float can hold.
    const struct {
        const char* name;
        Value value;
        std::optional<double> angle;
        std::optional<double> number;
    } cases[] = {
        {"a text angle is truncated", Value("45.7"), 45, 45},
        {"a number is kept", Value(45.7), 45.7, 45.7},
        {"a negative text", Value(" -30.9x"), -30, -30},
        {"an array unsets", Value(Array{}), std::nullopt, std::nullopt},
        {"a number past float unsets", Value(1e300), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PDESecurityInfoData mark;
        mark.setAngle(&c.value);
        mark.setColorNo(&c.value);
        mark.setDensityMax(&c.value);
        EXPECT_EQ(mark.angle(), c.angle);
        EXPECT_EQ(mark.colorNo(), c.number);
        EXPECT_EQ(mark.densityMax(), c.number);
        // The getter keeps 45.7 as a double while the expected record value is narrowed to float,
        // so the comparison allows for rounding. Rows that unset the angle have nothing to
        // compare.
        if (c.angle) {
            EXPECT_FLOAT_EQ(mark.tilingSecurityInfo()->angle, static_cast<float>(*c.angle));
        }
    }
    PDESecurityInfoData mark;
    const Value six(int64_t{6});
    mark.setDensityMax(&six);
    // Null means different things to the two setters: setDensityMax ignores it and keeps 6, while
    // setDensity clears the value. The record cannot express a missing density, so it shows 0.
    mark.setDensityMax(nullptr);
    EXPECT_EQ(mark.densityMax(), 6);
    mark.setDensity(&six);
    mark.setDensity(nullptr);
    EXPECT_EQ(mark.density(), std::nullopt);
    EXPECT_EQ(mark.tilingSecurityInfo()->density, 0);
}

TEST(SecurityInfoData, TextsThatDoNotFitLeaveTheirFieldsEmpty)
{
    // The lengths count bytes, and the accented letter takes two. The name is 261 + 2 = 263 bytes,
    // the longest that is kept, and one more x makes it too long. The URL prefix has 17
    // characters, so 17 + 238 = 255 is the longest file name kept. The last text is 262 + 2 + 36 =
    // 300 bytes.
    const std::string name263 = std::string(261, 'n') + "\xC3\xA9";
    const std::string name264 = name263 + "x";
    const std::string file255 = "file://localhost/" + std::string(238, 'f');
    const std::string text300 = std::string(262, 't') + "\xC3\xA9" + std::string(36, 'u');
    const struct {
        std::string name;
        std::string file;
        bool nameKept;
        bool fileKept;
    } cases[] = {{name263, file255, true, true}, {name264, file255 + "x", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        PDESecurityInfoData mark(textMark(31));
        const Value name(c.name);
        const Value file(c.file);
        mark.setMarkName(&name);
        mark.setFileName(&file);
        // The font name has the same 255-byte limit as the file name, so the same text serves for
        // both.
        mark.setFontName(&file);
        const _TilingSecurityInfo* r = mark.tilingSecurityInfo();
        // A name that is too long is emptied, not shortened, since a shortened file or font name
        // would mean something else. Drawn strings are treated differently, as the end of this
        // test shows.
        EXPECT_EQ(std::string(r->markName), c.nameKept ? c.name : "");
        EXPECT_EQ(std::string(r->fileName), c.fileKept ? c.file : "");
        EXPECT_EQ(std::string(r->fontInfo.fontName), c.fileKept ? c.file : "");
    }
    // A string past its record is cut on a character boundary.
    PDESecurityStringInfoData string;
    // The accented letter takes bytes 263 and 264 of the text. Keeping only its first byte would
    // leave invalid UTF-8, so the cut falls before it and 262 bytes remain.
    string.setTextString(text300);
    EXPECT_EQ(std::string(string.securityStringInfo()->drawString), std::string(262, 't'));
}

TEST(SecurityInfoData, TheStringListKeepsItsOrder)
{
    PDESecurityInfoData mark;
    EXPECT_EQ(mark.tilingSecurityInfo()->stringCount, 0);
    EXPECT_EQ(mark.tilingSecurityInfo()->stringList, nullptr);
    mark.addSecurityStringInfo(PDESecurityStringInfoData(stringDict(1, "one")));
    mark.addSecurityStringInfo(PDESecurityStringInfoData(stringDict(2, "two")));
    // Index 5 is past the end of a list of two, so "three" is appended. With "zero" then put at
    // the front, the order is zero, one, two, three.
    mark.insertSecurityStringInfo(PDESecurityStringInfoData(stringDict(3, "three")), 5);
    mark.insertSecurityStringInfo(PDESecurityStringInfoData(stringDict(0, "zero")), 0);
    ASSERT_EQ(mark.securityStringInfoCount(), 4U);
    EXPECT_EQ(mark.securityStringInfoDataAtIndex(0)->textString(), "zero");
    EXPECT_EQ(mark.securityStringInfoDataAtIndex(3)->textString(), "three");
    EXPECT_EQ(mark.securityStringInfoDataAtIndex(4), nullptr);
    EXPECT_EQ(mark.securityStringInfoAtIndex(4), nullptr);
    EXPECT_STREQ(mark.securityStringInfoAtIndex(1)->drawString, "one");
    // Removing at index 9 does nothing. Removing at 0 takes "zero" away and moves the others down,
    // so index 2 below is "three".
    mark.removeSecurityStringInfoAtIndex(9);
    mark.removeSecurityStringInfoAtIndex(0);
    const Value seven(int64_t{7});
    mark.setSecurityStringInfoSelectTextNo(&seven, 2);
    EXPECT_EQ(mark.selectTextNoAtIndex(2), "7");
    EXPECT_EQ(mark.securityStringInfoCount(), 3U);
    mark.removeAllSecurityStringInfo();
    EXPECT_EQ(mark.securityStringInfoCount(), 0U);
}

TEST(SecurityInfoData, ARecordFillsAnObjectThatGivesTheSameRecord)
{
    PDESecurityInfoData mark(textMark(40));
    // This copies the struct but not the strings: its stringList still points to the nodes of the
    // source record. The checks below therefore compare only values held in the struct itself.
    const _TilingSecurityInfo original = *mark.tilingSecurityInfo();
    PDESecurityInfoData copy;
    copy.setTilingSecurityInfo(mark.tilingSecurityInfo());
    // A null record is ignored, so what the call before it filled in has to survive.
    copy.setTilingSecurityInfo(nullptr);
    const _TilingSecurityInfo* again = copy.tilingSecurityInfo();
    EXPECT_EQ(again->markNo, original.markNo);
    EXPECT_STREQ(again->markName, original.markName);
    EXPECT_EQ(again->angle, original.angle);
    EXPECT_EQ(again->fontInfo.fontSize, original.fontInfo.fontSize);
    EXPECT_EQ(again->settingInfo.frameRect, original.settingInfo.frameRect);
    EXPECT_EQ(again->stringCount, 2);
    EXPECT_STREQ(again->stringList->next->drawString, "Second");
    // The selected text 2 of the second string does not pass through the record. The copy falls
    // back to textNo, which is 32.
    EXPECT_EQ(copy.selectTextNoAtIndex(1), "32");
}

TEST(SecurityInfoData, RecordsAreDrawnByTheCommonDrawers)
{
    PDESecurityInfoData mark(textMark(31));
    const auto context = platform::gfx::Context::createRecording();
    EXPECT_EQ(drawTilingStampMark(context.get(), mark.tilingSecurityInfo()), 0);
    const Value trustTile(int64_t{1});
    mark.setTilingType(&trustTile);
    EXPECT_EQ(drawTilingTrustMark(context.get(), mark.tilingSecurityInfo()), 0);

    // A font name that does not fit is emptied, and refused.
    const Value longFont(std::string(256, 'f'));
    // 256 bytes is one more than the field takes.
    mark.setFontName(&longFont);
    EXPECT_EQ(drawTilingStampMark(context.get(), mark.tilingSecurityInfo()), -20);
    // So is a picture mark's file name.
    PDESecurityInfoData picture(textMark(32));
    const Value png(int64_t{5});
    const Value longFile("file://localhost/" + std::string(300, 'p'));
    // The mark has to become a picture mark first, or the drawer would have no reason to look at
    // the file name. The separate code -17 tells this refusal from the font's -20.
    picture.setSecurityType(&png);
    picture.setFileName(&longFile);
    EXPECT_EQ(drawTilingStampMark(context.get(), picture.tilingSecurityInfo()), -17);
}

// Fills the page's media box (0, 0, 40, 20) with blue.
int fillBlue(platform::gfx::Context& ctx, const std::string&, int, bool (*)(void*), void*)
{
    // The unnamed parameters are there because the function must have the type that
    // setPDFPageDrawer takes. The colour is not checked, only that a page counts as drawn.
    ctx.setFillColor({0, 0, 1, 1});
    ctx.fillRect(Rect::make(0, 0, 40, 20));
    return platform::gfx::kPDFPageDrawn;
}

TEST(SecurityInfoData, PicturesLoadByTheirType)
{
    const test_support::TempRoot root;
    const std::filesystem::path& folder = root.dir();
    // Six pixels of four bytes make 24 bytes, and a row of three pixels takes the 12 bytes passed
    // below. The JPEG likewise needs 5 * 4 * 3 = 60 bytes. The widths 3, 5 and 40 all differ, so a
    // width tells which file was loaded.
    const std::vector<uint8_t> pixels(3 * 2 * 4, 0xFF);
    ASSERT_TRUE(platform::gfx::writePNGFile((folder / "p.png").string(), pixels.data(), 3, 2, 12,
                                            platform::gfx::PixelLayout::RGBAPremultipliedLast));
    image_files::writeAll(folder / "j.jpg", image_files::encodeJpeg(5, 4, 3, std::vector<uint8_t>(60, 0x40)));
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    // The page inherits its media box from this node, and its width of 40 becomes the picture's
    // width. The content stream can stay empty because fillBlue does the drawing.
    b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 40 20] >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
    b.stream(4, "", "");
    b.write(folder / "d.pdf");

    // The type has to match the file's content: the PNG loads as 5 but not as 6 or 4. Type 0 still
    // loads the JPEG. A missing file gives no picture and no failure.
    const struct {
        const char* file;
        int64_t type;
        int width;  // 0: no picture
    } cases[] = {{"p.png", 5, 3},    {"j.jpg", 6, 5},  {"p.png", 6, 0}, {"j.jpg", 0, 5},
                 {"none.png", 5, 0}, {"d.pdf", 4, 40}, {"p.png", 4, 0}};
    // The drawer is shared by the whole process, so it is taken away again after the loop.
    platform::gfx::setPDFPageDrawer(&fillBlue);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        PDESecurityInfoData mark;
        const Value file(platform::cf::fileURLFromPath((folder / c.file).string()));
        const Value type(c.type);
        mark.setFileName(&file);
        mark.setSecurityType(&type);
        const auto image = mark.markImage();
        EXPECT_EQ(image != nullptr ? image->width() : 0, c.width);
    }
    // Without a page drawer a PDF gives no picture.
    platform::gfx::setPDFPageDrawer(nullptr);
    // File and type are those of the row that gave a width of 40, so the missing drawer is the
    // only difference.
    PDESecurityInfoData pdf;
    const Value file(platform::cf::fileURLFromPath((folder / "d.pdf").string()));
    const Value type(int64_t{4});
    pdf.setFileName(&file);
    pdf.setSecurityType(&type);
    EXPECT_EQ(pdf.markImage(), nullptr);
}

}  // namespace
