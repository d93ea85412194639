// The sheet device's transparency: a group painted with an opacity over a
// coloured page, blend modes against their formulas, and soft masks made
// from groups by luminosity and by alpha.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "filter/job/job_memory.h"
#include "pdf_files.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"
#include "sheet_render.h"
#include "test_support/harness_files.h"

namespace {

namespace fs = std::filesystem;
using platform::gfx::Context;
using platform::gfx::PixelLayout;
using platform::gfx::Rect;
using sheet_render::Raster;

constexpr double kDpi = 150;
using Rgb = std::array<int, 3>;

const std::string kForm = "/Type /XObject /Subtype /Form /BBox [0 0 100 100] ";

class SheetTransparencyTest : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(dir_); }

    // A 100 x 100 point page showing content with the given resources;
    // extra objects numbered from 5.
    fs::path page(const std::string& content, const std::string& resources,
                  const std::vector<std::pair<int, std::string>>& objects,
                  const std::vector<std::pair<int, std::pair<std::string, std::string>>>& streams = {})
    {
        pdf_files::PdfBuilder b = pdf_files::onePage(content);
        b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Resources << " + resources +
                        " >> >>");
        for (const auto& [num, body] : objects) {
            b.object(num, body);
        }
        for (const auto& [num, s] : streams) {
            b.stream(num, s.first, s.second);
        }
        const fs::path path = dir_ / ("page" + std::to_string(++pages_) + ".pdf");
        b.write(path);
        std::string report;
        EXPECT_TRUE(pdf_files::qpdfCheck(path, &report)) << report;
        return path;
    }

    // Two overlapping blue squares in a group at opacity 0.5 over red.
    fs::path squaresInAGroup()
    {
        return page("1 0 0 rg 0 0 100 100 re f /GS1 gs /Fm Do",
                    "/ExtGState << /GS1 5 0 R >> "
                    "/XObject << /Fm 6 0 R >>",
                    {{5, "<< /Type /ExtGState /ca 0.5 >>"}},
                    {{6, {kForm + "/Group << /S /Transparency >>", "0 0 1 rg 20 20 40 40 re f 40 40 40 40 re f"}}});
    }

    Raster draw(const fs::path& pdf)
    {
        size_t openSaves = 99;
        auto drawn = sheet_render::renderPage(pdf, 1, kDpi, {}, &openSaves);
        EXPECT_TRUE(drawn);
        EXPECT_EQ(openSaves, 0u) << "every save and layer closed";
        return drawn ? *drawn : Raster{};
    }

    fs::path dir_ = test_support::makeTempFolder("sheet-transparency");
    int pages_ = 0;
};

Rgb atPoint(const Raster& r, double x, double y)
{
    if (r.pixels.empty()) {
        return {-1, -1, -1};
    }
    const auto px = static_cast<size_t>(x * kDpi / 72);
    const auto py = static_cast<size_t>((100 - y) * kDpi / 72);
    const size_t i = py * r.bytesPerRow() + px * 4;
    return {r.pixels[i], r.pixels[i + 1], r.pixels[i + 2]};
}

void expectNear(const Rgb& got, const Rgb& want, int tolerance = 2)
{
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(got[c], want[c], tolerance)
            << "channel " << c << " of " << got[0] << "," << got[1] << "," << got[2];
    }
}

