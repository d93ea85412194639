// A photo page printed with photo correction, or with web smoothing, by the
// built filter on the page-language colour model: the pixels of the
// printer's image command are the correction library's own output for the
// same picture and settings, the library driven directly in the filter's
// calling order. An upright image goes to the printer as its corrected
// samples, which the image command's lossless coding keeps exact.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pdf_files.h"
#include "photo/qwd/interface_checks.h"
#include "photo/qwd/job.h"
#include "photo/qwd/manager.h"
#include "photo/qwd/sampling.h"
#include "photo/qwd/statistics.h"
#include "qwd_test_units.h"
#include "test_support/klxpage_decoder.h"
#include "test_support/model_files.h"
#include "test_support/photo_scenes.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

constexpr int32_t kModel = 183;  // page language, colour, photo library version 1
constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 64;
constexpr const char* kTextures =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/QWDAccess.framework/Resources/";

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
};

// The library's output for the picture, called as the filter calls it for
// a page holding one picture: the picture sampled and summed into its
// group, the group's statistics, then one manager without settings of its
// own that takes the picture as one band at the printer's 600 dpi. With
// `pageHeight` (the picture's height on the page in printer pixels) the
// manager is asked to enlarge it instead of correcting it.
Picture fromLibrary(_QwdInfo q, std::vector<uint8_t> pixels, const std::string& textures, int32_t pageHeight = 0)
{
    const bool magnify = pageHeight != 0;
    const uint32_t enhance = magnify ? 0 : 1;
    tagCPhotoJob* job = nullptr;
    EXPECT_EQ(PhotoCreateJob(enhance, magnify ? 1 : 0, &q, nullptr, &job, textures.c_str()), 0u);
    _StrBitmapInfo image{kWidth, kHeight, 24, QWD_FORMAT_RGB, kWidth * 3, {0, 0, 0}};
    S_PARAM statistics{};
    if (enhance == 1) {
        auto sampled = std::make_unique<H_PARAM>();
        auto sum = std::make_unique<H_PARAM>();
        EXPECT_EQ(PhotoInitSampNOI(job, sampled.get()), 0u);
        EXPECT_EQ(PhotoDoSampNOI(job, &image, pixels.data(), sampled.get()), 0u);
        EXPECT_EQ(PhotoSumSampNOI(job, sampled.get(), sum.get()), 0u);
        EXPECT_EQ(PhotoFreeSampNOI(job, sampled.get()), 0u);
        EXPECT_EQ(PhotoCalcSampNOI(job, sum.get(), &statistics), 0u);
    }
    tagCPhotoMan* manager = nullptr;
    EXPECT_EQ(PhotoCreate(job, nullptr, &manager), 0u);
    _StrBitmapInfo destination = image;
    destination.height = magnify ? pageHeight : kHeight;
    uint32_t resolution = 600u << 16;
    uint32_t factor = 0;
    int32_t margins[4] = {};
    // 0x10000: the manager is ready; 0: it waits for the statistics.
    const uint32_t init = PhotoInit(manager, magnify ? 1 : 0, &image, &destination, &resolution, 1, &margins[0],
                                    &margins[1], &margins[2], &margins[3], &factor, 0, 0);
    EXPECT_TRUE(init == 0 || init == 0x10000u) << init;
    if (enhance == 1) {
        EXPECT_EQ(PhotoSetSampNOI(manager, &statistics), 0u);
    }
    // The destination now holds the size delivered, with row bytes to fill.
    Picture out{destination.width, destination.height, {}};
    destination.rowBytes = out.width * 3;
    out.rgb.assign(size_t(out.width) * size_t(out.height) * 3, 0);
    EXPECT_EQ(PhotoSrcAdd(manager, 0, 0, &image, pixels.data()), 0u);
    EXPECT_EQ(PhotoDestGet(manager, 0, 0, out.width, out.height, &destination, out.rgb.data(), 0, 0), 0u);
    EXPECT_EQ(PhotoSrcRelease(manager, 0, 0, kWidth, kHeight), 0u);
    EXPECT_EQ(PhotoDestroy(manager), 0u);
    EXPECT_EQ(PhotoDestroyJob(job), 0u);
    return out;
}

