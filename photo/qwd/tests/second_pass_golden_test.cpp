// The whole second pass through the staged library, in the printing order
// (support query, job, sampling and statistics, manager, one band in, the
// picture out), on the generated images (both scenes and the correction's
// test images) for every tone with no effect and with every effect at
// every level, camera noise and memory colours, at factors 1, 2 and 3; and
// the dialog's preview of the scenes for the same settings. Every output is
// pinned by its hash in golden/second_pass.txt and golden/preview.txt, and
// a few reviewed ones as PNGs beside them. VORNA_UPDATE_GOLDEN=1 rewrites
// them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "photo/qwd/interface_checks.h"
#include "platform/gfx/image.h"
#include "qwd_test_units.h"
#include "qwdaccess/qwd_access.h"
#include "test_support/fnv1a.h"
#include "test_support/photo_scenes.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using test_support::CorrectionImage;
using test_support::PhotoScene;

constexpr const char* kLibrary = "/Library/Printers/VORNA/QWD/QWD2003.framework";
// Sharpness grows with the picture's smaller side and acts from about 180
// rows, so the unmagnified pass takes the larger scenes; the magnified ones
// start small, which keeps their outputs about the same size.
constexpr int32_t kWidth = 270;
constexpr int32_t kHeight = 180;
constexpr int32_t kSmallWidth = 120;
constexpr int32_t kSmallHeight = 80;
// The dialog's sample picture size.
constexpr int32_t kPreviewWidth = 160;
constexpr int32_t kPreviewHeight = 120;
constexpr uint32_t kSeed = 7;

