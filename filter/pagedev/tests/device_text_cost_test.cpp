// What real documents' text costs through the whole device: embedded
// TrueType glyphs registered once and placed after, at the bytes of the same
// text in a standard font; fonts that share a tag and a name but not their
// encoding keep their glyphs apart; Type 3 bitmap glyphs registered once at
// text size, placed where their masks would be drawn, and bounded at
// display size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "documents.h"
#include "filter/jobrun/job_globals.h"
#include "pdf_files.h"
#include "test_support/harness_files.h"
#include "test_support/temp_root.h"

using device_test::DeviceTest;
using pagedev_documents::pages;

namespace {

constexpr const char* kRc3 = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";
constexpr const char* kDejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

// Fifty lines of office text at 11 points.
std::string officeText(const std::string& font)
{
    static const char* const kWords[] = {"the",   "quick",  "brown",    "printer", "queue",  "paper",   "tray",
                                         "pages", "office", "document", "status",  "report", "meeting", "of"};
    std::string content = "BT /" + font + " 11 Tf 13.5 TL 60 790 Td\n";
    uint32_t seed = 7;
    for (int line = 0; line < 50; ++line) {
        std::string text;
        while (text.size() < 80) {
            seed = seed * 1103515245u + 12345u;
            text += std::string(text.empty() ? "" : " ") + kWords[(seed >> 16) % std::size(kWords)];
        }
        content += "(" + text + ") '\n";
    }
    return content + "ET\n";
}

// Font object 10: DejaVu Serif embedded whole (FontFile2, object 12), its
// descriptor (11) with the font's own box, far wider than its letters, as
// office suites write it; encoding as given.
void dejaVuSerif(pdf_files::PdfBuilder& pdf, int num, const std::string& encoding)
{
    std::string widths;
    for (int c = 32; c <= 126; ++c)
        widths += "600 ";
    pdf.object(num, "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSerif /FirstChar 32 /LastChar 126 /Widths [" +
                        widths + "] /Encoding " + encoding + " /FontDescriptor 11 0 R >>");
    pdf.object(11, "<< /Type /FontDescriptor /FontName /DejaVuSerif /Flags 32 /FontBBox [-770 -347 2105 1109] "
                   "/Ascent 928 /Descent -236 /ItalicAngle 0 /StemV 80 /CapHeight 729 /FontFile2 12 0 R >>");
    const std::string font = test_support::readTextFile(kDejaVuSerif);
    pdf.stream(12, "/Length1 " + std::to_string(font.size()) + " /Filter /FlateDecode", pdf_files::deflate(font));
}

// A Type 3 font as TeX writes bitmap fonts: each glyph one 24 x 32 image
// mask, glyph space 0.0208 em a unit; "d1" (shapes) or "d0" (coloured).
// Codes 97 (a frame), 98 (a bar) and 99 (a cross).
void bitmapFont(pdf_files::PdfBuilder& pdf, int num, const char* metrics)
{
    std::map<char, std::string> rows;
    for (int y = 0; y < 32; ++y) {
        const bool edge = y < 3 || y > 28;
        rows['a'] += edge ? std::string("\xFF\xFF\xFF", 3) : std::string("\xE0\x00\x07", 3);
        rows['b'] += std::string("\x00\xFF\x00", 3);
        rows['c'] += y >= 14 && y < 18 ? std::string("\xFF\xFF\xFF", 3) : std::string("\x01\xFF\x80", 3);
    }
    std::string procs;
    for (const auto& [code, bits] : rows) {
        const int proc = num + 1 + (code - 'a');
        pdf.stream(proc, "",
                   std::string("30 0 ") + metrics + " q 24 0 0 32 0 -6 cm BI /W 24 /H 32 /IM true /BPC 1 /D [1 0] ID " +
                       bits + " EI Q");
        procs += std::string("/") + code + " " + std::to_string(proc) + " 0 R ";
    }
    pdf.object(num, "<< /Type /Font /Subtype /Type3 /FontBBox [0 -6 24 26] /FontMatrix [0.0208 0 0 0.0208 0 0] "
                    "/CharProcs << " +
                        procs +
                        ">> /Encoding << /Type /Encoding /Differences [97 /a /b /c] >> /FirstChar 97 /LastChar 99 "
                        "/Widths [30 30 30] /Resources << >> >>");
}

class DeviceTextCost : public DeviceTest {
protected:
    // The document through a whole device; the decoded lines.
    std::vector<std::string> print(const pdf_files::PdfBuilder& pdf, std::string* err = nullptr)
    {
        const auto path = root_.dir() / ("doc" + std::to_string(++documents_) + ".pdf");
        pdf.write(path);
        filter::params::PrintParameter params(kRc3);
        auto job = makeJob(model());
        globalVPParams = job.get();
        GString name(path.c_str());
        PDFReference doc(&name, nullptr, nullptr, &params);
        EXPECT_TRUE(doc.isOk());
        if (err != nullptr) {
            testing::internal::CaptureStderr();
        }
        {
            filter::pagedev::KLXPageOutputDev dev(documentSetup(*job, doc, params));
            EXPECT_TRUE(dev.isOk());
            doc.ProcessingPages(&dev, 1, doc.GetNumPages(), job->getResolution(), 0);
        }
        if (err != nullptr) {
            *err = testing::internal::GetCapturedStderr();
        }
        globalVPParams = nullptr;
        blocks_ = test_support::decodeKLXPage(stream_).blocks;
        return decoded();
    }

