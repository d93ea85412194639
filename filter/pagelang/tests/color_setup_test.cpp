// The colour block of a colour job and the colour space pages are
// rendered in.

#include <lcms2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "setup_fixture.h"
#include "test_support/temp_root.h"

namespace pagelang_test {
namespace {

using Lines = std::vector<std::string>;

class ColorSetup : public SetupTest {
protected:
    void SetUp() override { colourModel(nullptr); }
    // A colour model edited further by edit, a colour job on it.
    void colourModel(const std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)>& edit)
    {
        remodel([edit](_TabrixEnvironment& e, _TabrixEnvironmentNext& n) {
            e.mColorPrinter = 1;
            if (edit) {
                edit(e, n);
            }
        });
        user().printCommon.colorMode = 1;
        user().colorCorrection.colorCorrectionType = 1;
        user().colorCorrection.method = 1;
        user().printSetting.halftone = 1;
        user().colorCorrection.gammaRevision = 2;
        user().colorCorrection.brightness = 0;
        user().colorCorrection.contrast = 0;
        user().colorCorrection.chroma = 0;
        user().colorCorrection.cyan = 0;
        user().colorCorrection.magenta = 0;
        user().colorCorrection.yellow = 0;
    }
    // The commands from "pddO" on.
    Lines colourBlock()
    {
        writer_.preparePrintSub(1, 0, nullptr, 0, CGRect{});
        Lines written = lines();
        const auto start = std::find(written.begin(), written.end(), "pddO 0");
        return Lines(start, written.end());
    }
    static bool has(const Lines& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(ColorSetup, ColourJobWritesMatchingScreensAdjustmentsGammaAndFormat)
{
    EXPECT_EQ(colourBlock(), (Lines{"pddO 0", "cmmE 0;0", "ccmE 1;2;3", "ccmE 2;2;5", "ccmE 3;2;4", "raE 1;1",
                                    "raE 2;1", "raE 3;2", "cam{E 7;0;2;3" + block({10, 0, 0, 0, 0, 0, 0}),
                                    "cigE 0;2;1.8", "cmmE 1", "csE 2", "bct{I 2;30" + block({1, 4}), "bcF 1"}));
    EXPECT_EQ(job().getColorFormat(), 30);
}

TEST_F(ColorSetup, TheSetUpHeadOfAColourJobSelectsColourMemory)
{
    writer_.preparePrintSub(1, 0, nullptr, 0, CGRect{});
    const Lines written = lines();
    ASSERT_GE(written.size(), 3u);
    EXPECT_EQ(written[1], "pmE 10;0");
    EXPECT_EQ(written[2], "mmE 0");
    EXPECT_FALSE(has(written, "owE 1"));
}

TEST_F(ColorSetup, ModelsAndSettingsChangeTheBlock)
{
    struct Case {
        const char* name;
        std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)> model;
        std::function<void(ColorSetup&)> settings;
        Lines present;
        Lines absent;
    };
    const Case cases[] = {
        {"fourth-generation model adds class 4",
         [](_TabrixEnvironment&, _TabrixEnvironmentNext& n) { n.mS04Printer = 1; },
         nullptr,
         {"ccmE 4;2;3", "raE 4;1"},
         {}},
        {"method 6 leaves class 1 without value",
         nullptr,
         [](ColorSetup& t) { t.user().colorCorrection.method = 6; },
         {"ccmE 1;2", "ccmE 2;2;1", "ccmE 3;2;1"},
         {"ccmE 4;2"}},
        {"bitmap mode without page-language raster",
         nullptr,
         [](ColorSetup& t) {
             t.job().printParams().setCurrentPrintMode(4);
             t.user().printSetting.halftone = 4;
         },
         {"cmmE 0;1", "ccmE 0;2;4", "raE 0;2", "lbmI 1", "lbdI 0"},
         {"ccmE 1;2;3", "raE 1;1"}},
        {"correction type 0",
         nullptr,
         [](ColorSetup& t) { t.user().colorCorrection.colorCorrectionType = 0; },
         {"ccmE 1;2;4"},
         {"cigE 0;2;1.8"}},
        {"gamma revision 1",
         nullptr,
         [](ColorSetup& t) { t.user().colorCorrection.gammaRevision = 1; },
         {"cigE 0;2;2.2"},
         {}},
        {"alpha blending model",
         [](_TabrixEnvironment& e, _TabrixEnvironmentNext&) { e.mAlphaBlendSupport = 1; },
         nullptr,
         {"csE 2;0"},
         {"csE 2"}},
        {"classic colour model",
         [](_TabrixEnvironment& e, _TabrixEnvironmentNext&) { e.mClassicColorPrinter = 1; },
         nullptr,
         {"pdnO 0;1", "ccmE 0;2;4", "ccmE 9;2;3", "ccmE 2;2;5", "bct{I 2;20" + block({1, 2})},
         {"ccmE 1;2;3", "ptE -1"}},
        {"screen 7",
         nullptr,
         [](ColorSetup& t) { t.user().printSetting.halftone = 7; },
         {"raE 1;3", "raE 2;4", "raE 3;4"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        colourModel(c.model);
        if (c.settings) {
            c.settings(*this);
        }
        writer_.preparePrintSub(1, 0, nullptr, 0, CGRect{});
        const Lines written = lines();
        for (const std::string& line : c.present) {
            EXPECT_TRUE(has(written, line)) << line;
        }
        for (const std::string& line : c.absent) {
            EXPECT_FALSE(has(written, line)) << line;
        }
    }
}

TEST_F(ColorSetup, PagesRenderInTheModelsProfileElseInDeviceRGB)
{
    test_support::TempRoot root;
    const std::filesystem::path profile = root.dir() / "device.icc";
    {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsUInt32Number size = 0;
        cmsSaveProfileToMem(srgb, nullptr, &size);
        std::vector<char> bytes(size);
        cmsSaveProfileToMem(srgb, bytes.data(), &size);
        cmsCloseProfile(srgb);
        std::ofstream(profile, std::ios::binary).write(bytes.data(), size);
    }
    const std::filesystem::path notProfile = root.dir() / "text.icc";
    std::ofstream(notProfile) << "not a profile";

    const auto space = PageCommand::colorSpaceForProfile(profile.string());
    ASSERT_TRUE(space.has_value());
    EXPECT_EQ(space->components(), 3);
    EXPECT_FALSE(PageCommand::colorSpaceForProfile(notProfile.string()).has_value());
    EXPECT_FALSE(PageCommand::colorSpaceForProfile((root.dir() / "missing.icc").string()).has_value());
    EXPECT_FALSE(PageCommand::colorSpaceForProfile("/" + std::string(299, 'p')).has_value());

    const std::string path = profile.string();
    colourModel([path](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
        e.mColorDeviceProfileURL[0] = static_cast<uint8_t>(path.size());
        std::copy(path.begin(), path.end(), e.mColorDeviceProfileURL + 1);
    });
    user().colorCorrection.colorCorrectionType = 0;
    EXPECT_TRUE(PageCommand::GetColorSpaceRef(job()).has_value());
    user().colorCorrection.colorCorrectionType = 1;
    EXPECT_FALSE(PageCommand::GetColorSpaceRef(job()).has_value());
}

}  // namespace
}  // namespace pagelang_test
