// Tests of picture stamps: the covered square, file URLs and bounded tiling.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/mark_helpers.h"
#include "common/stamp_marks.h"
#include "image_files.h"
#include "pdf_files.h"
#include "platform/gfx/image.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "stamp_test_util.h"
#include "test_support/temp_root.h"

namespace {

using platform::gfx::Context;
using platform::gfx::DrawOp;
using platform::gfx::Rect;
using stamps_test::Mark;

constexpr int kTile = 64;

struct FreePixels {
    void operator()(void* p) const { std::free(p); }
};
using Pixels = std::unique_ptr<uint8_t, FreePixels>;

class StampPicture : public ::testing::Test {
protected:
    test_support::TempRoot root;
    Mark mark{{}};
    std::string png;
    std::string jpeg;

    void SetUp() override
    {
        // A 64 x 64 picture: red with a green top-left quarter.
        std::vector<uint8_t> px(kTile * kTile * 4);
        for (int y = 0; y < kTile; ++y) {
            for (int x = 0; x < kTile; ++x) {
                uint8_t* p = &px[(y * kTile + x) * 4];
                const bool corner = x < kTile / 2 && y < kTile / 2;
                p[0] = corner ? 0 : 255;
                p[1] = corner ? 255 : 0;
                p[2] = 0;
                p[3] = 255;
            }
        }
        png = (root.dir() / "picture.png").string();
        ASSERT_TRUE(platform::gfx::writePNGFile(png, px.data(), kTile, kTile, kTile * 4,
                                                platform::gfx::PixelLayout::RGBAPremultipliedLast));
        jpeg = (root.dir() / "picture one.jpg").string();
        image_files::writeAll(jpeg, image_files::makeJpeg(kTile, kTile, 0, 128, 255));

        mark.info.previewPaperRect = Rect::make(0, 0, 300, 400);
        mark.info.markImageRect = Rect::make(0, 0, kTile, kTile);
        mark.info.alpha = 0.5f;
        usePicture(5, png);
    }

    void usePicture(uint32_t type, const std::string& path)
    {
        mark.info.securityType = type;
        std::memset(mark.info.fileName, 0, sizeof mark.info.fileName);
        std::strncpy(mark.info.fileName, path.c_str(), sizeof mark.info.fileName - 1);
    }

    // The square's pixels, handed over in tileBuffer.
    Pixels takeSquare()
    {
        Pixels p(static_cast<uint8_t*>(mark.info.tileBuffer));
        mark.info.tileBuffer = nullptr;
        return p;
    }
};

const uint8_t* squarePixel(const Pixels& square, int side, int x, int yFromTop)
{
    return square.get() + (static_cast<size_t>(yFromTop) * side + x) * 4;
}

std::vector<uint8_t> rgba(const uint8_t* p)
{
    return {p[0], p[1], p[2], p[3]};
}

TEST_F(StampPicture, SquareIsTheDiagonalAndIsLaidOverTheArea)
{
    auto rec = Context::createRecording();
    const _TilingSecurityInfo before = mark.info;
    ASSERT_EQ(drawTilingStampMark(rec.get(), &mark.info), 0);
    const Pixels square = takeSquare();
    ASSERT_NE(square, nullptr);
    mark.info.tileBuffer = nullptr;
    EXPECT_EQ(std::memcmp(&before, &mark.info, sizeof before), 0);

    const auto images = stamps_test::callsOf(*rec, DrawOp::Kind::DrawImage);
    ASSERT_EQ(images.size(), 1u);
    // D = 500: ox = 100, oy = 50; at angle 0 the square is moved by
    // (100 mod 64, -(50 mod 64)) so that its tiles line up with the area.
    EXPECT_EQ(images[0].op.rect, Rect::make(-100, -50, 500, 500));
    EXPECT_EQ(images[0].op.image->width(), 500);
    EXPECT_EQ(images[0].op.image->height(), 500);
    EXPECT_EQ(images[0].state.ctm, platform::gfx::AffineTransform::translation(36, -50));
    EXPECT_EQ(images[0].state.alpha, 0.5);
    EXPECT_EQ(rec->state().alpha, 1);

    // Rows of tiles from the top of the square: its top-left pixel is the
    // picture's, and the pattern repeats every 64 pixels.
    const std::vector<uint8_t> green = {0, 255, 0, 255};
    const std::vector<uint8_t> red = {255, 0, 0, 255};
    EXPECT_EQ(rgba(squarePixel(square, 500, 5, 5)), green);
    EXPECT_EQ(rgba(squarePixel(square, 500, 40, 5)), red);
    EXPECT_EQ(rgba(squarePixel(square, 500, 64 * 3 + 5, 64 * 2 + 5)), green);
    EXPECT_EQ(rgba(squarePixel(square, 500, 499, 499)), red);
    // The image drawn is that square.
    EXPECT_EQ(images[0].op.image->rgba()[(5 * 500 + 5) * 4 + 1], 255);
}

TEST_F(StampPicture, TurnedSquareIsCoveredAroundItsCentre)
{
    usePicture(6, jpeg);
    mark.info.angle = 30;
    auto rec = Context::createRecording();
    ASSERT_EQ(drawTilingStampMark(rec.get(), &mark.info), 0);
    const Pixels square = takeSquare();
    ASSERT_NE(square, nullptr);
    const auto images = stamps_test::callsOf(*rec, DrawOp::Kind::DrawImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].op.rect, Rect::make(-100, -50, 500, 500));
    EXPECT_EQ(images[0].state.ctm, platform::gfx::AffineTransform{});
    // Tiles cover 512 x 512 from the square's top; turned about the centre
    // they still cover every point within 240 of it.
    for (int degrees = 0; degrees < 360; degrees += 45) {
        const double a = degrees * std::numbers::pi / 180;
        const int x = 250 + static_cast<int>(240 * std::cos(a));
        const int y = 250 + static_cast<int>(240 * std::sin(a));
        const uint8_t* p = squarePixel(square, 500, x, y);
        EXPECT_NEAR(p[0], 0, 3) << degrees;
        EXPECT_NEAR(p[1], 128, 3) << degrees;
        EXPECT_NEAR(p[2], 255, 3) << degrees;
    }
}

