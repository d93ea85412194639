// Images of real documents against a reviewed log: JPEG CMYK with and
// without an inverting Decode, JPEG samples under a BitsPerComponent of 1,
// 16-bit Flate data, inline images with Flate, DCT and "EI" inside their
// data (raw, and Flate data that holds " EI " or decodes short), and a page with opaque and translucent images from
// cairo's PDF surface. VORNA_UPDATE_GOLDEN=1 rewrites the log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/interp/gfx.h"
#include "filter/jobrun/pdf_reference.h"
#include "image_files.h"
#include "pdf_files.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "scan_pieces.h"
#include "test_support/recording_output_dev.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// The image lines of every page, each page headed by its number.
std::string imageLog(const fs::path& path)
{
    std::string log;
    GString name(path.c_str());
    PDFReference doc(&name, nullptr, nullptr, nullptr);
    // EXPECT_NE records the failure but goes on, so the test below it leaves with an empty log
    // before the catalog is touched.
    EXPECT_NE(doc.isOk(), 0) << path;
    if (doc.isOk() == 0) {
        return log;
    }
    PDFCatalog* catalog = doc.GetCatalog();
    for (int n = 1; n <= catalog->GetNumPages(); ++n) {
        PDFPage* page = catalog->GetPage(n);
        test_support::RecordingOutputDev dev;
        {
            Gfx gfx(&dev, n, page, 72, page->GetMediaBox(), page->IsCropBox(), page->GetCropBox(), page->GetRotate(),
                    nullptr);
            gfx.display(page->GetContents(), 1);
        }
        // The heading is written even for a page without images, so the log also shows that the
        // page was reached, and line counts must include one heading per page.
        log += "page " + std::to_string(n) + "\n";
        for (const std::string& line : dev.lines()) {
            // rfind with position 0 can only match at the start of the line, which makes it a
            // prefix test. Other device calls are dropped, so the log changes only when an image
            // does.
            if (line.rfind("drawImage", 0) == 0) {
                log += line + "\n";
            }
        }
    }
    return log;
}

// Builds interleaved samples, four bytes to a pixel, that differ from pixel to pixel. The cast
// wraps the first component: in a 4 x 2 image the last pixel has i = 7, and 7 * 40 = 280 becomes
// 24, while the fourth component only reaches 70.
std::vector<uint8_t> cmykSamples(int w, int h)
{
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) {
        px.insert(px.end(), {static_cast<uint8_t>(i * 40), 200, 0, static_cast<uint8_t>(i * 10)});
    }
    return px;
}

