// Binding the colour-matching module: found by name in a test root, its
// version choosing the calling forms, missing entries, and release.

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "cmm_standin/stage_cmm_standin.h"
#include "hb_fixture.h"
#include "test_support/temp_root.h"

namespace hostbase_test {
namespace {

using namespace filter::hostbase;

constexpr const char* kCMMs = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/CMMs/";

class CMMBindingTest : public ::testing::Test {
protected:
    void TearDown() override { filter::job::test::setFakeModels({}); }

    // A writer on a model edited by edit, with the module variant staged.
    int bind(std::string_view variant, std::optional<std::string_view> version, const ModelEdit& edit = nullptr,
             std::string_view name = "CMMRV")
    {
        if (!variant.empty()) {
            cmm_standin::stageCMMStandin(root_, variant, name, version);
        } else {
            // No module at all, not even the one the staged tree carries.
            std::filesystem::remove_all(root_.path(std::string(kCMMs) + std::string(name) + ".framework"));
        }
        job_ = makeJob(edit);
        writer_ = std::make_unique<SinkWriter<HBS01Command>>(*job_, sink_);
        return writer_->GetCMMProc(kModel);
    }
    bool bound(CMMEntry entry) const { return writer_->cmmProcs().entry(entry) != nullptr; }

    // Declared first and so destroyed last: the root outlives the writer that loaded a module from
    // it.
    test_support::TempRoot root_;
    std::unique_ptr<filter::job::GlobalVPParams> job_;
    Sink sink_;
    std::unique_ptr<SinkWriter<HBS01Command>> writer_;
};

TEST_F(CMMBindingTest, TheVersionChoosesTheCallingForms)
{
    const struct {
        // The parts of the version are numbers, not a decimal fraction: 2.10 is stored as 210 and
        // 2.9 as 209, so 2.10 is the later one. The calling forms change between these two.
        const char* version;
        int32_t stored;
        bool newer;
    } cases[] = {{"2.10", 210, true}, {"2.9", 209, false}, {"3.0", 300, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        ASSERT_EQ(bind("cmm_standin", c.version), 0);
        EXPECT_EQ(job_->getDCMversion(), c.stored);
        // The old and new forms exclude each other. If both were bound, or neither, one of these
        // two loops would fail.
        for (const CMMEntry entry : {kOpenNew, kInitializeNew, kGetDataVersionNew}) {
            EXPECT_EQ(bound(entry), c.newer) << entry;
        }
        for (const CMMEntry entry : {kOpenOld, kInitializeOld, kGetDataVersionOld}) {
            EXPECT_EQ(bound(entry), !c.newer) << entry;
        }
        EXPECT_TRUE(bound(kEnd));
        EXPECT_TRUE(bound(kBlockTransformRGBXtoCMYKX64));
        EXPECT_TRUE(bound(kSettingEnableForXNbit));
        // Without LUT output-rate support the entry is not asked for.
        EXPECT_FALSE(bound(kSetLutOutRate));
    }
}

TEST_F(CMMBindingTest, BoundEntriesCallIntoTheModule)
{
    ASSERT_EQ(bind("cmm_standin", "2.10"), 0);
    auto gray = reinterpret_cast<CMGetGrayTableProc>(writer_->cmmProcs().entry(kGetGrayTable));
    uint8_t table[256]{};
    // No session is opened for this call; the address of a local int is passed as the control.
    int handle = 0;
    ASSERT_EQ(gray(reinterpret_cast<CMControl*>(&handle), table), 0);
    // The table starts as zeros, so the 255 here shows that the module wrote to it. The 0 at the
    // other end would also hold for an untouched table.
    EXPECT_EQ(table[0], 255);
    EXPECT_EQ(table[255], 0);
}

TEST_F(CMMBindingTest, MissingOptionalEntriesStayEmpty)
{
    // The lean variant lacks two optional entries. The binding must still return 0 and go on to
    // fill the others.
    ASSERT_EQ(bind("cmm_standin_lean", "2.10"), 0);
    EXPECT_FALSE(bound(kInterpolateRGBXtoCMYKXPseudo));
    EXPECT_FALSE(bound(kSettingEnableForXNbit));
    EXPECT_TRUE(bound(kInterpolateXRGBtoCMYKX));
    EXPECT_TRUE(bound(kInterpolateRGBXtoCMYKXC));
}

// Entries are looked up in a fixed order and the first missing required one stops the search.
// Those found before the gray table stay bound, while those after it stay empty even if the module
// has them.
TEST_F(CMMBindingTest, AMissingRequiredEntryEndsTheBindingThere)
{
    ASSERT_EQ(bind("cmm_standin_no_gray", "2.10"), kHBModuleNoSymbol);
    EXPECT_TRUE(bound(kOpenNew));
    EXPECT_TRUE(bound(kGetAttributeX));
    EXPECT_TRUE(bound(kGetDataVersionNew));
    for (const CMMEntry entry :
         {kGetGrayTable, kBlockTransformRGBXtoCMYKX64, kInterpolateXRGBtoCMYKX, kInterpolateRGBXtoCMYKXC,
          kInterpolateRGBXtoCMYKXPseudo, kSetLutOutRate, kSettingEnableForXNbit}) {
        EXPECT_FALSE(bound(entry)) << entry;
    }
}

TEST_F(CMMBindingTest, LutOutputRateIsRequiredOnlyWhereTheModelUsesIt)
{
    // This switch in the model makes the LUT output-rate entry a required one.
    const auto lut = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mLUTOutRateSupportMode = 1; };
    EXPECT_EQ(bind("cmm_standin", "2.9", lut), 0);
    EXPECT_TRUE(bound(kSetLutOutRate));
    EXPECT_EQ(bind("cmm_standin_no_lut", "2.9", lut), kHBModuleNoSymbol);
    // This entry is looked up after the LUT one, so it stays empty when the binding stops there.
    EXPECT_FALSE(bound(kSettingEnableForXNbit));
    // The same module binds without error once the model does not ask for the entry.
    EXPECT_EQ(bind("cmm_standin_no_lut", "2.9"), 0);
}

TEST_F(CMMBindingTest, AMissingModuleBindsNothingAndKeepsTheNewerForms)
{
    // An empty variant makes bind remove the module's framework, so the load itself fails before
    // any entry is looked up.
    ASSERT_EQ(bind("", std::nullopt), kHBModuleLoadErr);
    EXPECT_TRUE(writer_->cmmProcs().empty());
    EXPECT_FALSE(writer_->hasCMMBundle());
    EXPECT_EQ(job_->getDCMversion(), kCMMNewFormVersion);
    // A module without a readable version binds the newer forms.
    ASSERT_EQ(bind("cmm_standin", std::nullopt), 0);
    EXPECT_EQ(job_->getDCMversion(), kCMMNewFormVersion);
    EXPECT_TRUE(bound(kOpenNew));

    std::optional<platform::bundle::Bundle> bundle;
    // A null output pointer has its own error code. The next call succeeds with the module staged
    // by the bind above, so these lines depend on that order.
    EXPECT_EQ(LoadCMMFrameworkBundle(nullptr, *job_, kModel), kHBNoBundleOut);
    EXPECT_EQ(LoadCMMFrameworkBundle(&bundle, *job_, kModel), 0);
}

TEST_F(CMMBindingTest, AModelWithItsOwnModuleLoadsItByNumber)
{
    const auto own = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mUseDependentCMM = 1; };
    // With the switch set, the common module name is not accepted, although that module is staged.
    // The name has to carry the model number, 4646 here.
    EXPECT_EQ(bind("cmm_standin", "2.10", own), kHBModuleLoadErr);
    EXPECT_EQ(bind("cmm_standin", "2.9", own, "CMM4646"), 0);
    EXPECT_EQ(job_->getDCMversion(), 209);
}

TEST_F(CMMBindingTest, ReleaseEmptiesEveryEntry)
{
    ASSERT_EQ(bind("cmm_standin", "2.10"), 0);
    writer_->ReleaseCMMProc();
    EXPECT_TRUE(writer_->cmmProcs().empty());
    EXPECT_FALSE(writer_->hasCMMBundle());
    // A second release with nothing bound must do no harm.
    writer_->ReleaseCMMProc();
    EXPECT_TRUE(writer_->cmmProcs().empty());
}

// The band output converts through the writer's own entries: binding fills
// them (a bound module's bands were otherwise dropped), a failed binding
// and release leave them empty.
TEST_F(CMMBindingTest, TheBandOutputsEntriesFollowTheBinding)
{
    ASSERT_EQ(bind("cmm_standin_lean", "2.10"), 0);
    // This refers into the current writer, which the last bind of this test replaces, so the
    // checks after that bind fetch the table again.
    CMProcTable& cm = writer_->cmProcTable();
    // The two tables hold the same function under different pointer types, so the typed one is
    // cast for the comparison.
    EXPECT_EQ(reinterpret_cast<void*>(cm.CMBlockTransformRGBXtoCMYKX64___),
              writer_->cmmProcs().entry(kBlockTransformRGBXtoCMYKX64));
    EXPECT_NE(cm.CMBlockTransformRGBXtoCMYKX64___, nullptr);
    EXPECT_NE(cm.CMGetAttributeX___, nullptr);
    EXPECT_NE(cm.CMinteporatXRGBtoCMYKX___, nullptr);
    EXPECT_NE(cm.CMinteporatRGBXtoCMYKX_C___, nullptr);
    EXPECT_EQ(cm.CMinteporatRGBXtoCMYKX_PSEUDO___, nullptr);

    // The stand-in's formula through the bound entry: red is magenta and
    // yellow, no cyan, no black.
    const uint32_t pixels[2] = {0x000000FFu, 0x00FFFFFFu};
    std::array<std::array<uint8_t, 8>, 5> planes{};
    uint8_t* out[5] = {planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(), planes[4].data()};
    int32_t flags[4] = {};
    ASSERT_EQ(cm.CMBlockTransformRGBXtoCMYKX64___(nullptr, nullptr, nullptr, nullptr, 1, 1, pixels, out, flags), 0);
    EXPECT_EQ(planes[0][0], 0);
    // The planes start as zeros, so the two 255 values are the ones that prove the conversion
    // wrote its output.
    EXPECT_EQ(planes[1][0], 255);
    EXPECT_EQ(planes[2][0], 255);
    EXPECT_EQ(planes[3][0], 0);

    writer_->ReleaseCMMProc();
    EXPECT_EQ(writer_->cmProcTable().CMBlockTransformRGBXtoCMYKX64___, nullptr);
    EXPECT_EQ(writer_->cmProcTable().CMGetAttributeX___, nullptr);

    ASSERT_EQ(bind("cmm_standin_no_gray", "2.10"), kHBModuleNoSymbol);
    // The failed binding did find this entry and keeps it in the writer's general table, but the
    // band output's table must stay empty, or bands would be converted with a half-bound module.
    EXPECT_EQ(writer_->cmProcTable().CMGetAttributeX___, nullptr);
    EXPECT_EQ(writer_->cmProcTable().CMBlockTransformRGBXtoCMYKX64___, nullptr);
}

}  // namespace
}  // namespace hostbase_test
