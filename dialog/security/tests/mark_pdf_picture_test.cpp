// PDF picture marks drawn by the filter's own interpreter, registered as
// the platform's page drawer the way the plug-in registers it when it
// loads: the mark object's picture and the picture mark on the view.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/os_version.h"
#include "dialog/preview/stamp_mark_info.h"
#include "dialog/security/mark_canvas.h"
#include "dialog/security/mark_image_view.h"
#include "dialog/security/security_info_data.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "mark_view_fixture.h"
#include "pdf_files.h"
#include "platform/cf/url.h"
#include "platform/gfx/image.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "test_support/temp_root.h"

namespace {

using dialog::security::PDESecurityInfoData;
using mark_view_test::FlippedCanvas;
using mark_view_test::MarkViewTest;
using platform::cf::Value;
using platform::gfx::Rect;

// The codes are passed both as an integer value to the mark object and as text to the stamp info.
constexpr int kPdfPicture = 4;
constexpr int kPngPicture = 5;

// Every pixel of the picture is opaque red.
void expectAllRed(const platform::gfx::Image& image)
{
    EXPECT_EQ(image.width(), 40);
    EXPECT_EQ(image.height(), 20);
    std::vector<uint8_t> px(40 * 20 * 4, 0);
    auto ctx =
        platform::gfx::Context::createBitmap(px.data(), 40, 20, 160, platform::gfx::PixelLayout::RGBAPremultipliedLast);
    // The empty deleter makes this a borrowed pointer: the caller goes on owning the image, which
    // must outlive the drawing. Painting at 40 x 20 keeps the scale at one to one, so no blending
    // at edges disturbs the exact comparison.
    ctx->drawImage(Rect::make(0, 0, 40, 20), std::shared_ptr<const platform::gfx::Image>(&image, [](auto*) {}));
    for (size_t i = 0; i < px.size(); i += 4) {
        // The assertion ends the loop at the first wrong pixel and prints its index, which spares
        // hundreds of repeated failures.
        ASSERT_EQ(px[i], 255) << i / 4;
        ASSERT_EQ(px[i + 1], 0) << i / 4;
        ASSERT_EQ(px[i + 3], 255) << i / 4;
    }
}

// A 40 x 20 pt page filled red by its content stream.
void writeRedPdf(const std::filesystem::path& file)
{
    // rg sets the fill colour, re adds the rectangle and f fills it. The rectangle covers the
    // whole media box, so no bare margin is left.
    pdf_files::onePage("1 0 0 rg 0 0 40 20 re f", "0 0 40 20").write(file);
}

// The same red as 40 x 20 pixels.
void writeRedPng(const std::filesystem::path& file)
{
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 40 * 20; ++i) {
        pixels.insert(pixels.end(), {255, 0, 0, 255});
    }
    ASSERT_TRUE(platform::gfx::writePNGFile(file.string(), pixels.data(), 40, 20, 160,
                                            platform::gfx::PixelLayout::RGBAPremultipliedLast));
}

class PdfPictureMarks : public MarkViewTest {
protected:
    // The drawer is one setting for the whole process, so it is registered once for the suite. It
    // is taken away at the end so that later suites do not draw PDF pages through it.
    static void SetUpTestSuite() { filter::jobrun::registerSheetPageDrawer(); }
    static void TearDownTestSuite() { platform::gfx::setPDFPageDrawer(nullptr); }

    PdfPictureMarks()
    {
        root.setOSVersion("10.15.7");
        kernova::resetOSVersionCache();
        settings.choices["KlxpageMenuSelect"] = "192";
        settings.choices["KlxpageStampMarkSwitch"] = "1";
        writeRedPdf(root.dir() / "red.pdf");
        writeRedPng(root.dir() / "red.png");
    }
    ~PdfPictureMarks() override { kernova::resetOSVersionCache(); }

    // The view's picture mark of the file, 80 x 40 about (100, 120), turned
    // by angle.
    FlippedCanvas drawnPicture(const char* file, int type, const char* angle)
    {
        info->setCurrentStampmarkforSecurityType(std::to_string(type));
        info->setCurrentStampmarkforFileName(platform::cf::fileURLFromPath((root.dir() / file).string()));
        info->setCurrentStampmarkforDensity("5");
        // The update comes first. The frame and the angle are set after it, so that the drawing
        // uses exactly these values and not a layout of the update's own.
        view->update();
        info->setCurrentStampmarkforFrameRect(Rect::make(60, 100, 80, 40));
        info->setCurrentStampmarkforAngle(angle);
        FlippedCanvas canvas;
        view->_drawStampMark(*canvas.ctx);
        // The picture is painted from the state the view holds for it, on the same canvas and
        // after the view's own drawing.
        dialog::security::drawMarkPicture(*canvas.ctx, view->pictureView());
        return canvas;
    }
};