fs::path handWritten(const fs::path& folder)
{
    const std::string cmyk = image_files::encodeJpeg(4, 2, 4, cmykSamples(4, 2), 95);
    const std::string gray = image_files::encodeJpeg(4, 2, 1, {0, 40, 80, 120, 160, 200, 240, 255}, 95);
    // 24 bytes are 4 x 2 pixels of three components, all with the value 90.
    const std::string rgb = image_files::encodeJpeg(4, 2, 3, std::vector<uint8_t>(24, 90), 95);
    std::string deep;
    // Each 16-bit sample is written high byte first, as PDF image data requires. The high bytes
    // are 0, 60, 120 and 180, so the second sample is 0x3C7F; four samples fill the 2 x 2 image.
    for (int i = 0; i < 4; ++i) {
        deep += static_cast<char>(i * 60);
        deep += static_cast<char>(0x7F);
    }
    // The inline images test where their data ends. The stored text "abcd EI efghijkl" is exactly
    // the 16 bytes of a 4 x 4 gray image, so its inner EI must not end it. The next image has the
    // same size but decodes to only 4 bytes. The last is raw: "ab", newline, "EI", newline, "cd"
    // make the 8 bytes that 8 x 1 asks for. If one image ended at the wrong place, the operators
    // after it would be misread, and later log lines would shift or vanish.
    const std::string content = "q 10 0 0 10 0 0 cm /JCmyk Do /JCmykInv Do /JCmykPlain Do /JGray1 Do /JNoCs Do "
                                "/Deep Do Q\n"
                                "BI /W 4 /H 4 /BPC 8 /CS /G /F /Fl ID " +
                                pdf_files::deflateStored("abcd EI efghijkl") +
                                " EI\n"
                                "BI /W 4 /H 4 /BPC 8 /CS /G /F /Fl ID " +
                                pdf_files::deflate("abcd") +
                                " EI\n"
                                "BI /W 4 /H 1 /BPC 8 /CS /G /F /Fl ID " +
                                pdf_files::deflate("\x10\x20\x30\x40") +
                                " EI\n"
                                "BI /W 4 /H 2 /BPC 8 /CS /RGB /F /DCT ID " +
                                rgb +
                                " EI\n"
                                "BI /W 8 /H 1 /BPC 8 /CS /G ID ab\nEI\ncd EI\n"
                                "0 0 1 1 re f\n";
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /XObject << "
                "/JCmyk 5 0 R /JCmykInv 6 0 R /JCmykPlain 7 0 R /JGray1 8 0 R /JNoCs 9 0 R /Deep 10 0 R >> >> >>");
    b.stream(4, "", content);
    const std::string img = "/Type /XObject /Subtype /Image /Width 4 /Height 2 ";
    // Streams 5 to 7 carry the same JPEG bytes, so differences between their log lines come from
    // the Decode array alone.
    b.stream(5, img + "/BitsPerComponent 8 /ColorSpace /DeviceCMYK /Filter /DCTDecode", cmyk);
    // Each pair 1 0 reverses a component, so a sample of 200 stands for 55. The pairs 0 1 in the
    // next stream are the default range and spell out what stream 5 leaves unsaid.
    b.stream(6, img + "/BitsPerComponent 8 /ColorSpace /DeviceCMYK /Decode [1 0 1 0 1 0 1 0] /Filter /DCTDecode", cmyk);
    b.stream(7, img + "/BitsPerComponent 8 /ColorSpace /DeviceCMYK /Decode [0 1 0 1 0 1 0 1] /Filter /DCTDecode", cmyk);
    // The dictionary claims 1 bit while the JPEG holds 8-bit samples, so the two sources of the
    // depth disagree.
    b.stream(8, img + "/BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /DCTDecode", gray);
    // With no ColorSpace in the dictionary, the number of components has to come from the JPEG
    // itself.
    b.stream(9, img + "/BitsPerComponent 8 /Filter /DCTDecode", gray);
    b.stream(10, "/Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 16 /ColorSpace /DeviceGray",
             deep);
    const fs::path path = folder / "images.pdf";
    b.write(path);
    return path;
}

fs::path cairoImages(const fs::path& folder)
{
    using namespace platform::gfx;
    const fs::path path = folder / "cairo_images.pdf";
    auto ctx = Context::createPDF(path.string(), Rect::make(0, 0, 100, 100));
    EXPECT_NE(ctx, nullptr);
    std::vector<uint8_t> opaque;
    std::vector<uint8_t> translucent;
    for (int i = 0; i < 16; ++i) {
        // The 16 pixels run from red 0 and blue 255 to red 240 and blue 15, so a swap of channels
        // or rows would alter the samples.
        opaque.insert(opaque.end(), {static_cast<uint8_t>(i * 16), 128, static_cast<uint8_t>(255 - i * 16), 255});
        // Premultiplied: colour at most alpha.
        translucent.insert(translucent.end(), {static_cast<uint8_t>(i * 8), 0, 0, static_cast<uint8_t>(i * 16)});
    }
    ctx->beginPage();
    ctx->drawImage(Rect::make(10, 10, 40, 40),
                   Image::fromPixels(opaque.data(), 4, 4, 16, PixelLayout::RGBAPremultipliedLast, false));
    ctx->drawImage(Rect::make(50, 50, 40, 40),
                   Image::fromPixels(translucent.data(), 4, 4, 16, PixelLayout::RGBAPremultipliedLast, false));
    ctx->endPage();
    ctx.reset();
    return path;
}

TEST(ImageFixtures, ImagesOfRealDocumentsMatchTheReviewedLog)
{
    test_support::TempRoot root;
    const fs::path folder = root.dir();
    std::string log;
    // Both files are written while the list is built, before the first pass of the loop. The order
    // of the list is the order of the sections in the golden log.
    for (const fs::path& path : {handWritten(folder), cairoImages(folder)}) {
        SCOPED_TRACE(path.filename().string());
        std::string report;
        EXPECT_TRUE(pdf_files::qpdfCheck(path, &report)) << report;
        // Only the file name goes into the log, because the temporary folder differs between runs.
        log += "# " + path.filename().string() + "\n" + imageLog(path);
    }
    const fs::path golden = fs::path(VORNA_INTERP_GOLDEN_DIR) / "fixture_images.log";
    if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << log;
        return;
    }
    std::ifstream in(golden, std::ios::binary);
    std::stringstream want;
    // A missing golden file leaves want empty. The log holds at least its "#" headings, so the
    // comparison then fails.
    want << in.rdbuf();
    EXPECT_EQ(log, want.str());
}