    static size_t count(const std::vector<std::string>& lines, const std::string& prefix)
    {
        size_t n = 0;
        for (const std::string& l : lines)
            n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    test_support::TempRoot root_;
    int documents_ = 0;
    std::vector<test_support::KLXPageBlock> blocks_;
};

// The numbers of a decoded line's "a;b;c" parameters.
std::vector<long> numbers(const std::string& line)
{
    std::vector<long> out;
    const size_t space = line.find(' ');
    if (space == std::string::npos)
        return out;
    const std::string text = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find(';', at), text.size());
        out.push_back(std::atol(text.substr(at, end - at).c_str()));
        at = end + 1;
    }
    return out;
}

}  // namespace

TEST_F(DeviceTextCost, EmbeddedTrueTypeTextIsRegisteredOnceAGlyphAndCostsWhatAStandardFontCosts)
{
    pdf_files::PdfBuilder embedded = pages({{officeText("F1"), "<< /Font << /F1 10 0 R >> >>"}});
    dejaVuSerif(embedded, 10, "/WinAnsiEncoding");
    const std::vector<std::string> lines = print(embedded);
    const size_t embeddedBytes = stream_.size();

    const std::string text = officeText("F1");
    std::set<char> distinct;
    size_t characters = 0;
    for (size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
        for (size_t i = open + 1; text[i] != ')'; ++i, ++characters)
            distinct.insert(text[i]);
    }
    EXPECT_EQ(count(lines, "bi{"), 0u);
    EXPECT_EQ(count(lines, "db{"), distinct.size());
    EXPECT_EQ(count(lines, "dbI ") + count(lines, "dbF "), characters);

    pdf_files::PdfBuilder standard = pages({{text, "<< /Font << /F1 10 0 R >> >>"}});
    standard.object(10, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>");
    print(standard);
    const size_t standardBytes = stream_.size();
    EXPECT_LE(std::abs(static_cast<double>(embeddedBytes) - static_cast<double>(standardBytes)),
              0.1 * static_cast<double>(standardBytes))
        << embeddedBytes << " bytes embedded, " << standardBytes << " in Times";
}

TEST_F(DeviceTextCost, OneGlyphInTwoFontsOfOneTagAndNameButOtherEncodingsIsRegisteredTwice)
{
    // Page 1's F1 shows code 65 as "A", page 2's F1 (another font object of
    // the same name and program) as "B".
    pdf_files::PdfBuilder pdf = pages({{"BT /F1 11 Tf 72 700 Td (AAA) Tj ET", "<< /Font << /F1 10 0 R >> >>"},
                                       {"BT /F1 11 Tf 72 700 Td (AAA) Tj ET", "<< /Font << /F1 13 0 R >> >>"}});
    dejaVuSerif(pdf, 10, "/WinAnsiEncoding");
    std::string widths;
    for (int c = 32; c <= 126; ++c)
        widths += "600 ";
    pdf.object(13, "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSerif /FirstChar 32 /LastChar 126 /Widths [" +
                       widths +
                       "] /Encoding << /BaseEncoding /WinAnsiEncoding /Differences [65 /B] >> /FontDescriptor 11 0 R "
                       ">>");
    const std::vector<std::string> lines = print(pdf);
    std::vector<long> identifiers;
    for (const std::string& l : lines)
        if (l.rfind("db{", 0) == 0)
            identifiers.push_back(numbers(l).at(1));
    ASSERT_EQ(identifiers.size(), 2u);
    EXPECT_NE(identifiers[0], identifiers[1]);
    EXPECT_EQ(count(lines, "dbI ") + count(lines, "dbF "), 6u);
    std::vector<std::vector<uint8_t>> glyphs;
    for (const auto& b : blocks_)
        if (b.mnemonic.rfind("db{", 0) == 0)
            glyphs.push_back(b.data);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_NE(glyphs[0], glyphs[1]);
}

TEST_F(DeviceTextCost, Type3BitmapGlyphsAreRegisteredOnceAndPlacedWhereTheirMasksWouldBe)
{
    // T1 is a shape font (d1), T2 the same glyphs coloured (d0), which the
    // device draws as masks every time; both show "a" at the same place.
    pdf_files::PdfBuilder pdf = pages({{"BT /T1 10 Tf 72 700 Td (abcabcabc) Tj 0 -20 Td (cab) Tj ET\n"
                                        "BT /T1 10 Tf 300 500 Td (a) Tj ET BT /T2 10 Tf 300 500 Td (a) Tj ET",
                                        "<< /Font << /T1 20 0 R /T2 30 0 R >> >>"}});
    bitmapFont(pdf, 20, "0 -6 24 26 d1");
    bitmapFont(pdf, 30, "0 d0");
    const std::vector<std::string> lines = print(pdf);
    EXPECT_EQ(count(lines, "db{"), 3u);
    EXPECT_EQ(count(lines, "dbI ") + count(lines, "dbF "), 13u);
    EXPECT_EQ(count(lines, "srI"), 1u);  // the coloured one
    // The last placement of T1 and T2's mask: the same corner.
    long placedX = 0, placedY = 0, maskX = 0, maskY = 0, x = 0, y = 0;
    for (const std::string& l : lines) {
        if (l.rfind("X ", 0) == 0)
            x = numbers(l).at(0);
        else if (l.rfind("Y ", 0) == 0)
            y = numbers(l).at(0);
        else if (l.rfind("dbI ", 0) == 0 || l.rfind("dbF ", 0) == 0)
            placedX = x, placedY = y;
        else if (l.rfind("srI ", 0) == 0)
            maskX = x, maskY = y;
    }
    // Within the dot a glyph's own rounding may differ by.
    EXPECT_LE(std::labs(placedX - maskX), 1);
    EXPECT_LE(std::labs(placedY - maskY), 1);
    // The registered bitmaps are the glyphs drawn at the job's resolution,
    // inked as their masks are.
    for (const auto& b : blocks_) {
        if (b.mnemonic.rfind("db{", 0) != 0)
            continue;
        EXPECT_TRUE(b.decoded);
        size_t ink = 0;
        for (uint8_t v : b.data)
            ink += static_cast<size_t>(__builtin_popcount(v));
        EXPECT_GT(ink, 100u);
    }
}

TEST_F(DeviceTextCost, Type3GlyphsOfTwoMasksOrOfPathsAreDrawnByTheirProceduresEveryTime)
{
    const std::string mask = "BI /W 8 /H 8 /IM true /BPC 1 /D [1 0] ID " + std::string(8, '\x3C') + " EI";
    pdf_files::PdfBuilder pdf = pages({{"BT /T1 10 Tf 72 700 Td (aabbcc) Tj ET", "<< /Font << /T1 20 0 R >> >>"}});
    pdf.stream(21, "", "30 0 0 0 24 32 d1 q 24 0 0 16 0 0 cm " + mask + " Q q 24 0 0 16 0 16 cm " + mask + " Q");
    pdf.stream(22, "", "30 0 0 0 24 32 d1 2 2 20 28 re f");
    pdf.stream(23, "", "30 0 0 0 24 32 d1 q 24 0 0 32 0 0 cm " + mask + " Q");
    pdf.object(20, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 24 32] /FontMatrix [0.0208 0 0 0.0208 0 0] "
                   "/CharProcs << /a 21 0 R /b 22 0 R /c 23 0 R >> /Encoding << /Type /Encoding /Differences [97 /a "
                   "/b /c] >> /FirstChar 97 /LastChar 99 /Widths [30 30 30] /Resources << >> >>");
    const std::vector<std::string> lines = print(pdf);
    EXPECT_EQ(count(lines, "db{"), 1u);                          // "c" alone
    EXPECT_EQ(count(lines, "dbI ") + count(lines, "dbF "), 2u);  // both "c"
    EXPECT_EQ(count(lines, "srI"), 4u);                          // two masks, twice
    EXPECT_EQ(count(lines, "drpG"), 2u);                         // the path, twice
}

