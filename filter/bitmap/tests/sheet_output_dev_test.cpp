// The sheet device: interpreted pages drawn into an RGB sheet compared with
// cairo drawing the same shapes itself, images and stencil masks, inherited
// resources, filtered inline images, page rotation, cancel and a balanced
// context state. VORNA_UPDATE_GOLDEN=1 rewrites the reviewed PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "filter/bitmap/results.h"
#include "filter/bitmap/sheet_bitmap.h"
#include "filter/bitmap/sheet_output_dev.h"
#include "filter/job/job_memory.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "pdf_files.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "platform/gfx/path.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "platform/pdf/value.h"
#include "sheet_render.h"
#include "test_support/harness_files.h"

namespace {

namespace fs = std::filesystem;
using platform::gfx::Color;
using platform::gfx::Context;
using platform::gfx::Path;
using platform::gfx::PixelLayout;
using platform::gfx::Rect;
using sheet_render::Raster;

constexpr double kDpi = 150;

class SheetTest : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const pdf_files::PdfBuilder& b, const std::string& name)
    {
        const fs::path path = dir_ / name;
        b.write(path);
        std::string report;
        EXPECT_TRUE(pdf_files::qpdfCheck(path, &report)) << report;
        return path;
    }

    // A 100 x 100 point page showing content, with extra page entries.
    fs::path page(const std::string& content, const std::string& name, const std::string& pageExtra = "")
    {
        pdf_files::PdfBuilder b = pdf_files::onePage(content);
        b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R " + pageExtra + " >>");
        return write(b, name);
    }

    fs::path dir_ = test_support::makeTempFolder("sheet");
};

// R, G, B of the pixel at column x, row y (top row 0).
std::array<int, 3> at(const Raster& r, int x, int y)
{
    const size_t i = static_cast<size_t>(y) * r.bytesPerRow() + static_cast<size_t>(x) * 4;
    return {r.pixels[i], r.pixels[i + 1], r.pixels[i + 2]};
}

// Page point (x, y) to its pixel at kDpi on a 100-point page.
std::array<int, 3> atPoint(const Raster& r, double x, double y)
{
    return at(r, static_cast<int>(x * kDpi / 72), static_cast<int>((100 - y) * kDpi / 72));
}

const std::array<int, 3> kWhite{255, 255, 255};
const std::array<int, 3> kBlack{0, 0, 0};

const char* const kVectorContent = "1 0 0 rg 10 10 30 30 re f\n"
                                   "0 0 1 rg 50 10 m 90 10 l 70 45 l h 60 20 m 80 20 l 70 35 l h f*\n"
                                   "q 55 55 30 30 re W n 0 0.5 0 rg 40 40 60 60 re f Q\n"
                                   "0 G 4 w 1 J [6 4] 0 d 10 60 m 45 95 l S\n"
                                   "0.5 G 2 w 0 J [] 0 d 10 50 35 5 re S\n";

// The same drawing made with cairo through the platform context.
Raster cairoReference()
{
    Raster r;
    r.width = r.height = 209;
    r.pixels.assign(r.bytesPerRow() * 209, 0xFF);
    auto ctx = Context::createBitmap(r.pixels.data(), r.width, r.height, r.bytesPerRow(), PixelLayout::RGBX);
    ctx->scaleCTM(kDpi / 72, kDpi / 72);
    ctx->setShouldAntialias(false);
    ctx->setFillColor({1, 0, 0, 1});
    ctx->fillRect(Rect::make(10, 10, 30, 30));
    Path tri;
    tri.moveTo({50, 10});
    tri.lineTo({90, 10});
    tri.lineTo({70, 45});
    tri.closeSubpath();
    tri.moveTo({60, 20});
    tri.lineTo({80, 20});
    tri.lineTo({70, 35});
    tri.closeSubpath();
    ctx->setFillColor({0, 0, 1, 1});
    ctx->fillPath(tri, platform::gfx::FillRule::EvenOdd);
    ctx->saveGState();
    Path clip;
    clip.addRect(Rect::make(55, 55, 30, 30));
    ctx->clipToPath(clip);
    ctx->setFillColor({0, 0.5, 0, 1});
    ctx->fillRect(Rect::make(40, 40, 60, 60));
    ctx->restoreGState();
    Path line;
    line.moveTo({10, 60});
    line.lineTo({45, 95});
    ctx->setStrokeColor({0, 0, 0, 1});
    ctx->setLineWidth(4);
    ctx->setLineCap(platform::gfx::LineCap::Round);
    const double dash[] = {6, 4};
    ctx->setLineDash(dash, 2, 0);
    ctx->strokePath(line);
    ctx->setLineCap(platform::gfx::LineCap::Butt);
    ctx->setLineDash(nullptr, 0, 0);
    ctx->setLineWidth(2);
    ctx->setStrokeColor({0.5, 0.5, 0.5, 1});
    ctx->strokeRect(Rect::make(10, 50, 35, 5));
    return r;
}