TEST_F(SheetTransparencyTest, AGroupWithOpacityIsCompositedOnceOverTheBackground)
{
    // Two overlapping blue squares in a group at opacity 0.5 over red: the
    // overlap is no darker than either square, as the group is one object.
    const fs::path pdf = squaresInAGroup();
    const Raster drawn = draw(pdf);

    Raster reference;
    reference.width = reference.height = drawn.width;
    reference.pixels.assign(reference.bytesPerRow() * static_cast<size_t>(reference.height), 0xFF);
    auto ctx = Context::createBitmap(reference.pixels.data(), reference.width, reference.height,
                                     reference.bytesPerRow(), PixelLayout::RGBX);
    ASSERT_TRUE(ctx);
    ctx->scaleCTM(kDpi / 72, kDpi / 72);
    ctx->setShouldAntialias(false);
    ctx->setFillColor({1, 0, 0, 1});
    ctx->fillRect(Rect::make(0, 0, 100, 100));
    ctx->setAlpha(0.5);
    ctx->beginTransparencyLayer();
    ctx->setFillColor({0, 0, 1, 1});
    ctx->fillRect(Rect::make(20, 20, 40, 40));
    ctx->fillRect(Rect::make(40, 40, 40, 40));
    ctx->endTransparencyLayer();
    EXPECT_LE(sheet_render::differingFraction(drawn, reference, 2), 0.001);

    const Rgb half{128, 0, 127};
    expectNear(atPoint(drawn, 30, 30), half);
    expectNear(atPoint(drawn, 50, 50), half);
    expectNear(atPoint(drawn, 70, 70), half);
    EXPECT_EQ(atPoint(drawn, 90, 10), (Rgb{255, 0, 0}));
    // The opacity of the state painting the group is back after it.
    const fs::path after = page("/GS1 gs /Fm Do 0 0 1 rg 85 85 10 10 re f",
                                "/ExtGState << /GS1 5 0 R >> "
                                "/XObject << /Fm 6 0 R >>",
                                {{5, "<< /Type /ExtGState /ca 0.5 >>"}},
                                {{6, {kForm + "/Group << /S /Transparency >>", "0 g 0 0 10 10 re f"}}});
    const Raster drawnAfter = draw(after);
    expectNear(atPoint(drawnAfter, 5, 5), {128, 128, 128});
    expectNear(atPoint(drawnAfter, 90, 90), {128, 128, 255});
}

// A group's layer is held on the job's memory while it is open; past it
// the group's objects are drawn one by one with its opacity, after one
// debug line, and every save and byte comes back.
TEST_F(SheetTransparencyTest, AGroupWhoseLayerPassesTheJobsMemoryIsDrawnWithoutIt)
{
    const fs::path pdf = squaresInAGroup();
    const struct {
        uint64_t budget;
        Rgb overlap;
        int debugLines;
    } cases[] = {
        {uint64_t{1} << 30, {128, 0, 127}, 0},
        {1000, {64, 0, 191}, 1},
        // Room for the page's points, not for its pixels on the sheet.
        {100000, {64, 0, 191}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        filter::job::JobMemory memory(c.budget);
        sheet_render::RenderOptions options;
        options.memory = &memory;
        size_t openSaves = 99;
        testing::internal::CaptureStderr();
        const auto drawn = sheet_render::renderPage(pdf, 1, kDpi, options, &openSaves);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(openSaves, 0u);
        expectNear(atPoint(*drawn, 30, 30), {128, 0, 127});
        expectNear(atPoint(*drawn, 50, 50), c.overlap);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.debugLines) << err;
        EXPECT_EQ(err.find("DEBUG: a transparency group's layer of ") == 0, c.debugLines == 1) << err;
        EXPECT_EQ(memory.held(), 0u);
    }
}