TEST_F(DeviceTextCost, DisplaySizeType3GlyphsCostTheirPartOfThePageOnly)
{
    // Thirty glyphs at 600 points (most of them off the page), at 300 points
    // turned 30 degrees, and at 200 points upright in a quarter turn.
    const std::string line = "(abcabcabcabcabcabcabcabcabcabc) Tj";
    pdf_files::PdfBuilder pdf = pages({{"BT /T1 600 Tf 20 560 Td " + line +
                                            " ET\n"
                                            "BT /T1 300 Tf 0.866 0.5 -0.5 0.866 120 300 Tm " +
                                            line +
                                            " ET\n"
                                            "BT /T1 200 Tf 0 1 -1 0 560 60 Tm " +
                                            line + " ET",
                                        "<< /Font << /T1 20 0 R >> >>"}});
    bitmapFont(pdf, 20, "0 -6 24 26 d1");
    std::string err;
    const std::vector<std::string> lines = print(pdf, &err);
    EXPECT_LT(stream_.size(), 2u * 1024 * 1024);
    EXPECT_EQ(err.find("left out"), std::string::npos) << err;
    // Too large for the glyph memory: sent as masks, never registered.
    EXPECT_EQ(count(lines, "db{"), 0u);
    EXPECT_GT(count(lines, "srI"), 0u);
    // Every mask sent lies on the sheet.
    long x = 0, y = 0;
    for (const std::string& l : lines) {
        if (l.rfind("X ", 0) == 0)
            x = numbers(l).at(0);
        else if (l.rfind("Y ", 0) == 0)
            y = numbers(l).at(0);
        else if (l.rfind("srI ", 0) == 0) {
            EXPECT_GT(x + numbers(l).at(3), 0) << l;
            EXPECT_LT(x, 5000) << l;
            EXPECT_GT(y + numbers(l).at(4), 0) << l;
            EXPECT_LT(y, 7100) << l;
        }
    }
}