// The scanned page's four images reach the device as their samples: the two
// JBIG2 images (global symbols, one generic region) as the same 1-bit
// picture, the gray JPEG 2000 codestream in its gray space at 8 bits, the
// RGB JP2 file without a space as R,G,B,X (four components of an RGB space).
TEST(ImageFixtures, ScannedImagesReachTheDeviceAsTheirSamples)
{
    test_support::TempRoot root;
    const fs::path path = root.dir() / "scan.pdf";
    // writeTestPage answers with an error text; an empty one means the page was written.
    const std::string made = scan_pieces::writeTestPage(path);
    ASSERT_TRUE(made.empty()) << made;
    // Capturing covers just the interpretation and is ended before any check, so a warning raised
    // while decoding can be tested and shown.
    testing::internal::CaptureStderr();
    std::istringstream log(imageLog(path));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("WARNING:"), std::string::npos) << err;
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 5u) << log.str();
    // The text is cut before the checksum, leaving size, kind, colour space and depth to compare
    // in readable form.
    EXPECT_EQ(lines[1].substr(0, lines[1].find(" crc ")), "drawImage 160x96 kind 0 DeviceGray/1 bpc 1");
    // Here the whole lines are compared, checksum included, which is how the two JBIG2 images are
    // shown to hold the same picture.
    EXPECT_EQ(lines[1], lines[2]);
    EXPECT_EQ(lines[3].substr(0, lines[3].find(" crc ")), "drawImage 160x96 kind 0 DeviceGray/1 bpc 8");
    EXPECT_EQ(lines[4].substr(0, lines[4].find(" crc ")), "drawImage 160x96 kind 0 DeviceRGB/4 bpc 8");
}

// Images whose data cannot be decoded still reach the device (as empty
// data) and are told in one "WARNING:" line for their page, naming it and
// the first one's filter.
TEST(ImageFixtures, AnImageThatCannotBeDecodedIsToldOnceNamingItsPage)
{
    test_support::TempRoot root;
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    // The MediaBox sits on the Pages node, so both pages inherit it.
    b.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 200] >>");
    // The last of the three closing marks ends the page dictionary itself, which is why the two
    // strings it is added to leave theirs open.
    const std::string resources = " /Resources << /XObject << /A 6 0 R /B 7 0 R /C 8 0 R /D 9 0 R >> >> >>";
    b.object(3, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R" + resources);
    b.object(4, "<< /Type /Page /Parent 2 0 R /Contents 10 0 R" + resources);
    // Page 1 has the same resources but draws only /D, whose 8 bytes are exactly 4 x 2 gray
    // samples. It must stay silent: broken images that are listed but not drawn give no warning.
    b.stream(5, "", "q 10 0 0 10 0 0 cm /D Do Q");
    const std::string img = "/Type /XObject /Subtype /Image /Width 4 /Height 2 ";
    b.stream(6, img + "/BitsPerComponent 1 /ColorSpace /DeviceGray /Filter /JBIG2Decode", "\x01\x02\x03");
    b.stream(7, img + "/ColorSpace /DeviceRGB /Filter /JPXDecode", "\xFF\x4F\xFF\x51\x00");
    b.stream(8, img + "/BitsPerComponent 8 /ColorSpace /DeviceGray /Filter /DCTDecode", "not a JPEG");
    b.stream(9, img + "/BitsPerComponent 8 /ColorSpace /DeviceGray", "abcdefgh");
    // /A comes first, so its filter is the one the warning must name, though /B and /C fail as
    // well.
    b.stream(10, "", "q 10 0 0 10 0 0 cm /A Do /B Do /C Do /D Do Q");
    const fs::path path = root.dir() / "undecodable.pdf";
    b.write(path);
    testing::internal::CaptureStderr();
    const std::string log = imageLog(path);
    const std::string err = testing::internal::GetCapturedStderr();
    // Comparing all of stderr, not searching it, proves that there is one line only and none for
    // page 1.
    EXPECT_EQ(err, "WARNING: Page 2: an image's data (JBIG2Decode) could not be decoded; the image is left out\n");
    // Two headings, one image on page 1 and four on page 2 make 7 lines, so the three undecodable
    // images still have their drawImage lines.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2 + 1 + 4) << log;
}

}  // namespace