// A layer takes the clip the page is drawn under on the sheet (an N-up
// cell, larger than the page or smaller), or the page where none is set.
TEST_F(SheetTransparencyTest, AGroupsLayerIsCountedAsTheClipItIsDrawnUnder)
{
    const fs::path pdf = squaresInAGroup();
    // The page is 208 pixels and a third square: 173,611 bytes of layer.
    const struct {
        const char* what;
        std::optional<Rect> clip;
        uint64_t budget;
        bool fits;
    } cases[] = {
        {"no clip, room for the page", std::nullopt, 180000, true},
        {"no clip, short of the page", std::nullopt, 170000, false},
        {"a cell larger than the page", Rect::make(0, 0, 400, 400), 180000, false},
        {"a cell smaller than the page", Rect::make(0, 0, 100, 100), 50000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        filter::job::JobMemory memory(c.budget);
        // The recording keeps the clips it drew under (the form's box among
        // them), and their memory with them, while it lives.
        std::unique_ptr<Context> ctx = Context::createRecording();
        if (c.clip) {
            ctx->clipToRect(*c.clip);
        }
        sheet_render::RenderOptions options;
        options.memory = &memory;
        options.context = ctx.get();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(sheet_render::renderPage(pdf, 1, kDpi, options));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("DEBUG: a transparency group's layer of ") == std::string::npos, c.fits) << err;
        ctx.reset();
        EXPECT_EQ(memory.held(), 0u);
    }
}

TEST_F(SheetTransparencyTest, BlendModesFollowTheirFormulas)
{
    // Source 0.5 0.5 1 over a backdrop of 0.8 0.4 0.2, per channel in 0..1.
    struct Case {
        const char* mode;
        double (*blend)(double backdrop, double source);
    };
    const Case cases[] = {
        {"Multiply", [](double b, double s) { return b * s; }},
        {"Screen", [](double b, double s) { return b + s - b * s; }},
        {"Darken", [](double b, double s) { return std::min(b, s); }},
        {"Lighten", [](double b, double s) { return std::max(b, s); }},
        {"Difference", [](double b, double s) { return std::abs(b - s); }},
        {"Exclusion", [](double b, double s) { return b + s - 2 * b * s; }},
    };
    const double backdrop[3] = {204 / 255.0, 102 / 255.0, 51 / 255.0};
    const double source[3] = {128 / 255.0, 128 / 255.0, 1.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const Raster drawn =
            draw(page("0.8 0.4 0.2 rg 0 0 100 100 re f /GS1 gs 0.5 0.5 1 rg 20 20 60 60 re f",
                      "/ExtGState << /GS1 5 0 R >>", {{5, std::string("<< /Type /ExtGState /BM /") + c.mode + " >>"}}));
        Rgb want{};
        for (size_t i = 0; i < 3; ++i) {
            want[i] = static_cast<int>(std::lround(255 * c.blend(backdrop[i], source[i])));
        }
        expectNear(atPoint(drawn, 50, 50), want);
        expectNear(atPoint(drawn, 10, 10), {204, 102, 51}, 0);
    }
}

