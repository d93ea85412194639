// The generated fixture pages (text in several fonts, Type 3, vector art,
// every image kind, patterns, shadings, clips, /Rotate 90 and 270) drawn
// through the sheet device at 150 dpi in RGB and gray, each against its
// pinned checksum and three against reviewed PNGs; each gray page is the
// luminance of its RGB drawing. VORNA_UPDATE_GOLDEN=1 rewrites them
// (review the PNGs before committing them).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "documents.h"
#include "filter/params/print_parameter.h"
#include "golden_pages.h"
#include "sheet_render.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

constexpr double kDpi = 150;
const char* const kDocument = "fixtures";

struct FixturePage {
    const char* name;
    int rotate;
    std::string content;
    bool reviewedRGB = false;
    bool reviewedGray = false;
};

const std::vector<FixturePage>& fixturePages()
{
    static const std::vector<FixturePage> pages = {
        {"text", 0,
         "BT 0 g /F1 14 Tf 12 190 Td (Helvetica 14: the quick brown fox) Tj ET\n"
         "BT /F2 12 Tf 12 168 Td (DejaVu Sans, embedded, 12) Tj ET\n"
         "BT /Times 16 Tf 12 144 Td (Times Roman 16) Tj ET\n"
         "BT /Courier 11 Tf 12 124 Td (Courier Bold 11) Tj ET\n"
         "BT 0 0 0.8 RG /F1 28 Tf 1 Tr 0.6 w 12 90 Td (Stroked) Tj ET\n"
         "BT 0.8 0 0 rg 0 0 0 RG /F2 10 Tf 2 Tr 0.3 w 150 96 Td (Fill and stroke) Tj ET\n"
         "BT 0 g /Times 9 Tf 3 Tc 150 76 Td (spaced) Tj 4 Ts (risen) Tj ET\n"
         "q BT /F1 44 Tf 7 Tr 12 20 Td (CLIP) Tj ET /Axial sh Q\n",
         true},
        {"type3", 0,
         "BT 0 0 1 rg /T3 36 Tf 12 150 Td (abcab) Tj ET\n"
         "BT 0 0.6 0 rg /T3 24 Tf 0.7 0.7 -0.7 0.7 170 30 Tm (cab) Tj ET\n"
         "BT 0.5 0 0.5 rg /T3 12 Tf 12 40 Td (aaabbbccc) Tj ET\n"},
        {"vector", 0,
         "0.2 0.4 0.8 rg 12 120 80 60 re f\n"
         "1 0 0 RG 6 w 1 J 1 j 110 130 m 150 190 l 190 130 l S\n"
         "0 0.5 0 RG 3 w [9 4] 0 d 0 J 12 104 m 276 104 l S [] 0 d\n"
         "0.9 0.6 0 rg 200 150 m 280 150 280 210 240 210 c 200 210 200 170 200 150 c f\n"
         "0.5 0 0.5 rg 60 10 m 90 90 l 120 10 l 40 60 l 140 60 l h f*\n"
         "0 0.5 0.5 rg 150 10 m 180 90 l 210 10 l 130 60 l 230 60 l h f\n"
         "0 g 8 w 0 J 0 j 10 M 230 20 m 255 80 l 280 20 l S\n"},
        {"images", 0,
         "q 40 0 0 40 10 165 cm /Rgb Do Q q 40 0 0 40 60 165 cm /Gray Do Q\n"
         "q 40 0 0 40 110 165 cm /Bits Do Q q 40 0 0 40 160 165 cm /Indexed Do Q\n"
         "q 40 0 0 40 210 165 cm /Keyed Do Q\n"
         "0.8 g 10 110 40 10 re f q 40 0 0 40 10 105 cm /Soft Do Q\n"
         "0 0 1 rg q 40 0 0 40 60 105 cm /Stencil Do Q\n"
         "q 40 0 0 40 110 105 cm BI /W 2 /H 2 /CS /RGB /BPC 8 /F /AHx ID ff000000ff000000ffffff00> EI Q\n"
         "q 30 12 -12 30 190 100 cm /Rgb Do Q\n"
         "q 120 0 0 80 10 10 cm /Photo Do Q q 48 0 0 32 150 30 cm /Photo Do Q\n",
         true},
        {"patterns", 0,
         "/Pattern cs /Coloured scn 10 110 120 90 re f\n"
         "/UP cs 0 0.4 1 /Uncoloured scn 150 110 120 90 re f\n"
         "/Pattern cs /Shaded scn 10 10 260 80 re f\n"},
        {"shadings", 0,
         "q 10 110 130 90 re W n /Axial sh Q\n"
         "q 150 110 130 100 re W n /Radial sh Q\n"
         "/Mesh sh\n"},
        {"clips", 0,
         "q 10 10 130 130 re W n 40 40 m 160 40 l 90 200 l h W n 0 0.6 0 rg 0 0 288 216 re f Q\n"
         "q 150 20 120 180 re 170 40 80 140 re W* n q 120 0 0 180 150 20 cm /Photo Do Q Q\n"
         "0 g 1 w 10 10 130 130 re S\n"},
        {"rotate90", 90,
         "BT 0 g /F1 18 Tf 12 186 Td (Rotate 90: top left) Tj ET 1 0 0 rg 12 12 60 40 re f\n"
         "0 0 1 rg 220 150 56 30 re f q 80 0 0 60 110 60 cm /Photo Do Q\n",
         false, true},
        {"rotate270", 270,
         "BT 0 g /F1 18 Tf 12 186 Td (Rotate 270: top left) Tj ET 1 0 0 rg 12 12 60 40 re f\n"
         "0 0 1 rg 220 150 56 30 re f q 80 0 0 60 110 60 cm /Photo Do Q\n"},
    };
    return pages;
}