TEST_F(SheetTest, VectorArtMatchesCairoDrawingTheSameShapes)
{
    const auto drawn = sheet_render::renderPage(page(kVectorContent, "vector.pdf"), 1, kDpi);
    ASSERT_TRUE(drawn);
    const Raster reference = cairoReference();
    if (std::getenv("VORNA_SHEET_DUMP") != nullptr) {
        sheet_render::writePNG(*drawn, "/tmp/sheet_drawn.png");
        sheet_render::writePNG(reference, "/tmp/sheet_reference.png");
    }
    EXPECT_LE(sheet_render::differingFraction(*drawn, reference, 2), 0.001);
    // Spot checks that hold whatever the reference: the clip kept the
    // green square inside its box and the even-odd hole stayed white.
    EXPECT_EQ(atPoint(*drawn, 20, 20), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(atPoint(*drawn, 70, 25), kWhite);
    EXPECT_EQ(atPoint(*drawn, 70, 12), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(atPoint(*drawn, 50, 50), kWhite);
    EXPECT_EQ(atPoint(*drawn, 70, 70), (std::array<int, 3>{0, 128, 0}));

    // No grey edge pixels: anti-aliasing is off.
    for (size_t i = 0; i < drawn->pixels.size(); i += 4) {
        const int r = drawn->pixels[i], g = drawn->pixels[i + 1], b = drawn->pixels[i + 2];
        const bool known = (r == 255 && g == 255 && b == 255) || (r == 255 && g == 0 && b == 0) ||
                           (r == 0 && g == 0 && b == 255) || (r == 0 && g == 128 && b == 0) ||
                           (r == 0 && g == 0 && b == 0) || (r == 128 && g == 128 && b == 128);
        ASSERT_TRUE(known) << "pixel " << i / 4 << " " << r << "," << g << "," << b;
    }

    const fs::path golden = fs::path(VORNA_SHEET_GOLDEN_DIR) / "vector_150dpi.png";
    if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(sheet_render::writePNG(*drawn, golden));
    }
    const auto pinned = platform::gfx::Image::fromPNGFile(golden.string());
    ASSERT_TRUE(pinned) << golden;
    ASSERT_EQ(pinned->width(), drawn->width);
    ASSERT_EQ(pinned->height(), drawn->height);
    Raster pinnedRaster{drawn->width, drawn->height, pinned->rgba(), 4};
    EXPECT_EQ(sheet_render::differingFraction(*drawn, pinnedRaster, 0), 0.0);
}

// A page with a 2 x 2 RGB image (red, green on the top row; blue, white
// below) over 10..90 and a red stencil mask of 8 x 1 bits 0000 1111 over
// 10..50 x 90..100.
pdf_files::PdfBuilder imageAndMaskPage()
{
    pdf_files::PdfBuilder b =
        pdf_files::onePage("q 80 0 0 80 10 10 cm /Im Do Q\n"
                           "1 0 0 rg q 40 0 0 10 10 90 cm BI /IM true /W 8 /H 1 /BPC 1 ID \x0F EI Q\n");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
                "/Resources << /XObject << /Im 5 0 R >> >> >>");
    b.stream(5, "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
             std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12));
    return b;
}