TEST_F(PdfPictureMarks, TheMarkObjectsPictureIsThePageAtItsMediaBoxSize)
{
    const std::filesystem::path notPdf = root.dir() / "not.pdf";
    {
        std::FILE* f = std::fopen(notPdf.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("%PDF-1.4\nno objects here\n", f);
        std::fclose(f);
    }
    // Three outcomes: a good page, a file that starts like a PDF but has no page to draw, and no
    // file at all. The last two must give a null image and not an empty one.
    const struct {
        const char* file;
        bool picture;
    } cases[] = {{"red.pdf", true}, {"not.pdf", false}, {"missing.pdf", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        PDESecurityInfoData mark;
        const Value file(platform::cf::fileURLFromPath((root.dir() / c.file).string()));
        const Value type(int64_t{kPdfPicture});
        mark.setFileName(&file);
        mark.setSecurityType(&type);
        const auto image = mark.markImage();
        ASSERT_EQ(image != nullptr, c.picture);
        if (!c.picture) {
            continue;
        }
        expectAllRed(*image);
    }
}

TEST_F(PdfPictureMarks, APdfPictureTurnedAQuarterPaintsAsThePngOfTheSamePicture)
{
    for (const char* angle : {"0", "90", "-30"}) {
        SCOPED_TRACE(angle);
        const FlippedCanvas pdf = drawnPicture("red.pdf", kPdfPicture, angle);
        // Without this check two blank canvases would pass as equal.
        ASSERT_TRUE(view->pictureView().image);
        const FlippedCanvas png = drawnPicture("red.png", kPngPicture, angle);
        size_t red = 0;
        for (size_t i = 0; i < pdf.px.size(); ++i) {
            // The two roads scale and turn different sources, so a rounding difference of 1 in 255
            // is allowed in each channel.
            ASSERT_LE(std::abs(pdf.px[i] - png.px[i]), 1) << "byte " << i;
            // Adds 1 for a strong red channel; i % 4 == 0 keeps the other three channels out of
            // the count. The frame has 80 x 40 = 3200 pixels, so the limit of 2800 leaves 400 for
            // soft edges.
            red += i % 4 == 0 && pdf.px[i] > 200;
        }
        // Most of the 80 x 40 frame is red.
        EXPECT_GT(red, 2800U);
    }
    // Turned a quarter about (100, 120) it stands 40 x 80.
    const FlippedCanvas turned = drawnPicture("red.pdf", kPdfPicture, "90");
    // The turned mark covers x from 80 to 120 and y from 80 to 160. The first two points are 4
    // inside its ends. The points at x = 70 and 130 would be covered by the unturned mark, so they
    // prove that it really turned.
    EXPECT_GT(turned.at(100, 84)[0], 200);
    EXPECT_GT(turned.at(100, 156)[0], 200);
    EXPECT_EQ(turned.at(70, 120)[3], 0);
    EXPECT_EQ(turned.at(130, 120)[3], 0);
}

TEST_F(PdfPictureMarks, AFirstGenerationPdfStampShowsItsPageForTheCard)
{
    const std::filesystem::path file = root.path("/Users/tester/Library/Preferences/VORNALaser/Stampmarks/red.pdf");
    std::filesystem::create_directories(file.parent_path());
    writeRedPdf(file);
    dialog::preview::PDEStampMarkInfo stamps("Model179", nullptr);
    stamps.setOverseasFlag(false);
    stamps.setPaperRect(paper);
    stamps.setEncoding(4);
    stamps.set72dpiPaperRect(Rect::make(0, 0, 595, 842));
    stamps.createStampInfo({"31"}, nullptr, true);
    stamps.setCurrentStampmarkNo("31");
    stamps.setCurrentStampmarkforStampType(std::to_string(dialog::preview::kStampUserPDF));
    stamps.setCurrentStampmarkforFileName(platform::cf::fileURLFromPath(file.string()));
    stamps.setCurrentStampmarkforAngle("0");
    stamps.setCurrentStampmarkforColor("6");
    stamps.setCurrentStampmarkforDensity("6");
    settings.choices["KlxpageStampMarkNo"] = "31";
    settings.choices["KlxpageMenuSelect"] = "144";
    dialog::security::PDEMarkImageView stampView(Rect::make(0, 0, 220, 340));
    stampView.setUIManager(&settings, &stamps);
    mark_view_test::Holder holder;
    stampView.setPictureHolder(&holder);
    // The settings, the stamps and the holder must all be in place by now: this call reads the
    // page, places the mark and fills the holder.
    stampView.update();
    ASSERT_NE(stampView.stampImage3(), nullptr);
    // The kept picture has the page's own 40 x 20 size; scaling to the mark happens when it is
    // drawn.
    expectAllRed(*stampView.stampImage3());
    // The card's picture of the view (rows downward like the view) has the
    // page's red where the mark stands and nothing beside it.
    ASSERT_NE(holder.stamp, nullptr);
    // Read after the update, because the test gave the stamp no rectangle and the update is what
    // places it.
    const Rect r = stamps.getCurrentStampmarkforStampRect();
    const auto pixel = [&](double x, double y) {
        return &holder.stamp->rgba()[(static_cast<size_t>(y) * 220 + static_cast<size_t>(x)) * 4];
    };
    const uint8_t* centre = pixel(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[3], 255);
    // Four points left of the mark the alpha is 0: the card's picture holds the mark without the
    // paper behind it.
    EXPECT_EQ(pixel(r.origin.x - 4, r.origin.y + r.size.height / 2)[3], 0);
}

}  // namespace