// The w x h top-left pixels of a picture of the given width.
std::vector<uint8_t> corner(const std::vector<uint8_t>& rgb, int32_t width, int32_t w, int32_t h)
{
    std::vector<uint8_t> out;
    for (int32_t r = 0; r < h; ++r) {
        const auto row = rgb.begin() + long(r) * width * 3;
        out.insert(out.end(), row, row + long(w) * 3);
    }
    return out;
}

class PhotoJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sample model with the pre-scan level that offers photo
        // correction; its other keys as staged.
        const std::string file = test_support::modelFolder(kModel) + "Printer" + std::to_string(kModel) + ".xml";
        std::string model = root_.readFile(file);
        const size_t at = model.find("<key>ColorPrinter</key>");
        ASSERT_NE(at, std::string::npos) << file;
        ASSERT_EQ(model.find("2PassSupportLevel"), std::string::npos);
        model.insert(at, "<key>2PassSupportLevel</key>\n\t<integer>4100</integer>\n\t");
        test_support::writeModelText(root_, kModel, model);
    }

    static std::vector<uint8_t> picture()
    {
        return test_support::makePhotoScene(test_support::PhotoScene::Landscape, kWidth, kHeight, 11);
    }

    // The filter run for a queue of the model on a page showing the picture
    // upright at the given size in points; the one image block it sent.
    test_support::KLXPageBlock print(const std::string& options, int points) const
    {
        const std::string size = std::to_string(points) + " 0 0 " + std::to_string(points * 2 / 3);
        pdf_files::PdfBuilder b = pdf_files::onePage("q " + size + " 72 600 cm /P Do Q\n");
        b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
                    "/Resources << /XObject << /P 5 0 R >> >> >>");
        const std::vector<uint8_t> photo = picture();
        b.stream(5,
                 "/Type /XObject /Subtype /Image /Width " + std::to_string(kWidth) + " /Height " +
                     std::to_string(kHeight) + " /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /FlateDecode",
                 pdf_files::deflate(std::string(photo.begin(), photo.end())));
        const std::filesystem::path pdf = root_.dir() / "photo.pdf";
        b.write(pdf);

        test_support::RunOptions run;
        run.environment = {std::string("PPD=") + VORNA_SAMPLE_PPD_DIR + "/Printer183.ppd",
                           "CUPS_SERVER=" + (root_.dir() / "no-scheduler").string(),
                           "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0"};
        const test_support::CommandResult r = test_support::runCommand(
            {VORNA_FILTER, "1", "tester", "photo", "1", "KlxpagePrintingMode=3 " + options, pdf.string()}, {}, run);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("photo correction is not available"), std::string::npos) << r.err;
        const test_support::KLXPageDecoded stream = test_support::decodeKLXPage(r.out);
        EXPECT_TRUE(stream.ok) << stream.error;
        std::vector<test_support::KLXPageBlock> images;
        for (const test_support::KLXPageBlock& block : stream.blocks) {
            if (block.data.size() > 1000) {
                images.push_back(block);
            }
        }
        EXPECT_EQ(images.size(), 1u);
        return images.empty() ? test_support::KLXPageBlock{} : images[0];
    }

    std::string textures() const { return root_.path(kTextures).string(); }

    test_support::TempRoot root_;
};

