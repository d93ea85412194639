// The staged framework as the job filter meets it: loaded by path, its
// version, its exported names, bound in the filter's order and driven
// through one colour set-up on a sample model's data.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "colour/cm_api.h"
#include "colour/colour_block_check.h"
#include "colour_blocks.h"
#include "modeltables/tabrix.h"
#include "platform/bundle/bundle.h"
#include "platform/core/errors.h"
#include "platform/core/root.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace colour_test {
namespace {

// Opens the staged framework by path, checks its version and which names can be looked up, and
// drives four handles through a colour set-up. The list of required names serves the lookup test,
// the export comparison and the walk in bindAsTheFilterDoes, so a change to it reaches all three.
// bind turns a name into a typed function pointer for the set-up test, which opens the table,
// initialises handles, applies settings, enables, reads the gray table, ends the handles and
// closes. The tests that load the bundle create a TempRoot first.
constexpr const char* kFramework = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/CMMs/CMMRV.framework";

// Required names in the order the filter binds them.
const std::vector<std::string> kRequired = {
    "CMOpen___",
    "CMInitialize___",
    "CMEnd___",
    "CMClose___",
    "CMSetInputGamma___",
    "CMSetBrightness___",
    "CMSetContrast___",
    "CMSetSaturation___",
    "CMSetRedStrength___",
    "CMSetGreenStrength___",
    "CMSetBlueStrength___",
    "CMSetMediaType___",
    "CMSetHalftoneType___",
    "CMSetColorMatchIntent___",
    "CMSetTransformMethod___",
    "CMSettingEnable___",
    "CMGetDataVersion___",
    "CMGetAttributeX___",
    "CMGetGrayTable___",
    "CMBlockTransformRGBXtoCMYKX64___",
};
const std::vector<std::string> kOptional = {"CMinteporatXRGBtoCMYKX___", "CMinteporatRGBXtoCMYKX_C___",
                                            "CMinteporatRGBXtoCMYKX_PSEUDO___", "CMSettingEnableForXNbit___"};

// Major × 100 + minor of a "major.minor" bundle version.
int32_t bundleVersion(std::string_view text)
{
    // from_chars leaves its output alone when it finds no digits, so a part that does not parse
    // counts as 0.
    int32_t major = 0;
    int32_t minor = 0;
    const auto dot = text.find('.');
    std::from_chars(text.data(), text.data() + dot, major);
    if (dot != std::string_view::npos) {
        std::from_chars(text.data() + dot + 1, text.data() + text.size(), minor);
    }
    // "2.10" gives 2·100 + 10 = 210. The minor part is read as a whole number, not a decimal
    // fraction, so "2.1" would give 201.
    return major * 100 + minor;
}

// The filter's binding: required names in order, the first missing one
// ends it; the out-rate setter is required only with support mode 1.
int32_t bindAsTheFilterDoes(const platform::bundle::Bundle& bundle, uint16_t lutOutRateSupportMode)
{
    // A copy, so that adding the out-rate setter does not change the list the other tests use.
    std::vector<std::string> names = kRequired;
    if (lutOutRateSupportMode == 1) {
        names.push_back("CMSetLutOutRate___");
    }
    for (const std::string& name : names) {
        void* symbol = nullptr;
        if (const int32_t result = bundle.function(name, &symbol); result != 0) {
            // The lookup's own error goes back unchanged, which lets a caller tell a missing
            // symbol from other failures.
            return result;
        }
    }
    return 0;
}

TEST(CMMRVFramework, LoadsByPathWithVersion210)
{
    const test_support::TempRoot root;
    auto bundle = platform::bundle::Bundle::open(platform::core::path(kFramework));
    ASSERT_TRUE(bundle.has_value());
    ASSERT_EQ(bundle->load(), 0);
    EXPECT_EQ(bundle->version(), "2.10");
    EXPECT_EQ(bundleVersion(bundle->version()), 210);

    for (const std::string& name : kRequired) {
        void* symbol = nullptr;
        // Not fatal, so one run reports every missing name instead of stopping at the first.
        EXPECT_EQ(bundle->function(name, &symbol), 0) << name;
    }
    void* symbol = nullptr;
    for (const char* optional :
         {"CMinteporatXRGBtoCMYKX___", "CMinteporatRGBXtoCMYKX_PSEUDO___", "CMSettingEnableForXNbit___"}) {
        EXPECT_EQ(bundle->function(optional, &symbol), 0) << optional;
    }
    // These lookups must fail with the missing-symbol error in particular. CMSetLutOutRate___ is
    // among them, and its absence is what makes a mode 1 binding fail.
    for (const char* hidden : {"CMinteporatRGBXtoCMYKX_C___", "CMSetLutOutRate___", "CMSetDefault___",
                               "CMChangeLUT___", "CMCalculateGamma1Table___", "CMCMYKControl___"}) {
        EXPECT_EQ(bundle->function(hidden, &symbol), platform::core::kCfragNoSymbolErr) << hidden;
    }
}

// The dynamic symbol table holds exactly the 23 names, nothing of ours besides.
TEST(CMMRVFramework, ExportsExactlyTheBoundNames)
{
    // Leaving out undefined symbols matters for the parsing below: nm prints no address for them,
    // which would shift the three fields read from each line.
    const auto listed = test_support::runCommand({"nm", "-D", "--defined-only", CMMRV_FRAMEWORK_FILE});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    std::set<std::string> exported;
    std::istringstream lines(listed.out);
    std::string address, type, name;
    while (lines >> address >> type >> name) {
        // Toolchain and sanitizer runtime names begin with an underscore.
        if (name.front() != '_') {
            exported.insert(name);
        }
    }
    // The 20 required names and the three added next make up the 23.
    std::set<std::string> expected(kRequired.begin(), kRequired.end());
    expected.insert({"CMinteporatXRGBtoCMYKX___", "CMinteporatRGBXtoCMYKX_PSEUDO___", "CMSettingEnableForXNbit___"});
    // Comparing whole sets catches a surplus export as well as a missing one.
    EXPECT_EQ(exported, expected);
}

TEST(CMMRVFramework, BindingNeedsTheOutRateSetterOnlyInMode1)
{
    const test_support::TempRoot root;
    auto bundle = platform::bundle::Bundle::open(platform::core::path(kFramework));
    ASSERT_TRUE(bundle.has_value());
    ASSERT_EQ(bundle->load(), 0);
    for (int32_t id : colourSampleModels()) {
        SCOPED_TRACE(id);
        auto env = std::make_unique<_TabrixEnvironment>();
        env->mMajorVersion = 1;
        ASSERT_EQ(PPGetDependEnvironment(id, env.get()), 0);
        // Passes only while no sample model asks for mode 1, since the framework does not export
        // the setter that mode adds.
        EXPECT_EQ(bindAsTheFilterDoes(*bundle, env->mLUTOutRateSupportMode), 0);
    }
    // Forces mode 1 on the same bundle, to show that the successes above depend on the mode.
    EXPECT_EQ(bindAsTheFilterDoes(*bundle, 1), platform::core::kCfragNoSymbolErr);
}

// The cast is unchecked, so Fn must match the exported function's real signature. A failed lookup
// is recorded with EXPECT because ASSERT cannot be used in a function that returns a value.
template <class Fn>
Fn bind(const platform::bundle::Bundle& bundle, const char* name)
{
    void* symbol = nullptr;
    EXPECT_EQ(bundle.function(name, &symbol), 0) << name;
    return reinterpret_cast<Fn>(symbol);
}

// Four handles set up in the filter's order on a sample model's data.
TEST(CMMRVFramework, ColourSetUpRunsOnASampleModel)
{
    const test_support::TempRoot root;
    auto bundle = platform::bundle::Bundle::open(platform::core::path(kFramework));
    ASSERT_TRUE(bundle.has_value());
    ASSERT_EQ(bundle->load(), 0);
    const auto open = bind<CMOpenProc>(*bundle, "CMOpen___");
    const auto initialize = bind<CMInitializeProc>(*bundle, "CMInitialize___");
    const auto end = bind<CMEndProc>(*bundle, "CMEnd___");
    const auto close = bind<CMCloseProc>(*bundle, "CMClose___");
    const auto enable = bind<CMSettingEnableProc>(*bundle, "CMSettingEnable___");
    const auto version = bind<CMGetDataVersionProc>(*bundle, "CMGetDataVersion___");
    const auto grayTable = bind<CMGetGrayTableProc>(*bundle, "CMGetGrayTable___");
    // The order here is a contract with the code below: column s of the values table goes to
    // setter s, and the gray handle picks its setter by index.
    std::vector<CMSetValueProc> setters;
    for (const char* name :
         {"CMSetInputGamma___", "CMSetBrightness___", "CMSetContrast___", "CMSetSaturation___", "CMSetRedStrength___",
          "CMSetGreenStrength___", "CMSetBlueStrength___", "CMSetMediaType___", "CMSetHalftoneType___",
          "CMSetColorMatchIntent___", "CMSetTransformMethod___"}) {
        setters.push_back(bind<CMSetValueProc>(*bundle, name));
    }

    auto env = std::make_unique<_TabrixEnvironment>();
    env->mMajorVersion = 1;
    ASSERT_EQ(PPGetDependTables(179, env.get()), 0);
    ASSERT_NE(env->mCMDTable, nullptr);
    // The block check runs before the module sees the table, so a bad staged block shows up here
    // and not as a module error.
    ASSERT_EQ(colour::validate(env->mCMDTable, static_cast<std::size_t>(env->mCMDTableSize)),
              colour::BlockCheck::kBlockOK);

    // A local copy of the pointer, because close sets the one it is given to null. The environment
    // keeps its own for the release at the end.
    char* table = env->mCMDTable;
    uint32_t offset = 0;
    // open fills in the offset, and both the version query and each initialize need it together
    // with the table.
    ASSERT_EQ(open(&table, 0, 0, &offset), kCMNoErr);
    uint32_t dataVersion = 0;
    ASSERT_EQ(version(&dataVersion, table, offset), kCMNoErr);
    EXPECT_EQ(dataVersion, 0x0102u);
    CMControl* handles[4] = {};
    for (CMControl*& handle : handles) {
        ASSERT_EQ(initialize(&handle, table, offset), kCMNoErr);
    }
    // gamma, brightness, contrast, saturation, R, G, B, media, halftone, intent, method
    const int32_t values[3][11] = {{180, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0},
                                   {220, 10, -10, 20, 5, 0, -5, 1, 6, 1, 0},
                                   {250, -20, 30, 0, 0, 0, 0, 0, 7, 2, 0}};
    for (int n = 0; n < 3; ++n) {
        for (std::size_t s = 0; s < setters.size(); ++s) {
            // Row n belongs to handle n. The three rows cover halftones 5 to 7 and intents 0 to 2,
            // with adjustments of either sign.
            ASSERT_EQ(setters[s](handles[n], values[n][s]), kCMNoErr) << n << ' ' << s;
        }
        ASSERT_EQ(enable(handles[n]), kCMNoErr);
    }
    // Handle 3: the gray path with handle 0's brightness and contrast.
    ASSERT_EQ(setters[9](handles[3], 129), kCMNoErr);
    ASSERT_EQ(enable(handles[3]), kCMNoErr);
    uint8_t gray[256];
    ASSERT_EQ(grayTable(handles[3], gray), kCMNoErr);
    EXPECT_EQ(gray[0], 0);      // white: no ink
    EXPECT_EQ(gray[255], 255);  // black: full black

    for (CMControl*& handle : handles) {
        ASSERT_EQ(end(&handle), kCMNoErr);
        handle = nullptr;  // the module leaves the caller's slot; the caller clears it
    }
    // Closed only after all four handles have ended, since each was initialised on this table.
    ASSERT_EQ(close(&table), kCMNoErr);
    EXPECT_EQ(table, nullptr);
    // Comes last because the table the module worked on belongs to this environment.
    PPReleaseDependTables(env.get());
}

}  // namespace
}  // namespace colour_test
