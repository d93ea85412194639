// A photo page printed with photo correction by the built filter on the
// page-language colour model: the pixels of the printer's image command are
// the correction library's own output for the same picture and settings,
// the library driven directly in the filter's calling order. An upright
// image at its own size goes to the printer as its corrected samples, which
// the image command's lossless coding keeps exact.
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

_QwdInfo settings(int32_t tone, int32_t effect, int32_t level, int32_t camera)
{
    _QwdInfo q{};
    q.size = sizeof q;
    q.mode = 3;
    q.tone = tone;
    q.effect = effect;
    q.effectLevel = level;
    q.digitalCamera = camera;
    q.reserved9 = 1;
    return q;
}

// The library's output for the picture, called as the filter calls it for
// a page holding one picture: the picture sampled and summed into its
// group, the group's statistics, then one manager without settings of its
// own that takes the picture as one band at the printer's resolution.
std::vector<uint8_t> correctedDirectly(_QwdInfo q, std::vector<uint8_t> pixels, const std::string& textures)
{
    std::vector<uint8_t> out(pixels.size(), 0);
    tagCPhotoJob* job = nullptr;
    EXPECT_EQ(PhotoCreateJob(1, 0, &q, nullptr, &job, textures.c_str()), 0u);
    _StrBitmapInfo image{kWidth, kHeight, 24, QWD_FORMAT_RGB, kWidth * 3, {0, 0, 0}};
    auto sampled = std::make_unique<H_PARAM>();
    auto sum = std::make_unique<H_PARAM>();
    S_PARAM statistics{};
    EXPECT_EQ(PhotoInitSampNOI(job, sampled.get()), 0u);
    EXPECT_EQ(PhotoDoSampNOI(job, &image, pixels.data(), sampled.get()), 0u);
    EXPECT_EQ(PhotoSumSampNOI(job, sampled.get(), sum.get()), 0u);
    EXPECT_EQ(PhotoFreeSampNOI(job, sampled.get()), 0u);
    EXPECT_EQ(PhotoCalcSampNOI(job, sum.get(), &statistics), 0u);

    tagCPhotoMan* manager = nullptr;
    EXPECT_EQ(PhotoCreate(job, nullptr, &manager), 0u);
    _StrBitmapInfo destination = image;
    uint32_t resolution = 300u << 16;
    uint32_t factor = 0;
    int32_t margins[4] = {};
    // 0x10000: the manager is ready; 0: it waits for the statistics.
    const uint32_t init = PhotoInit(manager, 0, &image, &destination, &resolution, 1, &margins[0], &margins[1],
                                    &margins[2], &margins[3], &factor, 0, 0);
    EXPECT_TRUE(init == 0 || init == 0x10000u) << init;
    EXPECT_EQ(factor, 1u);
    EXPECT_EQ(PhotoSetSampNOI(manager, &statistics), 0u);
    EXPECT_EQ(PhotoSrcAdd(manager, 0, 0, &image, pixels.data()), 0u);
    EXPECT_EQ(PhotoDestGet(manager, 0, 0, kWidth, kHeight, &destination, out.data(), 0, 0), 0u);
    EXPECT_EQ(PhotoSrcRelease(manager, 0, 0, kWidth, kHeight), 0u);
    EXPECT_EQ(PhotoDestroy(manager), 0u);
    EXPECT_EQ(PhotoDestroyJob(job), 0u);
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
        const std::string before = "<key>ColorPrinter</key>";
        const size_t at = model.find(before);
        ASSERT_NE(at, std::string::npos) << file;
        ASSERT_EQ(model.find("2PassSupportLevel"), std::string::npos);
        model.insert(at, "<key>2PassSupportLevel</key>\n\t<integer>4100</integer>\n\t");
        test_support::writeModelText(root_, kModel, model);

        pdf_files::PdfBuilder b = pdf_files::onePage("q 192 0 0 128 72 600 cm /P Do Q\n");
        b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
                    "/Resources << /XObject << /P 5 0 R >> >> >>");
        const std::vector<uint8_t> photo = picture();
        b.stream(5,
                 "/Type /XObject /Subtype /Image /Width " + std::to_string(kWidth) + " /Height " +
                     std::to_string(kHeight) + " /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter /FlateDecode",
                 pdf_files::deflate(std::string(photo.begin(), photo.end())));
        pdf_ = root_.dir() / "photo.pdf";
        b.write(pdf_);
    }

    static std::vector<uint8_t> picture()
    {
        return test_support::makePhotoScene(test_support::PhotoScene::Landscape, kWidth, kHeight, 11);
    }

    // The filter run for a queue of the model with the job's options; what it
    // wrote for the printer.
    test_support::CommandResult print(const std::string& options) const
    {
        test_support::RunOptions run;
        run.environment = {"PPD=" VORNA_SAMPLE_PPD_DIR "/Printer183.ppd",
                           "CUPS_SERVER=" + (root_.dir() / "no-scheduler").string(),
                           "ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0"};
        return test_support::runCommand({VORNA_FILTER, "1", "tester", "photo", "1", options, pdf_.string()}, {}, run);
    }

    test_support::TempRoot root_;
    std::filesystem::path pdf_;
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
        {"KlxpageToneMode=1 KlxpageQWDTone=3 KlxpageEffectMode=0 KlxpageQWDDigitalCamera=0", settings(2, -1, 0, 0)},
        {"KlxpageToneMode=1 KlxpageQWDTone=1 KlxpageEffectMode=0 KlxpageQWDDigitalCamera=1", settings(0, -1, 0, 1)},
        {"KlxpageToneMode=0 KlxpageEffectMode=1 KlxpageQWDEffectChoice=2 KlxpageQWDEffectLevel=2 "
         "KlxpageQWDDigitalCamera=0",
         settings(-1, 1, 10, 0)},
        {"KlxpageToneMode=1 KlxpageQWDTone=5 KlxpageEffectMode=1 KlxpageQWDEffectChoice=1 KlxpageQWDEffectLevel=1 "
         "KlxpageQWDDigitalCamera=0",
         settings(4, 0, 5, 0)},
        {"KlxpageToneMode=1 KlxpageQWDTone=6 KlxpageEffectMode=1 KlxpageQWDEffectChoice=3 KlxpageQWDEffectLevel=0 "
         "KlxpageQWDDigitalCamera=1",
         settings(5, 2, 0, 1)},
        {"KlxpageToneMode=1 KlxpageQWDTone=2 KlxpageEffectMode=1 KlxpageQWDEffectChoice=4 KlxpageQWDEffectLevel=1 "
         "KlxpageQWDDigitalCamera=0",
         settings(1, 3, 5, 0)},
    };
    const std::vector<uint8_t> original = picture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const test_support::CommandResult r =
            print(std::string("KlxpagePrintingMode=3 KlxpageColorCorrection=2 ") + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("photo correction is not available"), std::string::npos) << r.err;
        const test_support::KLXPageDecoded stream = test_support::decodeKLXPage(r.out);
        ASSERT_TRUE(stream.ok) << stream.error;
        std::vector<const test_support::KLXPageBlock*> images;
        for (const test_support::KLXPageBlock& block : stream.blocks) {
            if (block.data.size() == original.size()) {
                images.push_back(&block);
            }
        }
        ASSERT_EQ(images.size(), 1u);
        ASSERT_TRUE(images[0]->decoded) << images[0]->mnemonic;
        const std::vector<uint8_t> expected = correctedDirectly(c.q, original, root_.path(kTextures).string());
        EXPECT_NE(expected, original) << "the correction changes the picture";
        EXPECT_EQ(images[0]->data, expected) << images[0]->mnemonic;
    }
}

}  // namespace