TEST_F(PhotoJob, ThePrinterGetsThePixelsTheLibraryCorrects)
{
    struct Case {
        const char* options;
        _QwdInfo q;  // what the options ask of the library
    };
    // Every photo option is given: the queue's defaults turn tone 1 and
    // the first effect on.
    const Case cases[] = {
        {"KlxpageToneMode=1 KlxpageQWDTone=3 KlxpageEffectMode=0 KlxpageQWDDigitalCamera=0",
         qwd_test::settings(2, -1, 0, 0)},
        {"KlxpageToneMode=1 KlxpageQWDTone=1 KlxpageEffectMode=0 KlxpageQWDDigitalCamera=1",
         qwd_test::settings(0, -1, 0, 1)},
        {"KlxpageToneMode=0 KlxpageEffectMode=1 KlxpageQWDEffectChoice=2 KlxpageQWDEffectLevel=2 "
         "KlxpageQWDDigitalCamera=0",
         qwd_test::settings(-1, 1, 10, 0)},
        {"KlxpageToneMode=1 KlxpageQWDTone=5 KlxpageEffectMode=1 KlxpageQWDEffectChoice=1 KlxpageQWDEffectLevel=1 "
         "KlxpageQWDDigitalCamera=0",
         qwd_test::settings(4, 0, 5, 0)},
        {"KlxpageToneMode=1 KlxpageQWDTone=6 KlxpageEffectMode=1 KlxpageQWDEffectChoice=3 KlxpageQWDEffectLevel=0 "
         "KlxpageQWDDigitalCamera=1",
         qwd_test::settings(5, 2, 0, 1)},
        {"KlxpageToneMode=1 KlxpageQWDTone=2 KlxpageEffectMode=1 KlxpageQWDEffectChoice=4 KlxpageQWDEffectLevel=1 "
         "KlxpageQWDDigitalCamera=0",
         qwd_test::settings(1, 3, 5, 0)},
    };
    const std::vector<uint8_t> original = picture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const test_support::KLXPageBlock image = print(std::string("KlxpageColorCorrection=2 ") + c.options, 192);
        ASSERT_TRUE(image.decoded) << image.mnemonic;
        const Picture expected = fromLibrary(c.q, original, textures());
        EXPECT_NE(expected.rgb, original) << "the correction changes the picture";
        EXPECT_EQ(image.data, expected.rgb) << image.mnemonic;
    }
}

// Web smoothing asks the library to enlarge the picture by the factor its
// size on the page calls for. Doubling gives 2w - 1 by 2h - 1 pixels; the
// band the printer gets is 2w by 2h, its last column and row repeating the
// ones before.
TEST_F(PhotoJob, WebSmoothingSendsThePictureTheLibraryEnlarges)
{
    struct Case {
        int points;      // the picture's width on the page
        int32_t factor;  // what its size calls for at 600 dpi
    };
    const std::vector<uint8_t> original = picture();
    for (const Case c : {Case{192, 3}, Case{48, 2}}) {
        SCOPED_TRACE(c.points);
        const test_support::KLXPageBlock image = print("KlxpageColorCorrection=1 KlxpageWebSmoothingMode=1", c.points);
        ASSERT_TRUE(image.decoded) << image.mnemonic;
        const int32_t pageHeight = c.points * 2 / 3 * 600 / 72;
        const Picture enlarged = fromLibrary(qwd_test::settings(-1, -1, 5, 0), original, textures(), pageHeight);
        const int32_t w = kWidth * c.factor, h = kHeight * c.factor;
        ASSERT_EQ(image.data.size(), size_t(w) * size_t(h) * 3);
        EXPECT_EQ(enlarged.width, c.factor == 2 ? w - 1 : w);
        EXPECT_EQ(enlarged.height, c.factor == 2 ? h - 1 : h);
        EXPECT_EQ(corner(image.data, w, enlarged.width, enlarged.height), enlarged.rgb);
        for (int32_t r = 0; r < h; ++r) {
            const size_t row = size_t(r) * size_t(w) * 3;
            for (int32_t x = enlarged.width; x < w; ++x) {
                EXPECT_TRUE(std::equal(image.data.begin() + long(row) + long(x) * 3,
                                       image.data.begin() + long(row) + long(x) * 3 + 3,
                                       image.data.begin() + long(row) + long(enlarged.width - 1) * 3))
                    << "row " << r << ", column " << x;
            }
        }
        for (int32_t r = enlarged.height; r < h; ++r) {
            EXPECT_TRUE(std::equal(image.data.begin() + long(r) * w * 3, image.data.begin() + long(r + 1) * w * 3,
                                   image.data.begin() + long(enlarged.height - 1) * w * 3))
                << "row " << r;
        }
    }
}

}  // namespace