TEST_F(DeviceTextCost, TextThatClipsInManyStringsBecomesOneClipOfAllItsGlyphs)
{
    // A TeX page: bitmap-font text, then a heading that clips in one text
    // object of ten strings, and a band painted through it, with no save
    // around either.
    std::string heading;
    for (int i = 0; i < 10; ++i)
        heading += "(WW) -200 ";
    pdf_files::PdfBuilder pdf = pages({{"BT /T1 10 Tf 72 700 Td (abcabcabc) Tj 0 -12 Td (cabcab) Tj ET\n"
                                        "BT /F1 20 Tf 7 Tr 60 500 Td [" +
                                            heading + "] TJ ET\n0 0 1 rg 0 400 595 200 re f",
                                        "<< /Font << /T1 20 0 R /F1 10 0 R >> >>"}});
    bitmapFont(pdf, 20, "0 -6 24 26 d1");
    dejaVuSerif(pdf, 10, "/WinAnsiEncoding");
    const std::vector<std::string> lines = print(pdf);

    // The band goes through the clip sent last before it: one outline for
    // each of the twenty W, from the first string to the last.
    size_t fill = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("drpG", 0) == 0)
            fill = i;
    ASSERT_LT(fill, lines.size());
    size_t end = fill;
    while (end > 0 && lines[end].rfind("capG", 0) != 0)
        --end;
    size_t begin = end;
    while (begin > 0 && lines[begin] != "bgpG 0")
        --begin;
    const std::vector<std::string> clip(lines.begin() + static_cast<long>(begin),
                                        lines.begin() + static_cast<long>(end));
    ASSERT_GT(end, begin);
    EXPECT_EQ(count(clip, "clpG"), 20u);
    long left = 1L << 30, right = -(1L << 30);
    for (const std::string& l : clip) {
        if (l.rfind("lnpG", 0) != 0)
            continue;
        const std::vector<long> v = numbers(l);
        for (size_t k = 2; k + 1 < v.size(); k += 2) {
            left = std::min(left, v[k]);
            right = std::max(right, v[k]);
        }
    }
    // The heading starts at 60 points; ten pairs of W 12 points apart,
    // with 4 points between the pairs, reach past 300 points. The band's
    // first corner is the sheet's left edge.
    const long dpi = makeJob(model())->getResolution();
    const long edge = numbers(lines[fill - 4]).at(1);
    ASSERT_EQ(lines[fill - 4].rfind("mvpG", 0), 0u);
    EXPECT_NEAR(left - edge, 60 * dpi / 72, dpi / 36);
    EXPECT_GT(right - edge, 300 * dpi / 72);
}