TEST_F(SheetTransparencyTest, SoftMasksFromGroupsCoverByLuminosityOrAlpha)
{
    // A blue page-wide fill under the mask; the page is white.
    const Rgb blue{0, 0, 255};
    const Rgb halfBlue{127, 127, 255};
    const Rgb white{255, 255, 255};
    struct Case {
        const char* name;
        std::string mask;     // the SMask entry of GS1
        std::string group;    // the mask group's content
        std::string content;  // drawn before the blue fill
        Rgb left, bottomRight, topRight;
    };
    const std::string lum = "<< /Type /Mask /S /Luminosity /G 7 0 R";
    const Case cases[] = {
        {"luminosity", lum + " >>", "1 g 0 0 50 100 re f 0.5 g 50 0 50 50 re f", "/GS1 gs", blue, halfBlue, white},
        {"luminosity over a white backdrop", lum + " /BC [1 1 1] >>", "1 g 0 0 50 100 re f 0.5 g 50 0 50 50 re f",
         "/GS1 gs", blue, halfBlue, blue},
        {"alpha", "<< /Type /Mask /S /Alpha /G 7 0 R >>", "/Half gs 0 g 0 0 50 100 re f", "/GS1 gs", halfBlue, white,
         white},
        // The transfer function turns white into no coverage and the black
        // backdrop into full coverage.
        {"luminosity through a transfer function", lum + " /TR 9 0 R >>", "1 g 0 0 50 100 re f 0.5 g 50 0 50 50 re f",
         "/GS1 gs", white, halfBlue, blue},
        {"alpha through the identity", "<< /Type /Mask /S /Alpha /TR /Identity /G 7 0 R >>",
         "/Half gs 0 g 0 0 50 100 re f", "/GS1 gs", halfBlue, white, white},
        {"dropped by the restore", lum + " >>", "1 g 0 0 50 100 re f", "q /GS1 gs Q", blue, blue, blue},
        {"dropped by None", lum + " >>", "1 g 0 0 50 100 re f", "/GS1 gs /GS0 gs", blue, blue, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Raster drawn =
            draw(page(c.content + " 0 0 1 rg 0 0 100 100 re f", "/ExtGState << /GS1 5 0 R /GS0 6 0 R >>",
                      {{5, "<< /Type /ExtGState /SMask " + c.mask + " >>"},
                       {6, "<< /Type /ExtGState /SMask /None >>"},
                       {8, "<< /Type /ExtGState /ca 0.5 >>"},
                       {9, "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>"}},
                      {{7,
                        {kForm + "/Group << /S /Transparency /CS /DeviceRGB >> "
                                 "/Resources << /ExtGState << /Half 8 0 R >> >>",
                         c.group}}}));
        expectNear(atPoint(drawn, 25, 50), c.left);
        expectNear(atPoint(drawn, 75, 25), c.bottomRight);
        expectNear(atPoint(drawn, 75, 75), c.topRight);
    }
}

// In a knockout group an object replaces what the group's objects before it
// painted, composited against the group's backdrop alone: half-transparent
// blue over red is half blue over the white page there, not over the red.
TEST_F(SheetTransparencyTest, AKnockoutGroupsObjectsReplaceEachOther)
{
    const Rgb red{255, 0, 0};
    const Rgb halfBlue{127, 127, 255};
    const Rgb blueOverRed{127, 0, 127};
    for (const bool knockout : {false, true}) {
        SCOPED_TRACE(knockout ? "knockout" : "not knockout");
        const Raster drawn = draw(page("/Fm Do", "/XObject << /Fm 6 0 R >>", {{5, "<< /Type /ExtGState /ca 0.5 >>"}},
                                       {{6,
                                         {kForm + "/Group << /S /Transparency /K " + (knockout ? "true" : "false") +
                                              " >> /Resources << /ExtGState << /Half 5 0 R >> >>",
                                          "1 0 0 rg 10 10 50 50 re f /Half gs 0 0 1 rg 40 40 50 50 re f"}}}));
        expectNear(atPoint(drawn, 20, 20), red);
        expectNear(atPoint(drawn, 50, 50), knockout ? halfBlue : blueOverRed);
        expectNear(atPoint(drawn, 80, 80), halfBlue);
    }
}

// A form draws within its BBox, which lies in the form's own space.
TEST_F(SheetTransparencyTest, FormsAreClippedToTheirBoundingBox)
{
    const Rgb blue{0, 0, 255};
    const Rgb white{255, 255, 255};
    struct Case {
        const char* name;
        const char* entries;
        double inX, inY, outX, outY;
    };
    const Case cases[] = {
        {"plain", "/BBox [0 0 50 50]", 25, 25, 75, 75},
        {"moved by its matrix", "/BBox [0 0 50 50] /Matrix [1 0 0 1 40 40]", 60, 60, 30, 30},
        {"corners given the other way", "/BBox [50 50 0 0]", 25, 25, 75, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Raster drawn = draw(page(
            "/Fm Do", "/XObject << /Fm 6 0 R >>", {},
            {{6, {std::string("/Type /XObject /Subtype /Form ") + c.entries, "0 0 1 rg -100 -100 300 300 re f"}}}));
        expectNear(atPoint(drawn, c.inX, c.inY), blue);
        expectNear(atPoint(drawn, c.outX, c.outY), white);
    }
}

}  // namespace
