// Each kind of stamp drawn at 600 dpi into a page bitmap (print mode 4), its
// PDF pages through the job's own interpreter, against the test's own cairo
// drawing of the same mark through the marks' placement matrices: the ink's box within
// a dot, and colours and alphas away from edges within 2 levels. Each
// drawing is also pinned as a reviewed PNG (VORNA_UPDATE_GOLDEN=1 rewrites
// them).

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

#include "common/hex_text.h"
#include "common/stamp_marks.h"
#include "drawing_fixture.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "platform/gfx/pdf_page_drawer.h"

namespace filter::security {
namespace {

using platform::gfx::Context;
using platform::gfx::Point;
using platform::gfx::Rect;

constexpr int kWidth = 1200;
constexpr int kHeight = 800;
// The mark in dots, y up: the stamp page (100 x 50 points) scaled by 6.
const Rect kMark = Rect::make(200, 150, 600, 300);
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Bitmap {
    std::vector<uint8_t> px = std::vector<uint8_t>(kWidth * kHeight * 4, 0xFF);
    const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * kWidth + x) * 4]; }
};

struct Box {
    int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
};

Box inkBox(const Bitmap& b)
{
    Box box;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = b.at(x, y);
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) {
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
            }
        }
    }
    return box;
}

// Whether the pixel's 3 x 3 neighbourhood is one colour (within 2 levels).
bool flatAround(const Bitmap& b, int x, int y)
{
    const uint8_t* c = b.at(x, y);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const uint8_t* p = b.at(x + dx, y + dy);
            for (int k = 0; k < 4; ++k) {
                if (std::abs(p[k] - c[k]) > 2) {
                    return false;
                }
            }
        }
    }
    return true;
}

void expectSameMark(const Bitmap& ours, const Bitmap& reference)
{
    const Box a = inkBox(ours);
    const Box b = inkBox(reference);
    ASSERT_GE(a.x1, 0) << "nothing was drawn";
    EXPECT_NEAR(a.x0, b.x0, 1);
    EXPECT_NEAR(a.y0, b.y0, 1);
    EXPECT_NEAR(a.x1, b.x1, 1);
    EXPECT_NEAR(a.y1, b.y1, 1);
    int off = 0;
    int compared = 0;
    for (int y = 1; y < kHeight - 1; ++y) {
        for (int x = 1; x < kWidth - 1; ++x) {
            if (!flatAround(ours, x, y) || !flatAround(reference, x, y)) {
                continue;
            }
            ++compared;
            const uint8_t* p = ours.at(x, y);
            const uint8_t* q = reference.at(x, y);
            for (int k = 0; k < 4; ++k) {
                if (std::abs(p[k] - q[k]) > 2) {
                    if (off++ < 3) {
                        ADD_FAILURE() << "at " << x << "," << y << " channel " << k << ": " << int(p[k]) << " vs "
                                      << int(q[k]);
                    }
                    break;
                }
            }
        }
    }
    EXPECT_EQ(off, 0) << "of " << compared << " pixels away from edges";
}