TEST_F(StampPicture, FileNamesAreURLsRelativeToLocalhost)
{
    const struct {
        std::string name;
        int result;
        bool pictured;
    } table[] = {
        {(root.dir() / "picture%20one.jpg").string(), 0, true},
        {"file://localhost" + (root.dir() / "picture%20one.jpg").string(), 0, true},
        {(root.dir() / "picture%2").string(), 0, false},  // no URL: a white square
        {(root.dir() / "missing.jpg").string(), -100, false},
    };
    for (const auto& row : table) {
        usePicture(6, row.name);
        auto rec = Context::createRecording();
        EXPECT_EQ(drawTilingStampMark(rec.get(), &mark.info), row.result) << row.name;
        const Pixels square = takeSquare();
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(squarePixel(square, 500, 250, 250)[0], row.pictured ? 0 : 255) << row.name;
    }
}

TEST_F(StampPicture, UnreadablePictureLeavesAWhiteVeil)
{
    const struct {
        uint32_t type;
        std::string file;
    } table[] = {
        {5, jpeg},                                   // not a PNG
        {6, png},                                    // not a JPEG
        {4, (root.dir() / "picture.pdf").string()},  // a PDF without a page
    };
    image_files::writeAll(root.dir() / "picture.pdf", "%PDF-1.4\n%%EOF\n");
    for (const auto& row : table) {
        usePicture(row.type, row.file);
        const _TilingSecurityInfo before = mark.info;
        stamps_test::Page page(300, 400);
        page.ctx->clearRect(Rect::make(0, 0, 300, 400));
        EXPECT_EQ(drawTilingStampMark(page.ctx.get(), &mark.info), -100);
        const Pixels square = takeSquare();
        EXPECT_EQ(std::memcmp(&before, &mark.info, sizeof before), 0);
        for (const auto& [x, y] : {std::pair{0, 0}, {150, 200}, {299, 399}}) {
            EXPECT_EQ(rgba(page.at(x, y)), (std::vector<uint8_t>{128, 128, 128, 128})) << row.type;
        }
    }
}