// A mesh of two triangles, flag, x, y (16 bits over the page) and RGB a vertex.
std::string meshData()
{
    struct Vertex {
        int x, y, r, g, b;
    };
    const Vertex vertices[] = {{10, 10, 255, 0, 0},    {140, 10, 0, 255, 0},   {75, 95, 0, 0, 255},
                               {150, 10, 255, 255, 0}, {280, 10, 0, 255, 255}, {215, 95, 255, 0, 255}};
    std::string out;
    for (const Vertex& v : vertices) {
        const auto x = static_cast<uint16_t>(v.x * 65535 / 288);
        const auto y = static_cast<uint16_t>(v.y * 65535 / 216);
        for (int b : {0, x >> 8, x & 0xFF, y >> 8, y & 0xFF, v.r, v.g, v.b}) {
            out += static_cast<char>(b);
        }
    }
    return out;
}

// The documents' shared resources plus two standard fonts, a Type 3 font
// and shadings, on 288 x 216 pages.
pdf_files::PdfBuilder fixtureDocument()
{
    std::vector<std::string> contents;
    for (const FixturePage& p : fixturePages()) {
        contents.push_back(p.content);
    }
    pdf_files::PdfBuilder pdf = pagedev_documents::document(contents);
    for (size_t i = 0; i < fixturePages().size(); ++i) {
        const int page = 100 + 2 * static_cast<int>(i);
        pdf.object(page, "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) +
                             " 0 R /Resources 50 0 R /MediaBox [0 0 288 216] /Rotate " +
                             std::to_string(fixturePages()[i].rotate) + " >>");
    }
    pdf.object(50, "<< /Font << /F1 20 0 R /F2 21 0 R /Times 51 0 R /Courier 52 0 R /T3 53 0 R >> "
                   "/XObject << /Rgb 30 0 R /Gray 31 0 R /Bits 32 0 R /Indexed 33 0 R /Stencil 34 0 R "
                   "/Soft 35 0 R /Keyed 37 0 R /Photo 38 0 R >> "
                   "/Pattern << /Coloured 40 0 R /Uncoloured 41 0 R /Shaded 58 0 R >> "
                   "/ColorSpace << /UP [/Pattern /DeviceRGB] >> "
                   "/Shading << /Axial 56 0 R /Radial 57 0 R /Mesh 59 0 R >> >>");
    pdf.object(51, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>");
    pdf.object(52, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold /Encoding /WinAnsiEncoding >>");
    pdf.object(53, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                   "/CharProcs << /sq 54 0 R /bar 55 0 R /tri 60 0 R >> "
                   "/Encoding << /Type /Encoding /Differences [97 /sq /bar /tri] >> "
                   "/FirstChar 97 /LastChar 99 /Widths [1000 700 1000] >>");
    // A filled square, a bar in its own colour (d0) and a stroked triangle.
    pdf.stream(54, "", "1000 0 100 0 900 800 d1 100 0 800 800 re f");
    pdf.stream(55, "", "700 0 d0 1 0 0 rg 100 0 400 900 re f");
    pdf.stream(60, "", "1000 0 0 0 1000 1000 d1 80 w 1 j 100 100 m 900 100 l 500 850 l h S");
    pdf.object(56, "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [20 0 140 0] /Extend [true true] "
                   "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>");
    pdf.object(57, "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [215 160 0 215 160 50] "
                   "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0 0.5 0] /N 1 >> >>");
    pdf.object(58, "<< /Type /Pattern /PatternType 2 /Shading 56 0 R /Matrix [2 0 0 1 0 0] >>");
    pdf.stream(59,
               "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 /BitsPerFlag 8 "
               "/Decode [0 288 0 216 0 1 0 1 0 1]",
               meshData());
    return pdf;
}

fs::path goldenDir()
{
    return fs::path(VORNA_SHEET_GOLDEN_DIR);
}

TEST(FixturePages, EveryPageMatchesItsPinnedDrawingInRGBAndGray)
{
    const fs::path pdf = sheet_render::stagedRoot().root.dir() / "fixtures.pdf";
    fixtureDocument().write(pdf);
    std::string report;
    EXPECT_TRUE(pdf_files::qpdfCheck(pdf, &report)) << report;
    golden_pages::ChecksumFile sums(goldenDir() / "fixtures_150dpi.txt");
    const auto& pages = fixturePages();
    for (size_t i = 0; i < pages.size(); ++i) {
        const FixturePage& p = pages[i];
        const int page = static_cast<int>(i) + 1;
        SCOPED_TRACE(p.name);
        sheet_render::RenderOptions options;
        options.params = &sheet_render::stagedRoot().params;
        size_t openSaves = 0;
        const auto rgb = sheet_render::renderPage(pdf, page, kDpi, options, &openSaves);
        options.gray = true;
        const auto gray = sheet_render::renderPage(pdf, page, kDpi, options);
        options.flushEveryOperation = true;
        const auto every = sheet_render::renderPage(pdf, page, kDpi, options);
        ASSERT_TRUE(rgb && gray && every);
        EXPECT_EQ(openSaves, 0u);
        // A turned page is as high as the unturned one is wide.
        const bool turned = p.rotate == 90 || p.rotate == 270;
        EXPECT_EQ(rgb->width, turned ? 450 : 600);
        EXPECT_EQ(rgb->height, turned ? 600 : 450);
        EXPECT_GT(golden_pages::inkFraction(*rgb), 0.02);
        EXPECT_EQ(golden_pages::grayPixelsOffLuminance(*rgb, *gray), 0u);
        EXPECT_EQ(every->pixels, gray->pixels);

        if (std::getenv("VORNA_SHEET_DUMP") != nullptr) {
            sheet_render::writePNG(*rgb, "/tmp/fixture_" + std::string(p.name) + ".png");
        }
        sums.check(golden_pages::pageKey(kDocument, false, page), *rgb);
        sums.check(golden_pages::pageKey(kDocument, true, page), *gray);
        if (p.reviewedRGB) {
            golden_pages::checkReviewedPNG(*rgb, goldenDir() / ("fixture_" + std::string(p.name) + "_rgb_150dpi.png"));
        }
        if (p.reviewedGray) {
            golden_pages::checkReviewedPNG(*gray,
                                           goldenDir() / ("fixture_" + std::string(p.name) + "_gray_150dpi.png"));
        }
    }
    sums.save(kDocument);
}

}  // namespace