bool updating()
{
    const char* update = std::getenv("VORNA_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
    // The library's answer when the caller keeps its own picture: 18,
    // nothing to do; 20, statistics that cannot steer a correction.
    int32_t kept = 0;
};

Picture scene(PhotoScene which, int32_t width, int32_t height)
{
    return {width, height, test_support::makePhotoScene(which, width, height, kSeed)};
}

_StrBitmapInfo rgbInfo(int32_t w, int32_t h)
{
    return _StrBitmapInfo{w, h, 24, QWD_FORMAT_RGB, w * 3, {0, 0, 0}};
}

// The picture corrected and magnified by the factor: the destination is 1,
// 3 or 6 times the source's height at 300 dpi, which the library reads as
// 300, 100 or 50 dpi and magnifies by 1, 2 or 3. A manager with nothing to
// do, or refusing the statistics, leaves the caller's picture as it is, as
// the filter then prints it.
Picture secondPass(const Picture& source, _QwdInfo q, uint32_t factor)
{
    const int32_t magnify = factor != 1 ? 1 : 0;
    int32_t supported = 0, sampling = 0, enhancement = 0, conversion = 0;
    EXPECT_EQ(qwdGetSupportInfoAccess(&supported, &sampling, &enhancement, &conversion, 1, magnify, &q), 0);
    tagCPhotoJob* job = nullptr;
    EXPECT_EQ(qwdGetJobHandleAccess(1, magnify, &q, nullptr, &job), 0);
    std::vector<uint8_t> pixels = source.rgb;
    _StrBitmapInfo image = rgbInfo(source.width, source.height);
    S_PARAM statistics{};
    if (sampling == 1) {
        auto sampled = std::make_unique<H_PARAM>();
        auto sum = std::make_unique<H_PARAM>();
        EXPECT_EQ(qwdPhotoInitSampNOIAccess(job, sampled.get()), 0);
        EXPECT_EQ(qwdPhotoDoSampNOIAccess(job, &image, pixels.data(), sampled.get()), 0);
        EXPECT_EQ(qwdPhotoSumSampNOIAccess(job, sampled.get(), sum.get()), 0);
        EXPECT_EQ(qwdPhotoFreeSampNOIAccess(job, sampled.get()), 0);
        EXPECT_EQ(qwdPhotoCalcSampNOIAccess(job, sum.get(), &statistics), 0);
    }
    tagCPhotoMan* manager = nullptr;
    EXPECT_EQ(qwdPhotoCreateAccess(job, nullptr, &manager), 0);
    const int32_t heights[] = {1, 3, 6};
    _StrBitmapInfo destination = rgbInfo(source.width, source.height * heights[factor - 1]);
    int32_t margins[4] = {};
    uint32_t applied = 0;
    const int32_t init = qwdPhotoInitAccess(manager, uint32_t(magnify), &image, &destination, 300u << 16, &margins[0],
                                            &margins[1], &margins[2], &margins[3], &applied);
    Picture out = source;
    const auto keep = [&](int32_t answer) {
        EXPECT_EQ(qwdPhotoDestroyAccess(manager), 0);
        EXPECT_EQ(qwdPhotoDestroyJobAccess(job), 0);
        out.kept = answer;
        return out;
    };
    if (init == int32_t(photo::qwd::kNothingToDo)) {
        return keep(init);
    }
    EXPECT_TRUE(init == 0 || init == 0x10000) << init;
    // Texture and soft focus never magnify.
    const uint32_t delivered = q.effect == 1 || q.effect == 2 || q.effect == 3 ? 1 : factor;
    EXPECT_EQ(applied, delivered);
    EXPECT_TRUE(photo::qwd::GetMdlSize(source.width, source.height, delivered, 24, &out.width, &out.height));
    if (enhancement == 1) {
        if (const int32_t r = qwdPhotoSetSampNOIAccess(manager, &statistics); r != 0) {
            EXPECT_EQ(r, 20);
            out.width = source.width;
            out.height = source.height;
            return keep(r);
        }
    }
    EXPECT_EQ(qwdPhotoSrcAddAccess(manager, 0, 0, &image, pixels.data()), 0);
    out.rgb.assign(size_t(out.width) * size_t(out.height) * 3, 0);
    _StrBitmapInfo band = rgbInfo(out.width, out.height);
    EXPECT_EQ(qwdPhotoDestGetAccess(manager, 0, 0, out.width, out.height, &band, out.rgb.data(), 0, 0), 0);
    EXPECT_EQ(qwdPhotoSrcReleaseAccess(manager, 0, 0, source.width, source.height), 0);
    EXPECT_EQ(qwdPhotoDestroyAccess(manager), 0);
    EXPECT_EQ(qwdPhotoDestroyJobAccess(job), 0);
    return out;
}

struct Setting {
    std::string name;
    _QwdInfo q;
};

// Every tone, without an effect and with every effect at every level;
// camera noise and memory colours.
std::vector<Setting> settings()
{
    const char* const effects[] = {"sharpness", "soft-focus", "texture-set", "single-texture"};
    std::vector<Setting> out;
    for (int32_t tone = -1; tone <= 5; ++tone) {
        const std::string name = "tone" + std::to_string(tone);
        out.push_back({name, qwd_test::settings(tone, -1)});
        for (int32_t effect = 0; effect <= 3; ++effect) {
            for (int32_t level : {0, 5, 10}) {
                out.push_back(
                    {name + "-" + effects[effect] + std::to_string(level), qwd_test::settings(tone, effect, level)});
            }
        }
    }
    out.push_back({"tone1-camera", qwd_test::settings(1, -1, 5, 1)});
    out.push_back({"tone1-colours7", qwd_test::settings(1, -1, 5, 0, 7)});
    return out;
}

std::string hex(uint64_t v)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

bool writePng(const Picture& p, const fs::path& path)
{
    std::vector<uint8_t> rgbx;
    rgbx.reserve(p.rgb.size() / 3 * 4);
    for (size_t i = 0; i < p.rgb.size(); i += 3) {
        rgbx.insert(rgbx.end(), {p.rgb[i], p.rgb[i + 1], p.rgb[i + 2], 255});
    }
    return platform::gfx::writePNGFile(path.string(), rgbx.data(), p.width, p.height, size_t(p.width) * 4,
                                       platform::gfx::PixelLayout::RGBX);
}

// The reviewed picture's pixels equal the output's, bit for bit.
void expectAsReviewed(const Picture& p, const std::string& name)
{
    const fs::path pinned = fs::path(QWD_GOLDEN_DIR) / (name + ".png");
    if (updating()) {
        ASSERT_TRUE(writePng(p, pinned)) << pinned;
        return;
    }
    const auto image = platform::gfx::Image::fromPNGFile(pinned.string(), false);
    ASSERT_NE(image, nullptr) << "no reviewed picture " << pinned << "; write it with VORNA_UPDATE_GOLDEN=1";
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < image->rgba().size(); i += 4) {
        rgb.insert(rgb.end(), image->rgba().begin() + long(i), image->rgba().begin() + long(i) + 3);
    }
    const bool same = image->width() == p.width && image->height() == p.height && rgb == p.rgb;
    if (!same) {
        const fs::path fresh = fs::path(::testing::TempDir()) / (name + ".new.png");
        writePng(p, fresh);
        ADD_FAILURE() << "the picture differs from " << pinned << "; the new one is " << fresh;
    }
}

// One line per output; the file holds what the reviewed run gave.
void expectTableAsPinned(const std::string& table, const std::string& name)
{
    const fs::path pinned = fs::path(QWD_GOLDEN_DIR) / name;
    if (updating()) {
        std::ofstream(pinned) << table;
        return;
    }
    std::ifstream in(pinned);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(table, expected.str()) << "the outputs differ from " << pinned;
}