TEST_F(SheetTest, ImagesAndStencilMasksDrawTheirPixels)
{
    const auto drawn = sheet_render::renderPage(write(imageAndMaskPage(), "image.pdf"), 1, kDpi);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(atPoint(*drawn, 30, 70), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(atPoint(*drawn, 70, 70), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(atPoint(*drawn, 30, 30), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(atPoint(*drawn, 70, 30), kWhite);
    // Mask bits 0000 1111: the left half (samples 0) paints, the right does not.
    EXPECT_EQ(atPoint(*drawn, 15, 95), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(atPoint(*drawn, 45, 95), kWhite);
}

// A large image asks the stop function while its pixels are converted, so
// that a cancelled job does not wait for the whole image.
TEST_F(SheetTest, ALargeImageAsksTheStopFunctionAsItsPixelsAreConverted)
{
    const auto page = [this](int side) {
        pdf_files::PdfBuilder b = pdf_files::onePage("q 80 0 0 80 10 10 cm /Im Do Q\n");
        b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
                    "/Resources << /XObject << /Im 5 0 R >> >> >>");
        b.stream(5,
                 "/Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " + std::to_string(side) +
                     " /ColorSpace /DeviceGray /BitsPerComponent 8",
                 std::string(static_cast<size_t>(side) * side, '\0'));
        return write(b, "image" + std::to_string(side) + ".pdf");
    };
    // calls answered false before the first true; -1 for never.
    const auto draw = [](const fs::path& pdf, int stopAt, int* calls) {
        sheet_render::RenderOptions options;
        options.shouldStop = [calls, stopAt] { return (*calls)++ == stopAt; };
        return sheet_render::renderPage(pdf, 1, kDpi, options);
    };
    int small = 0;
    int large = 0;
    const fs::path smallPdf = page(2);
    ASSERT_TRUE(draw(smallPdf, -1, &small));
    const fs::path largePdf = page(300);
    ASSERT_TRUE(draw(largePdf, -1, &large));
    // 90,000 pixels: asked once more, at the 65,537th.
    EXPECT_EQ(large, small + 1);
    const auto drawnIfStoppedAt = [&draw](const fs::path& pdf, int at) {
        int calls = 0;
        const auto drawn = draw(pdf, at, &calls);
        return drawn && atPoint(*drawn, 50, 50) != kWhite;
    };
    // The small image's last question is at its first pixel; the large
    // image's next one is within it, and a stop there leaves it out.
    int first = -1;
    for (int at = 0; at < small; ++at) {
        if (!drawnIfStoppedAt(smallPdf, at)) {
            first = at;
        }
    }
    ASSERT_GE(first, 0);
    EXPECT_FALSE(drawnIfStoppedAt(largePdf, first + 1));
    EXPECT_TRUE(drawnIfStoppedAt(largePdf, first + 2));
}

// Images are held against the job's memory budget while they are drawn:
// past it the image and the stencil mask are left out, one debug line each,
// and their bytes come back.
TEST_F(SheetTest, ImagesPastTheJobsMemoryBudgetAreLeftOut)
{
    const fs::path pdf = write(imageAndMaskPage(), "image.pdf");
    for (const uint64_t budget : {uint64_t{16}, uint64_t{1} << 20}) {
        SCOPED_TRACE(budget);
        filter::job::JobMemory memory(budget);
        sheet_render::RenderOptions options;
        options.memory = &memory;
        testing::internal::CaptureStderr();
        const auto drawn = sheet_render::renderPage(pdf, 1, kDpi, options);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(drawn);
        const bool over = budget < 32;
        EXPECT_EQ(atPoint(*drawn, 30, 70), over ? kWhite : (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(atPoint(*drawn, 15, 95), over ? kWhite : (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), over ? 2 : 0) << err;
        EXPECT_EQ(memory.held(), 0u);
    }
}

// A clip's path is held on the job's memory while a state keeps the clip:
// a clip past it leaves out what it would have let through, after one
// debug line, the restore brings back drawing and every byte comes back.
TEST_F(SheetTest, AClipPastTheJobsMemoryLeavesOutWhatItClips)
{
    // A square clip drawn in 20,000 points.
    std::string clip = "10 10 m";
    for (int i = 0; i < 20000; ++i) {
        clip += " 40 10 l";
    }
    const fs::path pdf =
        page("q " + clip + " 40 40 l 10 40 l h W n 0 0 1 rg 0 0 100 100 re f Q 1 0 0 rg 60 60 35 35 re f", "clip.pdf");
    const std::array<int, 3> blue{0, 0, 255};
    const std::array<int, 3> red{255, 0, 0};
    // The interpreter's points fit in 1.5 MB, the drawing library's copy
    // of them does not.
    for (const uint64_t budget : {uint64_t{1} << 30, uint64_t{1500000}}) {
        SCOPED_TRACE(budget);
        filter::job::JobMemory memory(budget);
        sheet_render::RenderOptions options;
        options.memory = &memory;
        size_t openSaves = 99;
        testing::internal::CaptureStderr();
        const auto drawn = sheet_render::renderPage(pdf, 1, kDpi, options, &openSaves);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(drawn);
        const bool over = budget < (1 << 30);
        EXPECT_EQ(atPoint(*drawn, 25, 25), over ? kWhite : blue);
        EXPECT_EQ(atPoint(*drawn, 50, 25), kWhite);
        EXPECT_EQ(atPoint(*drawn, 80, 80), red);
        EXPECT_EQ(openSaves, 0u);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), over ? 1 : 0) << err;
        EXPECT_EQ(err.find("DEBUG: a clip's path of ") == 0, over) << err;
        EXPECT_EQ(memory.held(), 0u);
    }
}

TEST_F(SheetTest, SoftMasksSetEachPixelsCoverage)
{
    struct Case {
        const char* name;
        std::string mask;  // gray samples of a mask as wide as given
        int maskWidth;
        std::array<int, 4> expected;  // red channel over the four quarters, left to right
    };
    // A 4 x 1 black image over white: the mask's coverage shows as gray.
    const Case cases[] = {
        {"same size", std::string("\xFF\x00\x80\xFF", 4), 4, {0, 255, 127, 0}},
        {"mask half as wide", std::string("\x00\xFF", 2), 2, {255, 255, 0, 0}},
        {"mask twice as wide", std::string("\xFF\xFF\x00\x00\xFF\xFF\x00\x00", 8), 8, {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pdf_files::PdfBuilder b = pdf_files::onePage("q 80 0 0 80 10 10 cm /Im Do Q\n");
        b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
                    "/Resources << /XObject << /Im 5 0 R >> >> >>");
        b.stream(5,
                 "/Type /XObject /Subtype /Image /Width 4 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 "
                 "/SMask 6 0 R",
                 std::string(4, '\0'));
        b.stream(6,
                 "/Type /XObject /Subtype /Image /Width " + std::to_string(c.maskWidth) +
                     " /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                 c.mask);
        const auto drawn = sheet_render::renderPage(write(b, "smask.pdf"), 1, kDpi);
        ASSERT_TRUE(drawn);
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(q);
            EXPECT_NEAR(atPoint(*drawn, 20 + 20 * q, 50)[0], c.expected[static_cast<size_t>(q)], 1);
        }
    }
}

TEST_F(SheetTest, FilteredInlineImageDrawsItsPixels)
{
    // Gray 2 x 1 through ASCIIHex, abbreviated names: black then white.
    const auto drawn = sheet_render::renderPage(
        page("q 80 0 0 80 10 10 cm BI /W 2 /H 1 /CS /G /BPC 8 /F /AHx ID 00FF> EI Q\n", "inline.pdf"), 1, kDpi);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(atPoint(*drawn, 30, 50), kBlack);
    EXPECT_EQ(atPoint(*drawn, 70, 50), kWhite);
}

TEST_F(SheetTest, ResourcesOnThePagesNodeAreUsed)
{
    pdf_files::PdfBuilder b = pdf_files::onePage("/Fm Do\n");
    b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /Resources << /XObject << /Fm 5 0 R >> >> >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>");
    b.stream(5, "/Type /XObject /Subtype /Form /BBox [0 0 100 100]", "0 g 20 20 60 60 re f");
    const auto drawn = sheet_render::renderPage(write(b, "inherited.pdf"), 1, kDpi);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(atPoint(*drawn, 50, 50), kBlack);
}

TEST_F(SheetTest, Type3GlyphsAreDrawnThroughTheirProcedures)
{
    pdf_files::PdfBuilder b = pdf_files::onePage("0 0 1 rg BT /T3 40 Tf 10 10 Td (ab) Tj ET\n");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
                "/Resources << /Font << /T3 5 0 R >> >> >>");
    b.object(5, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                "/CharProcs << /sq 6 0 R /bar 7 0 R >> /Encoding << /Type /Encoding /Differences [97 /sq /bar] >> "
                "/FirstChar 97 /LastChar 98 /Widths [1000 1000] >>");
    // A filled square, and a bar drawn in its own colour (d0).
    b.stream(6, "", "1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f");
    b.stream(7, "", "1000 0 d0 1 0 0 rg 0 0 500 1000 re f");
    const auto drawn = sheet_render::renderPage(write(b, "type3.pdf"), 1, kDpi);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(atPoint(*drawn, 30, 30), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(atPoint(*drawn, 55, 30), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(atPoint(*drawn, 75, 30), kWhite) << "the bar is half a glyph wide";
}

TEST_F(SheetTest, RotatedPagesTurnClockwise)
{
    struct Case {
        int rotate;
        double x, y;  // where the unrotated bottom-left square lands, in the turned sheet's points
    };
    for (const Case& c : {Case{0, 5, 5}, Case{90, 5, 95}, Case{270, 95, 5}}) {
        SCOPED_TRACE(c.rotate);
        const auto drawn =
            sheet_render::renderPage(page("0 g 0 0 10 10 re f", "rot" + std::to_string(c.rotate) + ".pdf",
                                          "/Rotate " + std::to_string(c.rotate)),
                                     1, kDpi);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(atPoint(*drawn, c.x, c.y), kBlack);
        EXPECT_EQ(atPoint(*drawn, 50, 50), kWhite);
    }
}

TEST_F(SheetTest, ACancelStopsDrawingAtTheNextOperation)
{
    int polls = 0;
    size_t openSaves = 99;
    const auto drawn =
        sheet_render::renderPage(page("0 g 0 0 50 100 re f q 50 0 50 100 re f Q 0 0 100 10 re f", "cancel.pdf"), 1,
                                 kDpi, {false, [&polls] { return ++polls > 1; }, false}, &openSaves);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(atPoint(*drawn, 25, 50), kBlack);
    EXPECT_EQ(atPoint(*drawn, 75, 50), kWhite);
    EXPECT_EQ(atPoint(*drawn, 75, 5), kWhite);
    EXPECT_EQ(polls, 2) << "no more polls once stopped";
    EXPECT_EQ(openSaves, 0u);
}

TEST_F(SheetTest, GraySheetsConvertOnceAndMatchConvertingAfterEveryOperation)
{
    pdf_files::PdfBuilder img = pdf_files::onePage("q 80 0 0 80 10 10 cm BI /W 2 /H 2 /CS /RGB /BPC 8 /F /AHx ID "
                                                   "FF0000 00FF00 0000FF 808080> EI Q 0.2 0.7 0.1 rg 5 5 20 20 re f");
    img.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R >>");
    for (const fs::path& pdf : {page(kVectorContent, "vector.pdf"), write(img, "gray-image.pdf")}) {
        SCOPED_TRACE(pdf.filename().string());
        const auto rgb = sheet_render::renderPage(pdf, 1, kDpi);
        sheet_render::RenderOptions gray;
        gray.gray = true;
        const auto once = sheet_render::renderPage(pdf, 1, kDpi, gray);
        gray.flushEveryOperation = true;
        const auto every = sheet_render::renderPage(pdf, 1, kDpi, gray);
        ASSERT_TRUE(rgb && once && every);
        EXPECT_EQ(once->pixels, every->pixels);
        ASSERT_EQ(once->pixels.size() * 4, rgb->pixels.size());
        size_t dark = 0;
        for (size_t i = 0; i < once->pixels.size(); ++i) {
            const uint8_t* p = &rgb->pixels[4 * i];
            const double l = (0.299 * p[0] + 0.587 * p[1]) + 0.114 * p[2];
            ASSERT_EQ(once->pixels[i], l > 255.0 ? 255 : static_cast<int>(l)) << "pixel " << i;
            dark += once->pixels[i] < 128;
        }
        EXPECT_GT(dark, 1000u);
    }
}

TEST(SheetBitmap, SheetsOverTheLimitAreRefusedWithOneErrorLine)
{
    using filter::bitmap::SheetBitmap;
    struct Case {
        int w, h;
        int result;
    };
    for (const Case& c :
         {Case{32768, 10, filter::bitmap::kBitmapNoMemory}, Case{10, 40000, filter::bitmap::kBitmapNoMemory},
          Case{0, 10, filter::bitmap::kBitmapNoMemory}, Case{32767, 2, filter::bitmap::kBitmapOk}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        std::unique_ptr<SheetBitmap> sheet;
        testing::internal::CaptureStderr();
        EXPECT_EQ(SheetBitmap::create(c.w, c.h, SheetBitmap::Kind::Gray, &sheet), c.result);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.result == filter::bitmap::kBitmapOk) {
            ASSERT_TRUE(sheet);
            EXPECT_EQ(err, "");
            EXPECT_EQ(sheet->bytesPerRow(), 32767u);
            EXPECT_EQ(sheet->data()[0], 255);
        } else {
            EXPECT_FALSE(sheet);
            EXPECT_EQ(err.rfind("ERROR: ", 0), 0u) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

// The sheet is held on the job's memory while it lives; a sheet past it
// fails the page with its error line, since nothing of it could be drawn.
TEST(SheetBitmap, TheSheetIsHeldOnTheJobsMemory)
{
    using filter::bitmap::SheetBitmap;
    for (const auto kind : {SheetBitmap::Kind::RGB, SheetBitmap::Kind::Gray}) {
        const uint64_t bytes = 100 * 50 * (kind == SheetBitmap::Kind::Gray ? 5 : 4);
        SCOPED_TRACE(bytes);
        filter::job::JobMemory memory(bytes);
        std::unique_ptr<SheetBitmap> sheet;
        ASSERT_EQ(SheetBitmap::create(100, 50, kind, &sheet, {}, &memory), filter::bitmap::kBitmapOk);
        EXPECT_EQ(memory.held(), bytes);
        testing::internal::CaptureStderr();
        std::unique_ptr<SheetBitmap> second;
        EXPECT_EQ(SheetBitmap::create(1, 1, kind, &second, {}, &memory), filter::bitmap::kBitmapNoMemory);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(second);
        EXPECT_NE(err.find("DEBUG: the sheet of "), std::string::npos) << err;
        EXPECT_NE(err.find("ERROR: no memory for the sheet of 1 x 1 pixels\n"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
        sheet.reset();
        EXPECT_EQ(memory.held(), 0u);
    }
}

TEST_F(SheetTest, ThePlatformDrawsPagesThroughTheRegisteredSheetDevice)
{
    // The box starts at (50, 50): the page's own user space reaches the caller.
    pdf_files::PdfBuilder b = pdf_files::onePage("0 g 50 50 20 20 re f");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [50 50 150 150] /Contents 4 0 R >>");
    const fs::path offset = write(b, "offset-box.pdf");
    std::vector<uint8_t> pixels(100 * 100 * 4, 0xFF);
    auto ctx = Context::createBitmap(pixels.data(), 100, 100, 400, PixelLayout::RGBX);
    ctx->translateCTM(-50, -50);
    auto px = [&pixels](int x, int yUp) { return pixels[static_cast<size_t>((99 - yUp) * 400 + x * 4)]; };

    platform::gfx::setPDFPageDrawer(nullptr);
    EXPECT_EQ(platform::gfx::drawPDFPage(*ctx, offset.string(), 1), platform::gfx::kPDFPageNoDrawer);
    filter::jobrun::registerSheetPageDrawer();
    EXPECT_EQ(platform::gfx::drawPDFPage(*ctx, (dir_ / "missing.pdf").string(), 1), platform::gfx::kPDFPageNotOpened);
    EXPECT_EQ(platform::gfx::drawPDFPage(*ctx, offset.string(), 2), platform::gfx::kPDFPageNotOpened);
    ASSERT_EQ(platform::gfx::drawPDFPage(*ctx, offset.string(), 1), platform::gfx::kPDFPageDrawn);
    EXPECT_EQ(px(5, 5), 0);
    EXPECT_EQ(px(25, 25), 255);
    EXPECT_EQ(ctx->savedStateDepth(), 0u);
    EXPECT_EQ(ctx->ctm(), (platform::gfx::AffineTransform{1, 0, 0, 1, -50, -50}));

    // A stop answered at once draws nothing.
    std::fill(pixels.begin(), pixels.end(), 0xFF);
    auto always = [](void*) { return true; };
    EXPECT_EQ(platform::gfx::drawPDFPage(*ctx, offset.string(), 1, always, nullptr), platform::gfx::kPDFPageDrawn);
    EXPECT_EQ(px(5, 5), 255);
}

// A 100 x 100 point page filled with a tiling pattern of 5-point cells
// (400 of them) whose content stream is the given one.
pdf_files::PdfBuilder tiledPage(const std::string& filter, const std::string& cell)
{
    pdf_files::PdfBuilder b = pdf_files::onePage("/Pattern cs /P0 scn 0 0 100 100 re f\n");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
                "/Resources << /Pattern << /P0 5 0 R >> >> >>");
    b.stream(5,
             "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 5 5] /XStep 5 /YStep 5 "
             "/Resources << >> " +
                 filter,
             cell);
    return b;
}

// A cell whose content inflates past the decode limit draws nothing, and
// the document decodes it once, not once a cell: the page and the bomb.
TEST_F(SheetTest, ABombInATilingPatternIsDecodedOnce)
{
    const std::string bomb = pdf_files::deflateBomb(platform::pdf::kMaxStreamBytes + (size_t{1} << 20));
    sheet_render::RenderOptions options;
    uint64_t decodes = 0;
    options.streamDecodes = &decodes;
    const auto drawn = sheet_render::renderPage(
        write(tiledPage("/Filter [/FlateDecode /FlateDecode]", bomb), "bomb.pdf"), 1, kDpi, options);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(atPoint(*drawn, 50, 50), kWhite);
    EXPECT_EQ(decodes, 2u);
}

// A pattern used by two fills and a form drawn twice: each content stream
// is decoded once for the page, besides the page's own.
TEST_F(SheetTest, FormsAndPatternCellsReadTheirContentOncePerPage)
{
    pdf_files::PdfBuilder b = tiledPage("/Filter /FlateDecode", pdf_files::deflate("1 0 0 rg 0 0 5 5 re f"));
    b.stream(4, "", "/Pattern cs /P0 scn 0 0 40 100 re f 60 0 40 100 re f q 1 0 0 1 40 0 cm /Fm Do Q /Fm Do\n");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
                "/Resources << /Pattern << /P0 5 0 R >> /XObject << /Fm 6 0 R >> >> >>");
    b.stream(6, "/Type /XObject /Subtype /Form /BBox [0 0 20 100] /Filter /FlateDecode",
             pdf_files::deflate("0 0 1 rg 0 90 20 10 re f"));
    sheet_render::RenderOptions options;
    uint64_t decodes = 0;
    options.streamDecodes = &decodes;
    const auto drawn = sheet_render::renderPage(write(b, "cells.pdf"), 1, kDpi, options);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(atPoint(*drawn, 22, 52), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(atPoint(*drawn, 82, 52), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(atPoint(*drawn, 50, 95), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(decodes, 3u);
}

TEST(SheetState, EveryPageSaveIsRestoredAlsoWhenThePageIsLeftOpen)
{
    std::vector<uint8_t> pixels(16 * 16 * 4, 0xFF);
    auto ctx = Context::createBitmap(pixels.data(), 16, 16, 64, PixelLayout::RGBX);
    ctx->saveGState();  // the caller's own
    {
        filter::bitmap::SheetOutputDev dev(*ctx);
        dev.startPage(1, nullptr);
        dev.restoreState(nullptr);  // more restores than saves keep the caller's state
        dev.restoreState(nullptr);
        EXPECT_EQ(ctx->savedStateDepth(), 2u);
        dev.saveState(nullptr);
        dev.saveState(nullptr);
        EXPECT_EQ(dev.openSaves(), 3u);
        // The interpreter fails here: no endPage.
    }
    EXPECT_EQ(ctx->savedStateDepth(), 1u);
}

}  // namespace
