// Choosing, loading and binding the rendering library against the stand-in
// variants, and the staged libraries bound for their printer modes.

#include <cstring>
#include <regex>

#include "filter/renderdev/vora_results.h"
#include "platform/core/errors.h"
#include "standin_fixture.h"

namespace renderdev_test {
namespace {

using namespace filter::renderdev;

// Version 2.0 leads to the unified binding. A bound library must also leave stderr empty, so a
// message about an optional slot would fail here.
TEST_F(StandinTest, AVersionTwoHostBasedColourLibraryBindsUnifiedWithEveryRequiredSlot)
{
    auto facade = make(3, "vora_standin", "2.0");
    EXPECT_EQ(facade->status(), kVoraStatusBound) << stderr_;
    EXPECT_EQ(facade->isNeedVORA(), 1);
    EXPECT_TRUE(facade->isUnified());
    EXPECT_EQ(stderr_, "");
    const VoraSlots& s = facade->slots();
    // The casts bring function pointers of different types into one list, so a single loop can
    // check them for null.
    for (const void* slot :
         {reinterpret_cast<const void*>(s.Init), reinterpret_cast<const void*>(s.GetPageInfo),
          reinterpret_cast<const void*>(s.SetReverseSide), reinterpret_cast<const void*>(s.Clip),
          reinterpret_cast<const void*>(s.AlphaBlend), reinterpret_cast<const void*>(s.SetBandLayer),
          reinterpret_cast<const void*>(s.SetBandLayerEx), reinterpret_cast<const void*>(s.ColorAttributeEx)}) {
        EXPECT_NE(slot, nullptr);
    }
    // Forms of other generations and names the unified binding never takes.
    EXPECT_EQ(s.ClipRule, nullptr);
    EXPECT_EQ(s.InitColor, nullptr);
    EXPECT_EQ(s.SetGammaCorrection, nullptr);
    EXPECT_EQ(s.SetTintBlock, nullptr);
    EXPECT_NE(facade->getVORASetBandLayerExProc(), nullptr);
}

// This entry is optional: its absence neither fails the binding nor changes the status, so users
// of the getter must be ready for null.
TEST_F(StandinTest, WithoutSetBandLayerExTheLibraryStillBindsAndTheProcIsNull)
{
    auto facade = make(3, "vora_standin_lean", "2.0");
    EXPECT_EQ(facade->status(), kVoraStatusBound) << stderr_;
    EXPECT_EQ(facade->getVORASetBandLayerExProc(), nullptr);
}

// 1.9 lies just under the unified form's 2.0. The custom binding fills InitColor and leaves Init
// null, so the two generations use separate slots.
TEST_F(StandinTest, VersionOneNineTakesTheCustomBinding)
{
    auto facade = make(3, "vora_standin_custom", "1.9");
    EXPECT_EQ(facade->status(), kVoraStatusBound) << stderr_;
    EXPECT_FALSE(facade->isUnified());
    EXPECT_NE(facade->slots().InitColor, nullptr);
    EXPECT_NE(facade->slots().ClipRule, nullptr);
    EXPECT_EQ(facade->slots().Init, nullptr);
}

// "2" has no minor part, so the query fails and the custom form is used. No load or bind message
// follows, yet the status keeps the version failure and isNeedVORA() stays 0.
TEST_F(StandinTest, ABareMajorVersionIsAFailedQueryAndSelectsTheCustomBinding)
{
    auto facade = make(3, "vora_standin_custom", "2");
    EXPECT_EQ(facade->status(), kVoraStatusVersionFailed);
    EXPECT_FALSE(facade->isUnified());
    EXPECT_EQ(facade->isNeedVORA(), 0);
    EXPECT_EQ(stderr_, "ERROR:getVORALibraryVersion error\n");
}

TEST_F(StandinTest, MissingPageInfoFailsMonoPcodeButNotColourPcode)
{
    auto mono = make(0, "vora_standin_no_page_info", "2.0");
    EXPECT_EQ(mono->status(), kVoraStatusBindFailed);
    // Binding is run again directly, since the constructor reports just a status and this call
    // returns the error code behind it.
    EXPECT_EQ(mono->loadVORAFunctionForUnified(), platform::core::kCfragNoSymbolErr);
    EXPECT_EQ(stderr_, "ERROR: CFBundleGetFunctionPointerForName(VORAGetPageInfo) error\n"
                       "ERROR:loadVORAFunction error\n");
    // The same library binds in mode 2, so whether a missing symbol is fatal depends on the
    // printer mode.
    auto colour = make(2, "vora_standin_no_page_info", "2.0");
    EXPECT_EQ(colour->status(), kVoraStatusBound) << stderr_;
}

TEST_F(StandinTest, AnAbsentFrameworkGivesTheLoadAndBindMessages)
{
    // Host-based colour without S4 names the earlier library, which is not there.
    testing::internal::CaptureStderr();
    // Value-initialised, so both the alpha and S04 fields are zero.
    const VoraInfoParam info{};
    VORA facade(1, 1, 0, &info, {});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(facade.createVORALibraryName(), "TessaHB.framework");
    EXPECT_EQ(facade.status(), kVoraStatusBindFailed);
    EXPECT_EQ(facade.isNeedVORA(), 0);
    // The constructor carries on after each failure: the version query, the load and the binding
    // all report, in that order, and the last one sets the status.
    EXPECT_EQ(err, "ERROR:getVORALibraryVersion error\n"
                   "ERROR: LoadFrameworkBundle(TessaHB.framework) err : -4960\n"
                   "ERROR:loadVORALibrary error\n"
                   "ERROR:loadVORAFunction error\n");
}

TEST_F(StandinTest, TheDsmBuildBindsTheCustomHostBasedMonoHead)
{
    auto facade = make(1, "vora_standin_dsm", "1.0");
    EXPECT_EQ(facade->status(), kVoraStatusBound) << stderr_;
    EXPECT_NE(facade->slots().InitHB, nullptr);
    EXPECT_NE(facade->slots().SetScreenDSM, nullptr);
    EXPECT_EQ(facade->slots().PushClip, nullptr) << "mode 1 has no common list";
}

uint32_t acceptBand(uint16_t, uint16_t, uint8_t*, uint32_t, uint64_t, vora::Rect*, vora::Rect*)
{
    return 0;
}

TEST_F(StandinTest, VersionOneMonoPcodeBindsAndCallsTheOlderMonoForms)
{
    auto facade = make(0, "vora_standin_custom_mono", "1.0");
    ASSERT_EQ(facade->status(), kVoraStatusBound) << stderr_;
    EXPECT_FALSE(facade->isUnified());
    const VoraSlots& s = facade->slots();
    EXPECT_EQ(s.Init, nullptr);
    EXPECT_EQ(s.SetColor, nullptr);
    EXPECT_EQ(s.SetImageTable, nullptr);
    EXPECT_EQ(s.Clip, nullptr);
    EXPECT_NE(s.SetTintBlock, nullptr);

    // Drops whatever making the facade logged, so the expected text can begin at VORAInit.
    clearLog(*facade);
    vora::JobInfoMono info{};
    info.dpi = 600;
    info.ImgDataOut = acceptBand;
    info.lParam = 7;
    const uint64_t job = facade->VORA_Init(&info);
    // A handle above 32 bits shows that the facade passes it on whole; a cut-down value would fail
    // this check.
    ASSERT_GT(job, uint64_t{1} << 32);
    vora::PageInfo page{99, 99, 64};
    uint8_t grays[2] = {0, 255};
    VORA& f = *facade;
    // Elements of a braced list are evaluated from left to right, so these calls run in job order,
    // as the log comparison needs. VORA_Clip takes two values before the handle, but the older
    // entry is logged with one.
    for (const uint16_t result : {f.VORA_NewPage(&page, job), f.VORA_SetColor(uint8_t{0x80}, 1, job),
                                  f.VORA_SetImageTable(2, grays, nullptr, job), f.VORA_Clip(1, 1, job),
                                  f.VORA_ClosePage(job), f.VORA_End(job)}) {
        EXPECT_EQ(result, 0);
    }
    // Pointers masked, the handle shown as J.
    std::string log = std::regex_replace(callLog(*facade), std::regex("p[0-9a-f]+"), "p#");
    // Replacing the handle after the pointers are masked keeps its digits from matching inside a
    // pointer.
    log = std::regex_replace(log, std::regex(std::to_string(job)), "J");
    EXPECT_EQ(log, "VORAInit(p#)\n"
                   "VORANewPage(99,99,64,J)\n"
                   "VORASetColor(128,1,J)\n"
                   "VORASetImageTable(2,p#,null,J)\n"
                   "VORAClip(1,J)\n"
                   "VORAClosePage(J)\n"
                   "callback(256,0,0)\ncallback(257,0,0)\ncallback(257,1,0)\ncallback(258,0,0)\n"
                   "VORAEnd(J)\n");
}

// The staged libraries themselves, each bound for the printer mode that
// chooses it (the libraries' own tests check what each exports).
TEST(StagedLibraries, EachBindsUnifiedForThePrinterModeThatChoosesIt)
{
    test_support::TempRoot root;
    struct Case {
        uint8_t colour, hostBased, s4;
        int32_t mode;
    };
    // The host-based colour case needs S4 set; without it mode 3 names a different library.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{0, 1, 0, 1}, Case{1, 0, 0, 2}, Case{1, 1, 1, 3}}) {
        SCOPED_TRACE(c.mode);
        const VoraInfoParam info{};
        testing::internal::CaptureStderr();
        VORA facade(c.colour, c.hostBased, c.s4, &info, {});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(facade.getPrinterMode(), c.mode);
        EXPECT_EQ(facade.status(), kVoraStatusBound);
        EXPECT_TRUE(facade.isUnified());
    }
}

// The name depends on more than the mode: mode 3 gives TessaHB4 with S4 and TessaHB without. The
// S04 flag moves a mono printer to mode 2, and flags of 2 do not count as set, which leaves mode
// 0.
TEST_F(StandinTest, ModeNamesAndTypeFlagsFollowTheTables)
{
    struct Case {
        uint8_t colour, hostBased, s4, s04;
        int32_t mode;
        const char* name;
    };
    for (const Case& c : {Case{0, 0, 0, 0, 0, "TessaPC2m.framework"}, Case{0, 1, 0, 0, 1, "TessaHB2.framework"},
                          Case{1, 0, 0, 0, 2, "TessaPC2.framework"}, Case{0, 0, 0, 1, 2, "TessaPC2.framework"},
                          Case{1, 1, 1, 0, 3, "TessaHB4.framework"}, Case{1, 1, 0, 0, 3, "TessaHB.framework"},
                          Case{2, 2, 0, 0, 0, "TessaPC2m.framework"}}) {
        SCOPED_TRACE(c.name);
        const VoraInfoParam info{0, c.s04};
        testing::internal::CaptureStderr();
        VORA facade(c.colour, c.hostBased, c.s4, &info, {});
        // The output is read to end the capture and then dropped: mode and name are known even
        // when the library does not load.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(facade.getPrinterMode(), c.mode);
        EXPECT_EQ(facade.createVORALibraryName(), c.name);
    }
    // Alpha adds bit 0x200 to the flags of a type code, so 0x8008 goes from 0x0FF to 0x2FF and
    // 0x800B from 0 to 0x200. The code 0x0123 comes back unchanged, without the alpha bit.
    struct Flag {
        uint16_t code;
        uint8_t alpha;
        uint32_t flags;
    };
    for (const Flag& f :
         {Flag{0x8004, 0, 0x007}, Flag{0x8005, 0, 0x00F}, Flag{0x8006, 0, 0x01F}, Flag{0x8007, 0, 0x03F},
          Flag{0x8008, 0, 0x0FF}, Flag{0x8009, 0, 0x3FF}, Flag{0x800A, 0, 0xBFF}, Flag{0x800B, 0, 0},
          Flag{0x8008, 1, 0x2FF}, Flag{0x800B, 1, 0x200}, Flag{0x0123, 1, 0x0123}}) {
        SCOPED_TRACE(f.code);
        const VoraInfoParam info{f.alpha, 0};
        testing::internal::CaptureStderr();
        VORA facade(0, 0, 0, &info, {});
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(facade.getVORATypeFlag(f.code), f.flags);
    }
}

// The table that types every slot has no row for the threshold entry, so no
// binding can look it up.
constexpr bool tableNames(const char* name)
{
// Each table row adds one comparison to the chain that starts with false. The # operator turns the
// entry into text, and string_view compares characters where plain literals would compare
// addresses.
#define ROW_IS(entry, result, params, args) || std::string_view(#entry) == name
    return false VORA_ENTRIES(ROW_IS) DSM_ENTRIES(ROW_IS);
#undef ROW_IS
}
// Checked at compile time, so adding such a row to either table stops the build.
static_assert(!tableNames("VORASetThresholdAsLine"));
// A name that is present guards the check above, which a helper that always returned false would
// also pass.
static_assert(tableNames("VORASetBandLayerEx"));

}  // namespace
}  // namespace renderdev_test