class SecondPass : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(QWDAccess(1, kLibrary, nullptr), 0) << "the staged library loads and is usable"; }
    void TearDown() override { QWDAccessDelete(nullptr); }

    test_support::TempRoot root;
};

TEST_F(SecondPass, EveryOutputIsAsPinned)
{
    // The reviewed pictures: both scenes as generated, and outputs that show
    // each kind of work.
    const std::set<std::string> reviewed = {
        "landscape x1 tone2-sharpness10",  "desk x1 tone2-soft-focus10",
        "landscape x1 tone2-texture-set5", "desk x1 tone1-camera",
        "landscape x2 tone1-colours7",     "desk x3 tone2-sharpness10",
        "under-exposed x1 tone0",          "backlit x1 tone0",
    };
    std::ostringstream table;
    std::set<std::string> shown;
    // One picture through every setting at every factor: a line each, and
    // the reviewed ones against their PNGs.
    const auto run = [&](const std::string& name, const Picture& unmagnified, const Picture& magnified) {
        for (uint32_t factor = 1; factor <= 3; ++factor) {
            for (const Setting& s : settings()) {
                const std::string key = name + " x" + std::to_string(factor) + " " + s.name;
                SCOPED_TRACE(key);
                const Picture out = secondPass(factor == 1 ? unmagnified : magnified, s.q, factor);
                table << key << " ";
                if (out.kept != 0) {
                    table << "kept " << out.kept << "\n";
                } else {
                    table << out.width << "x" << out.height << " "
                          << hex(test_support::fnv1a(out.rgb.data(), out.rgb.size())) << "\n";
                }
                if (reviewed.count(key) != 0) {
                    std::string file = key;
                    std::replace(file.begin(), file.end(), ' ', '_');
                    expectAsReviewed(out, file);
                    shown.insert(key);
                }
            }
        }
    };
    for (const auto& [name, which] :
         {std::pair{"landscape", PhotoScene::Landscape}, std::pair{"desk", PhotoScene::Desk}}) {
        const Picture large = scene(which, kWidth, kHeight);
        expectAsReviewed(large, name);
        run(name, large, scene(which, kSmallWidth, kSmallHeight));
    }
    // The correction's test images, each at its own size.
    for (const auto& [name, which] :
         {std::pair{"gray-ramp", CorrectionImage::GrayRamp}, std::pair{"under-exposed", CorrectionImage::UnderExposed},
          std::pair{"red-cast", CorrectionImage::RedCast}, std::pair{"memory-colours", CorrectionImage::MemoryColours},
          std::pair{"backlit", CorrectionImage::Backlit}, std::pair{"tiny", CorrectionImage::Tiny}}) {
        test_support::TestImage image = test_support::makeCorrectionImage(which);
        const Picture picture{image.width, image.height, std::move(image.rgb)};
        run(name, picture, picture);
    }
    EXPECT_EQ(shown, reviewed);
    expectTableAsPinned(table.str(), "second_pass.txt");
}

TEST_F(SecondPass, PreviewsAreAsPinned)
{
    const std::set<std::string> reviewed = {
        "landscape preview tone2",
        "landscape preview tone2-texture-set10",
        "desk preview tone2-soft-focus5",
        "desk preview tone4",
    };
    std::ostringstream table;
    std::set<std::string> shown;
    for (const auto& [name, which] :
         {std::pair{"landscape", PhotoScene::Landscape}, std::pair{"desk", PhotoScene::Desk}}) {
        Picture source = scene(which, kPreviewWidth, kPreviewHeight);
        _StrBitmapInfo info = rgbInfo(source.width, source.height);
        tagCUIQwd* preview = nullptr;
        ASSERT_EQ(qwdUICreateAccess(&info, source.rgb.data(), &preview), 0);
        for (const Setting& s : settings()) {
            const std::string key = std::string(name) + " preview " + s.name;
            SCOPED_TRACE(key);
            _QwdInfo q = s.q;
            Picture out{source.width, source.height, std::vector<uint8_t>(source.rgb.size(), 0)};
            _StrBitmapInfo destination = info;
            EXPECT_EQ(qwdUIProcQwdAccess(preview, &q, &destination, out.rgb.data(), nullptr), 0);
            table << key << " " << hex(test_support::fnv1a(out.rgb.data(), out.rgb.size())) << "\n";
            if (reviewed.count(key) != 0) {
                std::string file = key;
                std::replace(file.begin(), file.end(), ' ', '_');
                expectAsReviewed(out, file);
                shown.insert(key);
            }
        }
        EXPECT_EQ(qwdUIDeleteAccess(preview), 0);
    }
    EXPECT_EQ(shown, reviewed);
    expectTableAsPinned(table.str(), "preview.txt");
}

}  // namespace
