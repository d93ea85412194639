// Colour-matching set-up over a recording colour-module table: the calls and values each handle gets, where a
// failure stops, the older modules, the close, and the debug attribute file.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "filter/renderdev/colour_matching.h"
#include "model_job.h"
#include "test_support/temp_root.h"

namespace renderdev_test {
namespace {

using namespace filter::renderdev;
using Lines = std::vector<std::string>;

Lines gCalls;
// Handles in the order they were created, where the position gives the name used in the log, h0 to
// h3. A null slot is free, and build() frees all four.
CMControl* gHandles[4] = {};
std::string gFailAt;  // the call (as logged) that answers kCMCalcErr

// Gives -1 for a null or unregistered handle. Without the null check, a null handle would match
// the first free slot and be logged as a real one.
int handleIndex(CMControl* h)
{
    for (int i = 0; i < 4; ++i) {
        if (gHandles[i] == h && h != nullptr) {
            return i;
        }
    }
    return -1;
}

// The line is stored before the comparison, so the failing call is itself the last entry of
// gCalls. Tests rely on that to show that nothing ran after it.
int32_t log(const std::string& line)
{
    gCalls.push_back(line);
    return line == gFailAt ? kCMCalcErr : kCMNoErr;
}

// Moves the caller's table pointer on by 16 and reports the same 16 as offset. The value comes
// back in getCMDTOffset() and as the "+16" of the Initialize lines.
int32_t openNew(char** table, int32_t, int32_t, uint32_t* offset)
{
    *table += 16;
    *offset = 16;
    return log("Open");
}
int32_t openOld(char**, int32_t, int32_t)
{
    return log("OpenOld");
}
// The handles are made-up addresses that serve as identities and must not be dereferenced. The
// counter outlives a test, but any four calls in a row give four different addresses, 0x1000 to
// 0x1030 in some rotation.
int32_t initialise(CMControl** slot, const char* table, uint32_t offset)
{
    static int next = 0;
    *slot = reinterpret_cast<CMControl*>(0x1000 + 0x10 * (next++ % 4));
    // Names follow creation order and not addresses: if the counter happens to stand at 2, the
    // first handle is 0x1020 and is still h0.
    for (int i = 0; i < 4; ++i) {
        if (gHandles[i] == nullptr) {
            gHandles[i] = *slot;
            break;
        }
    }
    return log("Initialize h" + std::to_string(handleIndex(*slot)) + " +" + std::to_string(offset) +
               (table != nullptr ? "" : " no table"));
}
// Every slot gets the same address and none is entered in gHandles, so later calls on such a
// handle are logged as h-1.
int32_t initialiseOld(CMControl** slot, const char*)
{
    *slot = reinterpret_cast<CMControl*>(0x2000);
    return log("InitializeOld");
}
// The index has to be read before the slot is cleared. The answer is 0 whatever gFailAt says,
// because the result of log() is dropped here.
int32_t end(CMControl** slot)
{
    log("End h" + std::to_string(handleIndex(*slot)));
    *slot = nullptr;
    return 0;
}
int32_t close(char** table)
{
    return log(std::string("Close") + (*table != nullptr ? "" : " none"));
}

// The function's name is also the first word of its log line, so Gamma called on the first handle
// with 180 logs "Gamma h0 180".
#define SETTER(name)                                                                                                   \
    int32_t name(CMControl* h, int32_t value)                                                                          \
    {                                                                                                                  \
        return log(#name " h" + std::to_string(handleIndex(h)) + " " + std::to_string(value));                         \
    }
SETTER(Gamma)
SETTER(Brightness)
SETTER(Contrast)
SETTER(Saturation)
SETTER(Red)
SETTER(Green)
SETTER(Blue)
SETTER(Media)
SETTER(Halftone)
SETTER(Intent)
SETTER(Method)
SETTER(Lut)
#undef SETTER
int32_t enable(CMControl* h)
{
    return log("Enable h" + std::to_string(handleIndex(h)));
}
// The four indexes are written in argument order without separators: "EnableXNbit 2103" means h2,
// h1, h0, h3.
int32_t enableXNbit(CMControl* a, CMControl* b, CMControl* c, CMControl* d)
{
    return log("EnableXNbit " + std::to_string(handleIndex(a)) + std::to_string(handleIndex(b)) +
               std::to_string(handleIndex(c)) + std::to_string(handleIndex(d)));
}

// The entries are matched to the members of CMEntries by position. The setters share one
// signature, so two swapped names would still compile and would log under each other's name.
CMEntries recordingModule()
{
    return {openOld, openNew, initialiseOld, initialise, end,      close,  Gamma,  Brightness, Contrast, Saturation,
            Red,     Green,   Blue,          Media,      Halftone, Intent, Method, Lut,        enable,   enableXNbit};
}

// The calls whose line starts with prefix, in order.
Lines only(const std::string& prefix)
{
    Lines picked;
    for (const std::string& line : gCalls) {
        // rfind with position 0 matches at the start of the line only. A short prefix also picks
        // longer names, so "Open" finds "OpenOld" and "Initialize" finds "InitializeOld".
        if (line.rfind(prefix, 0) == 0) {
            picked.push_back(line);
        }
    }
    return picked;
}

class ColourMatchingTest : public testing::Test {
protected:
    void TearDown() override { filter::job::test::setFakeModels({}); }
    // Has to run before user() is used, since params_ is null until then. It builds a new job, so
    // settings made through user() before a second build() are lost.
    void build(const ModelEdit& edit = nullptr, int version = 220)
    {
        gCalls.clear();
        std::fill(std::begin(gHandles), std::end(gHandles), nullptr);
        gFailAt.clear();
        params_ = makeModelJob([edit](_TabrixEnvironment& env, _TabrixEnvironmentNext& next) {
            // Set ahead of the test's own edit, so that an edit can replace it, as the one
            // choosing mode 2 does.
            env.mLUTOutRateSupportMode = 1;
            if (edit) {
                edit(env, next);
            }
        });
        params_->setDCMversion(version);
        user().printCommon.colorMode = 1;
        user().colorCorrection.colorCorrectionType = 1;
        user().colorCorrection.brightness = 7;
        user().colorCorrection.contrast = -3;
        user().colorCorrection.chroma = 2;
        user().colorCorrection.gammaRevision = 1;
        // The 80 is what tells the job's rate from the fixed 100 in the Lut lines.
        user().printSetting.LUTOutRate = 80;
    }
    _VP4Param& user() { return params_->userParams().record(); }

    test_support::TempRoot root_;
    std::unique_ptr<filter::job::GlobalVPParams> params_;
    CMEntries cm_ = recordingModule();
    uint8_t block_[64] = {};
};

// Method 5 and screen 7 are set although correction is off. With correction on, the same pair
// gives halftones 6, 6, 7 and intent 3 on the first three handles, so the values expected here
// show that neither setting has an effect. Brightness likewise goes out as 0 and not as the job's
// 7.
TEST_F(ColourMatchingTest, WithoutColourCorrectionEveryHandleGetsTheNeutralSettings)
{
    build();
    user().colorCorrection.colorCorrectionType = 0;
    user().colorCorrection.method = 5;
    user().printSetting.halftone = 7;
    ASSERT_EQ(DCMOpen(cm_, *params_, block_), 0);
    EXPECT_EQ(gCalls.front(), "Open");
    EXPECT_EQ(params_->getCMDTOffset(), 16u);
    EXPECT_EQ(only("Gamma"), (Lines{"Gamma h0 180", "Gamma h1 180", "Gamma h2 180", "Gamma h3 180"}));
    EXPECT_EQ(only("Brightness"), (Lines{"Brightness h0 0", "Brightness h1 0", "Brightness h2 0", "Brightness h3 0"}));
    EXPECT_EQ(only("Halftone"), (Lines{"Halftone h0 4", "Halftone h1 5", "Halftone h2 5", "Halftone h3 5"}));
    EXPECT_EQ(only("Intent"), (Lines{"Intent h0 0", "Intent h1 0", "Intent h2 1", "Intent h3 129"}));
    EXPECT_EQ(only("Lut"), (Lines{"Lut h0 100", "Lut h1 100", "Lut h2 100", "Lut h3 80"}));
    EXPECT_EQ(only("Saturation").size(), 3u) << "line art gets no saturation";
    EXPECT_EQ(only("Red").size(), 3u) << "line art gets no strengths";
    EXPECT_EQ(gCalls.back(), "Enable h3");
}

TEST_F(ColourMatchingTest, MethodsAndScreensChooseHalftonesIntentsAndRates)
{
    // Expected lines for h0 to h2; the lines of h3 are not compared.
    struct Row {
        int method, screen;
        Lines halftone, intent, lut;
    };
    // In the first four rows the job's rate of 80 goes to the handles whose intent is 1, and the
    // others get 100. Method 1 with screen 4, for example, has intents 0, 4, 1 and rates 100, 100,
    // 80. In the last row, with screen 5, h2 has intent 1 and still gets 100.
    const Row rows[] = {
        {5,
         7,
         {"Halftone h0 6", "Halftone h1 6", "Halftone h2 7"},
         {"Intent h0 3", "Intent h1 3", "Intent h2 3"},
         {"Lut h0 100", "Lut h1 100", "Lut h2 100"}},
        {1,
         4,
         {"Halftone h0 4", "Halftone h1 4", "Halftone h2 5"},
         {"Intent h0 0", "Intent h1 4", "Intent h2 1"},
         {"Lut h0 100", "Lut h1 100", "Lut h2 80"}},
        {2,
         3,
         {"Halftone h0 5", "Halftone h1 5", "Halftone h2 5"},
         {"Intent h0 0", "Intent h1 1", "Intent h2 1"},
         {"Lut h0 100", "Lut h1 80", "Lut h2 80"}},
        {4,
         2,
         {"Halftone h0 4", "Halftone h1 4", "Halftone h2 4"},
         {"Intent h0 1", "Intent h1 1", "Intent h2 1"},
         {"Lut h0 80", "Lut h1 80", "Lut h2 80"}},
        {9,
         5,
         {"Halftone h0 4", "Halftone h1 4", "Halftone h2 5"},
         {"Intent h0 0", "Intent h1 0", "Intent h2 1"},
         {"Lut h0 100", "Lut h1 100", "Lut h2 100"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.method << "/" << row.screen);
        build();
        user().colorCorrection.method = static_cast<int16_t>(row.method);
        user().printSetting.halftone = static_cast<int16_t>(row.screen);
        // Stops the test on a failed open, because the iterator ranges below need at least three
        // lines of each kind.
        ASSERT_EQ(DCMOpen(cm_, *params_, block_), 0);
        Lines h = only("Halftone"), i = only("Intent"), l = only("Lut");
        EXPECT_EQ(Lines(h.begin(), h.begin() + 3), row.halftone);
        EXPECT_EQ(Lines(i.begin(), i.begin() + 3), row.intent);
        EXPECT_EQ(Lines(l.begin(), l.begin() + 3), row.lut);
        EXPECT_EQ(only("Gamma h0"), Lines{"Gamma h0 220"});
        EXPECT_EQ(only("Brightness h1"), Lines{"Brightness h1 7"});
    }
}

TEST_F(ColourMatchingTest, PaperTypeLutModeAndTheFirstFailure)
{
    build([](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mLUTOutRateSupportMode = 2; });
    user().printCommon.paperType = 9;
    ASSERT_EQ(DCMOpen(cm_, *params_, block_), 0);
    EXPECT_EQ(only("Lut"), Lines{});
    EXPECT_EQ(only("Media"), (Lines{"Media h0 1", "Media h1 1", "Media h2 1", "Media h3 1"}));

    build();
    // Built from the contrast of -3 that build() sets, on the second handle. The text must equal
    // the logged line exactly, or nothing fails.
    gFailAt = "Contrast h1 -3";
    EXPECT_EQ(DCMOpen(cm_, *params_, block_), kCMCalcErr);
    // With the failed call last in the log, neither a further setter nor an End or Close has
    // followed it.
    EXPECT_EQ(gCalls.back(), gFailAt);
    build(nullptr, 200);
    ASSERT_EQ(DCMOpen(cm_, *params_, block_), 0);
    EXPECT_EQ(only("Open"), Lines{"OpenOld"});
    // The prefix fits both forms of the initialise entry, so this counts handles and leaves open
    // which form made them.
    EXPECT_EQ(only("Initialize").size(), 4u);
}

TEST_F(ColourMatchingTest, TheMultiLevelSetUpOfAMonoPageUsesTheJobsBrightnessAndItsEnableResult)
{
    build();
    user().colorCorrection.colorCorrectionType = 0;
    user().printSetting.halftone = 6;
    // The multi-level set-up ends in one enable for the four handles together, and its error is
    // what the caller gets back.
    gFailAt = "EnableXNbit 2103";
    EXPECT_EQ(DCMOpenForXNbit(cm_, *params_, block_), kCMCalcErr);
    EXPECT_EQ(only("Brightness"), (Lines{"Brightness h0 7", "Brightness h1 7", "Brightness h2 7", "Brightness h3 7"}));
    EXPECT_EQ(only("Halftone"), (Lines{"Halftone h0 4", "Halftone h1 5", "Halftone h2 5", "Halftone h3 5"}));
    EXPECT_EQ(only("Lut"), (Lines{"Lut h0 80", "Lut h1 80", "Lut h2 80", "Lut h3 80"}));
    // Open is entry 0 and the four Initialize lines are entries 1 to 4, so entry 5 is the first
    // setter. On the mono page that is Halftone, on the colour page below it is Intent.
    EXPECT_EQ(gCalls[1], "Initialize h0 +16");
    EXPECT_EQ(gCalls[5], "Halftone h0 4");

    build();
    params_->setcurPageColor(1);
    user().colorCorrection.method = 5;
    user().printSetting.halftone = 5;
    EXPECT_EQ(DCMOpenForXNbit(cm_, *params_, block_), 0);
    EXPECT_EQ(only("Intent"), (Lines{"Intent h0 3", "Intent h1 3", "Intent h2 3", "Intent h3 3"}));
    EXPECT_EQ(only("Halftone"), (Lines{"Halftone h0 4", "Halftone h1 4", "Halftone h2 5", "Halftone h3 5"}));
    EXPECT_EQ(gCalls[5], "Intent h0 3");
    EXPECT_EQ(only("Lut"), (Lines{"Lut h0 100", "Lut h1 100", "Lut h2 100", "Lut h3 100"}));
}

TEST_F(ColourMatchingTest, AModuleBelow210HasNoMultiLevelSetUp)
{
    build(nullptr, 209);
    CMEntries old = cm_;
    // Both newer entries are missing, as the version suggests. The refusal comes before any entry
    // is called, so the log stays empty.
    old.initialize = nullptr;
    old.open = nullptr;
    EXPECT_EQ(DCMOpenForXNbit(old, *params_, block_), kCMParamErr);
    EXPECT_EQ(gCalls, Lines{});
}

TEST_F(ColourMatchingTest, CloseEndsEveryHandleOnceAndOnlyWithBothEntries)
{
    build();
    ASSERT_EQ(DCMOpen(cm_, *params_, block_), 0);
    gCalls.clear();
    EXPECT_EQ(DCMClose(cm_, *params_), 0);
    EXPECT_EQ(gCalls, (Lines{"End h0", "End h1", "End h2", "End h3", "Close"}));
    EXPECT_EQ(params_->getDCMParamCMControlPtr(0), nullptr);
    gCalls.clear();
    CMEntries noClose = cm_;
    // Without the close entry no handle is ended either, and the result is still 0.
    noClose.close = nullptr;
    EXPECT_EQ(DCMClose(noClose, *params_), 0);
    EXPECT_EQ(gCalls, Lines{});
}

TEST_F(ColourMatchingTest, TheAttributeFileIsAppendedWithMode0666AndNeverThroughALink)
{
    const ModelEdit debug = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mForInformation = 0x8; };
    build(debug);
    user().colorCorrection.method = 4;
    user().printSetting.halftone = 0;
    ::umask(022);
    // Handles the module did not create (the look-up block of a real one is the module's own business).
    cm_.initialize = [](CMControl** slot, const char*, uint32_t) -> int32_t {
        *slot = nullptr;
        return kCMNoErr;
    };
    ASSERT_EQ(DCMOpen(cm_, *params_, block_), 0);
    const std::filesystem::path file = root_.path("/Library/Caches/Vorna/RKPrinter/PrinterDebugData/attribute.txt");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Under a umask of 022 a file created with 0666 would end up as 0644, so the full 0666 shows
    // that the mode does not depend on the umask.
    EXPECT_EQ(info.st_mode & 0777, 0666u);
    std::ifstream golden(std::string(VORNA_RENDERDEV_EXPECTED_DIR) + "/attribute.txt");
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(root_.readFile("/Library/Caches/Vorna/RKPrinter/PrinterDebugData/attribute.txt"), expected.str());

    // The first file has to go so that a link can take its path. The link's target does not exist,
    // and an open that followed the link would create it.
    std::filesystem::remove(file);
    const std::filesystem::path target = root_.dir() / "elsewhere.txt";
    std::filesystem::create_symlink(target, file);
    // Renews the job but not cm_, so the initialise entry replaced above stays in use.
    build(debug);
    DCMOpen(cm_, *params_, block_);
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace renderdev_test