// The test's own drawing: a cairo image surface of the page, device space
// y down; marks are placed by their y-up rectangles.
class Reference {
public:
    Reference()
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)), cr_(cairo_create(surface_))
    {
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_paint(cr_);
    }
    ~Reference()
    {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    cairo_t* cr() { return cr_; }
    // The y-down point of a y-up one.
    static double down(double y) { return kHeight - y; }
    // Turns the drawing that follows about a y-up point by degrees
    // counterclockwise (y up).
    void turnAbout(Point c, double degrees)
    {
        cairo_translate(cr_, c.x, down(c.y));
        cairo_rotate(cr_, -degrees * std::numbers::pi / 180);
        cairo_translate(cr_, -c.x, -down(c.y));
    }
    void fill(const Rect& r, double red, double green, double blue, double alpha)
    {
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgba(cr_, red, green, blue, alpha);
        cairo_rectangle(cr_, r.origin.x, down(r.origin.y + r.size.height), r.size.width, r.size.height);
        cairo_fill(cr_);
    }
    void stroke(cairo_path_t* path, double red, double green, double blue, double alpha, double width)
    {
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
        cairo_new_path(cr_);
        cairo_append_path(cr_, path);
        cairo_set_source_rgba(cr_, red, green, blue, alpha);
        cairo_set_line_width(cr_, width);
        cairo_stroke(cr_);
    }
    // A line of text, its baseline's start at a y-up point, in a font file.
    void text(const char* file, double size, Point at, const char* utf8, double red, double green, double blue,
              double alpha)
    {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        ASSERT_EQ(FT_New_Face(library, file, 0, &face), 0);
        cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_save(cr_);
        cairo_set_font_face(cr_, cf);
        cairo_set_font_options(cr_, options);
        cairo_set_font_size(cr_, size);
        cairo_set_source_rgba(cr_, red, green, blue, alpha);
        cairo_move_to(cr_, at.x, down(at.y));
        cairo_show_text(cr_, utf8);
        cairo_restore(cr_);
        cairo_font_options_destroy(options);
        cairo_font_face_destroy(cf);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    Bitmap bitmap()
    {
        cairo_surface_flush(surface_);
        Bitmap b;
        const uint8_t* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        for (int y = 0; y < kHeight; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t v = row[x];
                uint8_t* p = &b.px[(static_cast<size_t>(y) * kWidth + x) * 4];
                p[0] = static_cast<uint8_t>(v >> 16);
                p[1] = static_cast<uint8_t>(v >> 8);
                p[2] = static_cast<uint8_t>(v);
                p[3] = static_cast<uint8_t>(v >> 24);
            }
        }
        return b;
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

class MarkPixels : public security_test::DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        filter::jobrun::registerSheetPageDrawer();
        layout().stampDensity = 3;
        layout().stampColor = 2;
    }
    void TearDown() override
    {
        platform::gfx::setPDFPageDrawer(nullptr);
        DrawingTest::TearDown();
    }
    // The page bitmap after the drawing; its state kept.
    Bitmap draw(const std::function<void(Context&)>& drawing)
    {
        Bitmap b;
        auto ctx = Context::createBitmap(b.px.data(), kWidth, kHeight, kWidth * 4,
                                         platform::gfx::PixelLayout::RGBAPremultipliedLast);
        const security_test::DrawingState before(*ctx);
        drawing(*ctx);
        EXPECT_EQ(security_test::DrawingState(*ctx), before);
        return b;
    }
    Bitmap drawStamp()
    {
        return draw([this](Context& ctx) { security().drawWaterMark(ctx, Rect::make(0, 0, kWidth, kHeight), kMark); });
    }
    // A second-generation text stamp of "2009" (36-point DejaVu Sans, fitted
    // to 400 x 100) at the angle, drawn.
    Bitmap drawSecondGenerationStamp(int16_t angle)
    {
        stamp(8, 40, "", Rect::make(0, 0, 10, 10));
        layout().rotateAngle = angle;
        secu().stampStringCount = 1;
        std::strcpy(secu().stampMarkName[0], "2009");
        secu().stampSystemEncoding = 0x08000100;
        font("DejaVuSans", 36);
        security().setAdjustStampTextRect(Rect::make(0, 0, 400, 100));
        return drawStamp();
    }
    // Pins the drawing as a reviewed PNG.
    static void pin(const Bitmap& b, const std::string& name)
    {
        const std::filesystem::path png = std::filesystem::path(VORNA_SECURITY_GOLDEN_DIR) / (name + ".png");
        platform::gfx::writePNGFile(std::string(VORNA_SECURITY_TEST_OUTPUT_DIR) + "/" + name + ".png", b.px.data(),
                                    kWidth, kHeight, kWidth * 4, platform::gfx::PixelLayout::RGBAPremultipliedLast);
        if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
            ASSERT_TRUE(platform::gfx::writePNGFile(png.string(), b.px.data(), kWidth, kHeight, kWidth * 4,
                                                    platform::gfx::PixelLayout::RGBAPremultipliedLast));
            return;
        }
        const auto pinned = platform::gfx::Image::fromPNGFile(png.string());
        ASSERT_NE(pinned, nullptr) << png;
        ASSERT_EQ(pinned->width(), kWidth);
        ASSERT_EQ(pinned->height(), kHeight);
        size_t off = 0;
        for (size_t i = 0; i < b.px.size(); ++i) {
            off += std::abs(b.px[i] - pinned->rgba()[i]) > 2 ? 1 : 0;
        }
        EXPECT_EQ(off, 0u) << name;
    }
};

