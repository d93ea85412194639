// Job creation from the settings: checks, user levels, tables and textures.
#include "photo/qwd/job.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "qwd_test_units.h"
#include "test_support/temp_root.h"

namespace {

using namespace photo::qwd;
using qwd_test::settings;

const char* const kTextures = QWD_TEXTURE_DIR;

struct Job {
    // Declared before result: the constructor's call writes the handle through &job, and with the
    // order reversed the null initializer would run afterwards and wipe the handle.
    tagCPhotoJob* job = nullptr;
    uint32_t result = 0;
    Job(int32_t enhance, int32_t conversion, _QwdInfo* q, _PrtInfo* printer = nullptr, const char* folder = kTextures)
        : result(PhotoCreateJob(enhance, conversion, q, printer, &job, folder))
    {}
    ~Job()
    {
        // A refused creation leaves job null, and PhotoDestroyJob answers a null handle with 12,
        // so there is nothing to destroy then.
        if (job != nullptr) {
            EXPECT_EQ(PhotoDestroyJob(job), 0u);
        }
    }
};

TEST(QwdJob, ArgumentsAreCheckedBeforeAnythingIsMade)
{
    _QwdInfo q = settings(0, -1, 0);
    _PrtInfo printer{1};
    _PrtInfo wrongPrinter{2};
    _QwdInfo modeOne = q;
    modeOne.mode = 1;
    struct Case {
        const char* what;
        int32_t enhance, conversion;
        _QwdInfo* q;
        _PrtInfo* printer;
        const char* folder;
        uint32_t result;
    };
    // Refused values give 11, a null folder 12 and null settings 13. A printer entry of version 1
    // is accepted with the settings as settings() makes them, but not once mode is 1.
    const Case cases[] = {
        {"both kinds 0", 0, 0, &q, nullptr, kTextures, 11},
        {"kind 2", 2, 0, &q, nullptr, kTextures, 11},
        {"no folder", 1, 0, &q, nullptr, nullptr, 12},
        {"no settings", 1, 0, nullptr, nullptr, kTextures, 13},
        {"printer information", 1, 0, &q, &printer, kTextures, 0},
        {"printer version 2", 1, 0, &q, &wrongPrinter, kTextures, 11},
        {"printer with mode 1", 1, 0, &modeOne, &printer, kTextures, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Job job(c.enhance, c.conversion, c.q, c.printer, c.folder);
        EXPECT_EQ(job.result, c.result);
        EXPECT_EQ(job.job != nullptr, c.result == 0);
    }
    EXPECT_EQ(PhotoCreateJob(1, 0, &q, nullptr, nullptr, kTextures), 13u);
    EXPECT_EQ(PhotoDestroyJob(nullptr), 12u);
}

TEST(QwdJob, MagnificationOnlyJobsGetNeutralSettings)
{
    // Null settings are accepted here because enhancement is 0; with enhancement 1 the same null
    // gives 13. The job then fills in tone -1 and effect -1, which ask for no correction.
    Job job(0, 1, nullptr);
    ASSERT_EQ(job.result, 0u);
    const tagCPhotoJob& j = *job.job;
    EXPECT_EQ(j.settings.size, 56);
    EXPECT_EQ(j.settings.mode, 1);
    EXPECT_EQ(j.settings.tone, -1);
    EXPECT_EQ(j.settings.effect, -1);
    EXPECT_EQ(j.user.scene, 0);
    EXPECT_EQ(j.user.contrast, 0);
    EXPECT_TRUE(!j.textures[0] && !j.textures[1] && !j.textures[2]);
}

TEST(QwdJob, UserLevelsFollowTheSettings)
{
    struct Case {
        const char* what;
        _QwdInfo q;
        int32_t scene, contrast, sharpness, noise, toneMode, green, sky, skin;
    };
    // The effect level sets the sharpness with effect 0: levels 0, 5 and 10 give 2, 3 and 4, while
    // soft focus at level 5 leaves it 0. The camera flag gives noise 2, except with the monochrome
    // tones 3 and 4, where it stays 0. Colours 5 set green and skin, and the sky as well when the
    // tone is 5.
    const Case cases[] = {
        {"colours 5", settings(0, -1, 0, 0, 5), 2, 2, 0, 0, 0, 2, 0, 2},
        {"colours 5 with tone 5", settings(5, -1, 0, 0, 5), 12, 4, 0, 0, 0, 2, 2, 2},
        {"colours 8 clear all", settings(4, -1, 0, 0, 8), 1, 3, 0, 0, 1, 0, 0, 0},
        {"sharpness 10 with camera", settings(1, 0, 10, 1), 1, 3, 4, 2, 0, 0, 0, 0},
        {"sharpness 5", settings(2, 0, 5), 3, 4, 3, 0, 0, 0, 0, 0},
        {"sharpness 0", settings(2, 0, 0), 3, 4, 2, 0, 0, 0, 0, 0},
        {"no tone", settings(-1, 1, 5, 1), 0, 0, 0, 2, 0, 0, 0, 0},
        {"warm monochrome", settings(3, -1, 0, 1), 1, 3, 0, 0, 2, 0, 0, 0},
        {"monochrome", settings(4, -1, 0, 1), 1, 3, 0, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _QwdInfo q = c.q;
        Job job(1, 0, &q);
        ASSERT_EQ(job.result, 0u);
        const U_PARAM& u = job.job->user;
        // The levels are compared as one array, so a failure prints them together; the closing 0
        // is memRed, which no row sets.
        EXPECT_EQ((std::array{u.scene, u.contrast, u.sharpness, u.noiseReduction, u.toneMode, u.memGreen, u.memSky,
                              u.memSkin, u.memRed}),
                  (std::array{c.scene, c.contrast, c.sharpness, c.noise, c.toneMode, c.green, c.sky, c.skin, 0}));
        EXPECT_EQ(u.strength, 5);
        EXPECT_EQ(u.gamma, u.brightness);
    }
}

TEST(QwdJob, SharpnessJobsGetTheirCubicCoefficients)
{
    _QwdInfo q = settings(1, 0, 10);
    Job job(1, 1, &q);
    ASSERT_EQ(job.result, 0u);
    const int32_t* tables[2] = {};
    ASSERT_EQ(job.job->tables.CPJGetMCubTbl(2, job.job->settings.effect, job.job->settings.effectLevel, tables), 0);
    // Level 10 of effect 0 picks the pair -384 and 896, so the last entries are -97920 and 228480.
    // Effect and level are read back from the job, which checks that it stored them.
    EXPECT_EQ(tables[0][255], 255 * -384);
    EXPECT_EQ(tables[1][255], 255 * 896);
}

TEST(QwdJob, TextureEffectsNeedTheirFiles)
{
    test_support::TempRoot root;
    const std::string folder = root.dir().string() + "/";
    // File 3 is left out: effect 2 needs files 1 to 3 and fails, while effect 3 needs file 4 and
    // still works in the same folder.
    for (int n : {1, 2, 4}) {
        const std::string name = "TXTER00" + std::to_string(n) + ".BIN";
        std::filesystem::copy_file(std::string(kTextures) + name, folder + name);
    }
    _QwdInfo set = settings(1, 2, 5);
    Job missing(1, 0, &set, nullptr, folder.c_str());
    EXPECT_EQ(missing.result, 22u);
    EXPECT_EQ(missing.job, nullptr);
    _QwdInfo single = settings(1, 3, 5);
    Job present(1, 0, &single, nullptr, folder.c_str());
    ASSERT_EQ(present.result, 0u);
    EXPECT_TRUE(!present.job->textures[0] && present.job->textures[1] && !present.job->textures[2]);
    // The settings of the refused job succeed with the complete folder, so the 22 above came from
    // the absent file.
    Job all(1, 0, &set);
    ASSERT_EQ(all.result, 0u);
    EXPECT_TRUE(all.job->textures[0] && all.job->textures[1] && all.job->textures[2]);
}

}  // namespace