// A page drawer that fills its art box (200, 100) to (300, 150) with green,
// the rest of its media box (0, 0, 400, 200) with blue, and keeps the page
// it was asked for.
int fillTestPage(Context& ctx, const std::string&, int page, bool (*)(void*), void* data)
{
    *static_cast<int*>(data) = page;
    ctx.setFillColor({0, 0, 1, 1});
    ctx.fillRect(Rect::make(0, 0, 400, 200));
    ctx.setFillColor({0, 1, 0, 1});
    ctx.fillRect(Rect::make(200, 100, 100, 50));
    return platform::gfx::kPDFPageDrawn;
}

int pageAsked = 0;
int fillAndKeepPage(Context& ctx, const std::string& path, int page, bool (*stop)(void*), void*)
{
    return fillTestPage(ctx, path, page, stop, &pageAsked);
}

TEST_F(StampPicture, PDFPicturesDrawTheirArtBoxThroughThePageDrawer)
{
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 400 200] >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /ArtBox [200 100 300 150] /Contents 4 0 R >>");
    b.stream(4, "", "");
    const auto pdf = root.dir() / "picture.pdf";
    b.write(pdf);
    usePicture(4, pdf.string());

    // Without a registered drawer the picture cannot be read.
    platform::gfx::setPDFPageDrawer(nullptr);
    auto rec = Context::createRecording();
    EXPECT_EQ(drawTilingStampMark(rec.get(), &mark.info), -100);
    takeSquare();

    platform::gfx::setPDFPageDrawer(&fillAndKeepPage);
    pageAsked = 0;
    rec = Context::createRecording();
    ASSERT_EQ(drawTilingStampMark(rec.get(), &mark.info), 0);
    platform::gfx::setPDFPageDrawer(nullptr);
    EXPECT_EQ(pageAsked, 1);
    const Pixels square = takeSquare();
    ASSERT_NE(square, nullptr);
    // Every 64 x 64 tile is the art box alone: green, no blue.
    for (const auto& [x, y] : {std::pair{1, 1}, {62, 62}, {64 * 2 + 30, 64 * 3 + 10}, {499, 499}}) {
        EXPECT_EQ(rgba(squarePixel(square, 500, x, y)), (std::vector<uint8_t>{0, 255, 0, 255})) << x << "," << y;
    }
}

TEST_F(StampPicture, PictureStampLooksRight)
{
    mark.info.angle = -20;
    stamps_test::Page page(300, 400);
    ASSERT_EQ(drawTilingStampMark(page.ctx.get(), &mark.info), 0);
    const Pixels square = takeSquare();
    page.save("stamp_picture.png");
}

// Tiles narrower than one unit and areas whose square would not fit in
// memory still give a bounded, prompt drawing.
TEST_F(StampPicture, DegenerateTilesAndHugeAreasAreBounded)
{
    mark.info.markImageRect = Rect::make(0, 0, 0.25, 0.5);
    auto rec = Context::createRecording();
    EXPECT_EQ(drawTilingStampMark(rec.get(), &mark.info), 0);  // angle 0: no remainder by a zero tile
    EXPECT_EQ(stamps_test::callsOf(*rec, DrawOp::Kind::DrawImage)[0].state.ctm,
              platform::gfx::AffineTransform::translation(0, 0));
    Pixels square = takeSquare();
    EXPECT_NE(square, nullptr);

    mark.info.markImageRect = Rect::make(0, 0, 4000, 4000);
    mark.info.previewPaperRect = Rect::make(0, 0, 30000, 40000);
    rec = Context::createRecording();
    EXPECT_EQ(drawTilingStampMark(rec.get(), &mark.info), 0);
    square = takeSquare();
    ASSERT_NE(square, nullptr);
    const auto images = stamps_test::callsOf(*rec, DrawOp::Kind::DrawImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].op.rect, Rect::make(-10000, -5000, 50000, 50000));
    EXPECT_EQ(images[0].op.image->width(), 4096);
    // The picture still starts at the square's top left, scaled down.
    EXPECT_EQ(rgba(squarePixel(square, 4096, 100, 100)), (std::vector<uint8_t>{0, 255, 0, 255}));

    // An area below one unit has no square at all.
    mark.info.previewPaperRect = Rect::make(0, 0, 0.5, 0.5);
    mark.info.tileBuffer = &mark;  // replaced, not freed: it belongs to the caller
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(drawTilingStampMark(rec.get(), &mark.info), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CGBitmapContextCreate error \nCGImageCreate error \n");
    EXPECT_EQ(mark.info.tileBuffer, nullptr);
}

}  // namespace