// Blue at the stamp's density 3 of 6 over white.
constexpr double kHalf = 0.5;

TEST_F(MarkPixels, PictureStamps)
{
    struct Row {
        const char* name;
        int16_t type;
        const char* file;
        int16_t angle;
        double red, green, blue;  // the picture's colour
    };
    const Row rows[] = {
        {"stamp_png", 5, "stamp.png", 0, 0, 1, 0},
        {"stamp_jpeg_turned", 6, "stamp.jpg", 30, -1, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        build();
        layout().stampDensity = 3;
        stamp(row.type, 40, row.file, Rect::make(0, 0, 10, 10));
        layout().rotateAngle = row.angle;
        const Bitmap ours = drawStamp();
        double red = row.red;
        double green = row.green;
        double blue = row.blue;
        if (red < 0) {
            // The JPEG's colour as it decodes.
            const auto jpeg = platform::gfx::Image::fromJPEGFile(
                root_->path(std::string(security_test::kMarkFolder) + "/" + row.file).string());
            ASSERT_NE(jpeg, nullptr);
            red = jpeg->rgba()[0] / 255.0;
            green = jpeg->rgba()[1] / 255.0;
            blue = jpeg->rgba()[2] / 255.0;
        }
        Reference ref;
        ref.turnAbout({500, 300}, row.angle == 0 ? 0 : 360 - row.angle);
        ref.fill(kMark, red, green, blue, kHalf);
        expectSameMark(ours, ref.bitmap());
        pin(ours, row.name);
    }
}

TEST_F(MarkPixels, PdfPictureAndPdfStamp)
{
    // The page's rectangle (10, 10, 80, 30) in the mark's dots.
    const Rect page = Rect::make(kMark.origin.x + 60, kMark.origin.y + 60, 480, 180);
    for (const int16_t type : {4, 7}) {
        SCOPED_TRACE(type);
        build();
        layout().stampDensity = 3;
        stamp(type, 40, "stamp.pdf", Rect::make(0, 0, 10, 10));
        const Bitmap ours = drawStamp();
        Reference ref;
        if (type == 4) {
            // The page on white through a bitmap, under the stamp's alpha.
            cairo_push_group(ref.cr());
            ref.fill(kMark, 1, 1, 1, 1);
            ref.fill(page, 0, 0, 1, 1);
            cairo_pop_group_to_source(ref.cr());
            cairo_paint_with_alpha(ref.cr(), kHalf);
        } else {
            ref.fill(page, 0, 0, 1, kHalf);
        }
        expectSameMark(ours, ref.bitmap());
        pin(ours, type == 4 ? "stamp_pdf_picture" : "stamp_pdf");
    }
}

TEST_F(MarkPixels, CommonLibraryPdfPictureDrawsItsPage)
{
    // The second-generation picture stamp of the common library: tiles of
    // 600 x 300 in a square of the area's diagonal, which it hands back.
    _TilingSecurityInfo info{};
    const std::string file = root_->path(security_test::kMarkFolder).string() + "/stamp.pdf";
    std::strncpy(info.fileName, file.c_str(), sizeof info.fileName - 1);
    info.securityType = 4;
    info.previewPaperRect = Rect::make(0, 0, 600, 300);
    info.markImageRect = Rect::make(0, 0, 600, 300);
    info.alpha = 1;
    draw([&info](Context& ctx) { ASSERT_EQ(drawTilingStampMark(&ctx, &info), 0); });
    const int side = static_cast<int>(std::hypot(600.0, 300.0));
    ASSERT_NE(info.tileBuffer, nullptr);
    const auto* square = static_cast<const uint8_t*>(info.tileBuffer);
    const auto at = [&](int x, int yFromTop) {
        const uint8_t* p = square + (static_cast<size_t>(yFromTop) * side + x) * 4;
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // The square's top-left tile holds the page: its rectangle, 60 dots
    // in, 480 x 180, on the square's white.
    const std::vector<int> blue = {0, 0, 255, 255};
    const std::vector<int> white = {255, 255, 255, 255};
    EXPECT_EQ(at(61, 61), blue);
    EXPECT_EQ(at(300, 150), blue);
    EXPECT_EQ(at(538, 238), blue);
    EXPECT_EQ(at(58, 150), white);
    EXPECT_EQ(at(300, 242), white);
    EXPECT_EQ(at(570, 290), white);
    // The next tile down repeats it.
    EXPECT_EQ(at(300, 450), blue);
    std::free(info.tileBuffer);
}

TEST_F(MarkPixels, PresetWatermark)
{
    for (const int16_t angle : {0, 30}) {
        SCOPED_TRACE(angle);
        build();
        layout().stampDensity = 3;
        layout().stampColor = 2;
        stamp(1, 5, "", Rect::make(0, 0, 10, 10));
        layout().rotateAngle = angle;
        const Bitmap ours = drawStamp();
        Reference ref;
        ref.turnAbout({500, 300}, angle == 0 ? 0 : 360 - angle);
        ref.fill(Rect::make(kMark.origin.x + 60, kMark.origin.y + 60, 480, 180), 0, 0, 1, kHalf);
        expectSameMark(ours, ref.bitmap());
        pin(ours, angle == 0 ? "watermark" : "watermark_turned");
    }
}

// The root's own preset watermarks are a word in Helvetica: through the
// job's interpreter their text lands on the page in the stamp colour.
TEST_F(MarkPixels, TheRootsPresetWatermarksDrawTheirText)
{
    build();
    layout().stampDensity = 6;
    layout().stampColor = 1;
    stamp(1, 6, "", Rect::make(0, 0, 10, 10));
    const Bitmap ours = drawStamp();
    const Box ink = inkBox(ours);
    ASSERT_GE(ink.x1, 0) << "nothing was drawn";
    // Within the mark, y down.
    EXPECT_GE(ink.x0, kMark.origin.x);
    EXPECT_LE(ink.x1, kMark.origin.x + kMark.size.width);
    EXPECT_GE(ink.y0, kHeight - (kMark.origin.y + kMark.size.height));
    EXPECT_LE(ink.y1, kHeight - kMark.origin.y);
}

TEST_F(MarkPixels, UserTextWithFrameAndCircle)
{
    stamp(3, 40, "2009", Rect::make(0, 0, 10, 10));
    font("DejaVuSans", 0);
    layout().stampRotateAngle = 0x80 | 0x100;
    _UserStampInfo record{};
    security().setUserStampInfo(&record);
    record.fontSize = 200;
    Rect frame;
    ASSERT_EQ(security().getCTFontStringFrameRect(&record, &frame, 1.0f), 0);
    const float x = 300;
    const float y = 400;
    const Bitmap ours = draw([&](Context& ctx) {
        security().drawTextCTFont(ctx, &record, x, y, 1);
        security().drawStyleFrame(ctx, &record, x, y);
        security().drawStyleCircle(ctx, &record, x, y);
    });
    Reference ref;
    ref.text(kDejaVu, 200, {x, y}, "2009", 0, 0, 1, kHalf);
    // The frame grown by the 8-dot line, and the circle about the text's box.
    const double w = frame.size.width + 8;
    const double h = frame.size.height + 8;
    cairo_rectangle(ref.cr(), x, Reference::down(y - (frame.origin.y + 4) + h), w, h);
    cairo_path_t* rect = cairo_copy_path(ref.cr());
    ref.stroke(rect, 0, 0, 1, kHalf, 8);
    cairo_path_destroy(rect);
    const double bw = std::ceil(frame.size.width) + 1;
    const double bh = std::ceil(frame.size.height) + 1;
    cairo_new_path(ref.cr());
    cairo_arc(ref.cr(), x + bw / 2, Reference::down(y - frame.origin.y + bh / 2), std::hypot(bw / 2, bh / 2), 0,
              2 * std::numbers::pi);
    cairo_path_t* circle = cairo_copy_path(ref.cr());
    ref.stroke(circle, 0, 0, 1, kHalf, 8);
    cairo_path_destroy(circle);
    expectSameMark(ours, ref.bitmap());
    pin(ours, "user_text");
}

TEST_F(MarkPixels, SecondGenerationTextStamp)
{
    for (const int16_t angle : {0, 30}) {
        SCOPED_TRACE(angle);
        build();
        layout().stampDensity = 6;
        layout().stampColor = 2;
        const Bitmap ours = drawSecondGenerationStamp(angle);
        // The fitted line centred in the mark, turned about its centre by
        // 360 - angle.
        auto scratch = Context::createRecording();
        DrawFontInfo info{};
        std::strcpy(info.fontName, "DejaVuSans");
        info.fontSize_float = 36;
        Rect f;
        Point offset;
        const auto size = Security::fitStampTextSize(*scratch, u"2009", info, 400, &f, &offset);
        ASSERT_TRUE(size);
        const double b = f.origin.y + offset.y;
        const double fx = (kMark.size.width - f.size.width) / 2;
        const double fy = (kMark.size.height - f.size.height) / 2;
        // Centred in the frame grown by a line on each side.
        const double pen = fx + ((f.size.width + 16) - f.size.width) / 2;
        Reference ref;
        ref.turnAbout({500, 300}, 360 - angle);
        ref.text(kDejaVu, *size, {kMark.origin.x + pen, kMark.origin.y + fy - b}, "2009", 0, 0, 1, 1);
        expectSameMark(ours, ref.bitmap());
        pin(ours, angle == 0 ? "text_stamp" : "text_stamp_turned");
    }
}

// How far the ink's right half lies below its left half on the page, in
// dots: the mean ink row (counted down the page) right of the ink box's
// middle column less the mean left of it.
double rightHalfDrop(const Bitmap& b)
{
    const Box box = inkBox(b);
    const int middle = (box.x0 + box.x1) / 2;
    double rows[2] = {0, 0};
    double count[2] = {0, 0};
    for (int y = box.y0; y <= box.y1; ++y) {
        for (int x = box.x0; x <= box.x1; ++x) {
            const uint8_t* p = b.at(x, y);
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) {
                const int side = x > middle ? 1 : 0;
                rows[side] += y;
                count[side] += 1;
            }
        }
    }
    if (count[0] == 0 || count[1] == 0) {
        return 0;
    }
    return rows[1] / count[1] - rows[0] / count[0];
}

// A stamp the job turns by 30 degrees turns clockwise on the page, picture
// and text alike: its right end lies below its start. Upright, neither end
// drops. The pinned drawings above share the turn with their references,
// so this holds the direction on its own.
TEST_F(MarkPixels, ATurnedStampTurnsClockwiseOnThePage)
{
    struct Row {
        const char* name;
        std::function<Bitmap(int16_t)> draw;
    };
    const Row rows[] = {
        {"a PNG picture",
         [this](int16_t angle) {
             stamp(5, 40, "stamp.png", Rect::make(0, 0, 10, 10));
             layout().rotateAngle = angle;
             return drawStamp();
         }},
        {"a user text, its angle as the bitmap path hands it over",
         [this](int16_t angle) {
             stamp(3, 40, "2009", Rect::make(0, 0, 10, 10));
             font("DejaVuSans", 0);
             layout().rotateAngle = angle;
             _UserStampInfo record{};
             security().setUserStampInfo(&record);
             if (record.angle != 0) {
                 record.angle = static_cast<int16_t>(360 - record.angle);
             }
             record.fontSize = 200;
             return draw([&](Context& ctx) { security().drawTextCTFont(ctx, &record, 300, 400, 1); });
         }},
        {"a second-generation text", [this](int16_t angle) { return drawSecondGenerationStamp(angle); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto drop = [&](int16_t angle) {
            build();
            layout().stampDensity = 3;
            const Bitmap b = row.draw(angle);
            EXPECT_GE(inkBox(b).x1, 0) << "no ink at " << angle;
            return rightHalfDrop(b);
        };
        EXPECT_LT(std::abs(drop(0)), 10);
        EXPECT_GT(drop(30), 50);
    }
}

TEST_F(MarkPixels, PresetTextStampAndHeaders)
{
    // A user name of digits, which no kerning moves.
    std::string name = "2009";
    name.resize(256);
    HexToChar(name.data());
    build(nullptr, ("KlxpageResolution=2 KlxpageUserName=" + std::string(name.c_str())).c_str());
    layout().stampDensity = 3;
    layout().stampColor = 2;
    stamp(2, 23, "", Rect::make(0, 0, 10, 10));
    font("DejaVuSans", 0);
    security().setHeaderDateTime({2009, 3, 5, 7, 5, 9});
    layout().printHeader = 1;
    layout().headerLeft = 4;
    layout().headerCenter = 1;
    layout().headerRight = 1;
    layout().footerLeft = 1;
    layout().footerCenter = 1;
    layout().footerRight = 5;
    const Rect page = Rect::make(0, 0, kWidth, kHeight);
    _UserStampInfo record{};
    ASSERT_EQ(security().createStampInfo(&record, 23, Rect::make(0, 0, 800, 400)), 0);
    Rect frame;
    ASSERT_EQ(security().getCTFontStringFrameRect(&record, &frame, 1.0f), 0);
    const Bitmap ours = draw([&](Context& ctx) {
        security().drawTextCTFont(ctx, &record, 100, 300, 1);
        security().drawHeader(ctx, page);
    });
    Reference ref;
    char user[256] = {};
    params().getuserName(user);
    // The preset stamp in the job's stamp colour and density.
    ref.text(kDejaVu, record.fontSize, {100, 300}, user, 0, 0, 1, kHalf);
    // The header's date at the top left and the footer's date and time at
    // the bottom right, 75 dots, opaque black.
    for (const auto& [pos, text] : {std::pair{0, "2009/03/05"}, {5, "2009/03/05 07:05:09"}}) {
        _UserStampInfo h{};
        std::strcpy(h.fontName, "LucidaGrande");
        h.fontSize = 75;
        std::strcpy(h.stampText, text);
        Rect hf;
        ASSERT_EQ(security().getCTFontStringFrameRect(&h, &hf, 1.0f), 0);
        float hx = 0;
        float hy = 0;
        Security::getHeaderPointCG(nullptr, &page, &hf, static_cast<int16_t>(pos), &hx, &hy);
        ref.text(kDejaVu, 75, {std::trunc(hx), std::trunc(hy)}, text, 0, 0, 0, 1);
    }
    expectSameMark(ours, ref.bitmap());
    pin(ours, "preset_text_and_headers");
}

}  // namespace
}  // namespace filter::security
